// A SEPA order as a clerk works it, from the order window through the
// scripted driver: a new creditor-payment order with its number, the item
// selection (what is offered and why not), the proposal run, the positions,
// items taken in and out by hand, then the posting with its journal lines,
// open items and archive (hledger on the result); the refusals of the
// posting; a posting cut off after a line's first booking completed on the
// second run without a second booking.
#include <string>
#include <vector>

#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/zahlung/sepa_testutil.h"

namespace qx::fibu::test {
namespace {

class SepaAblauf : public SepaDemo {
 protected:
  std::vector<std::string> offenePosten() { return kreditorOffenePosten(); }
  // The booking memory of clerk 001: period 2024/03.
  void periode(const char* p = "202403") {
    os::test::writeFile(path("QX5/FIRMA1/QXSB_FIRMA1_001.INFO").string(),
                        std::string("[BUCHEN]\r\nAKT-PERIODE=\"") + p + "\"\r\n");
  }
  // The proposal's order, its file marked written (with the head's
  // further fields), posted into May on the working date 31.12.2026 with
  // the script steps after Verbuchen / Speichern given.
  std::vector<std::string> imMaiGebucht(const std::string& kopf, const std::string& schritte) {
    periode("202405");
    auto t = offenePosten();
    t.push_back(std::string("GuiTestScript({") + kAuftragMitVorschlag + "{'CLICK', 'Ende'}, 27}), QxSepa('KZ')");
    t.push_back("SEPAKOPF->(DBSETORDER(2), DBSEEK('24010001'), RLOCK()), SEPAKOPF->ERSTDAT := '20240318', " + kopf +
                "SEPAKOPF->(DBUNLOCK())");
    t.push_back("OPENPERIODE(2024, 5), nVor := BUCH->(LASTREC()), CLOSEPERIODE(), cp_datum := '31.12.2026', "
                "GuiTestScript({{'CLICK', 'Verbuchen'}, {'CLICK', 'Speichern'}, " + schritte + "27}), QxSepa('KZ')");
    return t;
  }
};

// The journal lines the posting added (after nVor) and their document dates.
const char* kNeueBelegdaten =
    "OPENPERIODE(2024, 5), cD := '', BUCH->(DBSETORDER(0), DBGOTOP(), "
    "DBEVAL({|| cD := IF(BEL_DAT $ cD, cD, cD + BEL_DAT + ';')}, {|| RECNO() > nVor})), "
    "LTRIM(STR(BUCH->(LASTREC()) - nVor)) + '|' + cD";

const char* kZeilenText =
    "cS := '', SEPASPLIT->(DBSETORDER(3), DBSEEK('24010001'), DBEVAL({|| cS := cS + TRIM(BEL_NR) + ' ' + "
    "LTRIM(STR(BETRAG, 14, 2)) + '/' + LTRIM(STR(SKONTO, 14, 2)) + ';'}, , {|| NUMMER == '24010001   '})), cS";
const char* kGehalten =
    "cH := '', RECH->(DBSETORDER(1), DBGOTOP(), DBEVAL({|| cH := cH + IF(BIS_SEPA == 0, '', TRIM(NUMMER) + '=' + "
    "LTRIM(STR(BIS_SEPA, 14, 2)) + ';')})), cH";

TEST_F(SepaAblauf, NewOrderOffersProposesAndBuildsPositions) {
  auto t = offenePosten();
  t.push_back(std::string("GuiTestScript({") + kAuftragMitVorschlag + "{'CLICK', 'Ende'}, 27}), QxSepa('KZ')");
  t.push_back("QxMemoRead('R:\\OP.TXT')");
  t.push_back("QxMemoRead('R:\\GES.TXT')");
  t.push_back("opendbf('QXSEPA_K', 'SEPAKOPF'), opendbf('QXSEPA_P', 'SEPAPOS'), SEPAKOPF->(DBSETORDER(2), DBSEEK('24010001')), "
              "SEPAKOPF->(ART + NUMMER + STR(ZART, 1) + ABDATUM + KONTONR + UMLKONTO + LTRIM(STR(ABBETRAG, 14, 2)) + '/' + "
              "LTRIM(STR(ABANZAHL)))");
  t.push_back(kZeilenText);
  t.push_back(std::string("cAuftragsnummer := '24010001', ") + kPositionen);
  t.push_back(kGehalten);
  t.push_back("a := INIReadDBF('QxSepa_' + cQXFirma + '.DBI'), LTRIM(STR(INIFindNum(a, 'PARAMETER', 'LFDNR-2024'))) + '|' + "
              "INIFind(a, 'EINGABEN-KZ', 'BANKKONTO') + INIFind(a, 'EINGABEN-KZ', 'UMLKONTO')");
  t.push_back("GuiTestLog()");
  const auto r = eval(t);
  ASSERT_GE(r.size(), 10u) << output_;
  const std::size_t n = r.size();
  // offered: neither the foreign-currency item nor the one of another order;
  // 70009 has no bank; ER-6 without its granted discount
  EXPECT_EQ(r[n - 8], "\"6:70000GEG-1J20.00,70000RER-1J119.00,70001RER-2J500.00,70001RER-6J146.00,70001RER-4J300.00,"
                      "70009RER-3 50.00\"")
      << output_;
  EXPECT_EQ(r[n - 7], "\"742.62\"") << output_;
  EXPECT_EQ(r[n - 6], "\"KZ24010001   1202403181200   1360   742.62/2\"") << output_;
  EXPECT_EQ(r[n - 5], "\"EG-1 20.00/0.00;ER-1 116.62/2.38;ER-2 500.00/0.00;ER-6 146.00/0.00;\"") << output_;
  EXPECT_EQ(r[n - 4],
            "\"0001 70000 96.62 116.62 20.00 2.38 2 DE43100700000123456700 DEUTDEBBXXX B\xC3\xBCro Schneider GmbH;"
            "0002 70001 646.00 646.00 0.00 0.00 2 DE62500105175407324219 INGDDEFFXXX Fischer Logistik AG;\"")
      << output_;
  // each item holds what the order takes of it, discount included (70003's
  // two invoices are held by the demo's own order)
  EXPECT_EQ(r[n - 3], "\"EG-1=20.00;ER-1=119.00;ER-2=500.00;ER-6=146.00;ER-2024-103=2000.00;ER-2024-104=800.00;\"") << output_;
  EXPECT_EQ(r[n - 2], "\"1|12001360\"") << output_;
}

// Taken by hand: the discount question after the discount date (No: the
// whole remainder), out again (the hold given back), an item that another
// order took meanwhile refused, a partial payment above the remainder and
// a negative one refused.
TEST_F(SepaAblauf, ItemsByHandAndTheirRefusals) {
  auto t = offenePosten();
  t.push_back(kreditorPosten("R", "ER-7", "70001", 60, 1.2, "20240310", "20240330"));
  t.push_back(
      "GuiTestScript({{'CLICK', 'Neu'}, "
      "{'EVAL', \"cEMBankKontoNr := '1200', cEMUmlKonto := '1360', cEMABDatum := '20240318'\"}, {'CLICK', 'Speichern'}, "
      "{'CLICK', 'Offene Posten'}, "
      // ER-7: discount date before the execution date, the clerk says No
      "{'EVAL', \"SEPAOP->(DBSEEK('70001  RER-7')), SEPAOP->(DBSETORDER(0), DBGOTOP(), __dbLocate({|| TRIM(NUMMER) == 'ER-7'}))\"}, "
      "{'EVAL', 'QxSepa_Zahlung(0)'}, {'CLICK', 'Nein'}, "
      "{'EVAL', \"QxStrfile(QxSepa_SplitSeek('NUMMER') + '|' + LTRIM(STR(QxSepa_SplitSeek('BETRAG'), 14, 2)) + '/' + "
      "LTRIM(STR(QxSepa_SplitSeek('SKONTO'), 14, 2)) + '|' + LTRIM(STR(nGesBetrag, 14, 2)), 'R:\\A.TXT', .F.)\"}, "
      // and out again
      "{'EVAL', 'QxSepa_Zahlung(0)'}, "
      "{'EVAL', \"QxStrfile(LTRIM(STR(nGesBetrag, 14, 2)) + '|' + LTRIM(STR(RECH->(DBSEEK('KER-7'), BIS_SEPA), 14, 2)), "
      "'R:\\B.TXT', .F.)\"}, "
      // ER-2 taken by another order meanwhile
      "{'EVAL', \"SEPAOP->(__dbLocate({|| TRIM(NUMMER) == 'ER-2'}), .T.), SEPASPLIT->(DBAPPEND()), SEPASPLIT->NUMMER := '24019998', "
      "SEPASPLIT->ART := 'K', SEPASPLIT->BEL_NR := 'ER-2', SEPASPLIT->FART := 'R', SEPASPLIT->KONTONR := '70001', "
      "SEPASPLIT->BETRAG := 500, SEPASPLIT->(DBUNLOCK()), SEPAOP->(__dbLocate({|| TRIM(NUMMER) == 'ER-2'}))\"}, "
      "{'EVAL', 'QxSepa_Zahlung(0)'}, 13, "
      // ER-4 in part: above the remainder, negative, then 100
      "{'EVAL', \"SEPAOP->(__dbLocate({|| TRIM(NUMMER) == 'ER-4'}))\"}, "
      "{'EVAL', 'QxSepa_Zahlung(1)'}, {'EVAL', 'nEMZahlung := 300.01'}, {'CLICK', 'Speichern'}, 13, "
      "{'EVAL', 'nEMZahlung := -10'}, {'CLICK', 'Speichern'}, 13, "
      "{'EVAL', 'nEMZahlung := 100'}, {'CLICK', 'Speichern'}, "
      "{'EVAL', \"QxStrfile(LTRIM(STR(QxSepa_SplitSeek('BETRAG'), 14, 2)) + '|' + LTRIM(STR(nGesBetrag, 14, 2)), 'R:\\C.TXT', .F.)\"}, "
      "27, {'CLICK', 'Ende'}, 27}), QxSepa('KZ')");
  t.push_back("QxMemoRead('R:\\A.TXT')");
  t.push_back("QxMemoRead('R:\\B.TXT')");
  t.push_back("QxMemoRead('R:\\C.TXT')");
  t.push_back(kGehalten);
  t.push_back("GuiTestLog()");
  const auto r = eval(t);
  ASSERT_GE(r.size(), 6u) << output_;
  const std::size_t n = r.size();
  EXPECT_EQ(r[n - 5], "\"24010001   |60.00/0.00|60.00\"") << output_;
  EXPECT_EQ(r[n - 4], "\"0.00|0.00\"") << output_;
  EXPECT_EQ(r[n - 3], "\"100.00|100.00\"") << output_;
  EXPECT_EQ(r[n - 2], "\"ER-4=100.00;ER-2024-103=2000.00;ER-2024-104=800.00;\"") << output_;
  for (const char* m : {"Skontodatum", "Zahlung schon in anderem Auftrag definiert!", "Eingabe \xC3\xBC" "bersteigt Rechnungssumme!",
                        "Negative Betr\xC3\xA4ge sind nicht zul\xC3\xA4ssig!"})
    EXPECT_NE(r[n - 1].find(m), std::string::npos) << m << "\n" << r[n - 1];
}

// The order of the proposal, its file written, posted: per account the
// credit note is offset against the invoice, the rest paid from the
// transit account, the discount booked; the items are settled and leave
// the open items, the order moves to the archive.  hledger on the journal
// gives the totals, and the transit account moves by the order's total.
TEST_F(SepaAblauf, PostingSettlesPaysAndArchives) {
  // a period without demo bookings: the check sees the posting alone
  periode("202405");
  auto t = offenePosten();
  t.push_back(std::string("GuiTestScript({") + kAuftragMitVorschlag + "{'CLICK', 'Ende'}, 27}), QxSepa('KZ')");
  t.push_back("SEPAKOPF->(DBSETORDER(2), DBSEEK('24010001'), RLOCK()), SEPAKOPF->ERSTDAT := '20240318', SEPAKOPF->ABDATUM := '20240518', SEPAKOPF->(DBUNLOCK())");
  t.push_back("GuiTestScript({{'CLICK', 'Verbuchen'}, {'CLICK', 'Speichern'}, 27}), QxSepa('KZ')");
  t.push_back("OPENPERIODE(2024, 5), cJ := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ := cJ + ART + ' ' + TRIM(SOLL) + '>' + "
              "TRIM(HABEN) + ' ' + LTRIM(STR(BETRAG, 14, 2)) + ' ' + TRIM(RECH_NR) + ' ' + TRIM(BUCH_TEXT) + '|' + "
              "TRIM(BUCH_2TEXT) + ';'})), cJ");
  t.push_back("cR := '', RECH->(DBSETORDER(1), DBGOTOP(), DBEVAL({|| cR := cR + TRIM(NUMMER) + ';'})), cR");
  t.push_back("opendbf('QXALTR', 'ALTR'), cA := '', ALTR->(DBGOTOP(), DBEVAL({|| cA := cA + TRIM(NUMMER) + ' ' + "
              "LTRIM(STR(BIS_ZAHL, 14, 2)) + '/' + LTRIM(STR(BIS_SKONTO, 14, 2)) + '/' + LTRIM(STR(BIS_GUT, 14, 2)) + '/' + "
              "LTRIM(STR(BIS_SEPA, 14, 2)) + ';'})), cA");
  t.push_back("opendbf('QXALTSE_K', 'SEPAALTK'), opendbf('QXALTSE_S', 'SEPAALTS'), SEPAALTK->(DBGOTOP(), TRIM(NUMMER) + ' ' + "
              "BPERIODE + ' ' + LEFT(INFO, 16)) + '|' + LTRIM(STR(SEPAALTS->(LASTREC()))) + '|' + "
              "IF(SEPAKOPF->(DBSETORDER(2), DBSEEK('24010001')), 'live', 'gone') + IF(SEPASPLIT->(DBSETORDER(1), "
              "DBSEEK('24010001')), ' lines', '')");
  t.push_back("KTOSUM->(DBSEEK('202405' + '1360   ')), LTRIM(STR(KTOSUM->SOLL, 14, 2)) + '/' + LTRIM(STR(KTOSUM->HABEN, 14, 2))");
  t.push_back("GuiTestLog()");
  t.push_back("QxMemoRead('R:\\QX5\\FIRMA1\\QXERROR.LOG') + QxMemoRead('R:\\QX5\\QXERROR.LOG')");
  const auto r0 = eval(t);
  ASSERT_GE(r0.size(), 8u) << output_;
  // no booking was refused
  EXPECT_EQ(r0.back(), "\"\"") << output_;
  const std::vector<std::string> r(r0.begin(), r0.end() - 1);
  const std::size_t n = r.size();
  const std::string j = r[n - 6];
  for (const char* z : {"KB > 20.00 EG-1 SEPA GutAusgleich KTO 70000|24010001    0001 0001;",
                        "KA > 20.00 ER-1 SEPA Rg-Ausgleich KTO 70000|24010001    0001 0002;",
                        "KZ 70000>1360 96.62 ER-1 SEPA Zahlung #0002|24010001    0001 0002;",
                        "KS 70000>3736 2.38 ER-1 Skonto|24010001    0001 0002;",
                        "KZ 70001>1360 500.00 ER-2 SEPA Zahlung #0003|24010001    0002 0003;",
                        "KZ 70001>1360 146.00 ER-6 SEPA Zahlung #0004|24010001    0002 0004;"})
    EXPECT_NE(j.find(z), std::string::npos) << z << "\n" << j;
  EXPECT_EQ(r[n - 5].find("ER-1;"), std::string::npos) << r[n - 5];
  EXPECT_NE(r[n - 5].find("ER-4;"), std::string::npos) << r[n - 5];
  for (const char* z : {"EG-1 0.00/0.00/20.00/0.00;", "ER-1 96.62/2.38/20.00/0.00;", "ER-2 500.00/0.00/0.00/0.00;",
                        "ER-6 196.00/4.00/0.00/0.00;"})
    EXPECT_NE(r[n - 4].find(z), std::string::npos) << z << "\n" << r[n - 4];
  EXPECT_EQ(r[n - 3], "\"24010001 202405 BUCH 15.03.2024 |4|gone\"") << output_;
  EXPECT_EQ(r[n - 2], "\"0.00/742.62\"") << output_;
  const std::string out = sepaHledger(path("QX5/FIRMA1").string(), "202405", "1360,70000,70001");
  EXPECT_EQ(out.substr(0, 2), "OK") << out;
}

// The working date of another year is no document date for May: the
// posting takes the order's execution date in May in its place, for every
// line.
TEST_F(SepaAblauf, PostingOutsideThePeriodTakesTheExecutionDate) {
  auto t = imMaiGebucht("SEPAKOPF->ABDATUM := '20240531', ", "");
  t.push_back(kNeueBelegdaten);
  const auto r = eval(t);
  ASSERT_GE(r.size(), 1u) << output_;
  EXPECT_EQ(r.back(), "\"6|20240531;\"") << output_;
}

// Neither the working date (31.12.2026) nor the execution date (March)
// lies in May: the posting asks first; "Nein" posts nothing and leaves
// the order, "Ja" posts it with the working date.
TEST_F(SepaAblauf, PostingWithBothDatesOutsideThePeriodAsksFirst) {
  auto t = imMaiGebucht("", "{'CLICK', 'Nein'}, ");
  t.push_back("OPENPERIODE(2024, 5), cN := LTRIM(STR(BUCH->(LASTREC()) - nVor)) + '|' + "
              "IF(SEPAKOPF->(DBSETORDER(2), DBSEEK('24010001')), SEPAKOPF->BPERIODE, 'weg'), CLOSEPERIODE(), cN");
  t.push_back("GuiTestLog()");
  t.push_back("GuiTestScript({{'CLICK', 'Verbuchen'}, {'CLICK', 'Speichern'}, {'CLICK', 'Ja'}, 27}), QxSepa('KZ')");
  t.push_back(kNeueBelegdaten);
  const auto r = eval(t);
  ASSERT_GE(r.size(), 4u) << output_;
  const std::size_t n = r.size();
  EXPECT_EQ(r[n - 4], "\"0|      \"") << output_;
  EXPECT_NE(r[n - 3].find("Belegdatum 31.12.2026 liegt au\xC3\x9F" "erhalb der Periode 2024/05. Trotzdem buchen?"),
            std::string::npos)
      << r[n - 3];
  EXPECT_EQ(r[n - 1], "\"6|20261231;\"") << output_;
}

// The refusals of the posting: no file, a period that is not registered
// (no fall back into another one), a locked period; nothing is booked.
TEST_F(SepaAblauf, PostingRefusesWithoutFileAndOutsideAnOpenPeriod) {
  auto t = offenePosten();
  t.push_back("OPENPERIODE(2024, 3), nVor := BUCH->(LASTREC()), CLOSEPERIODE()");
  t.push_back(std::string("GuiTestScript({") + kAuftragMitVorschlag + "{'CLICK', 'Ende'}, 27}), QxSepa('KZ')");
  periode("202406");
  t.push_back("GuiTestScript({{'CLICK', 'Verbuchen'}, 13, 27}), QxSepa('KZ')");
  t.push_back("SEPAKOPF->(DBSETORDER(2), DBSEEK('24010001'), RLOCK()), SEPAKOPF->ERSTDAT := '20240318', SEPAKOPF->(DBUNLOCK())");
  t.push_back("QxStrfile('[BUCHEN]' + CHR(13) + CHR(10) + 'AKT-PERIODE=\"202699\"' + CHR(13) + CHR(10), "
              "'R:\\QX5\\FIRMA1\\QXSB_FIRMA1_001.INFO', .F.), GuiTestScript({{'CLICK', 'Verbuchen'}, 13, 27}), QxSepa('KZ')");
  t.push_back("INFO->(DBSEEK('P0202403'), RLOCK()), INFO->TEXT := 'J', INFO->(DBUNLOCK()), "
              "QxStrfile('[BUCHEN]' + CHR(13) + CHR(10) + 'AKT-PERIODE=\"202403\"' + CHR(13) + CHR(10), "
              "'R:\\QX5\\FIRMA1\\QXSB_FIRMA1_001.INFO', .F.), GuiTestScript({{'CLICK', 'Verbuchen'}, {'CLICK', 'Speichern'}, 13, 27}), "
              "QxSepa('KZ')");
  t.push_back("OPENPERIODE(2024, 3), LTRIM(STR(BUCH->(LASTREC()) - nVor)) + '|' + SEPAKOPF->(DBSETORDER(2), DBSEEK('24010001'), BPERIODE) + '|' + "
              "IF(SEPASPLIT->(DBSETORDER(1), DBSEEK('24010001')), 'lines', 'none')");
  t.push_back("GuiTestLog()");
  const auto r = eval(t);
  ASSERT_GE(r.size(), 2u) << output_;
  const std::size_t n = r.size();
  EXPECT_EQ(r[n - 2], "\"0|      |lines\"") << output_;
  for (const char* m : {"SEPA-Datei noch nicht erstellt!", "Fehler: Periode nicht angelegt/benutzbar 202699", "FI PER GESPERRT"})
    EXPECT_NE(r[n - 1].find(m), std::string::npos) << m << "\n" << r[n - 1];
}

}  // namespace
}  // namespace qx::fibu::test
