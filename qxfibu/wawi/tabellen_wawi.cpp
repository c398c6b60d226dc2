// The merchandise program's tables as the transfer to the accounting sees
// them, in the company folder: customers QXKUNDE and suppliers QXLIEF, the
// invoices and credit notes of each side (QXDRECH / QXKRECH), their
// positions (QXDPOS / QXKPOS) and booking lines (QXDBUCH / QXKBUCH), the
// archive twins of the three (QXDALTR, QXDALTP, QXDALTB and QXKALT*), the
// cash book QXKABU, the transfer's own log QXLOG, and the tables the branch
// exchange compares: sales reps QXVERT, offers QXANGK, sales statistics
// QXXSTAT and purchases QXGKAUF.
//
// The merchandise program itself is not part of this system: these
// definitions stand in for its tables, and they are the one layout every
// part of the accounting reads them by: the transfer, the dunning's
// factoring and representative tests and letter heads (VERNR, VERBAND,
// order 4 on FIBU_KONTO; the invoice's VNR, VNR2 and FACT), the bank-data
// comparison and the IBAN runs (both banks, LKZ), the DATEV master data,
// the branch exchange (KENNUNG, EXKNR) and the quick search (order 1).
// The transfer opens them by their catalogue names under side-neutral
// aliases (the supplier tables under the customer side's aliases), reaches
// a customer by record number from its number (QxGoKnrKunde), and tests the
// fields that not every installation has before it uses them, so a fixture
// may leave any of those out.
//
// The bank account number and bank code of a customer are 15 wide: the
// collective-account IBAN run seeks them with a ten-place account number
// and an eight-place bank code of the accounting, each padded by the blanks
// the wider merchandise fields add (5 and 7).
//
// The optional fields of earliest transfer date and period (FIB_UDAT,
// FIB_PDAT) are left out: an installation that has them restricts every
// invoice by them, and a fixture adds them where it tests that.
//
// The transfer mark FIB_DAT is the date of the transfer (empty: never
// transferred); LOESCHEN of an invoice is blank (open), "1" (archiving
// begun) or "J" (archived).
#include <string>
#include <vector>

#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/tabdef.h"

