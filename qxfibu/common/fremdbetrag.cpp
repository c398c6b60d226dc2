// The foreign-amount dialog (FWR with its mask hooks) and the display and
// report functions that show a home value or its foreign counterpart.
// The dialog keeps both amounts as entered or computed once: it derives the
// foreign amount only when none is there and the home amount only when the
// foreign one changed; without a rate it computes nothing, keeps the home
// amount and says "Kein Kurs f\x81r <code> am <date>".
#include <cmath>

#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/feldziel.h"
#include "qxfibu/common/waehrung.h"

namespace qx::fibu {
namespace {

using lang::Value;

// An amount as a 2-decimal number as it stands (not rounded by chck, unlike
// geldWert).
Value zweiStellen(double d) { return lang::numberValue(d, 2); }

// The dialog's context back into its variables.
void zurueck(const FwrKontext& k) {
  // Leaves out cSicFwDatum, the three cFld names and nSicBetrag: FWR sets those once, and
  // Nr_FwBetrag updates nSicBetrag itself.
  lang::setVariable("nAktBetrag", zweiStellen(k.nAktBetrag));
  lang::setVariable("nFwBetrag", zweiStellen(k.nFwBetrag));
  lang::setVariable("cFwKode", Value(k.cFwKode));
  lang::setVariable("nFwKurs", Value(k.nFwKurs));
  lang::setVariable("nFwFaktor", Value(k.nFwFaktor));
  lang::setVariable("nFwEinheit", Value(k.nFwEinheit));
  lang::setVariable("cFwDatum", Value(k.cFwDatum));
}

// False (and the clerk told) when the context has no rate.
bool mitKurs(const FwrKontext& k) {
  // A rate of 0 stands for no rate, so the hooks call this before they convert.
  if (k.nFwKurs != 0) return true;
  QxMsgBox("Kein Kurs f\x81r " + textutil::trim(k.cFwKode) + " am " + datlang(k.cSicFwDatum));
  return false;
}

std::string ersteWaehrung() {
  table::WorkArea& info = satz::areaOf("INFO", "FWR");
  // The short key "FW" finds the first currency record. ART is checked as well, so a record of
  // another kind gives "" and not a false code.
  QXSEEK("INFO", 1, Value("FW"));
  return !info.eof() && feld(info, "ART") == "FW" ? feld(info, "KEY1").substr(0, 3) : std::string();
}

// The foreign counterpart of a field or variable name.
std::string fremdName(const std::string& ohne) {
  // "KTO->SALDO" becomes "KTO->FW_SALDO" and "nSaldo" becomes "nFWSaldo". For a variable the first
  // lower-case n counts, wherever it stands; a name without one comes back unchanged.
  std::string s = ohne;
  const auto p = s.find("->");
  if (p != std::string::npos) return s.replace(p, 2, "->FW_");
  const auto n = s.find('n');
  return n == std::string::npos ? s : s.replace(n, 1, "nFW");
}
double cpFwr() { return varZahl("CP_FWR"); }
std::string kontoKode() {
  // Empty when KTO is not open or stands at its end; the callers then fall back to the home value.
  table::WorkArea* k = table::areaByAlias("KTO");
  return k && !k->eof() ? feld(*k, "FW_KODE") : std::string();
}

// Account and open item in one defined foreign currency.
bool gleicheFremdwaehrung() {
  // On success INFO is left standing on the currency's record, and FwDr reads its text from there.
  table::WorkArea* rech = table::areaByAlias("RECH");
  const std::string kk = kontoKode();
  const std::string rk = rech && !rech->eof() ? feld(*rech, "FW_KODE") : std::string();
  if (leer(kk) || leer(rk) || waehrungsKode(kk) != waehrungsKode(rk)) return false;
  table::WorkArea& info = satz::areaOf("INFO", "FWDZ");
  // The record found is compared again, so a seek that stops on a neighbouring key does not count
  // as a defined currency.
  return QXSEEK("INFO", 1, Value("FW" + waehrungsKode(kk))).text() != kEofMarker && feld(info, "ART") == "FW" &&
         feld(info, "KEY1").substr(0, 3) == waehrungsKode(kk);
}

}  // namespace
}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::numberOr;
using qx::lang::args::textOr;
namespace fibu = qx::fibu;
namespace satz = qx::satz;
}  // namespace

