// The account sheet: the postings of one account in one period, period by
// period (KontoBlatt over the form QxFib_KBlatt.MSK, the account choice
// KB_Kontowahl / KB_Kontowahl_, the period steps KB_Periode, the amount
// cells KB_Betrag), and the booking history of one voucher over a range of
// periods (KB_BHist into the clerk's table BHIST<clerk>, printed through
// LiLaDruck with QXLISTEBHIST.INI and its position hooks ListeBHist_Pos and
// ListeBHist_NPos).  QxBuchKontoBlatt opens the sheet from the menu in the
// booking's period context.
//
// A posting without an invoice number is gathered by its voucher number, so
// the history of a voucher without invoice does not collect every line
// whose invoice number is blank.  A period of the range whose tables cannot
// be opened is named in the error log and left out.
#include <cstdlib>
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/zahltext.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/waehrung.h"
#include "qxfibu/storno/formular_intern.h"

namespace qx::fibu {

namespace {

using lang::Value;

// The running form object, or an empty Value when oProjekt does not exist, so callers test
// isObject() before touching a member. The overload that takes a mask name is a different thing:
// it starts a form.
Value projekt() {
  Value p;
  return lang::tryGetVariable("oProjekt", p) ? p : Value();
}
// Asks the running form to end by setting its member "ende"; without a form, or on one lacking
// that member, nothing happens.
void formEnde() {
  const Value p = projekt();
  if (p.isObject() && lang::isMemberVar(p, "ende")) lang::objectSet(p, "ende", Value(true));
}
void aufFrischen(const char* rubrik) {
  if (lang::isFunction("Projekt_RefreshObjekt")) lang::callFunction("Projekt_RefreshObjekt", {Value(rubrik)});
}
void projekt(const char* maske) {
  if (lang::isFunction("QXPROJEKT")) lang::callFunction("QXPROJEKT", {Value(maske)});
}
std::string kontoNr() { return pad(varText("cKontoNr"), 7); }

// Places KTOSUM and KTO_X on the current account in the current period. Both are sought with one
// fixed-width key, six characters of period and seven of account, e.g. "202403" + "1200   ", so
// the padding is part of the key. An area that is not open is passed over; KTO_X, when open, is
// left selected.
void summenUndPosten() {
  const std::string key = pad(varText("cPeriode"), 6) + kontoNr();
  if (table::areaByAlias("KTOSUM")) QXSEEK("KTOSUM", 1, Value(key), Value(""), 1);
  if (table::WorkArea* x = table::areaByAlias("KTO_X")) {
    table::selectArea(x->number());
    QXSEEK("KTO_X", 1, Value(key), Value(""), 1);
    table::selectArea(x->number());
  }
}

// Opens the tables of a period given as YYYYMM: "202403" becomes year 2024 and month 3. A text
// shorter than six characters fails before anything is opened; only the result 0 of OPENPERIODE
// counts as success.
bool periodeAuf(const std::string& p) {
  return p.size() >= 6 && OPENPERIODE(std::atoi(p.substr(0, 4).c_str()), std::atoi(p.substr(4, 2).c_str()), p) == 0;
}

// The list of a form by its number (oProjekt:aBrowser[n]).
Value liste(std::size_t n) {
  const Value p = projekt();
  if (!p.isObject() || !lang::isMemberVar(p, "aBrowser")) return {};
  const Value a = lang::objectGet(p, "aBrowser");
  // n counts from 1. A missing form, member or entry gives an empty Value, which the callers
  // recognise by isObject().
  return a.isArray() && a.arr().items.size() >= n ? a.arr().items[n - 1] : Value();
}

void laden(const Value& liste, std::initializer_list<Value> a) {
  lang::ArgList args(a);
  lang::objectCall(liste, "Datenladen", args);
}

}  // namespace

// Runs the sheet for one account. The privates declared here are what the form's callbacks work
// on: KB_Kontowahl and KB_Kontowahl_ change this cKontoNr, and it disappears with the scope on
// return.
int KontoBlatt(std::string_view konto) {
  const std::string periode = varText("cPeriode");
  lang::PrivateScope scope;
  const Value para = INIFind(lang::getVariable("aINIFirma"), Value("PARAMETER"), "BUCH-USTID");
  table::WorkArea* buch = table::areaByAlias("BUCH");
  // True only when the company's BUCH-USTID parameter reads ON (case and surrounding blanks do not
  // matter) and the open journal really has a USTID field.
  lang::declarePrivate("tfUSTID", Value(para.isText() && satz::upper(textutil::trim(para.text())) == "ON" && buch &&
                                        buch->fieldPos("USTID") != 0));
  lang::declarePrivate("cKontoNr", Value(pad(konto, 7)));
  summenUndPosten();
  projekt("QxFib_KBlatt.MSK");
  // KB_Periode may have moved cPeriode while the form ran. The caller gets its own period back,
  // the variable first and then the tables.
  if (varText("cPeriode") != periode) {
    lang::setVariable("cPeriode", Value(periode));
    OPEN2PERIODE(0);
  }
  return 3;
}

// Lets the clerk choose the account. With both cSoll and cHaben filled the form offers the two
// sides; otherwise the single-account form starts with the account already set or, if that is
// blank, with whichever side is filled. nWahl is private here but visible to KB_Kontowahl_, which
// runs below this call and reads it.
int KB_Kontowahl() {
  const std::string vorher = varText("cKontoNr");
  lang::PrivateScope scope;
  lang::declarePrivate("nWahl", Value(0LL));
  const std::string soll = textVar("cSoll"), haben = textVar("cHaben");
  if (!leer(soll) && !leer(haben)) {
    projekt("QxFib_KBlatt_WahlSH.MSK");
  } else {
    if (leer(vorher)) lang::setVariable("cKontoNr", Value(pad(!leer(soll) ? soll : haben, 7)));
    projekt("QxFib_KBlatt_Wahl.MSK");
  }
  // On a cancelled choice the earlier account returns, because the default above or KB_Kontowahl_
  // may have overwritten it. If there was none before, the sheet has nothing to show and is ended
  // as well.
  if (lkey() == 27) {
    lang::setVariable("cKontoNr", Value(vorher));
    if (leer(vorher)) formEnde();
    return 0;
  }
  // The sheet shows the account chosen: its head and its postings (at the
  // sheet's start they were laid out before the choice).
  aufFrischen("KOPF-ANZEIGE-*");
  const Value l1 = liste(1);
  if (l1.isObject()) laden(l1, {Value("HOME")});
  return 0;
}

// Checks and accepts the choice: nWahl 1 takes the debit account, 2 the credit account, and any
// other value keeps what stands in cKontoNr. A blank or unknown account brings up the message and
// leaves the choice form open, since formEnde is reached only after a successful seek.
int KB_Kontowahl_() {
  const int wahl = static_cast<int>(varZahl("nWahl"));
  if (wahl == 1) lang::setVariable("cKontoNr", Value(pad(textVar("cSoll"), 7)));
  if (wahl == 2) lang::setVariable("cKontoNr", Value(pad(textVar("cHaben"), 7)));
  const std::string k = kontoNr();
  // A blank account is treated as not found without seeking.
  const Value r = leer(k) ? Value(std::string(kEofMarker))
                          : lang::callFunction("qxseekpruef", {Value("KTO"), Value(1LL), Value(k)});
  if (r.isText() && r.text() == kEofMarker) {
    if (lang::isFunction("QXMENU")) lang::callFunction("QXMENU", {Value("FALSCHE")});
    return 0;
  }
  // Totals and postings can be positioned only when a period is set, so the choice also works
  // where cPeriode does not exist.
  Value p;
  if (lang::tryGetVariable("cPeriode", p) && p.isText()) summenUndPosten();
  lang::setVariable("n_lkey", Value(-9LL));
  formEnde();
  return 0;
}

// Changes the period of the sheet: 0 lets the clerk pick from the register, any other value is
// handed to OPEN2PERIODE as the step. Afterwards the totals, the head and the list are brought
// onto the new period in either case, even if the pick was cancelled.
int KB_Periode(int schritt) {
  const std::string vorher = varText("cPeriode");
  if (schritt == 0) {
    table::WorkArea& info = satz::areaOf("INFO", "KB_PERIODE");
    QXSEEK("INFO", 1, Value("P0"), Value(""), 1);
    table::selectArea(info.number());
    if (lang::isFunction("QXSUCHE")) lang::callFunction("QXSUCHE", {Value("FI BUCH PER"), Value("INFO")});
    if (lkey() != 27 && !info.eof() && feld(info, "ART") == "P0") {
      // The old period is closed before the new one is read from INFO, so this relies on INFO
      // staying open and on the chosen record.
      CLOSEPERIODE();
      const std::string neu = feld(info, "KEY1").substr(0, 6);
      lang::setVariable("cPeriode", Value(neu));
      // If the chosen period does not open, variable and tables both go back to the earlier one;
      // changing only one of them would show one period's name over another's postings.
      if (!periodeAuf(neu)) {
        lang::setVariable("cPeriode", Value(vorher));
        periodeAuf(vorher);
      }
    }
  } else {
    OPEN2PERIODE(schritt);
  }
  summenUndPosten();
  aufFrischen("KOPF-PERIODE-ZAHL");
  aufFrischen("KOPF-ANZEIGE-*");
  const Value l1 = liste(1);
  if (l1.isObject()) laden(l1, {Value("HOME")});
  const Value p = projekt();
  if (p.isObject() && lang::isMemberVar(p, "aMSKVariablen")) {
    const Value v = lang::objectGet(p, "aMSKVariablen");
    table::WorkArea* x = table::areaByAlias("KTO_X");
    const bool schalter = v.isArray() && !v.arr().items.empty() && v.arr().items[0].isTrue();
    const Value l2 = liste(2);
    // Only when the form's first variable is switched on and KTO_X has no record to stand on is
    // the second list loaded too.
    if (schalter && x && x->eof() && l2.isObject()) laden(l2, {Value(-2LL), Value(1LL)});
  }
  return 0;
}

// The amount cell for one side, cSH, of the current posting; it stays empty when the KTO_X line
// belongs to the other side or the amount is zero. Example in home currency: BETRAG 119, ST_BETRAG
// 19 and ST_SH equal to cSH give 100 on the account's own line and 19 on the line marked "J".
std::string KB_Betrag(std::string_view cSH) {
  table::WorkArea& x = satz::areaOf("KTO_X", "KB_BETRAG");
  table::WorkArea& b = satz::areaOf("BUCH", "KB_BETRAG");
  table::WorkArea& kto = satz::areaOf("KTO", "KB_BETRAG");
  if (feld(x, "S_H") != pad(cSH, 1)) return {};
  if (zahl(b, "BETRAG") == 0) return {};
  const Value code(feld(kto, "FW_KODE"));
  // ifFwr picks between the foreign and the home amount by the account's currency code; if it
  // returns no number, the home amount is used.
  auto fw = [&](double a, double h) {
    const Value r = lang::callFunction("ifFwr", {code, Value(a), Value(h)});
    return r.isNumber() ? r.asDouble() : h;
  };
  const double betrag = zahl(b, "BETRAG"), fwBetrag = zahl(b, "FW_BETRAG");
  const double st = zahl(b, "ST_BETRAG"), fwSt = zahl(b, "FW_ST_BETR");
  double n = fw(fwBetrag, betrag);
  // Tax is taken out only when it lies on the side being shown; otherwise the line keeps its full
  // amount.
  if (feld(b, "ST_SH") == pad(cSH, 1)) n = fw(fwBetrag - fwSt, betrag - st);
  const std::string art = feld(x, "ST_JN");
  if (art == "J") {
    n = fw(fwSt, st);
  } else if (art == "I") {
    // A recorded EUBETRAG takes precedence. Without one the tax is worked out from the account's
    // rate: 200 at an EU_STSATZ of 19 gives 200 * 0.01 * 19 = 38.
    if (satz::fieldType(x, "EUBETRAG") == 'N' && zahl(x, "EUBETRAG") != 0) {
      n = zahl(x, "EUBETRAG");
    } else {
      const double satzEu = zahl(kto, "EU_STSATZ");
      n = chck(fw(fwBetrag * 0.01 * satzEu, betrag * 0.01 * satzEu));
    }
  }
  return DZ(n, 12, 2);
}

namespace {

// One journal line into the history table: FIB_DAT its record number.
void kopiere(table::WorkArea& buch, table::WorkArea& zwi, const std::string& gruppe) {
  // satzadd and SATZCOPY act on the selected area, so the history table has to be selected first;
  // the journal is selected again at the end for the caller's loop.
  table::selectArea(zwi.number());
  satzadd();
  SATZCOPY("BUCH");
  text(zwi, "FIB_DAT", lang::formatInteger(static_cast<long long>(buch.recno()), 6));
  // Must follow SATZCOPY, which would otherwise put the journal's own split number back over the
  // group number.
  if (!gruppe.empty()) text(zwi, "SPLITNR", gruppe);
  zwi.unlock();
  table::selectArea(buch.number());
}

bool trifft(table::WorkArea& buch, const std::string& beleg) {
  // a blank invoice number is the voucher's: it matches by voucher number
  // only, never every line without an invoice number
  if (leer(beleg)) return false;
  return feld(buch, "RECH_NR") == beleg || feld(buch, "BEL_NR") == beleg;
}

}  // namespace

// Collects the lines of one voucher from every period in the chosen range and prints them. It
// returns 0 when the range entry is cancelled or the history table cannot be opened, and 10
// otherwise, even if nothing was found to print.
int KB_BHist() {
  lang::PrivateScope scope;
  table::WorkArea& kto = satz::areaOf("KTO", "KB_BHIST");
  table::WorkArea& buch0 = satz::areaOf("BUCH", "KB_BHIST");
  const std::string periode = varText("cPeriode");
  const int monat = std::atoi(periode.substr(4, 2).c_str()), jahr = std::atoi(periode.substr(0, 4).c_str());
  lang::declarePrivate("cKTOArt", Value(feld(kto, "ART")));
  lang::declarePrivate("nVonMonat", Value(static_cast<long long>(monat)));
  lang::declarePrivate("nVonJahr", Value(static_cast<long long>(jahr)));
  lang::declarePrivate("nBisMonat", Value(static_cast<long long>(monat)));
  lang::declarePrivate("nBisJahr", Value(static_cast<long long>(jahr)));
  const std::string datei = satz::publicText("cQXTemp") + "BHIST" + textutil::trim(satz::publicText("cp_sbnr"));
  lang::declarePrivate("cDatei", Value(datei));
  // the invoice number of the posting, or its voucher number when it has none
  std::string beleg = feld(buch0, "RECH_NR");
  if (leer(beleg)) beleg = feld(buch0, "BEL_NR");
  lang::declarePrivate("cBelegNr", Value(beleg));
  lang::declarePrivate("cVPeriode", Value(""));
  lang::declarePrivate("cBPeriode", Value(""));
  if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("FI KBLATT BHIST"), Value("/Q=27 /Q=-9 ")});
  if (lkey() == 27) return 0;
  // Year and two-digit month, e.g. 2024 and 3 as "202403", so that periods compare correctly as
  // text.
  const std::string von = lang::formatInteger(static_cast<long long>(varZahl("nVonJahr")), 4) +
                          satz::zeroPadded(static_cast<std::uint64_t>(varZahl("nVonMonat")), 2);
  const std::string bis = lang::formatInteger(static_cast<long long>(varZahl("nBisJahr")), 4) +
                          satz::zeroPadded(static_cast<std::uint64_t>(varZahl("nBisMonat")), 2);
  lang::setVariable("cVPeriode", Value(von));
  lang::setVariable("cBPeriode", Value(bis));

  // The alias is released before its file is created anew. The table takes the structure of the
  // current journal, so this has to happen before the loop opens other periods; from there on BUCH
  // is looked up afresh each time.
  closedbf("ZWI");
  table::createTable(datei + ".DBF", buch0.structure());
  table::WorkArea* zwi = table::useArea(true, "DBFNTX", datei + ".DBF", "zwi", false);
  if (!zwi) return 0;

  table::WorkArea& info = satz::areaOf("INFO", "KB_BHIST");
  table::selectArea(info.number());
  info.setOrder(1);
  info.seek(Value("P0" + von), true);
  long long gruppe = 0;
  while (!info.eof()) {
    const std::string key = feld(info, "ART") + feld(info, "KEY1").substr(0, 6);
    // The register is read in key order, so the first key outside the range ends the search: for
    // 202402 to 202404 the loop stops at "P0202405" or at an entry of another kind.
    if (key < "P0" + von || key > "P0" + bis) break;
    const std::uint32_t infoSatz = info.recno();
    const std::string p = feld(info, "KEY1").substr(0, 6);
    if (!periodeAuf(p)) {
      QxError("Buchungshistorie: die Periode " + p + " kann nicht ge\x94" "ffnet werden; sie fehlt in der Historie.");
    } else {
      table::WorkArea& buch = satz::areaOf("BUCH", "KB_BHIST");
      table::selectArea(buch.number());
      // Record order, not an index: the walk back through a group below steps by record number and
      // needs its lines side by side.
      buch.setOrder(0);
      buch.goTop();
      while (!buch.eof()) {
        if (!trifft(buch, beleg)) {
          buch.skip(1);
          continue;
        }
        const std::string split = feld(buch, "SPLITNR");
        if (leer(split)) {
          kopiere(buch, *zwi, {});
          buch.skip(1);
          continue;
        }
        // back to the group's first line (its lines are adjacent)
        std::uint32_t erste = buch.recno();
        while (erste > 1) {
          buch.goTo(erste - 1);
          if (feld(buch, "SPLITNR") != split) break;
          --erste;
        }
        buch.goTo(erste);
        // The counter runs on across all periods, so groups that carry the same split number in
        // different periods stay apart in the history.
        const std::string nummer = lang::formatInteger(++gruppe, 5);
        // Copies the whole group, including lines that do not match the voucher themselves, and
        // leaves the journal behind its last line, so further hits in that group do not copy it
        // again.
        for (; !buch.eof() && feld(buch, "SPLITNR") == split; buch.skip(1)) kopiere(buch, *zwi, nummer);
      }
    }
    CLOSEPERIODE();
    // Opening and closing a period may change the selected area, so the register is selected again
    // and put back on the remembered record before moving on.
    table::selectArea(info.number());
    info.setOrder(1);
    info.goTo(infoSatz);
    info.skip(1);
  }
  table::selectArea(zwi->number());
  // The index is built once the table is filled; goTop then stands on the first line in its order,
  // where printing begins.
  zwi->orderCreate(satz::publicText("cQXTemp") + "BHIST" + textutil::trim(satz::publicText("cp_sbnr")) + ".NTX",
                   "BEL_DAT+BEL_NR", {}, false);
  zwi->goTop();
  if (zwi->lastRec() > 0 && lang::isFunction("LiLaDruck")) lang::callFunction("LiLaDruck", {Value("QXLISTEBHIST.INI")});
  closedbf("ZWI");
  // The loop leaves its last period closed, so the sheet's own period is opened again before
  // control returns to the form.
  periodeAuf(periode);
  return 10;
}

