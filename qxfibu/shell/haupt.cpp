// The main window QXHAUPT, the interactive session's start after the
// command line, its event loop and its exit.
#include <mutex>

#include "basics/function/dialogs/gui_boxes.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/menusprung.h"
#include "basics/function/helpers/versionen.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/inimenu.h"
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
    return Value(lang::makeBlock([weak, befehl](lang::Args&) {
      if (auto o = weak.lock()) handleDragDrop(Value(o), befehl);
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
  if (lang::isFunction("QxVykotraIcon")) {
    std::lock_guard lock(haupt->mutex);
    haupt->icon = static_cast<int>(lang::callFunction("QxVykotraIcon").asInt());
  }
  haupt->create();
  if (item(metrics, 1).isText()) haupt->drawingArea()->setFontName(item(metrics, 1).text());
  gui::GuiThread::current().setAppWindow(haupt);
  gui::GuiThread::current().setDefaultOwner(haupt);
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
    const bool closeMain = e.code == gui::ev::kClose && e.target && e.target->className() == "QXHAUPT";
    const bool endRequest = closeMain || isExitCode(hwahl());
    if (publicValue("oQxMonitor").isNil()) {
      if (tasks() == 0 && endRequest) break;
      if (tasks() > 0 && endRequest) {
        // Asked with open tasks; a refused (or not asked) request does not
        // stay armed for later.
        const bool yes = closeMain && nfrage("Es sind noch Programmteile aktiv!", "Trotzdem beenden?") == 0;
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
    Value haupt;
    if (lang::tryGetVariable("oQXHaupt", haupt) && haupt.isObject() && lang::isMemberVar(haupt, "EinmalFunction")) {
      const Value once = lang::objectGet(haupt, "EinmalFunction");
      if (once.isText() && !once.text().empty()) {
        lang::objectSet(haupt, "EinmalFunction", Value());
        lang::evalCommand(once.text());
      }
    }
  }
}

void userLine(const Value& haupt, int startW, int startH) {
  std::string text = "Benutzer: " + textutil::trim(publicText("cp_sbname")) + " (" +
                     textutil::trim(publicText("cp_sbnr")) + ")";
  auto dlg = std::dynamic_pointer_cast<gui::Dialog>(gui::partOf(haupt));
  if (!dlg) return;
  auto line = dialogs::newGuiPart("GuiStatic", dlg->drawingArea()->self(), 3, startH - 90, startW, 20);
  line->setRubric("BENUTZER");
  line->setCaption(Value(text));
  line->create();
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
  if (Qxfile("QXMO_MONITOR.MSK") || Qxfile("..\\PUBLIC_MSK\\QXMO_MONITOR.MSK")) {
    if (lang::isFunction("QxMonitorStart")) {
      lang::callFunction("QxMonitorStart", has(start, "/MONITOR=OFF") ? std::initializer_list<Value>{Value(0)}
                                                                       : std::initializer_list<Value>{});
    } else {
      logLine("Programmteil QxMonitorStart nicht vorhanden");
    }
  }
  userLine(haupt, startRect.w, startRect.h);
  eventLoop();
  // Exit.
  if (!has(start, "/P=")) lang::callFunction("Abmeld");
  QxBefehlok("DBCLOSEALL()");
  const gui::Rect now = window->rect();
  if (now.x != startRect.x || now.y != startRect.y || now.w != startRect.w || now.h != startRect.h) {
    INIMenuSetInfo(Value::array({Value(now.x), Value(now.y)}), "H-HAUPT", "POS");
    INIMenuSetInfo(Value::array({Value(now.w), Value(now.h)}), "H-HAUPT", "SIZE");
  }
  if (has(hwahl(), "9/I")) {
    lang::threadSettings().exclusive = true;
    const Value dir = lang::callFunction("opendbf", {Value("QXSYSDAT")});
    if (!dir.isText() || dir.text().empty()) {
      message("Indexlauf kann nicht gestartet werden ! Ein anderer User ist eingeloggt oder Anwendung ist noch offen ");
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
// QXSetDatum(): the working date follows the calendar when it changed.
QX_FUNCTION(QXSetDatum) {
  const std::string today = qx::todayText();
  if (qx::publicText("cp_datum") != today) qx::setPublic("cp_datum", qx::lang::Value(today));
  return {};
}
