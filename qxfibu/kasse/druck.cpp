// Further commands of the cash-book window: the print of the account's
// lines of the period through the report engine (QXLISTEKassenbuch.INI,
// its after-position hook KASSE_DRUCK_NachPos), the move to another
// period (the period's cash book made from its definition when missing),
// the renaming of a cash account and the caption colours of the commands.
#include <cstdlib>
#include <ctime>
#include <string>

#include "basics/function/records/dbfclose.h"
#include "basics/druck/lilafunktion.h"
#include "platform/lang/args.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/kasse/kasse_intern.h"

namespace qx::fibu::kasse {

int KASSE_BESTAND();
int kassenbuchOeffnen(const std::string& dir);

namespace {

using lang::Value;

// A function that is not registered gives an empty value instead of an error, so callers have to
// test the result's type before using it.
Value rufe(const char* name, std::initializer_list<Value> args = {}) {
  if (!lang::isFunction(name)) return Value();
  return lang::callFunction(name, args);
}

// Splits '202403' into 2024 and 3. The length test comes first because substr throws when its
// start lies behind the end. OPENPERIODE reports success with 0.
bool oeffne(const std::string& p) {
  return p.size() >= 6 && OPENPERIODE(std::atoi(p.substr(0, 4).c_str()), std::atoi(p.substr(4, 2).c_str()), p) == 0;
}

// The time of the program's clock (the test clock in a test), HH:MM.
std::string uhrzeit() {
  const Value t = lang::callFunction("TIME", {});
  return t.isText() ? t.text().substr(0, 5) : std::string();
}

}  // namespace

// Returns 0 without showing anything while a voucher is being edited (cEditNr filled), otherwise
// 1, even after Esc.
int KASSE_DRUCK() {
  if (!leer(textVar("cEditNr"))) return 0;
  lang::PrivateScope scope;
  lang::declarePrivate("cDruckDatum", Value(satz::publicText("cp_datum") + " / " + uhrzeit()));
  rufe("QXEMASK", {Value("FI KASSE DRU"), Value("/Q=27 /Q=-9 /Q=-3 /Q=-2 /Q=-5 ")});
  const int k = lkey();
  const std::string def = satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss") + "QXLISTEKassenbuch.INI";
  if (k == -2) {
    rufe("LiLaDruck", {Value(def), Value("/DESIGNER")});
  } else if (k == -3 || k == -5) {
    table::WorkArea& kas = satz::areaOf("KASBU", "KASSE_DRUCK");
    table::selectArea(kas.number());
    // Sets the table on the first line of this account and period; from there KASSE_DRUCK_NachPos
    // moves on line by line.
    QXSEEK("KASBU", 1, Value(zeilenKey()));
    LiLaDruck(Value(def), Value(k == -3 ? "/START /EXCEL" : ""));
  }
  return 1;
}

// Returns 0 as long as the next line still belongs to the key of the account and period, and 1 to
// end the print.
int KASSE_DRUCK_NachPos() {
  table::WorkArea& kas = satz::areaOf("KASBU", "KASSE_DRUCK_NACHPOS");
  table::selectArea(kas.number());
  kas.skip(1);
  return zeileDesKontos(kas, zeilenKey()) ? 0 : 1;
}

// nWahl 0 lets the user pick from the register, any other value is passed to OPEN2PERIODE as a
// step. The old period is kept in alt first, because each failure on the way returns to it.
int KASSE_Periode(int nWahl) {
  const std::string alt = textVar("cPeriode");
  if (!leer(textVar("cEditNr"))) return 0;
  table::WorkArea& info = satz::areaOf("INFO", "KASSE_PERIODE");
  if (nWahl == 0) {
    {
      satz::KeepArea keep;
      QXSEEK("INFO", 1, Value("P0"));
      table::selectArea(info.number());
      rufe("QXSUCHE", {Value("FI BUCH PER"), Value("INFO")});
    }
    // Esc, the end of the table or a record of another kind leaves the open period untouched; it
    // is closed only once a valid choice is there.
    if (lkey() != 27 && !info.eof() && feld(info, "ART") == "P0") {
      CLOSEPERIODE();
      lang::setVariable("cPeriode", Value(feld(info, "KEY1").substr(0, 6)));
      if (!oeffne(textVar("cPeriode"))) {
        lang::setVariable("cPeriode", Value(alt));
        oeffne(alt);
      }
    }
  } else {
    OPEN2PERIODE(nWahl);
  }
  {
    satz::KeepArea keep;
    QXSEEK("INFO", 1, Value("P0" + textVar("cPeriode")));
    lang::setVariable("cDirPeriode", Value(periodenVerzeichnis(feld(info, "TEXT1"))));
  }
  // Result 0 means the book is usable. With any other, period, cPeriode and cDirPeriode are all
  // set back before the old book is reopened, since it is found through that directory. 1 shows
  // the file as in use.
  const int k = kassenbuchOeffnen(textVar("cDirPeriode"));
  if (k != 0) {
    // the cash book of the new period cannot be used: back to the old one
    CLOSEPERIODE();
    lang::setVariable("cPeriode", Value(alt));
    oeffne(alt);
    {
      satz::KeepArea keep;
      QXSEEK("INFO", 1, Value("P0" + alt));
      lang::setVariable("cDirPeriode", Value(periodenVerzeichnis(feld(info, "TEXT1"))));
    }
    kassenbuchOeffnen(textVar("cDirPeriode"));
    maske(k == 1 ? "DATEI IN BENUTZ" : "FALSCHE");
  }
  if (formDa())
    lang::eval("IF(oProjekt:oEmask == NIL, nil, oProjekt:oEmask:nStatus := " + std::string(textVar("cSperre") == "J" ? "1" : "5") +
               ")");
  KASSE_BESTAND();
  table::WorkArea* kas = table::areaByAlias("KASBU");
  setzen("tfEigBelNr", Value(kas && feldDa(*kas, "EIGBELNR") && !varWahr("tfKTraeger")));
  setzen("cLfdChar", Value(std::string(" ")));
  setzen("cEMBelNr", Value(drei(static_cast<long>(varZahl("nLfdNr")))));
  for (const char* r : {"KOPF-PERIODE-ZAHL", "KOPF-PERIODE-GESPERRT", "INFO-*", "EMASK-*", "BEFEHLE-*"}) auffrischen(r);
  listeLaden("END");
  return 8;
}

// Esc, a non-text result or a failed lock leaves the name as it was; the return value is 1 in each
// case.
int KASSE_NameAendern() {
  table::WorkArea* a = table::currentArea();
  if (!a || a->eof()) return 1;
  const Value r = rufe("QxEingabe", {Value(feld(*a, "NAME")), Value("Name "), Value(30LL), Value(0LL), Value(50LL)});
  if (lkey() == 27 || !r.isText()) return 1;
  if (!satzlock()) return 1;
  text(*a, "NAME", r.text());
  a->unlock();
  a->commit();
  return 1;
}

// An open entry is tested first and decides alone: key -10 gives 1 then, but 27 in a locked period
// without an entry.
int Kasse_getSchriftFarbe(int nKey) {
  if (!leer(textVar("cEditNr"))) {
    if (nKey == -1) return 14;
    for (int k : {-2, -3, -4, -5, -7, -8, -11})
      if (nKey == k) return 27;
    return 1;
  }
  if (textVar("cSperre") == "J")
    for (int k : {-1, -2, -3, -4, -7, -8, -10, 28})
      if (nKey == k) return 27;
  return 1;
}

}  // namespace qx::fibu::kasse

using qx::lang::Value;
namespace kd = qx::fibu::kasse;

QX_FUNCTION(KASSE_DRUCK) { return Value(kd::KASSE_DRUCK()); }
QX_FUNCTION(KASSE_DRUCK_NachPos) { return Value(kd::KASSE_DRUCK_NachPos()); }
QX_FUNCTION(KASSE_Periode) { return Value(kd::KASSE_Periode(static_cast<int>(qx::lang::args::intOr(args[0], 0)))); }
QX_FUNCTION(KASSE_NameAendern) { return Value(kd::KASSE_NameAendern()); }
QX_FUNCTION(Kasse_getSchriftFarbe) {
  return Value(kd::Kasse_getSchriftFarbe(static_cast<int>(qx::lang::args::intOr(args[0], 0))));
}
