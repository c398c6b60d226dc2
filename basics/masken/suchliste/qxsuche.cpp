// QXSUCHE: the entry of the classic search list and its event loop.
//
// The caller selects and positions the work area, calls QXSUCHE with the
// mask name, then tests n_lkey (27: no choice) and takes the fields of the
// record the work area stands on.  With "/SAY", "/DIAL" or "/TASKLIST" the
// list object is returned at once and the caller runs it.
//
// Without a display and without scripted input the list shows nothing: it
// records its title and rows (GuiTestLog) and ends as Esc does.
#include "basics/masken/suchliste/qxsuche.h"

#include <cstring>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/protokoll.h"
#include "basics/function/ini/inimenu.h"
#include "basics/function/records/satz.h"
#include "basics/masken/classic/lauf.h"
#include "basics/masken/menues/maskensatz.h"
#include "basics/masken/suchliste/mvsuche.h"
#include "basics/masken/suchliste/regeln.h"
#include "platform/gui/driver.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/gui/window.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::suchliste {

using lang::Value;

namespace {

constexpr long long kAltA = 327745, kAltZ = 327770, kAltF10 = 327801, kAltF11 = 327802, kAltF12 = 327803;

bool hat(std::string_view s, std::string_view t) { return s.find(t) != std::string_view::npos; }


bool gruppeA() {
  Value g;
  return lang::tryGetVariable("CP_SBGruppe", g) && g.isText() && g.text() == "A";
}

void callWennDa(std::string_view name, std::initializer_list<Value> args) {
  if (lang::isFunction(name)) lang::callFunction(name, args);
}

// Does anybody see the list?  A display, or scripted input that drives it.
bool wirdGezeigt() {
  return gui::driver::stepsLeft() > 0 || std::strcmp(gui::backend().name(), "headless") != 0;
}

// Alt+F10: the double-click keys of the list, edited in the entry mask
// "SETUP DCLICK S" and written into the header record.
void DoppelklickEinrichten(MVSuche& s) {
  lang::declarePrivate("nLMTaste", Value(ZweiStellen(s.cParameter, "/DCLICKL=").value_or(0)));
  lang::declarePrivate("nRMTaste", Value(ZweiStellen(s.cParameter, "/DCLICKR=").value_or(0)));
  auto kopf = menues::MenuKopf("S", s.cMenuName, s.cMenuSeite);
  if (!kopf) return;
  lang::declarePrivate("cMaskName", Value(s.cMenuName));
  {
    table::KeepArea keep;
    callWennDa("QXEMASK", {Value("SETUP DCLICK S"), Value("/Q=27 /Q=-9 /NAME=" + kopf->menu)});
  }
  kopf = menues::MenuKopf("S", s.cMenuName, s.cMenuSeite);
  if (!kopf) return;
  table::WorkArea& menu = satz::areaOf(menues::kMenuAlias, "QXSUCHE");
  const Value l = lang::getVariable("nLMTaste"), r = lang::getVariable("nRMTaste");
  const int breite = satz::fieldLen(menu, "TEXT");
  auto neu = DoppelklickTastenSetzen(kopf->text, l.isNumber() ? l.asInt() : 0, r.isNumber() ? r.asInt() : 0,
                                     static_cast<std::size_t>(breite));
  if (!neu) {
    QxMsgBox("Die Doppelklick-Tasten passen nicht in den Maskenkopf !");
    return;
  }
  {
    table::KeepArea keep;
    table::selectArea(menu.number());
    menu.goTo(kopf->satzNr);
    if (!satzlock()) return;
    menu.put("TEXT", Value(*neu));
    menu.commit();
    menu.unlock();
  }
  s.cParameter = *neu + " " + s.cParameter;
}

// The watch library and its one-time expression of the main window.
void Beobachten(const gui::Event& e) {
  Value watch;
  if (!lang::tryGetVariable("oWatch", watch) || !watch.isObject()) return;
  classic::WatchEreignis(e.code, e.mp1);
  Value haupt;
  if (!lang::isMemberVar(watch, "oQXHaupt")) return;
  haupt = lang::objectGet(watch, "oQXHaupt");
  if (!haupt.isObject() || !lang::isMemberVar(haupt, "EinmalFunction")) return;
  Value einmal = lang::objectGet(haupt, "EinmalFunction");
  if (einmal.isNil()) return;
  if (einmal.isText()) lang::eval(einmal.text());
  lang::objectSet(haupt, "EinmalFunction", Value());
}

// One pass of the loop after the event was dispatched.
void Ereignis(MVSuche& s, const gui::Event& e) {
  const gui::PartRef& ziel = e.target;
  const bool inListe = ziel && (ziel == s.browse() || s.istMemoZelle(ziel));
  const long long taste = e.code == gui::ev::kKeyboard && e.mp1.isNumber() ? e.mp1.asInt() : 0;
  if (e.code == gui::ev::kKeyboard && inListe) {
    if (taste == kAltF10) {
      DoppelklickEinrichten(s);
    } else if (taste == kAltF11 && gruppeA()) {
      callWennDa("Passw_Definition", {Value("S"), Value("M"), Value(s.cMenuName), Value(s.cMenuSeite)});
    } else if (taste == kAltF12 && gruppeA()) {
      callWennDa("MENUGEN", {Value("S"), Value(s.cMenuName), Value("1")});
    } else {
      s.beendeMVSuche = s.PushButton(false, taste);
    }
  } else if ((e.code == gui::ev::kLbDblClick || e.code == gui::ev::kRbDblClick) && ziel == s.browse() &&
             e.mp1.isArray() && !e.mp1.arr().items.empty() && e.mp1.arr().items[0].asInt() >= 1) {
    const char* schalter = e.code == gui::ev::kLbDblClick ? "/DCLICKL=" : "/DCLICKR=";
    if (auto t = ZweiStellen(s.cParameter, schalter)) s.beendeMVSuche = s.PushButton(false, *t);
  }
  if (!s.aTastaturFolge.arr().items.empty()) {
    std::vector<Value> folge = s.aTastaturFolge.arr().items;
    s.aTastaturFolge.arr().items.clear();
    for (const Value& k : folge) {
      const long long n = k.isNumber() ? k.asInt() : 0;
      if (n == gui::key::kDown) {
        s.browse()->down();
        s.browse()->refreshCurrent();
      } else if (n == gui::key::kUp) {
        s.browse()->up();
        s.browse()->refreshCurrent();
      } else {
        s.beendeMVSuche = s.PushButton(false, n);
      }
    }
  }
  if (e.code == gui::ev::kClose && s.fenster() && ziel == s.fenster()) s.beendeMVSuche = true;
  if (e.code == gui::ev::kKeyboard && taste >= kAltA && taste <= kAltZ) {
    s.browse()->refreshCurrent();
    callWennDa("ALTSprung", {Value(taste)});
  }
  Beobachten(e);
}

// What a list that nobody sees would have shown.
void Protokollieren(MVSuche& s) {
  gui::logShown("QXSUCHE: " + s.cTitel);
  for (const std::string& z : s.zeilenTexte()) gui::logShown("  " + z);
}

// Is the part the window or one of its descendants?
bool imFenster(const gui::PartRef& part, const gui::Part* fenster) {
  for (gui::PartRef p = part; p; p = p->parent())
    if (p.get() == fenster) return true;
  return false;
}

}  // namespace