// FWR(cFldBetrag, cFldFwBetrag, cFldFwKode, cFwDatum): the dialog "FI FWR BETRAG".
QX_FUNCTION(FWR) {
  const std::string fBetrag = textOr(args[0]), fFw = textOr(args[1]), fKode = textOr(args[2]);
  // The caller's fields are read before the private scope opens and written after it has closed. A
  // caller's own variable named nFwBetrag is therefore not hidden by the dialog's private of that
  // name.
  const auto zBetrag = fibu::feldZiel(fBetrag), zFw = fibu::feldZiel(fFw), zKode = fibu::feldZiel(fKode);
  fibu::FwrKontext k;
  k.nAktBetrag = qx::lang::args::numberOr(fibu::lesen(zBetrag), 0);
  k.nFwBetrag = qx::lang::args::numberOr(fibu::lesen(zFw), 0);
  k.cFwKode = fibu::lesenText(zKode);
  k.cSicFwDatum = textOr(args[3]);
  bool uebernehmen = false;
  {
    qx::lang::PrivateScope scope;
    // Must come before FwrErmKurs, which needs a code to find the rate.
    if (fibu::leer(k.cFwKode)) k.cFwKode = fibu::ersteWaehrung();
    fibu::FwrErmKurs(k);
    // 100.00 home and 0 foreign in CHF at 1.05 give 95.24 foreign. With 1.00 and 0.33 both present
    // nothing is computed, so no rounding difference creeps in.
    if (k.nAktBetrag != 0 && k.nFwBetrag == 0 && k.nFwKurs != 0) fibu::FwrRetBetr(k);
    for (const char* n : {"nAktBetrag", "nFwBetrag", "cFwKode", "cSicFwDatum", "nFwKurs", "nFwFaktor", "nFwEinheit",
                          "cFwDatum", "cFldBetrag", "cFldFwBetrag", "cFldFwKode", "nSicBetrag"})
      qx::lang::declarePrivate(n);
    // Has to follow the declarations above, otherwise the assignments would reach variables of the
    // same names outside the dialog.
    fibu::zurueck(k);
    qx::lang::setVariable("cSicFwDatum", Value(k.cSicFwDatum));
    qx::lang::setVariable("cFldBetrag", Value(fBetrag));
    qx::lang::setVariable("cFldFwBetrag", Value(fFw));
    qx::lang::setVariable("cFldFwKode", Value(fKode));
    // The foreign amount at opening, against which Nr_FwBetrag decides whether the clerk changed
    // it.
    qx::lang::setVariable("nSicBetrag", fibu::zweiStellen(k.nFwBetrag));
    // Without QXEMASK uebernehmen stays false and the caller's fields remain untouched.
    if (qx::lang::isFunction("QXEMASK")) {
      qx::lang::callFunction("QXEMASK", {Value("FI FWR BETRAG"), Value("/ESC=on")});
      // 27 is Esc; any other closing key accepts.
      uebernehmen = fibu::varZahl("n_lkey") != 27;
    }
    // Read back inside the block, while the privates the mask has changed still exist.
    k = fibu::fwrKontextAusVariablen(0);
  }
  if (uebernehmen) {
    fibu::schreiben(zBetrag, fibu::zweiStellen(k.nAktBetrag));
    fibu::schreiben(zFw, fibu::zweiStellen(k.nFwBetrag));
    fibu::schreiben(zKode, Value(k.cFwKode));
  }
  // Esc and acceptance both end with n_lkey 0 and the result 0, so the caller sees the outcome in
  // its fields alone.
  qx::lang::setVariable("n_lkey", Value(0));
  return Value(0);
}

