// The open-item difference run: per debtor and creditor account of one
// period, the closing balance of the period totals against the signed sum
// of the open rests of its open items; the accounts that differ are kept in
// the clerk's work table ZWIV2<clerk>, counted in QXLISTEOpLauf.LOG and
// printed (or reported to the night run).  Open items with a zero rest are
// archived by every run.  On request it clears the open items of settled
// accounts and pairs of opposite items of one voucher number and rest,
// each with an account-less clearing line in the period journal, a line
// in QXOPDEL.TXT and the move to the archive.
//
// The clearing never touches an item a clerk holds (RSACHBE): a settled
// account with a held item is left whole, and a held item never pairs.  A
// period with a booking lock or already committed gets no clearing lines:
// its run compares and archives only.  QXOPDEL.TXT lies in the company
// folder.
#include <cmath>
#include <cstdio>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/druck/lilafunktion.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/dbfpruef.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/archiv.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/updfibu.h"
#include "qxfibu/perioden/intern.h"
#include "qxfibu/perioden/perioden.h"

namespace qx::fibu::perioden {

namespace {

// A field of blanks counts as empty, since the test runs on the trimmed text: "  " in cOpClear
// means that nothing was chosen.
bool leer(const std::string& s) { return textutil::trim(s).empty(); }
std::string trim(const std::string& s) { return textutil::trim(s); }
void setze(std::string_view name, Value v) { lang::setVariable(name, std::move(v)); }
// The night-run status exists only inside a night run (or a caller's).
void status(std::string_view name, Value v) {
  // Without a caller's variable the value is dropped; setting it regardless would leave a status
  // that nobody asked for.
  if (lang::variableExists(name)) lang::setVariable(name, std::move(v));
}

// QxMsgBox is looked up by name at run time; a program that does not register it runs on without
// the message.
void box(const std::string& text) {
  if (lang::isFunction("QxMsgBox")) lang::callFunction("QxMsgBox", {Value(text)});
}

// A count or record number right-aligned in five characters; five
// asterisks when it does not fit.
std::string fuenf(std::uint64_t n) {
  // Five digits are the width of the column: 42 gives "   42", 99999 still fits, 100000 gives the
  // asterisks. The cut also keeps the text within b.
  if (n > 99999) return "*****";
  char b[8];
  std::snprintf(b, sizeof b, "%5llu", static_cast<unsigned long long>(n));
  return b;
}

// What is still to be paid on the current RECH record: the amount less payments, discount, credits
// and other settlements. With BETRAG 119, BIS_ZAHL 100 and BIS_SKONTO 2 the rest is 17. The result
// carries no sign for the kind of item; the caller applies it by FART.
double offenerRest(table::WorkArea& r) {
  return chck(zahl(r, "BETRAG") - zahl(r, "BIS_ZAHL") - zahl(r, "BIS_SKONTO") - zahl(r, "BIS_GUT") - zahl(r, "BIS_SONS"));
}

// The account's closing balance in the period, read from KTOSUM under period + account. Debits
// lower it: E_SALDO 100, SOLL 500 and HABEN 300 give -100, so a debtor who owes money has a
// negative balance. A missing record counts as 0; da, when given, tells the two cases apart.
double saldoVon(const std::string& periode, const std::string& konto, bool* da = nullptr) {
  table::WorkArea* sum = table::areaByAlias("KTOSUM");
  if (da) *da = false;
  if (!sum) return 0;
  sum->setOrder(1);
  if (!sum->seek(Value(periode + konto)) || sum->eof()) return 0;
  if (da) *da = true;
  return zahl(*sum, "E_SALDO") - zahl(*sum, "SOLL") + zahl(*sum, "HABEN");
}

// Name, type, length and decimals of the work table's fields. SALDO takes the balance of the
// period totals, FSALDO the signed sum of the open rests; the evaluation compares the two.
const Value& zwiStruktur() {
  static const Value s = Value::array(
      {Value::array({Value("KONTONR"), Value("C"), Value(7), Value(0)}),
       Value::array({Value("ART"), Value("C"), Value(1), Value(0)}),
       Value::array({Value("SUCHKODE"), Value("C"), Value(15), Value(0)}),
       Value::array({Value("SALDO"), Value("N"), Value(14), Value(2)}),
       Value::array({Value("FSALDO"), Value("N"), Value(14), Value(2)})});
  return s;
}

// The work-table record of kind + account; appended when missing.
void zwiSatz(table::WorkArea& zwi, const std::string& art, const std::string& konto, const std::string& suchkode,
             double saldo) {
  // The seek needs the art+kontonr order to be active. Found or appended, the record is the
  // current one on return, and pass 2 relies on this when it adds to FSALDO right afterwards. An
  // existing record keeps its sums and is not counted again in nAnzKto.
  if (zwi.seek(Value(art + konto)) && !zwi.eof()) return;
  zwi.append();
  fibu::text(zwi, "KONTONR", konto);
  fibu::text(zwi, "ART", art);
  fibu::text(zwi, "SUCHKODE", suchkode);
  fibu::geld(zwi, "SALDO", saldo);
  fibu::geld(zwi, "FSALDO", 0);
  zwi.unlock();
  setze("nAnzKto", Value(varZahl("nAnzKto") + 1));
}

// Whether the kind is among the chosen ones, e.g. "K" in "DK". A blank kind is turned away first,
// because find() reports an empty text as present in any string.
bool enthalten(const std::string& arten, const std::string& art) {
  return !leer(art) && trim(arten).find(art) != std::string::npos;
}

// Is the period closed to new lines: its booking lock, or committed?
bool periodeZu(const std::string& periode) {
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) return false;
  table::KeepArea keep;
  // Order and record of INFO are noted here and put back by hand before the return, because the
  // seek below moves both and callers may be standing on a record of their own. At end of file
  // satz is 0 and no record is gone back to.
  const int ordnung = info->order();
  const std::uint32_t satz = info->eof() ? 0 : info->recno();
  info->setOrder(1);
  bool zu = false;
  if (info->seek(Value("P0" + periode)) && !info->eof() && feld(*info, "ART") == "P0") {
    zu = !leer(feld(*info, "TEXT")) || festgeschrieben(*info);
  }
  info->setOrder(ordnung);
  if (satz) info->goTo(satz);
  return zu;
}

}  // namespace

