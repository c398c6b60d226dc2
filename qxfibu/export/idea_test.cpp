// The booking records of the audit export for IDEA on the demo company
// through qxeval: the March journal open, a field list of the test's own
// ("label -> expression" lines taking the journal's accounts, amounts and
// IDEA_Steuer),
// the records read back with python3-dbfread.
#include <string>
#include <vector>

#include "qxfibu/export/quarn_test_util.h"

namespace qx::fibu::test {
namespace {

const char* kFeldliste =
    "[FELDER]\r\n"
    "Konto -> BUCH->SOLL\r\n"
    "Kontoname -> QXSEEK('ZWIKTO', 1, BUCH->SOLL, 'ZWIKTO->KONTOBEZ')\r\n"
    "Gegenkonto -> BUCH->HABEN\r\n"
    "Gegenkontoname -> QXSEEK('ZWIKTO', 1, BUCH->HABEN, 'ZWIKTO->KONTOBEZ')\r\n"
    "Periode -> BUCH->PERIODE\r\n"
    "Betrag -> BUCH->BETRAG\r\n"
    "Belegdatum -> datlang(BUCH->BEL_DAT)\r\n"
    "Text -> BUCH->BUCH_TEXT\r\n"
    "Steuerschluessel -> BUCH->ST_SCHL\r\n"
    "Steuer -> IDEA_Steuer()\r\n"
    "Beleg -> BUCH->BEL_NR\r\n"
    "[EXCEL]\r\n"
    "DBF-STRUKTUR={{\"KONTONR\",\"C\",7,0},{\"KONTOBEZ\",\"C\",40,0},{\"GKONTO\",\"C\",7,0},{\"GKONTOBEZ\",\"C\",40,0},"
    "{\"PERIODE\",\"C\",6,0},{\"BETRAG\",\"N\",14,2},{\"BELEGDAT\",\"C\",10,0},{\"BUCHTEXT\",\"C\",30,0},"
    "{\"STEUERSCHL\",\"C\",3,0},{\"STEUERBETR\",\"N\",14,2},{\"BELNR\",\"C\",15,0}}\r\n";

class IdeaSaetze : public QuarnDemo {
 protected:
  void SetUp() override {
    QuarnDemo::SetUp();
    os::test::writeFile(firma("IDEATEST.INI"), kFeldliste);
  }
  // The run's named values, the exported company's chart as ZWIKTO, March
  // open, and the first output file as the company pass makes it.
  std::string start(int grenze, const char* mwst) const {
    return "cIDEALaufwerk := 'R:\\QX5\\IDEA\\', cIDEADatei := 'PRUEF', nDateiNr := 1, nAnzDatenSaetze := " +
           std::to_string(grenze) + ", cMwstBuch := '" + mwst +
           "', QxDirMake(cIDEALaufwerk), aExcINI := INIRead('R:\\QX5\\FIRMA1\\IDEATEST.INI'), aFelder := aExcINI[1], "
           "opendbf('QXKTO', 'ZWIKTO'), cDirPeriode := cQXLaufwerk + cQXVerzeichniss + '202403\\', OPEN3PERIODE(), "
           "DBCREATE(cIDEALaufwerk + 'PRUEF_001.DBF', INIFind(aExcINI, 'EXCEL', 'DBF-STRUKTUR'), 'DBFNTX'), "
           "DBUSEAREA(.T., 'DBFNTX', cIDEALaufwerk + 'PRUEF_001.DBF', 'EXCEL', .F.)";
  }
  std::string datei(int n) {
    return liesDatei(path("QX5/IDEA/PRUEF_00" + std::to_string(n) + ".DBF").string(),
                     {"KONTONR", "GKONTO", "BETRAG", "STEUERSCHL", "STEUERBETR", "BELNR"});
  }
};

// The March journal's line 1 (debtor 10000 to 8400, 2,380.00 with 380.00
// output tax, key 3 on the credit side; tax account 1776) and line 3
// (3400 to creditor 70001, 1,785.00 with 285.00 input tax, key 9 on the
// debit side; tax account 1576) in the two-record form: the debit view
// net with the tax beside it, its tax record, the credit view with the
// opposite sign, its tax record; each booking's records add up to 0.  The
// limit of 6 records is met by the third booking, which begins file 2
// (the second booking still goes whole into file 1): line 2, untaxed, in
// the one-record form, and line 4 (595.00 with 95.00 tax) as the net
// record and its tax record.
TEST_F(IdeaSaetze, EachBookingBecomesItsViewsAndTaxRecordsAndTheLimitBeginsTheNextFile) {
  auto r = evalM({start(6, "J"),
                  "BUCH->(DBGOTO(1)), IDEA_2BuchSatz(), BUCH->(DBGOTO(3)), IDEA_2BuchSatz(), BUCH->(DBGOTO(2)), "
                  "IDEA_BuchSatz(), BUCH->(DBGOTO(4)), IDEA_BuchSatz(), STR(nDateiNr, 1) + ALIAS()",
                  "closedbf('EXCEL')"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[1], "\"2EXCEL\"") << output_;
  EXPECT_EQ(datei(1),
            "8\n"
            "10000|8400|2000.0|3|380.0|AR-2024-003\n"
            "10000|1776|380.0||0.0|AR-2024-003\n"
            "8400|10000|-2000.0||0.0|AR-2024-003\n"
            "1776|10000|-380.0||0.0|AR-2024-003\n"
            "3400|70001|1500.0|9|-285.0|ER-2024-101\n"
            "1576|70001|285.0||0.0|ER-2024-101\n"
            "70001|3400|-1500.0||0.0|ER-2024-101\n"
            "70001|1576|-285.0||0.0|ER-2024-101");
  EXPECT_EQ(datei(2),
            "3\n"
            "1200|10000|1190.0||0.0|KA-2024-03\n"
            "10002|8400|500.0|3|0.0|AR-2024-004\n"
            "10002|1776|95.0||0.0|AR-2024-004");
  // the names beside the accounts: the tax account's (1776, 1576) where the
  // tax records carry it
  EXPECT_EQ(liesDatei(path("QX5/IDEA/PRUEF_001.DBF").string(), {"KONTOBEZ", "GKONTOBEZ"}),
            "8\n"
            "M\xc3\xbcller Maschinenbau GmbH|Erl\xc3\xb6se 19 % USt\n"
            "M\xc3\xbcller Maschinenbau GmbH|Umsatzsteuer 19 %\n"
            "Erl\xc3\xb6se 19 % USt|M\xc3\xbcller Maschinenbau GmbH\n"
            "Umsatzsteuer 19 %|M\xc3\xbcller Maschinenbau GmbH\n"
            "Wareneingang 19 % Vorsteuer|Fischer Logistik AG\n"
            "Abziehbare Vorsteuer 19 %|Fischer Logistik AG\n"
            "Fischer Logistik AG|Wareneingang 19 % Vorsteuer\n"
            "Fischer Logistik AG|Abziehbare Vorsteuer 19 %");
}

// Without the tax switch the one-record form writes the booking as the
// field list gives it, and no tax record.
TEST_F(IdeaSaetze, WithoutTheTaxSwitchTheOneRecordFormWritesNoTaxRecord) {
  auto r = evalM({start(64000, "N"), "BUCH->(DBGOTO(1)), IDEA_BuchSatz(), BUCH->(DBGOTO(3)), IDEA_BuchSatz(), nDateiNr",
                  "closedbf('EXCEL')"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[1], "1");
  EXPECT_EQ(datei(1),
            "2\n"
            "10000|8400|2380.0|3|380.0|AR-2024-003\n"
            "3400|70001|1785.0|9|285.0|ER-2024-101");
}

// The signed tax: the contra account is the credit account when the tax
// stands on the debit side, else the debit account; on a debtor contra
// account the debit-side tax counts minus, on any other the credit-side.
// The last day of a period: 29 February in a leap year, the 30th of the
// short months, the 31st otherwise, the closing period 13 included.
TEST_F(IdeaSaetze, TheSignedTaxAndTheLastDayOfAPeriod) {
  auto r = evalM({"opendbf('QXKTO', 'ZWIKTO'), cDirPeriode := cQXLaufwerk + cQXVerzeichniss + '202403\\', OPEN3PERIODE()",
                  "BUCH->(DBGOTO(1)), STR(IDEA_Steuer(), 8, 2)", "BUCH->(DBGOTO(3)), STR(IDEA_Steuer(), 8, 2)",
                  "BUCH->(DBGOTO(7)), STR(IDEA_Steuer(), 8, 2)", "BUCH->(DBGOTO(2)), STR(IDEA_Steuer(), 8, 2)",
                  "LTagDat('202402') + LTagDat('202302') + LTagDat('202404') + LTagDat('202411') + LTagDat('202412') + "
                  "LTagDat('202413')"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[1], "\"  380.00\"");  // contra account debtor 10000, tax on the credit side
  EXPECT_EQ(r[2], "\"  285.00\"");  // contra account creditor 70001, tax on the debit side
  EXPECT_EQ(r[3], "\"   -7.60\"");  // contra account debtor 10000, tax on the debit side
  EXPECT_EQ(r[4], "\"    0.00\"");  // no tax
  EXPECT_EQ(r[5], "\"29.02.202428.02.202330.04.202430.11.202431.12.202431.13.2024\"");
}

}  // namespace
}  // namespace qx::fibu::test