// After input of the foreign amount: a changed amount (or a missing home
// amount) is converted and shown; an unchanged one closes on Enter.
QX_FUNCTION(Nr_FwBetrag) {
  fibu::FwrKontext k = fibu::fwrKontextAusVariablen(0);
  // With 50.00 entered and still 50.00 in nSicBetrag, a home amount of 0 is enough to convert: at
  // 1.05 it becomes 52.50.
  if (!fibu::gleich(k.nFwBetrag, fibu::varZahl("nSicBetrag")) || k.nAktBetrag == 0) {
    if (fibu::mitKurs(k)) fibu::FwrErmBetr(k);
    fibu::zurueck(k);
    qx::lang::setVariable("n_lkey", Value(0));
    // Notes the amount just handled, even when there was no rate. With a home amount present the
    // next Enter then finds it unchanged and returns 9.
    qx::lang::setVariable("nSicBetrag", fibu::zweiStellen(k.nFwBetrag));
    return Value(3);
  }
  return Value(fibu::varZahl("n_lkey") == 13 ? 9 : 0);
}

// The next currency, unless the accounts fix one.
QX_FUNCTION(FwrNextKode) {
  if (!fibu::leer(fibu::textVar("cFKodeSoll")) || !fibu::leer(fibu::textVar("cFKodeHaben"))) return Value(0);
  fibu::FwrKontext k = fibu::fwrKontextAusVariablen(0);
  qx::table::WorkArea& info = satz::areaOf("INFO", "FWRNEXTKODE");
  qx::QXSEEK("INFO", 1, Value("FW" + fibu::waehrungsKode(k.cFwKode)));
  // Steps on from the current code and starts again at the first currency after the last one: the
  // test goes from USD round to CHF, then to JPY.
  info.skip(1);
  if (info.eof() || fibu::leer(fibu::feld(info, "KEY1")) || fibu::feld(info, "ART") != "FW")
    qx::QXSEEK("INFO", 1, Value("FW"));
  k.cFwKode = fibu::feld(info, "KEY1").substr(0, 3);
  fibu::FwrErmKurs(k);
  Value heim;
  const std::string fBetrag = fibu::textVar("cFldBetrag");
  // The caller's field, not nAktBetrag, decides the direction. If it holds 0 the home amount
  // follows from the foreign one, otherwise the foreign amount is derived from the home amount.
  if (!fBetrag.empty()) heim = fibu::lesen(fibu::feldZiel(fBetrag));
  if (fibu::mitKurs(k)) {
    if (qx::lang::args::numberOr(heim, 0) == 0) fibu::FwrErmBetr(k);
    else fibu::FwrRetBetr(k);
  }
  // Also runs without a rate, so the new code is shown although no amount was converted.
  fibu::zurueck(k);
  return Value(0);
}

QX_FUNCTION(FwChange) {
  Value s;
  // A switch that is missing or not logical counts as off, so the first call turns it on.
  const bool an = qx::lang::tryGetVariable("CP_FwrSchalter", s) && s.isLogical() && s.logical();
  qx::lang::setVariable("CP_FwrSchalter", Value(!an));
  return Value(6);
}

QX_FUNCTION(DispFwBetrag) {
  const std::string kode = textOr(args[0]);
  if (!fibu::istFremd(kode)) return Value(std::string());
  const double b = numberOr(args[1], 0);
  const bool sh = args[2].isLogical() && args[2].logical();
  // The sign is dropped and ermSH gives the side instead: -1234.5 shows as 1234.50 S. Without the
  // side a blank takes its place and the columns stay aligned.
  return Value(qx::lang::formatNumber(std::fabs(b), 14, 2) + " " + (sh ? fibu::ermSH(b) : std::string(" ")));
}

QX_FUNCTION(FwStr) {
  Value s;
  const bool an = qx::lang::tryGetVariable("CP_FwrSchalter", s) && s.isLogical() && s.logical();
  const double b = numberOr(args[0], 0);
  const int len = intOr(args[1], 10), dec = intOr(args[2], 2);
  // Blanks of the full width keep report columns in place. A negative length is raised to 0, as
  // the cast would otherwise make it a huge size.
  if (!an || b == 0) return Value(std::string(static_cast<std::size_t>(std::max(len, 0)), ' '));
  return Value(qx::lang::formatNumber(b, len, dec));
}

