// The demo company's masks of the merchandise transfer (QxWawiDemo, run by
// the demo generator): the entry mask "FI SCHN QX" over the run's period,
// end date and kind, with the settings dialogue behind its button; the
// settings mask "FI SCHN EINST" over the fourteen settings; the progress
// window "FI SCHN PROGRES"; the quick-search dialogs "XFIND KUNDE" and
// "XFIND LIEF" (entry mask and hit list) over the merchandise customers and
// suppliers.
//
// QxWawiDemoDaten (run by the demo generator after the bookings, so the
// company without bookings keeps its merchandise tables empty): the data
// of the merchandise program the demo company stands in for (March 2024),
// in the tables of their one definition: customers 00001 (account 10000,
// with street and bank details), 00002 (booked to the collective account
// 10090) and 00003 (10002, whose invoices go to customer 00001 as
// recipient); the web shop's customers 00004-00008 without an account
// (country codes empty, "D", "AT", "CH"; quotes and an apostrophe in
// FIRMA and NAME2, which the shop's customer pre-run takes out);
// suppliers 00001 (70000) and 00002 (70001).  Customer invoices, released
// for the transfer: 24001 with one revenue line (8400, key 3), 24002 with
// two (8400 and 8300 at key 2), 24003 with a negative amount (a credit note
// in the books), 24005 of customer 00003 billed to 00001, and the credit
// note 24004, and the cash sale 24006 of customer 00003 on terms BAR
// (paid at once where the switch AUTOBUCHKASSE-BAR names the cash
// account); one supplier invoice E-100 (4930 at key 9).  Two other
// bookings (kind B): SB-1 on debtor 10002, SB-2 between 4930 and cash
// 1000.  The cash book QXKABU: a payment (kind 4) and a discount (kind 2)
// of 24001, a payment with tax (kind 9) of 24005.  QXZAHLKODE.DBI hands
// over the terms BAR.  Revenue lines carry cost centre 100, which 8400
// and 8300 require.  For the branch exchange: the sales reps QXVERT, the
// offers QXANGK, the purchases QXGKAUF and the sales statistics QXXSTAT
// (exchangeTables).
#include <tuple>
#include <utility>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/records/dbfclose.h"
#include "platform/lang/registry.h"
#include "platform/os/fileops.h"
#include "qxfibu/common/feldwert.h"
#include "platform/table/workarea.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace {

using qx::lang::Value;