// Clears the one open item that RECH stands on: protocol line, clearing line in BUCH, totals
// update, then the move to the archive. The caller has to position RECH and provide cPeriode, and
// must not count on RECH's position afterwards; the passes below therefore work from lists of
// record numbers.
void QxLauf_Del_OP() {
  table::WorkArea& rech = satz::areaOf("RECH", "QXLAUF_DEL_OP");
  table::WorkArea& buch = satz::areaOf("BUCH", "QXLAUF_DEL_OP");
  // a locked or committed period gets no clearing line
  if (periodeZu(trim(textVar("cPeriode")))) {
    QxError(festgeschrieben(trim(textVar("cPeriode"))) ? festMeldung(textVar("cPeriode"))
                                                       : "Periode " + trim(textVar("cPeriode")) + " ist gesperrt: kein Ausgleich");
    return;
  }
  const std::string firma = firmenVerzeichnis();
  // The item's content is logged before anything is changed, so the line shows its settlement
  // fields as they stood before the clearing.
  strfile(satz::publicText("cp_datum") + " " + satz::publicText("cp_sbnr") + " V/2 " + fuenf(rech.recno()) +
              SATZINHALT("RECH", ";", ",") + "\r\n",
          firma + "QXOPDEL.TXT", true);
  const std::string art = feld(rech, "ART"), fart = feld(rech, "FART"), konto = feld(rech, "KONTONR");
  const double rest = zahl(rech, "BETRAG") - zahl(rech, "BIS_ZAHL") - zahl(rech, "BIS_SKONTO") - zahl(rech, "BIS_GUT") -
                      zahl(rech, "BIS_SONS");
  const double fwRest =
      zahl(rech, "FW_BETRAG") - zahl(rech, "FW_BIS_ZAH") - zahl(rech, "FW_BIS_SKO") - zahl(rech, "FW_BIS_SON");
  const std::string heute = datkurz(satz::publicText("cp_datum"));
  std::string uhr = satz::timeNow();
  std::string hhmmss;
  for (char c : uhr)
    if (c != ':') hhmmss += c;
  {
    table::KeepArea keep;
    table::selectArea(buch.number());
    satzadd();
    // The kind of the line joins the account kind and a letter for the side: a debtor invoice
    // gives "DC", a creditor credit note "KB".
    fibu::text(buch, "ART", art + (fart == "R" ? "C" : "B"));
    fibu::text(buch, "SACHBE", satz::publicText("cp_sbnr"));
    fibu::text(buch, "EIN_DAT", heute);
    fibu::text(buch, "EIN_UHR", hhmmss);
    fibu::text(buch, "PERIODE", textVar("cPeriode"));
    fibu::text(buch, "BUCH_ART", "OP");
    fibu::text(buch, "BUCH_TEXT", std::string(fart == "R" ? "Rg. " : "Gut.") + " OP-Lauf KTO " + konto);
    fibu::text(buch, "BEL_NR", feld(rech, "NUMMER"));
    fibu::text(buch, "BEL_DAT", heute);
    fibu::geld(buch, "BETRAG", rest);
    fibu::geldFallsDa(buch, "FW_BETRAG", fwRest);
    fibu::text(buch, "FW_KODE", feld(rech, "FW_KODE"));
    // Tables without FIL_NR get neither branch nor SNR. A branch already present in the new line
    // is kept; otherwise the one in SYSDAT is used.
    if (buch.fieldPos("FIL_NR")) {
      if (leer(feld(buch, "FIL_NR")))
        if (table::WorkArea* s = table::areaByAlias("SYSDAT")) fibu::text(buch, "FIL_NR", feld(*s, "FIL_NR"));
      fibu::text(buch, "SNR", fuenf(buch.recno()));
    }
    if (buch.fieldPos("DATUM_DSC"))
      fibu::text(buch, "DATUM_DSC", QxNumDescend(heute + satz::zeroPadded(buch.recno(), 5)));
    // The line is complete and written before updFibu carries it into the period's totals, and it
    // stays locked until that is done.
    buch.commit();
    updFibu(feld(buch, "PERIODE") + ".PER", "N", "OP Ausgleich Bel.Nr." + trim(feld(buch, "BEL_NR")));
    buch.unlock();
    bzahlLoesch();
  }
  table::KeepArea keep;
  table::selectArea(rech.number());
  if (satzlock()) {
    // BUCH still stands on the new line, so its BETRAG is the rest just cleared. With BETRAG 119,
    // 100 paid and 2 discount, the line holds 17, BIS_GUT grows by 17 and the open rest becomes 0.
    // satzlock() and delrech() name no table, hence the selection of RECH before them.
    fibu::geld(rech, "BIS_GUT", zahl(rech, "BIS_GUT") + zahl(buch, "BETRAG"));
    rech.unlock();
  }
  delrech("DEL");
}

