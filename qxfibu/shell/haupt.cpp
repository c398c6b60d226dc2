// The main window QXHAUPT, the interactive session's start after the
// command line, its event loop and its exit.
#include <mutex>

#include "basics/function/dialogs/gui_boxes.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/helpers/menusprung.h"
#include "basics/function/helpers/versionen.h"
#include "basics/function/helpers/winapi.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/inimenu.h"
#include "basics/masken/elements/element.h"
#include "platform/gui/controls.h"
#include "platform/gui/event.h"
#include "platform/gui/menus.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/settings.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/shell/shell.h"
#include "qxfibu/shell/shell_intern.h"

namespace qx::shell {

namespace {

bool has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

constexpr long long kAltF11 = gui::key::kAlt + gui::key::kF1 + 10;

struct QxHaupt : gui::Dialog {
  std::string_view className() const override { return "QXHAUPT"; }
};

Value item(const Value& a, std::size_t n) {
  return a.isArray() && n >= 1 && n <= a.arr().items.size() ? a.arr().items[n - 1] : Value();
}
double number(const Value& v, double d) { return v.isNumber() ? v.asDouble() : d; }

// The drop: the command runs with the dropped names as the value of the
// private aDatei, never spliced into its text.
void handleDragDrop(const Value& self, const std::string& cBefehl) {
  const Value data = lang::objectGet(self, "CurrData");
  if (!data.isArray() || data.arr().items.empty()) return;
  lang::PrivateScope scope;
  lang::declarePrivate("aDatei", data);
  QxBefehlok(cBefehl);
}

void registerClass() {
  lang::ClassBuilder<QxHaupt> b("QXHAUPT");
  b.parent("GuiDialog");
  b.var("CurrData").var("EinmalFunction").var("aBreakingNews");
  // aState, oData: the offered data; a file list (an array of names) is
  // taken, any other kind shows its name.  Every drag starts afresh.
  b.method("HandleDragEnter", [](QxHaupt& h, lang::Args& a) {
    const Value self = h.self();
    lang::objectSet(self, "CurrData", Value());
    const Value data = a[1];
    if (data.isText()) {
      message("TEXT");
    } else if (data.isArray()) {
      lang::objectSet(self, "CurrData", data);
    }
    return Value();
  });
  b.method("HandleDragDrop", [](QxHaupt& h, lang::Args& a) {
    handleDragDrop(h.self(), textOr(a[3]));
    return Value();
  });
  b.method("_HandleDragDrop", [](QxHaupt& h, lang::Args& a) {
    const std::string befehl = textOr(a[0]);
    std::weak_ptr<lang::Object> weak = std::static_pointer_cast<lang::Object>(h.shared_from_this());
    return Value(lang::makeBlock([weak, befehl](lang::Args& args) {
      auto o = weak.lock();
      if (!o) return Value();
      // The GUI layer hands the dropped file list along with the drop; it
      // is this drag's list (as a drag-enter with a file list would give).
      if (args[0].isArray()) lang::objectSet(Value(o), "CurrData", args[0]);
      handleDragDrop(Value(o), befehl);
      return Value();
    }));
  });
  b.build();
}

std::shared_ptr<QxHaupt> newHaupt() {
  static std::once_flag once;
  std::call_once(once, registerClass);
  return gui::newOf<QxHaupt>("QXHAUPT");
}

std::string titleText() {
  Value menuIni;
  lang::tryGetVariable("aMenuIni", menuIni);
  const Value t = INIFind(menuIni, Value("PARAMETER"), "HAUPTMENU-TITEL");
  std::string title = t.isText() && !t.text().empty() ? t.text() : ownProgramName() ? "QXFibu" : "QX5-Win32";
  std::string firma;
  if (table::areaByAlias("SYSDAT")) {
    const Value f = lang::eval("IF(SYSDAT->(FIELDPOS('FIRMA_NAME')) > 0, SYSDAT->FIRMA_NAME, '')");
    if (f.isText()) firma = f.text();
  }
  return title + " " + firma;
}

// 103 on a data drive C:, else 100 + the company folder's last digit - 1
// (FIRMA1 gives 100).
int iconOfCompany() {
  if (lang::upperText(publicText("cQXLaufwerk")).rfind("C:", 0) == 0) return 103;
  const std::string firma = publicText("cQXFirma");
  const char last = firma.empty() ? '1' : firma.back();
  return 100 + (last >= '0' && last <= '9' ? last - '0' : 1) - 1;
}

// One picture of the drawing area: a static of the bitmap kind showing a
// resource number or, for the installation's logo, its file.
void picture(gui::Dialog& haupt, const char* rubric, const Value& image, int x, int y, int w, int h) {
  auto s = dialogs::newPart<gui::Static>("GuiStatic", haupt.drawingArea()->self(), x, y, w, h);
  if (!s) return;
  s->type = 5;
  s->setRubric(rubric);
  s->setCaption(image);
  s->create();
}

// The pictures of the drawing area: the installation's logo file (LOGO,
// Logopos, Logosize of QXMENU.INI) or the fixed pictures by the screen's
// pixels per inch; none at all with ALLE-LOGO off.
void logos(gui::Dialog& haupt) {
  const Value ini = INIRead(publicText("cQXLaufwerk") + publicText("cQXVerzeichniss") + "QXMENU.INI");
  const Value alle = INIFind(ini, Value("PARAMETER"), "ALLE-LOGO");
  if (alle.isText() && lang::upperText(alle.text()).rfind("OFF", 0) == 0) return;
  const int ppi = get_WinFontSize();
  const bool fixed = ppi == 96 || ppi == 120;
  if (fixed) {
    picture(haupt, "oStaticBMP1", Value(6), ppi == 96 ? 170 : 160, 15, 381, 110);
    picture(haupt, "oStaticBMP4", Value(7), 50, 0, 675, 14);
  }
  const Value logo = INIFind(ini, Value("PARAMETER"), "LOGO");
  if (logo.isText() && !logo.text().empty() && Qxfile(logo.text())) {
    const Value pos = INIFind(ini, Value("PARAMETER"), "Logopos"), size = INIFind(ini, Value("PARAMETER"), "Logosize");
    picture(haupt, "oStaticBMP", logo, static_cast<int>(number(item(pos, 1), 0)), static_cast<int>(number(item(pos, 2), 0)),
            static_cast<int>(number(item(size, 1), 0)), static_cast<int>(number(item(size, 2), 0)));
  } else if (fixed) {
    picture(haupt, "oStaticBMP3", Value(5), ppi == 96 ? 160 : 155, ppi == 96 ? 130 : 45, 449, 333);
  }
}

}  // namespace

// Builds and creates the main window (init and create of QXHAUPT).
Value QXHAUPT() {
  const Value metrics = INIMENU("H", "HAUPT", "");
  const double h = number(item(metrics, 3), 16), w = number(item(metrics, 4), 8);
  Value pos = INIMenuGetInfo(Value::array({Value(0), Value(2 * h)}), "H-HAUPT", "POS");
  Value size = INIMenuGetInfo(Value::array({Value(99.6 * w), Value(28.8 * h)}), "H-HAUPT", "SIZE");
  auto haupt = newHaupt();
  const Value self = haupt->self();
  const Value pp = Value::array({Value::array({Value(4), Value(0)})});
  lang::ArgList a{Value(), Value(), pos, size, pp, Value(true)};
  haupt->init(a.args());
  haupt->setCaption(Value(titleText()));
  {
    std::lock_guard lock(haupt->mutex);
    haupt->border = 2;
    haupt->taskList = true;
    haupt->titleBar = true;
  }
  {
    const int icon = lang::isFunction("QxVykotraIcon") ? static_cast<int>(lang::callFunction("QxVykotraIcon").asInt())
                                                       : iconOfCompany();
    std::lock_guard lock(haupt->mutex);
    haupt->icon = icon;
  }
  haupt->create();
  if (item(metrics, 1).isText()) haupt->drawingArea()->setFontName(item(metrics, 1).text());
  gui::GuiThread::current().setAppWindow(haupt);
  gui::GuiThread::current().setDefaultOwner(haupt);
  registerHaupt(self);
  logos(*haupt);
  return self;
}

namespace {

bool isExitCode(const std::string& wahl) { return wahl.size() >= 3 && has("9/9 9/I", wahl); }

std::string hwahl() {
  Value v;
  return lang::tryGetVariable("c_hwahl", v) && v.isText() ? v.text() : "";
}

std::size_t tasks() {
  const Value t = publicValue("aQxTask");
  return t.isArray() ? t.arr().items.size() : 0;
}

bool winQuitAgrees() { return !lang::isFunction("QXWINQUIT") || lang::callFunction("QXWINQUIT").isTrue(); }

bool watchOn() { return publicValue("oWatch").isObject(); }

// The watch component sees every event of the main loop while there is no
// monitor object; nEndeOk -1 tells it that the program ends.
void watchEvent() {
  if (watchOn() && lang::isFunction("QxWatchEvent")) lang::evalCommand("QxWatchEvent()");
}
void watchEnds() {
  if (!watchOn()) return;
  lang::objectSet(publicValue("oWatch"), "nEndeOk", Value(-1));
  watchEvent();
}

// The monitor form's right-mouse menu, asked from the main window.
void rightMouse(const gui::Event& e) {
  const Value monitor = publicValue("oQxMonitor");
  if (!monitor.isObject() || !e.target || !lang::isMemberVar(monitor, "oProjekt") ||
      !lang::objectGet(monitor, "oProjekt").isObject())
    return;
  if (lang::isFunction("AufRufRechteMaus_QxMonitor"))
    lang::callFunction("AufRufRechteMaus_QxMonitor", {e.target->self(), e.mp1});
}

void eventLoop() {
  gui::GuiThread& t = gui::GuiThread::current();
  const gui::PartRef main = t.appWindow();
  for (;;) {
    // When a dialog of the main thread has closed, the main window is the
    // active window again, as on a desktop.
    const gui::PartRef active = gui::activeWindow();
    if (main && main->status() == 1 && (!active || active->status() != 1)) gui::setActiveWindow(main);
    gui::Event e = t.fetch(0);
    gui::dispatch(e);
    const bool key = e.code == gui::ev::kKeyboard && e.mp1.isNumber();
    if (key && e.mp1.asInt() == kAltF11 && publicText("CP_SBGruppe") == "A" && lang::isFunction("Passw_Definition"))
      lang::callFunction("Passw_Definition", {Value("H"), Value("P"), Value("QXWAHL.INI"), Value("1")});
    if (key && e.mp1.asInt() >= kAltA && e.mp1.asInt() <= kAltZ) ALTSprung(e.mp1);
    if (e.code == gui::ev::kRbDown) rightMouse(e);
    const bool closeMain = e.code == gui::ev::kClose && e.target && e.target->className() == "QXHAUPT";
    const bool endRequest = closeMain || isExitCode(hwahl());
    if (publicValue("oQxMonitor").isNil()) {
      watchEvent();
      if (tasks() == 0 && endRequest) {
        watchEnds();
        break;
      }
      if (tasks() > 0 && endRequest) {
        // Asked with open tasks; a refused (or not asked) request does not
        // stay armed for later.
        const bool yes = closeMain && nfrage("Es sind noch Programmteile aktiv!", "Trotzdem beenden?") == 0;
        if (yes) watchEnds();
        if (yes && winQuitAgrees()) break;
        lang::setVariable("c_hwahl", Value(""));
      }
    } else if (endRequest) {
      if (tasks() <= 1 && winQuitAgrees()) break;
      if (tasks() > 1 && closeMain && nfrage("Es sind noch Programmteile aktiv!", "Trotzdem beenden?") == 0 &&
          winQuitAgrees())
        break;
      lang::setVariable("c_hwahl", Value(""));
    }
    if (e.code == gui::ev::kUser && e.mp1.isText() && e.mp1.text().rfind("FUNCTION=", 0) == 0)
      lang::evalCommand(e.mp1.text().substr(9));
    // The one-time command channel of the main window.
    runEinmalFunction();
  }
}

// A static text of the main window's drawing area.
std::shared_ptr<gui::Static> windowText(const Value& haupt, const char* rubric, int x, int y, int w, int h) {
  auto dlg = std::dynamic_pointer_cast<gui::Dialog>(gui::partOf(haupt));
  if (!dlg) return nullptr;
  auto line = dialogs::newPart<gui::Static>("GuiStatic", dlg->drawingArea()->self(), x, y, w, h);
  if (line) line->setRubric(rubric);
  return line;
}

void userLine(const Value& haupt, int startW, int startH) {
  std::string text = "Benutzer: " + textutil::trim(publicText("cp_sbname")) + " (" +
                     textutil::trim(publicText("cp_sbnr")) + ")";
  if (has(publicText("CP_START"), "/ADM") && table::areaByAlias("SYSDAT")) {
    const Value fil = lang::eval("IF(SYSDAT->(FIELDPOS('FIL_NR')) > 0, SYSDAT->FIL_NR, '')");
    if (fil.isText() && fil.text().rfind("Z", 0) != 0) text += " Lapt." + textutil::rtrim(fil.text());
  }
  auto line = windowText(haupt, "BENUTZER", 3, startH - 90, startW, 20);
  if (!line) return;
  line->setCaption(Value(text));
  if (auto c = elements::formColour(Value(7), "FARBE in BENUTZER")) line->setColorFG(Value(static_cast<long long>(*c)));
  line->create();
}

std::string displayText(const Value& sys, const std::string& key) {
  const Value v = INIFind(sys, Value("DISPLAY"), key);
  return v.isText() ? v.text() : std::string();
}
// The text of the company's display line, its expressions evaluated now.
std::string companyLineText(const Value& sys) {
  return displayText(sys, "TEXT") + displayText(sys, "TEXT-" + publicText("cp_sbnr"));
}

// The company's display line (section DISPLAY of the company settings): a
// text for everyone and one for the clerk, in its height, font and colour.
void companyLine(const Value& haupt, int startW, int startH) {
  if (!ownProgramName()) return;
  const Value sys = companySettings();
  if (!sys.isArray() || sys.arr().items.empty()) return;
  auto text = [&sys](const std::string& key) { return displayText(sys, key); };
  const std::string shown = companyLineText(sys);
  if (shown.empty()) return;
  const Value hoehe = INIFind(sys, Value("DISPLAY"), "HOEHE");
  const int h = hoehe.isNumber() ? static_cast<int>(hoehe.asInt()) : 0;
  auto line = windowText(haupt, "FIRMENZEILE", 1, startH - 103 - h, startW, h);
  if (!line) return;
  line->options = 16;
  line->setCaption(Value(shown));
  const std::string font = text("SCHRIFT");
  if (!font.empty()) line->setFontName(font);
  // A colour number outside the mask colour table selects no colour.
  if (auto c = elements::formColour(INIFind(sys, Value("DISPLAY"), "FARBE"), "FARBE in DISPLAY"))
    line->setColorFG(Value(static_cast<long long>(*c)));
  line->create();
}

// The first start of a company: its settings mask on the system record,
// then the question whether to offer it again (no: QxDefault.ok).
void firstStartSettings() {
  const Value abfrage = INIFind(publicValue("aINIFirma"), Value("PARAMETER"), "ABFRAGE-DEFAULT-WERTE-BEI-START");
  const std::string marker = publicText("cQXLaufwerk") + publicText("cQXVerzeichniss") + "QxDefault.ok";
  if (!abfrage.isText() || lang::upperText(abfrage.text()).rfind("ON", 0) != 0 || Qxfile(marker)) return;
  const std::string t1 = "Sie haben nun zun\x84" "chst die M\x94glichkeit einige", t2 = "Firmenspezifische Eintragungen vorzunehmen!";
  if (lang::isFunction("meldung")) lang::callFunction("meldung", {Value(t1), Value(t2)});
  else message(t1 + "; " + t2);
  if (table::areaByAlias("SYSDAT")) {
    table::selectArea("SYSDAT");
    lang::evalCommand("SYSDAT->(DBGOTO(1))");
    if (lang::callFunction("satzlock").isTrue()) lang::callFunction("QXEMASK", {Value("QXZ17 START")});
    lang::evalCommand("SYSDAT->(DBUNLOCK())");
  }
  const Value again = lang::callFunction("frage", {Value("Diese Option bei n\x84" "chstem Aufruf erneut anbieten ?")});
  if (!(again.isNumber() && again.asInt() == 0))
    QxMemoWrite(publicText("cp_datum") + " " + timeText() + " " + publicText("cp_sbnr"), marker);
}

// The watch component of the maker (an outside library): created when its
// settings exist and it is switched on; absent, one line in the log.
int startWatch(const Value& haupt) {
  const std::string dataDir = publicText("cQXLaufwerk") + publicText("cQXVerzeichniss");
  const std::string start = publicText("CP_START");
  if (!Qxfile(dataDir + "QXWATCH.INI") ||
      !(has(lang::upperText(publicText("cp_para")), "QXWATCH=ON") || has(start, "/WATCH=ON")))
    return 0;
  if (!lang::isFunction("QXWATCH")) {
    logLine("Programmteil QXWATCH nicht vorhanden");
    return 0;
  }
  const Value mail = Value(has(lang::upperText(publicText("cp_para")), "MAILSERVER=ON") ? "MAILSERVER" : "");
  const Value watch = callMethod(lang::callFunction("QXWATCH"), "new",
                                 {Value(dataDir + "QXWATCH.INI"),
                                  Value(publicText("cp_sbname") + "/" + publicText("cp_sbnr")), Value(dataDir), mail});
  setPublic("oWatch", watch);
  lang::objectSet(watch, "oQXHaupt", haupt);
  const Value interval = lang::objectGet(watch, "nZeitInterval");
  const std::int64_t every = interval.isNumber() && interval.asInt() > 0 ? interval.asInt() : 100;
  return gui::GuiThread::current().addTimer(every, Value(lang::makeBlock([](lang::Args&) {
    const Value w = publicValue("oWatch");
    if (w.isObject()) callMethod(w, "TaskZyklus");
    return Value();
  })));
}

// Files dropped on the main window run the company's DRAGDROP command.
void dropZone(const Value& haupt) {
  const std::string befehl = INIFindOhne(publicValue("aINIFirma"), Value("PARAMETER"), "DRAGDROP");
  auto window = gui::partOf(haupt);
  if (befehl.empty() || !window) return;
  window->setSlot(gui::Slot::DropZone, Value(true));
  std::weak_ptr<lang::Object> weak = haupt.object();
  window->setSlot(gui::Slot::DragEnter, Value(lang::makeBlock([weak](lang::Args& a) {
    if (auto o = weak.lock()) callMethod(Value(o), "HandleDragEnter", {a[0], a[1]});
    return Value();
  })));
  const Value onDrop = callMethod(haupt, "_HandleDragDrop", {Value(befehl)});
  window->setSlot(gui::Slot::DragDrop, onDrop);
}

}  // namespace

int interactiveSession() {
  const Value haupt = QXHAUPT();
  lang::setVariable("oQXHaupt", haupt);
  lang::setVariable("oQXOwner", haupt);
  auto window = gui::partOf(haupt);
  // The window goes with the session on every way out: a backend ends only
  // when no window of the program refuses to close.
  struct Closer {
    gui::PartRef w;
    ~Closer() {
      try {
        if (w && w->status() == 1) w->destroy();
        registerHaupt(Value());
      } catch (...) {
        // Nothing left to close.
      }
    }
  } closer{window};
  const gui::Rect startRect = window->rect();
  const std::string start = publicText("CP_START");
  // Login.
  if (has(start, "/P=")) {
    if (lang::callFunction("qxp1", {Value(std::atoll(start.c_str() + start.find("/P=") + 3))}).asInt() > 0) return 0;
  } else if (lang::callFunction("qxp1", {Value(0)}).asInt() != 0) {
    return 0;
  } else if (!has(start, "/PS=")) {
    lang::callFunction("Anmeld");
  }
  INIFind(publicValue("aINIFirma"), Value("PARAMETER"), "FUNKTION-START");
  if (has(start, "/MEMCHECK")) logLine("Programmteil memwatch nicht vorhanden");
  firstStartSettings();
  const Value qxDefault = INIFind(publicValue("aINIFirma"), Value("PARAMETER"), "QXDEFAULT.PRG");
  if (qxDefault.isText() && lang::upperText(qxDefault.text()).rfind("ON", 0) == 0 && lang::isFunction("QxDefault"))
    lang::evalCommand("QxDefault()");
  // The main window is the active window again after the login's form.
  window->toFront();
  gui::setActiveWindow(window);
  gui::GuiThread::current().setFocus(window);
  Value bar = callMethod(callMethod(lang::callFunction("GuiMenuBar"), "new", {haupt}), "create");
  lang::setVariable("oQXOwner", bar);
  CreateMenuSystem(bar);
  int watchTimer = 0;
  if (Qxfile("QXMO_MONITOR.MSK") || Qxfile("..\\PUBLIC_MSK\\QXMO_MONITOR.MSK")) {
    if (lang::isFunction("QxMonitorStart")) {
      lang::callFunction("QxMonitorStart", has(start, "/MONITOR=OFF") ? std::initializer_list<Value>{Value(0)}
                                                                       : std::initializer_list<Value>{});
    } else {
      logLine("Programmteil QxMonitorStart nicht vorhanden");
    }
  } else {
    watchTimer = startWatch(haupt);
  }
  dropZone(haupt);
  userLine(haupt, startRect.w, startRect.h);
  companyLine(haupt, startRect.w, startRect.h);
  eventLoop();
  // Exit.
  if (watchTimer) gui::GuiThread::current().removeTimer(watchTimer);
  if (!has(start, "/P=")) lang::callFunction("Abmeld");
  QxBefehlok("DBCLOSEALL()");
  const gui::Rect now = window->rect();
  if (now.x != startRect.x || now.y != startRect.y || now.w != startRect.w || now.h != startRect.h) {
    INIMenuSetInfo(Value::array({Value(now.x), Value(now.y)}), "H-HAUPT", "POS");
    INIMenuSetInfo(Value::array({Value(now.w), Value(now.h)}), "H-HAUPT", "SIZE");
  }
  if (has(hwahl(), "9/I")) {
    if (watchOn()) callMethod(publicValue("oWatch"), "destroy");
    lang::callFunction("closedbf", {Value("SYSDAT")});
    lang::threadSettings().exclusive = true;
    const Value dir = lang::callFunction("opendbf", {Value("QXSYSDAT")});
    if (!dir.isText() || dir.text().empty()) {
      message("Indexlauf kann nicht gestartet werden ! Ein anderer User ist eingeloggt oder Anwendung ist noch offen ");
    } else if (lang::isFunction("QxFibuIndexGesamt")) {
      lang::callFunction("QxFibuIndexGesamt");
    } else if (lang::isFunction("QxIndexGesamt")) {
      lang::callFunction("QxIndexGesamt");
    }
    lang::threadSettings().exclusive = false;
    QxBefehlok("DBCLOSEALL()");
  }
  const Value ads = publicValue("XP_ADS");
  if (ads.isObject()) callMethod(ads, "destroy");
  return 0;
}

}  // namespace qx::shell

