// The computation of a balance sheet and a profit-and-loss statement on a
// hand-made layout of the demo company, run from the layout catalogue by the
// scripted driver: every account's placement (its position, the liabilities
// position for credit balances of alternating accounts, debtors and
// creditors, the collective entries), the errors 1 to 5, the sums of the
// levels and the result, read back from ZWIBZPOS and ZWIWERTE by dbfread.
#include <cstdio>

#include "qxfibu/bilanz/bilanz_test_util.h"
#include "qxfibu/common/excel_testutil.h"

namespace qx::fibu::listen {
namespace {

class BilanzErm : public fibu::test::OhneBuchungen<test::BilanzDemo> {
 protected:
  // Layout B2/G2 and two periods of totals: column 1 is 2024/01, column 2
  // 2024/02, both closing balances ("E").
  std::vector<std::string> aufbau() {
    std::vector<std::string> t = {
        leereSummen("FIRMA1", "202401"), leereSummen("FIRMA1", "202402"),
        konto("S", "1215", "Bank 2", " ", "W"),  // a blank statement mark counts as the balance sheet
        konto("S", "1300", "Ohne Zuordnung", "B"), konto("S", "1310", "Falsche Position", "B"),
        konto("S", "1320", "Auf Summenstelle", "B"),
        layout("B2", "Testbilanz", "P2"), layout("G2", "Test-GuV", ""),
        position("B2", "A1", "Kasse und Bank", "0", "P1"), position("B2", "A2", "Forderungen", "0", "P1"),
        position("B2", "A3", "Kreditoren im Soll", "0"), position("B2", "AS", "Summe Aktiva", "1", "", "F"),
        position("B2", "P1", "Verbindlichkeiten", "0"), position("B2", "P2", "Ergebnis", "0"),
        position("B2", "PS", "Summe Passiva", "1"), position("B2", "S9", "Bilanzsumme", "9"),
        position("G2", "E1", "Erloese", "0"), position("G2", "K1", "Kosten", "0"),
        position("G2", "S9", "Ergebnis", "9"),
        zuordnung("1000", "B2", "A1"), zuordnung("1200", "B2", "A1"), zuordnung("1215", "B2", "A1"),
        zuordnung("1310", "B2", "Z9"), zuordnung("1320", "B2", "AS"), zuordnung("9000", "B2", "P1"),
        zuordnung("D", "B2", "A2"), zuordnung("K", "B2", "A3"), zuordnung("8400", "G2", "E1"),
        zuordnung("4200", "G2", "K1"),
        // 2024/01
        summe("FIRMA1", "202401", "1000", 0, 100, 0), summe("FIRMA1", "202401", "1200", 0, 0, 300),
        summe("FIRMA1", "202401", "1215", 0, 50, 0), summe("FIRMA1", "202401", "10000", 0, 400, 0),
        summe("FIRMA1", "202401", "10001", 0, 0, 30), summe("FIRMA1", "202401", "70000", 0, 0, 200),
        summe("FIRMA1", "202401", "1300", 0, 10, 0), summe("FIRMA1", "202401", "1310", 0, 20, 0),
        summe("FIRMA1", "202401", "1320", 0, 30, 0), summe("FIRMA1", "202401", "8400", 0, 0, 1000),
        summe("FIRMA1", "202401", "4200", 0, 380, 0), summe("FIRMA1", "202401", "9000", 0, 540, 0),
        // 2024/02: carried balances and some movement
        summe("FIRMA1", "202402", "1000", -100, 0, 0), summe("FIRMA1", "202402", "1200", 300, 500, 0),
        summe("FIRMA1", "202402", "1215", -50, 0, 0), summe("FIRMA1", "202402", "10000", -400, 0, 400),
        summe("FIRMA1", "202402", "10001", 30, 0, 0), summe("FIRMA1", "202402", "70000", 200, 250, 0),
        summe("FIRMA1", "202402", "1300", -10, 0, 0), summe("FIRMA1", "202402", "1310", -20, 0, 0),
        summe("FIRMA1", "202402", "1320", -30, 0, 0), summe("FIRMA1", "202402", "8400", 1000, 0, 500),
        summe("FIRMA1", "202402", "4200", -380, 0, 0), summe("FIRMA1", "202402", "9000", -540, 0, 0),
        gedaechtnis({{"SPALTE-PERIODE-VON", "2024/01"}, {"SPALTE-PERIODE-BIS", "2024/01"},
                     {"SPALTE-JAHR-VON", "2024/02"}, {"SPALTE-JAHR-BIS", "2024/02"}, {"ART-SALDO1", "E"},
                     {"ART-SALDO2", "E"}, {"KTO-AUFLISTUNG", "S WDK"}, {"UEBERSCHRIFT1", "Januar"},
                     {"UEBERSCHRIFT2", "Februar"}})};
    return t;
  }
  // The second layout of the kind from the catalogue: print, the mask
  // saved, the error list left with Enter.
  static std::string lauf(const char* art) {
    return std::string("cBZAusgabe := 'DATEI', GuiTestScript({65576, {'CLICK', 'Drucken'}, {'CLICK', 'Speichern'}, "
                       "13, 27}), QxListeBilanz('") + art + "')";
  }
};

TEST_F(BilanzErm, TheBalanceSheetPlacesEveryAccountAndFillsTheResult) {
  auto t = aufbau();
  t.push_back(lauf("B"));
  t.push_back("GuiTestLog()");
  const auto l = eval(t);
  ASSERT_FALSE(l.empty()) << output_;
  const auto p = positionen();
  // Column 1: A1 = 1000 -100 + 1215 -50 (1200's credit goes to P1); A2 the
  // debtor 10000; the creditor's credit has no liabilities position (error
  // 3); P1 = 1200 +300, debtor 10001 +30, 9000 -540.  Column 2: 1200 is
  // split (credit in column 1, debit in 2); the creditor's debit stays on A3.
  for (const char* z : {"B|2|A1|0|-150.00|-350.00", "B|2|A2|0|-400.00|0.00", "B|2|A3|0|0.00|-50.00",
                        "B|2|AS|1|-550.00|-400.00", "B|2|P1|0|-210.00|-510.00",
                        // the result is the negated total of all posting positions, not of level 9
                        "B|2|P2|0|760.00|910.00", "B|2|PS|1|550.00|400.00", "B|2|S9|9|0.00|0.00",
                        // account lines under the position each column placed them on
                        "B|2|A1|X|-100.00|-100.00", "B|2|A1|X|0.00|-200.00", "B|2|P1|X|300.00|0.00",
                        "B|2|A1|X|-50.00|-50.00", "B|2|P1|X|30.00|30.00", "B|2|A3|X|0.00|-50.00"})
    EXPECT_TRUE(hat(p, z)) << z << "\n" << alle(p) << output_;
  const auto w = werte();
  for (const char* z : {"1300|F|1|||-10.00|-10.00", "1310|F|2||Z9|-20.00|-20.00", "1320|F|4||AS|-30.00|0.00",
                        "1320|F|4||AS|0.00|-30.00", "70000|F|3||A3|200.00|0.00",
                        // the record of the blank statement mark counts as "B"
                        "1215|S|B|W||-50.00|-50.00", "1200|S|B|W||300.00|0.00", "1200|S|B|W||0.00|-200.00",
                        "70000|K|B|||200.00|-50.00"})
    EXPECT_TRUE(hat(w, z)) << z << "\n" << alle(w);
  for (const auto& r : w) EXPECT_EQ(r.find("|F|5|"), std::string::npos) << r;

  const std::string text = pdf("BILANZ.PDF");
  for (const char* z : {"Bilanz B2", "Januar", "Februar", "Summe Aktiva", "550,00", "760,00", "910,00",
                        "1200    Bank"})
    EXPECT_NE(text.find(z), std::string::npos) << z << "\n" << text;
}

TEST_F(BilanzErm, TheProfitAndLossRunLeavesDebtorsAndCreditorsOutAndSumsItsPositions) {
  auto t = aufbau();
  t.push_back(lauf("G"));
  const auto l = eval(t);
  ASSERT_FALSE(l.empty()) << output_;
  const auto p = positionen();
  for (const char* z : {"G|2|E1|0|1000.00|1500.00", "G|2|K1|0|-380.00|-380.00", "G|2|S9|9|620.00|1120.00"})
    EXPECT_TRUE(hat(p, z)) << z << "\n" << alle(p);
  // No debtor, creditor or balance-sheet account reaches the statement, and
  // none of them is reported as missing a position.
  const auto w = werte();
  for (const auto& r : w) EXPECT_EQ(r.find("|F|"), std::string::npos) << r << "\n" << alle(w);
  EXPECT_NE(pdf("GUV.PDF").find("Gewinn- und Verlustrechnung G2"), std::string::npos);
}

TEST_F(BilanzErm, ALayoutWithoutAResultPositionGivesErrorFiveAndNoResult) {
  auto t = aufbau();
  t.push_back("INFO->(DBSEEK('BZB2')), INFO->(RLOCK()), INFO->TEXT4 := '', INFO->(DBUNLOCK())");
  t.push_back(lauf("B"));
  eval(t);
  const auto p = positionen();
  EXPECT_TRUE(hat(p, "B|2|P2|0|0.00|0.00")) << alle(p);
  EXPECT_TRUE(hat(p, "B|2|PS|1|-210.00|-510.00")) << alle(p);
  const auto w = werte();
  EXPECT_TRUE(hat(w, "|F|5|||0.00|0.00")) << alle(w);
}

// A register that lacks the first period of a range still gives the later
// ones (the seek is soft), and the missing month is told.
TEST_F(BilanzErm, ARegisterWithoutTheFirstPeriodGivesTheLaterOnesAndSaysSo) {
  auto t = aufbau();
  t.push_back("INFO->(DBSEEK('P0202401')), INFO->(RLOCK()), INFO->ART := 'PX', INFO->(DBUNLOCK())");
  t.push_back(gedaechtnis({{"SPALTE-PERIODE-VON", "2024/01"}, {"SPALTE-PERIODE-BIS", "2024/02"},
                           {"SPALTE-JAHR-VON", "2024/02"}, {"SPALTE-JAHR-BIS", "2024/02"}, {"ART-SALDO1", "M"},
                           {"ART-SALDO2", "E"}}));
  t.push_back(lauf("G"));
  t.push_back("GuiTestLog()");
  const auto l = eval(t);
  ASSERT_FALSE(l.empty()) << output_;
  const auto p = positionen();
  // Column 1 is February's movement alone, column 2 its closing balance.
  EXPECT_TRUE(hat(p, "G|2|E1|0|500.00|1500.00")) << alle(p);
  EXPECT_NE(l.back().find("Spalte 1: Perioden 2024/01 nicht im Periodenregister"), std::string::npos) << l.back();
}

TEST_F(BilanzErm, TheErrorTextsOfTheCodes) {
  const auto l = eval({"ListeBZ_Fehler('1')", "ListeBZ_Fehler('2')", "ListeBZ_Fehler('3')", "ListeBZ_Fehler('4')",
                       "ListeBZ_Fehler('5')", "ListeBZ_Fehler('7')"});
  ASSERT_EQ(l.size(), 6u) << output_;
  EXPECT_EQ(l[0], "\"Position fehlt\"");
  EXPECT_EQ(l[1], "\"Position fehlt\"");
  EXPECT_EQ(l[2], "\"Passiv-Position fehlt\"");
  EXPECT_EQ(l[3], "\"Summenstelle definiert\"");
  EXPECT_EQ(l[4], "\"Bilanzergebnis fehlt\"");
  EXPECT_EQ(l[5], "\"\"");
}

}  // namespace
}  // namespace qx::fibu::listen

