// The maintenance window (see mv.h).  Divisions, in order: helpers and
// hooks; class and members; set-up and push buttons; tab registers, entry
// switching and index choice; the dispatcher and its commands; new, change
// and delete with the entry loop; drag and drop and the display focus;
// QXMV with its loop and its end.
#include "basics/masken/pflege/mv.h"

#include <cstdlib>

#include "basics/function/dialogs/funktionstasten.h"
#include "basics/function/dialogs/gui_boxes.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/helpers/menusprung.h"
#include "basics/function/helpers/param.h"
#include "basics/function/helpers/protokoll.h"
#include "basics/function/helpers/startini.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/inimenu.h"
#include "basics/function/records/satz.h"
#include "basics/function/rights/rechte_services.h"
#include "basics/function/rights/sperren.h"
#include "basics/masken/classic/lauf.h"
#include "basics/masken/pflege/befehle.h"
#include "basics/masken/pflege/regeln.h"
#include "platform/gui/controls.h"
#include "platform/gui/event.h"
#include "platform/gui/menus.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/os/system.h"
#include "platform/table/workarea.h"

namespace qx::pflege {

using textutil::upperAscii;

// ---- helpers and hooks --------------------------------------------------

namespace {

constexpr const char* kAe = "\x8E";  // the command letter Ä in the DOS code page

Value variable(std::string_view name) {
  Value v;
  lang::tryGetVariable(name, v);
  return v;
}
std::string text(const Value& v) { return v.isText() ? v.text() : std::string(); }
std::string varText(std::string_view name) { return text(variable(name)); }
long long zahlVon(const Value& v) { return v.isNumber() ? v.asInt() : 0; }
bool enthaelt(std::string_view in, std::string_view was) { return in.find(was) != std::string_view::npos; }
bool para(std::string_view schalter) { return enthaelt(varText("cMVPara"), schalter); }

table::WorkArea* bereich() {
  const std::string alias = varText("MV_DNAME");
  table::selectArea(alias);
  return table::areaByAlias(alias);
}

// The result of a hook: whether it exists, whether it raised, its value.
struct Hook {
  bool vorhanden = false, fehler = false;
  Value wert;
  bool ist(long long n) const { return wert.isNumber() && wert.asInt() == n; }
};

// Calls an application hook by its composed name.  A hook that does not
// exist is skipped; one that raises is written to the error log and the
// window goes on (a BREAK still leaves).
Hook hook(const std::string& name, std::initializer_list<Value> args = {}) {
  Hook h;
  if (!lang::findFunction(name)) return h;
  h.vorhanden = true;
  try {
    lang::ArgList a(args);
    h.wert = lang::callFunction(name, a.args());
  } catch (const lang::RuntimeError& e) {
    h.fehler = true;
    QxError(name + ": " + e.info()->description + (e.info()->operation.empty() ? "" : " " + e.info()->operation));
  }
  return h;
}

// A service of another subsystem reached by name (it may not be there).
Value dienst(const char* name, std::initializer_list<Value> args = {}) {
  if (!lang::findFunction(name)) return Value();
  lang::ArgList a(args);
  return lang::callFunction(name, a.args());
}

Value meldung(const char* maske, const char* parameter = nullptr) {
  return parameter ? dienst("QXMENU", {Value(maske), Value(parameter)}) : dienst("QXMENU", {Value(maske)});
}

Value block(std::function<void()> f) {
  return Value(lang::makeBlock([f = std::move(f)](lang::Args&) {
    f();
    return Value();
  }));
}

bool istKlasse(const Value& o, std::string_view name) {
  return o.isObject() && lang::isDerivedFrom(o, Value(std::string(name)));
}
Value glied(const Value& o, std::string_view name) {
  return o.isObject() && lang::isMemberVar(o, name) ? lang::objectGet(o, name) : Value();
}
void gliedSetzen(const Value& o, std::string_view name, Value w) {
  if (o.isObject() && lang::isMemberVar(o, name)) lang::objectSet(o, name, std::move(w));
}
bool hatMethode(const Value& o, std::string_view name) {
  const lang::ClassDef* c = o.isObject() ? o.object()->classDef() : nullptr;
  return c && c->findMethod(name);
}
Value rufe(const Value& o, std::string_view methode, std::initializer_list<Value> args = {}) {
  if (!hatMethode(o, methode)) return Value();
  lang::ArgList a(args);
  return lang::objectCall(o, methode, a.args());
}

void fokus(const gui::PartRef& p) {
  if (p && p->status() == 1) gui::GuiThread::current().setFocus(p);
}
void fokus(const Value& o) { fokus(gui::partOf(o)); }

// Sets a variable QXMV declared for the window's run (the privates of the
// dispatcher shadow them while a command runs).
void setze(std::string_view name, Value w) { lang::setVariable(name, std::move(w)); }

double sekunden() { return lang::clock().secondsSinceMidnight(); }

// The classic entry area class and the multi-line field's class of the layer.
constexpr const char* kEmaskBereich = "MVEmask_AnzeigeBereich";

bool istSpeicherSeite(const Value& maske) {
  if (!istKlasse(maske, kEmaskBereich)) return false;
  const Value felder = glied(maske, "aEingabeFeld");
  return felder.isArray() && felder.arr().items.size() == 1 && istKlasse(felder.arr().items[0], "GuiMle");
}

}  // namespace

// ---- class and members --------------------------------------------------

int MV::zahl(std::string_view name) const { return static_cast<int>(zahlVon(var(name))); }
bool MV::logisch(std::string_view name) const { return var(name).isTrue(); }

Value MV::maskeVon(int nRegister, bool auchZweites) const {
  const Value slots = var("oMVEmask");
  if (!slots.isArray() || nRegister < 1 || static_cast<std::size_t>(nRegister) > slots.arr().items.size()) return {};
  const Value& slot = slots.arr().items[static_cast<std::size_t>(nRegister - 1)];
  if (!slot.isArray() || slot.arr().items.empty()) return {};
  const Value& eins = slot.arr().items[0];
  if (eins.isObject() || !auchZweites) return eins.isObject() ? eins : Value();
  return slot.arr().items.size() > 1 && slot.arr().items[1].isObject() ? slot.arr().items[1] : Value();
}

gui::PartRef MV::ersterKnopf() const {
  const Value knoepfe = var("aPushButton");
  if (!knoepfe.isArray() || knoepfe.arr().items.empty()) return nullptr;
  return gui::partOf(knoepfe.arr().items[0]);
}

namespace {

int argInt(lang::Args& a, std::size_t i, int fallback = 0) {
  return a[i].isNumber() ? static_cast<int>(a[i].asInt()) : fallback;
}

}  // namespace

void MVRegistrieren() {
  static const bool registriert = [] {
    lang::ClassBuilder<MV> b("MV");
    b.parent("GuiDialog");
    const char* leer[] = {"Wahl", "cRefreshMaske", "currdata", "oRechteMausMenu", "oRechteMausMenuParent",
                          "aBreakingNews", "oAktBrowse", "cMVName", "PushButtonBereich"};
    for (const char* n : leer) b.var(n);
    b.var("EingabeErlaubt", Value(false))
        .var("nMaxPushButtonBereich", Value(1))
        .var("nAktPushButtonBereich", Value(1))
        .var("aPushButton")
        .var("TabWerte")
        .var("TabRegister")
        .var("TabAktRegister", Value(0))
        .var("oMVEmask")
        .var("aTastaturFolge")
        .var("BeendeMVEingabemaske", Value(false))
        .var("aMenuAtrib")
        .var("nFeldSprung", Value(0))
        .var("SonderSperre", Value(false))
        .var("nAnzahlTabRegister", Value(6))
        .var("cEventFunction", Value(""))
        .var("aRechteMausMenu")
        .var("cRechteMausTasteZWAblage", Value(""))
        .var("BefehlModus", Value(true))
        .var("okPruef", Value(false))
        .var("cDragDrop", Value(""))
        .var("cDisplayFocus", Value(""));
    b.method("Steuerung", [](MV& m, lang::Args& a) { m.Steuerung(argInt(a, 0)); });
    b.method("_Steuerung", [](MV& m, lang::Args& a) {
      const long long code = a[0].isNumber() ? a[0].asInt()
                                             : (text(a[0]).empty() ? 0 : static_cast<unsigned char>(text(a[0])[0]));
      std::weak_ptr<MV> w = std::static_pointer_cast<MV>(m.ref());
      return block([w, code] {
        if (auto mv = w.lock()) mv->SteuerungPruef(code);
      });
    });
    b.method("SteuerungPruef", [](MV& m, lang::Args& a) { m.SteuerungPruef(argInt(a, 0)); });
    b.method("DefPushButton", [](MV& m, lang::Args& a) {
      m.DefPushButton(argInt(a, 0), argInt(a, 2));
      return m.self();
    });
    b.method("DefTabRegPushButton", [](MV& m, lang::Args& a) { return m.DefTabRegPushButton(argInt(a, 0), a[1]); });
    b.method("SetIndex", [](MV& m, lang::Args& a) { return Value(m.SetIndex(argInt(a, 0))); });
    b.method("TABRegisterDefinition", [](MV& m, lang::Args&) { m.TABRegisterDefinition(); });
    b.method("TABRegisterBlock", [](MV& m, lang::Args& a) { m.TABRegisterBlock(argInt(a, 0)); });
    b.method("TABRegisterSicht", [](MV& m, lang::Args& a) { m.TABRegisterSicht(argInt(a, 0)); });
    b.method("TabRegisterAktiv", [](MV& m, lang::Args& a) { m.TabRegisterAktiv(a[0].isTrue()); });
    b.method("EingabeEnable", [](MV& m, lang::Args&) { return Value(m.EingabeEnable()); });
    b.method("EingabeDisable", [](MV& m, lang::Args&) { m.EingabeDisable(); });
    b.method("LoadBefehle", [](MV& m, lang::Args& a) {
      m.LoadBefehle(text(a[0]));
      return m.self();
    });
    b.method("ProjektSuche", [](MV& m, lang::Args& a) { return m.ProjektSuche(argInt(a, 0), a[1], text(a[2])); });
    b.method("HandleDragDrop", [](MV& m, lang::Args& a) { m.HandleDragDrop(text(a[3])); });
    b.method("SetDisplay", [](MV&, lang::Args& a) { return lang::eval(text(a[0])); });
    b.build();
    return true;
  }();
  (void)registriert;
}

// ---- set-up and push buttons ----------------------------------------------

namespace {

// Character width and height of the window's cells (items 4 and 3 of the
// mask settings), with the usual cell when the settings give none.
void zelle(const MV& m, double& w, double& h) {
  const Value a = m.var("aMenuAtrib");
  w = 8;
  h = 16;
  if (!a.isArray()) return;
  const auto& it = a.arr().items;
  if (it.size() > 3 && it[3].isNumber() && it[3].asDouble() > 0) w = it[3].asDouble();
  if (it.size() > 2 && it[2].isNumber() && it[2].asDouble() > 0) h = it[2].asDouble();
}

}  // namespace

void MV::initMV(std::string_view cMVName, const Value& oParent, const Value& oOwner, std::string_view cTitel) {
  const std::string name(cMVName);
  // The lists of one window are its own (a class's initial array would be
  // shared by every instance).
  for (const char* liste : {"aPushButton", "TabWerte", "TabRegister", "aTastaturFolge", "aRechteMausMenu"})
    setVar(liste, Value::newArray());
  Value atrib = INIMENU("V", name);
  setVar("aMenuAtrib", atrib.isArray() ? atrib : Value::newArray());
  double w, h;
  zelle(*this, w, h);
  double x = 0, y = 2 * h;
  gui::readPair(INIMenuGetInfo(Value::array({Value(x), Value(y)}), "MV-" + name, "POS"), x, y);
  double hoehe = 26.5 * h;
  const Value caption = variable("CP_HoeheFensterCaption");
  if (caption.isNumber()) hoehe += caption.asDouble();
  Value pp = Value::newArray();
  if (atrib.isArray() && atrib.arr().items.size() > 1 && atrib.arr().items[1].isText())
    pp.arr().items.push_back(Value::array({Value(15), atrib.arr().items[1]}));
  lang::ArgList a{oParent, oOwner, Value::array({Value(x), Value(y)}), Value::array({Value(99 * w), Value(hoehe)}), pp,
                  Value(true)};
  init(a.args());
  {
    std::lock_guard lock(mutex);
    border = 2;
    titleBar = true;
    minButton = true;
    maxButton = false;
    taskList = true;
    moveWithOwner = false;
  }
  std::string titel(cTitel);
  const std::string firma = varText("CP_FAKODE");
  if (!firma.empty()) titel += " " + firma;
  setCaption(Value(titel));
  setVar("cMVName", Value(name));
  Value slots = Value::newArray();
  for (int i = 0; i < 9; ++i) slots.arr().items.push_back(Value::array({Value(), Value(), Value()}));
  setVar("oMVEmask", slots);
  LoadBefehle(varText("MV_FUSS"));
  setVar("SonderSperre", Value(Passw_NrSonderSperre("M", "M", name) > 0));
}

void MV::LoadBefehle(std::string_view cMaske) {
  GeladeneBefehle g = LadeBefehle(cMaske, varText("MV_DNAME"));
  setVar("TabWerte", g.tabWerte);
  setVar("nAnzahlTabRegister", Value(g.nAnzahlTabRegister));
  setVar("cDragDrop", Value(g.dragDrop));
  setVar("cDisplayFocus", Value(g.displayFocus));
  if (g.rechteMausMenu.isArray()) setVar("aRechteMausMenu", g.rechteMausMenu);
}

void MV::createMV() {
  const bool ohneHaupt = !variable("oQXHaupt").isObject();
  if (ohneHaupt) {
    std::lock_guard lock(mutex);
    maxButton = true;
  }
  create();
  double w, h;
  zelle(*this, w, h);
  auto flaeche = dialogs::newPart<gui::Static>("GuiStatic", drawingArea()->self(), static_cast<int>(83 * w),
                                               static_cast<int>(0.1 * h), static_cast<int>(14 * w),
                                               static_cast<int>(25 * h));
  {
    std::lock_guard lock(flaeche->mutex);
    flaeche->type = 15;
  }
  flaeche->create();
  setVar("PushButtonBereich", flaeche->self());
  DefPushButton(1);
  if (ohneHaupt) gui::GuiThread::current().setAppWindow(ref());
}

void MV::DefPushButton(int nSeite, int nGoSeite) {
  double w, h;
  zelle(*this, w, h);
  const bool tips = enthaelt(varText("cp_para"), "TOOLTIP");
  const SeitenWahl wahl =
      SeiteWaehlen(nSeite, nGoSeite, zahl("nAktPushButtonBereich"), zahl("nMaxPushButtonBereich"));
  setVar("nAktPushButtonBereich", Value(wahl.aktuell));
  gui::PartRef flaeche = gui::partOf(var("PushButtonBereich"));
  Value alte = var("aPushButton");
  if (alte.isArray() && !alte.arr().items.empty()) {
    if (flaeche) flaeche->hide();
    for (const Value& k : alte.arr().items)
      if (gui::PartRef p = gui::partOf(k)) p->destroy();
    if (flaeche) flaeche->show();
  }
  Value knoepfe = Value::newArray();
  setVar("aPushButton", knoepfe);
  if (!flaeche) return;
  const std::string fuss = varText("MV_FUSS");
  double vorherige = 0;
  const Value tab = var("TabWerte");
  if (!tab.isArray()) return;
  for (const Value& e : tab.arr().items) {
    if (!e.isArray() || e.arr().items.size() < 8) continue;
    auto& f = e.arr().items;
    const int area = static_cast<int>(zahlVon(f[7]));
    if (area < 10 && area > zahl("nMaxPushButtonBereich")) setVar("nMaxPushButtonBereich", Value(area));
    const int stufe = SperrStufe(Value(Passw_Sperre("M", "M", fuss, Value("1"), f[2])));
    if (area != wahl.seite || f.size() >= 11 || stufe == 1) continue;
    const double zeile = KnopfZeile(zahlVon(f[3]) == 0 && !f[3].isNumber() ? 0 : f[3].asDouble(), vorherige);
    vorherige = zeile;
    const double breite = f[5].isNumber() ? f[5].asDouble() : 0;
    if (breite == 0) continue;
    Knopf k = KnopfLage(zeile, f[4].isNumber() ? f[4].asDouble() : 0, breite, f[6].isNumber() ? f[6].asDouble() : 1,
                        w, h);
    if (stufe == 3) k = {0.1, 0.1, 0.1, 0.1};
    auto knopf = dialogs::newPart<gui::PushButton>("GuiPushButton", flaeche->self(), static_cast<int>(k.x),
                                                   static_cast<int>(k.y), static_cast<int>(k.w), static_cast<int>(k.h));
    const Value& cap = f[0];
    knopf->setCaption(cap.isArray() && !cap.arr().items.empty() ? cap.arr().items[0] : cap);
    std::weak_ptr<MV> selbst = std::static_pointer_cast<MV>(ref());
    if (wahl.seite == 0 && f[2].isNumber()) {
      const long long code = f[2].asInt();
      long long lk = code == taste::kF10 ? -9 : code == taste::kF9 ? -8 : code == taste::kEntryEsc ? 27 : 0;
      if (lk != 0)
        knopf->setSlot(gui::Slot::Activate, block([selbst, lk] {
                         setze("n_lkey", Value(lk));
                         if (auto mv = selbst.lock()) mv->setVar("BeendeMVEingabemaske", Value(true));
                       }));
    } else {
      const long long code = f[1].isNumber() ? f[1].asInt()
                                             : (text(f[1]).empty() ? 0 : static_cast<unsigned char>(text(f[1])[0]));
      knopf->setSlot(gui::Slot::Activate, block([selbst, code] {
                       if (auto mv = selbst.lock()) mv->SteuerungPruef(code);
                     }));
    }
    if (tips && cap.isArray() && cap.arr().items.size() > 1 && !cap.arr().items[1].empty())
      knopf->toolTipValue = cap.arr().items[1];
    knopf->create();
    if (stufe == 2) {
      knopf->disable();
      knopf->setSlot(gui::Slot::Activate, Value());
      f[1] = Value("");
    }
    knoepfe.arr().items.push_back(knopf->self());
  }
}

Value MV::DefTabRegPushButton(int nSeite, const Value& oParent) {
  double w, h;
  zelle(*this, w, h);
  Value font = QXIniSuche("V", varText("MV_DNAME"), "");
  Value knoepfe = Value::newArray();
  double vorherige = 0;
  const Value tab = var("TabWerte");
  if (!tab.isArray()) return knoepfe;
  for (const Value& e : tab.arr().items) {
    if (!e.isArray() || e.arr().items.size() < 8 || zahlVon(e.arr().items[7]) != nSeite) continue;
    const auto& f = e.arr().items;
    const double zeile = KnopfZeile(f[3].isNumber() ? f[3].asDouble() : 0, vorherige);
    vorherige = zeile;
    const double breite = f[5].isNumber() ? f[5].asDouble() : 0;
    if (breite == 0) continue;
    const Knopf k =
        KnopfLage(zeile, f[4].isNumber() ? f[4].asDouble() : 0, breite, f[6].isNumber() ? f[6].asDouble() : 1, w, h);
    auto knopf = dialogs::newPart<gui::PushButton>("GuiPushButton", oParent, static_cast<int>(k.x),
                                                   static_cast<int>(k.y), static_cast<int>(k.w), static_cast<int>(k.h));
    if (font.isArray() && font.arr().items.size() > 1 && font.arr().items[1].isText())
      knopf->setFontName(font.arr().items[1].text());
    knopf->setCaption(f[0]);
    const long long code =
        f[2].isNumber() ? f[2].asInt() : (text(f[2]).empty() ? 0 : static_cast<unsigned char>(text(f[2])[0]));
    std::weak_ptr<MV> selbst = std::static_pointer_cast<MV>(ref());
    knopf->setSlot(gui::Slot::Activate, block([selbst, code] {
                     if (auto mv = selbst.lock()) mv->SteuerungPruef(code);
                   }));
    knopf->create();
    knoepfe.arr().items.push_back(knopf->self());
  }
  return knoepfe;
}

// ---- tab registers, entry switching, index choice --------------------------

void MV::TABRegisterDefinition() {
  double w, h;
  zelle(*this, w, h);
  const double anteil = TabAnteil(zahl("nAnzahlTabRegister"));
  Value tabs = var("TabRegister");
  const Value werte = var("TabWerte");
  if (!werte.isArray()) return;
  for (const Value& e : werte.arr().items) {
    if (!e.isArray() || e.arr().items.size() < 8 || zahlVon(e.arr().items[7]) != kBereichTab) continue;
    auto seite = dialogs::newPart<gui::TabPage>("GuiTabPage", drawingArea()->self(), static_cast<int>(0.1 * w),
                                                static_cast<int>(0.1 * h), static_cast<int>(82 * w),
                                                static_cast<int>(24 * h));
    tabs.arr().items.push_back(seite->self());
    const int nAnz = static_cast<int>(tabs.arr().items.size());
    seite->setCaption(e.arr().items[0]);
    {
      std::lock_guard lock(seite->mutex);
      seite->preOffset = static_cast<int>(nAnz * anteil - anteil);
      seite->postOffset = static_cast<int>(100 - nAnz * anteil);
    }
    seite->create();
    std::weak_ptr<MV> selbst = std::static_pointer_cast<MV>(ref());
    seite->setSlot(gui::Slot::Activate, block([selbst, nAnz] {
                     if (auto mv = selbst.lock()) mv->TABRegisterBlock(nAnz);
                   }));
  }
}

void MV::TABRegisterBlock(int nNr) {
  TABRegisterSicht(nNr);
  const Value werte = var("TabWerte");
  if (!werte.isArray()) return;
  for (const Value& e : werte.arr().items) {
    if (!e.isArray() || e.arr().items.size() < 8 || zahlVon(e.arr().items[7]) != kBereichTab ||
        zahlVon(e.arr().items[3]) != nNr)
      continue;
    const Value alteWahl = variable("MV_WAHL");
    const std::string buchstaben = text(e.arr().items[2]);
    setze("MV_WAHL", Value(buchstaben));
    setze("MV_EIN", Value(buchstaben.empty() ? 0 : static_cast<unsigned char>(buchstaben[0])));
    setze("nTastaturCode", Value(0));
    hook("ZK_" + varText("MV_DNAME"), {self()});
    setze("MV_WAHL", alteWahl);
    const std::string alt = text(alteWahl);
    const Value maske = maskeVon(nNr);
    if (alt == "N" || alt == kAe || (nNr <= 9 && istSpeicherSeite(maske))) {
      if (maske.isObject()) rufe(maske, "enable");
      else TABRegisterSicht(1);
    }
    if (maske.isObject() && text(glied(maske, "cAlias")).empty()) gliedSetzen(maske, "cAlias", variable("MV_DNAME"));
    return;
  }
}

void MV::TABRegisterSicht(int nNr) {
  if (zahl("TabAktRegister") == nNr) return;
  const Value tabs = var("TabRegister");
  // A window without that tab (in particular one without tab registers)
  // brings no page to the front.
  if (!tabs.isArray() || nNr < 1 || static_cast<std::size_t>(nNr) > tabs.arr().items.size()) return;
  if (auto seite = std::dynamic_pointer_cast<gui::TabPage>(gui::partOf(tabs.arr().items[nNr - 1])))
    seite->bringToFront();
  setVar("TabAktRegister", Value(nNr));
}

void MV::TabRegisterAktiv(bool ein) {
  const Value tabs = var("TabRegister");
  if (!tabs.isArray()) return;
  for (const Value& t : tabs.arr().items)
    if (gui::PartRef p = gui::partOf(t)) ein ? p->enable() : p->disable();
}

namespace {

void ShowBrowser(const Value& o) {
  if (!o.isObject() || enthaelt(gui::versionText(), "Version 1")) return;
  const Value browse = glied(o, "oBrowse");
  if (gui::PartRef p = gui::partOf(browse)) p->show();
}

}  // namespace

int MV::EingabeEnable() {
  for (int k = 1; k <= 9; ++k) {
    const Value maske = maskeVon(k);
    if (!istKlasse(maske, kEmaskBereich)) continue;
    rufe(maske, "enable");
    const Value slots = var("oMVEmask");
    ShowBrowser(slots.arr().items[static_cast<std::size_t>(k - 1)].arr().items[1]);
  }
  const Value maske = maskeVon(zahl("TabAktRegister"));
  if (istKlasse(maske, kEmaskBereich)) {
    const Value felder = glied(maske, "aEingabeFeld");
    if (istSpeicherSeite(maske)) {
      rufe(felder.arr().items[0], "setEditable", {Value(true)});
      fokus(felder.arr().items[0]);
    }
    if (felder.isArray()) {
      const int sprung = zahl("nFeldSprung");
      for (std::size_t i = 0; i < felder.arr().items.size(); ++i) {
        const Value& feld = felder.arr().items[i];
        if (sprung > 0 && static_cast<int>(i + 1) < sprung) continue;
        const Value editierbar = glied(feld, "editable");
        if (!editierbar.isNil() && !editierbar.isTrue()) continue;
        setVar("nFeldSprung", Value(0));
        fokus(feld);
        break;
      }
    }
  }
  setVar("EingabeErlaubt", Value(true));
  return 0;
}

void MV::EingabeDisable() {
  for (int k = 1; k <= 9; ++k) {
    const Value maske = maskeVon(k);
    if (!maske.isObject()) continue;
    if (istSpeicherSeite(maske)) {
      const Value feld = glied(maske, "aEingabeFeld").arr().items[0];
      rufe(feld, "setEditable", {Value(false)});
      if (gui::PartRef p = gui::partOf(feld)) p->setColorBG(Value(0));
    } else {
      rufe(maske, "disable");
      ShowBrowser(var("oMVEmask").arr().items[static_cast<std::size_t>(k - 1)].arr().items[1]);
    }
  }
  setVar("EingabeErlaubt", Value(false));
}

int MV::SetIndex(int nPara) {
  const Value maske = maskeVon(1);
  if (!maske.isObject()) {
    // Without the first page's mask the window cannot work: the program
    // ends in order (tables written and closed, the reason logged).
    QxMsgBox("ZK_-Funktion 1. Eingabemaske ohne Wert");
    QxError("ZK_-Funktion 1. Eingabemaske ohne Wert: " + varText("MV_DNAME"));
    for (int n = 1; n <= 255; ++n)
      if (table::WorkArea* a = table::areaAt(n)) a->commit();
    table::closeAll();
    QuitProgram(1);
  }
  const Value index = glied(maske, "aIndex");
  if (!index.isArray() || index.arr().items.empty()) return 0;
  const auto& wahlen = index.arr().items;
  const Value texte = glied(maske, "aHinterGrundText");
  auto faerbe = [&](int wahl, int farbe) {
    if (wahl < 1 || static_cast<std::size_t>(wahl) > wahlen.size() || !texte.isArray()) return;
    const Value& w = wahlen[static_cast<std::size_t>(wahl - 1)];
    const long long nr = w.isArray() && !w.arr().items.empty() ? zahlVon(w.arr().items[0]) : 0;
    if (nr >= 1 && static_cast<std::size_t>(nr) <= texte.arr().items.size())
      if (gui::PartRef p = gui::partOf(texte.arr().items[static_cast<std::size_t>(nr - 1)]))
        p->setColorFG(Value(farbe));
  };
  faerbe(static_cast<int>(zahlVon(glied(maske, "nIndexOrder"))), 1);
  const int neu =
      IndexWahl(static_cast<int>(zahlVon(glied(maske, "nIndexOrder"))), nPara, static_cast<int>(wahlen.size()));
  gliedSetzen(maske, "nIndexOrder", Value(neu));
  faerbe(neu, 2);
  const Value& w = wahlen[static_cast<std::size_t>(neu - 1)];
  const int order = static_cast<int>(w.isArray() && w.arr().items.size() > 1 ? zahlVon(w.arr().items[1]) : 0);
  setze("mvOrder", Value(order));
  return order;
}

// ---- the dispatcher and its commands ------------------------------------------

void MV::SteuerungPruef(long long nTaste) {
  if (logisch("okPruef")) return;
  setVar("okPruef", Value(true));
  struct Frei {
    MV& m;
    ~Frei() { m.setVar("okPruef", Value(false)); }
  } frei{*this};
  Steuerung(nTaste);
}

void MV::Steuerung(long long nTaste) {
  lang::PrivateScope scope;
  befehl(nTaste);
}

void MV::befehl(long long nTaste) {
  const gui::PartRef alterFokus = gui::GuiThread::current().focus();
  const long long nLkey = AlteFunktionsTasten(nTaste);
  setze("n_lkey", Value(nLkey));
  lang::declarePrivate("MV_WAHL", Value(WahlZeichen(nLkey)));
  lang::declarePrivate("MV_EIN", Value(nTaste));
  bereich();
  if (nLkey == -9) return;
  if (nTaste == taste::kAltF11 && varText("CP_SBGruppe") == "A")
    dienst("Passw_Definition", {Value("M"), Value("M"), variable("MV_FUSS"), Value("1"), var("TabWerte")});
  if (nTaste == taste::kAltF12) {
    const Value maske = maskeVon(zahl("TabAktRegister"), true);
    if (istKlasse(maske, "MVMenu")) dienst("MENUGEN", {Value("M"), glied(maske, "cEingabeMaske"), Value("1")});
    else if (istKlasse(maske, kEmaskBereich))
      dienst("MENUGEN", {Value("E"), glied(maske, "cEingabeMaske"), glied(maske, "cSeite")});
    else dienst("MENUGEN", {Value("E"), variable("MV_DNAME"), Value("1")});
  }
  const Value browse = var("oAktBrowse");
  if (browse.isObject() && (nTaste == taste::kUp || nTaste == taste::kDown || nTaste == taste::kPgUp ||
                            nTaste == taste::kPgDn)) {
    const char* m = nTaste == taste::kUp ? "up" : nTaste == taste::kDown ? "down" : nTaste == taste::kPgUp ? "pageUp"
                                                                                                          : "pageDown";
    rufe(browse, m);
    rufe(browse, nTaste == taste::kUp || nTaste == taste::kDown ? "refreshCurrent" : "refreshAll");
    return;
  }
  if (MitBefehlssuche(nLkey, nTaste)) {
    const int i = BefehlSuchen(var("TabWerte"), zahl("nAktPushButtonBereich"), varText("MV_WAHL"), nTaste);
    if (i < 0) return;
    const Value& c = var("TabWerte").arr().items[static_cast<std::size_t>(i)].arr().items[2];
    setze("MV_WAHL", Value(c.isText() ? c.text() : std::string()));
  }
  const std::string wahl = varText("MV_WAHL");
  if (nLkey == 4 || (!wahl.empty() && wahl[0] == 4)) {
    DefPushButton(1, wahl.size() == 2 ? std::atoi(wahl.substr(1).c_str()) : 0);
    return;
  }
  if (nLkey == 19 || (!wahl.empty() && wahl[0] == 19)) {
    DefPushButton(-1);
    return;
  }
  const std::string fuss = varText("MV_FUSS");
  if (logisch("SonderSperre")) {
    const int n = Passw_NrSonderSperre("M", "M", fuss);
    if (n > 0 && !textutil::trim(Passw_Sperre("M", "M", fuss + " [S" + std::to_string(n) + "]", Value("1"),
                                                    Value(wahl)))
                      .empty()) {
      meldung("GESPERRT");
      return;
    }
  } else {
    const std::string s = Passw_Sperre("M", "M", fuss, Value("1"), Value(wahl));
    if (!s.empty() && (s == "1" || s == "2" || s == "12")) {
      meldung("GESPERRT");
      return;
    }
  }
  setVar("BefehlModus", Value(false));
  struct Bereit {
    MV& m;
    ~Bereit() { m.setVar("BefehlModus", Value(true)); }
  } bereit{*this};
  bool mitRefresh = true;
  switch (BefehlFuer(wahl, varText("cMVPara"), nLkey)) {
    case Befehl::Weiter: naechsterSatz(true, alterFokus); break;
    case Befehl::Zurueck: naechsterSatz(false, alterFokus); break;
    case Befehl::Letzter: if (auto* a = bereich()) a->goBottom(); break;
    case Befehl::Erster: if (auto* a = bereich()) a->goTop(); break;
    case Befehl::Index: SetIndex(0); break;
    case Befehl::ProjektSuche: {
      lang::declarePrivate("oMV", self());
      lang::declarePrivate("o1MV", self());
      const int vorher = bereich() ? bereich()->order() : 0;
      ProjektSuche(1, Value(), varText("cMVPara"));
      indexNachSuche(vorher);
      fokus(alterFokus);
      break;
    }
    case Befehl::SuchMaske: sucheMaske(alterFokus); break;
    case Befehl::SuchFormular:
      QxLogEintrag("mv", "", "", "Tas X");
      ProjektSuche(0, Value(), varText("cMVPara"));
      fokus(alterFokus);
      break;
    case Befehl::SuchListe: sucheListe(alterFokus); break;
    case Befehl::Neu: mitRefresh = neu(); break;
    case Befehl::Aendern: mitRefresh = aendern(); break;
    case Befehl::Loeschen: mitRefresh = loeschen(alterFokus); break;
    case Befehl::Ende: ende(alterFokus); break;
    case Befehl::Anwendung: anwendung(alterFokus); break;
    case Befehl::Auffrischen: break;
  }
  if (mitRefresh) auffrischen();
}

void MV::auffrischen() {
  table::WorkArea* a = bereich();
  if (!a) return;
  a->setOrder(static_cast<int>(zahlVon(variable("mvOrder"))));
  if (static_cast<long long>(a->recno()) == zahlVon(variable("mvSicRec"))) return;
  setze("mvSicRec", Value(static_cast<long long>(a->recno())));
  const std::string prg = varText("MV_PRGNAME");
  if (para("/VSAY")) hook("VSAY_" + prg, {self()});
  hook("SAY_" + prg, {self()});
}

void MV::naechsterSatz(bool vor, const gui::PartRef& alterFokus) {
  table::WorkArea* a = bereich();
  if (!a) return;
  a->skip(vor ? 1 : -1);
  if (vor ? a->eof() : a->bof()) {
    gui::PartRef flaeche = gui::partOf(var("PushButtonBereich"));
    if (flaeche) flaeche->disable();
    meldung(vor ? "MV DAT ENDE" : "MV DAT ANFANG");
    if (flaeche) flaeche->enable();
    fokus(alterFokus);
    a = bereich();
    if (a) vor ? a->goTop() : a->goBottom();
  }
}

void MV::indexNachSuche(int ordnungVorher) {
  table::WorkArea* a = bereich();
  if (!a || a->order() == ordnungVorher) return;
  const Value index = glied(maskeVon(1), "aIndex");
  if (!index.isArray()) return;
  for (std::size_t i = 0; i < index.arr().items.size(); ++i) {
    const Value& w = index.arr().items[i];
    if (w.isArray() && w.arr().items.size() > 1 && zahlVon(w.arr().items[1]) == a->order()) {
      SetIndex(static_cast<int>(i + 1));
      return;
    }
  }
}

namespace {

void suchFelder() {
  for (int i = 0; i <= 14; ++i)
    lang::declarePrivate("c" + std::to_string(i) + "Such", Value(i % 5 == 0 ? " " : ""));
  lang::declarePrivate("cFunctSuche", Value(""));
  lang::declarePrivate("nRetWert");
}

void suchFunktion() {
  const std::string f = varText("cFunctSuche");
  if (!f.empty() && enthaelt(f, "(")) setze("nRetWert", lang::eval(f));
}

}  // namespace

void MV::sucheMaske(const gui::PartRef& alterFokus) {
  suchFelder();
  lang::declarePrivate("oMV", self());
  table::WorkArea* a = bereich();
  const int vorher = a ? a->order() : 0;
  lang::callFunction("QXEMASK", {Value("MV " + varText("MV_FUSS") + " SUCHE"), Value("/ESC=on")});
  suchFunktion();
  indexNachSuche(vorher);
  fokus(alterFokus);
}

void MV::sucheListe(const gui::PartRef& alterFokus) {
  QxLogEintrag("mv", "", "", "Tas X");
  if (table::WorkArea* a = bereich(); a && (a->eof() || a->bof()) && a->order() > 0) a->seek(Value("!"), true);
  gui::PartRef flaeche = gui::partOf(var("PushButtonBereich"));
  if (flaeche) flaeche->hide();
  lang::declarePrivate("o1MV", self());
  const long long wahl = zahlVon(glied(maskeVon(1), "nIndexOrder"));
  const std::string prg = varText("MV_PRGNAME");
  lang::callFunction("QXSUCHE", {Value(prg + " X" + std::to_string(wahl)), Value(prg), Value("/DIALOG"),
                                 Value("SAY_" + varText("MV_DNAME") + "(o1MV)"), Value(), Value(false)});
  setze("o1MV", Value());
  if (flaeche) flaeche->show();
  fokus(alterFokus);
}

void MV::ende(const gui::PartRef& alterFokus) {
  if (table::WorkArea* a = bereich()) a->setOrder(1);
  // A missing ENDE_ hook refuses nothing; one that fails keeps the window.
  const Hook h = para("E=on") ? hook("ENDE_" + varText("MV_PRGNAME")) : Hook{};
  const bool bleibt = h.fehler || (h.vorhanden && !h.ist(0));
  const std::string titel = captionText();
  const Value task = variable("oQxTaskThread");
  if (bleibt) {
    fokus(alterFokus);
  } else if (!titel.empty() && titel.back() == '*' && task.isObject()) {
    setFrameState(kMinimized);
    dienst("QxTaskGetLastFocus", {glied(task, "aSicFocus")});
  } else {
    post(gui::ev::kClose);
  }
}

void MV::anwendung(const gui::PartRef& alterFokus) {
  lang::declarePrivate("oMV", self());
  lang::declarePrivate("o1MV", self());
  const std::string dname = varText("MV_DNAME");
  QxLogEintrag("mv", "", dname,
               "Tas " + varText("MV_WAHL") + " Reg " + textutil::rightAligned(zahl("TabAktRegister"), 2));
  gui::PartRef flaeche = gui::partOf(var("PushButtonBereich"));
  TabRegisterAktiv(false);
  if (flaeche) flaeche->hide();
  const Hook h = hook("ZK_" + dname, {self()});
  if (flaeche) flaeche->show();
  TabRegisterAktiv(true);
  if (h.ist(9)) {
    if (para("E=on")) hook("ENDE_" + dname);
    post(gui::ev::kClose);
  }
  if (!std::dynamic_pointer_cast<gui::TabPage>(alterFokus)) fokus(alterFokus);
}

// ---- new, change and delete -----------------------------------------------

bool MV::neu() {
  lang::declarePrivate("oMVModul", self());
  // Without NP_ nothing prepared a record: there is nothing to enter.
  const Hook np = hook("NP_" + varText("MV_DNAME"), {self()});
  if (!np.vorhanden || np.fehler || np.ist(1)) return false;
  TABRegisterSicht(1);
  table::WorkArea* a = bereich();
  QxLogEintrag("mv", "", a ? a->alias() : std::string(), "Neu");
  satzlock();
  DefPushButton(0);
  hook("SAY_" + varText("MV_PRGNAME"), {self()});
  EingabeEnable();
  setVar("BeendeMVEingabemaske", Value(false));
  gliedSetzen(maskeVon(zahl("TabAktRegister")), "BeendeEingabemaske", Value(false));
  const long long endTaste = eingabeSchleife(false, 0);
  setze("oMVModul", Value());
  if (zahlVon(variable("n_lkey")) == -8 || endTaste == taste::kF9) var("aTastaturFolge").arr().items.push_back(Value(-8));
  return true;
}

bool MV::aendern() {
  const double start = sekunden();
  lang::declarePrivate("oMVModul", self());
  table::WorkArea* a = bereich();
  if (!a || a->bof() || a->eof()) {
    meldung("MV KEINDAT");
    return false;
  }
  if (!maskeVon(zahl("TabAktRegister")).isObject()) TABRegisterSicht(1);
  dienst("LogEmaskWriteLoad", {var("oMVEmask"), Value(false)});
  a = bereich();
  QxLogEintrag("mv", "", a->alias(), "Aen");
  for (;;) {
    a = bereich();
    if (!a->rlock()) {
      if (text(meldung("MV GESPERRT", "WA=0")) == "1") {
        hook("SAY_" + varText("MV_PRGNAME"), {self()});
        continue;
      }
      return false;
    }
    // Without AP_ nothing refuses the change; a failing one refuses it.
    const Hook ap = hook("AP_" + varText("MV_DNAME"), {self()});
    if (ap.fehler || (ap.vorhanden && !ap.ist(0))) {
      if ((a = bereich())) a->unlock();
      return false;
    }
    DefPushButton(0);
    EingabeEnable();
    break;
  }
  setVar("BeendeMVEingabemaske", Value(false));
  const Value maske = maskeVon(zahl("TabAktRegister"));
  gliedSetzen(maske, "BeendeEingabemaske", Value(false));
  gliedSetzen(maske, "oLetztesFeld", Value());
  bereich();
  const long long endTaste = eingabeSchleife(true, start);
  setze("oMVModul", Value());
  if (zahlVon(variable("n_lkey")) == -8 || endTaste == taste::kF9) var("aTastaturFolge").arr().items.push_back(Value(-8));
  return true;
}

bool MV::loeschen(const gui::PartRef& alterFokus) {
  const std::string dname = varText("MV_DNAME");
  QxLogEintrag("mv", "", dname, "Loe");
  table::WorkArea* a = bereich();
  if (!a || a->bof() || a->eof()) {
    meldung("MV KEINDAT");
    return false;
  }
  if (!a->rlock()) {
    meldung("MV GESPERRT");
    return false;
  }
  struct Freigabe {
    ~Freigabe() {
      if (table::WorkArea* b = bereich()) b->unlock();
    }
  } freigabe;
  if (para("LP")) {
    hook("LP_" + varText("MV_PRGNAME"));
  } else if (text(meldung("MV LOESCHEN")) == "J") {
    bereich();
    delsatz();
  }
  setze("mvSicRec", Value(0));
  fokus(alterFokus);
  return true;
}

long long MV::eingabeSchleife(bool aendern, double start) {
  gui::GuiThread& t = gui::GuiThread::current();
  const long long zeitMax = aendern ? zahlVon(variable("nZeitMax")) : 0;
  bool zeitUm = false;
  long long endTaste = 0;
  for (;;) {
    const gui::Event e = t.fetch(zeitMax > 0 ? zeitMax * 100 : 0);
    if (e.target) gui::dispatch(e);
    if (zeitMax > 0 && !zeitUm) {
      const double vergangen = sekunden() - start;
      if (vergangen < -50000) start = sekunden();
      else if (vergangen > static_cast<double>(zeitMax)) zeitUm = true;
    }
    const long long nTaste = e.code == gui::ev::kKeyboard ? zahlVon(e.mp1) : 0;
    const std::string klasse = e.target ? std::string(e.target->className()) : std::string();
    if (zeitUm || (!klasse.empty() && enthaelt("MV xbpGET GuiMle GuiPushButton", klasse))) {
      const bool schluss = nTaste == taste::kF10 || nTaste == taste::kF9 ||
                           (nTaste == taste::kEsc && para("/ESC=on")) || e.code == gui::ev::kClose || zeitUm;
      if (schluss) {
        fokus(ersterKnopf());
        setVar("BeendeMVEingabemaske", Value(true));
        if (nTaste != 0) {
          setze("n_lkey", Value(AlteFunktionsTasten(nTaste)));
          endTaste = nTaste;
        }
        if (!zeitUm || e.target) continue;
      } else if (nTaste == taste::kAltF11 && varText("CP_SBGruppe") == "A") {
        const Value maske = maskeVon(zahl("TabAktRegister"));
        dienst("Passw_Definition", {Value("E"), Value("P"), glied(maske, "cEingabeMaske"), glied(maske, "cSeite")});
        continue;
      } else if (nTaste == taste::kF2 && aendern && istKlasse(Value(e.target), "GuiMle")) {
        if (auto mle = std::dynamic_pointer_cast<gui::Mle>(e.target)) {
          const Value kurz = dienst("QxKurzT");
          if (kurz.isText() && !kurz.text().empty()) rufe(mle->self(), "insert", {Value(), kurz});
          fokus(e.target);
        }
        continue;
      }
    }
    const Value maske = maskeVon(zahl("TabAktRegister"));
    if (!glied(maske, "FeldGesperrt").isTrue() &&
        (logisch("BeendeMVEingabemaske") || glied(maske, "BeendeEingabemaske").isTrue())) {
      if (eingabeBeenden(aendern)) return endTaste;
      continue;
    }
    setVar("BeendeMVEingabemaske", Value(false));
    if (nTaste >= taste::kAltA && nTaste <= taste::kAltZ) ALTSprung(Value(nTaste));
    classic::WatchEreignis(e.code, e.mp1);
    if (e.code == gui::ev::kRbDown && e.target && hatMethode(Value(e.target), "RechteMausMenu"))
      rufe(Value(e.target), "RechteMausMenu");
  }
}

bool MV::eingabeBeenden(bool aendern) {
  const std::string dname = varText("MV_DNAME");
  const Value maske = maskeVon(zahl("TabAktRegister"));
  gui::PartRef flaeche = gui::partOf(var("PushButtonBereich"));
  if (aendern) {
    if (flaeche) flaeche->hide();
    setze("MV_WAHL", Value(kAe));
    if (zahlVon(variable("n_lkey")) == 27 && para("/ESC=on")) {
      const Value felder = glied(maske, "aEingabeFeld");
      classic::AbbruchWiederherstellen(glied(maske, "aAbbruch"), text(glied(maske, "cAlias")), [&](int element) {
        if (!felder.isArray() || element < 1 || static_cast<std::size_t>(element) > felder.arr().items.size())
          return false;
        auto sle = std::dynamic_pointer_cast<gui::Sle>(gui::partOf(felder.arr().items[static_cast<std::size_t>(element - 1)]));
        if (!sle || dynamic_cast<gui::Mle*>(sle.get())) return false;
        const Value start = glied(sle->self(), "StartWert");
        return !start.isText() || start.text() != sle->editBuffer();
      });
      bereich();
      hook("SAY_" + varText("MV_PRGNAME"), {self()});
    }
  } else {
    setze("MV_WAHL", Value("N"));
  }
  // Without NR_ nothing refuses the record; a failing NR_ keeps entry open,
  // so nothing typed is lost.
  const Hook nr = hook("NR_" + dname);
  if (nr.fehler || (nr.vorhanden && !nr.ist(0))) {
    setVar("BeendeMVEingabemaske", Value(false));
    if (aendern && flaeche) flaeche->show();
    fokus(glied(maske, "oLetztesFeld"));
    return false;
  }
  table::WorkArea* a = bereich();
  if (!aendern && lang::findFunction("UNLOCK_" + dname)) {
    hook("UNLOCK_" + dname);
    a = bereich();
  }
  if (a) {
    a->unlock();
    a->commit();
  }
  EingabeDisable();
  DefPushButton(1);
  if (aendern) {
    dienst("LogEmaskWriteLoad", {var("oMVEmask"), Value(true)});
    hook("SAY_" + varText("MV_PRGNAME"), {self()});
    fokus(ersterKnopf());
  } else {
    fokus(ersterKnopf());
    hook("SAY_" + varText("MV_PRGNAME"), {self()});
  }
  return true;
}

// ---- searches of the window's search service ---------------------------------

Value MV::ProjektSuche(int nPara, const Value& cRefreshObjekt, std::string_view cMVPara) {
  const std::string dname = varText("MV_DNAME");
  gui::PartRef flaeche = gui::partOf(var("PushButtonBereich"));
  auto freiText = [&] { return Value::array({Value("XFIND"), variable("cFreiTextSuche"), Value("QX" + dname)}); };
  auto auffrischenObjekt = [&] {
    if (cRefreshObjekt.isText() && !cRefreshObjekt.text().empty()) dienst("Projekt_RefreshObjekt", {cRefreshObjekt});
  };
  switch (nPara) {
    case 0: {
      if (flaeche) flaeche->hide();
      lang::PrivateScope scope;
      lang::declarePrivate("o1MV", self());
      if (varText("MV_WAHL") != "S") setze("cFreiTextSuche", Value(""));
      lang::callFunction("QXPROJEKT", {Value("QX" + dname + "_XSUCHE.MSK")});
      setze("o1MV", Value());
      setze("mvSicRec", Value(0));
      if (flaeche) flaeche->show();
      return Value(0);
    }
    case 1: {
      lang::PrivateScope scope;
      suchFelder();
      lang::declarePrivate("oMV", self());
      lang::declarePrivate("o1MV", self());
      table::WorkArea* a = bereich();
      lang::setVariable("nAktIndexNr", Value(a ? a->order() : 0));
      const Value frueher = variable("cFreiTextSuche");
      setze("cFreiTextSuche", Value(""));
      setze("n_lkey", Value(0));
      const std::string maske =
          enthaelt(cMVPara, "X=MSK2") ? "MSK " + dname + "2" + " SUCHE" : "MSK " + dname + " SUCHE";
      lang::callFunction("QXEMASK", {Value(maske), Value("/ESC=on /T<Suchen/T>")});
      if (zahlVon(variable("n_lkey")) == 27) {
        setze("cFreiTextSuche", frueher);
        return Value(1);
      }
      suchFunktion();
      auffrischenObjekt();
      if (varText("MV_WAHL") == "S" && !varText("cFreiTextSuche").empty()) {
        post(gui::ev::kKeyboard, Value(taste::kF6));
        ProjektSuche(0, Value(), cMVPara);
        return Value(0);
      }
      if (!varText("cFreiTextSuche").empty()) return freiText();
      a = bereich();
      return Value::array({Value("SETINDEX"), Value(a ? a->order() : 0),
                           Value(a ? static_cast<long long>(a->recno()) : 0LL)});
    }
    case 2:
    case 3: {
      setze("n_lkey", Value(0));
      if (varText("MV_WAHL") == "S") setze("MV_WAHL", Value("X"));
      else lang::callFunction("QXEMASK", {Value("MV FREITEXT"), Value("/ESC=on  /T<Freitextsuche/T>")});
      if (zahlVon(variable("n_lkey")) == 27) setze("cFreiTextSuche", Value(""));
      auffrischenObjekt();
      if (nPara == 2) return freiText();
      const Value browser = glied(variable("oProjekt"), "aBrowser");
      if (browser.isArray() && !browser.arr().items.empty())
        rufe(browser.arr().items[0], "DatenLaden", {Value("XFIND"), variable("cFreiTextSuche"), Value("QX" + dname)});
      return Value(0);
    }
    case 4:
      hook("SAY_" + varText("MV_PRGNAME"), {self()});
      return Value("");
    default:
      return Value(0);
  }
}

// ---- drag and drop, display focus, events --------------------------------------

void MV::HandleDragEnter(int format, const Value& data) {
  switch (format) {
    case 15:
      setVar("currdata", data);
      return;
    case 1: QxMsgBox("TEXT"); break;
    case 8: QxMsgBox("BITMAP"); break;
    case 14: QxMsgBox("METAFILE"); break;
    default: break;
  }
  // Another format than a file list: a later drop must not import the old
  // files again.
  setVar("currdata", Value());
}

void MV::HandleDragDrop(std::string_view cMacro) { classic::HandleDragDrop(var("currdata"), cMacro); }

void MV::satzPositionSchreiben() const {
  const std::string dname = varText("MV_DNAME");
  table::WorkArea* a = table::areaByAlias(dname);
  const std::string temp = varText("cQXTemp");
  if (!a || dname.empty() || temp.empty()) return;
  const std::string ziel = temp + dname;
  const std::string inhalt = textutil::rightAligned(static_cast<long long>(a->recno()), 10);
  // The file is replaced whole: written beside the target, then renamed.
  const std::string neu = ziel + ".~" + std::to_string(os::processId());
  std::error_code ec;
  {
    os::File f = os::File::open(neu, os::Access::ReadWrite, os::Share::Exclusive, os::Disposition::CreateAlways, ec);
    if (!f.isOpen()) return;
    const bool ok = f.writeAt(inhalt.data(), inhalt.size(), 0) == static_cast<std::int64_t>(inhalt.size());
    f.close();
    if (!ok) {
      os::deleteFile(neu, ec);
      return;
    }
  }
  if (!os::replaceFile(neu, ziel, ec)) os::deleteFile(neu, ec);
}

void MV::handleEvent(int code, const Value& mp1, const Value& mp2) {
  if (code == gui::ev::kDrop && !text(var("cDragDrop")).empty()) {
    HandleDragEnter(mp1.isArray() ? 15 : mp1.isText() ? 1 : 0, mp1);
    HandleDragDrop(text(var("cDragDrop")));
    return;
  }
  if (code == gui::ev::kKillInputFocus) satzPositionSchreiben();
  if (code == gui::ev::kSetInputFocus && !text(var("cDisplayFocus")).empty()) lang::eval(text(var("cDisplayFocus")));
  gui::Dialog::handleEvent(code, mp1, mp2);
}

// ---- QXMV -----------------------------------------------------------------

namespace {

// What QXMV changed in the program instance, put back on every way out of
// the window (its end, "Alles gesperrt", an error escaping the loop, a
// BREAK): the main-window object, the focus, the drop zones of the previous
// main window, the tool-tip thread, the news banners, the window itself and
// its stored position.
class Abschluss {
 public:
  Abschluss(std::shared_ptr<MV> mv, Value alterHaupt) : mv_(std::move(mv)), alterHaupt_(std::move(alterHaupt)) {}
  Abschluss(const Abschluss&) = delete;
  Abschluss& operator=(const Abschluss&) = delete;
  void zonenAus() {
    if (alterHaupt_.isObject()) zonen_ = dienst("Off_DragDrop_Zone", {alterHaupt_});
  }
  void lageMerken() { anfang_ = mv_->rect(); }
  void gesperrt() { vollstaendig_ = false; }
  ~Abschluss() {
    try {
      ende();
    } catch (...) {
      // the way out must not fail on a failing restore
    }
  }

