// The field callbacks of the booking form's first fields: the booking kind
// (BUCH_NR_ART), the voucher date (BUCH_CHECK_BelDatum), the debit and
// credit accounts (BUCH_NR_SOLL, BUCH_NR_HABEN), the amount
// (BUCH_NR_BETRAG), the account display (DisplayKto) and the tax key's
// condition (OK_Steuer).  They read and write the booking context by name;
// the lookups, the foreign-amount dialog, the payment modes and the side
// windows are called by name (a lookup that is not there counts as Esc, a
// payment mode that is not there is named).
#include <cstdlib>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "basics/masken/forms/runner.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/buchen/buchung_intern.h"

namespace qx::fibu {

using namespace buchen;

namespace {

// A name that is not registered gives an empty Value instead of an error. Callers can therefore
// treat a missing helper like one without a result, as BUCH_NR_BETRAG does when it tests
// fw.isText().
Value rufe(const char* name, std::initializer_list<Value> args = {}) {
  if (!lang::isFunction(name)) return Value();
  return lang::callFunction(name, args);
}
void refresh() { rufe("Buch_EmaskReFresh"); }

// A run of another subsystem, by name (the payments stand on the booking).
void modul(const char* name, std::initializer_list<Value> args) { lang::callFunction(name, args); }

// Positions the alias on the account unless it stands there; true when it does.
bool aufKonto(const char* alias, const std::string& konto) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a || leerWeiss(konto)) return false;
  // KONTONR is compared at its full width of 7, so a shorter account number has to be padded
  // before both the comparison and the seek. An alias already on the account is not sought again.
  const std::string k = pad(konto, 7);
  if (a->eof() || feld(*a, "KONTONR") != k) QXSEEK(alias, 1, Value(k));
  // The seek alone proves nothing: the record reached is compared once more, so a number the chart
  // lacks gives false.
  return !a->eof() && feld(*a, "KONTONR") == k;
}

}  // namespace

// An amount as a booking type or a clerk writes it: a decimal comma or
// point, thousands marks ("1.234,50" is 1234.50; points with a comma after
// them, and several points, are thousands marks).
double betragAusText(std::string_view roh) {
  std::string t = textutil::trim(roh);
  const std::size_t komma = t.rfind(',');
  std::string s;
  if (komma != std::string::npos) {
    for (std::size_t i = 0; i < t.size(); ++i) {
      // Only points before the last comma are dropped, and that comma becomes the decimal point:
      // "1.234,50" turns into "1234.50".
      if (t[i] == '.' && i < komma) continue;  // thousands mark
      s += i == komma ? '.' : t[i];
    }
  } else {
    // Without a comma the count of points decides. "1.234.567" loses both and is 1234567, while
    // the single point in "12.50" stays a decimal point. Empty text ends as 0, because strtod
    // finds no number.
    std::size_t punkte = 0;
    for (char c : t) punkte += c == '.';
    for (char c : t)
      if (!(c == '.' && punkte > 1)) s += c;
  }
  return chck(std::strtod(s.c_str(), nullptr));
}

// Returns 0 when the tax key is blank or one of the two accounts admits it, otherwise 2. With
// behalten false the key in cSteuer is first replaced by the STEUER field of the account on the
// side cStSH names, so a key entered by hand survives only with behalten true.
int OK_Steuer(bool behalten) {
  const std::string soll = varText("cSoll"), haben = varText("cHaben");
  // With an account missing, or when defSteuer answers 1, no key may remain, so cSteuer is blanked
  // even if behalten is true.
  if (leerWeiss(soll) || leerWeiss(haben) || defSteuer(soll, haben) == 1) {
    lang::setVariable("cSteuer", Value("   "));
    return 2;
  }
  const bool sollSeite = varText("cStSH") == "S";
  table::WorkArea* s = table::areaByAlias("S_KTO");
  table::WorkArea* h = table::areaByAlias("H_KTO");
  if (!behalten) {
    table::WorkArea* seite = sollSeite ? s : h;
    lang::setVariable("cSteuer", Value(pad(seite && !seite->eof() ? feld(*seite, "STEUER") : std::string(), 3)));
  }
  const std::string aender = varText("cSteuerAen");
  auto erlaubt = [&](table::WorkArea* a) {
    const std::string art = a && !a->eof() ? textutil::trim(feld(*a, "STEUERART")) : std::string();
    // The test for an empty STEUERART is needed because find() reports an empty string as present
    // in any text, which would admit every account without one.
    return !art.empty() && aender.find(art) != std::string::npos;
  };
  return leerWeiss(varText("cSteuer")) || erlaubt(s) || erlaubt(h) ? 0 : 2;
}

