// Small functions around representative numbers and repair runs, called by
// name from definition data or by an operator:
//
//   vertreter(cNr)        the selection test "the invoice's representative
//                         is on the list QXLISTEVNR<cNr>.TXT" (the list is
//                         read once per program instance);
//   BBsetVNR()            each debtor item takes its account's
//                         representative number;
//   LaufwerkDowGemDaten() the fixed data folder of a company letter;
//   SetFact_Quenbrat([x]) debtor items of invoices marked for factoring
//                         get INFOTEXT "FACT";
//   SetVnr_Dowelmar()     the representative numbers of customers, their
//                         accounts, invoices and debtor items derived
//                         from the customer group (SetVnr_LaufDowelmar),
//                         for the tables in force and then company "G";
//                         each change logged in VNRDOWEL.TXT first.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/kundcode.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/wawi/wawi.h"

namespace qx::fibu::wawi {

using lang::Value;
using textutil::trim;

// A cSelectListeVNR that already exists is used as it stands, so cNr counts only in the call that
// finds the variable missing. DRECH must be open and on the invoice to be tested; without it, or
// at its end, the answer is false.
bool vertreter(std::string_view cNr) {
  Value liste;
  if (!lang::tryGetVariable("cSelectListeVNR", liste)) {
    liste = Value(QxMemoRead(firmaVerzeichnis() + "QXLISTEVNR" + std::string(cNr) + ".TXT"));
    lang::declarePublic("cSelectListeVNR", liste);
  }
  table::WorkArea* drech = table::areaByAlias("DRECH");
  if (!drech || drech->eof()) return false;
  // the number without the blanks that fill its field
  const std::string vnr = trim(feld(*drech, "VNR"));
  // The test for an empty number has to come first: find() of an empty text succeeds at position
  // 0, so an invoice without a representative would otherwise pass with every list.
  return !leer(vnr) && liste.isText() && liste.text().find(vnr) != std::string::npos;
}

// RECH and KTO must already be open; if either is missing, nothing happens and no message appears.
// An item whose account is not found gets an empty number: "007" is compared with three blanks,
// differs and is cleared.
int BBsetVNR() {
  table::WorkArea* rech = table::areaByAlias("RECH");
  table::WorkArea* kto = table::areaByAlias("KTO");
  if (!rech || !kto) return 0;
  table::KeepArea keep;
  table::selectArea(rech->number());
  // Order 0 is set for the walk by record number, and the order found here is put back at the end.
  const int alt = rech->setOrder(0);
  int anzahl = 0;
  for (std::uint32_t r = 1; r <= rech->lastRec(); ++r) {
    rech->goTo(r);
    if (rech->eof() || feld(*rech, "ART") != "D") continue;
    const bool konto = QXSEEK("KTO", 2, Value("D" + feld(*rech, "KONTONR"))).text() != kEofMarker;
    const std::string vnr = konto ? feld(*kto, "VNR") : std::string();
    // The seek went to KTO, and satzlock() names no table, so RECH is selected again and put back
    // on record r before the lock.
    table::selectArea(rech->number());
    rech->goTo(r);
    if (pad(vnr, feld(*rech, "VNR").size()) == feld(*rech, "VNR")) continue;
    // A record that cannot be locked keeps its old number and is not counted; the run goes on with
    // the next one.
    if (satzlock()) {
      text(*rech, "VNR", vnr);
      rech->unlock();
      ++anzahl;
    }
  }
  rech->setOrder(alt);
  char n[16];
  std::snprintf(n, sizeof n, "%5d", anzahl);
  QxMsgBox(std::string(n) + " Datens\x84tze ersetzt ! ");
  return 0;
}

std::string LaufwerkDowGemDaten() {
  const std::string f = varText("cQXFirma");
  // Only a capital K or O leads to a folder of its own; any other content of cQXFirma, an empty
  // one included, gives DATEN1.
  if (f == "K") return "\\QX5WIN\\DATEN4\\";
  if (f == "O") return "\\QX5WIN\\DATEN3\\";
  return "\\QX5WIN\\DATEN1\\";
}

// RECH must be open; QXDRECH is opened here and closed after the walk. If it cannot be opened, the
// run ends without a message even when melden is set.
int SetFact_Quenbrat(bool melden) {
  table::WorkArea* rech = table::areaByAlias("RECH");
  if (!rech) return 0;
  table::KeepArea keep;
  if (opendbf("QXDRECH", "DRECH", "DRECH", false).empty()) return 0;
  table::WorkArea* drech = table::areaByAlias("DRECH");
  int anzahl = 0;
  table::selectArea(rech->number());
  rech->setOrder(2);
  rech->seek(Value("D"));
  for (; !rech->eof() && feld(*rech, "ART") == "D"; rech->skip()) {
    // Items already marked are passed over, so a repeated run counts just the newly marked ones.
    if (trim(feld(*rech, "INFOTEXT")) == "FACT") continue;
    const std::uint32_t r = rech->recno();
    // The seek key is the kind plus at most seven characters of the number, the front part of
    // DRECH's key FART+NUMMER: R and 2400123 give "R2400123".
    const bool da = drech && QXSEEK("DRECH", 1, Value(feld(*rech, "FART") + feld(*rech, "NUMMER").substr(0, 7))).text() !=
                                 kEofMarker;
    const std::string fact = da ? feld(*drech, "FACT") : std::string();
    table::selectArea(rech->number());
    rech->goTo(r);
    if (fact != "J" || !drech) continue;
    if (satzlock()) {
      text(*rech, "INFOTEXT", "FACT");
      rech->unlock();
      ++anzahl;
    }
  }
  closedbf("DRECH");
  if (melden) {
    char n[16];
    std::snprintf(n, sizeof n, "%10d", anzahl);
    QxMsgBox(std::string(n) + " FACT (DSG) gesetzt !");
  }
  return 0;
}

namespace {

// A change line of VNRDOWEL.TXT, a bare file name the program's file
// lookup places (the company folder).
void protokoll(const std::string& zeile) { strfile(varText("cp_datum") + zeile + "\r\n", "VNRDOWEL.TXT", true); }

}  // namespace

// The passes build on each other: the customer's KGR goes into VERNR, VERNR into the account and
// the invoices, and the invoice's VNR into the debtor item. With KGR "012" and VERNR "003", all
// four end at "012". KTO and RECH come from the caller, and a missing one just drops its part;
// without QXKUNDE nothing is done.
int SetVnr_LaufDowelmar() {
  table::KeepArea keep;
  table::WorkArea* kto = table::areaByAlias("KTO");
  table::WorkArea* rech = table::areaByAlias("RECH");
  if (opendbf("QXKUNDE", "KUNDE", "KUNDE", false).empty()) return 0;
  table::WorkArea* kunde = table::areaByAlias("KUNDE");
  const bool mitRech = !opendbf("QXDRECH", "DRECH", "DRECH", false).empty();
  table::WorkArea* drech = mitRech ? table::areaByAlias("DRECH") : nullptr;
  // customers, and their accounts
  table::selectArea(kunde->number());
  // VERNR is itself a key of one of QXKUNDE's orders, so the walk goes by record number, which a
  // changed VERNR does not shift.
  for (std::uint32_t r = 1; r <= kunde->lastRec(); ++r) {
    kunde->goTo(r);
    if (kunde->eof()) continue;
    if (feld(*kunde, "VERNR") != pad(feld(*kunde, "KGR"), feld(*kunde, "VERNR").size())) {
      // The line is written before the lock is tried, so it also appears for a record that could
      // not be locked.
      protokoll(" KUNDE " + feld(*kunde, "KNR") + " " + feld(*kunde, "SUCHKODE") + " voerher " + feld(*kunde, "VERNR") +
                " " + feld(*kunde, "KGR"));
      if (satzlock()) {
        text(*kunde, "VERNR", feld(*kunde, "KGR"));
        kunde->unlock();
      }
    }
    // VERNR is read again after the write, so the account follows what the customer record now
    // holds, which is the old value if the lock failed. Where several customers share an account,
    // the last in record order decides.
    const std::string vernr = feld(*kunde, "VERNR");
    if (kto && QXSEEK("KTO", 2, Value("D" + feld(*kunde, "FIBU_KONTO"))).text() != kEofMarker &&
        trim(feld(*kto, "VNR")) != trim(vernr)) {
      protokoll(" KTO " + feld(*kto, "KONTONR") + " vorher " + feld(*kto, "VNR") + " " + vernr);
      table::selectArea(kto->number());
      if (satzlock()) {
        text(*kto, "VNR", vernr);
        kto->unlock();
      }
    }
    table::selectArea(kunde->number());
  }
  // merchandise invoices
  if (drech) {
    table::selectArea(drech->number());
    for (std::uint32_t r = 1; r <= drech->lastRec(); ++r) {
      drech->goTo(r);
      // Invoices whose customer number is blank or zero are left as they are.
      if (drech->eof() || std::atof(feld(*drech, "KNR").c_str()) == 0) continue;
      table::selectArea(kunde->number());
      QxGoKnrKunde(feld(*drech, "KNR"));
      // A customer number without a customer record yields an empty representative, which clears
      // the one on the invoice.
      const std::string vernr = kunde->eof() ? std::string() : feld(*kunde, "VERNR");
      table::selectArea(drech->number());
      drech->goTo(r);
      if (trim(feld(*drech, "VNR")) == trim(vernr)) continue;
      protokoll(" DRECH " + feld(*drech, "FART") + feld(*drech, "NUMMER") + " " + feld(*drech, "KNR") + " " +
                feld(*drech, "SUCHKODE") + " vorher " + feld(*drech, "VNR") + " " + vernr);
      if (satzlock()) {
        text(*drech, "VNR", vernr);
        drech->unlock();
      }
    }
  }
  // debtor items
  int anzahl = 0;
  if (rech) {
    table::selectArea(rech->number());
    const int alt = rech->setOrder(2);
    rech->seek(Value("D"));
    for (; !rech->eof() && feld(*rech, "ART") == "D"; rech->skip()) {
      const std::uint32_t r = rech->recno();
      std::string vnr;
      // neu separates "source found, its number is empty", which clears the item, from "no source
      // found", which leaves it alone. The invoice goes before the account, even when its VNR is
      // blank.
      bool neu = false;
      if (drech && QXSEEK("DRECH", 1, Value(feld(*rech, "FART") + feld(*rech, "NUMMER").substr(0, 7))).text() != kEofMarker) {
        vnr = feld(*drech, "VNR");
        neu = true;
      } else if (kto && QXSEEK("KTO", 2, Value("D" + feld(*rech, "KONTONR"))).text() != kEofMarker) {
        vnr = feld(*kto, "VNR");
        neu = true;
      }
      table::selectArea(rech->number());
      rech->goTo(r);
      if (!neu || trim(feld(*rech, "VNR")) == trim(vnr)) continue;
      protokoll(" RECH " + feld(*rech, "FART") + feld(*rech, "NUMMER") + " " + feld(*rech, "KONTONR") + " " +
                feld(*rech, "SUCHKODE") + " vorher " + feld(*rech, "VNR") + " " + vnr);
      if (satzlock()) {
        text(*rech, "VNR", vnr);
        rech->unlock();
        // The message counts debtor items alone; changed customers, accounts and invoices show up
        // just in the log.
        ++anzahl;
      }
    }
    rech->setOrder(alt);
  }
  closedbf("KUNDE");
  if (drech) closedbf("DRECH");
  char n[16];
  std::snprintf(n, sizeof n, "%10d", anzahl);
  QxMsgBox(std::string(n) + " RG/GUT gesetzt ! " + varText("cQXFirma"));
  return 0;
}

// The private cQXFirma hides the caller's until the return. Each run looks up its tables by alias
// afresh, so the second one works on the areas that qxopen left behind.
int SetVnr_Dowelmar() {
  lang::PrivateScope scope;
  lang::declarePrivate("cQXFirma", Value(""));
  SetVnr_LaufDowelmar();
  varSetzen("cQXFirma", Value("G"));
  qxopen("QXOPEN.INI", "LOAD");
  SetVnr_LaufDowelmar();
  return 0;
}

}  // namespace qx::fibu::wawi

namespace w = qx::fibu::wawi;
using qx::lang::Value;

// A missing or non-text argument becomes an empty cNr, which names the list QXLISTEVNR.TXT.
QX_FUNCTION(vertreter) { return Value(w::vertreter(args.size() && args[0].isText() ? args[0].text() : "")); }
QX_FUNCTION(BBsetVNR) {
  w::BBsetVNR();
  return Value();
}
QX_FUNCTION(SetVnr_Dowelmar) { return Value(static_cast<long long>(w::SetVnr_Dowelmar())); }
QX_FUNCTION(SetVnr_LaufDowelmar) {
  w::SetVnr_LaufDowelmar();
  return Value();
}
QX_FUNCTION(LaufwerkDowGemDaten) { return Value(w::LaufwerkDowGemDaten()); }
QX_FUNCTION(SetFact_Quenbrat) {
  // Any argument other than nil asks for the closing message, a logical false included.
  w::SetFact_Quenbrat(args.size() > 0 && !args[0].isNil());
  return Value();
}
