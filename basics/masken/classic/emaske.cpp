#include "basics/masken/classic/emaske.h"

#include <atomic>

#include "basics/function/dialogs/funktionstasten.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/menusprung.h"
#include "basics/function/helpers/protokoll.h"
#include "basics/function/ini/inimenu.h"
#include "basics/function/ini/kurztext.h"
#include "basics/function/rights/rechte_services.h"
#include "basics/function/rights/sperren.h"
#include "basics/masken/classic/farbe.h"
#include "basics/masken/classic/lauf.h"
#include "basics/masken/classic/rtf.h"
#include "basics/masken/menues/maskensatz.h"
#include "basics/masken/menues/mvmenu.h"
#include "platform/gui/event.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/gui/on_the_screen.h"
#include "platform/gui/window.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::classic {

using lang::Value;

namespace {

std::atomic<MaskenQuelle*> gQuelle{nullptr};

bool enthaelt(std::string_view s, std::string_view teil) { return s.find(teil) != std::string_view::npos; }
// Key codes, counts, colour and element numbers are whole numbers without
// decimals (STR() of them gives no ".00"); only a computed position or size
// that is not whole carries decimals.
Value zahl(double d) { return lang::wholeNumberValue(d); }
double wert(std::string_view s) { return lang::valueOfText(textutil::trim(s)).asDouble(); }

std::string gepolstert(std::string_view name) { return (std::string(name) + std::string(15, ' ')).substr(0, 15); }

// The title between "/T<" and "/T>" (empty when "/T>" is missing).
std::string titelAus(std::string_view p) {
  const auto a = p.find("/T<");
  if (a == std::string_view::npos) return {};
  const auto e = p.find("/T>", a + 3);
  return e == std::string_view::npos ? std::string() : std::string(p.substr(a + 3, e - a - 3));
}

// The first mask button whose key text names the old key code.
int knopfFuerTaste(const MaskenBereich& b, long long code) {
  const std::string zahlText = AlterCodeText(code);
  const auto& k = b.aPushButton.arr().items;
  for (const std::string& form : {std::string("\xF2") + zahlText, "=" + zahlText})
    for (std::size_t i = 0; i < k.size(); ++i)
      if (k[i].isArray() && k[i].arr().items.size() > 1 && k[i].arr().items[1].isText() &&
          k[i].arr().items[1].text() == form)
        return static_cast<int>(i + 1);
  return 0;
}

gui::PartRef ersterKnopf(const MaskenBereich& b) {
  const auto& k = b.aPushButton.arr().items;
  if (k.empty() || !k[0].isArray() || k[0].arr().items.empty()) return nullptr;
  return gui::partOf(k[0].arr().items[0]);
}

void fokusAuf(const gui::PartRef& p) {
  if (p) gui::GuiThread::current().setFocus(p);
}

// Tears a run's window down on every way out: no post-processing runs while
// the fields go, every element and the window are destroyed.  A window that
// stood in the main window's place gives it back, and the window that was
// active before the run is active again.
struct Abbau {
  std::shared_ptr<gui::Dialog> fenster;
  std::shared_ptr<MaskenBereich> bereich;
  gui::PartRef alteAnwendung, aktivVorher;

  void abbauen() {
    if (bereich) {
      for (const Value& e : std::vector<Value>(bereich->aEingabeFeld.arr().items))
        if (gui::PartRef p = gui::partOf(e)) p->setSlot(gui::Slot::KillInputFocus, Value());
      for (const Value* liste : {&bereich->aEingabeFeld, &bereich->aHinterGrundText, &bereich->aF7PushButton})
        for (const Value& e : std::vector<Value>(liste->arr().items))
          if (gui::PartRef p = gui::partOf(e)) p->destroy();
      for (const Value& e : std::vector<Value>(bereich->aPushButton.arr().items))
        if (e.isArray() && !e.arr().items.empty())
          if (gui::PartRef p = gui::partOf(e.arr().items[0])) p->destroy();
    }
    if (fenster) {
      gui::GuiThread& thread = gui::GuiThread::current();
      if (thread.appWindow() == fenster) thread.setAppWindow(alteAnwendung);
      const bool aktiv = gui::activeWindow() == fenster;
      fenster->destroy();
      if (aktiv && aktivVorher && aktivVorher->status() == 1) gui::setActiveWindow(aktivVorher);
    }
    fenster.reset();
    bereich.reset();
  }
  ~Abbau() { abbauen(); }
};

}  // namespace

