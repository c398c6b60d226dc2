// The spreadsheet output of prints, read back by an independent XLSX reader
// (python3-openpyxl).
#include "basics/druck/excel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "basics/druck/lila.h"
#include "basics/druck/lilafunktion.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateitest_util.h"
#include "platform/lang/vars.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"
#include "platform/os/os_testutil.h"

namespace qx {
namespace {

using lang::Value;

// These tests print small definitions with the /EXCEL switch and check what lands on disk: the
// workbook, the command script beside it, or a CSV file. The fixture Tabelle fills a three-record
// POSTEN table before each test, and LiLaDruck then runs the whole path from the definition to the
// saved file. Workbooks are read back through a Python script run in a shell, so the checks rest
// on openpyxl and not on the code that wrote them. The print job outlives LiLaDruck, so it has to
// be reset before a second print and before the tables are closed.
TEST(Tabellenausgabe, ColumnLetters) {
  const std::pair<int, const char*> faelle[] = {{1, "A"},   {26, "Z"},  {27, "AA"}, {52, "AZ"},
                                                {53, "BA"}, {78, "BZ"}, {79, "CA"}, {702, "ZZ"}};
  for (const auto& [n, s] : faelle) EXPECT_EQ(LL_ExcelRange(n), s) << n;
}

// The expected cells follow from these three records: titles in row 1, row 2 empty, Miete, Strom
// and Groß in rows 3 to 5, sums in row 6. A further record would move the sums row and the end of
// every SUM range.
class Tabelle : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    std::filesystem::create_directories(native("c/QX5/TEMP"));
    lang::releasePublic("oLiLa");
    const std::string pfad = "K:\\QX5\\FIRMA1\\POSTEN.DBF";
    table::Table::create(pfad, {{"NAME", 'C', 20, 0}, {"BETRAG", 'N', 15, 2}});
    table::WorkArea* a = table::useArea(true, "", pfad, "POSTEN", false);
    // The byte E1 is ß in the DOS code pages 437 and 850, and the workbook has to show it as a
    // proper ß. The last amount has ten digits before the point, so a column that shortened its
    // numbers would show up.
    const std::pair<const char*, double> zeilen[] = {{"Miete", 1200}, {"Strom", 89.5}, {"Gro\xE1", 1234567890.12}};
    for (const auto& [n, b] : zeilen) {
      a->append();
      a->put(1, Value(n));
      a->put(2, Value(b));
      a->commit();
    }
    // The appends leave the last record current, so the area goes back to Miete before a test
    // prints.
    a->goTop();
    dialogs::reset();
    dialogs::setConfirmBoxesAtOnce(true);
  }
  void TearDown() override {
    // A job can still exist here, since tests look at it after the print. It is reset while the
    // tables it printed from are still open.
    if (lang::ObjectRef o = druck::aktuellerJob()) druck::liLaReset(*o);
    table::closeAll();
    Installation::TearDown();
  }
  // The cells of the saved workbook as "A1=value|bold" lines.
  std::string zellen(const std::string& rel) {
    // The value is printed with %r, so text stands in quotes and a number does not: B3=1200 is a
    // number, B3='1200' would be text. The workbook is loaded without data_only, so a sum cell
    // gives its formula and not a result. Cells without a value are skipped, even if they carry a
    // format.
    const std::string py =
        "import openpyxl,sys\n"
        "wb=openpyxl.load_workbook(sys.argv[1])\n"
        "ws=wb.active\n"
        "for row in ws.iter_rows():\n"
        "  for c in row:\n"
        "    if c.value is not None: print('%s=%r%s' % (c.coordinate, c.value, '|bold' if c.font.b else ''))\n";
    os::test::writeFile(native("c/lies.py"), py);
    // Error output is joined to the result, so a Python failure appears in the text of the failed
    // check.
    return os::test::shellOutput("/usr/bin/python3 '" + native("c/lies.py") + "' '" + native(rel) + "' 2>&1");
  }
  // NAME and BETRAG have no entry under DEFINITION and take their kind from the table field. The
  // others are declared against their content: TEXTZAHL is text made numeric, ALSTEXT a number
  // made text. Doubling the last amount gives 2469135780.24, which is 13 characters in a column
  // declared 8 wide and must still arrive whole.
  static constexpr const char* kDef =
      "[PARAMETER]\r\nDATEI = \"LISTE.LST\"\r\n"
      "[POS]\r\nNAME = POSTEN->NAME\r\nBETRAG = POSTEN->BETRAG\r\nTEXTZAHL = \"1.234,50\"\r\n"
      "ALSTEXT = POSTEN->BETRAG * 2\r\nBILD = \"x.bmp\"\r\n"
      "[DEFINITION]\r\nTEXTZAHL = {\"N\", 12, 2}\r\nALSTEXT = {\"C\", 8, 0}\r\nBILD = {\"BMP\", 10, 0}\r\n";
  test::PublicsKept kept_{{"oLiLa", "cExcelDatei"}};
};