void masken() {
  namespace def = qx::fibu::definition;
  def::maskenOeffnen();
  def::maske("E", "FI SCHN QX",
             {{"I", "  1", "/T<QX-Schnittstelle/T>", 0, 4, 10, " 16", " 72", 0},
              {"T", "  1", "'Periode (JJJJ/MM)'", 24, 1, 1, "", "", 0},
              {"T", "  2", "'Bis-Datum (JJJJMMTT)'", 24, 2, 1, "", "", 0},
              {"T", "  3", "'Art (D 4 6 B Z R P K 5 \x9a)'", 26, 3, 1, "", "", 0},
              {"M", "  1", "'Starten'", 10, 6, 2, "=-5", "=-5", 0},
              {"M", "  2", "'Einstellungen'", 15, 6, 14, "=-2", "SCHN_EinSt()", 0},
              {"M", "  3", "'Protokoll'", 11, 6, 31, "=-3", "SCHN_Logdatei()", 0},
              {"M", "  4", "'Abbruch'", 10, 6, 44, "=27", "=27", 0}});
  def::felder("FI SCHN QX", {{"  1", "cPeriode", 7, 1, 28, ""},
                             {"  2", "cBisDatum", 8, 2, 28, "99999999"},
                             {"  3", "cQX_JN", 2, 3, 28, "@!"}});
  def::eingabe("FI SCHN EINST", "Einstellungen QX-Schnittstelle",
               {{"Debitoren-Selektion", {"  1", "cSelektionDebitor", 40, 1, 28, ""}},
                {"Debitoren-Rg-Selektion", {"  2", "cSelektionDebitorRG", 40, 2, 28, ""}},
                {"Kreditoren-Selektion", {"  3", "cSelektionKreditor", 40, 3, 28, ""}},
                {"Kreditoren-Rg-Selektion", {"  4", "cSelektionKreditorRG", 40, 4, 28, ""}},
                {"Debitoren komplett (J)", {"  5", "cDebiKomplett", 1, 5, 28, "@!"}},
                {"Kreditoren komplett (J)", {"  6", "cKrediKomplett", 1, 6, 28, "@!"}},
                {"Debitoren einzeln (J)", {"  7", "cDebiBEinzel", 1, 7, 28, "@!"}},
                {"Kreditoren einzeln (J)", {"  8", "cKrediBEinzel", 1, 8, 28, "@!"}},
                {"OP aus Fibu (J)", {"  9", "cDebiOPausFibu", 1, 9, 28, "@!"}},
                {"Deb. leerer St.-Schl. (J)", {" 10", "cDebiLeereST_SCHL", 1, 10, 28, "@!"}},
                {"Kred. leerer St.-Schl. (J)", {" 11", "cKrediLeereST_SCHL", 1, 11, 28, "@!"}},
                {"Adressen (2 = ja)", {" 12", "cDebiSchnellUebernahme", 1, 12, 28, "@!"}},
                {"Kostenstelle", {" 13", "cDebiKoStelle", 8, 13, 28, "@!"}},
                {"Vertreter vom Konto (J)", {" 14", "cDebiKtoVnr", 1, 14, 28, "@!"}}});
  def::maske("M", "FI SCHN PROGRES",
             {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
              {"F", "  1", "aQxProgress[1][6]", 46, 1, 2, "", "", 0},
              {"F", "  2", "''", 46, 2, 2, "PRO", "", 0}});
  // The quick search over the customers and the suppliers (the dialog
  // "XFIND " + alias): the search text, searched when it is left; the hit
  // list over the row table ZWIPOS, each row put on its hit by the
  // position hook, rows beyond the hits left out; F4 back to the text.
  for (const auto& [alias, wer, pos] : {std::tuple{"KUNDE", "Kunden", "KD_XPOS()"},
                                        std::tuple{"LIEF", "Lieferanten", "L_XPOS()"}}) {
    const std::string name = std::string("XFIND ") + alias, a = std::string(alias) + "->";
    def::maske("E", name,
               {{"I", "  1", std::string("/T<") + wer + " suchen/T>", 0, 6, 5, " 12", " 75", 0},
                {"T", "  1", "'Suchbegriff'", 12, 1, 1, "", "", 0},
                {"T", "  2", "'Enter: suchen, Esc: zur\x81" "ck'", 40, 3, 14, "", "", 0},
                {"M", "  1", "'Abbruch'", 10, 4, 2, "=27", "=27", 0}});
    def::felder(name, {{"  1", "cXfSuche", 50, 1, 14, "", "xFind_Suche()"}});
    def::maske("S", name,
               {{"I", "  1", "/T<Treffer/T> /K2 /F2 Q=13 Q=27 Q=-3", 0, 4, 3, "20", "77", 0},
                {"B", "  1", "PosXFind() > 0", 0, 0, 0, "", "", 0},
                {"T", "  1", "\"Nr\"", 0, 1, 0, "", "", 0},
                {"T", "  2", "\"Name\"", 0, 1, 7, "", "", 0},
                {"T", "  3", "\"PLZ Ort\"", 0, 1, 49, "", "", 0},
                {"P", "  1", std::string(pos) + " + " + a + "KNR", 5, 0, 0, "", "", 0},
                {"P", "  2", a + "NAME1", 40, 0, 7, "", "", 0},
                {"P", "  3", "TRIM(" + a + "PLZ) + ' ' + " + a + "ORT", 24, 0, 49, "", "", 0},
                {"M", "  1", "\"\x9a" "bernehmen\"", 12, 15, 1, "=13", "=13", 0},
                {"M", "  2", "\"Neue Suche (F4)\"", 16, 15, 15, "=-3", "=-3", 0},
                {"M", "  3", "\"Abbrechen\"", 10, 15, 33, "=27", "=27", 0}});
  }
  def::maskenSchliessen();
}

