// The spreadsheet scripts and their run, read back by independent readers:
// python3-openpyxl (values, formats, freeze panes, charts), python3-dbfread
// (WRITEDBF and EXPORT tables), pdftotext (the print) and, where it is
// installed, LibreOffice recalculating the formulas.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/spreadsheet/hilfen.h"
#include "basics/function/spreadsheet/lauf.h"
#include "basics/function/spreadsheet/mappe.h"
#include "basics/function/watch/okfile.h"
#include "platform/lang/dates.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/textutil.h"
#include "platform/lang/settings.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx {
namespace {

using lang::Value;
namespace ss = spreadsheet;

// ---- helpers -------------------------------------------------------------------

TEST(Tabellenhilfen, ColumnLetters) {
  const std::pair<int, const char*> faelle[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"},
                                                {53, "BA"}, {78, "BZ"}, {702, "ZZ"}};
  for (const auto& [n, s] : faelle) {
    EXPECT_EQ(ss::Zahl2BuchStabe(n), s) << n;
    EXPECT_EQ(ss::ExcelSpalte(n), s) << n;
  }
}

TEST(Tabellenhilfen, StrExcelCutsTheSpreadsheetsBinaryTails) {
  auto& s = lang::threadSettings();
  const int vorher = s.decimals;
  s.decimals = 8;
  struct Fall {
    double x;
    const char* text;
  } faelle[] = {{12.0, "12"}, {12.5, "12.50"}, {0.99999999, "1.00000999"}, {3.14159265, "3.14159265"}};
  for (const auto& f : faelle) EXPECT_EQ(textutil::trim(ss::strExcel(Value(f.x))), f.text) << f.x;
  s.decimals = vorher;
  // a number keeps the decimals it was written with, whatever the setting
  const std::pair<const char*, const char*> geschrieben[] = {
      {"12.00000000", "12"}, {"12.50000000", "12.50"}, {"12.5", "12.5"}, {"12", "12"}, {"0.99999999", "1.00"}};
  for (const auto& [x, text] : geschrieben) EXPECT_EQ(textutil::trim(ss::strExcel(lang::eval(x))), text) << x;
  EXPECT_THROW(ss::strExcel(Value(true)), lang::RuntimeError);
}

TEST(Tabellenhilfen, CodePageVersionAndGuardedEvaluation) {
  EXPECT_EQ(ss::ExcelOEM2DOS("Gr\xF6\xDF" "e"), "Gr\x94\xE1" "e");
  EXPECT_EQ(ss::ExcelOEM2DOS("\xE4\xF6\xFC\xC4\xD6\xDC\xDF"), "\x84\x94\x81\x8E\x99\x9A\xE1");
  EXPECT_EQ(ss::ExcelOEM2DOS("Gr\x94\xE1" "e plain"), "Gr\x94\xE1" "e plain");  // DOS text unchanged
  EXPECT_EQ(ss::QXExcel_Version(), "2011.01");
  EXPECT_EQ(ss::ExcelMacro("1 + 2").asDouble(), 3);
  EXPECT_EQ(ss::ExcelMacro("1 + ").text(), "*Variable?*");
  EXPECT_EQ(ss::ExcelMacro("KEINEFUNKTION_XY()").text(), "*Variable?*");
}

TEST(Tabellenhilfen, GermanNumberFormatsInTheFileFormatsNotation) {
  struct Fall {
    const char* deutsch;
    const char* englisch;
  } faelle[] = {{"TT.MM.JJJJ", "dd.mm.yyyy"}, {"TT.MM.JJ", "dd.mm.yy"},   {"MM.JJJJ", "mm.yyyy"},
                {"#.##0,00", "#,##0.00"},     {"0,0 %", "0.0 %"},         {"Standard", "General"},
                {"@", "@"},                   {"#.##0,00 \"St.\"", "#,##0.00 \"St.\""},
                {"[Rot]#.##0,00", "[Rot]#,##0.00"}, {"TT.MM.JJJJ hh:MM", "dd.mm.yyyy hh:mm"}};
  for (const auto& f : faelle) {
    EXPECT_EQ(ss::zahlenformatEnglisch(f.deutsch), f.englisch) << f.deutsch;
    EXPECT_EQ(ss::zahlenformatDeutsch(f.englisch), f.deutsch) << f.englisch;
  }
  // The day number of 29.02.2024 (1900 system) in German date formats.
  const double schalttag = 45351;
  EXPECT_EQ(ss::datumsText(schalttag, "TT.MM.JJJJ"), "29.02.2024");
  EXPECT_EQ(ss::datumsText(schalttag, "TT.MM.JJ"), "29.02.24");
  EXPECT_EQ(ss::datumsText(schalttag, "MM.JJJJ"), "02.2024");
  EXPECT_EQ(ss::datumsText(schalttag + 0.5, "TT.MM.JJJJ hh:MM"), "29.02.2024 12:00");
}

// ---- the fixture: an installation with a data table ------------------------------

class Tabellenskript : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    clock_.setAutoAdvance(true);
    lang::setClock(&clock_);
    std::filesystem::create_directories(native("c/QX5/TEMP"));
    env_.set("QX_PRINT_DIR", native("c/QX5/DRUCK"));
    std::filesystem::create_directories(native("c/QX5/DRUCK"));
  }
  void TearDown() override {
    table::closeAll();
    lang::setClock(nullptr);
    Installation::TearDown();
  }
  // The data table DATEN.DBF: account, name, debit, credit.
  void daten(int n = 3) {
    table::Table::create("C:\\QX5\\TEMP\\DATEN.DBF",
                         {{"KONTO", 'C', 6, 0}, {"NAME", 'C', 20, 0}, {"SOLL", 'N', 12, 2}, {"HABEN", 'N', 12, 2}});
    table::WorkArea* a = table::useArea(true, "", "C:\\QX5\\TEMP\\DATEN.DBF", "DATEN", false);
    for (int i = 1; i <= n; ++i) {
      a->append();
      a->put(1, Value(std::to_string(1000 + i)));
      a->put(2, Value(i == 2 ? std::string("M\x81ller") : "Name " + std::to_string(i)));
      a->put(3, Value(i * 100.0));
      a->put(4, Value(i == 3 ? 0.0 : i * 40.0));
      a->commit();
    }
    table::closeArea();
  }
  int lauf(const std::string& text, const std::string& name = "T.SCR") {
    write("c/QX5/TEMP/" + name, text);
    return qxexcelausgabe("C:\\QX5\\TEMP\\" + name);
  }
  std::vector<std::string> boxen() const {
    std::vector<std::string> out;
    for (const auto& b : dialogs::messageBoxes()) out.push_back(b.text);
    return out;
  }
  // Runs a python program over the file; its output.
  std::string py(const std::string& programm, const std::string& rel) {
    os::test::writeFile(native("c/lies.py"), programm);
    return os::test::shellOutput("/usr/bin/python3 '" + native("c/lies.py") + "' '" + native(rel) + "' 2>&1");
  }
  // The cells of every sheet: "Sheet!A1=value" lines (values as computed
  // when data_only), with "|b" for bold and "|fmt" for a number format.
  std::string zellen(const std::string& rel, bool werte = false) {
    return py(std::string("import openpyxl,sys\n") + "wb=openpyxl.load_workbook(sys.argv[1], data_only=" +
                  (werte ? "True" : "False") +
                  ")\n"
                  "for ws in wb.worksheets:\n"
                  "  for row in ws.iter_rows():\n"
                  "    for c in row:\n"
                  "      if c.value is not None:\n"
                  "        e = '|b' if c.font.b else ''\n"
                  "        if c.number_format != 'General': e += '|' + c.number_format\n"
                  "        print('%s!%s=%r%s' % (ws.title, c.coordinate, c.value, e))\n",
              rel);
  }
  bool enthaelt(const std::string& text, const std::string& zeile) { return text.find(zeile + "\n") != std::string::npos; }
  static constexpr const char* kCrLf = "\r\n";
  lang::VirtualClock clock_{36000};
};

std::string zeilen(std::initializer_list<std::string> l) {
  std::string s;
  for (const auto& z : l) s += z + "\r\n";
  return s;
}

TEST_F(Tabellenskript, ATableBecomesASheetIsFormattedAndSaved) {
  daten();
  ASSERT_EQ(lauf(zeilen({"VISIBLE OFF",
                         "USE C:\\QX5\\TEMP\\DATEN.DBF",
                         "RANGE {\"A1\",\"VALUE\",\"Konto\"}   ",
                         "RANGE {\"B1\",\"Value\",\"Name // nicht abgeschnitten\"} // ein Kommentar",
                         "RANGE {\"C5\",\"Value\",\"=SUMME(C2:C4)\"}",
                         "RANGE {\"A1:D1\",\"FONT\",\"Bold\",.t.}",
                         "RANGE {\"C2:D5\",\"NumberFormat\",\"#.##0,00\"}",
                         "BORDERAROUND {\"A1:D1\",1,2}",
                         "LINIE {\"A5:D5\",8}",
                         "AUTOFIT {\"A:D\"}",
                         "FIXIER {\"B2\"}",
                         "rANGE {\"A9\",\"Value\",\"skipped: lower case\"}",
                         "  RANGE {\"A9\",\"Value\",\"skipped: indented\"}",
                         "SAVEAS C:\\QX5\\TEMP\\AUS.XLSX"})),
            0);
  EXPECT_TRUE(boxen().empty()) << "an invisible run shows nothing";
  const std::string z = zellen("c/QX5/TEMP/AUS.XLSX");
  for (const char* e : {"DATEN!A1='Konto'|b", "DATEN!B1='Name // nicht abgeschnitten'|b", "DATEN!C1='SOLL'|b",
                        "DATEN!A2='1001'", "DATEN!B3='Müller'", "DATEN!C2=100|#,##0.00", "DATEN!D4=0|#,##0.00",
                        "DATEN!C5='=SUM(C2:C4)'|#,##0.00"})
    EXPECT_TRUE(enthaelt(z, e)) << e << "\n" << z;
  EXPECT_EQ(z.find("A9"), std::string::npos) << z;
  EXPECT_TRUE(enthaelt(zellen("c/QX5/TEMP/AUS.XLSX", true), "DATEN!C5=600|#,##0.00"));
  const std::string form = py(
      "import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1]).active\n"
      "print(ws.freeze_panes)\nprint(ws['A1'].border.left.style, ws['D1'].border.right.style, ws['B1'].border.top.style,"
      " ws['B1'].border.left.style)\nprint(ws['B5'].border.top.style)\n",
      "c/QX5/TEMP/AUS.XLSX");
  EXPECT_EQ(form, "B2\nthin thin thin None\nmedium\n");
}

