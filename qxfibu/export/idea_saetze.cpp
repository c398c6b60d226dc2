// The booking records of the audit export for IDEA (formats in idea.h):
// the one-record and the two-record form with their tax records, the file
// change at the record limit, the signed tax for the field list and the
// last day of a period.
#include <string>
#include <vector>

#include "basics/function/helpers/datum.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/dates.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/export/idea.h"
#include "qxfibu/export/quarn.h"

namespace qx::fibu::idea {

using lang::Value;

namespace {

table::WorkArea& bereich(const char* alias, const char* fn) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a) lang::raiseError(lang::kGenNoAlias, "Alias does not exist", fn, {Value(alias)});
  return *a;
}

// The file change: once per booking, before its first record.
void dateiWechsel() {
  // The limit is tested before a booking and never inside one, so its records stay in one file,
  // which may pass the limit a little: at a limit of 64000 with 63999 records, a booking of four
  // records brings the file to 64003. A limit of 0 or less means no file change.
  table::WorkArea& e = bereich("EXCEL", "IDEA_BuchSatz");
  const double grenze = varZahl("nAnzDatenSaetze");
  if (grenze > 0 && static_cast<double>(e.lastRec()) >= grenze) {
    // The number goes up first, since neueIdeaDatei takes the file name from it. That call also
    // closes EXCEL, so e must not be used afterwards.
    varSetzen("nDateiNr", Value(static_cast<long long>(varZahl("nDateiNr")) + 1));
    neueIdeaDatei();
  }
}

// The booking's values the records are computed from.
struct Buchung {
  std::string soll, haben, stSchl, stSh;
  double betrag = 0, stBetrag = 0;
  bool steuer = false;  // a tax line
  std::string t, tName;  // its tax account and that account's name
};

// Takes the booking's values once, before any record is filled. The tax account and its name are
// looked up only for a tax line and stay empty otherwise.
Buchung lesen() {
  table::WorkArea& b = bereich("BUCH", "IDEA_BuchSatz");
  Buchung x;
  x.soll = feld(b, "SOLL");
  x.haben = feld(b, "HABEN");
  x.stSchl = feld(b, "ST_SCHL");
  x.stSh = feld(b, "ST_SH");
  x.betrag = zahl(b, "BETRAG");
  x.stBetrag = zahl(b, "ST_BETRAG");
  // The empty test on stSh comes before find, because an empty text would be found at position 0
  // and pass for S or H.
  x.steuer = !leer(x.stSchl) && x.stBetrag != 0 && !leer(x.stSh) && std::string("SH").find(x.stSh.substr(0, 1)) != std::string::npos;
  if (x.steuer) {
    x.t = textVon(QXSEEK("INFO", 1, Value("ST" + x.stSchl), Value("info->text5"))).substr(0, 7);
    x.tName = textVon(QXSEEK("ZWIKTO", 1, Value(x.t), Value("ZWIKTO->KONTOBEZ")));
  }
  return x;
}

// The expressions' values of a record just filled.
struct Fuellung {
  std::string kontonr, kontobez, gkonto, gkontobez;
};

// A blank record appended to EXCEL, field k from line k of aFelder.
Fuellung fuellen() {
  // Evaluates all lines first and appends afterwards, so no expression sees the new, half-filled
  // record. Lines beyond the table's field count are ignored; fields without a line stay as
  // satzadd left them.
  table::WorkArea& e = bereich("EXCEL", "IDEA_BuchSatz");
  table::selectArea(e.number());
  const Value felder = varWert("aFelder");
  std::vector<Value> werte;
  if (felder.isArray()) {
    const std::vector<lang::ExprRef>& zeilen = quarn::feldAusdruecke(felder);
    for (std::size_t k = 0; k < zeilen.size() && static_cast<int>(k) < e.fieldCount(); ++k) {
      // A line without an expression still adds an empty value, which keeps line k on field k; the
      // put loop then skips it.
      werte.push_back(zeilen[k] ? zeilen[k]->eval() : Value());
      // An expression may select another work area, and the next line expects EXCEL again.
      table::selectArea(e.number());
    }
  }
  satzadd();
  for (std::size_t k = 0; k < werte.size(); ++k)
    if (!werte[k].isNil()) e.put(static_cast<int>(k + 1), werte[k]);
  // Read back from the record as copies, so a caller can still use the names after overwriting
  // these fields.
  return {feld(e, "KONTONR"), feld(e, "KONTOBEZ"), feld(e, "GKONTO"), feld(e, "GKONTOBEZ")};
}