using qx::fibu::definition::Satz;
using qx::fibu::definition::saetze;

Satz adresse(const char* knr, const char* such, const char* name, const char* ort, const char* plz, const char* str,
             const char* konto, const char* sammel = "") {
  return {{"KNR", Value(knr)},        {"SUCHKODE", Value(such)},     {"NAME1", Value(name)},
          {"STR", Value(str)},        {"LKZ", Value("D")},           {"PLZ", Value(plz)},
          {"ORT", Value(ort)},        {"FIBU_KONTO", Value(konto)},  {"FIB_SAMMEL", Value(sammel)},
          {"FIB_DAT", Value("20240101")}};
}

// A customer of the web shop: a firm and its contact, no accounting
// account yet (the transfer passes such a customer by), the country code
// as the shop's customers bring it (empty, "D", "AT", "CH").
Satz shopKunde(const char* knr, const char* such, const char* firma, const char* name, const char* name2,
               const char* lkz, const char* ort) {
  return {{"KNR", Value(knr)},     {"SUCHKODE", Value(such)}, {"FIRMA", Value(firma)}, {"NAME1", Value(name)},
          {"NAME2", Value(name2)}, {"LKZ", Value(lkz)},       {"ORT", Value(ort)}};
}

// A customer's bank details.
Satz mitBank(Satz s, const char* bank, const char* blz, const char* konto, const char* iban, const char* bic) {
  for (auto [f, v] : std::vector<std::pair<const char*, const char*>>{
           {"BANKNAME", bank}, {"BLZ", blz}, {"KONTONR", konto}, {"IBAN", iban}, {"BIC", bic}})
    s.push_back({f, Value(v)});
  return s;
}

Satz rechnung(const char* fart, const char* nr, const char* knr, double betrag, const char* recht = "") {
  return {{"FART", Value(fart)},   {"NUMMER", Value(nr)},         {"KNR", Value(knr)},
          {"RECHKNR", Value(recht)}, {"DATUM", Value("20240312")}, {"AUFWERT", Value(betrag)},
          {"FIB_JN", Value("J")},  {"ZKODE", Value("")}};
}

Satz zeile(const char* nr, const char* soll, const char* haben, double umsatz, const char* st, double satz,
           const char* text) {
  return {{"BELEGNR", Value(nr)},     {"DATUM", Value("20240312")}, {"SOLL", Value(soll)},
          {"HABEN", Value(haben)},    {"UMSATZ", Value(umsatz)},    {"MWST_IBM", Value(st)},
          {"MWST_SATZ", Value(satz)}, {"KST", Value("100")},        {"TEXT", Value(text)}};
}