// The text prefix "'": what follows is the cell's text as it stands, a
// leading "=" too, where a value beginning with "=" is a formula.
TEST_F(Tabellenskript, ATextPrefixKeepsALeadingEqualsSignAsText) {
  daten();
  ASSERT_EQ(lauf(zeilen({"VISIBLE OFF", "USE C:\\QX5\\TEMP\\DATEN.DBF",
                         "RANGE {\"A7\",\"VALUE\",\"'=1+1\"}",
                         "RANGE {\"A8\",\"VALUE\",\"=1+1\"}",
                         "RANGE {\"A9\",\"VALUE\",\"'\"}",
                         "SAVEAS C:\\QX5\\TEMP\\PRAEFIX.XLSX"})),
            0);
  const std::string z = zellen("c/QX5/TEMP/PRAEFIX.XLSX");
  EXPECT_TRUE(enthaelt(z, "DATEN!A7='=1+1'")) << z;
  EXPECT_TRUE(enthaelt(z, "DATEN!A8='=1+1'")) << z;
  EXPECT_EQ(z.find("DATEN!A9"), std::string::npos) << z;
  const std::string typ = py("import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1]).active\n"
                             "print(ws['A7'].data_type, ws['A8'].data_type)\n",
                             "c/QX5/TEMP/PRAEFIX.XLSX");
  EXPECT_EQ(typ, "s f\n");
}

TEST_F(Tabellenskript, AFailingLineNamesItselfAndEarlierLinesStayDone) {
  daten();
  ASSERT_EQ(lauf(zeilen({"USE C:\\QX5\\TEMP\\DATEN.DBF", "RANGE {\"A1\",\"VALUE\",\"Konto\"}",
                         "STRFILE {\"erste\",\"C:\\QX5\\TEMP\\S.TXT\",.f.}", "RANGE {\"A1\",\"VALUE\" // ab hier weg\"}",
                         "STRFILE {\"nie\",\"C:\\QX5\\TEMP\\S.TXT\",.t.}"})),
            -1);
  const auto b = boxen();
  ASSERT_GE(b.size(), 1u);
  EXPECT_EQ(b[0], "FEHLER: Zeile RANGE {\"A1\",\"VALUE\" ");
  EXPECT_EQ(read("c/QX5/TEMP/S.TXT"), "erste");
  // A visible run keeps the open workbook beside the script.
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[1], "Excel-Ausgabe gespeichert: " + native("c/QX5/TEMP/T.XLSX"));
  EXPECT_TRUE(enthaelt(zellen("c/QX5/TEMP/T.XLSX"), "DATEN!A1='Konto'"));
}

// A table name saved as a workbook (written as XLSX) opens that workbook
// again, as the print's spreadsheet output does after its SAVEAS.
TEST_F(Tabellenskript, ATableSavedAsAWorkbookOpensAgainUnderItsName) {
  daten();
  EXPECT_EQ(lauf(zeilen({"USE C:\\QX5\\TEMP\\DATEN.DBF", "RANGE {\"A1\",\"Value\",\"Titel\"}",
                         "SAVEAS C:\\QX5\\TEMP\\AUS.DBF", "USE C:\\QX5\\TEMP\\AUS.DBF"})),
            0);
  EXPECT_EQ(boxen(), std::vector<std::string>{"Excel-Ausgabe gespeichert: " + native("c/QX5/TEMP/AUS.XLSX")});
  EXPECT_FALSE(has("c/QX5/TEMP/AUS.DBF"));
  EXPECT_TRUE(enthaelt(zellen("c/QX5/TEMP/AUS.XLSX"), "DATEN!A1='Titel'"));
}

// A data table that a print has just written and handed over opens without
// the pause that waits for another writer to finish; any other table, and a
// handed-over one another writer changed since, waits for it (a second on
// the test clock).
TEST_F(Tabellenskript, ATableThePrintHandedOverOpensWithoutThePauseForAnotherWriter) {
  daten();
  const std::string skript = zeilen({"VISIBLE OFF", "USE C:\\QX5\\TEMP\\DATEN.DBF", "SAVEAS C:\\QX5\\TEMP\\D.XLSX"});
  auto dauer = [&] {
    const std::int64_t vorher = clock_.nowMs();
    EXPECT_EQ(lauf(skript), 0) << ::testing::PrintToString(boxen());
    return clock_.nowMs() - vorher;
  };
  ss::tabelleUebergeben("C:\\QX5\\TEMP\\DATEN.DBF");
  EXPECT_LT(dauer(), 1000);
  EXPECT_GE(dauer(), 1000);  // the note is used up
  ss::tabelleUebergeben("C:\\QX5\\TEMP\\DATEN.DBF");
  daten(5);  // written again by someone else
  EXPECT_GE(dauer(), 1000);
  EXPECT_TRUE(enthaelt(zellen("c/QX5/TEMP/D.XLSX"), "DATEN!A6='1005'"));
}

// The script's last USE of the workbook its SAVEAS wrote takes that workbook
// back without reading it; a file changed since is read (here a file that is
// no workbook any more: the line fails).
TEST_F(Tabellenskript, TheLastUseOfAWorkbookChangedSinceItsSaveReadsTheFile) {
  daten();
  const std::string vorne = "USE C:\\QX5\\TEMP\\DATEN.DBF\r\nSAVEAS C:\\QX5\\TEMP\\AUS.DBF\r\n";
  EXPECT_EQ(lauf(vorne + "USE C:\\QX5\\TEMP\\AUS.DBF\r\n// fertig\r\n\r\n"), 0);
  EXPECT_EQ(boxen(), std::vector<std::string>{"Excel-Ausgabe gespeichert: " + native("c/QX5/TEMP/AUS.XLSX")});
  dialogs::reset();
  dialogs::setConfirmBoxesAtOnce(true);
  EXPECT_EQ(lauf(vorne + "QXFUNCTION strfile('kein Arbeitsbuch', 'C:\\QX5\\TEMP\\AUS.XLSX', .F.)\r\n"
                         "USE C:\\QX5\\TEMP\\AUS.DBF\r\n"),
            -1);
  ASSERT_FALSE(boxen().empty());
  EXPECT_EQ(boxen().front().rfind("FEHLER: Zeile USE", 0), 0u) << boxen().front();
}

// The comment cut of a line: a "//" inside a quoted text is part of it.
TEST(Tabellenzeilen, CommentsAreCutOutsideQuotesOnly) {
  struct Fall {
    const char* zeile;
    const char* ohne;
  } faelle[] = {
      {"RANGE {\"A1\",\"Value\",\"http://x\"}", "RANGE {\"A1\",\"Value\",\"http://x\"}"},
      {"RANGE {'A1','Value','a//b'} // rest", "RANGE {'A1','Value','a//b'} "},
      {"RANGE {\"A1\",\"Value\",\"it's\"} // x", "RANGE {\"A1\",\"Value\",\"it's\"} "},
      {"// nur Kommentar", ""},
      {"SAVE // x", "SAVE "},
  };
  for (const auto& f : faelle) EXPECT_EQ(ss::ohneKommentar(f.zeile), f.ohne) << f.zeile;
  std::string rest = "USE A  \r\nSAVE  \r\nLAST  ";
  EXPECT_EQ(ss::naechsteZeile(rest), "USE A");
  EXPECT_EQ(ss::naechsteZeile(rest), "SAVE");
  EXPECT_EQ(ss::naechsteZeile(rest), "LAST  ") << "the last line keeps its blanks";
  EXPECT_TRUE(rest.empty());
}

