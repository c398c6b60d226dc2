// The posting of one merchandise invoice (NEU_RECH) on the demo company
// without its bookings, March 2024, through qxeval: a customer (record 1,
// account 10000), invoices with their booking lines (8400 at key 3 = 19 %,
// 8300 at key 2 = 7 %, cost centre 100), the run variables as the selection
// run sets them.  The journal, the open items and the marks are read back;
// the totals equal the journal as hledger recomputes it.
#include <filesystem>
#include <string>
#include <vector>

#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/wawi/wawi_testutil.h"

namespace qx::fibu::test {
namespace {

// The run's variables, the tables, and the readers:
//   bRg(nr, betrag, zeilen): an invoice of customer 1 with its booking
//     lines {art, soll, haben, umsatz, key, rate, text}, DRECH on it and the
//     selection's variables set;
//   bSetze(n): the selection's variables for invoice record n;
//   bJ: the journal in record order "ART SOLL/HABEN BETRAG KEY TAX TEXT
//     SPLITNR RECH_NR;";
//   bR: the open items; bS: the split lines; bM: the marks of DRECH / DBUCH.
const std::string kLauf =
    "GuiTestClock(36000), cp_datum := '15.03.2024', cQxLw := cQXLaufwerk + cQXVerzeichniss, cBisDatum := '20240331', "
    "cPeriode := '202403', cQX_JN := 'D', nFehler := 0, nAnzRg := 0, nAnzGut := 0, nAnzZahl := 0, nAnzADR := 0, "
    "nGesRg := 0, nGesGut := 0, nGesZahl := 0, cp_sbnr := '001', cp_para := '', opendbf('QXLOG'), cBuchArt := 'QX ', "
    "cKST := '   ', cSplitNr := '', cKTO_Disp := 'x', cFirmaKST := ' ', cDebiKoStelle := '', cDebiLeereST_SCHL := '', "
    "cKrediLeereST_SCHL := '', cFremdBelNr := '', cSperre := '', cDebiBEinzel := '', cKrediBEinzel := '', "
    "cDebiKtoVnr := '', tfSkontoKst := .F., AEVAL({'QXKUNDE', 'QXDRECH', 'QXDBUCH'}, {|t| opendbf(t)}), "
    "OPENPERIODE(2024, 3, ''), "
    "bSetze := {|n| DRECH->(DBGOTO(n)), KUNDE->(DBGOTO(1)), cRechArt := 'D', cRechFArt := DRECH->FART, "
    "cRechNr := PADR(DRECH->NUMMER, 15), cBelNr := DRECH->NUMMER, cKontoNr := '10000', nRGLen := 10, "
    "cBelDat := DRECH->DATUM, cStSH := 'H', .T.}, "
    "bRg := {|nr, betrag, zeilen| IF(KUNDE->(LASTREC()) == 0, (KUNDE->(DBAPPEND()), KUNDE->KNR := '00001', "
    "KUNDE->FIBU_KONTO := '10000', KUNDE->FIB_DAT := '20240101', KUNDE->(DBUNLOCK())), nil), "
    "DRECH->(DBAPPEND()), DRECH->FART := 'R', DRECH->NUMMER := nr, DRECH->KNR := '00001', DRECH->DATUM := '20240310', "
    "DRECH->AUFWERT := betrag, DRECH->(DBUNLOCK()), "
    "AEVAL(zeilen, {|z| DBUCH->(DBAPPEND()), DBUCH->BELEGNR := nr, DBUCH->ART := z[1], DBUCH->SOLL := z[2], "
    "DBUCH->HABEN := z[3], DBUCH->UMSATZ := z[4], DBUCH->MWST_IBM := z[5], DBUCH->MWST_SATZ := z[6], "
    "DBUCH->TEXT := z[7], DBUCH->KST := '100', DBUCH->(DBUNLOCK())}), EVAL(bSetze, DRECH->(LASTREC()))}, "
    "bJ := {|| cX := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cX += TRIM(ART) + ' ' + TRIM(SOLL) + '/' + TRIM(HABEN) + ' ' + "
    "LTRIM(STR(BETRAG, 12, 2)) + ' ' + TRIM(ST_SCHL) + STR(ST_BETRAG, 7, 2) + ' ' + TRIM(BUCH_TEXT) + ' ' + "
    "TRIM(SPLITNR) + ' ' + TRIM(RECH_NR) + ';'}), DBSETORDER(1)), cX}, "
    "bR := {|| cX := '', RECH->(DBGOTOP(), DBEVAL({|| cX += ART + FART + TRIM(NUMMER) + ' ' + TRIM(KONTONR) + ' ' + "
    "LTRIM(STR(BETRAG, 12, 2)) + ' ' + ST_SCHL + LTRIM(STR(ST_BETRAG, 12, 2)) + ' ' + TRIM(GKONTONR) + ' ' + "
    "LTRIM(STR(BIS_ZAHL, 12, 2)) + ';'}, {|| !EMPTY(NUMMER)})), cX}, "
    "bS := {|| cX := '', SPLIT->(DBGOTOP(), DBEVAL({|| cX += ART + FART + TRIM(NUMMER) + ' ' + ST_SCHL + "
    "LTRIM(STR(BETRAG, 8, 2)) + ';'}, {|| !EMPTY(NUMMER)})), cX}, "
    "bM := {|| cX := '', DRECH->(DBGOTOP(), DBEVAL({|| cX += TRIM(NUMMER) + '=' + TRIM(FIB_DAT) + ';'})), cX += '|', "
    "DBUCH->(DBGOTOP(), DBEVAL({|| cX += TRIM(BELEGNR) + '=' + TRIM(FIB_DAT) + ';'})), cX}, .T.";

// The error list of the run so far (lines file of log record 1).
const std::string kFehler =
    "closedbf('LOGWERTE'), cX := '', DBUSEAREA(.T., , cQxLw + 'QXLOG001.DBF', 'LW', .T.), "
    "LW->(DBEVAL({|| cX += IF(LW->ART == 'FF', TRIM(LW->TEXT) + ';', '')})), LW->(DBCLOSEAREA()), cX";

class WawiBuchung : public MitWarenwirtschaft<OhneBuchungen<DefinitionDemo>> {
 protected:
  void hledgerPruefen() {
    if (!hledgerDa()) return;
    const std::string out = hledgerVergleich(path("QX5/FIRMA1").string(), "202403");
    EXPECT_EQ(out.substr(0, 3), "OK ") << out;
  }
  void jedeSchreibstelle(const std::vector<std::string>& lauf, const std::vector<std::string>& danach, std::string& ganz) {
    MitWarenwirtschaft::jedeSchreibstelle(lauf, danach, ganz, [this] { hledgerPruefen(); });
  }
};

// One revenue line: one journal line between 10000 and 8400, the item with
// the account, key and tax, invoice and booking line marked.  Two revenue
// lines of two keys: a split booking of three lines under one split number,
// one split line per key, the item without account and key.
TEST_F(WawiBuchung, OneLineAndASplitBooking) {
  auto r = evalM({kLauf, "SCHN_LogEintrag(0, 'D'), EVAL(bRg, '4711', 119, {{' ', '10000', '8400', 119, '3', 19, 'Ware'}}), "
                         "NEU_RECH()",
                  "EVAL(bRg, '4712', 226, {{' ', '10000', '8400', 119, '3', 19, ''}, {' ', '10000', '8300', 107, '2', 7, ''}}), "
                  "NEU_RECH()",
                  "EVAL(bJ)", "EVAL(bR)", "EVAL(bS)", "EVAL(bM)", "STR(nAnzRg) + STR(nGesRg)"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[1], ".t.");
  EXPECT_EQ(r[2], ".t.");
  EXPECT_EQ(r[3], "\"DR 10000/8400 119.00 3  19.00 Ware  4711;DU 10000/8400 119.00 3  19.00 Splittbuchung Rg.     2 4712;"
                  "DU 10000/8300 107.00 2   7.00 Splittbuchung Rg.     2 4712;DR 10000/ 226.00    0.00 Rg.     2 4712;\"");
  EXPECT_EQ(r[4], "\"DR4711 10000 119.00 3  19.00 8400 0.00;DR4712 10000 226.00    0.00  0.00;\"");
  EXPECT_EQ(r[5], "\"DR4712 2  107.00;DR4712 3  119.00;\"");
  EXPECT_EQ(r[6], "\"4711=20240315;4712=20240315;|4711=20240315;4712=20240315;4712=20240315;\"");
  EXPECT_EQ(r[7], "\"         2       345.00\"");
  hledgerPruefen();
}

// The refusals: each writes its error line, posts nothing and leaves no
// booking line of the receipt marked.
TEST_F(WawiBuchung, ARefusedInvoicePostsNothingAndTakesItsMarksBack) {
  struct Fall {
    const char* name;
    const char* rechnung;
    const char* fehler;
  };
  const Fall faelle[] = {
      {"unknown tax key", "EVAL(bRg, 'S1', 226, {{' ', '10000', '8400', 119, '3', 19, ''}, {' ', '10000', '8300', 107, 'XX', 7, ''}})",
       "BelNr.S1                    SOLL 10000   HABEN 8300    Steuer XX   St.-Schl-Falsch;"},
      {"wrong sum", "EVAL(bRg, 'S2', 100, {{' ', '10000', '8400', 119, '3', 19, ''}})",
       "BelNr. R S2         10.03.2024      100.00      119.00  falsche Summe.;"},
      {"unknown account", "EVAL(bRg, 'S3', 119, {{' ', '10000', '8401', 119, '3', 19, ''}})",
       "BelNr.S3                    SOLL 10000   HABEN 8401         119.00  nicht in QXFIBU;"},
      {"no amount", "EVAL(bRg, 'S4', 0, {{' ', '10000', '8400', 0, '3', 19, ''}})",
       "Rg. S4               Konto 10000  keine Buchungen in QXBUCH;"},
      {"no booking lines", "EVAL(bRg, 'S5', 10, {})", "Rg/Gut R S5         10.03.2024 00001                 Buchungss\xC3\xA4tze fehlen;"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    frisch();
    warenwirtschaft();
    auto r = evalM({kLauf, "SCHN_LogEintrag(0, 'D'), " + std::string(f.rechnung) + ", NEU_RECH()", "EVAL(bJ) + EVAL(bR)",
                    "EVAL(bM)", kFehler});
    ASSERT_EQ(r.size(), 5u) << output_;
    EXPECT_EQ(r[1], ".f.");
    EXPECT_EQ(r[2], "\"\"");
    EXPECT_EQ(r[3].find("=2024"), std::string::npos) << r[3];
    EXPECT_NE(r[4].find(f.fehler), std::string::npos) << r[4];
  }
}

// Posted once, refused the second time with "RG VORH".
TEST_F(WawiBuchung, ASecondPostingOfTheSameInvoiceIsRefused) {
  auto r = evalM({kLauf, "SCHN_LogEintrag(0, 'D'), EVAL(bRg, '4711', 119, {{' ', '10000', '8400', 119, '3', 19, ''}}), "
                         "NEU_RECH()",
                  "EVAL(bSetze, 1), NEU_RECH()", "EVAL(bR)", kFehler});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[1], ".t.");
  EXPECT_EQ(r[2], ".f.");
  EXPECT_EQ(r[3], "\"DR4711 10000 119.00 3  19.00 8400 0.00;\"");
  EXPECT_NE(r[4].find("Rg. 4711             Konto 10000  bereits vorhanden;"), std::string::npos) << r[4];
}

// A receipt of 801 revenue lines is more than the posting's table holds:
// refused whole with its own error line, nothing posted, no line marked.
TEST_F(WawiBuchung, MoreRevenueLinesThanTheTableHoldsAreRefused) {
  auto r = evalM({kLauf, "SCHN_LogEintrag(0, 'D'), aZ := {}, AEVAL(ARRAY(801), {|| AADD(aZ, {' ', '10000', '8400', 1.19, '3', 19, ''})}), "
                         "EVAL(bRg, 'V1', 953.19, aZ), NEU_RECH()",
                  "EVAL(bJ) + EVAL(bR)", "nM := 0, DBUCH->(DBEVAL({|| nM += IF(EMPTY(FIB_DAT), 0, 1)})), nM", kFehler});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[1], ".f.");
  EXPECT_EQ(r[2], "\"\"");
  EXPECT_EQ(r[3], "0");
  EXPECT_NE(r[4].find("Rg. V1               Konto 10000  mehr als 800 Erl\xC3\xB6szeilen, nicht \xC3\xBC" "bernommen;"),
            std::string::npos)
      << r[4];
}

// The selection run over the customers' invoices: a released invoice is
// posted; one not released from before the period is "RG ALT"; one whose
// invoice recipient is not a customer is "KNR PRUEF" (not posted to an
// empty account); a credit note with a negative amount becomes an invoice
// item.  The second run posts nothing again and only carries the payment
// state back; kind "Z" posts nothing new.
TEST_F(WawiBuchung, TheSelectionPostsEachReleasedInvoiceOnce) {
  const std::string anlegen =
      "bF := {|a| DRECH->(RLOCK()), AEVAL(a, {|f| DRECH->(FIELDPUT(FIELDPOS(f[1]), f[2]))}), DRECH->(DBUNLOCK())}, "
      "EVAL(bRg, 'A1', 119, {{' ', '10000', '8400', 119, '3', 19, ''}}), EVAL(bF, {{'FIB_JN', 'J'}}), "
      "EVAL(bRg, 'A2', 119, {{' ', '10000', '8400', 119, '3', 19, ''}}), EVAL(bF, {{'DATUM', '20240210'}}), "
      "EVAL(bRg, 'A3', 119, {{' ', '10000', '8400', 119, '3', 19, ''}}), EVAL(bF, {{'FIB_JN', 'J'}, {'RECHKNR', '00009'}}), "
      "EVAL(bRg, 'A4', -119, {{' ', '10000', '8400', -119, '3', 19, ''}}), EVAL(bF, {{'FIB_JN', 'J'}, {'FART', 'G'}}), "
      "aINIFirma := INIRead(''), cDebiSchnellUebernahme := '', nIndexOrdKNR := 0, tfRechKnrOff := .F., "
      "cSelektionDebitorRG := '', QxProgressStart('PROGRESS', 'Test'), .T.";
  auto r = evalM({kLauf, anlegen, "SCHN_LogEintrag(0, 'D'), U1_BuchLauf('D', 'R'), U1_BuchLauf('D', 'G'), EVAL(bR)", kFehler,
                  "closedbf('LOGWERTE'), SCHN_LogEintrag(1, 'D'), SCHN_LogEintrag(0, 'D'), U1_BuchLauf('D', 'R'), "
                  "U1_BuchLauf('D', 'G'), cQX_JN := 'Z', LOGDATEI->(DBGOTO(1)), U1_BuchLauf('D', 'R'), EVAL(bR)",
                  "closedbf('LOGWERTE'), cX := '', DBUSEAREA(.T., , cQxLw + 'QXLOG002.DBF', 'LW', .T.), "
                  "LW->(DBEVAL({|| cX += IF(LW->ART == 'FF', TRIM(LW->TEXT) + ';', '')})), cX"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[2], "\"DRA1 10000 119.00 3  19.00 8400 0.00;DRA4 10000 119.00 3  19.00 8400 0.00;\"");
  EXPECT_NE(r[3].find("Rg/Gut R A2         10.02.2024      119.00                 \xC3\x9C" "bernahme J fehlt;"), std::string::npos) << r[3];
  EXPECT_NE(r[3].find("Rg/Gut R A3         10.03.2024 00001                 KNR Falsch/Fehlt;"), std::string::npos) << r[3];
  EXPECT_EQ(r[4], r[2]);
  // the second run carries the payment state back and reports nothing new
  EXPECT_EQ(r[5].find("Schritt"), std::string::npos) << r[5];
  EXPECT_EQ(r[5].find("existiert nicht in QXFIBU"), std::string::npos) << r[5];
  hledgerPruefen();
}

// The split booking killed before each of its writes in turn
// (QX_TEST_KILL_AT_WRITE): the next start finishes what the killed run
// left in flight, and the invoice, when it is still unmarked, is posted
// then.  Every kill point ends as the uninterrupted posting: the same
// journal lines, item, split lines and marks, no line twice, the totals
// equal to the journal.
TEST_F(WawiBuchung, KilledAtAnyWriteTheInvoiceIsPostedExactlyOnce) {
  auto r = evalM({kLauf, "EVAL(bRg, '4712', 226, {{' ', '10000', '8400', 119, '3', 19, ''}, {' ', '10000', '8300', 107, '2', 7, ''}})"});
  ASSERT_EQ(r.size(), 2u) << output_;
  std::filesystem::copy(path("QX5"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  const std::vector<std::string> buchen = {kLauf, "EVAL(bSetze, 1), NEU_RECH()"};
  const std::vector<std::string> danach = {kLauf, "buchAddNachholen(), EVAL(bSetze, 1), IF(EMPTY(DRECH->FIB_DAT), NEU_RECH(), nil), .T.",
                                           "EVAL(bJ) + '|' + EVAL(bR) + '|' + EVAL(bS) + '|' + EVAL(bM)"};
  auto ganz = eval(buchen);
  ASSERT_EQ(ganz.size(), 2u) << output_;
  ganz = eval(danach);
  ASSERT_EQ(ganz.size(), 3u) << output_;
  EXPECT_EQ(ganz[2], "\"DU 10000/8400 119.00 3  19.00 Splittbuchung Rg.     1 4712;DU 10000/8300 107.00 2   7.00 "
                     "Splittbuchung Rg.     1 4712;DR 10000/ 226.00    0.00 Rg.     1 4712;|DR4712 10000 226.00    0.00  0.00;|"
                     "DR4712 2  107.00;DR4712 3  119.00;|4712=20240315;|4712=20240315;4712=20240315;\"");
  int getoetet = 0;
  bool durch = false;
  for (int n = 1; n < 400 && !durch; ++n) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    std::filesystem::remove_all(path("QX5"));
    std::filesystem::copy(path("VORLAGE"), path("QX5"), std::filesystem::copy_options::recursive);
    std::string out;
    const int rc = qxeval(buchen, out, {.umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}});
    if (rc != 137) {
      ASSERT_EQ(rc, 0) << out;
      durch = true;
    } else {
      ++getoetet;
    }
    r = eval(danach);
    ASSERT_EQ(r.size(), 3u) << output_;
    EXPECT_EQ(r[2], ganz[2]) << output_;
    hledgerPruefen();
    if (HasFailure()) break;
  }
  EXPECT_GT(getoetet, 0);
}

// The cash run: the merchandise cash book's records (kind, receipt number,
// amount, debit, credit, date, tax key, text) into QXKABU, and readers of
// the payment history ("NUMMER BETRAG SKONTO;") and the settled items.
const std::string kKasse =
    "opendbf('QXKABU'), bK := {|z| KABU->(DBAPPEND()), KABU->ART := z[1], KABU->BELEGNR := z[2], KABU->UMSATZ := z[3], "
    "KABU->SOLL := z[4], KABU->HABEN := z[5], KABU->DATUM := z[6], KABU->MWST_IBM := z[7], KABU->TEXT := z[8], "
    "KABU->BEL_NR := 'K' + z[2], KABU->(DBUNLOCK())}, "
    "bH := {|| cX := '', BZAHL->(DBGOTOP(), DBEVAL({|| cX += TRIM(NUMMER) + ' ' + LTRIM(STR(BETRAG, 12, 2)) + ' ' + "
    "LTRIM(STR(SKONTO, 12, 2)) + ';'}, {|| !EMPTY(NUMMER)})), cX}, "
    "bA := {|| cX := '', ALTR->(DBGOTOP(), DBEVAL({|| cX += ART + FART + TRIM(NUMMER) + ' ' + LTRIM(STR(BIS_ZAHL, 12, 2)) + "
    "' ' + LTRIM(STR(BIS_SKONTO, 12, 2)) + ';'}, {|| !EMPTY(NUMMER)})), cX}, "
    "bKM := {|| cX := '', KABU->(DBGOTOP(), DBEVAL({|| cX += TRIM(BELEGNR) + '=' + TRIM(FIB_DAT) + ';'})), cX}, .T.";

// Payment, discount and a payment with tax settle invoice 4711, which is
// then archived; a record of an invoice not transferred yet transfers it
// and is marked without posting; records of kind "5", without amount or
// after the end date are passed over; a record without open item and one
// with an unknown account stay unmarked with their error lines.  Each
// record's payment is in the item's history; hledger agrees.
TEST_F(WawiBuchung, TheCashRunSettlesTheItemsOfItsRecordsOnce) {
  auto r = evalM(
      {kLauf, kKasse,
       "SCHN_LogEintrag(0, 'D'), EVAL(bRg, '4711', 119, {{' ', '10000', '8400', 119, '3', 19, ''}}), NEU_RECH(), "
       "EVAL(bRg, '4712', 107, {{' ', '10000', '8300', 107, '2', 7, ''}}), DRECH->(RLOCK()), DRECH->FIB_JN := 'J', "
       "DRECH->(DBUNLOCK()), AEVAL({{'4', '4711', 50, '1000', '10000', '20240320', '', ''}, "
       "{'2', '4711', 2, '1000', '10000', '20240320', '', ''}, {'5', '4711', 9, '1000', '10000', '20240320', '', ''}, "
       "{'4', '4711', 0, '1000', '10000', '20240320', '', ''}, {'4', '4711', 9, '1000', '10000', '20240405', '', ''}, "
       "{'9', '4711', 67, '1000', '10000', '20240321', '3', 'Bar'}, {'1', '4712', 5, '1000', '10000', '20240321', '', ''}, "
       "{'4', '9999', 5, '1000', '10000', '20240321', '', ''}, {'4', '4712', 5, '1000', '99999', '20240321', '', ''}}, "
       "bK), closedbf('KABU'), cQX_JN := 'B', U1KASSE()",
       "EVAL(bJ)", "EVAL(bR) + '|' + EVAL(bA)", "EVAL(bH)", "opendbf('QXKABU'), EVAL(bKM)", kFehler,
       "closedbf('KABU'), U1KASSE(), EVAL(bH)"});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[2], ".t.");
  EXPECT_EQ(r[3], "\"DR 10000/8400 119.00 3  19.00 Rg.  4711;DZ 1000/10000 50.00    0.00 Zahlung KTO 10000  4711;"
                  "DS 8736/10000 2.00 3   0.32 Skonto  4711;DZ 1000/10000 67.00 3  10.70 Bar  4711;"
                  "DR 10000/8300 107.00 2   7.00 Rg.  4712;\"")
      << r[3];
  EXPECT_EQ(r[4], "\"DR4712 10000 107.00 2  7.00 8300 0.00;|DR4711 117.00 2.00;\"") << r[4];
  EXPECT_EQ(r[5], "\"4711 50.00 0.00;4711 0.00 2.00;4711 67.00 0.00;\"") << r[5];
  EXPECT_EQ(r[6], "\"4711=20240315;4711=20240315;4711=;4711=;4711=;4711=20240315;4712=20240315;9999=;4712=;\"") << r[6];
  EXPECT_NE(r[7].find("Rg. 9999"), std::string::npos) << r[7];
  EXPECT_NE(r[7].find("HABEN 99999"), std::string::npos) << r[7];
  // a second run posts nothing again
  EXPECT_EQ(r[8], r[5]);
  hledgerPruefen();
  // an independent reader sees the marks, the settled item and its history
  const std::string skript =
      "from dbfread import DBF\nimport sys\nd = sys.argv[1]\n"
      "print(''.join(r['FIB_DAT'].strip() or '-' for r in DBF(d + '/QXKABU.DBF', encoding='cp850')))\n"
      "for r in DBF(d + '/QXALTR.DBF', encoding='cp850'):\n"
      "    if r['NUMMER'].strip(): print(r['NUMMER'].strip(), '%.2f' % r['BIS_ZAHL'], '%.2f' % r['BIS_SKONTO'])\n"
      "print('%.2f' % sum(r['BETRAG'] + r['SKONTO'] for r in DBF(d + '/QXBZAHL.DBF', encoding='cp850') if r['NUMMER'].strip() == '4711'))\n";
  std::string out;
  os::test::runProgram({"/usr/bin/python3", "-c", skript, path("QX5/FIRMA1").string()}, out, false);
  EXPECT_EQ(out, "2024031520240315---20240315" "20240315--\n4711 117.00 2.00\n119.00\n");
}

// The cash run killed at each of its writes: the next run finishes or
// repeats each record whole, so every record is posted exactly once.
TEST_F(WawiBuchung, KilledAtAnyWriteEachCashRecordIsPostedExactlyOnce) {
  auto r = evalM({kLauf, kKasse,
                  "SCHN_LogEintrag(0, 'D'), EVAL(bRg, '4711', 119, {{' ', '10000', '8400', 119, '3', 19, ''}}), NEU_RECH(), "
                  "AEVAL({{'4', '4711', 50, '1000', '10000', '20240320', '', ''}, "
                  "{'9', '4711', 69, '1000', '10000', '20240321', '3', 'Bar'}}, bK), closedbf('KABU')"});
  ASSERT_EQ(r.size(), 3u) << output_;
  const std::vector<std::string> danach = {kLauf, kKasse, "closedbf('KABU'), buchAddNachholen(), cQX_JN := 'B', U1KASSE()",
                                           "EVAL(bJ) + '|' + EVAL(bR) + '|' + EVAL(bA) + '|' + EVAL(bH) + '|' + "
                                           "(opendbf('QXKABU'), EVAL(bKM))"};
  std::string ganz;
  jedeSchreibstelle({kLauf, kKasse, "closedbf('KABU'), cQX_JN := 'B', U1KASSE()"}, danach, ganz);
  EXPECT_NE(ganz.find("|DR4711 119.00 0.00;|4711 50.00 0.00;4711 69.00 0.00;|4711=20240315;4711=20240315;"),
            std::string::npos)
      << ganz;
}

// The other bookings: bB appends a booking line {art, belegnr, soll, haben,
// umsatz, key, datum}; bO lists the open items not of an invoice ("ART FART
// NUMMER KONTONR BETRAG DATUM GKONTONR ST_SCHL;", the number's record part
// shown as nnnnn when it is five digits: it is the record the item was
// planned at, which a killed run may have taken).
const std::string kSonst =
    "bB := {|z| DBUCH->(DBAPPEND()), DBUCH->ART := z[1], DBUCH->BELEGNR := z[2], DBUCH->SOLL := z[3], "
    "DBUCH->HABEN := z[4], DBUCH->UMSATZ := z[5], DBUCH->MWST_IBM := z[6], DBUCH->DATUM := z[7], DBUCH->TEXT := 'Sonst', "
    "DBUCH->KST := '100', DBUCH->(DBUNLOCK())}, "
    "bO := {|| cX := '', RECH->(DBGOTOP(), DBEVAL({|| cX += ART + FART + ' ' + LEFT(NUMMER, AT(' ', NUMMER)) + "
    "IF(ISDIGIT(SUBSTR(NUMMER, AT(' ', NUMMER) + 1)) .AND. SUBSTR(NUMMER, AT(' ', NUMMER) + 6, 1) == ' ', 'nnnnn', '?') + "
    "' ' + TRIM(KONTONR) + ' ' + "
    "LTRIM(STR(BETRAG, 12, 2)) + ' ' + DATUM + ' ' + TRIM(GKONTONR) + ' ' + TRIM(ST_SCHL) + ';'}, "
    "{|| ' ' $ TRIM(NUMMER)})), cX}, "
    "bBM := {|| cX := '', DBUCH->(DBGOTOP(), DBEVAL({|| cX += TRIM(BELEGNR) + '=' + TRIM(FIB_DAT) + ';'})), cX}, .T.";

// A booking on a debtor account becomes a journal line and the debtor's
// item, one on a creditor's credit side a credit-note item of the creditor,
// one between two ledger accounts a journal line alone; the date written
// as YYMMDD becomes the document date 20240315.  Another kind, no
// amount, a date after the end date are passed over; an unknown account
// and a receipt number that makes the item's number too wide are refused
// with their error lines and stay unmarked.  A second run posts nothing.
TEST_F(WawiBuchung, OtherBookingsBecomeJournalLinesAndTheirAccountsItems) {
  auto r = evalM(
      {kLauf, kSonst,
       "SCHN_LogEintrag(0, 'D'), AEVAL({{'B', 'S1', '10000', '8400', 119, '3', '240315'}, "
       "{'B', 'S2', '4930', '70000', -50, '9', '20240316'}, {'B', 'S3', '1000', '8400', 10, '', '20240317'}, "
       "{' ', 'S4', '10000', '8400', 10, '', '20240317'}, {'B', 'S5', '10000', '8400', 0, '', '20240317'}, "
       "{'B', 'S6', '10000', '8400', 10, '', '20240405'}, {'B', 'S7', '10000', '99999', 10, '', '20240317'}, "
       "{'B', 'S890123456', '10000', '8400', 10, '', '20240317'}}, bB), cQX_JN := 'D', U1SONSBUCH()",
       "EVAL(bJ)", "EVAL(bO)", "EVAL(bBM)", kFehler, "U1SONSBUCH(), EVAL(bJ)"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[2], ".t.");
  EXPECT_EQ(r[3], "\" 10000/8400 119.00 3  19.00 Sonst  ; 4930/70000 -50.00 9  -7.98 Sonst  ; 1000/8400 10.00    0.00 Sonst  ;\"")
      << r[3];
  EXPECT_EQ(r[4], "\"DR S1 nnnnn 10000 119.00 20240315 8400 3;KG S2 nnnnn 70000 50.00 20240316 4930 9;\"") << r[4];
  EXPECT_EQ(r[5], "\"S1=20240315;S2=20240315;S3=20240315;S4=;S5=;S6=;S7=;S890123456=;\"");
  EXPECT_NE(r[6].find("BelNr.S7"), std::string::npos) << r[6];
  EXPECT_NE(r[6].find("BelNr.S890123456"), std::string::npos) << r[6];
  EXPECT_NE(r[6].find("OP-Nummer l\xC3\xA4nger als 15 Zeichen"), std::string::npos) << r[6];
  EXPECT_EQ(r[7], r[3]);
  hledgerPruefen();
}

// The other bookings killed at each of their writes: each booking's line,
// item and mark are there once or not at all, and the next run posts what
// is missing.
TEST_F(WawiBuchung, KilledAtAnyWriteEachOtherBookingIsPostedExactlyOnce) {
  auto r = evalM({kLauf, kSonst,
                  "AEVAL({{'B', 'S1', '10000', '8400', 119, '3', '20240315'}, "
                  "{'B', 'S2', '4930', '70000', -50, '9', '20240316'}}, bB)"});
  ASSERT_EQ(r.size(), 3u) << output_;
  std::string ganz;
  jedeSchreibstelle({kLauf, kSonst, "U1SONSBUCH()"},
                    {kLauf, kSonst, "buchAddNachholen(), U1SONSBUCH()", "EVAL(bJ) + '|' + EVAL(bO) + '|' + EVAL(bBM)"}, ganz);
  EXPECT_NE(ganz.find("|S1=20240315;S2=20240315;"), std::string::npos) << ganz;
  EXPECT_NE(ganz.find("KG S2 nnnnn 70000"), std::string::npos) << ganz;
}

}  // namespace
}  // namespace qx::fibu::test

namespace qx::fibu::test {
namespace {

class WawiDemo : public MitWarenwirtschaft<DefinitionDemo> {
 protected:
  WawiDemo() { mitDaten_ = true; }
  void hledgerPruefen() {
    if (!hledgerDa()) return;
    // the demo's periods open with the balances carried into them
    const std::string out = hledgerVergleich(path("QX5/FIRMA1").string(), "202403", Eroeffnung::ausDenSummen);
    EXPECT_EQ(out.substr(0, 3), "OK ") << out;
  }
};

// The clerk's run of kind "D" on the merchandise data of the demo's data
// set (QxWawiDemoDaten), through the
// window (period 2024/03, end date 31.03.2024, the log form closed): the
// five customer documents become open items and journal lines, the
// transfer list counts three invoices and two credit notes, the log record
// says so; a second run posts nothing again.  The totals still equal the
// journal.
TEST_F(WawiDemo, KindDOnTheDemoDataPostsEachDocumentOnce) {
  const std::string lauf =
      "cp_datum := '15.03.2024', GuiTestClock(36000), GuiTestScript({13, '20240331', 13, 'D', {'CLICK', 'Starten'}, 27}), "
      "QxVerarbeitungSchnittstelleQx(), cX := '', RECH->(DBGOTOP(), DBEVAL({|| cX += IF(ART + FART $ 'DR DG' .AND. "
      "LEFT(NUMMER, 3) == '240', TRIM(NUMMER) + FART + ' ' + LTRIM(STR(BETRAG, 10, 2)) + ';', '')})), cX";
  auto r = evalM({lauf, "opendbf('QXLOG'), LOGDATEI->(DBGOTO(1)), LOGDATEI->(TRIM(TEXT) + ART + STR(ANZ_RG, 2) + "
                        "STR(ANZ_GUT, 2))",
                  "closedbf('LOGDATEI'), " + lauf});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "\"24001R 119.00;24002R 226.00;24003G 59.50;24004G 23.80;24005R 53.50;24006R 35.70;\"");
  EXPECT_EQ(r[1], "\"DebitorD    4 2\"");
  EXPECT_EQ(r[2], r[0]);
  hledgerPruefen();
}

// The demo ships the merchandise program's customer, supplier and invoice
// tables as their one definition gives them (an independent reader sees
// the fields of the catalogue's entries, in order), and after the clerk's
// run of kind "D" the reader sees each of the six customer documents marked
// with the day of the transfer; the customers keep their mark of January,
// since their accounts exist and they have not changed since (no account
// update), the shop's customers without an account keep no mark (the run
// passes them by), and the suppliers are not the debtor run's.
TEST_F(WawiDemo, TheShippedTablesFollowTheirDefinitionAndCarryTheMarksOfARun) {
  auto r = evalM({"cp_datum := '15.03.2024', GuiTestClock(36000), "
                  "GuiTestScript({13, '20240331', 13, 'D', {'CLICK', 'Starten'}, 27}), QxVerarbeitungSchnittstelleQx(), "
                  "cF := '', AEVAL({'QXKUNDE', 'QXLIEF', 'QXDRECH'}, {|t| AEVAL(INIFind(aINIQxDateien, t, 'FELD-CHECK'), "
                  "{|f| cF += f[1] + ','}), cF += ';'}), cF"});
  ASSERT_EQ(r.size(), 1u) << output_;
  const std::string skript =
      "from dbfread import DBF\nimport sys\nd = sys.argv[1]\n"
      "print('\"' + ''.join(','.join(DBF(d + '/' + t + '.DBF').field_names) + ',;' for t in ('QXKUNDE', 'QXLIEF', "
      "'QXDRECH')) + '\"')\n"
      "print(' '.join(r['NUMMER'].strip() + '=' + r['FIB_DAT'] for r in DBF(d + '/QXDRECH.DBF', encoding='cp850')))\n"
      "for t in ('QXKUNDE', 'QXLIEF'):\n"
      "    print(t, ' '.join(r['KNR'] + '=' + r['FIB_DAT'] for r in DBF(d + '/' + t + '.DBF', encoding='cp850')))\n";
  std::string out;
  os::test::runProgram({"/usr/bin/python3", "-c", skript, path("QX5/FIRMA1").string()}, out, false);
  EXPECT_EQ(out, r[0] + "\n24001=20240315 24002=20240315 24003=20240315 24004=20240315 24005=20240315 24006=20240315\n"
                        "QXKUNDE 00001=20240101 00002=20240101 00003=20240101 00004= 00005= 00006= 00007= 00008=\n"
                        "QXLIEF 00001=20240101 00002=20240101\n");
}

// The demo's cash sale, other bookings, terms and cash book: with the
// switches for cash sales on terms BAR and for other bookings, kind "D"
// posts 24006 with its cash payment (settled at once), the booking on
// debtor 10002 with its item and the one between 4930 and cash, and takes
// the terms BAR over; kind "B" then posts the cash book: 24001 keeps
// 16.62 open after its payment and discount, 24005 is settled.  The cash
// book's payments are in the items' histories; hledger agrees.
TEST_F(WawiDemo, TheCashSaleTheOtherBookingsAndTheCashBookOfTheDemoData) {
  const std::string lauf =
      "cp_datum := '15.03.2024', cp_para := 'AUTOBUCHKASSE-BAR=1000 QX-SONSBUCH=on', GuiTestClock(36000), "
      "GuiTestScript({13, '20240331', 13, '%', {'CLICK', 'Starten'}, 27}), QxVerarbeitungSchnittstelleQx(), .T.";
  auto setze = [&](const char* art) {
    std::string t = lauf;
    t.replace(t.find('%'), 1, art);
    return t;
  };
  auto r = evalM({setze("D"), setze("B"),
                  "cX := '', RECH->(DBGOTOP(), DBEVAL({|| cX += IF(LEFT(NUMMER, 3) $ '240 SB-', TRIM(NUMMER) + FART + ' ' + "
                  "LTRIM(STR(BETRAG - BIS_ZAHL - BIS_SKONTO, 10, 2)) + ';', '')})), cX += '|', "
                  "ALTR->(DBGOTOP(), DBEVAL({|| cX += IF(LEFT(NUMMER, 3) == '240', TRIM(NUMMER) + ';', '')})), cX",
                  "cX := '', BZAHL->(DBGOTOP(), DBEVAL({|| cX += IF(LEFT(NUMMER, 3) == '240', TRIM(NUMMER) + ' ' + "
                  "LTRIM(STR(BETRAG + SKONTO, 10, 2)) + ';', '')})), cX",
                  "INFO->(DBSETORDER(1), DBSEEK('ZKBAR')), TRIM(INFO->TEXT1) + IF(FILE(cQXLaufwerk + cQXVerzeichniss + "
                  "'QXZAHLKODE.DBI'), ' da', ' weg')"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_NE(r[2].find("24001R 16.62;"), std::string::npos) << r[2];
  EXPECT_NE(r[2].find("SB-1 "), std::string::npos) << r[2];
  EXPECT_EQ(r[2].find("24006R"), std::string::npos) << r[2];
  EXPECT_NE(r[2].find("|"), std::string::npos) << r[2];
  EXPECT_NE(r[2].substr(r[2].find('|')).find("24005;"), std::string::npos) << r[2];
  EXPECT_NE(r[2].substr(r[2].find('|')).find("24006;"), std::string::npos) << r[2];
  EXPECT_NE(r[3].find("24001 100.00;24001 2.38;"), std::string::npos) << r[3];
  EXPECT_NE(r[3].find("24005 53.50;"), std::string::npos) << r[3];
  // a payment booked with its invoice is carried by BIS_ZAHL alone
  EXPECT_EQ(r[3].find("24006"), std::string::npos) << r[3];
  EXPECT_EQ(r[4], "\"Barzahlung weg\"");
  hledgerPruefen();
}

// The follow-up function of [PARAMETER] FUNCT-NACH-FIBU is called by its
// name after a started run (here the settings dialogue); a text that is
// no function name is refused with a message and not evaluated.
TEST_F(WawiDemo, TheFollowUpIsCalledByNameOnly) {
  const std::string lauf =
      "cp_datum := '15.03.2024', GuiTestClock(36000), GuiTestLog(), "
      "GuiTestScript({13, '20240331', 13, 'D', {'CLICK', 'Starten'}, 27, 27}), QxVerarbeitungSchnittstelleQx(), "
      "cL := '', AEVAL(GuiTestLog(), {|x| cL += IF(LEFT(x, 6) $ 'ProtokEinste' .OR. LEFT(x, 7) $ 'QXMENU:QxMsgBo', "
      "x + '|', '')}), cL";
  auto r = evalM({"aINIFirma := INISetOhne(aINIFirma, 'PARAMETER', 'FUNCT-NACH-FIBU', 'SCHN_EinSt()'), " + lauf,
                  "aINIFirma := INISetOhne(aINIFirma, 'PARAMETER', 'FUNCT-NACH-FIBU', \"QXMENU('FALSCHE')\"), " + lauf});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[0], "\"Protokoll QX-Schnittstelle|Einstellungen QX-Schnittstelle|\"");
  EXPECT_EQ(r[1], "\"Protokoll QX-Schnittstelle|QxMsgBox: FUNCT-NACH-FIBU: QXMENU('FALSCHE') ist keine Funktion "
                  "dieser Installation|\"")
      << meldungen_;
}

}  // namespace
}  // namespace qx::fibu::test
