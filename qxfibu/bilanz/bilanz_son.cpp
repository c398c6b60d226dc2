// The special entries of the commercial ("H") and the tax balance ("S"):
// the form QxFib_BilanzSon.MSK over QXBZSON (BZ_SON), opened from the print
// selection while cBPeriode is in force.  The form shows the entries of the
// kind cSonArt and the year cPeriode; its inputs are cEMBuchText, cEMSoll,
// cEMHaben and nEMBetrag (rubrics EMASK-*).  An entry is stored only with an
// amount, at least one account, and only accounts of the chart; a save with
// every input empty closes the form.
#include <algorithm>
#include <chrono>
#include <thread>

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/records/satz.h"
#include "basics/masken/forms/runner.h"
#include "basics/masken/suchliste/qxsuche.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/bilanz/bilanz.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;

// Empty when no form object is in reach; the callers test isObject before they use it.
Value projekt() {
  Value p;
  return lang::tryGetVariable("oProjekt", p) ? p : Value();
}

// Counts from a steady clock, so only differences between two calls mean anything; it is no time
// of day.
long long jetztMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Reloads the first list of the form with the given mode: "HOME" after a save or a change of year,
// "REFRESH" after a deletion. The list is bound to a private variable because the evaluated text
// can reach it only by name. Without a form or a list it does nothing.
void browserLaden(const char* wie) {
  const Value p = projekt();
  if (!p.isObject() || !lang::isMemberVar(p, "aBrowser")) return;
  const Value b = lang::objectGet(p, "aBrowser");
  if (!b.isArray() || b.arr().items.empty() || !b.arr().items[0].isObject()) return;
  lang::PrivateScope scope;
  lang::declarePrivate("oXtBrowser", b.arr().items[0]);
  lang::eval(std::string("oXtBrowser:Datenladen('") + wie + "')");
}

void auffrischen(const char* rubrik) {
  if (lang::isFunction("Projekt_RefreshObjekt")) lang::callFunction("Projekt_RefreshObjekt", {Value(rubrik)});
}

// The save button's busy state (element 1 of aAbspeichern), shown by the
// element in element 2.
void knopf(bool belegt) {
  // The program counts array elements from 1, this code from 0: items[1] here is aAbspeichern[2]
  // in the evaluated text.
  Value a;
  if (!lang::tryGetVariable("aAbspeichern", a) || !a.isArray() || a.arr().items.size() < 2) return;
  a.arr().items[0] = Value(belegt);
  if (a.arr().items[1].isObject()) lang::eval("aAbspeichern[2]:Refresh()");
}

// A message in the form's status line (entry 5 of aStatusZeile), else a box.
void meldung(const std::string& text) {
  const Value p = projekt();
  Value status = p.isObject() && lang::isMemberVar(p, "aStatusZeile") ? lang::objectGet(p, "aStatusZeile") : Value();
  if (status.isArray()) {
    auto& items = status.arr().items;
    // A shorter status array is lengthened first, so that its fifth entry exists before it is
    // written.
    if (items.size() < 5) items.resize(5);
    items[4] = Value::array({Value(text), Value("4"), Value("6")});
    auffrischen("STATUSZEILE");
  } else {
    QxMsgBox(text);
  }
}

void fokus(const char* variable) {
  if (lang::isFunction("GoEdit")) lang::callFunction("GoEdit", {Value(variable)});
}

// Looks the account up padded to 7 characters and leaves order and record of KTO as they were.
// Without the chart table the answer is no, so a filled account is then refused.
bool kontoDa(const std::string& konto) {
  table::WorkArea* kto = table::areaByAlias("KTO");
  if (!kto) return false;
  table::KeepArea keep;
  const std::uint32_t satz = kto->recno();
  const int alt = kto->order();
  kto->setOrder(1);
  const bool da = kto->seek(Value(pad(konto, 7)), false) && kto->found();
  kto->setOrder(alt);
  kto->goTo(satz);
  return da;
}

}  // namespace

