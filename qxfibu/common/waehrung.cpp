/*
 * Converts amounts between a foreign and the home currency, for C++ callers and for scripts
 * through the registered functions at the end. A conversion is two steps on one FwrKontext:
 * FwrErmKurs fills in rate, factor, rate date and unit, then FwrErmBetr or FwrRetBetr computes one
 * amount from the other. FWR2Akt and Akt2FWR run both steps on a context of their own. The script
 * versions of the steps read the context from the caller's variables and write the results back,
 * so there the rate step has to come before the amount step.
 */
#include "qxfibu/common/waehrung.h"

#include <cstdlib>

#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/settings.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu {

namespace {

using lang::Value;

// DESCEND of the runtime, the function the index key calls.
std::string descend(const std::string& t) {
  // Looked up on the first call only and kept for later ones.
  static const lang::FunctionEntry* f = lang::findFunction("DESCEND");
  Value a(t);
  Value* slots[1] = {&a};
  lang::Args args(slots, 1);
  Value r = lang::callEntry(*f, args);
  return r.isText() ? r.text() : std::string();
}

std::string feldText(table::WorkArea& a, std::string_view name) {
  Value v = a.get(name);
  return v.isText() ? v.text() : std::string();
}

double feldZahl(table::WorkArea& a, std::string_view name) {
  Value v = a.get(name);
  return v.isNumber() ? v.asDouble() : 0.0;
}



// The unit of a currency: TEXT2 of its "FW" record, 1 when missing or 0.
double einheit(const std::string& code) {
  table::WorkArea& info = satz::areaOf("INFO", "FWRERMKURS");
  QXSEEK("INFO", 1, Value("FW" + code));
  // The seek may end on no record or on another one, so the record found is checked before its
  // unit is trusted.
  if (info.eof() || feldText(info, "ART") != "FW" || feldText(info, "KEY1").substr(0, 3) != code) return 1;
  // Blank text, or text that does not start with a number, gives 0 here and so counts as unit 1.
  const double e = std::strtod(textutil::trim(feldText(info, "TEXT2")).c_str(), nullptr);
  return e == 0 ? 1 : e;
}

}  // namespace

std::string waehrungsKode(std::string_view code) { return pad(code, 3); }

std::string kursSchluessel(std::string_view code, std::string_view datum) {
  // a month alone is the key's first part, shared by every day of the month
  if (datum.size() == 6) return waehrungsKode(code) + descend(std::string(datum));
  return waehrungsKode(code) + descend(pad(datum, 8));
}

std::string heimWaehrung() { return waehrungsKode(feldText(satz::areaOf("SYSDAT", "FW_AKTFW"), "FW_AKTFW")); }

// Both sides have stored length, so a short code compares equal to its padded form. With no home
// currency set, every non-empty code is foreign.
bool istFremd(std::string_view code) { return !leer(code) && waehrungsKode(code) != heimWaehrung(); }

void FwrErmKurs(FwrKontext& k) {
  const std::string code = waehrungsKode(k.cFwKode);
  k.nFwKurs = 0;
  k.nFwFaktor = 0;
  // Without a matching rate the date asked for stays as the result.
  k.cFwDatum = k.cSicFwDatum;
  if (!leer(code)) {
    table::WorkArea& kurs = satz::areaOf("KURS", "FWRERMKURS");
    const int vorher = kurs.order();
    if (vorher != 1) kurs.setOrder(1);
    // The soft seek stops at the next key when the exact one is missing. Dates descend within a
    // currency, so USD on 20240815 passes 20250101 and lands on 20240701, the newest row not after
    // the date.
    kurs.seek(Value(kursSchluessel(code, k.cSicFwDatum)), true);
    // With no rate that early, the soft seek runs on into the next currency or to the end of the
    // table; the code comparison rejects that row and the rate stays 0.
    if (!kurs.eof() && feldText(kurs, "FW_KODE") == code) {
      k.nFwKurs = feldZahl(kurs, "FW_KURS");
      k.nFwFaktor = feldZahl(kurs, "FW_FAKTOR");
      k.cFwDatum = feldText(kurs, "DATUM");
    }
    if (vorher != 1) kurs.setOrder(vorher);
  }
  // Runs for an empty code too: the thread's soft-seek setting is off after each call, and before
  // the unit is looked up.
  lang::threadSettings().softSeek = false;
  k.nFwEinheit = leer(code) ? 1 : einheit(code);
}

// 1000 units at rate 0.62 and unit 100 give 1000 x 0.62 / 100 = 6.20. Unit 0, which a caller's
// variable can hold, gives 0 instead of a division by zero.
void FwrErmBetr(FwrKontext& k) {
  k.nAktBetrag = k.nFwEinheit == 0 ? 0 : chck(k.nFwBetrag * k.nFwKurs / k.nFwEinheit);
}

// 100 at rate 0.92 and unit 1 give 108.70. A missing rate is 0 and gives amount 0.
void FwrRetBetr(FwrKontext& k) {
  k.nFwBetrag = k.nFwKurs == 0 ? 0 : chck(k.nAktBetrag * k.nFwEinheit / k.nFwKurs);
}

double FWR2Akt(double fwBetrag, std::string_view code, std::string_view datum) {
  FwrKontext k;
  k.nFwBetrag = fwBetrag;
  k.cFwKode = code;
  k.cSicFwDatum = datum;
  FwrErmKurs(k);
  FwrErmBetr(k);
  return k.nAktBetrag;
}

