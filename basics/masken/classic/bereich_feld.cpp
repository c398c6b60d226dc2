// The mask area's handling of its entry fields: a key typed into a field,
// the pre-processing when a control gets the focus and the post-processing
// when an entry field loses it.  The decisions themselves (what a key does
// to the buffer, what a result code means) live in tastatur and
// feldablauf; this file carries them out on the area.
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/masken/classic/bereich.h"
#include "basics/masken/classic/feldablauf.h"
#include "basics/masken/classic/tastatur_sle.h"
#include "platform/gui/queue.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::classic {

using lang::Value;

namespace {

bool enthaelt(std::string_view s, std::string_view teil) { return s.find(teil) != std::string_view::npos; }

long long nLKey() {
  const Value v = publicValue("n_lkey");
  return v.isNumber() ? static_cast<long long>(v.asDouble()) : 0;
}

void fokusAuf(const gui::PartRef& p) {
  if (p) gui::GuiThread::current().setFocus(p);
}

bool editierbar(const gui::Part& p) {
  if (auto* sle = dynamic_cast<const gui::Sle*>(&p)) return sle->editable;
  return p.var("editable").isTrue();
}

std::string editText(const gui::Part& p) {
  auto* sle = dynamic_cast<const gui::Sle*>(&p);
  return sle ? sle->editBuffer() : std::string();
}

// The condition result of an entry field (element 2 of aUPRBedingung).
long long bedingungsErgebnis(const gui::Part& p) {
  const Value b = p.var("aUPRBedingung");
  if (!b.isArray() || b.arr().items.size() < 2 || !b.arr().items[1].isNumber()) return 0;
  return b.arr().items[1].asInt();
}

// Lowers a flag of the area on every way out of a scope.
struct FlagZurueck {
  bool& flag;
  ~FlagZurueck() { flag = false; }
};

}  // namespace

// ---- keys -----------------------------------------------------------------------------------------