Value QXSUCHE(std::string_view cSUMaskIn, const Value& cAliasIn, const Value& cParameterIn,
              const Value& cFunktionsAufrufIn, const Value& oParentIn, const Value& ModalIn, const Value& cSortIn,
              const Value& cSortBedingIn) {
  lang::PrivateScope scope;
  Value behaltenerHaupt;
  lang::tryGetVariable("oQXHaupt", behaltenerHaupt);
  const gui::PartRef behaltenerFokus = gui::GuiThread::current().focus();
  std::string alias = cAliasIn.isText() ? cAliasIn.text() : table::currentArea() ? table::currentArea()->alias() : "";
  const std::string callerPara = cParameterIn.isText() ? cParameterIn.text() : std::string();
  const std::string aufruf = cFunktionsAufrufIn.isText() ? cFunktionsAufrufIn.text() : std::string();
  const Value parent = oParentIn.isObject() ? oParentIn : behaltenerHaupt;
  const bool modal = ModalIn.isLogical() ? ModalIn.logical() : true;
  const std::string cSort = cSortIn.isText() ? cSortIn.text() : std::string();
  const std::string cSortBeding = cSortBedingIn.isText() ? cSortBedingIn.text() : std::string();
  const std::string name = (std::string(cSUMaskIn) + std::string(15, ' ')).substr(0, 15);

  auto kopf = menues::MenuErsterSatz("S", "I", name);
  if (!kopf) {
    // Without the designer nothing can make the mask: no list.
    Value r = lang::isFunction("MENUGEN") ? lang::callFunction("MENUGEN", {Value("S"), Value(name), Value("1")})
                                          : Value(1);
    if (r.isNumber() && r.asInt() == 1) return Value();
    kopf = menues::MenuErsterSatz("S", "I", name);
  }
  MVSuche::Aufbau a;
  const menues::MaskenRechteck rechteck = kopf ? menues::Rechteck(*kopf) : menues::MaskenRechteck{};
  a.x1 = rechteck.oben;
  a.y1 = rechteck.links;
  a.x2 = rechteck.unten;
  a.y2 = rechteck.rechts + 3;
  a.cParameter = ParameterVervollstaendigen(callerPara, kopf ? kopf->text : std::string());
  a.aSUSeek = Value::newArray();
  if (hat(alias, "{")) {
    a.aSUSeek = lang::eval(alias);
    const Value erstes = a.aSUSeek.isArray() && !a.aSUSeek.arr().items.empty() ? a.aSUSeek.arr().items[0] : Value();
    alias = erstes.isText() ? erstes.text() : std::string();
  }
  a.cSUMask = name;
  a.cAlias = alias;
  a.cFunktionsAufruf = aufruf;
  a.cSort = cSort;
  a.cSortBeding = cSortBeding;
  a.oOwner = behaltenerHaupt;
  table::WorkArea& area = satz::areaOf(alias, "QXSUCHE");
  lang::declarePrivate("nSICRec", Value(static_cast<long long>(area.recno())));
  const long long eintritt = area.recno();
  // The list's area by its number: what the list runs (a step, a key's
  // function) may close the table, and the area with it.
  const int bereich = area.number();

  const std::string& p = a.cParameter;
  const bool objektModus = hat(p, "/SAY") || hat(p, "/TASKLIST");
  if (objektModus) {
    if (hat(p, "/SAY") && !hat(p, "/DIAL") && !hat(p, "/TASKLIST")) {
      a.oParent = parent;
      a.x1 += 3;
      a.oOwner = Value();
    }
    auto s = MVSuche::neu(a);
    s->nSICRec = eintritt;
    s->create();
    return s->self();
  }

  auto s = MVSuche::neu(a);
  s->nSICRec = eintritt;
  // Whatever way the run ends, errors included, the window goes.
  struct Abbau {
    std::shared_ptr<MVSuche> s;
    ~Abbau() {
      try {
        s->zerstoeren();
      } catch (...) {
        // a failing destroy must not replace the error that ends the run
      }
    }
  } abbau{s};
  s->create();
  if (!(cSort + cSortBeding).empty()) s->DatenLaden(-99);
  if (hat(s->cParameter, "/TKAL")) s->browse()->right();
  gui::GuiThread& t = gui::GuiThread::current();

  if (!wirdGezeigt()) {
    Protokollieren(*s);
    table::selectArea(bereich);
    if (!lang::variableExists("n_lkey")) lang::declarePublic("n_lkey");
    lang::setVariable("n_lkey", Value(27));
    return Value(0);
  }

  t.setFocus(s->browse());
  int startX = 0, startY = 0;
  if (s->fenster()) {
    gui::Rect r = s->fenster()->rect();
    startX = r.x;
    startY = r.y;
    if (behaltenerHaupt.isObject()) s->fenster()->setOwner(gui::partOf(behaltenerHaupt));
  }
  {
    // Modal state, oQXHaupt and the main window's drop zones come back on
    // every way out of the loop.
    classic::LaufWaechter waechter(s->fenster(), s->self(), modal && s->fenster() != nullptr);
    QxLogEintrag("SU", name, alias, "");
    table::selectArea(bereich);
    const std::shared_ptr<gui::Dialog> fensterTeil = s->fenster();
    const gui::Part* fenster = fensterTeil.get();
    while (!s->beendeMVSuche) {
      gui::Event e = t.fetch(0);
      gui::dispatch(e);
      Ereignis(*s, e);
      // A focus change the caller had queued before the list opened (a
      // classic mask moving on to its next field while the field's check
      // opens this list) must not take the keys away from the modal list.
      if (modal && fenster && !s->beendeMVSuche && !imFenster(t.focus(), fenster)) t.setFocus(s->browse());
    }
  }
  // Focus back to the window that had it.
  Value haupt;
  lang::tryGetVariable("oQXHaupt", haupt);
  if (behaltenerFokus && behaltenerFokus->status() == 1) t.setFocus(behaltenerFokus);
  else if (gui::PartRef h = gui::partOf(haupt); h && h->status() == 1) t.setFocus(h);
  // The main window repaints what the list covered.
  if (gui::PartRef h = gui::partOf(haupt); h && h->status() == 1) {
    auto* fenster = dynamic_cast<gui::Dialog*>(h.get());
    gui::PartRef flaeche = fenster ? gui::PartRef(fenster->drawingArea()) : h;
    (flaeche ? flaeche : h)->invalidate();
  }
  if (haupt.isObject() && lang::isMemberVar(haupt, "oProjekt")) {
    Value projekt = lang::objectGet(haupt, "oProjekt");
    if (projekt.isObject() && lang::isMemberVar(projekt, "oEmask")) {
      Value emask = lang::objectGet(projekt, "oEmask");
      if (emask.isObject() && lang::isMemberVar(emask, "CargoParameter")) {
        Value cargo = lang::objectGet(emask, "CargoParameter");
        std::string c = cargo.isText() ? cargo.text() : std::string();
        if (!hat(c, "/INVALIDATARECT")) lang::objectSet(emask, "CargoParameter", Value(c + "/INVALIDATARECT"));
      }
    }
  }
  if (s->fenster()) {
    gui::Rect r = s->fenster()->rect();
    if (r.x != startX || r.y != startY)
      INIMenuSetInfo(Value::array({Value(r.x), Value(r.y)}), "SUCHE-" + name, "POS");
  }
  table::selectArea(bereich);
  return Value(0);
}

// QXSUCHE(cSUMask, cAlias, cParameter, cFunktionsAufruf, oParent, Modal, cSort, cSortBeding)
QX_FUNCTION(QXSUCHE) {
  return QXSUCHE(lang::args::textOr(args[0]), args[1], args[2], args[3], args[4], args[5], args[6], args[7]);
}

}  // namespace qx::suchliste