TEST_F(Tabellenskript, ALockedOrEmptyTableEndsTheRunWithItsMessage) {
  daten();
  table::WorkArea* offen = table::useArea(true, "", "C:\\QX5\\TEMP\\DATEN.DBF", "OFFEN", false);
  ASSERT_TRUE(offen);
  EXPECT_EQ(lauf(zeilen({"STRFILE {\"vorher\",\"C:\\QX5\\TEMP\\S.TXT\",.f.}", "USE C:\\QX5\\TEMP\\DATEN.DBF",
                         "STRFILE {\"nachher\",\"C:\\QX5\\TEMP\\S.TXT\",.t.}"})),
            -1);
  // (the notices name the table as this system has it, not as "C:\\...")
  EXPECT_EQ(boxen(), std::vector<std::string>{"Datei " + native("c/QX5/TEMP/DATEN.DBF") + " ist bereits mit Excel geoeffnet ! "});
  EXPECT_EQ(read("c/QX5/TEMP/S.TXT"), "vorher");
  table::closeAll();
  dialogs::reset();
  write("c/QX5/TEMP/LEER.DBF", "");
  EXPECT_EQ(lauf("USE C:\\QX5\\TEMP\\LEER.DBF"), -1);
  EXPECT_EQ(boxen(), std::vector<std::string>{"Datei " + native("c/QX5/TEMP/LEER.DBF") + " ist Defekt !"});
  // Once the table is free the same script runs.
  dialogs::reset();
  EXPECT_EQ(lauf(zeilen({"VISIBLE OFF", "USE C:\\QX5\\TEMP\\DATEN", "SAVEAS C:\\QX5\\TEMP\\FREI.XLSX"})), 0);
  EXPECT_TRUE(has("c/QX5/TEMP/FREI.XLSX"));
}

TEST_F(Tabellenskript, FormulaCommandsWriteTheirFormulasAndTheirValues) {
  table::Table::create("C:\\QX5\\TEMP\\F.DBF", {{"S1", 'N', 10, 2}, {"S2", 'N', 10, 2}, {"LEER", 'C', 1, 0},
                                                {"E", 'N', 10, 2}, {"F", 'N', 10, 2}, {"G", 'N', 10, 2},
                                                {"H", 'N', 10, 2}, {"I", 'N', 10, 2}});
  table::WorkArea* a = table::useArea(true, "", "C:\\QX5\\TEMP\\F.DBF", "F", false);
  const std::pair<double, double> werte[] = {{0, 0}, {0, 50}, {50, 0}, {200, 50}};
  for (const auto& [x, y] : werte) {
    a->append();
    a->put(1, Value(x));
    a->put(2, Value(y));
    a->commit();
  }
  table::closeArea();
  ASSERT_EQ(lauf(zeilen({"VISIBLE OFF", "USE C:\\QX5\\TEMP\\F.DBF",
                         "PROZENT {\"D\",\"A\",\"B\",\"2\",\"5\"}",
                         "ABWEICHUNG-PROZENT {\"E\",\"A\",\"B\",\"2\",\"5\"}",
                         "ANTEIL-PROZENT {\"F\",\"A\",\"$B$5\",\"2\",\"5\",\"C\"}",
                         "BERECHNE {\"G\",\"A\",\"/\",\"B\",\"2\",\"5\",\"C\"}",
                         "BERECHNE {\"H\",\"A\",\"-\",\"B\",\"2\",\"5\"}",
                         "DEFINIERE {\"H\",\"2\",\"5\",\"x.xx0,00\"}",
                         "SAVEAS C:\\QX5\\TEMP\\F.XLSX"})),
            0)
      << ::testing::PrintToString(boxen());
  const std::string f = zellen("c/QX5/TEMP/F.XLSX");
  for (const char* e :
       {"F!D2='=IF(AND(A2=0,B2=0),0,IF(A2=0,1,IF(B2=0,-1,(A2-B2)/(A2/100)*0.01)))'|0.0%",
        "F!D5='=IF(AND(A5=0,B5=0),0,IF(A5=0,1,IF(B5=0,-1,(A5-B5)/(A5/100)*0.01)))'|0.0%",
        "F!E3='=IF(AND(A3=0,B3=0),0,IF(A3=0,-100,IF(B3=0,100,((A3/B3)-1) )))'|0.0%",
        "F!F4='=IF(AND(A4=0,$B$5=0),IF(C4=\"\",\"\",0),IF(A4=0,100,IF($B$5=0,0,($B$5/A4) )))'|0.0%",
        "F!G2='=IF(OR(A2=0,B2=0),IF(C2=\"\",\"\",0),A2/B2)'", "F!H3='=A3-B3'|#,##0.00"})
    EXPECT_TRUE(enthaelt(f, e)) << e << "\n" << f;
  const std::string w = zellen("c/QX5/TEMP/F.XLSX", true);
  for (const char* e : {"F!D2=0|0.0%", "F!D3=1|0.0%", "F!D4=-1|0.0%", "F!D5=0.75|0.0%", "F!E3=-100|0.0%",
                        "F!E4=100|0.0%", "F!E5=3|0.0%", "F!F3=100|0.0%", "F!F5=0.25|0.0%", "F!G5=4",
                        "F!H5=150|#,##0.00"})
    EXPECT_TRUE(enthaelt(w, e)) << e << "\n" << w;
  // Both zero with an emptiness column: the cell stays empty text.
  EXPECT_EQ(w.find("F!G2="), w.find("F!G2=''")) << w;
}

// A subtotal (TEILERGEBNIS) leaves the subtotals in its range out, so a
// total over groups and their subtotals counts each value once; a plain
// sum counts them all.  The function number picks the aggregate; one this
// stand-in does not compute, like an unknown function, is the cell's error.
TEST_F(Tabellenskript, SubtotalsLeaveOutTheSubtotalsInTheirRange) {
  table::Table::create("C:\\QX5\\TEMP\\T.DBF", {{"W", 'N', 10, 2}});
  table::WorkArea* a = table::useArea(true, "", "C:\\QX5\\TEMP\\T.DBF", "T", false);
  for (double x : {10.0, 20.0, 30.0}) {
    a->append();
    a->put(1, Value(x));
    a->commit();
  }
  table::closeArea();
  ASSERT_EQ(lauf(zeilen({"VISIBLE OFF", "USE C:\\QX5\\TEMP\\T.DBF",
                         "RANGE {\"A5\",\"VALUE\",\"=TEILERGEBNIS(9;A2:A3)\"}",
                         "RANGE {\"A6\",\"VALUE\",\"=TEILERGEBNIS(9;A2:A5)\"}",
                         "RANGE {\"A7\",\"VALUE\",\"=SUMME(A2:A6)\"}",
                         "RANGE {\"A8\",\"VALUE\",\"=TEILERGEBNIS(1;A2:A7)\"}",
                         "RANGE {\"A9\",\"VALUE\",\"=TEILERGEBNIS(102;A2:A8)\"}",
                         "RANGE {\"A10\",\"VALUE\",\"=TEILERGEBNIS(4;A2:A4;A8)\"}",
                         "RANGE {\"A11\",\"VALUE\",\"=TEILERGEBNIS(7;A2:A4)\"}",
                         "RANGE {\"A12\",\"VALUE\",\"=UNBEKANNT(A2)\"}",
                         "SAVEAS C:\\QX5\\TEMP\\T.XLSX"})),
            0)
      << ::testing::PrintToString(boxen());
  const std::string f = zellen("c/QX5/TEMP/T.XLSX");
  EXPECT_TRUE(enthaelt(f, "T!A6='=SUBTOTAL(9,A2:A5)'")) << f;
  const std::string w = zellen("c/QX5/TEMP/T.XLSX", true);
  // A function number or a function the stand-in does not compute keeps
  // its error as the cell's value, not a number.
  for (const char* e : {"T!A5=30", "T!A6=60", "T!A7=150", "T!A8=52.5", "T!A9=4", "T!A10=30", "T!A11='#VALUE!'",
                        "T!A12='#NAME?'"})
    EXPECT_TRUE(enthaelt(w, e)) << e << "\n" << w;
}

// LibreOffice computes the formulas anew: the values the stand-in stored
// are those the spreadsheet program gets.
TEST_F(Tabellenskript, LibreOfficeRecalculatesTheSameValues) {
  if (os::test::shellOutput("command -v soffice >/dev/null && echo ja").empty())
    GTEST_SKIP() << "soffice (LibreOffice) is not installed: no independent recalculation";
  daten(4);
  ASSERT_EQ(lauf(zeilen({"VISIBLE OFF", "USE C:\\QX5\\TEMP\\DATEN.DBF", "RANGE {\"C6\",\"Value\",\"=SUMME(C2:C5)\"}",
                         "PROZENT {\"E\",\"C\",\"D\",\"2\",\"5\"}", "SAVEAS C:\\QX5\\TEMP\\R.XLSX"})),
            0);
  os::test::shellOutput("cd '" + native("c/QX5/TEMP") + "' && soffice --headless --convert-to csv R.XLSX >/dev/null 2>&1");
  const std::string csv = read("c/QX5/TEMP/R.csv");
  EXPECT_NE(csv.find("1000"), std::string::npos) << csv;
  // The percentage column's format "0,0%" (a thousands separator, no
  // decimals, as the format code reads in the file) shows 0.6 as 60%.
  EXPECT_NE(csv.find(",60%"), std::string::npos) << csv;
}

