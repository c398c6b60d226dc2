// A returned direct debit booked in the booking mask (QxBuchRueckOp): the
// save hands the bookings of kind "ROP" and "RLD" here instead of writing
// them.  Debit the debtor, credit the bank, the amount returned.  The clerk
// picks the debtor's settled invoices in the list "FI ROP STAPEL" (its keys
// call ROP_WAHL: toggle an invoice, or enter the returned part of one in
// the mask "FI ROP TEILZ"); leaving the list with "Buchen" posts them
// through rop_verbuch when they add up to the amount.
//
// While the list and the posting run, the archive and the open items have
// exchanged aliases (RECH = QXALTR, SPLIT = QXALTS, ALTR = QXRECH, ALTS =
// QXSPLIT), so that the list and the posting primitives see the archive
// under RECH.  The ordinary aliases come back on every way out once the
// exchange ran (also when the list or the posting fails).
//
// The work table ZWI (QXZWISP in the clerk's temp folder) holds one line per
// picked invoice: SATZNR is the archived record's number as STR(recno, 8).
//
// Refusals before anything is written: a pair of accounts other than debtor
// / general ledger or a negative amount ("FI ROP FALSCHE": nBetrag 0,
// n_lkey 27), no archived item of the debtor ("FI ROP FALSCHE2"), the work
// table not creatable ("DATEI IN BENUTZ"), a neighbour that is not
// registered ("Programmteil <name> nicht vorhanden").
#include <algorithm>
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/stapel.h"
#include "qxfibu/zahlung/zahlung.h"

namespace qx::fibu {

namespace {

using lang::Value;

Value menue(const std::string& maske) {
  if (lang::isFunction("QXMENU")) return lang::callFunction("QXMENU", {Value(maske)});
  return Value();
}

bool offen(const char* alias) { return table::areaByAlias(alias) != nullptr; }

// The ART of the account an account alias stands on, blank when it does
// not stand on the account of the booking.
std::string kontoArt(const char* alias, const std::string& konto) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a || leerWeiss(konto) || a->eof() || feld(*a, "KONTONR") != pad(konto, 7)) return " ";
  return pad(feld(*a, "ART"), 1);
}

// The exchange of the archive and the open items and its restoration.
class AliasTausch {
 public:
  ~AliasTausch() {
    if (getauscht_) zurueck();
  }
  // false when one of the four tables cannot be opened (the ordinary
  // aliases are back then)
  bool tauschen(bool mitRop) {
    rabVorher_ = offen("RAB");
    rgrtVorher_ = offen("RGRT");
    getauscht_ = true;
    for (const char* a : {"RECH", "SPLIT", "ALTR", "ALTS"}) closedbf(a);
    opendbf("QXSPLIT", "ALTS");
    opendbf("QXRECH", "ALTR");
    opendbf("QXALTS", "SPLIT");
    opendbf("QXALTR", "RECH");
    if (mitRop) opendbf("QXROP", "ROP", {}, false);
    return offen("ALTS") && offen("ALTR") && offen("SPLIT") && offen("RECH");
  }

 private:
  void zurueck() {
    getauscht_ = false;
    closedbf("ZWI");
    // the discount and terms tables the primitives opened for the run
    if (!rabVorher_) closedbf("RAB");
    if (!rgrtVorher_) closedbf("RGRT");
    for (const char* a : {"RECH", "ALTR", "SPLIT", "ALTS", "ROP"}) closedbf(a);
    opendbf("QXRECH", "RECH");
    opendbf("QXSPLIT", "SPLIT");
    opendbf("QXALTR", "ALTR");
    opendbf("QXALTS", "ALTS");
    if (table::WorkArea* b = table::areaByAlias("BUCH")) table::selectArea(b->number());
  }
  bool getauscht_ = false, rabVorher_ = false, rgrtVorher_ = false;
};

void abweisen(bool abbrechen) {
  lang::setVariable("nBetrag", geldWert(0));
  if (abbrechen) lang::setVariable("n_lkey", Value(27));
}

}  // namespace

