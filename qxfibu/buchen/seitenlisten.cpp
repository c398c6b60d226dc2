// The list side windows of the booking mask, each run in its own task
// thread: the account sheet of the debit and of the credit account
// (Buch_XT_KBLATT), the journal lines of the period (Buch_XT_BUCHUNGEN), the
// open items of the debtor or creditor being booked (Buch_XT_OP) and the
// lines of the bank statement (Buch_XT_KAUSZUG).  A window function declares
// the thread's variables, opens its tables and runs its form not modally; the
// refresh callback its mask file names takes over what the booking mask
// handed over in the task's cargo (only when the cargo's refresh flag is
// set, which it clears, under the task cargo's lock: the window works on a
// copy that later hand-overs leave alone) and re-reads.  The browsers, columns and filters are
// the mask files' (demo/QX5/QXFIB_KBLATT_*.MSK, QXFIB_BUCHUNGEN.MSK,
// QXFIB_OP.MSK, QXFIB_KAUSZUG.MSK).
//
// cSicPeriode is the last period the window opened: a period that cannot be
// opened on a refresh falls back to it.
#include <cstdlib>
#include <string>

#include "basics/function/dialogs/task.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "basics/masken/forms/runner.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/buchen/buchung_intern.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/sysdat.h"

namespace qx::fibu {

using namespace buchen;

namespace {

Value variable(const char* name) {
  Value v;
  return lang::tryGetVariable(name, v) ? v : Value();
}
Value rufe(const char* name, std::initializer_list<Value> args = {}) {
  if (!lang::isFunction(name)) return Value();
  return lang::callFunction(name, args);
}
void privat(const char* name, Value v) { lang::declarePrivate(name, std::move(v)); }
void meldung(const std::string& text) {
  if (lang::isFunction("QxMsgBox")) lang::callFunction("QxMsgBox", {Value(text)});
  else QxError(text);
}

// The period YYYYMM opened as the booking functions open it; true when it is usable.
bool periodeOeffnen(const std::string& p) {
  if (p.size() < 6) return false;
  return OPENPERIODE(std::atoi(p.substr(0, 4).c_str()), std::atoi(p.substr(4, 2).c_str()), p) == 0;
}
std::string periodeText(const std::string& p) { return p.substr(0, 4) + "/" + (p.size() >= 6 ? p.substr(4, 2) : ""); }

// The catalogue tables of a window, in their order; one the installation's
// catalogue does not define (the column-order table QXZWIPOS of some
// installations) is left out.
void oeffnen(std::initializer_list<const char*> tabellen) {
  const Value katalog = variable("aINIQxDateien");
  for (const char* t : tabellen) {
    const Value datei = katalog.isArray() ? rufe("INIFind", {katalog, Value(t), Value("DATEI")}) : Value();
    if (datei.isText() && !textutil::trim(datei.text()).empty()) lang::callFunction("opendbf", {Value(t)});
  }
}

// The variables every window function declares (the company settings, the
// foreign-currency mode off, the switches of discount cost centres and the
// second cost centre where the window has them).
void gemeinsam(bool mitSchaltern) {
  privat("CP_FwrSchalter", Value(false));
  const Value dbi = SysDatIniReadDBF();
  privat("aSysDatDBI", dbi.isArray() ? dbi : Value::newArray());
  if (mitSchaltern) {
    const Value sk = dbi.isArray() ? rufe("INIFindUpper", {dbi, Value("SKONTO"), Value("MIT-KST")}) : Value();
    const std::string s = sk.isText() ? textutil::trim(sk.text()) : std::string();
    privat("tfSkontoKst", Value(s == "J" || s == "ON" || s == "JA"));
    privat("tfKst2", Value(satz::publicText("cp_para").find("KST2=on") != std::string::npos));
  }
}

void rechteLaden() { rufe("Passw_Sperre", {Value("X"), Value("X"), Value("X"), Value("1"), Value("X")}); }

// Runs the window's form: no parent, the task's saved main window as owner, not modal.
void formLaufen(const std::string& maske) {
  const Value task = variable("oQxTaskThread");
  const Value owner = task.isObject() && lang::isMemberVar(task, "oQxHauptSic") ? lang::objectGet(task, "oQxHauptSic") : Value();
  forms::QXPROJEKT(Value(maske), Value(), owner, Value(), Value(false));
}

// A copy of the cargo of the window's task when it asks for a refresh (flag
// element n, cleared here) or the form asks; nil when there is nothing to take.
Value ladung(std::size_t flag, bool vomFormular) {
  return dialogs::takeTaskCargo(variable("oQxTaskThread"), flag, vomFormular);
}
std::string element(const Value& cargo, std::size_t i) {
  if (!cargo.isArray() || cargo.arr().items.size() < i) return {};
  const Value& v = cargo.arr().items[i - 1];
  return v.isText() ? v.text() : std::string();
}

// A refresh's change of period: the new one opened, or the fallback kept.
void periodeWechseln(const std::string& neu) {
  if (neu.empty() || neu == varText("cPeriode")) return;
  CLOSEPERIODE();
  if (periodeOeffnen(neu)) {
    lang::setVariable("cPeriode", Value(neu));
    lang::setVariable("cSicPeriode", Value(neu));
    return;
  }
  meldung("Periode " + neu + " nicht benutzbar !");
  const std::string zurueck = varText("cSicPeriode");
  lang::setVariable("cPeriode", Value(zurueck));
  periodeOeffnen(zurueck);
}

// The form's user variable n (aMSKVariablen), nil when the form has none.
Value formVariable(std::size_t n) {
  const Value a = variable("aMSKVariablen");
  return a.isArray() && a.arr().items.size() >= n ? a.arr().items[n - 1] : Value();
}
void formVariableSetzen(std::size_t n, Value v) {
  Value a = variable("aMSKVariablen");
  if (!a.isArray()) return;
  while (a.arr().items.size() < n) a.arr().items.emplace_back();
  a.arr().items[n - 1] = std::move(v);
}

void titelSetzen(const std::string& titel) {
  const Value projekt = variable("oProjekt");
  if (!projekt.isObject() || !lang::isMemberVar(projekt, "HauptDialog")) return;
  const Value dlg = lang::objectGet(projekt, "HauptDialog");
  if (!dlg.isObject()) return;
  lang::PrivateScope scope;
  lang::declarePrivate("oXtDialog", dlg);
  lang::declarePrivate("cXtTitel", Value(titel));
  lang::eval("oXtDialog:setTitle(cXtTitel)");
}
void elementeAuffrischen(std::initializer_list<const char*> muster) {
  Value a = Value::newArray();
  for (const char* m : muster) a.arr().items.emplace_back(std::string(m));
  rufe("Projekt_RefreshObjekt", {a});
}
// Reloads the form's first browser ("HOME", "END", "REFRESH").
void browserLaden(const char* wie) {
  const Value projekt = variable("oProjekt");
  if (!projekt.isObject() || !lang::isMemberVar(projekt, "aBrowser")) return;
  const Value b = lang::objectGet(projekt, "aBrowser");
  if (!b.isArray() || b.arr().items.empty() || !b.arr().items[0].isObject()) return;
  lang::PrivateScope scope;
  lang::declarePrivate("oXtBrowser", b.arr().items[0]);
  lang::eval(std::string("oXtBrowser:Datenladen('") + wie + "')");
}
// The statement lines (BVK) on the record under the first browser's cursor.
void cursorSatzWaehlen() {
  const Value projekt = variable("oProjekt");
  table::WorkArea* bvk = table::areaByAlias("BVK");
  if (!bvk || !projekt.isObject() || !lang::isMemberVar(projekt, "aBrowser")) return;
  const Value b = lang::objectGet(projekt, "aBrowser");
  if (!b.isArray() || b.arr().items.empty() || !b.arr().items[0].isObject()) return;
  lang::PrivateScope scope;
  lang::declarePrivate("oXtBrowser", b.arr().items[0]);
  lang::declarePrivate("nXtZeile", Value(0));
  lang::declarePrivate("nXtSatz", Value(0));
  lang::eval("oXtBrowser:Datenladen('WERTE', @nXtZeile, @nXtSatz)");
  const double satz = varZahl("nXtSatz");
  if (satz >= 1 && satz <= bvk->lastRec()) bvk->goTo(static_cast<std::uint32_t>(satz));
}
void browserAufSatz(double satz) {
  const Value projekt = variable("oProjekt");
  if (!projekt.isObject() || !lang::isMemberVar(projekt, "aBrowser")) return;
  const Value b = lang::objectGet(projekt, "aBrowser");
  if (!b.isArray() || b.arr().items.empty() || !b.arr().items[0].isObject()) return;
  lang::PrivateScope scope;
  lang::declarePrivate("oXtBrowser", b.arr().items[0]);
  lang::declarePrivate("nXtSatz", Value(satz));
  lang::eval("oXtBrowser:Datenladen('GOWERTE', 1, nXtSatz)");
}

// Name and kind of an account in the chart ("" when it is not there).
std::string kontoFeld(const std::string& konto, const char* feldName) {
  if (leerWeiss(konto)) return {};
  table::WorkArea* kto = table::areaByAlias("KTO");
  if (!kto) return {};
  const Value r = QXSEEK("KTO", 1, Value(pad(konto, 7)));
  if ((r.isText() && r.text() == kEofMarker) || kto->eof() || feld(*kto, "KONTONR") != pad(konto, 7)) return {};
  return feld(*kto, feldName);
}

std::string kblattTitel() {
  const std::string konto = varText("cKontoNr");
  return konto + " " + textutil::trim(kontoFeld(konto, "KONTOBEZ")) + " " + periodeText(varText("cPeriode"));
}

}  // namespace

// ---- account sheet ---------------------------------------------------------------------

void Buch_XT_KBLATT(const std::string& maske, const std::string& periode, const std::string& konto) {
  lang::PrivateScope scope;
  privat("cPeriode", Value(periode));
  privat("cDirPeriode", Value(""));
  privat("cSicPeriode", Value(periode));
  gemeinsam(true);
  privat("cKontoNr", Value(konto));
  privat("cFreiTextSuche", Value(""));
  privat("cKBlatt_Titel", Value());
  oeffnen({"QXSYSDAT", "QXZWIPOS", "QXMENU", "QXEMASK", "QXKTO", "QXINFO"});
  rechteLaden();
  lang::setVariable("cKBlatt_Titel", Value(kblattTitel()));
  if (!periodeOeffnen(periode)) {
    meldung("Periode " + periode + " nicht benutzbar !");
    return;
  }
  QXSEEK("KTOSUM", 1, Value(periode + pad(konto, 7)));
  formLaufen(maske);
  CLOSEPERIODE();
}

int Buch_XT_KBlattReFresh(bool vomFormular) {
  const Value cargo = ladung(3, vomFormular);
  if (cargo.isNil()) return 0;
  periodeWechseln(element(cargo, 1));
  if (vomFormular) {
    formVariableSetzen(4, Value(varText("cKontoNr")));
  } else if (varText("cKontoNr") != element(cargo, 2)) {
    const Value halten = formVariable(3), gehalten = formVariable(4);
    if (halten.isLogical() && halten.logical() && gehalten.isText() && !leerWeiss(gehalten.text()))
      lang::setVariable("cKontoNr", gehalten);
    else
      lang::setVariable("cKontoNr", Value(element(cargo, 2)));
  }
  lang::setVariable("cKBlatt_Titel", Value(kblattTitel()));
  titelSetzen(varText("cKBlatt_Titel"));
  elementeAuffrischen({"KOPF-*", "FUSS-*"});
  browserLaden("END");
  return 0;
}

// ---- bookings of the period ---------------------------------------------------------------

void Buch_XT_BUCHUNGEN(const std::string& maske, const std::string& periode) {
  lang::PrivateScope scope;
  privat("cPeriode", Value(periode));
  privat("cDirPeriode", Value(""));
  privat("cSicPeriode", Value(periode));
  gemeinsam(true);
  privat("cFreiTextSuche", Value(""));
  privat("cBuTitel", Value(""));
  oeffnen({"QXSYSDAT", "QXZWIPOS", "QXMENU", "QXEMASK", "QXKTO", "QXINFO"});
  rechteLaden();
  if (!periodeOeffnen(periode)) {
    meldung("Periode " + periode + " nicht benutzbar !");
    return;
  }
  lang::setVariable("cBuTitel", Value(periodeText(periode)));
  formLaufen(maske);
  CLOSEPERIODE();
}

int Buch_XT_BuchungenReFresh() {
  const Value cargo = ladung(3, false);
  if (cargo.isNil()) return 0;
  periodeWechseln(element(cargo, 1));
  lang::setVariable("cBuTitel", Value(periodeText(varText("cPeriode"))));
  titelSetzen(varText("cBuTitel"));
  elementeAuffrischen({"KOPF-*"});
  browserLaden("HOME");
  return 0;
}

// ---- open items -------------------------------------------------------------------------------

void Buch_XT_OP(const std::string& maske) {
  lang::PrivateScope scope;
  gemeinsam(false);
  privat("cKontoNr", Value(std::string(7, ' ')));
  privat("cRechArt", Value("D"));
  privat("cFreiTextSuche", Value(""));
  privat("cOpTitel", Value(""));
  oeffnen({"QXSYSDAT", "QXZWIPOS", "QXMENU", "QXEMASK", "QXKTO", "QXRECH"});
  rechteLaden();
  formLaufen(maske);
}

int Buch_XT_OPReFresh(bool vomFormular) {
  const Value cargo = ladung(3, vomFormular);
  if (cargo.isNil()) return 0;
  auto personenKonto = [](const std::string& k) {
    const std::string art = kontoFeld(k, "ART");
    return !art.empty() && std::string("DK").find(art) != std::string::npos;
  };
  if (vomFormular) {
    formVariableSetzen(4, Value(varText("cKontoNr")));
  } else {
    const Value halten = formVariable(3), gehalten = formVariable(4);
    if (!(halten.isLogical() && halten.logical()) || !gehalten.isText() || leerWeiss(gehalten.text())) {
      std::string k = element(cargo, 1);
      if (!personenKonto(k)) k = element(cargo, 2);
      if (!personenKonto(k)) k = std::string(7, ' ');
      lang::setVariable("cKontoNr", Value(k));
    }
  }
  const std::string konto = varText("cKontoNr");
  if (!personenKonto(konto)) lang::setVariable("cKontoNr", Value(std::string(7, ' ')));
  const std::string k = varText("cKontoNr");
  const std::string art = kontoFeld(k, "ART");
  lang::setVariable("cRechArt", Value(art.empty() ? std::string(" ") : art));
  const std::string kind = art == "D" ? "OP Debitor" : art == "K" ? "OP Kreditor" : "";
  lang::setVariable("cOpTitel", Value(kind + "  " + k + "  " + textutil::trim(kontoFeld(k, "KONTOBEZ"))));
  titelSetzen(varText("cOpTitel"));
  elementeAuffrischen({"KOPF-*"});
  browserLaden("END");
  return 0;
}

// ---- bank statement ---------------------------------------------------------------------------

namespace {
void kauszugOeffnen() {
  table::WorkArea& info = satz::areaOf("INFO", "BUCH_XT_KAUSZUG");
  QXSEEK("INFO", 1, Value("P0" + varText("cPeriode")));
  lang::setVariable("cDirPeriode",
                    Value(!info.eof() && feld(info, "ART") == "P0" ? textutil::trim(feld(info, "TEXT1")) : std::string()));
  if (table::areaByAlias("BVK")) lang::callFunction("closedbf", {Value("BVK")});
  lang::callFunction("opendbf", {Value("QXBVK"), Value("BVK")});
}
}  // namespace

void Buch_XT_KAUSZUG(const std::string& maske, const std::string& periode, const std::string& bankKonto) {
  lang::PrivateScope scope;
  privat("cPeriode", Value(periode));
  privat("cDirPeriode", Value(""));
  gemeinsam(false);
  privat("cKAUSZUGTitel", Value(""));
  privat("cBankKontoNr", Value(bankKonto));
  privat("okSchnellModus", Value(false));
  oeffnen({"QXSYSDAT", "QXZWIPOS", "QXMENU", "QXEMASK", "QXINFO"});
  rechteLaden();
  kauszugOeffnen();
  formLaufen(maske);
}

int Buch_XT_KAUSZUGReFresh() {
  const Value cargo = ladung(3, false);
  if (cargo.isNil()) return 0;
  lang::setVariable("cBankKontoNr", Value(element(cargo, 2)));
  if (varText("cPeriode") != element(cargo, 1)) {
    lang::setVariable("cPeriode", Value(element(cargo, 1)));
    kauszugOeffnen();
  }
  lang::setVariable("cKAUSZUGTitel", Value(periodeText(varText("cPeriode")) + "  " + varText("cBankKontoNr")));
  titelSetzen(varText("cKAUSZUGTitel"));
  const Value pos = cargo.arr().items.size() >= 4 ? cargo.arr().items[3] : Value(0);
  const double n = pos.isNumber() ? pos.asDouble() : 0;
  if (n > 0) {
    browserAufSatz(n);
  } else if (n == -1) {
    // the rows read again first (the booked line shows its journal line),
    // then on from the line under the cursor to the next unbooked one: a
    // reload after the step would put the cursor back on its old row
    browserLaden("REFRESH");
    cursorSatzWaehlen();
    lang::callFunction("Buch_GoNext", {Value(varText("cBankKontoNr")), Value(1)});
  } else {
    browserLaden("HOME");
  }
  return 0;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(Buch_XT_KBLATT) {
  qx::fibu::Buch_XT_KBLATT(textOr(args[0]), textOr(args[1]), textOr(args[2]));
  return Value();
}
QX_FUNCTION(Buch_XT_KBlattReFresh) { return Value(qx::fibu::Buch_XT_KBlattReFresh(args[0].isTrue())); }
QX_FUNCTION(Buch_XT_BUCHUNGEN) {
  qx::fibu::Buch_XT_BUCHUNGEN(textOr(args[0]), textOr(args[1]));
  return Value();
}
QX_FUNCTION(Buch_XT_BuchungenReFresh) { return Value(qx::fibu::Buch_XT_BuchungenReFresh()); }
QX_FUNCTION(Buch_XT_OP) {
  qx::fibu::Buch_XT_OP(textOr(args[0]));
  return Value();
}
QX_FUNCTION(Buch_XT_OPReFresh) { return Value(qx::fibu::Buch_XT_OPReFresh(args[0].isTrue())); }
QX_FUNCTION(Buch_XT_KAUSZUG) {
  qx::fibu::Buch_XT_KAUSZUG(textOr(args[0]), textOr(args[1]), textOr(args[2]));
  return Value();
}
QX_FUNCTION(Buch_XT_KAUSZUGReFresh) { return Value(qx::fibu::Buch_XT_KAUSZUGReFresh()); }
// Buch_XT_KAuszugAnfrage(nSatz): in the statement window's thread, asks the
// booking mask to take over the bank line of that record (cargo elements 5
// and 6, under the cargo's lock; Buch_LOOP serves it).
QX_FUNCTION(Buch_XT_KAuszugAnfrage) {
  const Value satz = args[0];
  Value task;
  if (!qx::lang::tryGetVariable("oQxTaskThread", task)) return Value();
  qx::dialogs::changeTaskCargo(task, [&](Value& cargo) {
    if (!cargo.isArray() || cargo.arr().items.size() < 6) return;
    cargo.arr().items[4] = satz;
    cargo.arr().items[5] = Value(true);
  });
  return Value();
}
// A developer's test entry: the debit account sheet of 1200 in 2024/03.
QX_FUNCTION(kblatt) {
  qx::fibu::Buch_XT_KBLATT("QXFIB_KBLATT_SOLL.MSK", "202403", "1200   ");
  return Value();
}