void MaskenBereich::TasteImFeld(int nKey, XbpGet& feld) {
  TastenBereich t;
  t.insertModus = InsertModus;
  t.cAltTasten = cAltTasten;
  t.funktionsTaste = FunktionsTaste;
  t.beendeEingabemaske = BeendeEingabemaske;
  t.eingabeFeldVorhanden = EingabeFeldVorhanden;
  t.elementAnzahl = elementAnzahl();
  for (const Value& k : aPushButton.arr().items)
    t.buttonTasten.push_back(k.isArray() && k.arr().items.size() > 1 && k.arr().items[1].isText() ? k.arr().items[1].text()
                                                                                                  : std::string());
  t.kalenderVorhanden = Qxfile("QXPROJEKT_KALENDER.MSK");
  const std::string heute = publicText("cp_datum");
  if (heute.size() >= 5) {
    t.heuteTag = std::atoi(heute.substr(0, 2).c_str());
    t.heuteMonat = std::atoi(heute.substr(3, 2).c_str());
  }
  feld.feld.nummer = elementNummer(&feld);
  const Value b = feld.var("aUPRBedingung");
  feld.feld.bedingung = b.isArray() && b.arr().items.size() > 2 && b.arr().items[2].isText() ? b.arr().items[2].text() : "";
  const TastenErgebnis r = TasteAnFeld(feld, nKey, feld.kontext, feld.feld, t);
  Value verlauf = Value::newArray();
  for (const std::string& s : feld.feld.ctrlZ) verlauf.arr().items.push_back(Value(s));
  feld.setVar("aCTRL_Z", verlauf);
  InsertModus = t.insertModus;
  cAltTasten = t.cAltTasten;
  FunktionsTaste = t.funktionsTaste;
  BeendeEingabemaske = t.beendeEingabemaske;

  if (r.weiterreichen) feld.eigeneTaste(nKey);
  if (r.kalender) {
    // F7 in a date field: the calendar puts the chosen date into the field.
    NachFolgendeFelderGesperrt = true;
    struct Frei {
      MaskenBereich& b;
      ~Frei() { b.NachFolgendeFelderGesperrt = false; }
    } frei{*this};
    lang::callFunction("QxKalender", {Value(feld.editBuffer()), feld.self()});
  }
  // A key mapped to a mask button (F10 on "Speichern") runs the button
  // before the field's leaving is handled: the text just typed is taken
  // first, as Enter would take it.  Esc and an aborting button keep the old
  // values.
  const bool knopfTaste = r.fokus == TastenErgebnis::Fokus::Knopf && FunktionsTaste < 0 && nKey != gui::key::kEsc &&
                          !KnopfBrichtAb(-FunktionsTaste);
  if (r.speichern || (knopfTaste && feld.editable)) {
    feld.getData();
    feld.geladen = feld.editBuffer();
  }
  if (r.heissesZeichen && !feld.feld.bedingung.empty()) {
    NachFolgendeFelderGesperrt = true;
    disable();
    {
      struct Frei {
        MaskenBereich& b;
        ~Frei() {
          b.NachFolgendeFelderGesperrt = false;
          b.enable();
        }
      } frei{*this};
      lang::eval(textutil::replaceAll(feld.feld.bedingung, "_", std::string(1, *r.heissesZeichen)));
      SetDataEingabeFeld(feld, false, enthaelt(cParameter, "ESC=on"));
    }
    allesAnzeigen();
    fokusAuf(feld.ref());
  }
  if (r.fokus == TastenErgebnis::Fokus::Knopf && nKey == gui::key::kEsc && FunktionsTaste < 0 &&
      KnopfBrichtAb(-FunktionsTaste)) {
    AbbruchPerEsc = true;
    FeldGesperrt = false;
  }
  if (r.fokus == TastenErgebnis::Fokus::Element) fokusAuf(element(r.fokusNummer));
  else if (r.fokus == TastenErgebnis::Fokus::Knopf) {
    const Value& e = aPushButton.arr().items.size() >= static_cast<std::size_t>(r.fokusNummer) && r.fokusNummer > 0
                         ? aPushButton.arr().items[static_cast<std::size_t>(r.fokusNummer - 1)]
                         : Value();
    if (e.isArray() && !e.arr().items.empty()) fokusAuf(gui::partOf(e.arr().items[0]));
  }
}

Value MaskenBereich::_KeyBoardSteuerung() {
  std::weak_ptr<MaskenBereich> w = std::static_pointer_cast<MaskenBereich>(shared_from_this());
  return Value(lang::makeBlock([w](lang::Args& a) -> Value {
    auto b = w.lock();
    auto feld = std::dynamic_pointer_cast<XbpGet>(gui::partOf(a.size() > 2 ? a[2] : Value()));
    if (b && feld && a[0].isNumber()) b->TasteImFeld(static_cast<int>(a[0].asInt()), *feld);
    return Value();
  }));
}

// ---- pre-processing -----------------------------------------------------------------------------------