// ---- the records from the tables --------------------------------------------------------------

namespace {

MenueSatz menueSatz(const menues::MenuSatz& m, bool wertSprache) {
  MenueSatz s;
  s.text = m.textSprache;
  s.eingabe = m.eingabe;
  s.ausgabe = wertSprache ? m.ausgabeSprache : m.ausgabe;
  s.flg = static_cast<int>(m.flg);
  s.x = static_cast<int>(m.x);
  s.y = static_cast<int>(m.y);
  s.farbe = static_cast<int>(m.farbe);
  s.recno = m.satzNr;
  return s;
}

// The records read from QXMENU.DBF (work area MENU) and QXEMASK.DBF (EMASK)
// by the mask record reader, in key order.
class TabellenQuelle : public MaskenQuelle {
 public:
  std::optional<KopfSatz> kopf(std::string_view maske) override {
    const std::optional<menues::MenuSatz> k = menues::MenuKopf("E", maske, "1");
    if (!k) return std::nullopt;
    return KopfSatz{static_cast<int>(k->x), static_cast<int>(k->y), k->eingabe, k->ausgabe, k->text};
  }
  std::string logSchalter(std::string_view maske) override {
    const std::optional<menues::MenuSatz> n = menues::MenuErsterSatz("E", "N", maske);
    return n ? n->text : std::string();
  }
  std::vector<MenueSatz> texte(std::string_view maske, std::string_view seite) override {
    std::vector<MenueSatz> r;
    for (const menues::MenuSatz& m : menues::MenuSaetze("E", "T", maske, seite)) r.push_back(menueSatz(m, false));
    return r;
  }
  std::vector<FeldSatz> felder(std::string_view maske, std::string_view seite) override {
    std::vector<FeldSatz> r;
    for (const menues::EmaskSatz& e : menues::EmaskSaetze(maske, seite)) {
      FeldSatz f;
      f.emask = e.emask;
      f.seite = e.seite;
      f.name = e.name;
      f.pict = e.pict;
      f.upr_vor = e.uprVor;
      f.upr_nach = e.uprNach;
      f.upr_beding = e.uprBeding;
      f.say_disp = e.sayDisp;
      f.say_alias = e.sayAlias;
      f.say_such = e.saySuch;
      f.flg = static_cast<int>(e.flg);
      f.nkomma = static_cast<int>(e.nkomma);
      f.x = static_cast<int>(e.x);
      f.y = static_cast<int>(e.y);
      f.farbe = static_cast<int>(e.farbe);
      f.status = static_cast<int>(e.status);
      f.say_ntx = static_cast<int>(e.sayNtx);
      f.say_x = static_cast<int>(e.sayX);
      f.say_y = static_cast<int>(e.sayY);
      f.say_lg = static_cast<int>(e.sayLg);
      r.push_back(std::move(f));
    }
    return r;
  }
  std::vector<MenueSatz> knoepfe(std::string_view maske, std::string_view seite) override {
    std::vector<MenueSatz> r;
    for (const menues::MenuSatz& m : menues::MenuSaetze("E", "M", maske, seite)) r.push_back(menueSatz(m, false));
    return r;
  }
};

}  // namespace

void MaskenQuelleSetzen(MaskenQuelle* quelle) noexcept { gQuelle.store(quelle); }