// From the menu (no period given) the sheet opens in the clerk's booking
// period ([BUCHEN] AKT-PERIODE of the clerk's settings, where the booking
// form left it); only without one, or when it is no longer in the register,
// in the newest open period.
int QxBuchKontoBlatt(std::string_view periodeText) {
  lang::PrivateScope scope;
  std::string periode = textutil::trim(periodeText);
  if (periode.empty() && lang::isFunction("GetSBBuchInfo")) {
    const Value sb = lang::callFunction("GetSBBuchInfo", {});
    const Value akt = sb.isArray() ? INIFind(sb, Value("BUCHEN"), "AKT-PERIODE") : Value();
    const std::string p = akt.isText() ? textutil::trim(akt.text()) : std::string();
    // The clerk's period counts only if the register holds it: "202403" is sought as "P0202403".
    // Otherwise periode stays empty and the choice is left to buchKontext.
    if (p.size() == 6 && table::areaByAlias("INFO")) {
      const Value r = QXSEEK("INFO", 1, Value("P0" + p));
      if (!(r.isText() && r.text() == kEofMarker)) periode = p;
    }
  }
  if (!stornoform::buchKontext(periode)) return 1;
  // KB_Kontowahl reads both names. Blank on both sides, they lead it to the single-account form,
  // and with the empty account passed below, cancelling that choice ends the sheet.
  lang::declarePrivate("cSoll", Value(""));
  lang::declarePrivate("cHaben", Value(""));
  KontoBlatt("");
  CLOSEPERIODE();
  return 0;
}