void QxBuchRueckOp() {
  const double betrag = varZahl("nBetrag");
  const std::string soll = varText("cSoll"), haben = varText("cHaben");
  // 1 debit a debtor, credit a general-ledger account, nothing negative
  if (kontoArt("S_KTO", soll) + kontoArt("H_KTO", haben) != "DS" || chck(betrag) < 0) {
    menue("FI ROP FALSCHE");
    abweisen(true);
    return;
  }
  for (const char* n : {"QXSUCHE", "QXEMASK", "buchAdd", "BuchSplit", "bzahlAdd", "updFibu", "delrech", "FwRechKode"})
    if (!lang::isFunction(n)) {
      const std::string text = std::string("Programmteil ") + n + " nicht vorhanden";
      if (lang::isFunction("QxMsgBox")) lang::callFunction("QxMsgBox", {Value(text)});
      abweisen(true);
      return;
    }
  std::string konto = varText("cKontoNr");
  if (leerWeiss(konto)) konto = soll;
  konto = pad(konto, 7);
  lang::setVariable("cKontoNr", Value(konto));

  lang::PrivateScope scope;
  lang::declarePrivate("nGesZahl", geldWert(0));
  lang::setVariable("cRechArt", Value(std::string("D")));
  // 3 the debtor has settled items
  {
    table::WorkArea& altr = satz::areaOf("ALTR", "QXBUCHRUECKOP");
    const Value v = QXSEEK("ALTR", 2, Value("D" + konto));
    const bool da = !(v.isText() && v.text() == kEofMarker) && !altr.eof() &&
                    feld(altr, "ART") + feld(altr, "KONTONR") == "D" + konto;
    altr.setOrder(1);
    if (!da) {
      lang::setVariable("nBetrag", geldWert(0));
      menue("FI ROP FALSCHE2");
      return;
    }
  }
  // 4 the work table of the picked invoices
  if (!zwiAnlegen(8, false)) {
    menue("DATEI IN BENUTZ");
    lang::setVariable("nBetrag", geldWert(0));
    return;
  }
  // 5 the archive under RECH until the end of this function
  AliasTausch tausch;
  if (!tausch.tauschen(varText("cp_para").find("ROP=on") != std::string::npos)) {
    menue("DATEI IN BENUTZ");
    lang::setVariable("nBetrag", geldWert(0));
    return;
  }
  // 6 the list until the picks add up, or Esc.  The debtor's settled items
  // are one key range of order 2; a filter keeps to the invoices (the list
  // walks over the credit notes and payments between them).
  lang::setVariable("n_lkey", Value(0));
  lang::evalCommand("RECH->(DBSETFILTER({|| FART == 'R'}, \"FART == 'R'\"))");
  while (lkey() != 27) {
    table::WorkArea& rech = satz::areaOf("RECH", "QXBUCHRUECKOP");
    table::selectArea(rech.number());
    rech.setOrder(2);
    rech.seek(Value("D" + konto));
    lang::callFunction("QXSUCHE", {Value("FI ROP STAPEL"), Value("{'RECH', 2, 'D' + cKontoNr}")});
    if (lkey() == 27) break;
    if (chck(varZahl("nBetrag")) > 0 && chck(varZahl("nBetrag")) != chck(varZahl("nGesZahl"))) {
      const Value antwort = menue("FALSCHE");
      if (antwort.isText() && textutil::trim(antwort.text()) == "JA") lang::setVariable("n_lkey", Value(27));
      else lang::setVariable("n_lkey", Value(0));
      continue;
    }
    break;
  }
  lang::evalCommand("RECH->(DBCLEARFILTER())");
  // 7 the posting
  if (lkey() != 27 && chck(varZahl("nBetrag")) != 0) {
    rop_verbuch();
    lang::setVariable("n_lkey", Value(0));
  }
  // 8 the ordinary aliases again (tausch)
}

Value ROP_WAHL(int modus) {
  table::WorkArea& rech = satz::areaOf("RECH", "ROP_WAHL");
  table::WorkArea& zwi = satz::areaOf("ZWI", "ROP_WAHL");
  if (rech.eof() || rech.deleted()) return Value();
  const std::uint32_t satznr = rech.recno();
  const std::string key = textutil::rightAligned(static_cast<long long>(satznr), 8);
  // 2 an invoice of another currency than the booking
  const std::string fKode = varText("cFKode"), fwKode = feld(rech, "FW_KODE");
  if (varZahl("CP_FWR") > 0 && !leerWeiss(fKode) && !leerWeiss(fwKode) && textutil::trim(fwKode) != textutil::trim(fKode)) {
    menue("FI FWR FALSCH");
    return Value();
  }
  // 3 the line of the invoice
  table::selectArea(zwi.number());
  if (zwi.order() != 1) zwi.setOrder(1);
  if (!(zwi.seek(Value(key)) && !zwi.eof() && feld(zwi, "SATZNR") == key)) {
    satzadd();
    text(zwi, "SATZNR", key);
    text(zwi, "KONTONR", feld(rech, "KONTONR"));
  } else {
    if (!satzlock()) return 1;
  }
  const double bisZahl = zahl(rech, "BIS_ZAHL"), bisSkonto = zahl(rech, "BIS_SKONTO");
  lang::setVariable("nGesZahl", geldWert(varZahl("nGesZahl") - zahl(zwi, "ZAHLUNG")));
  if (modus == 2) {
    // 5 the returned parts of the invoice, entered by the clerk
    zwi.unlock();
    lang::callFunction("QXEMASK", {Value("FI ROP TEILZ"), Value("/ESC=on  /T<R\x81" "cklastschrift Zahlung/T>")});
    table::selectArea(zwi.number());
    zwi.goTo(zwi.recno());
    if (!satzlock()) return 1;
    // nothing returned beyond what was paid, nothing negative
    const double z = zahl(zwi, "ZAHLUNG"), s = zahl(zwi, "SKONTO");
    if (chck(z) < 0 || chck(s) < 0 || chck(z) > chck(bisZahl) || chck(s) > chck(bisSkonto)) {
      menue("FALSCHE");
      geld(zwi, "ZAHLUNG", 0);
      geld(zwi, "SKONTO", 0);
    }
  } else if (zahl(zwi, "ZAHLUNG") + zahl(zwi, "SKONTO") + zahl(zwi, "AUSGL") + zahl(zwi, "RABATT") > 0) {
    // 6 picked before: released
    geld(zwi, "ZAHLUNG", 0);
    geld(zwi, "SKONTO", 0);
  } else {
    const double rest = chck(varZahl("nBetrag") - varZahl("nGesZahl"));
    geld(zwi, "ZAHLUNG", std::max(0.0, std::min(bisZahl, rest)));
    geld(zwi, "SKONTO", bisSkonto);
  }
  // 7
  lang::setVariable("nGesZahl", geldWert(varZahl("nGesZahl") + zahl(zwi, "ZAHLUNG")));
  zwi.unlock();
  table::selectArea(rech.number());
  return Value();
}

}  // namespace qx::fibu

QX_FUNCTION(QxBuchRueckOp) {
  qx::fibu::QxBuchRueckOp();
  return qx::lang::Value();
}
QX_FUNCTION(ROP_WAHL) { return qx::fibu::ROP_WAHL(static_cast<int>(qx::lang::args::intOr(args[0], 1))); }