MaskenQuelle* maskenQuelle() noexcept {
  static TabellenQuelle tabellen;
  MaskenQuelle* q = gQuelle.load();
  return q ? q : &tabellen;
}

Zellen ZellenDerMaske(std::string_view cMaske, double zeilen) {
  Zellen z;
  z.zeilen = zeilen;
  const Value a = INIMENU("E", cMaske, "");
  if (a.isArray()) {
    const auto& it = a.arr().items;
    if (it.size() > 0 && it[0].isText()) z.schrift = it[0].text();
    if (it.size() > 1 && it[1].isText()) z.breiteSchrift = it[1].text();
    if (it.size() > 2 && it[2].isNumber() && it[2].asDouble() > 0) z.hoehe = it[2].asDouble();
    if (it.size() > 3 && it[3].isNumber() && it[3].asDouble() > 0) z.breite = it[3].asDouble();
  }
  return z;
}

void SeiteAufbauen(MaskenBereich& bereich, MaskenQuelle& quelle, std::string_view cMaske, std::string_view cSeite,
                   std::string_view cParameter, std::string_view cAlias, bool mitKnoepfen, const Zellen& zellen) {
  bereich.aufbauBeginnen(cMaske, cSeite, cParameter, cAlias, zellen);
  const std::string log = textutil::trim(quelle.logSchalter(bereich.cEingabeMaske));
  bereich.cLogEmask = textutil::upperAscii(log).rfind("LOGEMASK", 0) == 0 ? log : std::string();
  for (const MenueSatz& s : quelle.texte(bereich.cEingabeMaske, bereich.cSeite)) bereich.TextAufbauen(s);
  for (const FeldSatz& s : quelle.felder(bereich.cEingabeMaske, bereich.cSeite)) {
    const std::string sperre = Passw_Sperre("E", "P", s.emask.empty() ? bereich.cEingabeMaske : s.emask,
                                            Value(s.seite.empty() ? bereich.cSeite : s.seite),
                                            Value(textutil::upperAscii(textutil::trim(s.name))));
    bereich.FeldAufbauen(s, sperre);
  }
  const Value sonder = Passw_PruefSonderSperre("E", "P", bereich.cEingabeMaske);
  bereich.SonderSperre = sonder.isText() ? !textutil::trim(sonder.text()).empty() : !sonder.isNil();
  if (mitKnoepfen)
    for (const MenueSatz& s : quelle.knoepfe(cMaske, cSeite)) bereich.KnopfAufbauen(s);
  bereich.ablageEinrichten();
}

void BereichInit(MaskenBereich& bereich, lang::Args& a) {
  auto textVon = [&](std::size_t i, const char* fallback) {
    return a[i].isText() ? a[i].text() : std::string(fallback);
  };
  const std::string maske = textVon(0, "");
  std::string seite = textVon(1, "1");
  if (seite.empty()) seite = "1";
  const double zeilen = a[14].isNumber() ? a[14].asDouble() : 23.3;
  const Zellen zellen = ZellenDerMaske(maske, zeilen);
  const Value eltern = a[2].isNil() ? gui::desktop()->self() : a[2];
  // The area covers its parent: the parent's position, its client size
  // (a window) or its size; a caller's position and size do not count.
  Value pos = Value::array({Value(0), Value(0)}), groesse = Value::array({Value(0), Value(0)});
  if (gui::PartRef p = gui::partOf(eltern)) {
    const gui::Rect r = p->rect();
    pos = Value::array({Value(r.x), Value(r.y)});
    int w = r.w, h = r.h;
    p->clientSize(w, h);
    groesse = Value::array({Value(w), Value(h)});
  }
  lang::ArgList basis{eltern, a[6], pos, groesse, a[9], a[10].isLogical() ? a[10] : Value(true)};
  bereich.init(basis.args());
  SeiteAufbauen(bereich, *maskenQuelle(), maske, seite, textVon(3, ""), textVon(4, ""), a[5].isTrue(), zellen);
}