 private:
  void ende() {
    if (vollstaendig_) mv_->satzPositionSchreiben();
    setze("oQXHaupt", alterHaupt_);
    const Value sicFocus = variable("oSicFocus");
    if (vollstaendig_ && sicFocus.isObject()) fokus(sicFocus);
    else fokus(alterHaupt_);
    if (alterHaupt_.isObject() && zonen_.isArray()) dienst("On_DragDrop_Zone", {alterHaupt_, zonen_});
    const gui::Rect jetzt = mv_->rect();
    if (vollstaendig_) {
      const Value hilfe = variable("CP_oHelp");
      if (hilfe.isObject()) {
        gliedSetzen(hilfe, "Aktiv", Value(false));
        lang::releasePublic("CP_oHelp");
      }
      const Value news = mv_->var("aBreakingNews");
      if (news.isArray())
        for (std::size_t i = news.arr().items.size(); i-- > 0;)
          if (gui::PartRef p = gui::partOf(news.arr().items[i])) p->destroy();
    }
    if (mv_->status() == 1) mv_->destroy();
    gui::removeModal(mv_.get());
    if (istKlasse(alterHaupt_, "QxDialog"))
      if (gui::PartRef p = gui::partOf(glied(alterHaupt_, "drawingArea"))) p->invalidate();
    if (vollstaendig_ && (jetzt.x != anfang_.x || jetzt.y != anfang_.y))
      INIMenuSetInfo(Value::array({Value(jetzt.x), Value(jetzt.y)}), "MV-" + varText("MV_DNAME"), "POS");
  }

