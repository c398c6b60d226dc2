// The open-items list's spreadsheet output on the demo company (15 March
// 2024) with open items of the test's own: the data table and the script of
// sort order 2 (a subtotal per account) and of sort order 11 (overdue
// groups coloured and totalled, accounts with nothing overdue left out), a
// list currency's extra field, the workbooks the interpreter makes where
// the bridge program is missing (openpyxl reads them), and one workbook per
// representative of a list.
#include <gtest/gtest.h>

#include "qxfibu/common/excel_testutil.h"
#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::listen {
namespace {

std::string posten(const char* fart, const char* nummer, const char* konto, const char* frist, double betrag,
                   double bezahlt = 0, const char* vnr = "") {
  return std::string("RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := '") + fart + "', RECH->NUMMER := '" +
         nummer + "', RECH->KONTONR := '" + konto + "', RECH->DATUM := '20240101', RECH->FRIST := '" + frist +
         "', RECH->BETRAG := " + std::to_string(betrag) + ", RECH->BIS_ZAHL := " + std::to_string(bezahlt) +
         ", RECH->VNR := '" + vnr + "', RECH->(DBCOMMIT()), RECH->(DBUNLOCK())";
}

// R7 is due on the working date itself: not overdue.
std::vector<std::string> kPosten(const std::string& dbi) {
  return {"GuiTestClock(36000, STOD('20240315')), cp_datum := '15.03.2024'",
          posten("R", "R1", "10000", "20240115", 1000, 0, "12"),
          posten("R", "R2", "10000", "20240401", 500, 0, "12"),
          posten("G", "G1", "10000", "20240201", 200, 0, "12"),
          posten("R", "R3", "10001", "20240201", 1200, 0, "7"),
          posten("R", "R4", "10001", "20240101", 300, 100, "7"),
          posten("R", "R7", "10002", "20240315", 50, 0, "7"),
          "QxStrfile(" + dbi + ", cQXLaufwerk + cQXVerzeichniss + 'QXLISTEOP.DBI', .F.)"};
}

std::string dbi(const std::string& zeilen) {
  std::string s = "'[OP-01]' + CHR(13) + CHR(10)";
  std::size_t a = 0;
  for (std::size_t e; (e = zeilen.find('|', a)) != std::string::npos; a = e + 1)
    s += " + '" + zeilen.substr(a, e - a) + "' + CHR(13) + CHR(10)";
  return s + " + '" + zeilen.substr(a) + "' + CHR(13) + CHR(10)";
}

// The mask's Start, the interpreter's box naming the workbook (boxes take a
// key each; an unattended run shows none), Esc to leave the form.
std::string lauf(int boxen = 1) {
  std::string s = "GuiTestScript({{'CLICK', 'Excel'}, {'CLICK', 'Start'}, ";
  for (int i = 0; i < boxen; ++i) s += "13, ";
  return s + "27}), QxListeOp(), GuiTestLog()";
}
const char* kTabelle =
    "aR := {}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'OPXLS\\OPEXC', 'XL', .T.), "
    "XL->(DBEVAL({|| AADD(aR, TRIM(KONTONR) + '|' + TRIM(NUMMER) + '|' + LTRIM(STR(BETRAG, 12, 2)) + '|' + "
    "LTRIM(STR(OFFEN, 12, 2)) + IIF(FIELDPOS('OFFEN_FW') > 0, '|' + LTRIM(STR(FIELDGET(9), 14, 4)), ''))})), "
    "AADD(aR, XL->(FCOUNT())), XL->(DBCLOSEAREA()), aR";
const char* kScript = "STRTRAN(QxMemoRead(cQXTemp + 'OPXLS\\OP.QXS'), CHR(13) + CHR(10), '|')";

using OpExcel = fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo>;

TEST_F(OpExcel, SortOrderTwoGivesASubtotalPerAccount) {
  auto t = kPosten(dbi("SORTIERUNG = 2"));
  t.push_back(lauf());
  t.push_back(kTabelle);
  t.push_back(kScript);
  const auto l = eval(t);
  ASSERT_GE(l.size(), 3u) << output_;
  EXPECT_NE(l[l.size() - 3].find("/QX5/TEMP/OPXLS/OP.XLSX"),
            std::string::npos)
      << output_;
  const std::string m =
      fibu::test::mappeZellen(path("QX5/TEMP/OPXLS/OP.XLSX"), "B3,H3,B6,H6,B9,H9,B11,H11,B12,H12");
  // The workbook: each account's subtotal holds the sum of its open
  // amounts, the total the sum of the items without the subtotals.
  EXPECT_EQ(m,
            "M\xC3\xBCller Maschinenbau GmbH|-200.00|Summe|=SUBTOTAL(9,H3:H5)=1300.00|Summe|=SUBTOTAL(9,H7:H8)=1400.00|"
            "Summe|=SUBTOTAL(9,H10:H10)=50.00|Gesamt|=SUBTOTAL(9,H3:H11)=2750.00")
      << m;
  // Blank, 10000's three items (the credit note negative), blank, 10001's
  // two (R4 partly paid), blank, 10002's one, blank.
  EXPECT_EQ(l[l.size() - 2],
            "{\"||0.00|0.00\",\"10000|G1|-200.00|-200.00\",\"10000|R1|1000.00|1000.00\",\"10000|R2|500.00|500.00\","
            "\"||0.00|0.00\",\"10001|R3|1200.00|1200.00\",\"10001|R4|300.00|200.00\",\"||0.00|0.00\","
            "\"10002|R7|50.00|50.00\",\"||0.00|0.00\",8}")
      << output_;
  EXPECT_EQ(l.back(),
            "'VISIBLE ON|USE R:\\QX5\\TEMP\\OPXLS\\OPEXC.DBF|RANGE {\"A1:H1\",\"FONT\",\"Bold\",.t.}|AUTOFIT "
            "{\"A:H\"}|"
            "RANGE {\"B6\",\"VALUE\",\"Summe\"}|RANGE {\"H6\",\"VALUE\",\"=TEILERGEBNIS(9;H3:H5)\"}|"
            "RANGE {\"B9\",\"VALUE\",\"Summe\"}|RANGE {\"H9\",\"VALUE\",\"=TEILERGEBNIS(9;H7:H8)\"}|"
            "RANGE {\"B11\",\"VALUE\",\"Summe\"}|RANGE {\"H11\",\"VALUE\",\"=TEILERGEBNIS(9;H10:H10)\"}|"
            "RANGE {\"B12\",\"VALUE\",\"Gesamt\"}|RANGE {\"H12\",\"VALUE\",\"=TEILERGEBNIS(9;H3:H11)\"}|'")
      << output_;
}

TEST_F(OpExcel, SortOrderElevenColoursAndTotalsTheOverdueItemsOfEachAccount) {
  auto t = kPosten(dbi("SORTIERUNG = 11"));
  t.push_back(lauf());
  t.push_back(kTabelle);
  t.push_back(kScript);
  const auto l = eval(t);
  ASSERT_GE(l.size(), 3u) << output_;
  // 10000: R1 and G1 overdue, R2 not yet due; 10001 (representative 7):
  // both overdue; 10002 has nothing overdue (R7 is due today) and is left
  // out.  The two representatives sort "12" before "7  ".
  EXPECT_EQ(l[l.size() - 2],
            "{\"||0.00|0.00\",\"10000|R1|1000.00|1000.00\",\"10000|G1|-200.00|-200.00\",\"||0.00|0.00\","
            "\"10000|R2|500.00|500.00\",\"||0.00|0.00\",\"||0.00|0.00\",\"10001|R4|300.00|200.00\","
            "\"10001|R3|1200.00|1200.00\",\"||0.00|0.00\",8}")
      << output_;
  const std::string s = l.back();
  const std::string erwartet =
      "AUTOFIT {\"A:H\"}|"
      // 10000's overdue group (rows 3-4), coloured.
      "RANGE {\"B5\",\"VALUE\",\"Summe\"}|RANGE {\"H5\",\"VALUE\",\"=TEILERGEBNIS(9;H3:H4)\"}|"
      "RANGE {\"A3:H4\",\"Interior\",\"ColorIndex\",\"3\"}|"
      // Its items not yet due (row 6), then the account's overdue total,
      // "Fällig" in the Windows code page (228 for the a-umlaut), which the
      // prompt shows as code page 850's o-tilde.
      "RANGE {\"B7\",\"VALUE\",\"Summe\"}|RANGE {\"H7\",\"VALUE\",\"=TEILERGEBNIS(9;H6:H6)\"}|"
      "RANGE {\"B8\",\"VALUE\",\"F\xC3\xB5llig\"}|RANGE {\"H8\",\"VALUE\",\"=TEILERGEBNIS(9;H3:H4)\"}|"
      // 10001 (rows 9-10), overdue only.
      "RANGE {\"B11\",\"VALUE\",\"Summe\"}|RANGE {\"H11\",\"VALUE\",\"=TEILERGEBNIS(9;H9:H10)\"}|"
      "RANGE {\"A9:H10\",\"Interior\",\"ColorIndex\",\"3\"}|"
      "RANGE {\"B12\",\"VALUE\",\"Gesamt\"}|RANGE {\"H12\",\"VALUE\",\"=TEILERGEBNIS(9;H3:H11)\"}|'";
  EXPECT_NE(s.find(erwartet), std::string::npos) << s;
}

TEST_F(OpExcel, AListCurrencyAddsTheOpenForeignAmount) {
  auto t = kPosten(dbi("SORTIERUNG = 2"));
  t.push_back("GuiTestScript({{'CLICK', 'Excel'}, 13, 13, 13, 13, 13, 13, 13, 'USD', 13, {'CLICK', 'Start'}, 27}), "
              "QxListeOp()");
  t.push_back(kTabelle);
  const auto l = eval(t);
  ASSERT_GE(l.size(), 1u) << output_;
  // The rate of 1 January: 0.9 EUR for 1 USD; no FELD- key fills the field.
  EXPECT_NE(l.back().find("\"10000|G1|-200.00|-200.00|-222.2222\""), std::string::npos) << l.back();
  EXPECT_NE(l.back().find("\"10001|R4|300.00|200.00|222.2222\""), std::string::npos) << l.back();
  EXPECT_NE(l.back().find(",9}"), std::string::npos) << l.back();
}

TEST_F(OpExcel, ARepresentativeListGivesOneUnattendedRunEach) {
  auto t = kPosten(dbi("SORTIERUNG = 10|VNRLISTE = \"12,,7\"|[OP]|EXCELPATH = \"R:\\QX5\\TEMP\\VNR\""));
  t.push_back(lauf(0));
  t.push_back(kTabelle);
  t.push_back(kScript);
  const auto l = eval(t);
  ASSERT_GE(l.size(), 3u) << output_;
  // Unattended, no box: each representative's workbook saved in the
  // output folder, the interpreter standing in for the bridge.
  const std::string log = l[l.size() - 3];
  EXPECT_EQ(log.find("QxMsgBox"), std::string::npos) << log;
  const std::string m12 = fibu::test::mappeZellen(path("QX5/TEMP/VNR/QXLISTEOP_12.XLSX"), "A3,B3,H3,A4,B4,H4,B5,H5,B6,H6,B7,H7");
  EXPECT_EQ(m12,
            "10000|M\xC3\xBCller Maschinenbau GmbH|1000.00|10000|M\xC3\xBCller Maschinenbau GmbH|500.00|"
            "M\xC3\xBCller Maschinenbau GmbH|-200.00|Summe|=SUBTOTAL(9,H3:H5)=1300.00|Gesamt|=SUBTOTAL(9,H3:H6)=1300.00")
      << m12;
  const std::string m7 = fibu::test::mappeZellen(path("QX5/TEMP/VNR/QXLISTEOP_7.XLSX"), "A3,B3,H3,A4,B4,H4,A5,B5,H5,B6,H6,B7,H7");
  EXPECT_EQ(m7,
            "10001|Schmidt & Partner KG|1200.00|10001|Schmidt & Partner KG|200.00|10002|Weber Elektro e.K.|50.00|"
            "Summe|=SUBTOTAL(9,H3:H5)=1450.00|Gesamt|=SUBTOTAL(9,H3:H6)=1450.00")
      << m7;
  // The last pass: representative 7 alone, one group.
  EXPECT_EQ(l[l.size() - 2],
            "{\"||0.00|0.00\",\"10001|R3|1200.00|1200.00\",\"10001|R4|300.00|200.00\",\"10002|R7|50.00|50.00\","
            "\"||0.00|0.00\",8}")
      << output_;
  EXPECT_EQ(l.back().rfind("'VISIBLE OFF|USE ", 0), 0u) << l.back();
  EXPECT_NE(l.back().find("|SAVEAS R:\\QX5\\TEMP\\VNR\\QXLISTEOP_7  |'"), std::string::npos) << l.back();
}

TEST_F(OpExcel, AnOutputFolderOnANetworkShareIsRefused) {
  auto t = kPosten(dbi("VNRLISTE = \"12\"|[OP]|EXCELPATH = \"\\\\server\\share\""));
  t.push_back(lauf());
  t.push_back("FILE(cQXTemp + 'OPXLS\\OP.QXS')");
  const auto l = eval(t);
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_NE(l[l.size() - 2].find("QxMsgBox: Laufwerk/Verzeichnis  falsch !"), std::string::npos) << output_;
  EXPECT_EQ(l.back(), ".f.") << output_;
}

}  // namespace
}  // namespace qx::fibu::listen