// Declares the variables that the form and the functions below share by name; they go when this
// function returns, so those functions rely on being called while it runs. From cBPeriode "202412"
// the form takes the year "2024".
int ListeBZ_SonEingabe() {
  if (!table::areaByAlias("BZ_SON")) {
    QxMsgBox("QXBZSON konnte nicht ge\x94" "ffnet werden !");
    return 0;
  }
  lang::PrivateScope scope;
  lang::declarePrivate("cPeriode", Value(pad(textVar("cBPeriode"), 4)));
  lang::declarePrivate("cSonArt", Value("H"));
  lang::declarePrivate("cEMBuchText", Value(std::string(30, ' ')));
  lang::declarePrivate("cEMSoll", Value(std::string(7, ' ')));
  lang::declarePrivate("cEMHaben", Value(std::string(7, ' ')));
  lang::declarePrivate("nEMBetrag", Value::number(0, 15, 2));
  lang::declarePrivate("aAbspeichern", Value::array({Value(false), Value()}));
  lang::declarePrivate("nSec", Value(0));
  table::KeepArea keep;
  forms::QXPROJEKT(Value("QxFib_BilanzSon.MSK"));
  return 0;
}

// The checks run from amount to accounts, and the first failure reports, puts the cursor into the
// field concerned and returns 0 with nothing written. A stored entry returns the name of the field
// for the next input.
Value ListeBZ_SonEingabeSave() {
  lang::setVariable("nSec", Value(static_cast<double>(jetztMs())));
  const std::string text = textVar("cEMBuchText"), soll = trim(textVar("cEMSoll")), haben = trim(textVar("cEMHaben"));
  const double betrag = varZahl("nEMBetrag");
  // Stands before the button is marked busy and before the amount check, which would otherwise
  // refuse the empty form instead of closing it. A text alone is enough to make the input count as
  // not empty.
  if (leer(text) && soll.empty() && haben.empty() && betrag == 0) {
    const Value p = projekt();
    if (p.isObject() && lang::isMemberVar(p, "Ende")) lang::objectSet(p, "Ende", Value(true));
    return Value(0);
  }
  knopf(true);
  // The destructor releases the button on each way out from here, refusals included; a plain call
  // at the end would miss the early returns.
  struct Zurueck {
    ~Zurueck() {
      lang::callFunction("ListeBZ_SonEingabeSaveResetButton", {});
    }
  } zurueck;
  if (betrag == 0) {
    meldung("*FALSCHE EINGABE* Betrag darf nicht 0 sein");
    fokus("nEMBetrag");
    return Value(0);
  }
  if (soll.empty() && haben.empty()) {
    meldung("*FALSCHE EINGABE* Weder Haben noch Soll angegeben");
    fokus("cEMHaben");
    return Value(0);
  }
  // An account the chart does not have would book only one side.
  for (const auto& [konto, feld] : {std::pair{soll, "cEMSoll"}, std::pair{haben, "cEMHaben"}}) {
    // A blank side is skipped, since one account is enough, but each filled side must be in the
    // chart.
    if (!konto.empty() && !kontoDa(konto)) {
      meldung("*FALSCHE EINGABE* Konto " + konto + " nicht im Kontenplan");
      fokus(feld);
      return Value(0);
    }
  }
  table::WorkArea* son = table::areaByAlias("BZ_SON");
  if (!son) return Value(0);
  {
    table::KeepArea keep;
    table::selectArea(son->number());
    satzadd();
    son->put("ART", Value(textVar("cSonArt")));
    son->put("PERIODE", Value(textVar("cPeriode")));
    son->put("BUCH_TEXT", Value(text));
    geld(*son, "BETRAG", betrag);
    son->put("HABEN", Value(haben));
    son->put("SOLL", Value(soll));
    son->put("SACHBE", Value(varText("cp_sbnr")));
    // Turns the clerk's date into the stored form, "15.01.2025" into "20250115"; a result that is
    // no text is stored as blank.
    const Value d = lang::eval("datkurz(cp_datum)");
    son->put("EIN_DAT", Value(d.isText() ? d.text() : std::string()));
    const std::string zeit = ::qx::satz::timeNow();
    std::string ohne;
    // Dropping the colons leaves six digits, for example "10:00:00" as "100000".
    for (char c : zeit)
      if (c != ':') ohne += c;
    son->put("EIN_UHR", Value(ohne));
    son->unlock();
    son->commit();
  }
  // The inputs are blanked at the widths they were declared with. Kind and year stay, so a series
  // of entries for the same year can follow.
  lang::setVariable("cEMBuchText", Value(std::string(30, ' ')));
  lang::setVariable("cEMSoll", Value(std::string(7, ' ')));
  lang::setVariable("cEMHaben", Value(std::string(7, ' ')));
  lang::setVariable("nEMBetrag", Value::number(0, 15, 2));
  browserLaden("HOME");
  auffrischen("EMASK-*");
  fokus("cEMBuchText");
  return Value("cEMBuchText");
}