// The tables the branch exchange compares besides the accounts: the sales
// reps (001 belongs to the branch 001, 002 to the head office, 007 to the
// laptop 7), three offers (numbers 100 to 102), the purchases of the
// customers 00001 (the last on 15 March) and 00002 (20 February), and the
// sales statistics of March 2024 per customer and for article 4711, with
// one month of the year before and one of the year after.
void exchangeTables() {
  saetze("QXVERT", "VERT",
         {{{"VNR", Value("001")}, {"NAME", Value("Vertreter Nord")}, {"LAP_NR", Value("001")}},
          {{"VNR", Value("002")}, {"NAME", Value("Vertreter Zentrale")}, {"LAP_NR", Value("")}},
          {{"VNR", Value("007")}, {"NAME", Value("Vertreter Laptop 7")}, {"LAP_NR", Value("7")}}});
  const auto angebot = [](const char* nr, const char* knr, const char* datum, double betrag) {
    return Satz{{"FART", Value("A")},  {"NUMMER", Value(nr)},      {"KNR", Value(knr)},
                {"DATUM", Value(datum)}, {"BETRAG", Value(betrag)}, {"TEXT", Value("Angebot")},
                {"KENNUNG", Value(std::string("A") + nr)}};
  };
  saetze("QXANGK", "ANGK",
         {angebot("0000100", "00001", "20240305", 1190), angebot("0000101", "00002", "20240308", 238),
          angebot("0000102", "00003", "20240310", 595)});
  const auto kauf = [](const char* knr, const char* datum, const char* artikel, double umsatz, const char* kennung) {
    return Satz{{"ART", Value("G")},        {"KNR", Value(knr)},       {"DATUM", Value(datum)},
                {"ARTNR", Value(artikel)},  {"TEXT", Value("Kauf")},    {"MENGE", Value(1.0)},
                {"UMSATZ", Value(umsatz)},  {"KENNUNG", Value(kennung)}};
  };
  saetze("QXGKAUF", "GKAUF",
         {kauf("00001", "20240110", "4712", 80, "G000000001"), kauf("00001", "20240315", "4711", 119, "G000000002"),
          kauf("00002", "20240220", "4711", 226, "G000000003")});
  const auto stat = [](const char* kennung, const char* art, const char* key, const char* monat, double summe) {
    return Satz{{"KENNUNG", Value(kennung)}, {"ART", Value(art)},     {"KEY", Value(key)},
                {"JJJJMM", Value(monat)},    {"SUM1", Value(summe)}, {"SUM2", Value(1.0)}};
  };
  saetze("QXXSTAT", "XSTAT",
         {stat("ST00000001", "K", "00001", "202403", 119), stat("ST00000002", "K", "00002", "202403", 226),
          stat("ST00000003", "K", "00003", "202403", 53.5), stat("ST00000004", "A", "4711", "202403", 500),
          stat("ST00000005", "A", "4711", "202303", 400), stat("ST00000006", "K", "00001", "202501", 10)});
}