// Returns "NEXT" after a DSG record was picked in the mask, the field name "cBuchArt" when the
// kind was reset to "B  ", and 0 otherwise. Kinds with a run of their own start it here and never
// reach the presets.
Value BUCH_NR_ART() {
  if (lkey() == -6) {
    const char* maske = "QXFIB_BUCHART.MSK";
    if (Qxfile(maske)) {
      forms::QXPROJEKT(Value(maske));
    } else {
      QxError(std::string("Datei ") + maske + " nicht vorhanden !");
      // Setting the key to 27 keeps the branch for key 13 below from reading an INFO record nobody
      // chose.
      lang::setVariable("n_lkey", Value(27));
    }
    if (lkey() == 13) {
      table::WorkArea& info = satz::areaOf("INFO", "BUCH_NR_ART");
      lang::setVariable("cBuchArt", Value(pad(feld(info, "KEY1"), 3)));
      // DSG takes its values straight from the record picked in the mask and leaves at once,
      // without the seek further down, which goes by the three-character kind alone.
      if (varText("cBuchArt") == "DSG") {
        lang::setVariable("cSoll", Value(pad(feld(info, "TEXT3"), 7)));
        lang::setVariable("cHaben", Value(pad(feld(info, "TEXT4"), 7)));
        lang::setVariable("nBetrag", geldWert(betragAusText(feld(info, "TEXT5"))));
        lang::setVariable("cBuchText", Value(pad(feld(info, "TEXT2"), 30)));
        lang::setVariable("c2BuchText", Value(pad(feld(info, "TEXT7"), 30)));
        refresh();
        return Value("NEXT");
      }
      rufe("Projekt_RefreshObjekt", {Value::array({Value("EMASK-BUCHART")})});
    }
  } else if (varZahl("nBank_F6_Buch") > 0) {
    const std::string a = varText("cBuchArt");
    // Returning here leaves accounts, amount and texts as they stand; the presets below would
    // overwrite them.
    if (a.rfind("B ", 0) == 0 || textutil::trim(a) == "RLD") return Value(0);
  }
  // The kind is padded to three characters, which is why the comparisons below carry trailing
  // blanks, as in "DZ ".
  const std::string art = pad(varText("cBuchArt"), 3);
  if (lkey() != -9 && leerWeiss(art)) {
    lang::setVariable("cBuchArt", Value("B  "));
    return Value("cBuchArt");
  }
  auto zurueck = [] {
    lang::setVariable("cBuchArt", Value("B  "));
    return Value("cBuchArt");
  };
  if (art == "DZ ") {
    modul("DZ_Start", {Value(1)});
    return zurueck();
  }
  if (art == "KZ " || art == "LD " || art == "GD ") {
    modul("QxBuchKZ", {Value(art)});
    return zurueck();
  }
  if (art == "SZ ") {
    modul("QxBuchSZahlung", {});
    return zurueck();
  }
  // presets of the booking type
  table::WorkArea& info = satz::areaOf("INFO", "BUCH_NR_ART");
  // KEY1 can be longer than the kind, so several records may begin with DSG. If INFO already
  // stands on one of them it is kept, since a new seek could move to another.
  bool da = art == "DSG" && !info.eof() && feld(info, "ART") == "BA" && feld(info, "KEY1").rfind("DSG", 0) == 0;
  if (!da) {
    QXSEEK("INFO", 1, Value("BA" + art));
    da = !info.eof() && feld(info, "ART") == "BA" && feld(info, "KEY1").substr(0, 3) == art;
  }
  // A kind with a record overwrites all five values, even with blanks, and an empty TEXT5 sets the
  // amount to 0. A kind without one leaves them untouched.
  if (da) {
    lang::setVariable("cSoll", Value(pad(feld(info, "TEXT3"), 7)));
    lang::setVariable("cHaben", Value(pad(feld(info, "TEXT4"), 7)));
    lang::setVariable("nBetrag", geldWert(betragAusText(feld(info, "TEXT5"))));
    lang::setVariable("cBuchText", Value(pad(feld(info, "TEXT2"), 30)));
    lang::setVariable("c2BuchText", Value(pad(feld(info, "TEXT7"), 30)));
  }
  refresh();
  return Value(0);
}