void MaskenBereich::VorFeld(std::string_view cMacro, gui::Part& oAktFeld) {
  const int nNr = elementNummer(&oAktFeld);
  long long nFunct = -1;
  if ((!FeldGesperrt && BeendeEingabemaske) || !EingabeFeldVorhanden) return;
  // The focus gain is queued: when it comes out, a box raised meanwhile from
  // the check of the field left before (a save's report, a refusal) may hold
  // the focus.  Taking it back would leave the box waiting without keys; the
  // field is entered when the focus really comes back to it.
  if (gui::GuiThread::current().focus().get() != &oAktFeld) return;
  FeldGesperrt = true;
  const bool kannEingeben = editierbar(oAktFeld);
  if (kannEingeben && gui::partOf(oLetztesFeld).get() != &oAktFeld) {
    oLetztesFeld = oAktFeld.self();
    cLetztesFeldInhalt = editText(oAktFeld);
    if (!cMacro.empty()) nFunct = ergebnisCode(lang::eval(cMacro));
  } else if (!kannEingeben) {
    nFunct = 1;
  }
  const VorFeldAktion a = VorFeldCode(nFunct, nNr, nLKey(), elementAnzahl());
  if (a.neuLesen) SetDataEingabeFeld(oAktFeld, false, false);
  if (a.markeVon > 0)
    if (auto* sle = dynamic_cast<gui::Sle*>(&oAktFeld)) sle->setMarked(a.markeVon, a.markeBis);
  if (a.fokus == VorFeldAktion::Fokus::Feld) fokusAuf(oAktFeld.ref());
  else if (a.fokus == VorFeldAktion::Fokus::Element) fokusAuf(element(a.element));
  // The side markers of a free single-line field show while it has the focus.
  if (oAktFeld.className() == "xbpGET" && !cMacro.empty() && bedingungsErgebnis(oAktFeld) == 0) {
    const std::string gross = textutil::upperAscii(cMacro);
    for (auto [wort, mitglied] : {std::pair{"F7", "NrF7PushButton"}, {"F8", "NrF8PushButton"}, {"F6", "NrF6PushButton"}})
      if (enthaelt(gross, wort)) seitenKnopfZeigen(ganzesMitglied(oAktFeld, mitglied), true);
  }
}

void MaskenBereich::seitenKnopfZeigen(int nr, bool aktiv) {
  const auto& knoepfe = aF7PushButton.arr().items;
  if (nr < 1 || nr > static_cast<int>(knoepfe.size())) return;
  gui::PartRef k = gui::partOf(knoepfe[static_cast<std::size_t>(nr - 1)]);
  auto* s = dynamic_cast<gui::Static*>(k.get());
  if (!s) return;
  // The marker shows the key name as a bitmap while its field has the focus
  // (resources 2, 4 and 8 for F7, F8 and F6), a blank text otherwise.
  const Value knopf = s->var("nTaste");
  const int bild = knopf.isNumber() && knopf.asInt() == -7 ? 4 : knopf.isNumber() && knopf.asInt() == -5 ? 8 : 2;
  s->type = aktiv ? 5 : 1;
  s->setCaption(aktiv ? Value(bild) : Value(" "));
  s->show();
}

void MaskenBereich::seitenKnoepfeZuruecksetzen(gui::Part& feld, bool verbergen) {
  if (feld.className() != "xbpGET") return;
  for (const char* m : {"NrF7PushButton", "NrF8PushButton", "NrF6PushButton"}) {
    const int nr = ganzesMitglied(feld, m);
    if (nr < 1) continue;
    seitenKnopfZeigen(nr, false);
    if (verbergen) gui::partOf(aF7PushButton.arr().items[static_cast<std::size_t>(nr - 1)])->hide();
  }
}

Value MaskenBereich::_VorFeld(std::string cMacro) {
  std::weak_ptr<MaskenBereich> w = std::static_pointer_cast<MaskenBereich>(shared_from_this());
  return Value(lang::makeBlock([w, cMacro](lang::Args& a) -> Value {
    auto b = w.lock();
    gui::PartRef feld = gui::partOf(a.size() > 2 ? a[2] : Value());
    if (b && feld) b->VorFeld(cMacro, *feld);
    return Value();
  }));
}

// ---- post-processing ------------------------------------------------------------------------------------