QX_FUNCTION(QXHAUPT) { return qx::shell::QXHAUPT(); }
// AufRufRechteMaus_QxMonitor(oXbp, aMausPos): the monitor form's
// right-mouse menu at the mouse position.  The monitor form is the first
// window of the desktop of class QxDialog whose form runs QXMO_MONITOR.MSK;
// its main dialog gets the command "FUNCTION=RECHTEMAUS {x, y}", the main
// window's position plus the mouse position inside it.
QX_FUNCTION(AufRufRechteMaus_QxMonitor) {
  namespace gui = qx::gui;
  using qx::lang::Value;
  // The monitor task may still be building its form right after the start.
  if (qx::lang::isFunction("MonitorFormWarten")) qx::lang::callFunction("MonitorFormWarten");
  const gui::PartRef desk = gui::desktop();
  if (!desk) return {};
  for (const gui::PartRef& w : desk->childList()) {
    if (!qx::lang::namesEqual(w->className(), "QxDialog")) continue;
    const Value dlg = w->self();
    if (!qx::lang::isMemberVar(dlg, "oProjekt")) continue;
    const Value projekt = qx::lang::objectGet(dlg, "oProjekt");
    if (!projekt.isObject() || !qx::lang::isMemberVar(projekt, "cProjINIDateiName")) continue;
    const Value datei = qx::lang::objectGet(projekt, "cProjINIDateiName");
    if (!datei.isText() || qx::textutil::upperAscii(datei.text()) != "QXMO_MONITOR.MSK") continue;
    long long x = 0, y = 0;
    if (const gui::PartRef haupt = gui::partOf(qx::publicValue("oQXHaupt"))) {
      const gui::Rect r = haupt->rect();
      x = r.x;
      y = r.y;
    }
    const Value& maus = args[1];
    if (maus.isArray() && maus.arr().items.size() >= 2) {
      x += maus.arr().items[0].isNumber() ? maus.arr().items[0].asInt() : 0;
      y += maus.arr().items[1].isNumber() ? maus.arr().items[1].asInt() : 0;
    }
    if (const gui::PartRef ziel = qx::lang::isMemberVar(projekt, "HauptDialog")
                                      ? gui::partOf(qx::lang::objectGet(projekt, "HauptDialog"))
                                      : gui::PartRef())
      ziel->post(gui::ev::kUser,
                 Value("FUNCTION=RECHTEMAUS " + qx::Array2Text(Value::array({Value(x), Value(y)}))), Value());
    break;
  }
  return {};
}

// QxFirmenzeile(): the main window's company line shows its text anew (the
// booking form calls it when the clerk's period changed, so the line names
// the new period at once); nothing without the line.
QX_FUNCTION(QxFirmenzeile) {
  using qx::lang::Value;
  if (!qx::shell::ownProgramName()) return Value(false);
  const Value sys = qx::shell::companySettings();
  if (!sys.isArray() || sys.arr().items.empty()) return Value(false);
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("cFirmenzeileText", Value(qx::shell::companyLineText(sys)));
  return qx::lang::eval(
      "IF(TYPE('oQXHaupt') == 'O', (AEVAL(oQXHaupt:drawingArea:childList(), {|o| IF(o:rubric == 'FIRMENZEILE', "
      "o:setCaption(cFirmenzeileText), nil)}), .T.), .F.)");
}

// QXSetDatum(): the working date follows the calendar when it changed.
QX_FUNCTION(QXSetDatum) {
  const std::string today = qx::todayText();
  if (qx::publicText("cp_datum") != today) qx::setPublic("cp_datum", qx::lang::Value(today));
  return {};
}