std::string LaufParameter(std::string_view cEMPara) {
  std::string p(cEMPara);
  if (!enthaelt(p, "Q=")) p += "Q=27 Q=-9 K_DOWN";
  if (enthaelt(textutil::upperAscii(publicText("cp_para")), "ESC=ON")) p += " ESC=on";
  return p;
}

namespace {

// A mask window made in a process without a main window (oQXHaupt NIL) is the
// application window of its thread.
void stattHauptfenster(MVEmask& fenster) {
  if (publicValue("oQXHaupt").isNil()) gui::GuiThread::current().setAppWindow(fenster.ref());
}

// The rectangle of a mask in character cells, from its header.
struct Rechteck {
  double links = 0, unten = 0, breite = 0, hoehe = 0;
};

Rechteck rechteckAus(const KopfSatz& k) {
  return {k.y + 10.0, 24 - wert(k.eingabe), wert(k.ausgabe) - k.y + 13.5, wert(k.eingabe) - k.x + 2};
}

// The window of a mask at its remembered place.  `fensterParameter` is the
// window's parameter string (title, task list, frame buttons); `besitzer`
// the owner unless the task list asks for the desktop.  A process without a
// main window (oQXHaupt NIL) gets the mask window in the main window's
// place for the runtime.
std::shared_ptr<MVEmask> fensterBauen(const std::string& name, const Rechteck& r, const Zellen& zellen,
                                      const std::string& fensterParameter, const Value& besitzer) {
  auto fenster = gui::newOf<MVEmask>("MVEmask");
  fenster->setVar("cEingabeMaske", Value(name));
  fenster->setVar("cSeite", Value("1"));
  const Value haupt = publicValue("oQXHaupt");
  const bool imHaupt = gui::partOf(haupt) != nullptr;
  const bool taskliste = enthaelt(fensterParameter, "/TASKLIST");
  Value pos = Value::array({zahl(r.links * zellen.breite), zahl((r.unten + 1) * zellen.hoehe)});
  const Value groesse = Value::array({zahl(r.breite * zellen.breite), zahl((r.hoehe + 3.2) * zellen.hoehe)});
  pos = INIMenuGetInfo(pos, "EMASK-" + name, "POS", groesse);
  {
    const bool aufDesktop = taskliste || !gui::partOf(besitzer);
    lang::ArgList a{gui::desktop()->self(), aufDesktop ? gui::desktop()->self() : besitzer, pos, groesse};
    fenster->init(a.args());
  }
  gui::keepOnTheScreen(*fenster);  // its place counts from the lower left; the stored one may be another screen's
  fenster->border = 2;
  fenster->moveWithOwner = false;
  fenster->minButton = enthaelt(fensterParameter, "/MINBUTTON");
  fenster->maxButton = enthaelt(fensterParameter, "/MAXBUTTON");
  std::string titel = titelAus(fensterParameter);
  if (!imHaupt && titel.empty()) titel = titelAus(publicText("CP_START"));
  fenster->taskList = !titel.empty() || taskliste || !imHaupt;
  fenster->setCaption(EmaskTitel(Value(fenster->taskList ? titel : std::string("QX5-Eingabemaske"))));
  if (!zellen.schrift.empty()) fenster->setFontName(zellen.schrift);
  fenster->create();
  stattHauptfenster(*fenster);
  return fenster;
}

// The display area in the window: page 1 built from the records, created,
// the values shown.
std::shared_ptr<MaskenBereich> bereichBauen(MVEmask& fenster, MaskenQuelle& quelle, const std::string& name,
                                            const std::string& parameter, const std::string& alias, bool mitKnoepfen,
                                            const Zellen& zellen) {
  auto bereich = gui::newOf<MaskenBereich>("MVEmask_AnzeigeBereich");
  {
    int w = 0, h = 0;
    fenster.clientSize(w, h);
    lang::ArgList a{fenster.drawingArea()->self(), Value(), Value::array({zahl(0), zahl(0)}),
                    Value::array({zahl(w), zahl(h)})};
    bereich->init(a.args());
  }
  fenster.setVar("oAnzeige", bereich->self());
  SeiteAufbauen(*bereich, quelle, name, "1", parameter, alias, mitKnoepfen, zellen);
  bereich->erzeugen();
  fenster.setVar("aPushButton", bereich->aPushButton);
  return bereich;
}

// The header of the mask; without one the designer is asked to make it
// (when somebody is at the screen: an unattended run never waits in it).
std::optional<KopfSatz> kopfOderDesigner(MaskenQuelle& quelle, const std::string& name) {
  std::optional<KopfSatz> kopf = quelle.kopf(name);
  if (!kopf && !QxOhneBenutzer() && lang::isFunction("MENUGEN")) {
    lang::callFunction("MENUGEN", {Value("E"), Value(name), Value("1")});
    kopf = quelle.kopf(name);
  }
  return kopf;
}

}  // namespace

