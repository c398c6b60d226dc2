// Cost centres (code-table kind "KO") with their split keys ("K1"), groups
// ("KG") and main groups ("KH").  A cost centre names its group in KEY2 and
// its main group in TEXT6; TEXT the activity mark ("N" inactive), TEXT2 the
// split mark ("Aufteilung !" when its split lines total exactly 100.00),
// TEXT7 the user groups it is locked for.
//
// The split lines and the main groups are listed on a second work area of
// the code table (ERINFO), so that INFO stays on the cost centre.  A split
// line holds its percentage as STR(n, 5, 2): a value that does not fit is
// refused, never stored as asterisks; a line onto a cost centre that is no
// cost centre or is split itself is refused, a changed line keeping what it
// held.  The split list cannot be left with a total other than 0 or 100.00.
//
// The list print positions INFO on the first cost centre of the selection
// and leaves the condition for the print's next-record step (code 1), as a
// locate leaves it for its continue.
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/stamm/definition/rahmen.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::definition {
namespace {

int laengeKst() {
  if (!lang::isFunction("LaengeKST")) return 8;
  const Value v = lang::callFunction("LaengeKST", {});
  return v.isNumber() && v.asInt() > 0 ? static_cast<int>(v.asInt()) : 8;
}

table::WorkArea& erinfo(std::string_view op) { return satz::areaOf("ERINFO", op); }

// The print's range, kept for its next-record step.
KodeBereich& druck() {
  static KodeBereich d("KO");
  return d;
}

// The split lines of the cost centre: the list until the total is 0 or
// exactly 100.00, then the split mark.
void aufteilung(table::WorkArea& a) {
  if (a.eof() || feld(a, "ART") != "KO") return;
  lang::PrivateScope scope;
  const std::uint32_t satz = a.recno();
  const std::string kst = feld(a, "KEY1");
  lang::declarePrivate("nIrec", Value(static_cast<double>(satz)));
  lang::declarePrivate("cKST", Value(kst));
  lang::declarePrivate("nGesamt", Value(0.0));
  table::WorkArea& e = erinfo("DEF_KOSTENSTELLE");
  double gesamt = 0;
  // A list that comes back at once, again and again, with nothing changed
  // (its definition missing, no clerk in front of it) is not reopened for
  // ever.
  std::string vorher;
  int unveraendert = 0;
  for (;;) {
    table::selectArea(e.number());
    QXSEEK("ERINFO", 1, Value("K1" + kst), Value(""), 1);
    lang::callFunction("QXSUCHE", {Value("FI DEF KST AUF"), Value("ERINFO")});
    QXSEEK("ERINFO", 1, Value("K1" + kst), Value(""), 1);
    gesamt = 0;
    std::string zeilen;
    for (; !e.eof() && feld(e, "ART") + feld(e, "KEY1") == "K1" + kst; e.skip(1)) {
      gesamt += zahl(teil(feld(e, "TEXT1"), 1, 5));
      zeilen += feld(e, "KEY2") + feld(e, "TEXT1");
    }
    unveraendert = zeilen == vorher ? unveraendert + 1 : 0;
    vorher = zeilen;
    if (unveraendert >= 100) break;
    lang::setVariable("nGesamt", Value(gesamt));
    const auto summe = zahlText(gesamt, 7, 2);
    if (gesamt == 0 || (summe && *summe == " 100.00")) break;
    frage("FI DEF KST AUF");  // the split list opens again
  }
  QXGOTO("INFO", satz);
  table::selectArea(a.number());
  if (satzlock()) {
    const auto summe = zahlText(gesamt, 7, 2);
    a.put("TEXT2", Value(summe && *summe == " 100.00" ? "Aufteilung !" : " "));
    a.unlock();
  }
}

void gruppen() {
  QXSEEK("INFO", 1, Value("KG"));
  laufe("QXSUCHE", {Value("FI DEF KST GR"), Value("INFO")});
}

void hauptgruppe(table::WorkArea& a, std::uint32_t satz) {
  table::WorkArea& e = erinfo("DEF_KOSTENSTELLE");
  table::selectArea(e.number());
  QXSEEK("ERINFO", 1, Value("KH"), Value(""), 1);
  laufe("QXSUCHE", {Value("FI DEF HAUPT"), Value("ERINFO")});
  const bool enter = lkey() == 13;
  QXGOTO("INFO", satz);
  table::selectArea(a.number());
  if (!enter || a.eof() || e.eof() || feld(e, "ART") != "KH") return;
  if (!textutil::trim(feld(a, "TEXT6")).empty()) {
    meldung("Bereits definiert, \x81" "ber F2 \x84ndern !");
    return;
  }
  if (satzlock()) {
    a.put("TEXT6", Value(teil(feld(e, "KEY1"), 1, static_cast<std::size_t>(laengeKst()))));
    a.unlock();
  }
}

// A group or main group (the same dialog for two kinds): 6 after new or
// change, 1 after a delete, 0 otherwise.
int gruppe(table::WorkArea& a, const char* art, const char* maske, int nKey) {
  table::selectArea(a.number());
  if (nKey == 28 || nKey == -1) {
    const bool neu = nKey == 28;
    if (neu) {
      satzadd();
      a.put("ART", Value(art));
    } else if (a.eof() || feld(a, "ART") != art || !satzlock()) {
      return 0;
    }
    const std::string alt = feld(a, "KEY1");
    laufe("QXEMASK", {Value(maske), Value("/ESC=on")});
    table::selectArea(a.number());
    std::string fehler;
    if (lkey() != 27) {
      const std::string key = feld(a, "KEY1");
      if (textutil::trim(key).empty()) fehler = kLeererKode;
      else if (andererSatz(a, art + key, a.recno())) fehler = kDoppelt;
      if (!fehler.empty()) {
        if (neu) delsatz();
        else a.put("KEY1", Value(alt));
      }
    }
    a.unlock();
    if (!fehler.empty()) meldung(fehler);
    return 6;
  }
  return nKey == -4 && kodeLoeschen(a, art) ? 1 : 0;
}

}  // namespace

int Def_KostenStelle(int nKey) {
  table::WorkArea& a = info("DEF_KOSTENSTELLE");
  const std::uint32_t satz = a.eof() ? 0 : a.recno();
  table::selectArea(a.number());
  switch (nKey) {
    case 28: return kodeNeuOderAendern(a, "KO", "FI DEF KST", true);
    case -1: return kodeNeuOderAendern(a, "KO", "FI DEF KST", false);
    case -2:
      if (!a.eof() && feld(a, "ART") == "KO" && satzlock()) {
        laufe("GetKontenSperre", {Value("INFO->TEXT7")});
        table::selectArea(a.number());
        QXGOTO("INFO", satz);
        a.unlock();
      }
      return 1;
    case -4:
      kodeLoeschen(a, "KO");
      return 1;
    case -5: kodeListeDrucken(a, druck(), "KST", laengeKst(), true); break;
    case -6: aufteilung(a); return 1;
    case -7: gruppen(); break;
    case -8:
      if (!a.eof() && feld(a, "ART") == "KO" && satzlock()) {
        a.put("TEXT", Value(feld(a, "TEXT") == " " || feld(a, "TEXT").empty() ? "N" : " "));
        a.unlock();
      }
      return 1;
    case 1:
      // The print's next record: stays where it is found.
      return druck().aktiv && druck().weiter(a, false) ? 0 : 1;
    case 11: hauptgruppe(a, satz); return 1;
    default: return 1;
  }
  if (satz) QXGOTO("INFO", satz);
  table::selectArea(a.number());
  return 1;
}

int QxDefinitionKostAuf(int nKey) {
  table::WorkArea& e = erinfo("QXDEFINITIONKOSTAUF");
  table::WorkArea& a = info("QXDEFINITIONKOSTAUF");
  table::selectArea(e.number());
  if (nKey == 28 || nKey == -1) {
    const bool neu = nKey == 28;
    if (neu) {
      satzadd();
      e.put("ART", Value("K1"));
      e.put("KEY1", Value(textVar("cKST")));
    } else if (e.eof() || feld(e, "ART") != "K1" || !satzlock()) {
      return 1;
    }
    const std::string altZiel = feld(e, "KEY2"), altProz = feld(e, "TEXT1");
    lang::PrivateScope scope;
    lang::declarePrivate("nProz", Value(zahl(teil(altProz, 1, 5))));
    laufe("QXEMASK", {Value("FI DEF KST AUF"), Value("/ESC=on")});
    table::selectArea(e.number());
    // 33.333 is stored and counted as 33.33.
    const double proz = zahl(zahlText(varZahl("nProz"), 8, 2).value_or("0"));
    const auto prozText = proz >= 0 ? zahlText(proz, 5, 2) : std::nullopt;
    std::string fehler;
    const bool esc = lkey() == 27;
    if (!prozText) {
      fehler = "Der Anteil passt nicht in sein Feld (0.00 bis 99.99).";
    } else if (!esc) {
      const std::string ziel = feld(e, "KEY2");
      table::KeepArea keep;
      const std::uint32_t hier = a.eof() ? 0 : a.recno();
      const std::string key = "KO" + pad(ziel, 15);
      const Value r = QXSEEK("INFO", 1, Value(key));
      const bool da = !(r.isText() && r.text() == kEofMarker) && !a.eof() && feld(a, "ART") + feld(a, "KEY1") == key &&
                      !textutil::trim(ziel).empty();
      const bool geteilt = da && feld(a, "TEXT2").rfind("Aufteil", 0) == 0;
      if (!da || geteilt || pad(ziel, 15) == pad(textVar("cKST"), 15)) fehler = "FALSCHE";
      if (hier) a.goTo(hier);
    }
    table::selectArea(e.number());
    if (fehler.empty()) {
      e.put("TEXT1", Value(*prozText));
    } else if (neu) {
      delsatz();
    } else {
      e.put("KEY2", Value(altZiel));
      e.put("TEXT1", Value(altProz));
    }
    e.unlock();
    if (fehler == "FALSCHE") frage("FALSCHE");
    else if (!fehler.empty()) meldung(fehler);
    return 1;
  }
  if (nKey == -4 && !e.eof() && feld(e, "ART") == "K1" && satzlock()) {
    delsatz();
    e.unlock();
  }
  return 1;
}

int QxDefinitionKostGr(int nKey) { return gruppe(info("QXDEFINITIONKOSTGR"), "KG", "FI DEF KST GR", nKey); }
int QxDefinitionHaupt(int nKey) { return gruppe(erinfo("QXDEFINITIONHAUPT"), "KH", "FI DEF HAUPT", nKey); }

std::string KSTGruppenName(int n) {
  Value firma;
  if (lang::tryGetVariable("aINIFirma", firma)) {
    const Value v = INIFind(firma, Value("PARAMETER"), "KSTGRUPPENNAME");
    if (v.isText() && !textutil::trim(v.text()).empty()) return v.text();
  }
  return n == 0 ? "Gruppe" : "";
}

void QxDefinitionKostenStelle() {
  const bool offen = table::areaByAlias("ERINFO") != nullptr;
  if (!offen) lang::callFunction("opendbf", {Value("QXINFO"), Value("ERINFO")});
  if (!table::areaByAlias("ERINFO")) {
    meldung("Die Kostenstellen k\x94nnen ohne zweiten Zugriff auf QXINFO nicht bearbeitet werden.");
    return;
  }
  codeListe("QXDEFINITIONKOSTENSTELLE", "KO", "FI DEF KST");
  if (!offen) lang::callFunction("closedbf", {Value("ERINFO")});
  table::selectArea(info("QXDEFINITIONKOSTENSTELLE").number());
}

}  // namespace qx::fibu::definition

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
namespace d = qx::fibu::definition;
}  // namespace

QX_FUNCTION(QxDefinitionKostenStelle) {
  d::QxDefinitionKostenStelle();
  return {};
}
QX_FUNCTION(Def_KostenStelle) { return Value(d::Def_KostenStelle(intOr(args[0], 0))); }
QX_FUNCTION(QxDefinitionKostAuf) { return Value(d::QxDefinitionKostAuf(intOr(args[0], 0))); }
QX_FUNCTION(QxDefinitionKostGr) { return Value(d::QxDefinitionKostGr(intOr(args[0], 0))); }
QX_FUNCTION(QxDefinitionHaupt) { return Value(d::QxDefinitionHaupt(intOr(args[0], 0))); }
QX_FUNCTION(KSTGruppenName) { return Value(d::KSTGruppenName(intOr(args[0], 0))); }