TEST_F(Tabelle, ThePositionsGoToAWorkbookWithTitlesAndSums) {
  LiLaDruck(Value(kDef), Value("/START /EXCEL"));
  ASSERT_TRUE(has("c/QX5/TEMP/EXCEL.XLSX"));
  // Each expected entry below is searched with its line end, so A3='Miete' also proves that the
  // cell is not bold.
  const std::string z = zellen("c/QX5/TEMP/EXCEL.XLSX");
  // Titles bold in row 1, row 2 empty, the positions from row 3, the sums
  // of the numeric columns in the row below the last.
  for (const char* erwartet : {"A1='NAME'|bold", "B1='BETRAG'|bold", "C1='TEXTZAHL'|bold", "D1='ALSTEXT'|bold",
                               "A3='Miete'", "B3=1200", "A4='Strom'", "B4=89.5", "A5='Groß'",
                               "C3=1234.5",         // a German number text in a numeric column
                               "D3='2400.00'", "D5='2469135780.24'", "B6='=SUM(B2:B5)'|bold", "C6='=SUM(C2:C5)'|bold"})
    EXPECT_NE(z.find(std::string(erwartet) + "\n"), std::string::npos) << erwartet << "\n" << z;
  // Numbers are never cut (to the last digit a double holds).
  EXPECT_NE(z.find("B5=1234567890.12"), std::string::npos) << z;
  EXPECT_EQ(z.find("A2="), std::string::npos) << z;
  EXPECT_EQ(z.find("E1="), std::string::npos) << "a picture field makes no column\n" << z;
  EXPECT_EQ(z.find("D6="), std::string::npos) << "a text column has no sum\n" << z;
  EXPECT_TRUE(druck::aktuellerJob()->var("aLLDruck").arr().items.empty());
}