Value QXEMASK(std::string_view cEMask, std::string_view cEMPara, bool modal, const Value& hookEreignis,
              const Value& hookErzeugt) {
  MaskenFensterRegistrieren();
  MaskenQuelle* quelle = maskenQuelle();
  // 1-4: what the run changes, the name and the parameter string.
  const table::WorkArea* vorher = table::currentArea();
  const std::string alias = vorher ? vorher->alias() : std::string();
  const Value alterHaupt = publicValue("oQXHaupt");
  const gui::PartRef alterFokus = gui::GuiThread::current().focus();
  const gui::PartRef alteAnwendung = gui::GuiThread::current().appWindow();
  const gui::PartRef aktivVorher = gui::activeWindow();
  const std::string name = gepolstert(cEMask);
  std::string parameter = LaufParameter(cEMPara);
  // 5-7: the header gives the rectangle in cells and maybe the title.
  std::optional<KopfSatz> kopf = kopfOderDesigner(*quelle, name);
  if (!kopf) {
    // No header and no designer to make one: there is no mask to show, and
    // an empty window of no fields would only wait to be closed.  The run
    // ends as closed.
    setPublic("n_lkey", zahl(27));
    return zahl(0);
  }
  Rechteck r = rechteckAus(*kopf);
  if (!enthaelt(parameter, "/T<") && enthaelt(kopf->text, "/T<"))
    parameter += " " + textutil::trim(kopf->text.substr(kopf->text.find("/T<")));

  // 9-11: the window at its remembered place, the area building page 1.
  const bool sagen = enthaelt(parameter, "/SAY");
  Zellen zellen = ZellenDerMaske(name, r.hoehe + 1.2);
  std::shared_ptr<MVEmask> fenster = fensterBauen(name, r, zellen, parameter, alterHaupt);
  std::shared_ptr<MaskenBereich> bereich = bereichBauen(*fenster, *quelle, name, parameter, alias, !sagen, zellen);
  if (sagen) {
    if (!alias.empty()) table::selectArea(alias);
    return Value::array({fenster->self(), bereich->self()});
  }

  Abbau abbau{fenster, bereich, alteAnwendung, aktivVorher};
  Value endPosition;
  {
    // 13-16: the run's state outside the mask, put back on every way out.
    bereich->okMV = false;
    LaufWaechter waechter(fenster, bereich->self(), modal);
    const gui::Rect start = fenster->rect();
    if (gui::PartRef h = gui::partOf(alterHaupt)) fenster->setOwner(h);
    // 17: focus and view mode.
    bool sichtTasten = false;
    if (enthaelt(parameter, "/SICHT")) {
      bereich->EingabeFeldVorhanden = false;
      fokusAuf(ersterKnopf(*bereich));
      sichtTasten = enthaelt(parameter, "Q=13") || enthaelt(textutil::upperAscii(parameter), "ESC=ON");
    } else if (bereich->aRTF.arr().items.empty()) {
      fokusAuf(bereich->element(1));
    }
    if (hookErzeugt.isBlock()) {
      lang::ArgList a{bereich->self(), fenster->self()};
      hookErzeugt.block()->call(a.args());
    }
    const std::string zeit = timeText();
    QxLogEintrag("EM", name, table::currentArea() ? table::currentArea()->alias() : std::string(), " " + zeit.substr(0, 5));

    // 20-27: the event loop.
    gui::GuiThread& thread = gui::GuiThread::current();
    for (;;) {
      const gui::Event e = thread.fetch(0);
      gui::dispatch(e);
      gui::Part* ziel = e.target.get();
      if (e.code == gui::ev::kClose && ziel == fenster.get() && !fenster->var("cClose").isNil()) {
        lang::eval(fenster->var("cClose").text());
        continue;
      }
      if (hookEreignis.isBlock()) {
        lang::ArgList a{e.target ? e.target->self() : Value(), zahl(e.code), e.mp1};
        const Value antwort = hookEreignis.block()->call(a.args());
        if (antwort.isNumber() && antwort.asDouble() == 1) continue;
      }
      const bool knopfOderFenster = ziel == fenster.get() || dynamic_cast<gui::PushButton*>(ziel) ||
                                    dynamic_cast<gui::RadioButton*>(ziel);
      if (knopfOderFenster || ziel == nullptr) {
        if (bereich->FunktionsTaste < 0) bereich->PushButton();
        if ((e.code == gui::ev::kClose && ziel == fenster.get()) ||
            (enthaelt(parameter, "/SICHT") && e.code == gui::ev::kKeyboard && e.mp1.isNumber() &&
             e.mp1.asInt() == gui::key::kEsc)) {
          setPublic("n_lkey", zahl(27));
          fokusAuf(ersterKnopf(*bereich));
          bereich->BeendeEingabemaske = true;
        }
      } else if (bereich->FunktionsTaste < 0) {
        // A key of a field mapped to a mask button.
        bereich->PushButton();
      }
      // 23: a window activated again gives the focus back to the last field.
      if (e.code == gui::ev::kActivate && !bereich->FeldGesperrt) {
        gui::PartRef letztes = gui::partOf(bereich->oLetztesFeld);
        gui::PartRef jetzt = thread.focus();
        if (letztes && (!jetzt || jetzt->className() != "xbpGET")) fokusAuf(letztes);
      }
      if (!bereich->FeldGesperrt && bereich->BeendeEingabemaske) break;
      const int taste = e.code == gui::ev::kKeyboard && e.mp1.isNumber() ? static_cast<int>(e.mp1.asInt()) : 0;
      const bool gruppeA = publicText("CP_SBGruppe") == "A";
      // Alt+F11: the rights editor on this mask (group "A"), when it is part
      // of the program.
      if (gruppeA && taste == gui::key::kAlt + gui::key::kF1 + 10 && lang::isFunction("Passw_Definition"))
        lang::callFunction("Passw_Definition", {Value("E"), Value("P"), Value(name), Value("1")});
      // Alt+F12: the designer on this mask (group "A"); afterwards the mask
      // is built anew from the changed records, in a window of the saved
      // owner, and the run goes on with it.  The modal state and the start
      // position of the run stay those of the first window.
      if (gruppeA && taste == gui::key::kAlt + gui::key::kF1 + 11 && lang::isFunction("MENUGEN")) {
        // The designer's windows need the input the modal mask would refuse
        // them; the mask goes anyway.
        waechter.fensterGeht();
        lang::callFunction("MENUGEN", {Value("E"), Value(name), Value("1")});
        abbau.abbauen();
        kopf = quelle->kopf(name);
        r = rechteckAus(kopf ? *kopf : KopfSatz{});
        zellen = ZellenDerMaske(name, r.hoehe + 1.2);
        fenster = fensterBauen(name, r, zellen, std::string(), alterHaupt);
        bereich = bereichBauen(*fenster, *quelle, name, parameter, alias, true, zellen);
        abbau.fenster = fenster;
        abbau.bereich = bereich;
        fokusAuf(bereich->element(1));
        bereich->okMV = false;
        setPublic("oQXHaupt", bereich->self());
        continue;
      }
      // A mask without a field to take the focus (a confirmation of text
      // and buttons) leaves the focus where it was, and its keys reach the
      // window, where no field maps them to a button: they pick the button
      // as in view mode, so Esc presses the "=27" button and the mask ends.
      const bool ohneFeld = knopfOderFenster && !enthaelt(parameter, "/SICHT") && bereich->aEingabeFeld.arr().items.empty() &&
                            bereich->aRTF.arr().items.empty();
      if ((sichtTasten || ohneFeld) &&
          (taste == gui::key::kEnter || taste == gui::key::kEsc || taste >= gui::key::kF1)) {
        const long long alt = AlteFunktionsTasten(static_cast<long long>(taste));
        setPublic("n_lkey", zahl(static_cast<double>(alt)));
        if (const int n = knopfFuerTaste(*bereich, alt)) {
          bereich->FunktionsTaste = -n;
          bereich->PushButton();
        }
        if (bereich->BeendeEingabemaske) break;
      } else if (auto* memo = dynamic_cast<gui::Mle*>(ziel); memo && taste) {
        const int f10 = gui::key::kF1 + 9, f9 = gui::key::kF1 + 8;
        if (taste == f10 || taste == f9) {
          memo->getData();
          setPublic("n_lkey", zahl(taste == f10 ? -9 : -8));
          break;
        }
        if (taste == gui::key::kEsc) {
          setPublic("n_lkey", zahl(27));
          break;
        }
        // F2: the short text the clerk picks, at the cursor.
        if (taste == gui::key::kF1 + 1) memo->insertAt(memo->cursorPos(), QxKurzT());
        // F3 and F4: the clerk's text block or mail text at the cursor.
        const int f3 = gui::key::kF1 + 2, f4 = gui::key::kF1 + 3;
        if (taste == f3 || taste == f4) {
          const std::string datei = publicText("cQXLaufwerk") + publicText("cQXVerzeichniss") +
                                    (taste == f3 ? "TEXT" : "EMAIL") + publicText("cp_sbnr") + ".TXT";
          memo->insertAt(memo->cursorPos(), EMaskMemoread(datei));
        }
      }
      // 25: Alt+letter starts the program item the menu settings give it.
      if (taste >= kAltA && taste <= kAltZ)
        ALTSprung(zahl(taste), Value("E"), Value(name), Value(bereich->cSeite), bereich->aHinterGrundText,
                  bereich->aPushButton);
      WatchEreignis(e.code, e.mp1);
    }

    // 28: restore on abort, or the change log, or nothing more.
    const Value nLKey = publicValue("n_lkey");
    if (nLKey.isNumber() && nLKey.asDouble() == 27 && enthaelt(bereich->cParameter, "ESC=on")) {
      AbbruchWiederherstellen(bereich->aAbbruch, bereich->cAlias, [&](int nr) {
        auto get = std::dynamic_pointer_cast<XbpGet>(bereich->element(nr));
        if (!get) return false;
        const Value start = get->var("StartWert");
        return start.isText() && start.text() != get->editBuffer();
      });
    } else if (!bereich->cLogEmask.empty()) {
      lang::PrivateScope scope;
      lang::declarePrivate("oObj", bereich->self());
      lang::eval(bereich->cLogEmask);
    } else {
      bereich->rtfSpeichern();
    }
    const gui::Rect ende = fenster->rect();
    if (ende.x != start.x || ende.y != start.y) endPosition = Value::array({zahl(ende.x), zahl(ende.y)});
  }
  // 30: the focus goes back to the main object, or inside a form to the
  // element that had it, and the form repaints.
  menues::fokusZurueck(alterHaupt, alterFokus);
  // 34-35: the new place is remembered; the work area selected again.
  if (!endPosition.isNil()) INIMenuSetInfo(endPosition, "EMASK-" + name, "POS");
  if (!alias.empty()) table::selectArea(alias);
  return zahl(0);
}