TEST_F(Tabellenskript, ChartsAndSheetsAsTheEvaluationUsesThem) {
  daten(4);
  ASSERT_EQ(lauf(zeilen({"VISIBLE OFF", "USE C:\\QX5\\TEMP\\DATEN.DBF", "SHEETS {\"Add\",\"Name\",\"Grafik\"}",
                         "CHART {\"DATEN\",\"B1:D5\",\"Soll und Haben\",\"Grafik\",51}",
                         "CHART-INLINE {\"DATEN\",\"B1:C5\",\"ohne Titel\",\"DATEN\"}",
                         "QXFUNCTION oObjExcel:Range(\"A2:A4\"):Select()",
                         "CHART-GANTT {\"DATEN\",{{\"B1\",\"C2:C5\"},{\"C1\",\"C2:C5\"},{\"D1\",\"D2:D5\"}},\"B2:B5\",58,\"10\",0}",
                         "SAVEAS C:\\QX5\\TEMP\\G.XLSX"})),
            0)
      << ::testing::PrintToString(boxen());
  const std::string d = py(
      "import openpyxl,sys\nwb=openpyxl.load_workbook(sys.argv[1])\nprint(wb.sheetnames)\n"
      "for ws in wb.worksheets:\n"
      "  for c in ws._charts:\n"
      "    t = c.title.tx.rich.p[0].r[0].t if c.title and c.title.tx and c.title.tx.rich else None\n"
      "    print(ws.title, c.tagname, getattr(c, 'type', '-'), getattr(c, 'grouping', '-'), len(c.series), t,"
      " c.legend is not None)\n",
      "c/QX5/TEMP/G.XLSX");
  EXPECT_EQ(d,
            "['Grafik', 'DATEN']\n"
            "Grafik barChart col clustered 2 Soll und Haben True\n"
            "DATEN pieChart - - 1 None False\n"
            "DATEN barChart bar stacked 3 None False\n")
      << d;
}

// The evaluation's chart: values on a sheet of their own, the chart placed
// by a name no sheet has, so it stays a chart sheet of that name.
TEST_F(Tabellenskript, TheEvaluationsChartSheet) {
  daten(4);
  ASSERT_EQ(lauf(zeilen({"VISIBLE OFF", "USE C:\\QX5\\TEMP\\DATEN.DBF", "SHEETS {\"Add\",\"Name\",\"Chart-Werte\"}",
                         "RANGE {\"A3\",\"Value\",\"=DATEN!B2\"}", "RANGE {\"B3\",\"Value\",\"=DATEN!C2\"}",
                         "RANGE {\"A4\",\"Value\",\"=DATEN!B3\"}", "RANGE {\"B4\",\"Value\",\"=DATEN!C3\"}",
                         "CHART {\"Chart-Werte\",\"A3:B4\",\"BWA\",\"Chart\"}", "SAVEAS C:\\QX5\\TEMP\\BWA.XLSX"})),
            0)
      << ::testing::PrintToString(boxen());
  const std::string d = py(
      "import openpyxl,sys\nwb=openpyxl.load_workbook(sys.argv[1])\nprint(wb.sheetnames)\n"
      "cs=wb['Chart']\nc=cs._charts[0]\nprint(type(cs).__name__, c.tagname, len(c.series), c.title.tx.rich.p[0].r[0].t)\n"
      "wb=openpyxl.load_workbook(sys.argv[1], data_only=True)\nws=wb['Chart-Werte']\nprint(ws['A4'].value, ws['B4'].value)\n",
      "c/QX5/TEMP/BWA.XLSX");
  EXPECT_EQ(d, "['Chart', 'Chart-Werte', 'DATEN']\nChartsheet pieChart 1 BWA\nMüller 200\n") << d;
}

TEST_F(Tabellenskript, RowsColumnsAndAppObjects) {
  daten();
  ASSERT_EQ(lauf(zeilen({"VISIBLE OFF", "USE C:\\QX5\\TEMP\\DATEN.DBF", "ROWS {\"2:2\",\"INSERT\",2}",
                         "ROWS {\"1:1\",\"INSERT\",0}", "ROWS {\"1:1\",\"HEIGHT\",30}", "COLS {\"D:D\",\"CUT\",\"A:A\"}",
                         "COLS {\"E:E\",\"DELETE\"}", "OBJEKT {\"Range\",\"A1\",\"Value\",\"per OBJEKT\"}",
                         "METHODE {\"Range\",\"B1\",\"Select\"}", "SET {\"Range\",\"C1\",\"Value\",42}",
                         "WORKSHEETS {\"PageSetup\",\"Orientation\",2}",
                         "CENTIMETERSTOPOINTS {\"PageSetup\",\"LeftMargin\",2.54}",
                         "RANGE CHECK {\"A1\",\"KeineEigenschaft\",1}", "RANGE CHECK {\"ZZZZ9\",\"Value\",1}",
                         "RANGE CHECK {\"B2\",\"Value\",\"geprueft\"}", "NULLWERTE AUSBLENDEN",
                         "SAVEAS C:\\QX5\\TEMP\\Z.XLSX"})),
            0)
      << ::testing::PrintToString(boxen());
  const std::string z = zellen("c/QX5/TEMP/Z.XLSX");
  // HABEN moved to column A, two empty rows above the first record, the
  // last column (HABEN's old place after the move) deleted.
  for (const char* e : {"DATEN!A1='per OBJEKT'", "DATEN!B1='KONTO'", "DATEN!C1=42", "DATEN!D1='SOLL'",
                        "DATEN!B2='geprueft'", "DATEN!A4=40", "DATEN!B4='1001'", "DATEN!D6=300"})
    EXPECT_TRUE(enthaelt(z, e)) << e << "\n" << z;
  EXPECT_EQ(z.find("DATEN!E"), std::string::npos) << z;
  const std::string s = py(
      "import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1]).active\n"
      "print(ws.page_setup.orientation, ws.page_margins.left, ws.row_dimensions[1].height, ws.sheet_view.showZeros)\n",
      "c/QX5/TEMP/Z.XLSX");
  EXPECT_EQ(s, "landscape 1.0 30.0 False\n");
}

TEST_F(Tabellenskript, StrfileHandsCellValuesBackAndQxFunctionSeesTheApplication) {
  daten();
  ASSERT_EQ(lauf(zeilen({"VISIBLE OFF", "USE C:\\QX5\\TEMP\\DATEN.DBF",
                         "STRFILE {ExcelGet(\"B2\") + \"|\" + ExcelGet(\"C3\"),\"C:\\QX5\\TEMP\\W.TXT\",.f.}",
                         "STRFILE ohne Klammer",
                         "QXFUNCTION STRFILE(oObjExcel:Range(\"A3\"):Value, \"C:\\QX5\\TEMP\\W.TXT\", .t.)"})),
            0);
  EXPECT_EQ(read("c/QX5/TEMP/W.TXT"), "Name 1|200.00" "1002");
  EXPECT_EQ(boxen(), std::vector<std::string>{"Falsch STRFILE ohne Klammer"});
}

TEST_F(Tabellenskript, PrintoutMakesAPdfInThePrintFolder) {
  daten();
  ASSERT_EQ(lauf(zeilen({"VISIBLE OFF", "USE C:\\QX5\\TEMP\\DATEN.DBF", "RANGE {\"C2:D4\",\"NumberFormat\",\"#.##0,00\"}",
                         "PRINTOUT", "QUIT"})),
            0);
  ASSERT_TRUE(has("c/QX5/DRUCK/DATEN-1.pdf"));
  const std::string t = os::test::shellOutput("pdftotext -layout '" + native("c/QX5/DRUCK/DATEN-1.pdf") + "' - 2>&1");
  EXPECT_NE(t.find("1002"), std::string::npos) << t;
  EXPECT_NE(t.find("Müller"), std::string::npos) << t;
  EXPECT_NE(t.find("200,00"), std::string::npos) << t;
}

// WRITEDBF reads past empty rows: 100 empty rows in a row end the sheet,
// fewer between filled rows do not, however many there are in all.
TEST_F(Tabellenskript, WritedbfCountsOnlyConsecutiveEmptyRows) {
  table::Table::create("C:\\QX5\\TEMP\\ZIEL.DBF", {{"TEXT", 'C', 20, 0}, {"BETRAG", 'N', 10, 2}, {"ALS", 'C', 30, 0}});
  table::WorkArea* z = table::useArea(true, "", "C:\\QX5\\TEMP\\ZIEL.DBF", "ZIEL", false);
  z->append();
  z->put(1, Value("alt"));
  z->commit();
  table::closeArea();
  // Rows 1, 61, 121, 181 filled (59 empty rows between, 177 in all), then
  // row 282 after 100 empty ones: not read.
  std::string s = zeilen({"VISIBLE OFF", "METHODE {\"Workbooks\",,\"Add\"}"});
  for (int r : {1, 61, 121, 181, 282})
    s += "RANGE {\"A" + std::to_string(r) + "\",\"Value\",\"Zeile " + std::to_string(r) + " \xFC\"}\r\n" +
         "RANGE {\"B" + std::to_string(r) + "\",\"Value\"," + std::to_string(r) + ".5}\r\n";
  s += "RANGE {\"C61\",\"Value\",7}\r\n";
  s += "WRITEDBF Tabelle1 C:\\QX5\\TEMP\\ZIEL.DBF {{\"A\",1},{\"B\",2},{\"C\",3}}\r\n";
  s += "APPENDDBF Tabelle1 C:\\QX5\\TEMP\\ZIEL.DBF {{\"B\",1}}\r\n";
  s += "APPENDBF Tabelle1 C:\\QX5\\TEMP\\ZIEL.DBF\r\n";
  ASSERT_EQ(lauf(s), 0) << ::testing::PrintToString(boxen());
  EXPECT_EQ(boxen(), std::vector<std::string>{"Falsch APPENDBF Tabelle1 C:\\QX5\\TEMP\\ZIEL.DBF"});
  table::closeAll();
  const std::string d = os::test::shellOutput(
      "/usr/bin/python3 -c \"import dbfread,sys\nfor r in dbfread.DBF(sys.argv[1], encoding='cp850'): "
      "print(r['TEXT'], r['BETRAG'], r['ALS'])\" '" + native("c/QX5/TEMP/ZIEL.DBF") + "' 2>&1");
  EXPECT_EQ(d,
            "Zeile 1 ü 1.5 \nZeile 61 ü 61.5 7\nZeile 121 ü 121.5 \nZeile 181 ü 181.5 \n"
            // A number into a text field: its text of width 30 without decimals.
            "2 None \n62 None \n122 None \n182 None \n")
      << d;
}