  std::shared_ptr<MV> mv_;
  Value alterHaupt_, zonen_;
  gui::Rect anfang_;
  bool vollstaendig_ = true;
};

Value oder(const Value& v, Value ersatz) { return v.isNil() || (v.isText() && v.text().empty()) ? ersatz : v; }

// The watch library sees each event; its main window's one-time expression
// runs once.
void beobachten(const gui::Event& e) {
  const Value watch = variable("oWatch");
  if (!watch.isObject()) return;
  classic::WatchEreignis(e.code, e.mp1);
  const Value haupt = glied(watch, "oQXHaupt");
  const Value einmal = glied(haupt, "EinmalFunction");
  if (einmal.isText() && !einmal.text().empty()) {
    gliedSetzen(haupt, "EinmalFunction", Value());
    lang::eval(einmal.text());
  }
}

bool enthaeltPunkt(const gui::PartRef& p, double x, double y) {
  const gui::Rect r = p->rect();
  return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h;
}

// A double-click on the entry mask's double-click list: the first element
// under the mouse decides.
void doppelklick(MV& mv, int code, const Value& pos) {
  const Value maske = mv.maskeVon(mv.zahl("TabAktRegister"));
  if (!istKlasse(maske, kEmaskBereich)) return;
  const Value liste = glied(maske, "albdblclick");
  double x = 0, y = 0;
  if (!liste.isArray() || !gui::readPair(pos, x, y)) return;
  const Value bilder = glied(maske, "aBilder");
  for (const Value& eintrag : liste.arr().items) {
    Value element, textWert;
    if (eintrag.isArray() && eintrag.arr().items.size() > 1) {
      const long long nr = zahlVon(eintrag.arr().items[0]);
      if (bilder.isArray() && nr >= 1 && static_cast<std::size_t>(nr) <= bilder.arr().items.size()) {
        const Value& bild = bilder.arr().items[static_cast<std::size_t>(nr - 1)];
        element = bild.isArray() && !bild.arr().items.empty() ? bild.arr().items[0] : bild;
      }
      textWert = eintrag.arr().items[1];
    } else if (gui::PartRef p = gui::partOf(eintrag)) {
      element = eintrag;
      textWert = p->cargo();
    }
    gui::PartRef p = gui::partOf(element);
    if (!p || !enthaeltPunkt(p, x, y)) continue;
    const std::string t = text(textWert);
    if (code == gui::ev::kRbDblClick) {
      if (t.size() >= 2) mv.post(gui::ev::kKeyboard, Value(static_cast<unsigned char>(t[1])));
    } else if (enthaelt(t, "(") && enthaelt(t, ")")) {
      lang::eval(t);
    } else if (!t.empty()) {
      mv.post(gui::ev::kKeyboard, Value(static_cast<unsigned char>(t[0])));
    }
    return;
  }
}

// A request of another thread (the cross-thread command event).
void anfrage(MV& mv, const Value& mp1, const Value& mp2) {
  if (mp1.isNumber() && mp1.asInt() == 1 && mp2.isNumber() && mp2.asInt() == 1) {
    if (!mv.logisch("EingabeErlaubt")) mv.Steuerung(0);
    return;
  }
  const std::string t = text(mp1);
  if (t.rfind("FUNCTION=", 0) != 0) return;
  if (upperAscii(t.substr(9, 7)) == "TOFRONT") {
    mv.toFront();
    gui::setActiveWindow(mv.ref());
    return;
  }
  const Value r = lang::eval(t.substr(9));
  if (!r.isText() || !enthaelt(r.text(), "/GO") || !variable("oQxTaskThread").isObject()) return;
  if (table::WorkArea* a = bereich()) {
    a->goTo(static_cast<std::uint32_t>(std::max(0, std::atoi(GetParameterWertVon(r.text(), "/GO=").c_str()))));
  }
  mv.Steuerung(0);
  gui::GuiThread& th = gui::GuiThread::current();
  const Value liste = glied(variable("oQxTaskThread"), "aSicFocus");
  if (liste.isArray() && th.focus()) liste.arr().items.push_back(Value::array({th.focus()->self(), Value()}));
  fokus(mv.ref());
  if (mv.frameState() == gui::Dialog::kMinimized) mv.setFrameState(gui::Dialog::kNormal);
}

void schleife(MV& mv) {
  gui::GuiThread& t = gui::GuiThread::current();
  const std::string dname = varText("MV_DNAME");
  for (;;) {
    const gui::Event e = t.fetch(0);
    if (e.target) gui::dispatch(e);
    lang::declarePrivate("Dummy");
    lang::declarePrivate("xDummy");
    lang::declarePrivate("oDummy");
    lang::declarePrivate("aXY", e.mp1);
    lang::declarePrivate("aSize");
    beobachten(e);
    if (e.target && e.target->className() == std::string_view("QxWatchMLE")) continue;
    const long long nTaste = e.code == gui::ev::kKeyboard ? zahlVon(e.mp1) : 0;
    if ((e.code == gui::ev::kClose && e.target.get() == &mv) || nTaste == taste::kAltF4) return;
    if (e.code == gui::ev::kRbDown && e.target && e.mp1.isArray())
      dienst("MV_RechteMausMenuGesamt", {e.target->self(), e.mp1, mv.self()});
    const bool altBuchstabe = nTaste >= taste::kAltA && nTaste <= taste::kAltZ;
    if (e.code == gui::ev::kKeyboard && !altBuchstabe) mv.Steuerung(nTaste);
    Value folge = mv.var("aTastaturFolge");
    if (folge.isArray() && !folge.arr().items.empty()) {
      const Value erste = folge.arr().items.front();
      folge.arr().items.erase(folge.arr().items.begin());
      mv.Steuerung(zahlVon(erste));
    }
    if (e.code == gui::ev::kUser) {
      anfrage(mv, e.mp1, e.mp2);
      continue;
    }
    if (altBuchstabe) {
      const Value maske = mv.maskeVon(mv.zahl("TabAktRegister"));
      if (maske.isObject())
        ALTSprung(Value(nTaste), Value("E"), glied(maske, "cEingabeMaske"), glied(maske, "cSeite"),
                  glied(maske, "aHinterGrundText"), mv.self());
      else ALTSprung(Value(nTaste));
    }
    if (e.code == gui::ev::kLbClick || e.code == gui::ev::kRbClick || e.code == gui::ev::kLbDblClick ||
        e.code == gui::ev::kRbDblClick) {
      hook("MOUSE_" + dname, {e.mp1, Value(e.code), mv.self(), e.target ? e.target->self() : Value()});
      if (e.code == gui::ev::kLbDblClick || e.code == gui::ev::kRbDblClick) doppelklick(mv, e.code, e.mp1);
    }
    const std::string ereignis = text(mv.var("cEventFunction"));
    if (!ereignis.empty()) {
      lang::eval(ereignis);
      mv.Steuerung(0);
    }
  }
}

}  // namespace

int QXMV(const Value& dname, const Value& cMVPara, const Value& fuss, const Value& prgName, const Value& emask,
         const Value& cTitel, const Value& verschiebe) {
  MVRegistrieren();
  const Value alterHaupt = variable("oQXHaupt");
  lang::PrivateScope scope;
  lang::declarePrivate("MV_DNAME", dname);
  lang::declarePrivate("cMVPara", oder(cMVPara, Value("")));
  lang::declarePrivate("MV_FUSS", oder(fuss, dname));
  lang::declarePrivate("MV_PRGNAME", oder(prgName, dname));
  lang::declarePrivate("MV_EMASK", oder(emask, variable("MV_PRGNAME")));
  lang::declarePrivate("cTitel", cTitel);
  lang::declarePrivate("VerschiebeNachRechts", oder(verschiebe, Value(1)));
  const std::string name = text(dname);
  Passw_Sperre("M", "M", varText("MV_FUSS"), Value("1"), Value("XXX"));
  lang::declarePrivate("mvSicRec", Value(-1));
  lang::declarePrivate("mvOrder", Value(0));
  lang::declarePrivate("MV_WAHL", Value(""));
  lang::declarePrivate("MV_EIN", Value(0));
  lang::declarePrivate("nFirst", Value(0));
  lang::declarePrivate("cFreiTextSuche", Value(""));
  const Value zeit = INIFindNum(variable("aINIFirma"), Value("PARAMETER"), "TIMELIMIT-" + name);
  lang::declarePrivate("nZeitMax", Value(zeit.isNumber() ? zeit.asInt() : 0LL));
  gui::PartRef fokusVorher = gui::GuiThread::current().focus();
  lang::declarePrivate("oSicFocus", fokusVorher ? fokusVorher->self() : Value());
  if (!lang::variableExists("n_lkey")) lang::declarePublic("n_lkey", Value(0));

  std::string start = varText("CP_START");
  if (enthaelt(start, "/GO=") || enthaelt(start, "/SEEK="))
    if (table::WorkArea* a = table::areaByAlias(name)) {
      if (enthaelt(start, "/GO=")) {
        const long long nr = std::atoll(GetParameterWertVon(start, "/GO=").c_str());
        a->goTo(nr > 0 && nr <= a->lastRec() ? static_cast<std::uint32_t>(nr) : a->lastRec() + 1);
      }
      if (enthaelt(start, "/SEEK=")) {
        a->setOrder(1);
        a->seek(Value(GetParameterWertVon(start, "/SEEK=")));
      }
    }
  if (para("/VSAY")) hook("VSAY_" + varText("MV_PRGNAME"));

  auto mv = gui::newOf<MV>("MV");
  mv->initMV(name, gui::desktop()->self(), alterHaupt, text(cTitel));
  mv->createMV();
  Abschluss abschluss(mv, alterHaupt);
  mv->TABRegisterDefinition();
  mv->TABRegisterBlock(1);
  abschluss.lageMerken();
  abschluss.zonenAus();
  if (gui::PartRef haupt = gui::partOf(alterHaupt)) mv->setOwner(haupt);
  const Value knoepfe = mv->var("aPushButton");
  if (!knoepfe.isArray() || knoepfe.arr().items.empty()) {
    abschluss.gesperrt();
    QxMsgBox("Alles gesperrt !!!");
    return 0;
  }
  mv->show();
  gui::setActiveWindow(mv->ref());
  fokus(mv->ersterKnopf());
  if (table::WorkArea* a = bereich()) a->setOrder(mv->SetIndex(1));
  setze("oQXHaupt", mv->self());
  for (char c : GetParameterWertVon(start, "/BEFEHL=")) mv->Steuerung(static_cast<unsigned char>(c));
  if (enthaelt(varText("cp_para"), "TOOLTIP") && !lang::variableExists("CP_oHelp") && lang::findClass("MagicHelp")) {
    lang::ArgList keine{};
    const Value hilfe = lang::findClass("MagicHelp")->newObject(keine.args());
    lang::declarePublic("CP_oHelp", hilfe);
    rufe(hilfe, "start");
  }
  QxLogEintrag("MV", name, name, "");
  schleife(*mv);
  return 0;
}

QX_FUNCTION(QXMV) { return Value(QXMV(args[0], args[1], args[2], args[3], args[4], args[5], args[6])); }

QX_FUNCTION(ShowBrowser) {
  ShowBrowser(args[0]);
  return Value();
}

}  // namespace qx::pflege