void MaskenFensterRegistrieren() {
  static const bool registriert = [] {
    MaskenBereichRegistrieren();
    lang::ClassBuilder<MVEmask> b("MVEmask");
    b.parent("GuiDialog");
    b.var("cSeite", Value("1")).var("cEingabeMaske", Value("")).var("aPushButton", Value::newArray());
    b.var("oAnzeige").var("cClose");
    b.method("create", [](MVEmask& m, lang::Args& a) {
      m.create(a);
      stattHauptfenster(m);
      return m.self();
    });
    b.build();
    return true;
  }();
  (void)registriert;
}

QX_FUNCTION(QXEMASK) {
  const std::string maske = lang::args::optText("QXEMASK", args, 0);
  const std::string parameter = lang::args::optText("QXEMASK", args, 1);
  const bool modal = lang::args::optLogical("QXEMASK", args, 3, true);
  return QXEMASK(maske, parameter, modal, args.size() > 4 ? args[4] : Value(), args.size() > 5 ? args[5] : Value());
}

namespace {
// The area of an element: the one given, else the element's parent.
std::shared_ptr<MaskenBereich> bereichVon(const Value& gegeben, const gui::PartRef& element) {
  auto b = std::dynamic_pointer_cast<MaskenBereich>(gui::partOf(gegeben));
  if (!b && element) b = std::dynamic_pointer_cast<MaskenBereich>(element->parent());
  return b;
}
}  // namespace