TEST_F(Tabellenskript, ExportWritesHeaderTextAndTable) {
  ASSERT_EQ(lauf(zeilen({"VISIBLE OFF", "METHODE {\"Workbooks\",,\"Add\"}",
                         "RANGE {\"A1:D1\",\"Value\",{{\"ArtNr\",\"Bezeichnung\",\"Menge\",\"Gr\xF6\xDF" "e\"}}}",
                         "RANGE {\"A2:D2\",\"Value\",{{\"00123\",'Zoll 3\"',2.5,0}}}",
                         "RANGE {\"A2\",\"NumberFormat\",\"@\"}",
                         "RANGE {\"A4:C4\",\"Value\",{{\"9\",\"Gr\xFC" "n\",1000}}}",
                         "EXPORT Tabelle1 C:\\QX5\\TEMP\\EXP"})),
            0)
      << ::testing::PrintToString(boxen());
  EXPECT_EQ(read("c/QX5/TEMP/EXP.DBI"),
            "[KOPF]\r\n001=\"ArtNr\"\r\n002=\"Bezeichnung\"\r\n003=\"Menge\"\r\n004=\"Gr\x94\xE1" "e\"\r\n"
            "[FELDER]\r\nAnzahl=         4\r\n");
  // A whole number is its digits (an account number stays "1000").
  EXPECT_EQ(read("c/QX5/TEMP/EXP.ASC"), "\"00123\";\"Zoll 3'\";\"2.5000\";;\r\n\"9\";\"Gr\x81n\";\"1000\";;\r\n");
  table::closeAll();
  const std::string d = os::test::shellOutput(
      "/usr/bin/python3 -c \"import dbfread,sys\nt=dbfread.DBF(sys.argv[1], encoding='cp850')\n"
      "print([(f.name, f.length) for f in t.fields])\nfor r in t: print(list(r.values()))\" '" +
      native("c/QX5/TEMP/EXP.DBF") + "' 2>&1");
  EXPECT_EQ(d, "[('F001', 5), ('F002', 7), ('F003', 6)]\n['00123', \"Zoll 3'\", '2.5000']\n['9', 'Grün', '1000']\n") << d;
}