namespace qx::fibu {
namespace {

using namespace felder;

table::Structure adresse() {
  return {c("KNR", 5),        c("SUCHKODE", 15), c("FIRMA", 40),   c("NAME1", 40),     c("NAME2", 40),
          c("STR", 40),       c("HAUSNR", 6),    c("POSTFACH", 10), c("LKZ", 3),       c("PLZ", 7),
          c("PPLZ", 7),       c("ORT", 30),      c("TELEFONNR", 20), c("FAX", 20),     c("BLZ", 15),
          c("KONTONR", 15),   c("BANKNAME", 30), c("IBAN", 34),    c("BIC", 11),       c("MANDAT", 35),
          c("ZKODE", 3),      c("VNR", 3),       c("VERNR", 3),    c("ID_NR", 15),   c("SPRACHE", 1),
          n("LIMIT", 12, 2),  c("LIEF_KNR", 15), c("KGR", 3),      c("VB", 3),         c("FIBU_KONTO", 7),
          c("FIB_SAMMEL", 7), c("FIB_DAT", 8),   c("ZULETZT", 8),  c("ZUGANG", 8),     c("ZUG_SB", 3),
          c("LETZ_SB", 3),    n("OFFENEPOST", 12, 2), c("VERBAND", 7), c("EXKNR", 7),     c("KENNUNG", 10),
          c("BLZ2", 15),      c("KONTONR2", 15), c("IBAN2", 34),   c("BIC2", 11)};
}

table::Structure rechnung() {
  return {c("FART", 1),      c("NUMMER", 10),     c("KNR", 5),        c("RECHKNR", 5),    c("LRECHNR", 20),
          c("SUCHKODE", 15), c("DATUM", 8),       n("AUFWERT", 12, 2), c("ZKODE", 3),     c("VNR", 3),
          c("VALUTA", 8),    c("FRIST", 8),       c("FIB_DAT", 8),    c("FIB_JN", 1),     c("FIB_SPERRE", 1),
          c("LOESCHEN", 1),   n("KUNDE_OP", 12, 2), n("BEZAHLT", 12, 2), n("AUSGLEICH", 12, 2), n("SKONTO", 12, 2),
          c("KSUM_OK", 1),   c("FACT", 1),        c("VNR2", 3),
          c("MAHN_DAT", 8),  n("MAHN_STUFE", 1),  c("ROP", 1),        c("INFOTEXT", 40), n("MWST", 12, 2)};
}

// An archived invoice also carries the date the accounting settled it.
table::Structure archivRechnung() {
  table::Structure s = rechnung();
  s.push_back(c("AUSBUCHDAT", 8));
  return s;
}

table::Structure position() {
  return {c("NUMMER", 10), c("FART", 1), c("POSNR", 4), c("ARTIKEL", 15), c("TEXT", 40), n("MENGE", 10, 3),
          n("PREIS", 12, 2), n("UMSATZ", 12, 2), c("LOESCHEN", 1)};
}

table::Structure buchung() {
  return {c("BELEGNR", 10), c("ART", 1),        c("DATUM", 8),       c("SOLL", 7),     c("HABEN", 7),
          n("UMSATZ", 12, 2), c("MWST_IBM", 3), n("MWST_SATZ", 5, 2), c("KST", 8),     c("KST2", 8),
          c("TEXT", 30),    c("FW_KODE", 3),    n("FW_UMSATZ", 12, 2), c("BANK", 4),   c("FIB_DAT", 8),
          c("ABLAGE", 1)};
}

const Ordnung kRech = {"", "FART+NUMMER"};
const Ordnung kPos = {"", "NUMMER+FART+POSNR"};
const Ordnung kBuch = {"", "BELEGNR"};

// A customer or supplier file: the number, the search code, the
// representative and the accounting account (the dunning and the bank-data
// comparison seek the account in order 4).  The transfer itself relies on
// none of them.
std::vector<Ordnung> adressOrdnungen(const std::string& name) {
  std::vector<Ordnung> o;
  int i = 0;
  for (const char* k : {"KNR", "SUCHKODE", "VERNR", "FIBU_KONTO"}) o.push_back({name + std::to_string(++i) + ".NTX", k});
  return o;
}

// The full-text index of a customer or supplier file (the quick search of
// the dialog "XFIND " + alias): number, search code, names, postcode and
// town of each record, under the catalogue's alias.
std::string volltext(const std::string& name, const std::string& alias) {
  std::string t = alias + "->KNR";
  for (const char* f : {"SUCHKODE", "NAME1", "NAME2", "PLZ", "ORT"}) t += " + ' ' + TRIM(" + alias + "->" + f + ")";
  return "XFINDER-01={\"" + name + ".WRT\",\"" + t + "\"}\r\n";
}

// One side's six invoice tables: prefix "D" (customers) or "K" (suppliers).
std::vector<TabellenDef> seite(const std::string& p, const std::string& wer) {
  auto def = [&](const std::string& name, const char* alias, table::Structure felder, Ordnung o, const char* zweck) {
    o.datei = "QX" + name + ".NTX";
    return TabellenDef{"QX" + name, "QX" + name + ".DBF", alias, "", false, std::move(felder), {o},
                       "Merchandise 46", std::string(zweck) + " of the " + wer + " (merchandise program)"};
  };
  return {def(p + "RECH", "DRECH", rechnung(), kRech, "Invoices and credit notes"),
          def(p + "POS", "DPOS", position(), kPos, "Invoice positions"),
          def(p + "BUCH", "DBUCH", buchung(), kBuch, "Booking lines of the invoices"),
          def(p + "ALTR", "DALTR", archivRechnung(), kRech, "Archived invoices"),
          def(p + "ALTP", "DALTP", position(), kPos, "Archived invoice positions"),
          def(p + "ALTB", "DALTB", buchung(), kBuch, "Archived invoice booking lines")};
}

std::vector<TabellenDef> alle() {
  std::vector<TabellenDef> d = {
      {"QXKUNDE", "QXKUNDE.DBF", "KUNDE", "", false, adresse(), adressOrdnungen("QXKUNDE"), "Merchandise 46",
       "Customers of the merchandise program (reached by record number)", "", volltext("QXKUNDE", "KUNDE")},
      {"QXLIEF", "QXLIEF.DBF", "LIEF", "", false, adresse(), adressOrdnungen("QXLIEF"), "Merchandise 46",
       "Suppliers of the merchandise program (reached by record number; the transfer opens them as KUNDE)", "",
       volltext("QXLIEF", "LIEF")}};
  for (auto& t : seite("D", "customers")) d.push_back(std::move(t));
  for (auto& t : seite("K", "suppliers")) d.push_back(std::move(t));
  d.push_back({"QXKABU", "QXKABU.DBF", "KABU", "", false,
               {c("BELEGNR", 10), c("ART", 1), c("DATUM", 8), c("SOLL", 7), c("HABEN", 7), n("UMSATZ", 12, 2),
                n("SKONTO", 12, 2), c("MWST_IBM", 3), n("MWST_SATZ", 5, 2), c("RECHNR", 10), c("KNR", 5),
                c("KST", 8), c("TEXT", 30), c("BANK", 4), c("BEL_NR", 12), c("FIB_DAT", 8)},
               {}, "Merchandise 46", "Cash book of the merchandise program (read in record order)"});
  // The transfer journal: one note per invoice whose posting is under way
  // (the invoice table, its record, the open item's key, the mark to write),
  // and one per invoice whose archiving is under way (table "A:" + the
  // invoice table, its record, its kind and number, the archive tables'
  // record counts, the customer's record and new balance), held locked by
  // its run and blanked once the invoice is marked.
  d.push_back({"QXWAWIJR", "QXWAWIJR.DBF", "WAWIJR", "", false,
               {c("TABELLE", 20), n("SATZ", 10), c("SCHLUESSEL", 80), c("FIB_DAT", 8)}, {}, "Merchandise 46",
               "Transfer journal of the merchandise transfer (postings under way)"});
  // One record per run of a transfer side; a record with an empty DATUM is
  // free.  The order on DATUM + UHR puts the free records first and, when
  // none is free, the oldest run, which the next run then takes over.
  d.push_back({"QXLOG", "QXLOG.DBF", "LOGDATEI", "", false,
               {c("DATUM", 8), c("PERIODE", 6), c("SACHBE", 3), c("BISDATUM", 8), c("UHR", 8), n("ANZ_RG", 6),
                n("ANZ_GUT", 6), n("ANZ_ZAHL", 6), n("ANZ_ADR", 6), n("ANZ_FEHL", 6), c("ART", 4), c("TEXT", 8)},
               {{"QXLOG.NTX", "DATUM+UHR"}}, "Merchandise 46",
               "Log of the merchandise transfer: one record per run of a side (lines in QXLOGnnn.DBF)"});
  // The merchandise program's tables that the branch exchange compares or
  // reads besides the customers.  The sales reps: a rep belongs to the
  // counterpart (branch or laptop) whose number LAP_NR holds; the exchange
  // with a counterpart can be limited to the customers of its reps.
  d.push_back({"QXVERT", "QXVERT.DBF", "VERT", "", false, {c("VNR", 3), c("NAME", 30), c("LAP_NR", 3)},
               {{"QXVERT.NTX", "VNR"}}, "Merchandise 46", "Sales reps of the merchandise program"});
  // Offers and orders: kind FART ("A" offer), the number as seven digits
  // (order 1 kind + number, so the last offer of that order is the highest;
  // a laptop takes its next number from it), the customer (order 2, the
  // customer-wise comparison of the exchange).
  d.push_back({"QXANGK", "QXANGK.DBF", "ANGK", "", false,
               {c("FART", 1), c("NUMMER", 7), c("KNR", 5), c("DATUM", 8), c("TEXT", 40), n("BETRAG", 12, 2),
                c("KENNUNG", 10)},
               {{"QXANGK.NTX", "FART+NUMMER"}, {"QXANGK2.NTX", "KNR"}}, "Merchandise 46",
               "Offers of the merchandise program (heads; kind A offer)"});
  // The sales statistics: one record per statistics key and month (kind
  // "A" article, "K" customer: the key then begins with the customer
  // number), seven totals; order 1 the record identifier, order 3 the month
  // first, which the exchange walks from the current year on.
  d.push_back({"QXXSTAT", "QXXSTAT.DBF", "XSTAT", "", false,
               {c("KENNUNG", 10), c("KEY", 20), c("JJJJMM", 6), c("ART", 1), n("SUM1", 12, 2), n("SUM2", 12, 2),
                n("SUM3", 12, 2), n("SUM4", 12, 2), n("SUM5", 12, 2), n("SUM6", 12, 2), n("SUM7", 12, 2)},
               {{"QXXSTAT1.NTX", "KENNUNG"}, {"QXXSTAT2.NTX", "KEY+JJJJMM"}, {"QXXSTAT3.NTX", "JJJJMM+KEY"}},
               "Merchandise 46", "Sales statistics of the merchandise program (per key and month)"});
  // The customers' purchases: kind "G" and the customer in front, the
  // newest purchase first (the exchange takes a customer whose last
  // purchase is recent; the customer lists print them).
  d.push_back({"QXGKAUF", "QXGKAUF.DBF", "GKAUF", "", false,
               {c("ART", 1), c("KNR", 5), c("DATUM", 8), c("ARTNR", 15), c("TEXT", 40), n("MENGE", 10, 3),
                n("UMSATZ", 12, 2), c("KENNUNG", 10)},
               {{"QXGKAUF.NTX", "ART+KNR+DESCEND(DATUM)"}}, "Merchandise 46",
               "Purchases of the merchandise program's customers"});
  return d;
}

const TabellenRegistrar reg(&alle);

}  // namespace
}  // namespace qx::fibu