void MaskenBereich::NachFeld(std::string_view cMacro, gui::Part& oAktFeld, bool zusatzSayFeld, std::string_view cPict) {
  if (NachFolgendeFelderGesperrt || AbbruchPerEsc) return;
  auto* sle = dynamic_cast<gui::Sle*>(&oAktFeld);
  if (enthaelt(cParameter, "/SICHT")) {
    SetDataEingabeFeld(oAktFeld, false, false);
    return;
  }
  if (okMV) {
    const Value wahl = publicValue("MV_WAHL");
    if (wahl.isText()) {
      const char c = wahl.text().empty() ? '\0' : wahl.text()[0];
      // '\x8e' and '\x84' are Ä and ä in the tables' code page 850.
      if (c != '\x8e' && c != '\x84' && c != 'N' && c != 'n') {
        FeldGesperrt = false;
        return;
      }
    }
  }
  NachFolgendeFelderGesperrt = true;
  FlagZurueck zurueck{NachFolgendeFelderGesperrt};
  lang::PrivateScope scope;
  const bool kannEingeben = editierbar(oAktFeld);
  lang::declarePrivate("FeldUpdate", Value(kannEingeben && editText(oAktFeld) != cLetztesFeldInhalt));
  auto speichern = [&] {
    if (!sle) return;
    sle->getData();
    if (auto* get = dynamic_cast<XbpGet*>(sle)) get->geladen = get->editBuffer();
  };
  speichern();
  FeldGesperrt = false;

  if (sle && (enthaelt(cPict, "D()") || enthaelt(cPict, "KW()"))) {
    const bool datum = enthaelt(cPict, "D()");
    const Vervollstaendigt v = datum ? DatumVervollstaendigen(sle->editBuffer(), publicText("cp_datum"))
                                     : WocheVervollstaendigen(sle->editBuffer(), publicText("cp_datum"));
    sle->setEditBuffer(datum ? datlang(v.kurz) : KWLang(v.kurz));
    speichern();
    if (!v.gueltig) {
      QXMENU("FALSCHE");
      FeldGesperrt = true;
      fokusAuf(oAktFeld.ref());
    }
  }

  if (!cMacro.empty()) {
    const gui::PartRef oAlt = gui::GuiThread::current().focus();
    const long long code = ergebnisCode(lang::eval(cMacro));
    const NachFeldAktion a = NachFeldCode(code, elementAnzahl(), kannEingeben);
    if (a.falsch) {
      FeldGesperrt = true;
      QXMENU("FALSCHE");
    }
    SetDataEingabeFeld(oAktFeld, false, false);
    switch (a.art) {
      case NachFeldAktion::Art::Ende:
        FeldGesperrt = false;
        if (oAlt && dynamic_cast<gui::PushButton*>(oAlt.get())) BeendeNachPushButton = true;
        else BeendeEingabemaske = true;
        return;
      case NachFeldAktion::Art::Sprung:
        allesAnzeigen();
        seitenKnoepfeZuruecksetzen(oAktFeld, false);
        fokusAuf(element(a.element));
        break;
      case NachFeldAktion::Art::Bleiben:
        if (a.aktualisieren) allesAnzeigen();
        FeldGesperrt = true;
        fokusAuf(oAktFeld.ref());
        setPublic("n_lkey", Value(0));
        return;
      case NachFeldAktion::Art::Weiter:
        if (a.aktualisieren) allesAnzeigen();
        seitenKnoepfeZuruecksetzen(oAktFeld, true);
        fokusAuf(oAlt);
        break;
    }
  }
  NachFolgendeFelderGesperrt = false;
  if (zusatzSayFeld) {
    if (gui::PartRef say = element(elementNummer(&oAktFeld) + 1)) SetDataEingabeFeld(*say, false, false);
    if (SayFeldSeek == "EOF()" && !textutil::trim(editText(oAktFeld)).empty()) {
      QXMENU("FALSCHE");
      FeldGesperrt = true;
      fokusAuf(oAktFeld.ref());
      cLetztesFeldInhalt.clear();
    }
  }
}

Value MaskenBereich::_NachFeld(std::string cMacro, bool zusatzSayFeld, std::string cPict) {
  std::weak_ptr<MaskenBereich> w = std::static_pointer_cast<MaskenBereich>(shared_from_this());
  return Value(lang::makeBlock([w, cMacro, zusatzSayFeld, cPict](lang::Args& a) -> Value {
    auto b = w.lock();
    gui::PartRef feld = gui::partOf(a.size() > 2 ? a[2] : Value());
    if (b && feld) b->NachFeld(cMacro, *feld, zusatzSayFeld, cPict);
    return Value();
  }));
}

}  // namespace qx::classic