namespace {

// Without the company's range check a voucher date outside the period's
// month is taken only when the clerk confirms it (once per date and period).
bool ausserhalbBestaetigt(const std::string& periode, const std::string& belDat) {
  // Nothing is asked for an incomplete period, for month 13 or for a blank date.
  if (periode.size() < 6 || periode.substr(4, 2) == "13" || leerWeiss(belDat)) return true;
  if (belDat.substr(0, 6) == periode.substr(0, 6)) return true;
  thread_local std::string bestaetigt;
  // Only the last confirmed case is remembered: period 202403 with date 20240131 gives
  // "20240320240131". Another date or period asks again, and a refusal is not stored.
  const std::string fall = periode.substr(0, 6) + belDat;
  if (bestaetigt == fall) return true;
  // Without the menu function nobody can confirm, so the date is refused.
  if (!lang::isFunction("QXMENU")) return false;
  lang::PrivateScope frage;
  const std::string d = belDat.size() >= 8 ? belDat.substr(6, 2) + "." + belDat.substr(4, 2) + "." + belDat.substr(0, 4) : belDat;
  // The question's lines hold 56 characters each: the period opens the
  // second line, so neither line is cut.
  lang::declarePrivate("cMenuTxt", Value("Das Belegdatum " + d + " liegt nicht in der Periode"));
  lang::declarePrivate("cMenu2Txt", Value(periode.substr(4, 2) + "/" + periode.substr(0, 4) +
                                          ". Trotzdem mit diesem Datum buchen ?"));
  const Value a = lang::callFunction("QXMENU", {Value("FRAGE JN")});
  if (!(a.isText() && textutil::trim(a.text()).rfind("J", 0) == 0)) return false;
  bestaetigt = fall;
  return true;
}

}  // namespace

bool BUCH_CHECK_BelDatum() {
  const std::string periode = varText("cPeriode"), check = textutil::trim(varText("cBuchDatumCheck"));
  if (periode.size() < 6 || periode.substr(4, 2) == "13") return true;
  char* end = nullptr;
  const long n = std::strtol(check.c_str(), &end, 10);
  // Only "0" or a positive whole number switches the range check on. A blank, negative or
  // otherwise unreadable setting leads to the question instead.
  if (check.empty() || !(check == "0" || (end && *end == 0 && n > 0))) return ausserhalbBestaetigt(periode, varText("cBelDat"));
  const std::string erster = periode.substr(0, 6) + "01";
  const std::string von = datum::plusMonate(erster, static_cast<int>(-n));
  // The upper bound is the first day after the range and is itself excluded. For period 202403, a
  // setting of 1 allows 20240201 up to but not including 20240501, so 20240131 is refused; 0
  // allows March alone.
  const std::string bis = datum::plusMonate(erster, static_cast<int>(n + 1));
  lang::setVariable("cVonCheckDat", Value(von));
  lang::setVariable("cBisCheckDat", Value(bis));
  const std::string belDat = varText("cBelDat");
  // Dates as YYYYMMDD text sort in calendar order, so plain string comparison suffices. A blank
  // date sorts before von and is refused here, unlike on the confirmation path.
  return !(belDat < von || belDat >= bis);
}

namespace {
// Shared by the debit and credit fields. The next field's name is returned only when the lookup
// under key -6 put a different, non-blank account into the variable; otherwise the result is 0.
Value kontoFeld(const char* var, const char* seite, const char* naechstes) {
  const std::string vorher = varText(var);
  Value ergebnis(0);
  lang::setVariable("cLetztesEingabeFeld", Value(seite));
  if (lkey() == -6) {
    lang::callFunction("KTO_GET", {Value("S"), Value(var), Value(0)});
    const std::string jetzt = varText(var);
    if (jetzt != vorher && !leerWeiss(jetzt)) ergebnis = Value(naechstes);
  }
  // The tax key is fetched anew whenever an account field is handled, so it follows the accounts.
  OK_Steuer(false);
  aufKonto("S_KTO", varText("cSoll"));
  aufKonto("H_KTO", varText("cHaben"));
  refresh();
  rufe("Buch_XT_Load", {Value("O"), Value(varText("cPeriode")), Value(varText("cSoll")), Value(varText("cHaben"))});
  lang::setVariable("n_lkey", Value(0));
  return ergebnis;
}
}  // namespace

Value BUCH_NR_SOLL() { return kontoFeld("cSoll", "SOLL", "cHaben"); }
Value BUCH_NR_HABEN() { return kontoFeld("cHaben", "HABEN", "nBetrag"); }