QX_FUNCTION(FwKTO) {
  const std::string ohne = textOr(args[0]);
  // With nSaldo 5 and nFWSaldo 7 the result is 7 when CP_FWR is 2 and the account has a currency,
  // and 5 when either condition fails.
  if (fibu::cpFwr() < 2 || fibu::leer(fibu::kontoKode())) return fibu::lesen(fibu::feldZiel(ohne));
  return fibu::lesen(fibu::feldZiel(fibu::fremdName(ohne)));
}

QX_FUNCTION(FwBetr) {
  const std::string mit = textOr(args[0]);
  std::string ohne = mit;
  // Works the other way round from FwKTO: the foreign name is passed in and the home name made
  // from it, "KTO->FW_SOLL" giving "KTO->SOLL".
  for (std::size_t p; (p = ohne.find("FW_")) != std::string::npos;) ohne.erase(p, 3);
  const std::string kode = fibu::lesenText(fibu::feldZiel(textOr(args[1])));
  if (fibu::cpFwr() < 2 || fibu::leer(kode)) return fibu::lesen(fibu::feldZiel(ohne));
  return fibu::lesen(fibu::feldZiel(mit));
}

QX_FUNCTION(FwKode) {
  qx::table::WorkArea& a = satz::areaOf(textOr(args[0]), "FWKODE");
  const std::string kode = fibu::feld(a, "FW_KODE");
  if (fibu::cpFwr() < 2 || fibu::leer(kode)) return satz::areaOf("SYSDAT", "FWKODE").get("FW_AKTFW");
  return Value(kode);
}

QX_FUNCTION(FwSaldo) {
  qx::table::WorkArea& a = satz::areaOf(textOr(args[0]), "FWSALDO");
  auto z = [&](const char* n) {
    // A field the area does not have counts as 0, so tables without FW_ or opening fields can be
    // passed too.
    Value v = a.fieldPos(n) ? a.get(n) : Value(0);
    return v.isNumber() ? v.asDouble() : 0.0;
  };
  const double fremd = fibu::chck(z("FW_HABEN") - z("FW_SOLL") + z("FW_E_SALDO"));
  // Credit less debit plus E_SALDO: 100 HABEN, 30 SOLL and 5 E_SALDO give 75, and a debit balance
  // is negative.
  const double heim = fibu::chck(z("HABEN") - z("SOLL") + z("E_SALDO"));
  Value s;
  const bool an = qx::lang::tryGetVariable("CP_FwrSchalter", s) && s.isLogical() && s.logical();
  // The currency is taken from the current KTO record, not from the area passed in, so KTO must
  // stand on the matching account.
  return fibu::zweiStellen(an && fibu::istFremd(fibu::kontoKode()) ? fremd : heim);
}

QX_FUNCTION(FwDz) {
  const std::string f = textOr(args[0]);
  const int len = intOr(args[1], 10), dec = intOr(args[2], 2);
  if (!fibu::gleicheFremdwaehrung())
    return qx::lang::callFunction("DZ", {fibu::lesen(fibu::feldZiel(f)), Value(len), Value(dec)});
  // An amount that is no number counts as 0 and prints as blanks.
  const double v = qx::lang::args::numberOr(fibu::lesen(fibu::feldZiel(fibu::fremdName(f))), 0);
  if (v == 0) return Value(std::string(static_cast<std::size_t>(std::max(len, 0)), ' '));
  return Value(qx::lang::formatNumber(v, len, dec));
}

QX_FUNCTION(FwDr) {
  if (!fibu::gleicheFremdwaehrung()) return satz::areaOf("SYSDAT", "FWDR").get("FW_AKTFW");
  // Depends on the INFO position gleicheFremdwaehrung has just set; a seek in INFO between the two
  // would print another record's text.
  return Value(fibu::feld(satz::areaOf("INFO", "FWDR"), "TEXT1").substr(0, 4));
}