// nSec was set at the start of the save. A save finished in under 20 ms waits another 200 ms here,
// as the busy state would otherwise be gone almost at once.
int ListeBZ_SonEingabeSaveResetButton() {
  const long long seit = jetztMs() - static_cast<long long>(varZahl("nSec"));
  if (seit < 20) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  knopf(false);
  return 0;
}

// "ALL" picks the year from the period list, "+" and "-" step by one; any other choice leaves the
// year alone and merely reloads the list.
int ListeBZ_SonEingabePeriode(const std::string& wahl) {
  if (wahl == "ALL") {
    table::WorkArea* info = table::areaByAlias("INFO");
    if (info) {
      table::KeepArea keep;
      table::selectArea(info->number());
      info->setOrder(1);
      info->seek(Value("P0"), true);
      forms::QXPROJEKT(Value("QxFib_BuchPeriode.MSK"));
      // Esc, the end of the table or a record of another kind leaves the year as it was. The first
      // four characters of KEY1 are the year.
      if (lkey() != 27 && !info->eof() && feld(*info, "ART") == "P0")
        lang::setVariable("cPeriode", Value(feld(*info, "KEY1").substr(0, 4)));
    }
  } else if (wahl == "+" || wahl == "-") {
    const int jahr = std::atoi(textVar("cPeriode").c_str()) + (wahl == "+" ? 1 : -1);
    char t[8];
    // The clamp keeps the year at four digits: "2024" with "+" gives "2025", while "-" on "0000"
    // stays "0000". A text that is no number counts as 0.
    std::snprintf(t, sizeof t, "%04d", std::clamp(jahr, 0, 9999));
    lang::setVariable("cPeriode", Value(t));
  }
  browserLaden("HOME");
  auffrischen("PERIODE");
  return 0;
}

int ListeBZ_SonEingabeLoeschen() {
  table::WorkArea* son = table::areaByAlias("BZ_SON");
  // A record with a blank ART is treated like no record at all, so it cannot be deleted by
  // mistake.
  if (!son || son->eof() || leer(feld(*son, "ART"))) {
    QxMsgBox("Kein Datensatz ausgew\x84hlt!");
    return 0;
  }
  const Value a = QXMENU("LOESCHEN");
  if (a.isText() && a.text().rfind("J", 0) == 0) {
    table::KeepArea keep;
    table::selectArea(son->number());
    if (satzlock()) {
      delsatz();
      son->unlock();
      son->commit();
    }
    // Runs after a confirmed question even if the lock failed, so the list then shows the current
    // state.
    browserLaden("REFRESH");
  }
  return 0;
}

int ListeBZ_NRSonEingabeBuchText() {
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) {
    QxMsgBox("QXINFO konnte nicht ge\x94" "ffnet werden !");
    return 0;
  }
  table::KeepArea keep;
  const std::uint32_t satz = info->recno();
  table::selectArea(info->number());
  info->setOrder(1);
  info->seek(Value("TT"), true);
  suchliste::QXSUCHE("FI BUCH TEXT", Value("INFO"));
  // The text is taken only from a record of kind TT; Esc or a pointer past that group leaves the
  // input unchanged. Padding to 30 keeps the width of the input field.
  if (lkey() != 27 && !info->eof() && feld(*info, "ART") == "TT") {
    lang::setVariable("n_lkey", Value(0));
    lang::setVariable("cEMBuchText", Value(pad(feld(*info, "TEXT1"), 30)));
  }
  info->goTo(satz);
  auffrischen("EMASK-*");
  return 0;
}

}  // namespace qx::fibu::listen

namespace {

namespace listen = qx::fibu::listen;
using qx::lang::Value;
using qx::lang::args::textOr;

QX_FUNCTION(ListeBZ_SonEingabe) { return Value(listen::ListeBZ_SonEingabe()); }
// Passes the value through as it is, because it may be a field name as well as 0.
QX_FUNCTION(ListeBZ_SonEingabeSave) { return listen::ListeBZ_SonEingabeSave(); }
QX_FUNCTION(ListeBZ_SonEingabeSaveResetButton) { return Value(listen::ListeBZ_SonEingabeSaveResetButton()); }
QX_FUNCTION(ListeBZ_SonEingabePeriode) { return Value(listen::ListeBZ_SonEingabePeriode(textOr(args[0]))); }
QX_FUNCTION(ListeBZ_SonEingabeLoeschen) { return Value(listen::ListeBZ_SonEingabeLoeschen()); }
QX_FUNCTION(ListeBZ_NRSonEingabeBuchText) { return Value(listen::ListeBZ_NRSonEingabeBuchText()); }

}  // namespace
