// The booking import on the demo company: the record variants and value
// helpers the schemas name, the account re-mapping file, and the import
// run from the main form (text files with and without schema, a workbook
// written by openpyxl, the error paths).  The rows of the work table are
// written out by a step of the form while it runs.
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/import/import_testutil.h"

namespace qx::fibu::test {
namespace {

class BuchImport : public ImportDemo {
 protected:
  // The step that writes the rows of ZWIEXC (order 1) into TEMP/ZWI.TXT:
  // state, debit, credit, amount, date, document, text, error text.
  static std::string dumpSchritt() {
    return "{\"EVAL\", \"QxStrfile('', 'R:\\\\QX5\\\\TEMP\\\\ZWI.TXT', .F.), ZWIEXC->(DBGOTOP()), ZWIEXC->(DBEVAL({|| "
           "QxStrfile(ZWIEXC->FALSCH + '|' + TRIM(ZWIEXC->SOLL) + '|' + TRIM(ZWIEXC->HABEN) + '|' + "
           "LTRIM(STR(ZWIEXC->BETRAG, 14, 2)) + '|' + TRIM(ZWIEXC->DATUM) + '|' + TRIM(ZWIEXC->BELEGNR) + '|' + "
           "TRIM(ZWIEXC->BUCH_TEXT) + '|' + TRIM(ZWIEXC->FEHLTEXT) + CHR(13) + CHR(10), "
           "'R:\\\\QX5\\\\TEMP\\\\ZWI.TXT', .T.)}))\"}";
  }
  // The menu function with the settings file and the steps given: the main
  // form's Import, the import form's steps, then the rows written out and
  // the main form left.
  std::vector<std::string> lauf(const std::string& dbi, const std::string& importSchritte,
                                const std::string& danach = "") {
    if (!dbi.empty()) os::test::writeFile(firma("QXVERARBEITUNG.DBI"), dbi);
    std::filesystem::remove(path("QX5/TEMP/ZWI.TXT"));
    auto r = eval({"GuiTestClock(36000, '20240415'), cp_datum := '15.04.2024', c_hwahl := 'W/5', GuiTestScript({{\"CLICK\", \"IMPORT\"}, " +
                       importSchritte + ", " + dumpSchritt() + (danach.empty() ? "" : ", " + danach) +
                       ", {\"CLICK\", \"Beenden\"}}), QxVerarbeitungExcel()",
                   "GuiTestLog()"});
    // every step taken, the run ended by the form's Ende
    EXPECT_EQ(output_.find("Error"), std::string::npos) << output_;
    if (!r.empty()) {
      EXPECT_EQ(r[0], "0") << output_;
    }
    return r;
  }
  static std::string dbi(const std::string& datei, const std::string& blatt = "") {
    return "[PARAMETER]\r\nDIR = \"" + datei + "\"\r\n" +
           (blatt.empty() ? "" : "REGISTER = \"" + blatt + "\"\r\n");
  }
  // The import form's schema and its Import (the re-mapping's count and
  // error boxes answered by the caller).
  static std::string schema(const std::string& datei) {
    return "{\"EVAL\", \"cSchema := '" + datei + "'\"}, {\"CLICK\", \"IMPORTIEREN\"}";
  }
};

// exc_datumPruef turns day.month.year texts into YYYYMMDD (commas count as
// points, a two-digit year is 20xx, a text without a point or beginning
// with one stays); BB_VAL reads hundredths with their sign.
TEST_F(BuchImport, TheDateAndAmountHelpersOfTheSchemas) {
  auto r = eval({"exc_datumPruef(' 15.3.24 ') + '|' + exc_datumPruef('1,2,2023') + '|' + exc_datumPruef('15.3') + '|' + "
                 "exc_datumPruef('20240315') + '|' + exc_datumPruef(' .5.24') + '|' + exc_datumPruef('31.02.24')",
                 "STR(BB_VAL('12345', '-'), 10, 2) + '|' + STR(BB_VAL('12345', ''), 10, 2) + '|' + "
                 "STR(BB_VAL('abc', '+'), 10, 2)"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[0], "\"20240315|20230201|153|20240315|.5.24|20240231\"");
  EXPECT_EQ(r[1], "\"   -123.45|    123.45|      0.00\"");
}

// The booking layout: the side letter H exchanges debit and credit, the
// amount of column 1 is read the German way (1.234,56 is 1234.56, where
// the plain VAL of the text with its comma made a point would give 1.234),
// the day-and-month date takes the working year, a tax key beginning
// with 3 becomes M19, four-digit accounts get a leading zero.  The
// demo's re-mapping file of the schema maps them to the chart's accounts
// (01300 to 1360) and says its row count; what it does not map is not in
// the chart, "abc" is no amount, and the demo's code table has no M19.
TEST_F(BuchImport, TheBookingLayoutWithItsSideLetterAndGermanAmounts) {
  os::test::writeFile(firma("SH.TXT"),
                      "1.234,56;1503;B-1;1300;1200;H;Geldtransit an Bank;3\r\n"
                      "12,50;503;B-2;10000;8400;S;Rechnung;2\r\n"
                      "abc;;B-3;1000;1200;;Kasse;31\r\n");
  const auto r = lauf(dbi("R:\\QX5\\FIRMA1\\SH.TXT"), schema("QXIMP_BUCH.INI") + ", 13");
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(lies("QX5/TEMP/ZWI.TXT"),
            "A|1200|1360|1234.56|20240315|B-1|Geldtransit an Bank|Steuerschl\x81ssel falsch\r\n"
            "A|10000|08400|12.50|20240305|B-2|Rechnung|KTO 08400   falsch\r\n"
            "A|1000|1200|0.00|202400|B-3|Kasse|Betrag fehlt\r\n")
      << output_;
  EXPECT_NE(r[1].find("Umsetz-Tabelle hat 3"), std::string::npos) << r[1];
}

// Without schema a text file names its columns in its first line; a
// heading without its pair in the column list is not loaded; numbers are
// read the German way ("12,50" is 12.50, not 12); a UTF-8 file loses its
// byte-order mark and its umlauts come out in code page 850; the settings
// are kept for the next run.
TEST_F(BuchImport, ATextFileWithHeadingsAndAUtf8File) {
  os::test::writeFile(firma("EIN.CSV"),
                      "\xEF\xBB\xBF" "datum ;Belegnr;SOLL;HABEN;BETRAG;Text;UNBEKANNT\r\n"
                      "15.03.2024;U-1;1360;1200;12,50;B\xC3\xBCro;x\r\n"
                      "\r\n"
                      "16.03.2024;U-2;1000;1360;1.190,00;Gr\xC3\xBC\xC3\x9F" "e;y\r\n");
  const auto r = lauf(dbi("R:\\QX5\\FIRMA1\\EIN.CSV"), "{\"CLICK\", \"IMPORTIEREN\"}");
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(lies("QX5/TEMP/ZWI.TXT"),
            "B|1360|1200|12.50|20240315|U-1|B\x81ro|\r\n"
            "B|1000|1360|1190.00|20240316|U-2|Gr\x81\xE1" "e|\r\n")
      << output_;
  const std::string einst = lies("QX5/FIRMA1/QXVERARBEITUNG.DBI");
  EXPECT_NE(einst.find("R:\\QX5\\FIRMA1\\EIN.CSV"), std::string::npos) << einst;
  EXPECT_FALSE(std::filesystem::exists(path("QX5/FIRMA1/QXVERARBEITUNG.DBI.NEU")));
}

// An amount too wide for the work table's field stops neither the import
// nor the other rows: its row comes in refused and says why.
TEST_F(BuchImport, AnAmountTooWideRefusesItsRowOnly) {
  os::test::writeFile(firma("WEIT.CSV"),
                      "DATUM;BELEGNR;SOLL;HABEN;BETRAG\r\n15.03.2024;W-1;1360;1200;5,00\r\n"
                      "15.03.2024;W-2;1360;1200;123456789012345678,00\r\n16.03.2024;W-3;1360;1200;7,00\r\n");
  const auto r = lauf(dbi("R:\\QX5\\FIRMA1\\WEIT.CSV"), "{\"CLICK\", \"IMPORTIEREN\"}");
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(lies("QX5/TEMP/ZWI.TXT"),
            "A|1360|1200|0.00|20240315|W-2||Betrag zu gro\xe1 f\x81r das Feld BETRAG\r\n"
            "B|1360|1200|5.00|20240315|W-1||\r\nB|1360|1200|7.00|20240316|W-3||\r\n")
      << output_ << r[1];
}

// A value far too long for any column (a megabyte of text in one field)
// refuses its row only, naming the file's line and the field, as a
// too-wide amount does; the rows around it come in.  A UTF-8 file is
// judged the same way.
TEST_F(BuchImport, AFieldTooLongRefusesItsRowNamingLineAndField) {
  for (const std::string bom : {"", "\xEF\xBB\xBF"}) {
    os::test::writeFile(firma("LANG.CSV"), bom + "DATUM;BELEGNR;SOLL;HABEN;BETRAG;Text\r\n"
                                               "15.03.2024;L-1;1360;1200;5,00;kurz\r\n"
                                               "15.03.2024;L-2;1360;1200;6,00;" + std::string(1 << 20, 'x') + "\r\n"
                                               "16.03.2024;L-3;1360;1200;7,00;auch kurz\r\n");
    const auto r = lauf(dbi("R:\\QX5\\FIRMA1\\LANG.CSV"), "{\"CLICK\", \"IMPORTIEREN\"}");
    ASSERT_EQ(r.size(), 2u) << output_;
    EXPECT_EQ(r[1].find("Kein Import"), std::string::npos) << r[1];
    EXPECT_EQ(lies("QX5/TEMP/ZWI.TXT"),
              "A|1360|1200|6.00|20240315|L-2||Zeile 3: Feld BUCH_TEXT zu lang (1048576 Zeichen)\r\n"
              "B|1360|1200|5.00|20240315|L-1|kurz|\r\nB|1360|1200|7.00|20240316|L-3|auch kurz|\r\n")
        << bom.size() << output_.substr(0, 2000) << r[1].substr(0, 2000);
  }
}

// Esc in the import form imports nothing and stores nothing: the settings
// file stays as it was and the work table keeps its rows.
TEST_F(BuchImport, EscapeInTheImportFormLeavesEverythingAsItWas) {
  os::test::writeFile(firma("EIN.CSV"), "DATUM;BELEGNR;SOLL;HABEN;BETRAG\r\n15.03.2024;E-1;1360;1200;5,00\r\n");
  const std::string vorher = dbi("R:\\QX5\\FIRMA1\\EIN.CSV");
  const auto r = lauf(vorher, "{\"CLICK\", \"IMPORTIEREN\"}",
                      "{\"EVAL\", \"cExcelDatei := 'R:\\\\QX5\\\\FIRMA1\\\\ANDERS.CSV'\"}, {\"CLICK\", \"IMPORT\"}, 27, " +
                          dumpSchritt());
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(lies("QX5/TEMP/ZWI.TXT"), "B|1360|1200|5.00|20240315|E-1||\r\n") << output_;
  EXPECT_EQ(lies("QX5/FIRMA1/QXVERARBEITUNG.DBI").find("ANDERS.CSV"), std::string::npos);
}

// A file of headings only imports no row: the work table is empty and the
// menu function ends with the main form.  A schema that does not exist
// gives no field definition: nothing is imported and it is said.
TEST_F(BuchImport, AFileOfHeadingsOnlyAndAMissingSchema) {
  os::test::writeFile(firma("KOPF.CSV"), "DATUM;BELEGNR;SOLL;HABEN;BETRAG\r\n");
  os::test::writeFile(firma("QXVERARBEITUNG.DBI"), dbi("R:\\QX5\\FIRMA1\\KOPF.CSV"));
  auto r = eval({"GuiTestClock(36000, '20240415'), cp_datum := '15.04.2024', c_hwahl := 'W/5', GuiTestScript({{\"CLICK\", "
                 "\"IMPORT\"}, {\"CLICK\", \"IMPORTIEREN\"}}), QxVerarbeitungExcel()",
                 "GuiTestLog()"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[0], "0") << output_;
  EXPECT_EQ(output_.find("Error"), std::string::npos) << output_;
  EXPECT_EQ(r[1].find("FEHLER"), std::string::npos) << r[1];

  os::test::writeFile(firma("SH.TXT"), "1,00;1503;B-1;1300;8400;S;T;\r\n");
  r = lauf(dbi("R:\\QX5\\FIRMA1\\SH.TXT"), schema("FEHLT.INI") + ", 13");
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_NE(r[1].find("FEHLER: Kein Import. Datei oder Register-Name falsch"), std::string::npos) << r[1];
  EXPECT_EQ(lies("QX5/TEMP/ZWI.TXT"), "") << output_;
}

// The error paths: a missing file, a file of nothing, a workbook sheet
// that does not exist; each says so and leaves the rows of the import
// before it in the work table.
TEST_F(BuchImport, AMissingFileAnEmptyFileAndAMissingSheetImportNothing) {
  os::test::writeFile(firma("LEER.CSV"), "");
  auto r = lauf(dbi("R:\\QX5\\FIRMA1\\FEHLT.CSV"), "{\"CLICK\", \"IMPORTIEREN\"}, 13");
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_NE(r[1].find("Datei " + path("QX5/FIRMA1/FEHLT.CSV").string() + " nicht vorhanden !"), std::string::npos) << r[1];
  r = lauf(dbi("R:\\QX5\\FIRMA1\\LEER.CSV"), "{\"CLICK\", \"IMPORTIEREN\"}, 13");
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_NE(r[1].find("FEHLER: Kein Import. Datei oder Register-Name falsch"), std::string::npos) << r[1];

  // the previous rows stay when the next import fails
  const std::string mappe = firma("MAPPE.XLSX");
  os::test::shellOutput("/usr/bin/python3 -c \"import sys, openpyxl; wb = openpyxl.Workbook(); ws = wb.active; "
                        "ws.title = 'Tabelle1'; ws.append(['DATUM', 'BELEGNR', 'SOLL', 'HABEN', 'BETRAG']); "
                        "ws.append(['15.03.2024', 'X-1', '1360', '1200', '77,10']); wb.save(sys.argv[1])\" '" +
                        mappe + "' 2>&1");
  r = lauf(dbi("R:\\QX5\\FIRMA1\\MAPPE.XLSX", "Tabelle1    "), "{\"CLICK\", \"IMPORTIEREN\"}",
           "{\"EVAL\", \"cRegister := 'Blatt9'\"}, {\"CLICK\", \"IMPORT\"}, {\"CLICK\", \"IMPORTIEREN\"}, 13, 13, " +
               dumpSchritt());
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(lies("QX5/TEMP/ZWI.TXT"), "B|1360|1200|77.10|20240315|X-1||\r\n") << output_ << r[1];
  EXPECT_NE(r[1].find("FEHLER: Zeile EXPORT Blatt9"), std::string::npos) << r[1];
  EXPECT_NE(r[1].find("FEHLER: Kein Import. Datei oder Register-Name falsch"), std::string::npos) << r[1];
}

// A workbook whose sheet declares nested entities (a billion laughs, in
// the cell openpyxl writes inline) imports nothing and says so, under a memory limit that the
// import's qxeval inherits, so that a regression fails instead of taking
// the machine; no row comes in with its cell missing.
TEST_F(BuchImport, AWorkbookDeclaringEntitiesImportsNothing) {
  const std::string mappe = firma("BOMBE.XLSX");
  ASSERT_EQ(os::test::shellOutput(
                "/usr/bin/python3 -c \"import sys, zipfile, openpyxl\n"
                "wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'Tabelle1'\n"
                "ws.append(['DATUM', 'BELEGNR', 'SOLL', 'HABEN', 'BETRAG', 'Text'])\n"
                "ws.append(['15.03.2024', 'X-1', '1360', '1200', '77,10', 'lachen'])\n"
                "wb.save(sys.argv[1])\n"
                "alt = zipfile.ZipFile(sys.argv[1]); teile = {n: alt.read(n) for n in alt.namelist()}; alt.close()\n"
                "dtd = '<!DOCTYPE worksheet [<!ENTITY a0 \\\"hahahahaha\\\">' + ''.join('<!ENTITY a%d \\\"%s\\\">' % "
                "(i, ('&a%d;' % (i - 1)) * 10) for i in range(1, 11)) + ']>'\n"
                "s = teile['xl/worksheets/sheet1.xml'].decode(); i = s.find('?>') + 2 if s.startswith('<?xml') else 0\n"
                "teile['xl/worksheets/sheet1.xml'] = (s[:i] + dtd + s[i:]).replace('lachen', '&a10;').encode()\n"
                "neu = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                "[neu.writestr(n, t) for n, t in teile.items()]; neu.close(); print('ok')\" '" +
                mappe + "' 2>&1"),
            "ok\n");
  std::optional<os::test::AddressSpaceBound> grenze(std::in_place, 2LL << 30);
  ASSERT_TRUE(grenze->ok());
  const auto r = lauf(dbi("R:\\QX5\\FIRMA1\\BOMBE.XLSX", "Tabelle1    "), "{\"CLICK\", \"IMPORTIEREN\"}, 13, 13");
  grenze.reset();
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_NE(r[1].find("FEHLER: Zeile USE R:\\QX5\\FIRMA1\\BOMBE.XLSX"), std::string::npos) << r[1];
  EXPECT_NE(r[1].find("FEHLER: Kein Import. Datei oder Register-Name falsch"), std::string::npos) << r[1];
  EXPECT_EQ(lies("QX5/TEMP/ZWI.TXT"), "") << output_;
}

// An old binary workbook (.xls) is read as the newer kind is: LibreOffice
// turns it into a workbook of the newer kind first.
TEST_F(BuchImport, AnOldBinaryWorkbookIsImportedLikeANewOne) {
  if (os::test::shellOutput("command -v soffice >/dev/null && echo ja").empty())
    GTEST_SKIP() << "soffice (LibreOffice) is not installed";
  const std::string mappe = firma("ALT.XLSX");
  os::test::shellOutput("/usr/bin/python3 -c \"import sys, openpyxl; wb = openpyxl.Workbook(); ws = wb.active; "
                        "ws.title = 'Tabelle1'; ws.append(['DATUM', 'BELEGNR', 'SOLL', 'HABEN', 'BETRAG']); "
                        "ws.append(['15.03.2024', 'X-1', '1360', '1200', '77,10']); "
                        "ws.append(['16.03.2024', 'X-2', '1360', '1200', '1.234,56']); wb.save(sys.argv[1])\" '" +
                        mappe + "' 2>&1");
  const std::string ordner = mappe.substr(0, mappe.rfind('/'));
  os::test::shellOutput("cd '" + ordner + "' && soffice -env:UserInstallation=file://" + ordner +
                        "/lo --headless --convert-to xls ALT.XLSX >/dev/null 2>&1 && mv alt.xls ALT.XLS 2>/dev/null; "
                        "[ -f ALT.xls ] && mv ALT.xls ALT.XLS; rm -f ALT.XLSX");
  ASSERT_TRUE(std::filesystem::exists(firma("ALT.XLS")));
  ASSERT_EQ(os::test::shellOutput("head -c 4 '" + firma("ALT.XLS") + "' | od -An -tx1 | tr -d ' \n'"), "d0cf11e0");
  auto r = lauf(dbi("R:\\QX5\\FIRMA1\\ALT.XLS", "Tabelle1    "), "{\"CLICK\", \"IMPORTIEREN\"}");
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(lies("QX5/TEMP/ZWI.TXT"), "B|1360|1200|77.10|20240315|X-1||\r\nB|1360|1200|1234.56|20240316|X-2||\r\n")
      << output_ << r[1];
}

// A workbook LibreOffice wrote with real cells: the date a date cell (its
// day number in the file), accounts and amounts number cells; each row
// comes in as the same row typed as text does.
TEST_F(BuchImport, AWorkbookOfLibreOfficeWithDateAndNumberCells) {
  if (os::test::shellOutput("command -v soffice >/dev/null && echo ja").empty())
    GTEST_SKIP() << "soffice (LibreOffice) is not installed";
  const std::string ordner = firma("LO");
  std::filesystem::create_directories(ordner);
  os::test::shellOutput("/usr/bin/python3 -c \"import sys, datetime, openpyxl; wb = openpyxl.Workbook(); ws = wb.active; "
                        "ws.title = 'Tabelle1'; ws.append(['DATUM', 'BELEGNR', 'SOLL', 'HABEN', 'BETRAG']); "
                        "ws.append([datetime.datetime(2024, 3, 15), 'X-1', 1360, 1200, 77.1]); "
                        "ws.append([datetime.datetime(2024, 2, 29), 4711, 1360, 1200, 1234.56]); "
                        "ws['A2'].number_format = ws['A3'].number_format = 'DD.MM.YYYY'; "
                        "wb.save(sys.argv[1])\" '" + ordner + "/IN.xlsx' 2>&1");
  // LibreOffice writes the workbook anew (its own styles, date cells as day numbers)
  os::test::shellOutput("cd '" + ordner + "' && HOME='" + ordner + "' soffice -env:UserInstallation=file://" + ordner +
                        "/lo --headless --convert-to 'xlsx:Calc MS Excel 2007 XML' --outdir aus IN.xlsx >/dev/null 2>&1; "
                        "mv aus/IN.xlsx ../LO.XLSX");
  ASSERT_TRUE(std::filesystem::exists(firma("LO.XLSX")));
  // the file holds a date cell and number cells, no texts for them
  EXPECT_EQ(os::test::shellOutput("/usr/bin/python3 -c \"import sys, openpyxl; ws = openpyxl.load_workbook(sys.argv[1]).active; "
                                  "print(ws['A2'].is_date, ws['C2'].data_type, ws['C2'].value)\" '" + firma("LO.XLSX") + "'"),
            "True n 1360\n");
  auto r = lauf(dbi("R:\\QX5\\FIRMA1\\LO.XLSX", "Tabelle1    "), "{\"CLICK\", \"IMPORTIEREN\"}");
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(lies("QX5/TEMP/ZWI.TXT"), "B|1360|1200|77.10|20240315|X-1||\r\nB|1360|1200|1234.56|20240229|4711||\r\n")
      << output_ << r[1];
}

// The re-mapping file is data: old numbers match trimmed and in any case,
// the first row wins, the new number comes trimmed and upper-cased, blank
// accounts stay blank, a new number is not mapped again; two empty lines
// leave a row with an empty first value that is counted but never matches.
// A crafted value cannot run anything: the file is refused with its text.
TEST_F(BuchImport, TheRemappingFileIsReadAsData) {
  auto r = eval({"aU := {{' 1200 ', 'x1'}, {'1200', 'x2'}, {'X1', 'Y'}, {'', '9'}, {'8400'}}, "
                 "BuchExc_SetKontenUmsetzen('1200', aU) + '|' + BuchExc_SetKontenUmsetzen('x1', aU) + '|' + "
                 "BuchExc_SetKontenUmsetzen('8400', aU) + '|' + BuchExc_SetKontenUmsetzen('   ', aU) + '|' + "
                 "BuchExc_SetKontenUmsetzen('', aU)"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0], "\"X1|Y|8400|   |\"");

  os::test::writeFile(firma("QXIMP_BUCH.UMS"), " 01300 ;  1360 \r\n01300;1400\r\n\r\n\r\n\r\n08400,8300,zu viel\r\n");
  os::test::writeFile(firma("SH.TXT"), "1,00;1503;B-1;1300;8400;S;T;\r\n");
  r = lauf(dbi("R:\\QX5\\FIRMA1\\SH.TXT"), schema("QXIMP_BUCH.INI") + ", 13");
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(lies("QX5/TEMP/ZWI.TXT"), "A|1360|8300|1.00|20240315|B-1|T|KostenStelle Fehlt/Falsch\r\n") << output_;
  EXPECT_NE(r[1].find("Umsetz-Tabelle hat 4"), std::string::npos) << r[1];

  const std::string hack = path("QX5/TEMP/HACK.TXT").string();
  os::test::writeFile(firma("QXIMP_BUCH.UMS"),
                      "01300;1360\"+QxStrfile(\"x\",\"R:\\QX5\\TEMP\\HACK.TXT\",.F.)+\"\r\n");
  r = lauf(dbi("R:\\QX5\\FIRMA1\\SH.TXT"), schema("QXIMP_BUCH.INI") + ", 13");
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_FALSE(std::filesystem::exists(hack)) << "a value of the file ran";
  EXPECT_NE(r[1].find("Falsche Datei {{\"01300\",\"1360\"+QxStrfile("), std::string::npos) << r[1];
  EXPECT_EQ(lies("QX5/TEMP/ZWI.TXT"), "A|01300|08400|1.00|20240315|B-1|T|KTO 01300   falsch\r\n") << output_;
}

// PLX payroll lines: quotes removed, hundredths with the side letter,
// year, month and day from columns 4 and 6, the document number from the
// period and the row; a one-character amount leaves the row as loaded (its
// date and document then come from the row before).  With a payroll
// clearing account the row's one account is set against it.
TEST_F(BuchImport, ThePayrollLayoutReadsHundredthsAndItsDates) {
  os::test::writeFile(firma("LOHN.TXT"),
                      "\"12345H\";\"4120\";\"Gehalt\";\"2024xx\";\"100\";\"1503zz\"\r\n"
                      "\"12345S\";\"1200\";\"Bank\";\"2024\";\"\";\"3103\"\r\n"
                      "\"H\";\"1000\";\"Rest\";\"2024\";\"\";\"0101\"\r\n");
  const auto r = lauf(dbi("R:\\QX5\\FIRMA1\\LOHN.TXT"),
                      "{\"EVAL\", \"cLohnKonto := '1200', cLohnSoll := 'S'\"}, " + schema("QXIMP_PLX.INI"),
                      "{\"EVAL\", \"QxStrfile(ZWIEXC->(DBGOTO(1), TRIM(KONTONR) + '/' + TRIM(KST)), "
                      "'R:\\\\QX5\\\\TEMP\\\\K.TXT', .F.)\"}");
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(lies("QX5/TEMP/ZWI.TXT"),
            // the bank row against the clearing account 1200 itself: the same
            // account on both sides, which the posting refuses
            "A|1200|1200|-123.45|20240331|202403-002|Bank|Soll/Haben gleich\r\n"
            "A|1200|1000|0.00|20240331|202403-002|Rest|Betrag fehlt\r\n"
            "B|1200|4120|123.45|20240315|202403-001|Gehalt|\r\n")
      << output_;
  EXPECT_EQ(lies("QX5/TEMP/K.TXT"), "4120/100");
}

// The Lexware pre-processing drops the file's first two lines; a text of
// one line leaves nothing.
TEST_F(BuchImport, TheLexwareTextLosesItsFirstTwoLines) {
  auto r = eval({"mText := 'Titel' + CHR(13) + CHR(10) + 'leer' + CHR(13) + CHR(10) + 'A;B' + CHR(13) + CHR(10) + "
                 "'1;2', mSicText := '', BuchExc_LexwareVorDBF(), STRTRAN(STRTRAN(mText + '#' + mSicText, CHR(13), "
                 "'<'), CHR(10), '>')",
                 "mText := 'eine Zeile', BuchExc_LexwareVorDBF(), '[' + mText + ']' + STR(LEN(mSicText), 2)"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[0], "\"A;B<>1;2#<>A;B<>1;2\"");
  EXPECT_EQ(r[1], "\"[] 2\"");
}


// The checks in their order on one file: the first failing check decides
// (an amount of 0 with a wrong date is "Betrag fehlt"), "31.02.24" is no
// date, an account of eight digits is cut to the field and not found, a
// short account not in the chart gets four digits, a revenue debit against
// a debtor credit becomes the debtor's credit note, a payment must find its
// invoice and not exceed what is open (295.00 of 595.00 less 300.00 paid
// passes, one cent more fails), an existing invoice is refused, a split
// group of 60 + 40 against 100 passes with its marks and accounts, one of
// 60 against 90 fails as a whole, and a failing part row marks its group.
// Faulty rows come first in the list.
TEST_F(BuchImport, TheChecksJudgeEveryRowInTheirOrder) {
  os::test::writeFile(firma("PRUEF.CSV"),
                      "DATUM;BELEGNR;SOLL;HABEN;BETRAG;BUCH_TEXT;KST;SPLITT;ST_SCHL\r\n"
                      "31.02.24;C-1;1360;1200;0;null+datum;;;\r\n"
                      "31.02.24;C-2;1360;1200;5,00;datum;;;\r\n"
                      "15.03.24;C-3;12345678;1200;5,00;acht;;;\r\n"
                      "15.03.24;C-4;1360;1200;abc;abc;;;\r\n"
                      "15.03.24;C-5;12;1200;5,00;kurz;;;\r\n"
                      "15.03.24;C-6;8400;10000;119,00;Gutschrift;100;;\r\n"
                      "15.03.24;AR-2024-004;1200;10002;295,00;Zahlung;;;\r\n"
                      "15.03.24;AR-2024-004;1200;10002;295,01;Zahlung;;;\r\n"
                      "15.03.24;AR-2024-002;10001;8400;10,00;doppelt;100;;\r\n"
                      "15.03.24;S-1;1360;;60,00;teil;;7;\r\n"
                      "15.03.24;S-1;1000;;40,00;teil;;7;\r\n"
                      "15.03.24;S-1;;1200;100,00;schluss;;7;3\r\n"
                      "15.03.24;S-2;1360;;60,00;teil;;8;\r\n"
                      "15.03.24;S-2;;1200;90,00;schluss;;8;\r\n"
                      "15.03.24;;1360;1200;1,00;ohne beleg;;;\r\n"
                      "15.03.24;S-3;1360;;10,00;teil;;9;XX\r\n"
                      "15.03.24;S-3;;1200;10,00;schluss;;9;\r\n");
  const auto r = lauf(dbi("R:\\QX5\\FIRMA1\\PRUEF.CSV"), "{\"CLICK\", \"IMPORTIEREN\"}",
                      "{\"EVAL\", \"QxStrfile(ZWIEXC->(DBGOTO(12), cA := SPLITT + '/' + SH + '/[' + ST_SCHL + ']/', "
                      "DBGOTO(10), cA += SPLITT + '/' + SH + '/', DBGOTO(6), cA + ART + FART + KONTONR + GKONTONR), "
                      "'R:\\\\QX5\\\\TEMP\\\\S.TXT', .F.)\"}");
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(lies("QX5/TEMP/ZWI.TXT"),
            "A|1360|1200|0.00|20240231|C-1|null+datum|Betrag fehlt\r\n"
            "A|1360|1200|5.00|20240231|C-2|datum|Datum falsch\r\n"
            "A|1234567|1200|5.00|20240315|C-3|acht|KTO 1234567 falsch\r\n"
            "A|1360|1200|0.00|20240315|C-4|abc|Betrag fehlt\r\n"
            "A|0012|1200|5.00|20240315|C-5|kurz|KTO 0012    falsch\r\n"
            "A|1200|10002|295.01|20240315|AR-2024-004|Zahlung|Betrag ist gr\x94sser als OP-Betrag\r\n"
            "A|10001|8400|10.00|20240315|AR-2024-002|doppelt|Rg./Gut existiert bereits\r\n"
            "A|1360||60.00|20240315|S-2|teil|Splittbuchung Falsch 4\r\n"
            "A||1200|90.00|20240315|S-2|schluss|Splittbuchung Falsch 4\r\n"
            "A|1360|1200|10.00|20240315|S-3|teil|Steuerschl\x81ssel falsch\r\n"
            "A||1200|10.00|20240315|S-3|schluss|Falsch Folgefehler\r\n"
            "B|10000|8400|-119.00|20240315|C-6|Gutschrift|\r\n"
            "B|1200|10002|295.00|20240315|AR-2024-004|Zahlung|\r\n"
            "B|1360|1200|60.00|20240315|S-1|teil|\r\n"
            "B|1000|1200|40.00|20240315|S-1|teil|\r\n"
            "B||1200|100.00|20240315|S-1|schluss|\r\n"
            "B|1360|1200|1.00|20240315|S-2|ohne beleg|\r\n")
      << output_ << r[1];
  EXPECT_EQ(lies("QX5/TEMP/S.TXT"), "E7    /H/[   ]/S7    /S/DG10000  8400   ");
}

// The open-item keys of the checks have the widths of the open-item table:
// with a work table of other widths (document 12, accounts 8) an existing
// invoice is still found and refused, where the key at the work table's
// widths finds nothing.
TEST_F(BuchImport, OpenItemKeysHaveTheWidthsOfTheOpenItemTable) {
  std::string ini = lies("QX5/FIRMA1/QXEXCELIMPORT.INI");
  for (const char* f : {"\"BELEGNR\",\"C\",15", "\"SOLL\",\"C\",7", "\"HABEN\",\"C\",7"}) {
    const std::size_t p = ini.find(f);
    ASSERT_NE(p, std::string::npos) << f;
    std::string neu = f;
    neu.replace(neu.rfind(',') + 1, std::string::npos, std::string(f).find("BELEGNR") != std::string::npos ? "12" : "8");
    ini.replace(p, std::string(f).size(), neu);
  }
  os::test::writeFile(firma("QXEXCELIMPORT.INI"), ini);
  os::test::writeFile(firma("OP.CSV"), "DATUM;BELEGNR;SOLL;HABEN;BETRAG;KST\r\n15.03.24;AR-2024-002;10001;8400;10,00;100\r\n");
  const auto r = lauf(dbi("R:\\QX5\\FIRMA1\\OP.CSV"), "{\"CLICK\", \"IMPORTIEREN\"}");
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(lies("QX5/TEMP/ZWI.TXT"), "A|10001|8400|10.00|20240315|AR-2024-002||Rg./Gut existiert bereits\r\n")
      << output_;
  const auto k = eval({"QXSEEK('RECH', 1, 'DAR-2024-002 R10001   ') + '|' + QXSEEK('RECH', 1, 'DAR-2024-002    R10001  ')"});
  ASSERT_EQ(k.size(), 1u) << output_;
  EXPECT_EQ(k[0], "\"EOF()|\"");
}

}  // namespace
}  // namespace qx::fibu::test