void betrag(double v) { geld(bereich("EXCEL", "IDEA_BuchSatz"), "BETRAG", v); }
void steuer(double v) { geld(bereich("EXCEL", "IDEA_BuchSatz"), "STEUERBETR", v); }
void setze(const char* f, const std::string& v) { text(bereich("EXCEL", "IDEA_BuchSatz"), f, v); }

void fertig() {
  table::WorkArea& e = bereich("EXCEL", "IDEA_BuchSatz");
  e.unlock();
}

// The tax record of a view: the tax account on the side of the tax.
void steuerSatz(const Buchung& b) {
  fuellen();
  if (b.stSh.substr(0, 1) == "S") {
    setze("KONTONR", b.t);
    setze("KONTOBEZ", b.tName);
  } else {
    setze("GKONTO", b.t);
    setze("GKONTOBEZ", b.tName);
  }
  setze("STEUERSCHL", "");
  steuer(0);
  betrag(b.stBetrag);
  fertig();
}

// Puts the caller's work area back.
class Zurueck {
 public:
  // Declared first in both writers, before the file change and the filling select other areas; the
  // destructor restores the caller's area on every way out of the block.
  Zurueck() : n_(table::currentAreaNumber()) {}
  ~Zurueck() { table::selectArea(n_); }
  Zurueck(const Zurueck&) = delete;
  Zurueck& operator=(const Zurueck&) = delete;

 private:
  int n_;
};

}  // namespace

std::string ideaNeu(long long nummer) { return quarn::neuName(ideaDatei(nummer)); }

std::string ideaSchreibDatei(long long nummer) { return varWahr("lIDEANeben") ? ideaNeu(nummer) : ideaDatei(nummer); }

// Needs nDateiNr, aExcINI and the name values set beforehand. EXCEL is closed first so that the
// alias is free for the new table.
void neueIdeaDatei() {
  closedbf("EXCEL");
  const Value struktur = INIFind(varWert("aExcINI"), Value("EXCEL"), "DBF-STRUKTUR");
  const std::string datei = ideaSchreibDatei(static_cast<long long>(varZahl("nDateiNr")));
  table::createTable(datei, table::structureFromArray(struktur), "DBFNTX");
  table::useArea(true, "DBFNTX", datei, "EXCEL", false);
}

std::string ideaDatei(long long nummer) {
  // Padded to at least three digits: 7 gives _007, while 1000 stays _1000. Folder and name are
  // joined as they are, so cIDEALaufwerk must already end in a backslash.
  std::string n = std::to_string(nummer);
  while (n.size() < 3) n = "0" + n;
  return textVar("cIDEALaufwerk") + textVar("cIDEADatei") + "_" + n + ".DBF";
}

int IDEA_BuchSatz() {
  Zurueck z;
  dateiWechsel();
  const Buchung b = lesen();
  // Without the split the record stays as the field lines filled it. With it, a booking of 119
  // with 19 tax becomes one record of 100 and a tax record of 19.
  const bool split = b.steuer && textVar("cMwstBuch") == "J";
  fuellen();
  if (split) {
    steuer(0);
    betrag(b.betrag - b.stBetrag);
  }
  fertig();
  if (split) steuerSatz(b);
  return 0;
}

