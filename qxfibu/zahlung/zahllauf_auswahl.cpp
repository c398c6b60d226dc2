// The clerk's own choice in the run's list: KZAHLUNG turns the current open
// item (RECH) into a payment line of the work table (SZAHL), changes it or
// takes it out again; sperre switches the item's payment block; KZahlDif
// tells the form whether a line pays more than is open.
//
// KZAHLUNG checks first, in a fixed order, what forbids paying the item in
// this run (block, another clerk's hold, missing bank details, SEPA,
// factoring, the run's filter) and changes nothing when one holds.  The
// item is then reserved for the clerk by lockrech(1), which tests and sets
// RSACHBE under the record lock: when another clerk took the item between
// the test and the reservation, the item is refused as held.
//
// Signs: the kind the run pays is positive, the other kind negative (credit
// notes in KZ and LD runs, invoices in GD runs).
#include <cmath>
#include <string>

#include "basics/function/helpers/datum.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/updfibu.h"
#include "qxfibu/zahlung/sepa.h"
#include "qxfibu/zahlung/zahllauf.h"

namespace qx::fibu::zahllauf {

using lang::Value;

namespace {

using textutil::trim;

Value menue(const std::string& maske) {
  if (lang::isFunction("QXMENU")) return lang::callFunction("QXMENU", {Value(maske)});
  return Value();
}
std::string menueText(const std::string& maske) {
  const Value v = menue(maske);
  return v.isText() ? trim(v.text()) : std::string();
}

bool wahr(const char* name, std::initializer_list<Value> a) {
  return lang::isFunction(name) && lang::callFunction(name, a).isTrue();
}

std::string sechsStellen(std::uint32_t n) {
  std::string s = std::to_string(n);
  return s.size() >= 6 ? s : std::string(6 - s.size(), ' ') + s;
}

// SZAHL on the line of the item numbered n; false when it has none.
bool zeileSuchen(table::WorkArea& s, const std::string& nr) {
  table::KeepArea keep;
  table::selectArea(s.number());
  s.seek(Value(nr));
  return !s.eof() && feld(s, "SATZNR") == nr;
}

// The item is paid without discount when it has no payment terms, or when
// its discount period is over and the clerk does not take it all the same.
bool mitSkonto(table::WorkArea& r) {
  if (leer(feld(r, "ZKODE"))) return false;
  if (chck(zahl(r, "SK_BETRAG")) != 0 && feld(r, "SK_DAT") < datkurz(textVar("cp_datum")) && menueText("FI KZ OK SKONTO") != "JA")
    return false;
  return true;
}

// The sign rule: the kind the run does not pay is entered negative.
void vorzeichen(table::WorkArea& s, table::WorkArea& r, const std::string& art) {
  const bool rechnung = feld(r, "FART") == "R";
  const bool negativ = (!rechnung && (art == "KZ" || art == "LD")) || (rechnung && art == "GD");
  if (!negativ) return;
  for (const char* f : {"ZAHLUNG", "FW_ZAHLUNG", "SKONTO", "FW_SKONTO"}) geld(s, f, -std::fabs(zahl(s, f)));
}

// The item's tax split has a tax key (the first split line of the item).
bool splitSchluessel(table::WorkArea& r) {
  table::WorkArea* split = table::areaByAlias("SPLIT");
  if (!split) return false;
  const Value k = QXSEEK("SPLIT", 1, Value(feld(r, "ART") + feld(r, "FART") + feld(r, "NUMMER")), Value("ST_SCHL"));
  return k.isText() && k.text() != kEofMarker && !leer(k.text());
}

void summeAendern(table::WorkArea& s, double faktor) {
  lang::setVariable("nGesZahl", geldWert(chck(varZahl("nGesZahl") + faktor * zahl(s, "ZAHLUNG"))));
  lang::setVariable("nFwGesZahl", geldWert(chck(varZahl("nFwGesZahl") + faktor * zahl(s, "FW_ZAHLUNG"))));
}

// Step 2 to 10 of the selection: what forbids paying the item in this run,
// each with its message; true when nothing does.
bool zugelassen(table::WorkArea& r, const std::string& art) {
  const std::string gesperrt = feld(r, "GESPERRT");
  const std::string zkode = feld(r, "ZKODE");
  if (gesperrt == "A" || gesperrt == "J" || (art == "KZ" && wahr("ifBank_Einzug", {Value(zkode)}))) {
    menue("FI RG GESPERRT");
    return false;
  }
  if (!lockrech(0)) {
    menue("FI RG IN ZAHL");
    return false;
  }
  const std::string samm = feld(r, "SAMMKENN");
  const std::string druck = textVar("cDruckArt");
  if (leer(samm)) {
    if (druck != "E" && druck != "S" && bankDatenFehlen("BANK", Value(pad(feld(r, "KONTONR"), 7)))) {
      menue("FI KEIN BANK");
      return false;
    }
  } else if (bankDatenFehlen("SAMM", Value(samm))) {
    // a one-time address without bank details is paid all the same
    menue("FI KEIN BANK");
  }
  if (art == "LD" && sepaLastschrift(zkode)) {
    sepa::meldung("Rechnung ist f\x81r SEPA-Lastschrift markiert!");
    return false;
  }
  if (table::areaByAlias("SEPASPLIT")) {
    table::KeepArea keep;
    const std::string key = feld(r, "ART") + feld(r, "NUMMER") + feld(r, "FART") + feld(r, "KONTONR");
    table::WorkArea& sp = *table::areaByAlias("SEPASPLIT");
    const Value v = QXSEEK("SEPASPLIT", 2, Value(key));
    if (!(v.isText() && v.text() == kEofMarker) && !sp.eof() &&
        feld(sp, "ART") + feld(sp, "NUMMER") + feld(sp, "FART") + feld(sp, "KONTONR") == key) {
      sepa::meldung("Rechnung im SEPA-Modul in Bearbeitung!");
      return false;
    }
  }
  const std::string fakt = textVar("cFactoring");
  if ((varWahr("tfFactoring") && wahr("factoring", {})) ||
      (!leer(fakt) && !leer(zkode) && fakt.find(trim(zkode)) != std::string::npos)) {
    sepa::meldung("Rechnung ist als Factoring definiert");
    return false;
  }
  const std::string filter = textVar("cFilter");
  const std::string azv = textVar("cAZVZahlung");
  if (!leer(filter) && (azv == "AZV" || art == "KZ")) {
    table::KeepArea keep;
    table::selectArea(r.number());
    if (!lang::eval(filter).isTrue()) {
      sepa::meldung(azv == "AZV" ? "Nur Auslandzahlung m\x94glich !" : "Nur Inlandzahlung m\x94glich !");
      return false;
    }
  }
  // the reporting data of a payment abroad is made anew for the payee
  if (azv == "AZV" && lang::isFunction("KZahl_AZV_Loesch") && !lang::callFunction("KZahl_AZV_Loesch", {}).isTrue()) {
    const Value n = lang::isFunction("KZahl_AZV_DBIName") ? lang::callFunction("KZahl_AZV_DBIName", {}) : Value();
    sepa::meldung("Datei  " + (n.isText() ? n.text() : std::string()) + " ist nicht zu l\x94schen !");
    return false;
  }
  return true;
}

}  // namespace

int KZAHLUNG(double nArt) {
  table::WorkArea& r = satz::areaOf("RECH", "KZAHLUNG");
  table::WorkArea& s = satz::areaOf("SZAHL", "KZAHLUNG");
  if (r.eof()) return 0;
  const std::string art = trim(textVar("cBuchArt"));
  const std::string nr = sechsStellen(r.recno());
  if (!zugelassen(r, art)) return 0;
  // 11 the item reserved (test and set under its lock), its line found or made
  if (!lockrech(1)) {
    menue("FI RG IN ZAHL");
    return 0;
  }
  table::selectArea(s.number());
  if (!zeileSuchen(s, nr)) {
    zeileAnlegen(true);
  } else {
    s.seek(Value(nr));
  }
  // 12 to 14 the amounts
  summeAendern(s, -1);
  const bool haus = varZahl("CP_FWR") == 0 || leer(textVon(lang::callFunction("FwRechKode", {})));
  const bool bezahlt = chck(zahl(s, "ZAHLUNG")) != 0;
  if (nArt == 0 && bezahlt) {
    geld(s, "ZAHLUNG", 0);
    if (!haus) geld(s, "FW_ZAHLUNG", 0);
  } else if (nArt == 0) {
    zeileVoll(haus, mitSkonto(r));
  } else if (lang::isFunction("QXEMASK")) {
    if (haus) lang::callFunction("QXEMASK", {Value("FI KZ TEILZ"), Value("/ESC=on")});
    else lang::callFunction("QXEMASK", {Value("FI KZ TEILZ FWR")});
  }
  // 15 a line without payment goes, and the item is free again
  table::selectArea(s.number());
  if (chck(zahl(s, "ZAHLUNG")) == 0) {
    delsatz();
    table::selectArea(r.number());
    if (satzlock()) {
      text(r, "RSACHBE", " ");
      r.unlock();
    }
    table::selectArea(s.number());
  } else {
    vorzeichen(s, r, art);
  }
  // 16 a discount needs a tax key
  const std::string fart = feld(r, "FART");
  if (!s.deleted() && (fart == "R" || fart == "G") && leer(feld(r, "ST_SCHL")) && !splitSchluessel(r) &&
      zahl(s, "SKONTO") > 0) {
    if (menueText("FI ST FEHLT") == "J" && lang::isFunction("BuchSteuerKorrektur")) {
      table::KeepArea keep;
      table::selectArea(r.number());
      lang::callFunction("BuchSteuerKorrektur", {});
    }
    if (!splitSchluessel(r)) {
      geld(s, "SKONTO", 0);
      geld(s, "FW_SKONTO", 0);
    }
  }
  // 17, 18 the totals, and the list goes on to the next item
  if (!s.deleted()) summeAendern(s, 1);
  table::selectArea(r.number());
  sepa::tasteRunter();
  return 0;
}

int sperre() {
  table::WorkArea& r = satz::areaOf("RECH", "SPERRE");
  table::WorkArea& s = satz::areaOf("SZAHL", "SPERRE");
  if (r.eof() || zeileSuchen(s, sechsStellen(r.recno())) || feld(r, "GESPERRT") == "A") return 0;
  table::selectArea(r.number());
  if (!satzlock()) return 0;
  // under the lock the record is read again: another clerk's hold is seen
  const bool war = feld(r, "GESPERRT") == "J";
  text(r, "GESPERRT", war ? " " : (lockrech(0) ? "J" : " "));
  updFibu("QXRECH.DBF", "A", "Rg./Gut " + feld(r, "FART") + " " + feld(r, "NUMMER") + " KTO " + feld(r, "KONTONR"));
  r.unlock();
  return 0;
}

int KZahlDif(double x) {
  if (x == 0) return 3;
  table::WorkArea& s = satz::areaOf("SZAHL", "KZAHLDIF");
  return chck(KZ_RDIF() - std::fabs(zahl(s, "ZAHLUNG")) - std::fabs(zahl(s, "SKONTO"))) >= 0 ? 3 : 1;
}

}  // namespace qx::fibu::zahllauf

namespace {
namespace zl = qx::fibu::zahllauf;
namespace args = qx::lang::args;
}  // namespace

QX_FUNCTION(KZAHLUNG) { return qx::lang::Value(zl::KZAHLUNG(args::numberOr(args[0]))); }
QX_FUNCTION(sperre) { return qx::lang::Value(zl::sperre()); }
QX_FUNCTION(KZahlDif) { return qx::lang::Value(zl::KZahlDif(args::numberOr(args[0]))); }