// The sums row is bold over all its columns, also where a text column
// leaves its cell empty; an empty cell without a format stays out.
TEST_F(Tabelle, TheEmptyCellOfTheSumsRowIsBoldToo) {
  LiLaDruck(Value(kDef), Value("/START /EXCEL"));
  ASSERT_TRUE(has("c/QX5/TEMP/EXCEL.XLSX"));
  os::test::writeFile(native("c/fett.py"),
                      "import openpyxl,sys\n"
                      "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                      "print(' '.join('%s=%s' % (a, ws[a].font.b) for a in ('A6', 'B6', 'A2')))\n");
  // Asking openpyxl for a cell by its address yields one with the default font even if the sheet
  // holds none, so A2 can be queried like the others.
  EXPECT_EQ(os::test::shellOutput("/usr/bin/python3 '" + native("c/fett.py") + "' '" +
                                  native("c/QX5/TEMP/EXCEL.XLSX") + "' 2>&1"),
            "A6=True B6=True A2=False\n");
}

// With the system table's output folder the script ends with the save
// lines, directly after the fitting line (no empty line between).
TEST_F(Tabelle, TheSaveLinesFollowTheLastCommandWithoutAnEmptyLine) {
  std::filesystem::create_directories(native("c/QX5/AUS"));
  const std::string sys = "K:\\QX5\\FIRMA1\\QXSYSDAT.DBF";
  table::Table::create(sys, {{"PFAD_EXCEL", 'C', 40, 0}});
  table::WorkArea* s = table::useArea(true, "", sys, "SYSDAT", false);
  s->append();
  // The folder is stored without a closing backslash, and the script lines checked below have one
  // between folder and file name.
  s->put(1, Value("C:\\QX5\\AUS"));
  s->commit();
  // POSTEN is made the current area again, so the print starts from the same state as in the other
  // tests.
  table::selectArea(table::areaByAlias("POSTEN")->number());
  LiLaDruck(Value(kDef), Value("/START /EXCEL"));
  const std::string skript = read("c/QX5/TEMP/EXCEL.SCR");
  const std::string fitLine = "AUTOFIT {\"A:D\"}\r\n";
  const std::size_t fit = skript.find(fitLine);
  ASSERT_NE(fit, std::string::npos) << skript;
  // The whole rest of the script is compared, so an empty line or a further command after the save
  // lines would fail.
  EXPECT_EQ(skript.substr(fit + fitLine.size()), "SAVEAS C:\\QX5\\AUS\\EXCEL.DBF\r\nUSE C:\\QX5\\AUS\\EXCEL.DBF\r\n") << skript;
}

TEST_F(Tabelle, TheSwitchFileWritesTheSpreadsheetInsteadOfNothing) {
  // The file is empty: its presence alone turns a print without switches into a spreadsheet, and
  // the print removes it, so it counts for one print only.
  write("c/QX5/TEMP/QXEXCEL.DEF", "");
  LiLaDruck(Value(kDef), Value());
  EXPECT_FALSE(has("c/QX5/TEMP/QXEXCEL.DEF"));
  ASSERT_TRUE(has("c/QX5/TEMP/EXCEL.XLSX"));
  EXPECT_NE(zellen("c/QX5/TEMP/EXCEL.XLSX").find("A5='Groß'"), std::string::npos);
}

TEST_F(Tabelle, RefusedByTheCompanyOrSavedAsCsv) {
  setPublic("aINIFirma", Value());
  // The lock is read from the company settings in aINIFirma, built here from INI text. Setting the
  // variable back to nil further down lifts it for the second print.
  lang::setVariable("aINIFirma", lang::callFunction("INIRead", {Value("[PARAMETER]\r\nEXCEL-EXPORT-SPERRE = \"J\"\r\n")}));
  LiLaDruck(Value(kDef), Value("/START /EXCEL"));
  EXPECT_FALSE(has("c/QX5/TEMP/EXCEL.XLSX"));
  ASSERT_FALSE(dialogs::messageBoxes().empty());
  EXPECT_EQ(dialogs::messageBoxes().back().text, "Programmpunkt ist gesperrt ");
  setPublic("aINIFirma", Value());
  // A script that saves as CSV: German decimal commas, the sum computed.
  write("c/QX5/TEMP/T.SCR", "USE C:\\QX5\\TEMP\\EXCEL.DBF\r\n");
  ASSERT_TRUE(druck::aktuellerJob());
  // The refused print has left its job behind, so it is reset before the next one starts.
  druck::liLaReset(*druck::aktuellerJob());
  LiLaDruck(Value(kDef), Value("/START /EXCEL"));
  // This script works on the EXCEL.DBF that the second print has just written. It titles only
  // column A, so the other columns keep F002 to F004 in the CSV header, and it uses the German
  // function name SUMME.
  os::test::writeFile(native("c/QX5/TEMP/T.SCR"),
                      "USE C:\\QX5\\TEMP\\EXCEL.DBF\r\nRANGE {\"A1\",\"VALUE\",\"Name\"}\r\n"
                      "RANGE {\"B6\",\"Value\",\"=SUMME(B2:B5)\"}\r\nSAVEAS C:\\QX5\\TEMP\\T.CSV\r\n");
  EXPECT_EQ(qxexcelausgabe("C:\\QX5\\TEMP\\T.SCR"), 0);
  const std::string csv = read("c/QX5/TEMP/T.CSV");
  EXPECT_NE(csv.find("Name;F002;F003;F004\r\n"), std::string::npos) << csv;
  // Numeric columns get the decimal comma without padding zeros, while 179.00 comes from the text
  // column ALSTEXT and keeps its point.
  EXPECT_NE(csv.find("Strom;89,5;1234,5;179.00\r\n"), std::string::npos) << csv;
  // The CSV holds the result and not the formula: 1200 + 89.5 + 1234567890.12 = 1234569179.62.
  EXPECT_NE(csv.find(";1234569179,62;"), std::string::npos) << csv;
}

TEST_F(Tabelle, PositionTableNumbersAreNumericColumns) {
  // The position table is opened by the print itself, after the definition
  // was read: its numeric fields still make numeric columns with sums.
  const std::string pfad = "K:\\QX5\\FIRMA1\\ZWIPOS.DBF";
  // The area of POSTEN is remembered because the ZWI area is opened and closed before the print.
  table::WorkArea* vorher = table::currentArea();
  table::Table::create(pfad, {{"KONTO", 'C', 6, 0}, {"BETRAG", 'N', 12, 2}, {"MENGE", 'N', 5, 0}});
  table::WorkArea* a = table::useArea(true, "", pfad, "ZWI", false);
  a->append();
  a->put(1, Value("1000"));
  a->put(2, Value(10.5));
  a->put(3, Value(7.0));
  a->commit();
  table::selectArea(std::string_view("ZWI"));
  // ZWIPOS is closed again so that the print has to open it itself and reach its fields through
  // llpos.
  table::closeArea();
  table::selectArea(vorher->number());
  LiLaDruck(Value("[PARAMETER]\r\nDATEI = \"LISTE.LST\"\r\nKOPF-DATEI = \"ZWIPOS\"\r\nPOS-DATEI = \"ZWIPOS\"\r\n"
                  "[POS]\r\nNAME = POSTEN->NAME\r\nKONTO = llpos->KONTO\r\nBETRAG = llpos->BETRAG\r\n"
                  "MENGE = llpos->MENGE\r\n"),
            Value("/START /EXCEL"));
  ASSERT_TRUE(has("c/QX5/TEMP/EXCEL.XLSX"));
  // The rows follow the three POSTEN records while llpos stays on its single record, so 10.5
  // stands in C3 and again in C5. KONTO holds only digits but is a character field: it stays text
  // and gets no sum.
  const std::string z = zellen("c/QX5/TEMP/EXCEL.XLSX");
  for (const char* erwartet : {"A3='Miete'", "B3='1000'", "C3=10.5", "D3=7", "C5=10.5", "C6='=SUM(C2:C5)'|bold",
                               "D6='=SUM(D2:D5)'|bold"})
    EXPECT_NE(z.find(std::string(erwartet) + "\n"), std::string::npos) << erwartet << "\n" << z;
  EXPECT_EQ(z.find("B6="), std::string::npos) << "a text column has no sum\n" << z;
}

}  // namespace
}  // namespace qx