namespace qx::fibu::listen {
namespace {

// The spreadsheet output of the same layout: the data table holds the
// positions in columns C/D and the account lines in E/F, the script's
// subtotals are TEILERGEBNIS formulas over the rows of their group (a level-9
// sum over the whole sheet, whose lower subtotals TEILERGEBNIS leaves out).
TEST_F(BilanzErm, TheSpreadsheetScriptCarriesTheRowsOfEachGroup) {
  auto t = aufbau();
  t.push_back("GuiTestScript({65576, {'CLICK', 'Excel'}, {'CLICK', 'Speichern'}, 13, 13, 27}), QxListeBilanz('B')");
  t.push_back("GuiTestLog()");
  const auto l = eval(t);
  ASSERT_FALSE(l.empty()) << output_;
  EXPECT_NE(l.back().find("/QX5/TEMP/BILANZXLS/BILANZ.XLSX"), std::string::npos) << l.back();
  const std::string script = lies("QX5/TEMP/BILANZXLS/BILANZ.QXS");
  for (const char* z : {"USE R:\\QX5\\TEMP\\BILANZXLS\\BILANZEX.DBF\r\n",
                        "RANGE {\"C11\",\"VALUE\",\"=TEILERGEBNIS(9;C3:C10)\"}",
                        "RANGE {\"D11\",\"VALUE\",\"=TEILERGEBNIS(9;D3:D10)\"}",
                        "RANGE {\"A11:F11\",\"FONT\",\"Bold\",.t.}",
                        "RANGE {\"C17\",\"VALUE\",\"=TEILERGEBNIS(9;C12:C16)\"}",
                        "RANGE {\"C18\",\"VALUE\",\"=TEILERGEBNIS(9;C3:C17)\"}",
                        "RANGE {\"A4:F4\",\"FONT\",\"Size\",8}", "SAVEAS R:\\QX5\\TEMP\\BILANZXLS\\BILANZ.XLSX"})
    EXPECT_NE(script.find(z), std::string::npos) << z << "\n" << script;
  EXPECT_EQ(script.find("##"), std::string::npos) << script;
  const auto d = tabelle("BILANZXLS/BILANZEX.DBF", {"POSITION", "TEXT", "WERT1", "WERT2", "KONTO1", "KONTO2"});
  ASSERT_EQ(d.size(), 17u) << alle(d);
  EXPECT_EQ(d[0], "||None|None|None|None") << "the empty first record";
  EXPECT_EQ(d[1], "A1|Kasse und Bank|-150.00|-350.00|None|None") << "a zero stays unfilled";
  EXPECT_EQ(d[2], "|1000    Kasse|None|None|-100.00|-100.00") << "an account line stays out of the position columns";
  EXPECT_EQ(d[9], "AS|Summe Aktiva|None|None|None|None") << "a subtotal's value is its formula";
  // The workbook the script made: a position and its value, the subtotals'
  // formulas and the values they hold, each the sum of the data table's
  // positions in its rows (record r in row r + 1; the lower subtotal in
  // row 11 left out of the total).
  auto summe = [&](std::size_t von, std::size_t bis, int feld) {
    double s = 0;
    for (std::size_t i = von; i <= bis; ++i) {
      std::string z = d[i];
      for (int k = 0; k < feld; ++k) z.erase(0, z.find('|') + 1);
      z = z.substr(0, z.find('|'));
      if (z != "None") s += std::stod(z);
    }
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", s);
    return std::string(b);
  };
  const std::string m = fibu::test::mappeZellen(path("QX5/TEMP/BILANZXLS/BILANZ.XLSX"), "B3,C3,D3,B11,C11,D11,C17,C18");
  EXPECT_EQ(m, "Kasse und Bank|-150.00|-350.00|Summe Aktiva|=SUBTOTAL(9,C3:C10)=" + summe(1, 8, 2) +
                   "|=SUBTOTAL(9,D3:D10)=" + summe(1, 8, 3) + "|=SUBTOTAL(9,C12:C16)=" + summe(10, 14, 2) +
                   "|=SUBTOTAL(9,C3:C17)=" + summe(1, 15, 2))
      << m << alle(d);
  EXPECT_EQ(summe(1, 8, 2), "-550.00") << alle(d);
}

}  // namespace
}  // namespace qx::fibu::listen