// A date column and German number formats reach the file in its own
// notation: openpyxl sees a date with "dd.mm.yyyy", LibreOffice shows the
// values as a German reader expects them.
TEST_F(Tabellenskript, DatesAndGermanFormatsAreShownByOutsideReaders) {
  table::Table::create("C:\\QX5\\TEMP\\TAGE.DBF", {{"TAG", 'D', 8, 0}, {"BETRAG", 'N', 12, 2}, {"ANTEIL", 'N', 8, 3}});
  table::WorkArea* a = table::useArea(true, "", "C:\\QX5\\TEMP\\TAGE.DBF", "TAGE", false);
  a->append();
  a->put(1, Value::date(lang::julianFromYmd(2024, 2, 29)));
  a->put(2, Value(12345.5));
  a->put(3, Value(0.125));
  a->commit();
  table::closeArea();
  ASSERT_EQ(lauf(zeilen({"VISIBLE OFF", "USE C:\\QX5\\TEMP\\TAGE.DBF",
                         "RANGE {\"D2\",\"Value\",\"=A2\"}", "RANGE {\"D2\",\"NumberFormat\",\"TT.MM.JJ\"}",
                         "RANGE {\"E2\",\"Value\",\"=A2\"}", "RANGE {\"E2\",\"NumberFormat\",\"MM.JJJJ\"}",
                         "RANGE {\"B2\",\"NumberFormat\",\"#.##0,00\"}", "RANGE {\"C2\",\"NumberFormat\",\"0,0 %\"}",
                         "SAVEAS C:\\QX5\\TEMP\\TAGE.XLSX"})),
            0)
      << ::testing::PrintToString(boxen());
  const std::string z = py("import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1]).active\n"
                           "for k in ('A2','B2','C2','D2','E2'):\n"
                           "  c=ws[k]; print(k, c.is_date, c.number_format)\n",
                           "c/QX5/TEMP/TAGE.XLSX");
  // (D2 and E2 are formulas: their format is what shows them as dates)
  EXPECT_EQ(z, "A2 True dd.mm.yyyy\nB2 False #,##0.00\nC2 False 0.0 %\nD2 False dd.mm.yy\nE2 False mm.yyyy\n") << z;
  if (!std::filesystem::exists("/usr/bin/soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  // Saved "as shown" (the ninth filter token) with semicolons: what a reader sees.
  const std::string profil = "file://" + native("c/lo-profil");
  const std::string aus = os::test::shellOutput(
      "cd '" + native("c/QX5/TEMP") + "' && HOME='" + native("c") + "' timeout 120 soffice -env:UserInstallation=" +
      profil + " --headless --convert-to 'csv:Text - txt - csv (StarCalc):59,34,76,1,,1031,false,true,true' TAGE.XLSX"
      " >/dev/null 2>&1; cat TAGE.csv");
  // The dates as written; the numbers with two and one decimals in the
  // separators of LibreOffice's own locale.
  auto teile = [](const std::string& t, char c) {
    std::vector<std::string> out(1);
    for (char x : t) {
      if (x == c) out.emplace_back();
      else out.back().push_back(x);
    }
    return out;
  };
  const std::vector<std::string> zeilen2 = teile(aus, '\n');
  ASSERT_GE(zeilen2.size(), 2u) << aus;
  const std::vector<std::string> w = teile(zeilen2[1], ';');
  ASSERT_EQ(w.size(), 5u) << aus;
  EXPECT_EQ(w[0], "29.02.2024");
  EXPECT_EQ(w[3], "29.02.24");
  EXPECT_EQ(w[4], "02.2024");
  EXPECT_TRUE(w[1] == "12.345,50" || w[1] == "12,345.50") << w[1];
  EXPECT_TRUE(w[2] == "12,5 %" || w[2] == "12.5 %") << w[2];
}

// The cells of a CSV file as a German spreadsheet reads them: a date is a
// date, a number with a decimal comma and well-formed thousands points a
// number, anything else (an address, a version, "1.5") the text as it
// stands; a quoted cell stays a text.  LibreOffice's CSV import in the
// German locale reads the same file to the same types and values.
TEST_F(Tabellenskript, CsvCellsAreReadAsAGermanSpreadsheetReadsThem) {
  struct Fall {
    const char* zelle;
    const char* gelesen;  // as openpyxl shows the saved workbook's cell
  };
  const Fall faelle[] = {
      {"10.03.2024", "date 2024-03-10"}, {"10.3.2024", "date 2024-03-10"}, {"10.03.24", "date 2024-03-10"},
      {"01.01.30", "date 1930-01-01"},   {"31.12.29", "date 2029-12-31"},  {"2024-03-10", "date 2024-03-10"},
      {"29.02.2024", "date 2024-02-29"}, {"01.03.1900", "date 1900-03-01"}, {"31.02.2024", "str 31.02.2024"},
      {"1.5", "str 1.5"},                {"192.168.0.1", "str 192.168.0.1"}, {"12.34", "str 12.34"},
      {"1.2345", "str 1.2345"},          {"1.234.56", "str 1.234.56"},      {"10/03/2024", "str 10/03/2024"},
      {"1,5", "num 1.5"},                {"1.234,56", "num 1234.56"},       {"1.234", "num 1234"},
      {"1.234.567", "num 1234567"},      {"-1.234,5", "num -1234.5"},       {",5", "num 0.5"},
      {"-,5", "num -0.5"},               {"+7", "num 7"},                   {"00123", "num 123"},
      {"12.345,", "num 12345"},          {"1e5", "num 100000"},             {"0,000001", "num 1e-06"},
      {" 12", "num 12"},                 {"12 ", "num 12"},                 {"\"10.03.2024\"", "str 10.03.2024"},
      {"\"1,5\"", "str 1,5"},
  };
  std::string csv, soll;
  for (const Fall& f : faelle) csv += std::string(f.zelle) + "\r\n", soll += std::string(f.gelesen) + "\n";
  write("c/QX5/TEMP/FAELLE.CSV", csv);
  ASSERT_EQ(lauf(zeilen({"VISIBLE OFF", "USE C:\\QX5\\TEMP\\FAELLE.CSV", "SAVEAS C:\\QX5\\TEMP\\FAELLE.XLSX",
                         "USE C:\\QX5\\TEMP\\FAELLE.CSV", "SAVEAS C:\\QX5\\TEMP\\ZURUECK.CSV"})),
            0)
      << ::testing::PrintToString(boxen());
  const std::string leser =
      "import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1]).active\n"
      "for (c,) in ws.iter_rows(min_col=1, max_col=1):\n"
      "  v = c.value\n"
      "  if c.is_date: print('date', v.strftime('%Y-%m-%d'))\n"
      "  elif isinstance(v, (int, float)): print('num', '%.15g' % v)\n"
      "  else: print('str', v)\n";
  EXPECT_EQ(py(leser, "c/QX5/TEMP/FAELLE.XLSX"), soll);
  // written back, a date shows as it was read
  EXPECT_EQ(read("c/QX5/TEMP/ZURUECK.CSV").substr(0, 36), "10.03.2024\r\n10.03.2024\r\n10.03.2024\r\n");
  if (!std::filesystem::exists("/usr/bin/soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  // LibreOffice: semicolons, quotes, UTF-8, from line 1, German locale,
  // quoted fields as text, special numbers (dates) detected
  const std::string profil = "file://" + native("c/lo-profil");
  os::test::shellOutput("cd '" + native("c/QX5/TEMP") + "' && HOME='" + native("c") + "' timeout 180 soffice -env:UserInstallation=" +
                        profil + " --headless --infilter='CSV:59,34,76,1,,1031,true,true' --convert-to xlsx FAELLE.CSV"
                        " --outdir LO >/dev/null 2>&1");
  ASSERT_TRUE(has("c/QX5/TEMP/LO/FAELLE.xlsx")) << "LibreOffice wrote no workbook";
  EXPECT_EQ(py(leser, "c/QX5/TEMP/LO/FAELLE.xlsx"), soll);
}

TEST_F(Tabellenskript, WorkbooksAreReadFromXlsxAndCsv) {
  os::test::writeFile(native("c/mach.py"),
                      "import openpyxl,sys\nwb=openpyxl.Workbook()\nws=wb.active\nws.title='Liste'\n"
                      "ws.append(['Name','Wert'])\nws.append(['Grün',12.5])\nws.append(['x','=B2*2'])\n"
                      "wb.save(sys.argv[1])\n");
  ASSERT_EQ(os::test::shellOutput("/usr/bin/python3 '" + native("c/mach.py") + "' '" + native("c/QX5/TEMP/IN.XLSX") +
                                  "' && echo ok"),
            "ok\n");
  write("c/QX5/TEMP/IN.CSV", "Name;Wert\r\n\"a;b\";1,5\r\n");
  ASSERT_EQ(lauf(zeilen({"VISIBLE OFF", "USE C:\\QX5\\TEMP\\IN.XLSX", "SAVEAS C:\\QX5\\TEMP\\OUT.CSV",
                         "USE C:\\QX5\\TEMP\\IN.CSV", "RANGE {\"C2\",\"Value\",\"=B2*2\"}",
                         "SAVEAS C:\\QX5\\TEMP\\OUT2.CSV"})),
            0)
      << ::testing::PrintToString(boxen());
  EXPECT_EQ(read("c/QX5/TEMP/OUT.CSV"), "Name;Wert\r\nGr\xFCn;12,5\r\nx;25\r\n");
  EXPECT_EQ(read("c/QX5/TEMP/OUT2.CSV"), "Name;Wert;\r\n\"a;b\";1,5;3\r\n");
}

// A number shows in the general form "%.15g" with a decimal comma (the
// width a fitted column takes), and a workbook written and read again holds
// the same numbers and texts, plain ASCII and code page 1252 alike.
TEST_F(Tabellenskript, NumbersShowInTheGeneralFormAndTextsSurviveTheWorkbook) {
  const double zahlen[] = {1.25,   -0.1, 1234567.891234567, 1e20,   -1.5e-7, 123456789012345.0, 1e15,   2.0 / 3,
                           1e-300, 100000, 0.5,              -0.0,   1e-5,    0.0001,            -1e100, 5e-324,
                           999999999999999.0, 9999999999999999.0, 0.3, 12.5,   1e14,   -7};
  const char* texte[] = {"Posten Nummer 1", "Gr\xFCn \x80 5", "", "a<b & \"c\"", "\xDF"};
  ss::Mappe m;
  ss::Blatt& b = m.neuesBlatt("Zahlen");
  int r = 0;
  for (const double v : zahlen) {
    ss::Zelle& z = b.zelleSchreiben(++r, 1);
    z.art = ss::Zelle::Art::Zahl;
    z.zahl = v;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    std::string soll = buf;
    std::replace(soll.begin(), soll.end(), '.', ',');
    EXPECT_EQ(ss::zellText(b, r, 1), soll) << v;
  }
  r = 0;
  for (const char* t : texte) {
    ss::Zelle& z = b.zelleSchreiben(++r, 2);
    if (!*t) continue;
    z.art = ss::Zelle::Art::Text;
    z.text = t;
  }
  std::string fehler;
  ASSERT_TRUE(ss::speichereXlsx(m, native("c/QX5/TEMP/ZAHLEN.XLSX"), fehler)) << fehler;
  ss::Mappe n;
  ASSERT_TRUE(ss::ladeXlsx(n, native("c/QX5/TEMP/ZAHLEN.XLSX"), fehler)) << fehler;
  const ss::Blatt& g = n.aktivesBlatt();
  r = 0;
  for (const double v : zahlen) {
    const ss::Zelle* z = g.zelle(++r, 1);
    ASSERT_TRUE(z && z->art == ss::Zelle::Art::Zahl) << r;
    EXPECT_EQ(z->zahl, v) << r;
  }
  r = 0;
  for (const char* t : texte) {
    const ss::Zelle* z = g.zelle(++r, 2);
    EXPECT_EQ(z && z->art == ss::Zelle::Art::Text ? z->text : std::string(), std::string(t)) << r;
  }
  // An outside reader sees the same texts in UTF-8.
  EXPECT_EQ(os::test::shellOutput("/usr/bin/python3 -c \"import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).active; "
                                  "print('|'.join(str(c.value) for c in ws['B'][:5]))\" '" +
                                  native("c/QX5/TEMP/ZAHLEN.XLSX") + "'"),
            "Posten Nummer 1|Gr\xC3\xBCn \xE2\x82\xAC 5|None|a<b & \"c\"|\xC3\x9F\n");
}

// A text a spreadsheet would run as a formula is saved as text ("'" in
// quotes); numbers, also negative ones, stay numbers.
TEST_F(Tabellenskript, ACsvSaveWritesFormulaLikeTextsAsText) {
  write("c/QX5/TEMP/F.CSV", "Text;Wert\r\n@SUMME(1);-12,5\r\n+49 30 1;-Rabatt\r\n");
  ASSERT_EQ(lauf(zeilen({"VISIBLE OFF", "USE C:\\QX5\\TEMP\\F.CSV", "SAVEAS C:\\QX5\\TEMP\\G.CSV"})), 0)
      << ::testing::PrintToString(boxen());
  EXPECT_EQ(read("c/QX5/TEMP/G.CSV"), "Text;Wert\r\n\"'@SUMME(1)\";-12,5\r\n\"'+49 30 1\";\"'-Rabatt\"\r\n");
}

// A file under a workbook's name that is neither XLSX nor an old binary
// workbook is no workbook, LibreOffice or not; an XLSX file under an .XLS
// name opens as what it is.
TEST_F(Tabellenskript, AWorkbookIsJudgedByItsContent) {
  write("c/QX5/TEMP/TEXT.XLS", "VORLAGE");
  EXPECT_EQ(lauf(zeilen({"VISIBLE OFF", "USE C:\\QX5\\TEMP\\TEXT.XLS"})), -1);
  EXPECT_EQ(boxen(), std::vector<std::string>{"FEHLER: Zeile USE C:\\QX5\\TEMP\\TEXT.XLS"});
  os::test::writeFile(native("c/mach.py"), "import openpyxl,sys\nwb=openpyxl.Workbook()\nwb.active['A1']=7\nwb.save(sys.argv[1])\n");
  ASSERT_EQ(os::test::shellOutput("/usr/bin/python3 '" + native("c/mach.py") + "' '" + native("c/QX5/TEMP/ECHT.XLS") +
                                  "' && echo ok"),
            "ok\n");
  ASSERT_EQ(lauf(zeilen({"VISIBLE OFF", "USE C:\\QX5\\TEMP\\ECHT.XLS", "SAVEAS C:\\QX5\\TEMP\\ECHT.CSV"})), 0)
      << ::testing::PrintToString(boxen());
  EXPECT_EQ(read("c/QX5/TEMP/ECHT.CSV"), "7\r\n");
}

// Dates before 1 March 1900 as the 1900 system counts them, with its
// 29 February 1900: 1 January 1900 is day 1, 28 February day 59, 1 March
// day 61.  A table's dates saved as a workbook are the days openpyxl reads
// (it knows the count); a workbook openpyxl wrote reads back to its dates.
TEST_F(Tabellenskript, DatesBeforeMarch1900AreTheDaysTheSpreadsheetCounts) {
  const int tage[][3] = {{1900, 1, 1}, {1900, 2, 28}, {1900, 3, 1}, {2024, 2, 29}};
  table::Table::create("C:\\QX5\\TEMP\\ALT.DBF", {{"TAG", 'D', 8, 0}});
  table::WorkArea* a = table::useArea(true, "", "C:\\QX5\\TEMP\\ALT.DBF", "ALT", false);
  for (const auto& t : tage) {
    a->append();
    a->put(1, Value::date(lang::julianFromYmd(t[0], t[1], t[2])));
    a->commit();
  }
  table::closeArea();
  ASSERT_EQ(lauf(zeilen({"VISIBLE OFF", "USE C:\\QX5\\TEMP\\ALT.DBF", "SAVEAS C:\\QX5\\TEMP\\ALT.XLSX"})), 0)
      << ::testing::PrintToString(boxen());
  EXPECT_EQ(py("import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1]).active\n"
               "for r in ws.iter_rows(min_row=2):\n  print(r[0].value.date(), end=' ')\n",
               "c/QX5/TEMP/ALT.XLSX"),
            "1900-01-01 1900-02-28 1900-03-01 2024-02-29 ");
  // openpyxl's workbook: the dates and the days it wrote for them
  ASSERT_EQ(py("import openpyxl,sys,datetime\nwb=openpyxl.Workbook()\nws=wb.active\nws.title='Tabelle1'\nws.append(['TAG'])\n"
               "for t in ((1900,1,1),(1900,2,28),(1900,3,1),(2024,2,29)):\n"
               "  ws.append([datetime.datetime(*t)]); ws.cell(ws.max_row, 1).number_format = 'dd.mm.yyyy'\n"
               "wb.save(sys.argv[1])\nprint('ok')\n",
               "c/QX5/TEMP/IN.XLSX"),
            "ok\n");
  ASSERT_EQ(lauf(zeilen({"VISIBLE OFF", "USE C:\\QX5\\TEMP\\IN.XLSX",
                         "QXFUNCTION STRFILE(DTOS(oObjExcel:Range(\"A2\"):Value) + DTOS(oObjExcel:Range(\"A3\"):Value) + "
                         "DTOS(oObjExcel:Range(\"A4\"):Value) + DTOS(oObjExcel:Range(\"A5\"):Value), "
                         "\"C:\\QX5\\TEMP\\T.TXT\", .f.)"})),
            0)
      << ::testing::PrintToString(boxen());
  EXPECT_EQ(read("c/QX5/TEMP/T.TXT"), "19000101190002281900030120240229");
  // the day the count has and the calendar has not, shown as the spreadsheet shows it
  EXPECT_EQ(ss::datumsText(60, "TT.MM.JJJJ"), "29.02.1900");
  EXPECT_EQ(ss::datumsText(59, "TT.MM.JJJJ"), "28.02.1900");
  EXPECT_EQ(ss::datumsText(1, "TT.MM.JJJJ"), "01.01.1900");
}

// A day before 1 January 1900 has no day number of its own in the 1900
// system (day 1 is 1 January 1900, day 0 a time of day to openpyxl): such
// a date is written as its text, never as another day.
TEST_F(Tabellenskript, ADayBefore1900IsWrittenAsItsTextNeverAsAnotherDay) {
  const int tage[][3] = {{1899, 12, 31}, {1899, 12, 30}, {1850, 6, 1}, {1900, 1, 1}, {1900, 1, 2}};
  table::Table::create("C:\\QX5\\TEMP\\VOR.DBF", {{"TAG", 'D', 8, 0}});
  table::WorkArea* a = table::useArea(true, "", "C:\\QX5\\TEMP\\VOR.DBF", "VOR", false);
  for (const auto& t : tage) {
    a->append();
    a->put(1, Value::date(lang::julianFromYmd(t[0], t[1], t[2])));
    a->commit();
  }
  table::closeArea();
  ASSERT_EQ(lauf(zeilen({"VISIBLE OFF", "USE C:\\QX5\\TEMP\\VOR.DBF", "SAVEAS C:\\QX5\\TEMP\\VOR.XLSX"})), 0)
      << ::testing::PrintToString(boxen());
  EXPECT_EQ(py("import openpyxl,sys,datetime\nws=openpyxl.load_workbook(sys.argv[1]).active\n"
               "for r in ws.iter_rows(min_row=2):\n"
               "  v = r[0].value\n"
               "  print(v.date() if isinstance(v, datetime.datetime) else type(v).__name__ + ':' + str(v), end=' ')\n",
               "c/QX5/TEMP/VOR.XLSX"),
            "str:31.12.1899 str:30.12.1899 str:01.06.1850 1900-01-01 1900-01-02 ");
  EXPECT_FALSE(ss::tagNummer(lang::julianFromYmd(1899, 12, 31)).has_value());
  EXPECT_EQ(ss::tagNummer(lang::julianFromYmd(1900, 1, 1)), 1.0);
}

// A workbook whose shared strings declare nested entities (a billion
// laughs: a few hundred bytes that expand into gigabytes) is refused at
// its USE line, under a memory limit so that a regression fails instead of
// taking the machine: nothing is saved, no cell is silently lost.  The
// same workbook without the declaration opens.
TEST_F(Tabellenskript, AWorkbookWhoseXmlDeclaresEntitiesIsRefused) {
  const std::string mach =
      "import sys, zipfile\n"
      "bombe = sys.argv[2] == 'bombe'\n"
      "dtd = '<!DOCTYPE sst [<!ENTITY l0 \"lollollollollol\">' + ''.join("
      "'<!ENTITY l%d \"%s\">' % (i, ('&l%d;' % (i - 1)) * 10) for i in range(1, 11)) + ']>'\n"
      "wert = '&l10;' if bombe else 'lol'\n"
      "teile = {\n"
      " '[Content_Types].xml': '<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
      "content-types\"><Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>',\n"
      " '_rels/.rels': '<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
      "relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>',\n"
      " 'xl/workbook.xml': '<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
      "2006/main\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet "
      "name=\"Tabelle1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>',\n"
      " 'xl/_rels/workbook.xml.rels': '<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
      "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
      "2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>',\n"
      " 'xl/worksheets/sheet1.xml': '<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/"
      "spreadsheetml/2006/main\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>5</v></c>"
      "</row></sheetData></worksheet>',\n"
      " 'xl/sharedStrings.xml': '<?xml version=\"1.0\"?>' + (dtd if bombe else '') + '<sst xmlns=\"http://"
      "schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"1\" uniqueCount=\"1\"><si><t>' + wert + "
      "'</t></si></sst>'}\n"
      "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
      "  for n, t in teile.items(): z.writestr(n, t)\n"
      "print('ok')\n";
  os::test::writeFile(native("c/mach.py"), mach);
  for (const char* art : {"bombe", "gut"})
    ASSERT_EQ(os::test::shellOutput("/usr/bin/python3 '" + native("c/mach.py") + "' '" +
                                    native(std::string("c/QX5/TEMP/") + art + ".XLSX") + "' " + art + " 2>&1"),
              "ok\n");
  // The run in a child under a memory limit (and a time limit): its result
  // and its boxes come back through a pipe.
  auto begrenzt = [&](const std::string& name) {
    int rohr[2];
    if (pipe(rohr) != 0) return std::string("pipe");
    const pid_t kind = fork();
    if (kind == 0) {
      close(rohr[0]);
      const os::test::AddressSpaceBound grenze(1LL << 30);
      alarm(80);
      const int r = lauf(zeilen({"VISIBLE OFF", "USE C:\\QX5\\TEMP\\" + name + ".XLSX",
                                 "SAVEAS C:\\QX5\\TEMP\\" + name + ".CSV"}));
      std::string aus = std::to_string(r);
      for (const std::string& b : boxen()) aus += "|" + b;
      if (::write(rohr[1], aus.data(), aus.size()) < 0) _exit(2);
      _exit(0);
    }
    close(rohr[1]);
    // at most 90 seconds: then the child is ended and the test fails
    std::string aus;
    char puffer[4096];
    const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    for (;;) {
      const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(ende - std::chrono::steady_clock::now());
      pollfd p{rohr[0], POLLIN, 0};
      if (rest.count() <= 0 || poll(&p, 1, static_cast<int>(rest.count())) <= 0) {
        kill(kind, SIGKILL);
        aus += "|Zeit";
        break;
      }
      const ssize_t n = ::read(rohr[0], puffer, sizeof puffer);
      if (n <= 0) break;
      aus.append(puffer, static_cast<std::size_t>(n));
    }
    close(rohr[0]);
    int status = 0;
    waitpid(kind, &status, 0);
    if (!WIFEXITED(status)) aus += "|Signal " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return aus;
  };
  EXPECT_EQ(begrenzt("bombe"), "-1|FEHLER: Zeile USE C:\\QX5\\TEMP\\bombe.XLSX");
  EXPECT_FALSE(std::filesystem::exists(native("c/QX5/TEMP/bombe.CSV")));
  EXPECT_EQ(begrenzt("gut"), "0");
  EXPECT_EQ(read("c/QX5/TEMP/gut.CSV"), "lol;5\r\n");
}

TEST_F(Tabellenskript, AnOldBinaryWorkbookNeedsLibreOffice) {
  write("c/QX5/TEMP/ALT.XLS", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'));
  // A machine without LibreOffice: soffice is hidden from the search path
  // (an empty folder), whether it is installed here or not.
  std::filesystem::create_directories(native("c/OHNE"));
  env_.set("PATH", native("c/OHNE"));
  const int r = lauf(zeilen({"VISIBLE OFF", "USE C:\\QX5\\TEMP\\ALT.XLS"}));
  EXPECT_EQ(r, -1);
  EXPECT_EQ(boxen(), std::vector<std::string>{"FEHLER: Zeile USE C:\\QX5\\TEMP\\ALT.XLS"});
}

// A workbook's defined names: a RANGE CHECK line finds the cell a name
// stands for (a workbook's name, a sheet's own name before it, a quoted
// sheet name with a quote in it), the workbook goes back into its .XLS
// file as XLSX content, and the names, the formulas and the other sheet's
// cells survive for openpyxl.  A name the workbook does not have fails
// its line.
TEST_F(Tabellenskript, DefinedNamesAreFilledByRangeCheckAndSurviveTheSave) {
  os::test::writeFile(native("c/mach.py"),
                      "import openpyxl,sys\nfrom openpyxl.workbook.defined_name import DefinedName\n"
                      "wb=openpyxl.Workbook()\nws=wb.active\nws.title='Bonus'\nws2=wb.create_sheet(\"O'Neil\")\n"
                      "ws['A3']='Name'\nws['D5']='=B5*C5'\nws2['A1']='bleibt'\n"
                      "def n(name, ref, lokal=None):\n"
                      "  d=DefinedName(name, attr_text=ref, localSheetId=lokal)\n"
                      "  try: wb.defined_names.add(d)\n"
                      "  except AttributeError: wb.defined_names.append(d)\n"
                      "n('name1', 'Bonus!$B$3')\nn('bic', 'Bonus!$B$4')\nn('umsatz', 'Bonus!$B$5')\n"
                      "n('satz', \"'O''Neil'!$C$2\")\nn('lokal', 'Bonus!$E$1')\nn('lokal', \"'O''Neil'!$E$2\", 1)\n"
                      "n('_xlnm.Print_Area', 'Bonus!$A$1:$D$5', 0)\n"
                      "wb.save(sys.argv[1])\n");
  ASSERT_EQ(os::test::shellOutput("/usr/bin/python3 '" + native("c/mach.py") + "' '" + native("c/QX5/TEMP/BONUS.XLS") +
                                  "' && echo ok"),
            "ok\n");
  ASSERT_EQ(lauf(zeilen({"VISIBLE OFF", "USE C:\\QX5\\TEMP\\BONUS.XLS",
                         "RANGE CHECK {\"name1\",\"VALUE\",'M\xFCller {\"Bau\"}'}",
                         "RANGE CHECK {\"BIC\",\"VALUE\",\"COBADEFFXXX\"}",
                         "RANGE CHECK {\"umsatz\",\"VALUE\",1000}", "RANGE CHECK {\"satz\",\"VALUE\",0.025}",
                         "RANGE CHECK {\"lokal\",\"VALUE\",\"Buch\"}", "METHODE {\"Sheets\",2,\"Select\"}",
                         "RANGE CHECK {\"lokal\",\"VALUE\",\"Blatt\"}", "RANGE CHECK {\"B9\",\"VALUE\",\"A1\"}", "SAVE"})),
            0)
      << ::testing::PrintToString(boxen());
  // XLSX content under its old name, no second file
  EXPECT_EQ(read("c/QX5/TEMP/BONUS.XLS").substr(0, 2), "PK");
  EXPECT_FALSE(std::filesystem::exists(native("c/QX5/TEMP/BONUS.XLSX")));
  const std::string z = py(
      "import openpyxl,sys\nwb=openpyxl.load_workbook(open(sys.argv[1],'rb'))\n"
      "try: names=list(wb.defined_names.values())\nexcept AttributeError: names=list(wb.defined_names.definedName)\n"
      "for s in wb.worksheets:\n"
      "  try: names+=list(s.defined_names.values())\n  except AttributeError: pass\n"
      "for d in sorted(names, key=lambda d:(d.name, str(d.localSheetId))):\n"
      "  if not d.name.startswith('_xlnm'): print('name', d.name, d.attr_text, d.localSheetId)\n"
      "for ws in wb.worksheets:\n"
      "  print('druck', ws.title, ws.print_area)\n"
      "  for row in ws.iter_rows():\n"
      "    for c in row:\n"
      "      if c.value is not None: print('%s!%s=%r' % (ws.title, c.coordinate, c.value))\n",
      "c/QX5/TEMP/BONUS.XLS");
  for (const char* e : {"name bic Bonus!$B$4 None", "name name1 Bonus!$B$3 None", "name satz 'O''Neil'!$C$2 None",
                        "name lokal Bonus!$E$1 None", "name lokal 'O''Neil'!$E$2 1",
                        "Bonus!B3='Müller {\"Bau\"}'", "Bonus!B4='COBADEFFXXX'", "Bonus!B5=1000",
                        "Bonus!D5='=B5*C5'", "Bonus!E1='Buch'", "O'Neil!C2=0.025", "O'Neil!E2='Blatt'",
                        "O'Neil!A1='bleibt'", "O'Neil!B9='A1'", "druck Bonus ['$A$1:$D$5']", "druck O'Neil None"})
    EXPECT_TRUE(enthaelt(z, e)) << e << "\n" << z;
  // the workbook's kind is its content: the saved .XLS opens again, its
  // names with it; a name it does not have fails its line quietly, as any
  // RANGE CHECK line does, and the run goes on
  ASSERT_EQ(lauf(zeilen({"VISIBLE OFF", "USE C:\\QX5\\TEMP\\BONUS.XLS", "RANGE CHECK {\"fehlt\",\"VALUE\",\"X\"}",
                         "RANGE CHECK {\"bic\",\"VALUE\",\"X\"}", "SAVE"})),
            0)
      << ::testing::PrintToString(boxen());
  const std::string b4 = py("import openpyxl,sys\nwb=openpyxl.load_workbook(open(sys.argv[1],'rb'))\n"
                            "print(wb['Bonus']['B4'].value, wb['Bonus']['B3'].value, len(wb.sheetnames))\n",
                            "c/QX5/TEMP/BONUS.XLS");
  EXPECT_EQ(b4, "X Müller {\"Bau\"} 2\n");
}

// The line templates of script writers.
TEST_F(Tabellenskript, LineTemplatesExpandRowMarkersAndCallerValuesOnce) {
  table::Table::create("C:\\QX5\\TEMP\\EXCEL.DBF", {{"A", 'C', 1, 0}});
  table::WorkArea* a = table::useArea(true, "", "C:\\QX5\\TEMP\\EXCEL.DBF", "excel", false);
  for (int i = 0; i < 120; ++i) a->append();
  a->commit();
  table::Table::create("C:\\QX5\\TEMP\\ANDERE.DBF", {{"A", 'C', 1, 0}});
  table::useArea(true, "", "C:\\QX5\\TEMP\\ANDERE.DBF", "ANDERE", false);
  struct Fall {
    const char* vorlage;
    const char* p1;
    const char* p2;
    const char* ergebnis;
  } faelle[] = {
      {"A##+3 B##-1 C##", "", "", "A123 B119 C120"},
      {"RANGE {\"C##+1\",\"Value\",~=SUMME(C2:C##)~}", "", "", "RANGE {\"C121\",\"Value\",'=SUMME(C2:C120)'}"},
      {"##+8|##+12", "", "", "120+8|1212"},
      {"SAVE CrLfQUIT", "", "", "SAVE \r\nQUIT"},
      {"Stop1 p1", "X", "", "StoX X"},
      // A value is inserted once: "p2" inside p1 stays as it is.
      {"p1|p2", "wert p2", "zwei", "wert p2|zwei"},
      {"p1", "##", "", "##"},
      {"M\x84rz", "", "", "M\xE4rz"},
  };
  for (const auto& f : faelle) EXPECT_EQ(ss::ExcelDefZeile(f.vorlage, f.p1, f.p2), f.ergebnis) << f.vorlage;
  EXPECT_EQ(table::currentArea()->alias(), "ANDERE") << "the caller's work area stays selected";
}

TEST_F(Tabellenskript, AppendTxtSplitsQuotedAndFixedWidthLines) {
  table::Table::create("C:\\QX5\\TEMP\\TXT.DBF", {{"T", 'C', 10, 0}, {"N", 'N', 8, 2}, {"U", 'C', 3, 0}});
  table::WorkArea* a = table::useArea(true, "", "C:\\QX5\\TEMP\\TXT.DBF", "TXT", false);
  write("c/QX5/TEMP/IN.TXT", "\"a;b\";12,5;x;mehr\r\n\r\nnur\r\n\"\";1.234,5");
  ss::QxAppendTXT("TXT", "C:\\QX5\\TEMP\\IN.TXT", ";");
  write("c/QX5/TEMP/FIX.TXT", "abcdefghij    3.50xyz");
  ss::QxAppendTXT("TXT", "C:\\QX5\\TEMP\\FIX.TXT", "");
  std::vector<std::string> r;
  for (a->goTop(); !a->eof(); a->skip(1))
    r.push_back(textutil::trim(a->get(1).text()) + "|" + lang::numberToTrimmedText(a->get(2)) + "|" +
                textutil::trim(a->get(3).text()));
  EXPECT_EQ(r, (std::vector<std::string>{"a;b|12.50|x", "nur|0.00|", "|1.23|", "abcdefghij|3.50|xyz"}));
}

TEST_F(Tabellenskript, TheFileReadyCheckWantsExclusiveUseAndContent) {
  write("c/QX5/TEMP/X.DAT", "inhalt");
  write("c/QX5/TEMP/LEER.DAT", "");
  EXPECT_TRUE(QxOkFile("C:\\QX5\\TEMP\\X.DAT", 100));
  EXPECT_FALSE(QxOkFile("C:\\QX5\\TEMP\\LEER.DAT", 100));
  EXPECT_FALSE(QxOkFile("C:\\QX5\\TEMP\\FEHLT.DAT", 100));
  daten();
  table::useArea(true, "", "C:\\QX5\\TEMP\\DATEN.DBF", "D", true);
  EXPECT_FALSE(QxOkFile("C:\\QX5\\TEMP\\DATEN.DBF", 100)) << "a table open shared is in use";
  table::closeAll();
  EXPECT_TRUE(lang::eval("QxOkFile('C:\\QX5\\TEMP\\DATEN.DBF', 100)").logical());
}

}  // namespace
}  // namespace qx