// Nothing to position: KB_BHist has already put the history table on its first line before
// printing starts.
int ListeBHist_Pos() { return 0; }

// Moves to the next history line and reports 1 once the table is exhausted, 0 while there is a
// line to print.
int ListeBHist_NPos() {
  table::WorkArea& zwi = satz::areaOf("ZWI", "LISTEBHIST_NPOS");
  table::selectArea(zwi.number());
  zwi.skip(1);
  return zwi.eof() ? 1 : 0;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::numberOr;
using qx::lang::args::textOr;
}  // namespace

// A missing or non-text argument counts as a blank account.
QX_FUNCTION(KontoBlatt) { return Value(qx::fibu::KontoBlatt(args.size() > 0 && args[0].isText() ? args[0].text() : "")); }
QX_FUNCTION(KB_Kontowahl) { return Value(qx::fibu::KB_Kontowahl()); }
QX_FUNCTION(KB_Kontowahl_) { return Value(qx::fibu::KB_Kontowahl_()); }
QX_FUNCTION(KB_Periode) { return Value(qx::fibu::KB_Periode(static_cast<int>(numberOr(args[0])))); }
QX_FUNCTION(KB_Betrag) { return Value(qx::fibu::KB_Betrag(textOr(args[0]))); }
QX_FUNCTION(KB_BHist) { return Value(qx::fibu::KB_BHist()); }
QX_FUNCTION(QxBuchKontoBlatt) { return Value(qx::fibu::QxBuchKontoBlatt(textOr(args[0]))); }
QX_FUNCTION(ListeBHist_Pos) { return Value(qx::fibu::ListeBHist_Pos()); }
QX_FUNCTION(ListeBHist_NPos) { return Value(qx::fibu::ListeBHist_NPos()); }