int BUCH_NR_BETRAG() {
  OK_Steuer(false);
  auto kode = [](const char* alias, const std::string& konto) {
    return aufKonto(alias, konto) ? Value(feld(*table::areaByAlias(alias), "FW_KODE")) : Value("   ");
  };
  const Value fw = rufe("ErmittleFwKode", {kode("S_KTO", varText("cSoll")), kode("H_KTO", varText("cHaben"))});
  // Without a currency code from the helper three blanks stand in, which leaves out both the INFO
  // lookup and the foreign-amount dialog.
  const std::string fKode = fw.isText() ? pad(fw.text(), 3) : std::string("   ");
  lang::setVariable("cFKode", Value(fKode));
  bool markiert = false;
  if (!leerWeiss(fKode)) {
    table::WorkArea& info = satz::areaOf("INFO", "BUCH_NR_BETRAG");
    // The code is padded to the length of KEY1 so that the comparison after the seek covers the
    // whole key and a longer code with the same beginning does not match.
    const std::string key = "FW" + pad(fKode, static_cast<std::size_t>(satz::fieldLen(info, "KEY1")));
    QXSEEK("INFO", 1, Value(key));
    markiert = !info.eof() && feld(info, "ART") + feld(info, "KEY1") == key && feld(info, "TEXT").rfind("J", 0) == 0;
  }
  const int k = lkey();
  // nSic2Betrag holds the amount as the last dialog left it. If both are 100, leaving the field
  // with key 13 opens nothing; after a change to 120 the dialog comes if the currency is marked or
  // a foreign amount exists. Key -6 opens it regardless of a change.
  const bool anders = chck(varZahl("nBetrag")) != chck(varZahl("nSic2Betrag"));
  const bool vorwaerts = k == 13 || k == 24 || k == 9;
  if (!leerWeiss(fKode) && textutil::trim(varText("cBuchArt")) != "KK" &&
      (k == -6 || (anders && vorwaerts && (markiert || chck(varZahl("nFBetrag")) != 0)))) {
    // The old foreign amount belonged to the previous amount, so it is cleared before the dialog
    // gets it.
    if (anders) lang::setVariable("nFBetrag", geldWert(0));
    modul("FWR", {Value("nBetrag"), Value("nFBetrag"), Value("cFKode"), Value(varText("cBelDat"))});
    // Must follow the dialog, which receives nBetrag by name: the amount stored is the one valid
    // afterwards, so the next pass does not count it as changed.
    lang::setVariable("nSic2Betrag", geldWert(varZahl("nBetrag")));
  }
  rufe("Projekt_RefreshObjekt", {Value::array({Value("EMASK-BETRAGFW-*"), Value("EMASK-STEUER*")})});
  return 0;
}

// Gives account number and name for one side, or an empty string if the account is not found. An
// empty form variable falls back to the current BUCH record. It also moves the work areas of that
// side, so it is more than a display.
std::string DisplayKto(std::string_view seite) {
  const bool soll = seite == "S";
  std::string konto = varText(soll ? "cSoll" : "cHaben");
  if (leerWeiss(konto))
    if (table::WorkArea* buch = table::areaByAlias("BUCH")) konto = feld(*buch, soll ? "SOLL" : "HABEN");
  const char* kto = soll ? "S_KTO" : "H_KTO";
  // The totals record is sought by period (6) plus account (7), before the account itself is
  // checked, so this area moves even when the result is empty.
  if (table::areaByAlias(soll ? "S_KTOSUM" : "H_KTOSUM"))
    QXSEEK(soll ? "S_KTOSUM" : "H_KTOSUM", 1, Value(pad(varText("cPeriode"), 6) + pad(konto, 7)));
  if (!aufKonto(kto, konto)) return std::string();
  table::WorkArea& a = *table::areaByAlias(kto);
  return textutil::rtrim(feld(a, "KONTONR")) + " " + feld(a, "KONTOBEZ");
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
}  // namespace

// Only the argument 1 keeps the present tax key; other numbers have it fetched from the account
// again.
QX_FUNCTION(OK_Steuer) { return Value(qx::fibu::OK_Steuer(qx::lang::args::intOr(args[0]) == 1)); }
QX_FUNCTION(BUCH_NR_ART) { return qx::fibu::BUCH_NR_ART(); }
QX_FUNCTION(BUCH_CHECK_BelDatum) { return Value(qx::fibu::BUCH_CHECK_BelDatum()); }
QX_FUNCTION(BUCH_NR_SOLL) { return qx::fibu::BUCH_NR_SOLL(); }
QX_FUNCTION(BUCH_NR_HABEN) { return qx::fibu::BUCH_NR_HABEN(); }
QX_FUNCTION(BUCH_NR_BETRAG) { return Value(qx::fibu::BUCH_NR_BETRAG()); }
QX_FUNCTION(DisplayKto) { return Value(qx::fibu::DisplayKto(textOr(args[0], "S"))); }