// Moves ZWI by the given number of records and leaves it selected. Zero moves nothing and just
// reports the position: 1 at the end of the table, 0 on a record.
int QxLauf_NachPos(int anzahl) {
  table::WorkArea& zwi = satz::areaOf("ZWI", "QXLAUF_NACHPOS");
  table::selectArea(zwi.number());
  if (anzahl != 0) zwi.skip(anzahl);
  return zwi.eof() ? 1 : 0;
}

// Runs in fixed order: choose and open the period, collect balances, add up open items, clear on
// request, then drop the accounts that agree. The private variables are the interface to the mask,
// the print form and QxLauf_Del_OP, which reads cPeriode, and they end with the scope.
void QxVerarbeitungOpLauf(bool batch) {
  lang::PrivateScope scope;
  lang::declarePrivate("cBelDat", Value(""));
  lang::declarePrivate("cOpClear", Value("  "));
  lang::declarePrivate("cOpClearBeleg", Value("  "));
  lang::declarePrivate("aSbDaten", lang::isFunction("GetSBBuchInfo") ? lang::callFunction("GetSBBuchInfo", {}) : Value());
  Value periodeWert;
  if (lang::isFunction("INIFind"))
    periodeWert = lang::callFunction("INIFind", {lang::getVariable("aSbDaten"), Value("BUCHEN"), Value("AKT-PERIODE")});
  lang::declarePrivate("cPeriode", Value(periodeWert.isText() ? periodeWert.text() : std::string()));
  lang::declarePrivate("cExcel", Value("N"));
  lang::declarePrivate("cDatei", Value(satz::publicText("cQXTemp") + "ZWIV2" + satz::publicText("cp_sbnr")));
  lang::declarePrivate("nAnzKto", Value(0));
  lang::declarePrivate("nAusgleich", Value(0));

  // The night run takes its period from the register, not from the clerk's settings, and sets the
  // key value that the check below lets through. Without a mask function the interactive run gets
  // 27 and ends there.
  if (batch) {
    const Value v = QXSEEKB("INFO", 1, "P0", Value("info->key1"));
    setze("cPeriode", Value(trim(v.isText() ? v.text() : std::string())));
    setze("n_lkey", Value(-5));
  } else {
    // Padding to six characters keeps both substr calls in range when no period is set. The mask
    // shows 202501 as 2025/01; the slash is taken out again afterwards.
    const std::string p = pad(textVar("cPeriode"), 6);
    setze("cPeriode", Value(p.substr(0, 4) + "/" + p.substr(4, 2)));
    if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("FI OPLAUF"), Value("/ESC=on /Q=-5 /Q=-9 /Q=27 ")});
    else setze("n_lkey", Value(27));
    std::string ohne;
    for (char c : textVar("cPeriode"))
      if (c != '/') ohne += c;
    setze("cPeriode", Value(ohne));
  }
  if (lkey() != -5) return;
  const std::string periode = trim(textVar("cPeriode"));
  const bool zahlen = periode.size() == 6 && periode.find_first_not_of("0123456789") == std::string::npos;
  // The digits are tested first, so OPENPERIODE is not called with a malformed period: "202501"
  // becomes 2025 and 1. From a successful opening on, each way out has to pass CLOSEPERIODE.
  if (!zahlen ||
      OPENPERIODE(std::atoi(periode.substr(0, 4).c_str()), std::atoi(periode.substr(4, 2).c_str()), "") > 0) {
    if (!batch) frage("FALSCHE");
    return;
  }
  setze("cPeriode", Value(periode));
  setze("cBelDat", Value(periode + "01"));
  if ((!leer(textVar("cOpClear")) || !leer(textVar("cOpClearBeleg"))) && periodeZu(periode)) {
    if (!batch)
      box("Die Periode " + periode + " ist gesperrt oder festgeschrieben: es wird nichts ausgeglichen.");
    // Blank choices switch off passes 3 and 4. Left set, nAusgleich would count accounts as
    // cleared while QxLauf_Del_OP refused their items one by one.
    setze("cOpClear", Value("  "));
    setze("cOpClearBeleg", Value("  "));
  }
  std::string datei = textVar("cDatei");
  const int rc = CreateDBFTemp(datei, std::string("ZWI"), zwiStruktur(), Value(""));
  setze("cDatei", Value(datei));
  table::WorkArea* zwiP = rc == 0 ? table::areaByAlias("ZWI") : nullptr;
  if (!zwiP) {
    if (!batch) box(os::shownPath(datei) + " Datei kann nicht angelegt werden !");
    CLOSEPERIODE();
    return;
  }
  table::WorkArea& zwi = *zwiP;
  {
    table::KeepArea keep;
    table::selectArea(zwi.number());
    // zwiSatz and pass 2 seek kind + account in this order, so it has to exist before the first
    // record is added.
    zwi.orderCreate(datei, "art+kontonr", {}, false);
    zwi.setOrder(1);
  }
  table::WorkArea& kto = satz::areaOf("KTO", "QXVERARBEITUNGOPLAUF");
  table::WorkArea& rech = satz::areaOf("RECH", "QXVERARBEITUNGOPLAUF");

  // 1: the accounts with a balance
  for (kto.goTop(); !kto.eof(); kto.skip(1)) {
    const std::string art = feld(kto, "ART"), konto = feld(kto, "KONTONR");
    if (art != "D" && art != "K") continue;
    const double saldo = saldoVon(periode, konto);
    // An account without a balance is left out for now; pass 2 adds it if it has open items. One
    // with neither never enters the work table.
    if (gleich(saldo, 0)) continue;
    zwiSatz(zwi, art, konto, feld(kto, "SUCHKODE"), saldo);
  }
  kto.setOrder(1);

  // 2: the open items; a zero rest goes to the archive
  table::selectArea(rech.number());
  rech.setOrder(2);
  // The soft seek starts at the first debtor item; without debtors the creditors are sought
  // directly. The loop then runs to the end of the order, so creditors following the debtors are
  // covered too.
  bool da = rech.seek(Value("D"), true) && !rech.eof() && feld(rech, "ART") == "D";
  if (!da) rech.seek(Value("K"), true);
  while (!rech.eof()) {
    table::selectArea(rech.number());
    const std::string art = feld(rech, "ART"), konto = feld(rech, "KONTONR");
    if (leer(art) || leer(konto)) {
      rech.skip(1);
      continue;
    }
    // Catches accounts that pass 1 left out, including those with no KTO record. Either way ZWI
    // now stands on the account's record for the sum below.
    if (!(zwi.seek(Value(art + konto)) && !zwi.eof()))
      zwiSatz(zwi, art, konto, feld(rech, "SUCHKODE"), saldoVon(periode, konto));
    const double rest = offenerRest(rech);
    // Invoices add and the other kinds subtract: an open invoice of 119 and a credit note of 19
    // leave FSALDO at 100.
    const double fakt = feld(rech, "FART") == "R" ? 1.0 : -1.0;
    fibu::geld(zwi, "FSALDO", zahl(zwi, "FSALDO") + rest * fakt);
    zwi.unlock();
    // The following record is fixed before delrech works on the current one, because the place in
    // the order cannot be relied on afterwards. Area, order and record are then set anew; a number
    // of 0 means that nothing follows. The rest is read once more just before archiving.
    const std::uint32_t satz = rech.recno();
    rech.skip(1);
    if (gleich(rest, 0)) {
      const std::uint32_t naechster = rech.eof() ? 0 : rech.recno();
      rech.goTo(satz);
      if (gleich(offenerRest(rech), 0)) delrech("DEL");
      table::selectArea(rech.number());
      rech.setOrder(2);
      if (!naechster) break;
      rech.goTo(naechster);
    }
  }

  // 3: the settled accounts cleared (none with an item a clerk holds)
  if (!leer(textVar("cOpClear"))) {
    const std::string arten = textVar("cOpClear");
    std::vector<std::pair<std::string, std::string>> konten;
    // Both sums must be zero. An account with 50 on either side agrees but is not settled, and its
    // items stay.
    for (zwi.goTop(); !zwi.eof(); zwi.skip(1))
      if (enthalten(arten, feld(zwi, "ART")) && gleich(zahl(zwi, "FSALDO"), 0) && gleich(zahl(zwi, "SALDO"), 0))
        konten.emplace_back(feld(zwi, "ART"), feld(zwi, "KONTONR"));
    for (const auto& [art, konto] : konten) {
      table::selectArea(rech.number());
      rech.setOrder(2);
      std::vector<std::uint32_t> saetze;
      bool gehalten = false;
      for (rech.seek(Value(art + konto)); !rech.eof() && feld(rech, "ART") == art && feld(rech, "KONTONR") == konto;
           rech.skip(1)) {
        // One held item spares the whole account. If an invoice of 100 were held and just its
        // credit note of 100 cleared, the account would be left with 100 open.
        if (!leer(feld(rech, "RSACHBE"))) gehalten = true;
        saetze.push_back(rech.recno());
      }
      if (gehalten) continue;
      setze("nAusgleich", Value(varZahl("nAusgleich") + 1));
      // The record numbers were gathered beforehand, since clearing inside the scan would change
      // the order being walked. A record whose ART is blank by now is passed over.
      for (std::uint32_t n : saetze) {
        table::selectArea(rech.number());
        rech.goTo(n);
        if (leer(feld(rech, "ART"))) continue;
        QxLauf_Del_OP();
      }
    }
  }

  // 4: opposite items of one voucher number and rest offset
  if (!leer(textVar("cOpClearBeleg"))) {
    const std::string arten = textVar("cOpClearBeleg");
    struct Kandidat {
      std::string nummer, fart;
      double rest;
      std::uint32_t satz;
    };
    std::vector<std::uint32_t> liste;
    table::selectArea(rech.number());
    rech.setOrder(2);
    rech.goTop();
    while (!rech.eof()) {
      const std::string art = feld(rech, "ART"), konto = feld(rech, "KONTONR");
      if (!enthalten(arten, art) || leer(feld(rech, "NUMMER")) || !leer(feld(rech, "RSACHBE"))) {
        rech.skip(1);
        continue;
      }
      // The candidates belong to one account, so items of different accounts never pair even with
      // the same voucher number. The inner loop takes at least the record it starts on and stops
      // at the next account.
      std::vector<Kandidat> kandidaten;
      for (; !rech.eof() && feld(rech, "ART") == art && feld(rech, "KONTONR") == konto; rech.skip(1)) {
        const std::string nummer = feld(rech, "NUMMER"), fart = feld(rech, "FART");
        if (leer(nummer) || !leer(feld(rech, "RSACHBE"))) continue;
        const double rest = offenerRest(rech);
        Kandidat* k = nullptr;
        for (Kandidat& c : kandidaten)
          if (c.nummer == nummer) {
            k = &c;
            break;
          }
        // An invoice pairs with a G or Z item, whichever comes first in the order; two items of
        // the same side do not pair, nor do G and Z.
        const bool gegen = k && ((fart == "R" && (k->fart == "G" || k->fart == "Z")) ||
                                 ((fart == "G" || fart == "Z") && k->fart == "R"));
        if (gegen && gleich(rest, k->rest)) {
          liste.push_back(rech.recno());
          liste.push_back(k->satz);
          // Emptying the number takes the partner out of the search, so it is used once. With an
          // invoice of 100 and two credit notes of 100 under one number, the first credit note
          // pairs and the second becomes a candidate itself.
          k->nummer.clear();
          continue;
        }
        kandidaten.push_back({nummer, fart, rest, rech.recno()});
      }
    }
    // Clearing waits until the scan is over, because QxLauf_Del_OP moves RECH.
    for (std::uint32_t n : liste) {
      table::selectArea(rech.number());
      rech.goTo(n);
      if (rech.eof() || leer(feld(rech, "ART"))) continue;
      QxLauf_Del_OP();
    }
  }

  // the evaluation: the accounts that agree go
  CLOSEPERIODE();
  table::selectArea(zwi.number());
  // The balances were stored in ZWI, so the closed period is no longer needed here. The old index
  // goes before records are deleted and packed; a new one by account is built on what remains.
  zwi.orderListClear();
  for (zwi.goTop(); !zwi.eof(); zwi.skip(1)) {
    // Debtor balances are negative when money is owed, while FSALDO counts invoices as positive:
    // 119 open against a balance of -119 agrees after the change of sign. The sums from pass 2
    // still hold after clearing, because a settled account adds up to zero and a pair contributes
    // +100 and -100.
    const double f = feld(zwi, "ART") == "D" ? -1.0 : 1.0;
    if (gleich(chck(zahl(zwi, "FSALDO") * f), chck(zahl(zwi, "SALDO")))) zwi.deleteRecord();
  }
  zwi.unlock();
  zwi.pack();
  zwi.orderCreate(datei, "kontonr", {}, false);
  zwi.setOrder(1);
  // After the pack the record count is the number of accounts that differ. It is logged even when
  // it is 0.
  const std::uint32_t anzahl = zwi.lastRec();
  std::string uhr = satz::timeNow();
  strfile(satz::publicText("cp_datum") + "/" + uhr.substr(0, 5) + " " + satz::publicText("cp_sbnr") +
              " Anzahl Differenzen " + fuenf(anzahl) + "\r\n",
          firmenVerzeichnis() + "QXLISTEOpLauf.LOG", true);
  if (anzahl == 0) {
    status("cNachtlaufText", Value("OP-Differenzlauf: ok "));
    if (!batch) box("Keine Differenzen vorhanden !");
  } else {
    // The red flag is set just for differences; a run without any leaves it as the caller had it.
    status("okNachtlaufRot", Value(true));
    status("cNachtlaufText", Value("OP-Differenzlauf: Anzahl Konten " + textutil::trim(fuenf(anzahl))));
    if (!batch) {
      zwi.goTop();
      // Zero leaves ZWI selected on its first record, where printing starts.
      QxLauf_NachPos(0);
      LiLaDruck(Value("QXLISTEOpLauf.INI"), Value(textVar("cExcel") == "J" ? "/START /EXCEL" : ""));
    }
  }
  closedbf("ZWI");
}

}  // namespace qx::fibu::perioden

// Called without a logical argument it runs as the night run, with no mask and no messages; the
// interactive run has to pass false.
QX_FUNCTION(QxVerarbeitungOpLauf) {
  qx::fibu::perioden::QxVerarbeitungOpLauf(args[0].isLogical() ? args[0].logical() : true);
  return qx::lang::Value();
}
QX_FUNCTION(QxLauf_Del_OP) {
  qx::fibu::perioden::QxLauf_Del_OP();
  return qx::lang::Value();
}
QX_FUNCTION(QxLauf_NachPos) {
  // Without a number it moves one record on, so a call on the last record returns 1.
  return qx::lang::Value(qx::fibu::perioden::QxLauf_NachPos(args[0].isNumber() ? static_cast<int>(args[0].asInt()) : 1));
}