QX_FUNCTION(SetDataEingabeFeld) {
  gui::PartRef feld = gui::partOf(args[0]);
  auto b = bereichVon(args[3], feld);
  if (!feld || !b) return Value();
  return Value(b->SetDataEingabeFeld(*feld, args[1].isTrue(), args[2].isTrue()));
}

QX_FUNCTION(CreateEingabeFeld) {
  gui::PartRef feld = gui::partOf(args[0]);
  if (auto b = bereichVon(Value(), feld)) b->CreateEingabeFeld(*feld);
  return Value();
}

QX_FUNCTION(PruefHintergrund) {
  gui::PartRef text = gui::partOf(args[0]);
  if (auto b = bereichVon(Value(), text)) b->PruefHintergrund(*text);
  return Value();
}

// AltImageDef(oFrame, oPS, oBitmap, cDatei, nBreite, nHoehe)
QX_FUNCTION(AltImageDef) {
  auto frame = std::dynamic_pointer_cast<gui::Dialog>(gui::partOf(args[0]));
  auto ps = std::dynamic_pointer_cast<gui::PresSpace>(args[1].isObject() ? args[1].object() : nullptr);
  auto bmp = std::dynamic_pointer_cast<gui::Bitmap>(args[2].isObject() ? args[2].object() : nullptr);
  if (!frame || !ps || !bmp || !args[3].isText() || !args[4].isNumber() || !args[5].isNumber())
    lang::args::argError("AltImageDef", args);
  return Value(AltImageDef(*frame, ps, *bmp, args[3].text(), args[4].asDouble(), args[5].asDouble()));
}

QX_FUNCTION(SetFocusToEmask) {
  auto b = std::dynamic_pointer_cast<MaskenBereich>(gui::partOf(args.size() > 0 ? args[0] : Value()));
  if (b) fokusAuf(b->element(1));
  return Value();
}

}  // namespace qx::classic