void daten() {
  saetze("QXKUNDE", "KUNDE",
         {mitBank(adresse("00001", "MUELLER", "M\x81ller Maschinenbau GmbH", "Hamburg", "20095", "Hafenstra\xe1" "e 12",
                          "10000"),
                  "Hamburger Sparkasse", "20050550", "1234567890", "DE34200505501234567890", "HASPDEHHXXX"),
          adresse("00002", "BARVERKAUF", "Laufkundschaft", "Hamburg", "20095", "", "10001", "10090"),
          adresse("00003", "WEBER", "Weber Elektro e.K.", "Kiel", "24103", "Holstenstra\xe1" "e 3", "10002"),
          shopKunde("00004", "ADLER", "Adler GmbH", "Ernst Adler", "", "", "Bonn"),
          shopKunde("00005", "BERGER", "Berger's \"Mode\" KG", "Eva Berger", "", "D", "Essen"),
          shopKunde("00006", "CHALET", "Chalet Moden", "Franz Huber", "", "AT", "Wien"),
          shopKunde("00007", "ZUERCHER", "Zuercher Stoffe AG", "Urs Meier", "", "CH", "Zuerich"),
          shopKunde("00008", "DORN", "Dorn & Soehne", "Karl Dorn", "Lager \"Nord\"", "D", "Kiel")});
  saetze("QXLIEF", "KUNDE",
         {adresse("00001", "SCHNEIDER", "B\x81ro Schneider GmbH", "Bremen", "28195", "Am Markt 1", "70000"),
          adresse("00002", "FISCHER", "Fischer Logistik AG", "Kiel", "24103", "Kaistra\xe1" "e 8", "70001")});
  saetze("QXDRECH", "DRECH",
         {rechnung("R", "24001", "00001", 119), rechnung("R", "24002", "00002", 226),
          rechnung("R", "24003", "00001", -59.5), rechnung("G", "24004", "00003", 23.8),
          rechnung("R", "24005", "00003", 53.5, "00001")});
  saetze("QXDBUCH", "DBUCH",
         {zeile("24001", "10000", "8400", 119, "3", 19, "Maschinenteile"),
          zeile("24002", "10090", "8400", 119, "3", 19, "Ersatzteile"),
          zeile("24002", "10090", "8300", 107, "2", 7, "Fachliteratur"),
          zeile("24003", "10000", "8400", -59.5, "3", 19, "Preisnachlass"),
          zeile("24004", "10002", "8400", 23.8, "3", 19, "R\x81" "cknahme"),
          zeile("24005", "10000", "8300", 53.5, "2", 7, "Handb\x81" "cher")});
  saetze("QXKRECH", "DRECH", {rechnung("R", "E-100", "00001", 238)});
  // a cash sale: terms BAR, paid at once where the installation's switch
  // AUTOBUCHKASSE-BAR names the cash account
  {
    qx::table::KeepArea keep;
    if (!qx::opendbf("QXDRECH", "DRECH", "DRECH", false).empty()) {
      qx::table::WorkArea* d = qx::table::areaByAlias("DRECH");
      if (d && d->lastRec() == 5) {
        Satz bar = rechnung("R", "24006", "00003", 35.7);
        bar.push_back({"ZKODE", Value("BAR")});
        qx::fibu::definition::satzAnhaengen(*d, bar);
        d->commit();
      }
      qx::closedbf("DRECH");
    }
    if (!qx::opendbf("QXDBUCH", "DBUCH", "DBUCH", false).empty()) {
      qx::table::WorkArea* b = qx::table::areaByAlias("DBUCH");
      if (b && b->lastRec() == 6) {
        std::vector<Satz> dazu = {zeile("24006", "10002", "8400", 35.7, "3", 19, "Barverkauf"),
                                  // two other bookings: on a debtor and between ledger accounts
                                  zeile("SB-1", "10002", "8400", 119, "3", 19, "Nachberechnung"),
                                  zeile("SB-2", "4930", "1000", 23.8, "9", 19, "B\x81robedarf bar")};
        dazu[1].push_back({"ART", Value("B")});
        dazu[2].push_back({"ART", Value("B")});
        for (const Satz& z : dazu) qx::fibu::definition::satzAnhaengen(*b, z);
        b->commit();
      }
      qx::closedbf("DBUCH");
    }
  }
  // the cash book: a payment and a discount of 24001, a payment with tax of
  // 24005
  saetze("QXKABU", "KABU",
         {{{"ART", Value("4")}, {"BELEGNR", Value("24001")}, {"DATUM", Value("20240320")}, {"SOLL", Value("1000")},
           {"HABEN", Value("10000")}, {"UMSATZ", Value(100.0)}, {"BEL_NR", Value("K-1")}, {"TEXT", Value("Anzahlung")}},
          {{"ART", Value("2")}, {"BELEGNR", Value("24001")}, {"DATUM", Value("20240320")}, {"SOLL", Value("1000")},
           {"HABEN", Value("10000")}, {"UMSATZ", Value(2.38)}, {"BEL_NR", Value("K-1")}, {"TEXT", Value("Skonto")}},
          {{"ART", Value("9")}, {"BELEGNR", Value("24005")}, {"DATUM", Value("20240321")}, {"SOLL", Value("1000")},
           {"HABEN", Value("10000")}, {"UMSATZ", Value(53.5)}, {"MWST_IBM", Value("2")}, {"BEL_NR", Value("K-2")},
           {"TEXT", Value("Barzahlung")}}});
  // the payment terms the merchandise program hands over
  const std::string dbi = qx::fibu::firmaVerzeichnis() + "QXZAHLKODE.DBI";
  if (!qx::os::exists(dbi) && qx::lang::isFunction("strfile"))
    qx::lang::callFunction("strfile", {Value("[BAR]\r\nKODE=\"BAR\"\r\nBEZEICHNUNG=\"Barzahlung\"\r\nSKONTO-PROZENT=0\r\n"
                                             "SKONTO-TAGE=0\r\nFRIST-TAGE=0\r\nBANKEINZUG=\"N\"\r\n"),
                                       Value(dbi)});
  saetze("QXKBUCH", "DBUCH", {zeile("E-100", "4930", "70000", 238, "9", 19, "B\x81romaterial")});
  exchangeTables();
}

}  // namespace

QX_FUNCTION(QxWawiDemo) {
  masken();
  return Value(true);
}

QX_FUNCTION(QxWawiDemoDaten) {
  daten();
  return Value(true);
}
