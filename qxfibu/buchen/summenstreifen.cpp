// The sum strip, a side window of the booking mask in its own task thread:
// an adding-machine tape of the bookings saved in the booking mask.  The
// clerk gives a start amount, optionally an account, and the side on which
// that account is counted; every booking that touches the account (every
// booking, without one) adds a signed line and the total "Gesamt" below it.
// The tape is the table QXSUM<n>.DBF in the clerk's temp folder (record 1
// the header "Start" with side and account, then the lines, the total
// last), so it goes on when the window is opened again.
#include <string>

#include "basics/function/dialogs/task.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/buchen/buchung_intern.h"

namespace qx::fibu {

using namespace buchen;

namespace {

// Gives nil for a variable that does not exist, so callers test the type of the result before
// using it.
Value variable(const char* name) {
  Value v;
  return lang::tryGetVariable(name, v) ? v : Value();
}
Value rufe(const char* name, std::initializer_list<Value> args = {}) {
  if (!lang::isFunction(name)) return Value();
  return lang::callFunction(name, args);
}
void meldung(const std::string& text) {
  if (lang::isFunction("QxMsgBox")) lang::callFunction("QxMsgBox", {Value(text)});
  else QxError(text);
}

// The form's first browser shown at its end.
void browserEnde() {
  // Does nothing when there is no form, or its first browser is not an object.
  const Value projekt = variable("oProjekt");
  if (!projekt.isObject() || !lang::isMemberVar(projekt, "aBrowser")) return;
  const Value b = lang::objectGet(projekt, "aBrowser");
  if (!b.isArray() || b.arr().items.empty() || !b.arr().items[0].isObject()) return;
  lang::PrivateScope scope;
  // The evaluated text can reach the browser only by a variable name, so it is lent one that lasts
  // until this function returns.
  lang::declarePrivate("oSumBrowser", b.arr().items[0]);
  lang::eval("oSumBrowser:Datenladen('END')");
}
void formEnde() {
  const Value projekt = variable("oProjekt");
  if (projekt.isObject()) lang::objectSet(projekt, "Ende", Value(true));
}

}  // namespace

// Opens or creates the tape, restores the entries from its header, runs the form and closes the
// table. Returns false if the table cannot be created, otherwise 0.
Value Buch_XT_SumStreifen(int nr) {
  // Only the last digit counts: 2 and 12 both use QXSUM2, and a negative number uses QXSUM0.
  const std::string name = "QXSUM" + std::to_string(nr < 0 ? 0 : nr % 10);
  const std::string temp = satz::publicText("cQXTemp");
  table::KeepArea keep;
  if (!Qxfile(temp + name + ".DBF")) {
    std::string datei = name;
    const Value struktur = Value::array({Value::array({Value("TEXT"), Value("C"), Value(20), Value(0)}),
                                         Value::array({Value("BETRAG"), Value("N"), Value(15), Value(2)})});
    // A table created under another name counts as a failure too, because the next opening looks
    // for exactly this name.
    if (CreateDBFTemp(datei, std::string("SUMST"), struktur) != 0 || textutil::upperAscii(datei) != name) {
      meldung("Date kann nicht erzeugt werden ! " + os::shownPath(temp + datei));
      return Value(false);
    }
  } else {
    // Opened in a new area, not shared and not read-only; the zap in Buch_XT_SumStreifenEingabe
    // needs exclusive use.
    lang::callFunction("DBUSEAREA", {Value(true), Value("DBFNTX"), Value(temp + name + ".DBF"), Value("SUMST"),
                                      Value(false), Value(false)});
  }
  for (const char* t : {"QXSYSDAT", "QXMENU", "QXEMASK", "QXKTO"}) lang::callFunction("opendbf", {Value(t)});
  lang::PrivateScope scope;
  // Buch_XT_SumStreifenEingabe and Buch_XT_SumStreifenReFresh read these privates by name, so they
  // must exist before the form starts and last as long as it runs.
  lang::declarePrivate("cSumSH", Value("S"));
  lang::declarePrivate("cSumKontoNr", Value(std::string(7, ' ')));
  lang::declarePrivate("nSumBetrag", geldWert(0));
  lang::declarePrivate("cFreiTextSuche", Value(""));
  table::WorkArea& sum = satz::areaOf("SUMST", "BUCH_XT_SUMSTREIFEN");
  table::selectArea(sum.number());
  if (sum.lastRec() > 0) {
    sum.goTo(1);
    // The header holds "Start" padded to 9, the side at position 9 and the account at 10 to 16:
    // "Start    S1200   " gives "S" and "1200   ". Padding to 20 keeps substr from throwing on a
    // shorter text.
    const std::string kopf = pad(feld(sum, "TEXT"), 20);
    lang::setVariable("cSumSH", Value(kopf.substr(9, 1)));
    lang::setVariable("cSumKontoNr", Value(kopf.substr(10, 7)));
    lang::setVariable("nSumBetrag", geldWert(zahl(sum, "BETRAG")));
  }
  if (sum.lastRec() > 0) sum.goTo(1);
  const Value task = variable("oQxTaskThread");
  const Value owner = task.isObject() && lang::isMemberVar(task, "oQxHauptSic") ? lang::objectGet(task, "oQxHauptSic") : Value();
  rufe("QXPROJEKT", {Value("QXFIB_SUMMENSTREIFEN.MSK"), Value(), owner, Value(), Value(false)});
  if (table::areaByAlias("SUMST")) lang::callFunction("closedbf", {Value("SUMST")});
  return Value(0);
}

// Asks for side, account and start amount and begins a new tape. Mode 0 leaves an existing tape
// alone and ends the form if the entry is cancelled or wrong; other modes then keep the old tape
// and the form. Returns 1 only when a new header was written.
int Buch_XT_SumStreifenEingabe(int modus) {
  table::WorkArea& sum = satz::areaOf("SUMST", "BUCH_XT_SUMSTREIFENEINGABE");
  if (sum.lastRec() > 0 && modus == 0) return 0;
  rufe("QXEMASK", {Value("FI BUCH PRO")});
  if (lkey() == 27) {
    if (modus == 0) formEnde();
    return 0;
  }
  rufe("Projekt_RefreshObjekt", {Value::array({Value("KOPF")})});
  const std::string seite = textutil::trim(varText("cSumSH"));
  // The length is checked as well, because find would accept an empty text and the whole "SH".
  if (seite.size() != 1 || std::string("SH").find(seite) == std::string::npos) {
    meldung("Falsche Eingabe");
    if (modus == 0) formEnde();
    return 0;
  }
  table::selectArea(sum.number());
  // Deletes the whole old tape, so it comes only after the entry has been accepted.
  sum.zap();
  sum.append();
  // 9 + 1 + 7 characters, the layout Buch_XT_SumStreifen cuts apart when the tape is reopened.
  sum.put("TEXT", Value(pad("Start", 9) + seite + pad(varText("cSumKontoNr"), 7)));
  sum.put("BETRAG", geldWert(varZahl("nSumBetrag")));
  sum.commit();
  browserEnde();
  return 1;
}

// Takes one saved booking from the task's cargo and puts it on the tape; without cargo nothing
// changes.
int Buch_XT_SumStreifenReFresh() {
  const Value cargo = dialogs::takeTaskCargo(variable("oQxTaskThread"), 4);
  if (cargo.isNil()) return 0;
  const auto& e = cargo.arr().items;
  // The accounts are padded to 7 like the tape's own, so that plain comparison works. An entry of
  // the wrong type becomes blank or 0, and an amount of 0 adds no line.
  const std::string soll = e[0].isText() ? pad(e[0].text(), 7) : std::string(7, ' ');
  const std::string haben = e[1].isText() ? pad(e[1].text(), 7) : std::string(7, ' ');
  const double betrag = e[2].isNumber() ? e[2].asDouble() : 0;
  const std::string konto = pad(varText("cSumKontoNr"), 7);
  if ((leerWeiss(konto) || konto == soll || konto == haben) && betrag != 0) {
    // The side on which the booking touches the account. Without an account it is "S"; with the
    // account on both sides it is "H".
    const std::string seite = !leerWeiss(konto) && konto == haben ? "H" : "S";
    // The amount is subtracted when that side is the chosen one and added otherwise: with side S,
    // 100 on the account's debit side gives the line -100.
    const double vorzeichen = textutil::trim(varText("cSumSH")) == seite ? -1 : 1;
    table::WorkArea& sum = satz::areaOf("SUMST", "BUCH_XT_SUMSTREIFENREFRESH");
    table::selectArea(sum.number());
    sum.goBottom();
    // The last record holds the running total, or the start amount on a new tape. It has to be
    // read before the record is overwritten below.
    const double vorher = zahl(sum, "BETRAG");
    // Only the header is there, so a record is added to keep it. Later the old "Gesamt" record
    // becomes the new line and the total is appended again: Start 500, -100, Gesamt 400 turns into
    // Start 500, -100, -50, Gesamt 350.
    if (sum.lastRec() == 1) sum.append();
    sum.put("TEXT", Value(" "));
    sum.put("BETRAG", geldWert(chck(betrag * vorzeichen)));
    sum.append();
    sum.put("TEXT", Value("Gesamt"));
    sum.put("BETRAG", geldWert(chck(vorher + betrag * vorzeichen)));
    sum.commit();
  }
  browserEnde();
  return 0;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
}  // namespace

QX_FUNCTION(Buch_XT_SumStreifen) { return qx::fibu::Buch_XT_SumStreifen(qx::lang::args::intOr(args[0])); }
QX_FUNCTION(Buch_XT_SumStreifenEingabe) {
  return Value(qx::fibu::Buch_XT_SumStreifenEingabe(qx::lang::args::intOr(args[0])));
}
// Needs no arguments: the booking comes from the task's cargo, side and account from the privates.
QX_FUNCTION(Buch_XT_SumStreifenReFresh) { return Value(qx::fibu::Buch_XT_SumStreifenReFresh()); }
