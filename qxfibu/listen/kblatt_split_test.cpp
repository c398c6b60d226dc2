// The account sheet's split bookings and spreadsheet output on the demo
// company: a split booking of three lines (the counter line on 1200, the
// split lines posting 4200 and 8400 only) in 2024/12 and a second group with
// the same split number in 2025/01.  The printed list below the first row
// of a group (every line of the group in record order, also in the next
// period), the group shown once for consecutive rows, the totals below the
// last row of a period and of an account, and the spreadsheet's data table
// and script with their row numbers.
#include <gtest/gtest.h>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/excel_testutil.h"
#include "qxfibu/firma/firma_testutil.h"
#include "qxfibu/listen/buchung_testutil.h"

namespace qx::fibu::listen {
namespace {

constexpr const char* kSplitVariablen = test::kListenBuchVariablen;

const std::vector<std::string> kSplitBuchungen = {
    kSplitVariablen,
    "cPeriode := '202412', OPENPERIODE(2024, 12)",
    "cBelNr := 'S-1', cBelDat := '20241210', cSplitNr := '   77', "
    "buchAdd('SA', '1200', '', 100, '', 0, 'Split Gegen', '', 0, 'S')",
    "buchAdd('SA', '1200', '4200', 60, '', 0, 'Teil 1', '', 0, 'H')",
    "buchAdd('SA', '1200', '8400', 40, '', 0, 'Teil 2', '', 0, 'H')",
    "cSplitNr := '', cBelNr := 'A-1', buchAdd('SA', '1200', '8400', 5, '', 0, 'Einzeln', '', 0)",
    "CLOSEPERIODE(), cPeriode := '202501', OPENPERIODE(2025, 1)",
    "cBelNr := 'S-2', cBelDat := '20250110', cSplitNr := '   77', "
    "buchAdd('SA', '1200', '', 30, '', 0, 'Split Jan', '', 0, 'S')",
    "buchAdd('SA', '1200', '4200', 30, '', 0, 'Teil Jan', '', 0, 'H')",
    "CLOSEPERIODE()",
    "INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'SPALTE-PERIODE-VON = \"2024/12\"' + CHR(13) + CHR(10) + "
    "'SPALTE-PERIODE-BIS = \"2025/01\"' + CHR(13) + CHR(10) + 'VORSCHAU-001 = \"N\"' + CHR(13) + CHR(10) + "
    "'SPLIT-DRUCK = \"J\"' + CHR(13) + CHR(10)), 'QXLISTEKBLATT.DBI')"};

std::string splitLauf(int taste) {
  return "nKBlattWahl := " + std::to_string(taste) +
         ", cKBlattNr := '01', aKBlattINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEKBLATT.INI'), "
         "cKBlattAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Speichern'}, 13}), ListeKBlatt_Druck()";
}

class KBlattSplit : public fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo> {};

TEST_F(KBlattSplit, TheGroupIsListedBelowItsFirstRowInRecordOrderInEveryPeriod) {
  auto t = kSplitBuchungen;
  t.push_back(splitLauf(-5));
  // Called row by row as the print does, on the sheet left in the temp
  // folder: the memory of the last group is empty at the start.
  t.push_back(
      "cKBlattPeriode := '', cKBlattLetzteSplitnr := '', cSplitDruck := 'J', aT := {}, "
      "DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'KBlatt', 'ZWIWERTE', .T.), ZWIWERTE->(ORDLISTADD(cQXTemp + 'KBlatt')), "
      "ZWIWERTE->(DBGOTOP()), DBEVAL({|| AADD(aT, TRIM(KONTONR) + ':' + STRTRAN(ListeKBlatt_SplitBuchungen(), CHR(10), "
      "'|'))}), CLOSEPERIODE(), closedbf('ZWIWERTE'), aT");
  const auto l = eval(t);
  ASSERT_GE(l.size(), 1u) << output_;
  // Each group once below the first of consecutive rows: 1200 holds both
  // counter lines; 4200's row of 2024/12 follows a row of the 2025/01
  // group with the same number and shows its own group all the same, as
  // do its 2025/01 row and 8400's row of 2024/12.
  const std::string kopf = "Belegnr.        Soll    Haben        Betrag St  KoStelle Buchungstext|";
  const std::string dez = kopf +
                          "S-1             1200                 100,00              Split Gegen |"
                          "S-1             1200    4200          60,00              Teil 1 |"
                          "S-1             1200    8400          40,00              Teil 2 |";
  const std::string jan = kopf +
                          "S-2             1200                  30,00              Split Jan |"
                          "S-2             1200    4200          30,00              Teil Jan |";
  EXPECT_EQ(l.back(), "{\"1200:\",\"1200:\",\"1200:" + dez + "\",\"1200:" + jan + "\",\"4200:\",\"4200:" + dez +
                          "\",\"4200:" + jan + "\",\"8400:\",\"8400:\",\"8400:" + dez + "\"}")
      << output_;
  const std::string p = os::test::shellOutput("pdftotext -layout '" + path("QX5/TEMP/KBLATT_1200.PDF").string() +
                                              "' - 2>&1");
  for (const char* z : {"Belegnr.", "Teil 1", "Teil 2", "Teil Jan", "135,00 S", "60,00"})
    EXPECT_NE(p.find(z), std::string::npos) << z << "\n" << p;
  // The journal opens in the clerk's newest-first order: the list still
  // starts with the group's first line.
  EXPECT_LT(p.find("Split Gegen"), p.find("Teil 1")) << p;
  EXPECT_LT(p.find("Teil 1"), p.find("Teil 2")) << p;
}

// The totals below the rows, called row by row as the print does: where a
// row ends its period (1) or its account (2), and the debit and credit of
// the period and of the account up to it; the printed sheet of 4200 shows
// them under their columns.
TEST_F(KBlattSplit, TheTotalsFollowThePeriodsAndAccountsOfTheRows) {
  auto t = kSplitBuchungen;
  t.push_back(splitLauf(-5));
  t.push_back(
      "aT := {}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'KBlatt', 'ZWIWERTE', .T.), "
      "ZWIWERTE->(ORDLISTADD(cQXTemp + 'KBlatt')), ZWIWERTE->(DBGOTOP()), "
      "DBEVAL({|| AADD(aT, TRIM(KONTONR) + ' ' + PERIODE + ' ' + LTRIM(STR(ListeKBlatt_Summe('ENDE'))) + ' ' + "
      "LTRIM(STR(ListeKBlatt_Summe('PS'), 10, 2)) + '/' + LTRIM(STR(ListeKBlatt_Summe('PH'), 10, 2)) + ' ' + "
      "LTRIM(STR(ListeKBlatt_Summe('KS'), 10, 2)) + '/' + LTRIM(STR(ListeKBlatt_Summe('KH'), 10, 2)))}), "
      "closedbf('ZWIWERTE'), aT");
  const auto l = eval(t);
  ASSERT_GE(l.size(), 1u) << output_;
  // 1200: its opening row, A-1 and the split's counter line in 2024/12,
  // the January group; 4200 and 8400 the split lines on the credit side
  EXPECT_EQ(l.back(),
            "{\"1200 12/24 0 0.00/0.00 0.00/0.00\",\"1200 12/24 0 5.00/0.00 5.00/0.00\","
            "\"1200 12/24 1 105.00/0.00 105.00/0.00\",\"1200 01/25 2 30.00/0.00 135.00/0.00\","
            "\"4200 12/24 0 0.00/0.00 0.00/0.00\",\"4200 12/24 1 0.00/60.00 0.00/60.00\","
            "\"4200 01/25 2 0.00/30.00 0.00/90.00\",\"8400 12/24 0 0.00/0.00 0.00/0.00\","
            "\"8400 12/24 0 0.00/5.00 0.00/5.00\",\"8400 12/24 2 0.00/45.00 0.00/45.00\"}")
      << output_;
  const std::string p = os::test::shellOutput("pdftotext -layout '" + path("QX5/TEMP/KBLATT_4200.PDF").string() +
                                              "' - 2>&1");
  for (const char* z : {"Summe Periode 12/24", "Summe Periode 01/25", "Summe Perioden 2024/12-2025/01",
                        "Endsaldo Konto 4200", "90,00 H"})
    EXPECT_NE(p.find(z), std::string::npos) << z << "\n" << p;
}

TEST_F(KBlattSplit, TheSpreadsheetHasItsBlocksOpeningRowsAndSplitRowsOnTheirRows) {
  auto t = kSplitBuchungen;
  t.push_back(splitLauf(-3));
  t.push_back("GuiTestLog()");
  t.push_back("aR := {}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'KBLATTXLS\\KBLATTEXC', 'XL', .T.), XL->(DBEVAL({|| "
              "AADD(aR, LTRIM(STR(RECNO())) + ':' + TRIM(KONTONR) + '/' + TRIM(BELEGNR) + '/' + TRIM(DATUM) + '/' + "
              "TRIM(GKONTO) + '/' + LTRIM(STR(SP_BETRAG, 12, 2)) + SP_SH + '/' + TRIM(BUCH_TEXT))}, {|| !EMPTY(KONTONR) "
              ".OR. SP_BETRAG != 0})), XL->(DBCLOSEAREA()), aR");
  const auto l = eval(t);
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_NE(l[l.size() - 2].find("/QX5/TEMP/KBLATTXLS/KBLATT.XLSX"),
            std::string::npos)
      << output_;
  // Record 1 and 2 blank, the first account from 3; the counter line of a
  // split booking is followed by the lines of its group.
  EXPECT_EQ(l.back(),
            "{\"3:1200/EB/.//0.00 /\",\"4:1200/A-1/10.12.2024/8400/0.00 /Einzeln\",\"5:1200/S-1/10.12.2024//0.00 "
            "/Split Gegen\",\"6:///4200/60.00S/Teil 1\",\"7:///8400/40.00S/Teil 2\",\"11:1200/S-2/10.01.2025//0.00 "
            "/Split Jan\",\"12:///4200/30.00S/Teil Jan\",\"18:4200/EB/.//0.00 /\",\"19:4200/S-1/10.12.2024/1200/0.00 "
            "/Teil 1\",\"22:4200/S-2/10.01.2025/1200/0.00 /Teil Jan\",\"27:8400/EB/.//0.00 /\",\"28:8400/A-1/10.12.2024/"
            "1200/0.00 /Einzeln\",\"29:8400/S-1/10.12.2024/1200/0.00 /Teil 2\"}")
      << output_;
  std::string s = lies("QX5/TEMP/KBLATTXLS/KBLATT.QXS");
  for (std::size_t p = 0; (p = s.find("\r\n", p)) != std::string::npos;) s.replace(p, 2, "|");
  for (const char* z :
       {"USE R:\\QX5\\TEMP\\KBLATTXLS\\KBLATTEXC.DBF|", "RANGE {\"A2\",\"VALUE\",\"Konto 1200\"}|",
        "RANGE {\"E3\",\"VALUE\",\"Anfangssaldo\"}|", "RANGE {\"K9\",\"VALUE\",\"=SUMME(K7:K8)\"}|",
        "RANGE {\"E9\",\"VALUE\",\"Summe Zeilen 3-8\"}|", "RANGE {\"K14\",\"VALUE\",\"=SUMME(K13:K13)\"}|",
        "RANGE {\"A17\",\"VALUE\",\"Konto 4200\"}|", "RANGE {\"E18\",\"VALUE\",\"Anfangssaldo\"}|", "SAVEAS "})
    EXPECT_NE(s.find(z), std::string::npos) << z << "\n" << s;
  EXPECT_EQ(s.find("##"), std::string::npos) << s;
  const std::string m =
      fibu::test::mappeZellen(path("QX5/TEMP/KBLATTXLS/KBLATT.XLSX"), "A2,E3,E7,K7,E8,K8,K9,E9,E13,K13,K14,A17");
  // The workbook: both split rows keep their amounts, and the group's sum
  // stands in the empty row below them (100.00, the counter line's amount).
  EXPECT_EQ(m, "Konto 1200|Anfangssaldo|Teil 1|60.00|Teil 2|40.00|=SUM(K7:K8)=100.00|Summe Zeilen 3-8|Teil Jan|30.00|"
               "=SUM(K13:K13)=30.00|Konto 4200")
      << m;
}

}  // namespace
}  // namespace qx::fibu::listen
