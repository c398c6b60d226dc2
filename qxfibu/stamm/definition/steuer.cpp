// Tax keys (code-table kind "ST") and the letter languages ("FS").
//
// A tax key is identified by its code and its kind together ("M" output
// tax, "V" input tax): the same code may exist once of each kind, so every
// lookup seeks "ST" + the code padded to KEY1 + the kind.  Its values are
// packed into the text fields at fixed positions (TEXT1 the rate as STR(6,
// 2), TEXT7 the EU account and the EU rate as STR(7, 2), TEXT8 DATEV key,
// EU mark, DATEV supply code and outside code).  The entry form edits only
// the dialog's private variables; the record is appended or written when
// the form is confirmed, under the record's lock, after the checks of the
// frame (rahmen.h): no empty or second code of a kind, no rate too wide for
// its place, and no save over another clerk's change made meanwhile.
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/stamm/definition/rahmen.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::definition {
namespace {

constexpr const char* kEingabe = "QxFib_DefinitionStSchluesselEingabe.MSK";


// The variables of the entry form from the current record (blank at end of
// file).
void laden(table::WorkArea& a) {
  const std::string t7 = feld(a, "TEXT7"), t8 = feld(a, "TEXT8");
  lang::declarePrivate("cStKode", Value(teil(feld(a, "KEY1"), 1, 3)));
  lang::declarePrivate("cStArt", Value(teil(feld(a, "KEY2"), 1, 1)));
  lang::declarePrivate("nStSatz", Value(zahl(teil(feld(a, "TEXT1"), 1, 6))));
  lang::declarePrivate("cBez", Value(feld(a, "TEXT2")));
  std::string bn = teil(feld(a, "TEXT3"), 1, 1);
  if (textutil::trim(bn).empty()) bn = "B";
  lang::declarePrivate("cBN", Value(bn));
  lang::declarePrivate("cSkonto", Value(pad(teil(feld(a, "TEXT4"), 1, 7), 7)));
  lang::declarePrivate("cUmsatz", Value(pad(teil(feld(a, "TEXT5"), 1, 7), 7)));
  lang::declarePrivate("cUVAPos", Value(pad(teil(feld(a, "TEXT6"), 1, 2), 2)));
  lang::declarePrivate("cEUGKonto", Value(pad(teil(t7, 1, 7), 7)));
  lang::declarePrivate("nEUSteuerSatz", Value(zahl(teil(t7, 8, 7))));
  lang::declarePrivate("cDatevKZ", Value(pad(teil(t8, 1, 2), 2)));
  lang::declarePrivate("cEUKZ", Value(pad(teil(t8, 3, 1), 1)));
  lang::declarePrivate("cDatevLLSachV", Value(pad(teil(t8, 4, 3), 3)));
  lang::declarePrivate("cQuarnStSchl", Value(pad(teil(t8, 7, 4), 4)));
}

// The checks of the entered values; the message of the first that fails.
std::string pruefen() {
  if (textutil::trim(textVar("cStKode")).empty()) return kLeererKode;
  if (!zahlText(varZahl("nStSatz"), 6, 2)) return "Der Steuersatz passt nicht in sein Feld (6 Stellen, 2 Nachkommastellen).";
  if (!zahlText(varZahl("nEUSteuerSatz"), 7, 2))
    return "Der EU-Steuersatz passt nicht in sein Feld (7 Stellen, 2 Nachkommastellen).";
  return {};
}

void schreiben(table::WorkArea& a) {
  a.put("ART", Value("ST"));
  a.put("KEY1", Value(pad(textVar("cStKode"), 3)));
  a.put("KEY2", Value(pad(textVar("cStArt"), 1)));
  a.put("TEXT1", Value(*zahlText(varZahl("nStSatz"), 6, 2)));
  a.put("TEXT2", Value(textVar("cBez")));
  a.put("TEXT3", Value(pad(textVar("cBN"), 1)));
  a.put("TEXT4", Value(pad(textVar("cSkonto"), 7)));
  a.put("TEXT5", Value(pad(textVar("cUmsatz"), 7)));
  a.put("TEXT6", Value(pad(textVar("cUVAPos"), 2)));
  a.put("TEXT7", Value(pad(textVar("cEUGKonto"), 7) + *zahlText(varZahl("nEUSteuerSatz"), 7, 2)));
  a.put("TEXT8", Value(pad(textVar("cDatevKZ"), 2) + pad(textVar("cEUKZ"), 1) + pad(textVar("cDatevLLSachV"), 3) +
                       pad(textVar("cQuarnStSchl"), 4)));
}

// New (28) or change (-1) of a tax key; 0 when the form was left with Esc.
int neuOderAendern(bool neu) {
  table::WorkArea& a = info("STDEF_WAHL");
  const std::uint32_t satz = a.eof() ? 0 : a.recno();
  if (neu) QXSEEK("INFO", 1, Value("xx"));
  if (!neu && satz == 0) return 1;
  const std::string geladen = neu ? std::string() : bild(a);
  laden(a);
  for (;;) {
    laufe("QXPROJEKT", {Value(kEingabe)});
    if (lkey() == 27) {
      if (!neu) QXGOTO("INFO", satz);
      return 0;
    }
    const std::string fehler = pruefen();
    if (fehler.empty()) break;
    meldung(fehler);  // the values stay as entered; the form opens again
  }
  const std::string key = steuerSchluessel(textVar("cStKode"), textVar("cStArt"));
  table::selectArea(a.number());
  if (neu) {
    if (andererSatz(a, key, 0)) {
      meldung(kDoppelt);
      return 1;
    }
    satzadd();
    schreiben(a);
    // Another clerk may have added the same key between the test and the
    // append: the later one gives way.
    if (andererSatz(a, key, a.recno())) {
      delsatz();
      a.unlock();
      meldung(kDoppelt);
      return 1;
    }
    a.unlock();
    return 1;
  }
  QXGOTO("INFO", satz);
  table::selectArea(a.number());
  if (!satzlock()) return 1;
  if (bild(a) != geladen) {
    a.unlock();
    meldung(kGeaendert);
    return 1;
  }
  if (andererSatz(a, key, satz)) {
    a.unlock();
    meldung(kDoppelt);
    return 1;
  }
  schreiben(a);
  a.unlock();
  return 1;
}

}  // namespace

std::string steuerSchluessel(std::string_view code, std::string_view art) {
  return "ST" + pad(code, 15) + pad(art, 10);
}

bool steuerSchluesselSuchen(std::string_view code, std::string_view art) {
  table::WorkArea& a = info("STEUERSCHLUESSEL");
  const std::string key = steuerSchluessel(code, art);
  const Value r = QXSEEK("INFO", 1, Value(key));
  return !(r.isText() && r.text() == kEofMarker) && !a.eof() && feld(a, "ART") + feld(a, "KEY1") + feld(a, "KEY2") == key;
}

int StDef_Wahl(int nKey) {
  lang::PrivateScope scope;
  table::WorkArea& a = info("STDEF_WAHL");
  table::selectArea(a.number());
  switch (nKey) {
    case 28: return neuOderAendern(true);
    case -1: return neuOderAendern(false);
    case -4:
      if (a.eof()) return 1;
      if (frage("EINGABE RICHTIG") == "J" && satzlock()) {
        delsatz();
        a.unlock();
      }
      return 1;
    default: return 1;
  }
}

int StDef_UVA() {
  if (lkey() != -6) return 0;
  QXSEEK("INFO", 1, Value("UV"));
  laufe("QXSUCHE", {Value("FI VERW SACH UV"), Value("INFO")});
  if (lkey() != 27) {
    table::WorkArea& a = info("STDEF_UVA");
    if (!a.eof() && feld(a, "ART") == "UV") lang::setVariable("cUVAPos", Value(pad(teil(feld(a, "KEY1"), 1, 2), 2)));
  }
  setLkey(0);
  return 0;
}

void QxDefinitionSteuerSchluessel() {
  // The list of the keys is a classic search list; its buttons call
  // StDef_Wahl, whose entry form is a form.
  codeListe("QXDEFINITIONSTEUERSCHLUESSEL", "ST", "FI DEF STEUER");
}

// The languages: the classic frame, the mask edits the record directly.  A
// new language whose code is empty or already there is removed again; a
// changed one gets its old code back.
int SpDef_Wahl(int nKey) {
  table::WorkArea& a = info("SPDEF_WAHL");
  table::selectArea(a.number());
  if (nKey == 28 || nKey == -1) {
    const bool neu = nKey == 28;
    if (!neu && a.eof()) return 10;
    if (neu) satzadd();
    else if (!satzlock()) return 10;
    const std::string alt = feld(a, "KEY1");
    laufe("QXEMASK", {Value("FI DEF SPRACHE"), Value("/T<Eingabe Sprache/T>")});
    table::selectArea(a.number());
    a.put("ART", Value("FS"));
    const std::string code = feld(a, "KEY1");
    std::string fehler;
    if (neu && lkey() == 27 && textutil::trim(code).empty()) {
      // Left with Esc before anything was entered: the record stays as the
      // frame keeps it, a language without code.
    } else if (textutil::trim(code).empty()) {
      fehler = kLeererKode;
    } else if (andererSatz(a, "FS" + pad(code, 15), a.recno())) {
      fehler = kDoppelt;
    }
    if (!fehler.empty()) {
      if (neu) delsatz();
      else a.put("KEY1", Value(alt));
    }
    a.unlock();
    if (!fehler.empty()) meldung(fehler);
    return 10;
  }
  if (nKey == -4 && !a.eof()) {
    if (frage("EINGABE RICHTIG") == "J" && satzlock()) {
      delsatz();
      a.unlock();
    }
  }
  return 10;
}

void QxDefinitionSprache() {
  codeListe("QXDEFINITIONSPRACHE", "FS", "FI DEF SPRACHE");
}

}  // namespace qx::fibu::definition

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
namespace d = qx::fibu::definition;
}  // namespace

QX_FUNCTION(QxDefinitionSteuerSchluessel) {
  d::QxDefinitionSteuerSchluessel();
  return {};
}
QX_FUNCTION(StDef_Wahl) { return Value(d::StDef_Wahl(intOr(args[0], 0))); }
QX_FUNCTION(StDef_UVA) { return Value(d::StDef_UVA()); }
QX_FUNCTION(QxDefinitionSprache) {
  d::QxDefinitionSprache();
  return {};
}
QX_FUNCTION(SpDef_Wahl) { return Value(d::SpDef_Wahl(intOr(args[0], 0))); }