double Akt2FWR(double aktBetrag, std::string_view code, std::string_view datum) {
  FwrKontext k;
  k.nAktBetrag = aktBetrag;
  k.cFwKode = code;
  k.cSicFwDatum = datum;
  FwrErmKurs(k);
  FwrRetBetr(k);
  return k.nFwBetrag;
}

double FWRGetKurs(std::string_view code, std::string_view datum) {
  FwrKontext k;
  k.cFwKode = code;
  k.cSicFwDatum = datum;
  FwrErmKurs(k);
  return k.nFwKurs;
}

// Returns the date asked for when there is no rate, so the date alone does not tell whether one
// was found; FWRGetKurs returns 0 then.
std::string FWRGetDat(std::string_view code, std::string_view datum) {
  FwrKontext k;
  k.cFwKode = code;
  k.cSicFwDatum = datum;
  FwrErmKurs(k);
  return k.cFwDatum;
}

namespace {
double zahlVariable(const char* n, double dflt) {
  lang::Value v;
  return lang::tryGetVariable(n, v) && v.isNumber() ? v.asDouble() : dflt;
}
std::string textVariable(const char* n) {
  lang::Value v;
  return lang::tryGetVariable(n, v) && v.isText() ? v.text() : std::string();
}
}  // namespace

FwrKontext fwrKontextAusVariablen(double einheitOhneWert) {
  FwrKontext k;
  k.nAktBetrag = zahlVariable("nAktBetrag", 0);
  k.nFwBetrag = zahlVariable("nFwBetrag", 0);
  k.cFwKode = textVariable("cFwKode");
  k.cSicFwDatum = textVariable("cSicFwDatum");
  k.nFwKurs = zahlVariable("nFwKurs", 0);
  k.nFwFaktor = zahlVariable("nFwFaktor", 0);
  k.nFwEinheit = zahlVariable("nFwEinheit", einheitOhneWert);
  k.cFwDatum = textVariable("cFwDatum");
  return k;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::numberOr;
using qx::lang::args::textOr;
using qx::fibu::FwrKontext;

// Carries two decimals, so a script sees 92.00 and not 92.
Value geld(double d) { return qx::lang::numberValue(d, 2); }

bool gesetzt(const Value& v) { return v.isText() && v.text().find_first_not_of(' ') != std::string::npos; }
}  // namespace

QX_FUNCTION(FwrErmKurs) {
  FwrKontext k = qx::fibu::fwrKontextAusVariablen(1);
  qx::fibu::FwrErmKurs(k);
  qx::lang::setVariable("nFwKurs", Value(k.nFwKurs));
  qx::lang::setVariable("nFwFaktor", Value(k.nFwFaktor));
  qx::lang::setVariable("cFwDatum", Value(k.cFwDatum));
  // A whole unit goes back as an integer, a fractional one keeps its decimals.
  const long long ganz = static_cast<long long>(k.nFwEinheit);
  qx::lang::setVariable("nFwEinheit", ganz == k.nFwEinheit ? Value(ganz) : Value(k.nFwEinheit));
  return Value(0);
}
QX_FUNCTION(FwrErmBetr) {
  FwrKontext k = qx::fibu::fwrKontextAusVariablen(1);
  qx::fibu::FwrErmBetr(k);
  qx::lang::setVariable("nAktBetrag", geld(k.nAktBetrag));
  return Value(3);
}
QX_FUNCTION(FwrRetBetr) {
  FwrKontext k = qx::fibu::fwrKontextAusVariablen(1);
  qx::fibu::FwrRetBetr(k);
  qx::lang::setVariable("nFwBetrag", geld(k.nFwBetrag));
  return Value(3);
}
QX_FUNCTION(FWR2Akt) { return geld(qx::fibu::FWR2Akt(numberOr(args[0]), textOr(args[1]), textOr(args[2]))); }
QX_FUNCTION(Akt2FWR) { return geld(qx::fibu::Akt2FWR(numberOr(args[0]), textOr(args[1]), textOr(args[2]))); }
QX_FUNCTION(FWRGetKurs) { return Value(qx::fibu::FWRGetKurs(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(FWRGetDat) { return Value(qx::fibu::FWRGetDat(textOr(args[0]), textOr(args[1]))); }
// Returns the second argument when the switch is on and the code is foreign, else the third. A
// switch that is absent or not logical counts as off.
QX_FUNCTION(ifFwr) {
  Value schalter;
  const bool an = qx::lang::tryGetVariable("CP_FwrSchalter", schalter) && schalter.isLogical() && schalter.logical();
  if (!an || !qx::fibu::istFremd(textOr(args[0]))) return args[2];
  return args[1];
}
// The first of the two codes that is foreign wins: with home currency EUR, "EUR" and "USD" give
// "USD". When neither is, the caller's foreign amount is cleared and three blanks returned.
QX_FUNCTION(ErmittleFwKode) {
  for (int i = 0; i < 2; ++i)
    if (gesetzt(args[i]) && qx::fibu::istFremd(args[i].text())) return args[i];
  if (qx::lang::variableExists("nFwBetrag")) qx::lang::setVariable("nFwBetrag", geld(0));
  return Value(std::string("   "));
}
// The code in the current RECH record goes before the variable cFKode; a blank field or a position
// at end of file falls through to the variable, and without that the result is empty.
QX_FUNCTION(FwRechKode) {
  qx::table::WorkArea* rech = qx::table::areaByAlias("RECH");
  if (rech && rech->fieldPos("FW_KODE") && !rech->eof()) {
    Value v = rech->get("FW_KODE");
    if (gesetzt(v)) return v;
  }
  Value k;
  return qx::lang::tryGetVariable("cFKode", k) ? k : Value(std::string());
}
QX_FUNCTION(Eu) { return args[0]; }