// Here a tax line is split whatever cMwstBuch says. Debit account A, credit account B, tax account
// T, 119 with 19 tax on side S gives A/B 100, T/B 19, B/A -100 and B/T -19. On side H the tax
// records are A/T 19 and T/A -19. The four amounts add up to 0 either way.
int IDEA_2BuchSatz() {
  Zurueck z;
  dateiWechsel();
  const Buchung b = lesen();
  // the debit view and its tax
  fuellen();
  if (b.steuer) {
    betrag(b.betrag - b.stBetrag);
    steuer(b.stSh.substr(0, 1) == "H" ? b.stBetrag : -b.stBetrag);
  }
  fertig();
  if (b.steuer) steuerSatz(b);
  // the credit view and its tax
  const Fuellung f = fuellen();
  // The field lines give the debit view again, so the sides are swapped by hand: the numbers come
  // from the booking, the names crosswise from the copies in f.
  setze("KONTONR", b.haben);
  setze("KONTOBEZ", f.gkontobez);
  setze("GKONTO", b.soll);
  setze("GKONTOBEZ", f.kontobez);
  betrag(-b.betrag);
  steuer(0);
  setze("STEUERSCHL", "");
  // Replaces the gross amount set just above by the net one, so -119 becomes -100; the tax follows
  // in a record of its own.
  if (b.steuer) betrag(-(b.betrag - b.stBetrag));
  fertig();
  if (b.steuer) {
    const Fuellung g = fuellen();
    // On side H the tax account takes the place of the credit account and the debit account moves
    // to the contra side; on side S the credit account moves to KONTONR and the tax account
    // becomes its contra account.
    if (b.stSh.substr(0, 1) == "H") {
      setze("GKONTO", g.kontonr);
      setze("GKONTOBEZ", g.kontobez);
      setze("KONTONR", b.t);
      setze("KONTOBEZ", b.tName);
    } else {
      setze("KONTONR", g.gkonto);
      setze("KONTOBEZ", g.gkontobez);
      setze("GKONTO", b.t);
      setze("GKONTOBEZ", b.tName);
    }
    betrag(-b.stBetrag);
    setze("STEUERSCHL", "");
    steuer(0);
    fertig();
  }
  return 0;
}

// The sign depends on the side of the tax and on the kind of the account opposite it, read from
// KTO. For 19 on side S the result is 19, or -19 when the credit account is a debtor; on side H it
// is -19, or 19 when the debit account is a debtor.
double IDEA_Steuer() {
  table::WorkArea& b = bereich("BUCH", "IDEA_Steuer");
  const std::string sh = feld(b, "ST_SH").substr(0, 1);
  const double st = zahl(b, "ST_BETRAG");
  if (st == 0 || leer(feld(b, "ST_SCHL")) || leer(sh)) return 0;
  const std::string gegen = sh == "S" ? feld(b, "HABEN") : feld(b, "SOLL");
  const std::string art = textVon(QXSEEK("KTO", 1, Value(gegen), Value("kto->art")));
  if (art.substr(0, 1) == "D") return sh == "S" ? -st : st;
  return sh == "H" ? -st : st;
}

std::string LTagDat(const std::string& periode) {
  const std::string monat = periode.size() >= 6 ? periode.substr(4, 2) : std::string();
  if (std::string(",04,06,09,11,").find("," + monat + ",") != std::string::npos && monat.size() == 2)
    return datlang(periode.substr(0, 6) + "30");
  if (monat == "02") {
    // February ends the day before 1 March, which takes care of leap years: 202402 gives
    // 29.02.2024 and 202302 gives 28.02.2023. A year that yields no date returns an empty text.
    const std::int32_t maerz = lang::stod(periode.substr(0, 4) + "0301");
    return maerz ? datlang(lang::dtos(maerz - 1)) : std::string();
  }
  // Every other month part ends here with day 31, including 13.
  return datlang(periode.substr(0, 6) + "31");
}

}  // namespace qx::fibu::idea

namespace {
namespace idea = qx::fibu::idea;
using qx::lang::Value;
using qx::lang::args::textOr;
QX_FUNCTION(IDEA_BuchSatz) { return Value(static_cast<long long>(idea::IDEA_BuchSatz())); }
QX_FUNCTION(IDEA_2BuchSatz) { return Value(static_cast<long long>(idea::IDEA_2BuchSatz())); }
// Returned through geldWert, as a money value, where the other functions here return a plain
// Value.
QX_FUNCTION(IDEA_Steuer) { return qx::fibu::geldWert(idea::IDEA_Steuer()); }
QX_FUNCTION(LTagDat) { return Value(idea::LTagDat(textOr(args[0]))); }
}  // namespace
