// What a print puts into its PDF beyond the text: invoice data attached to a
// PDF export, and bar codes drawn as bars.  Read back by independent tools
// (qpdf, pdfdetach, pdftoppm, zbarimg, pdftotext).
#include <gtest/gtest.h>

#include <filesystem>

#include "basics/druck/lila.h"
#include "basics/druck/lilafunktion.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateitest_util.h"
#include "basics/listlabel/binding.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx {
namespace {

using lang::Value;

// Takes the place of the preview window during the tests: it does nothing, so a print opens no
// window.
void keineVorschau(const std::string&, const std::string&) {}

// Each test follows the same path: artikel fills the table, definition and datei build the text of
// the print definition, LiLaDruck prints it into C:\QX5\TEMP, and the output is read back from
// there.
class Ausgabe : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    std::filesystem::create_directories(native("c/QX5/TEMP"));
    // A print job left in this public variable by earlier code must not carry over into the test.
    lang::releasePublic("oLiLa");
    // The window set before is kept so that TearDown can put it back; it has to be read before
    // keineVorschau replaces it.
    fensterVorher_ = vorschauFenster();
    setVorschauFenster(&keineVorschau);
    dialogs::reset();
  }
  // Undoes SetUp in reverse: the window first, then a job still current, then the open tables, and
  // the installation itself last.
  void TearDown() override {
    setVorschauFenster(fensterVorher_);
    if (lang::ObjectRef o = druck::aktuellerJob()) druck::liLaReset(*o);
    table::closeAll();
    Installation::TearDown();
  }
  // Makes the article table anew with just the given rows, so a test states its complete data in
  // one call. All work areas are closed first, as the file is deleted and created again.
  void artikel(const std::vector<std::pair<std::string, std::string>>& zeilen) {
    table::closeAll();
    const std::string pfad = "K:\\QX5\\FIRMA1\\ARTIKEL.DBF";
    std::filesystem::remove(native("k/QX5/FIRMA1/ARTIKEL.DBF"));
    table::Table::create(pfad, {{"NAME", 'C', 20, 0}, {"EAN", 'C', 13, 0}});
    table::WorkArea* a = table::useArea(true, "", pfad, "VORLAGE", false);
    for (const auto& [name, ean] : zeilen) {
      a->append();
      // Fields are addressed by their place in the list given to create: 1 is NAME (20 wide), 2 is
      // EAN (13 wide).
      a->put(1, Value(name));
      a->put(2, Value(ean));
      a->commit();
    }
    // The rows are committed and the area closed before any print starts; the print finds the
    // table by the names in the definition.
    table::closeArea();
  }
  // Both arguments land inside [PARAMETER], since [KOPF] begins right after them. Lines that open
  // a section of their own, such as [DEFINITION], must therefore be appended to the result
  // instead, as the bar code tests do.
  static std::string definition(const std::string& ausgabe, const std::string& rest = {}) {
    return "[PARAMETER]\r\nDATEI = \"ARTIKEL.LST\"\r\nKOPF-DATEI = \"ARTIKEL\"\r\nPOS-DATEI = \"ARTIKEL\"\r\n"
           "VORSCHAU = \"DATEI\"\r\n" + ausgabe + rest +
           "[KOPF]\r\nTITEL = \"Artikel\"\r\n[POS]\r\nNAME = llpos->NAME\r\nEAN = llpos->EAN\r\n";
  }
  // Every line ends with CR LF, so the result can be joined with further parameter lines without a
  // separator.
  static std::string datei(const std::string& format, const std::string& name) {
    return "DRUCKAUSGABE-FORMAT = \"" + format + "\"\r\nDRUCKAUSGABE-DATEI = \"" + name +
           "\"\r\nDRUCKAUSGABE-PATH = \"C:\\QX5\\TEMP\"\r\n";
  }
  // Standard error is merged into the output, so a tool's complaint shows up in the text that is
  // searched.
  std::string sh(const std::string& cmd) { return os::test::shellOutput(cmd + " 2>&1"); }
  VorschauFenster fensterVorher_ = nullptr;
  test::PublicsKept kept_{{"oLiLa", "cLiLaStapelDruck", "nLiLaStapelAnzahl"}};
};

TEST_F(Ausgabe, APdfExportCarriesTheInvoiceDataWhenTheFileExists) {
  artikel({{"Schraube", "4006381333931"}});
  write("k/QX5/FIRMA1/ARTIKEL.LST", "[QXLAYOUT]\r\n[KOPF]\r\nRechnung {TITEL}\r\n[SPALTEN]\r\nNAME = 20\r\n");
  write("c/QX5/TEMP/RE.XML", "<rsm:CrossIndustryInvoice xmlns:rsm=\"urn:un:unece:uncefact:data:standard:"
                             "CrossIndustryInvoice:100\"><Nummer>RE-1</Nummer></rsm:CrossIndustryInvoice>");
  // The invoice file is named by file and folder apart, as the output file is.
  const std::string zugferd = "ZUGFERD-DATEI = \"RE.XML\"\r\nZUGFERD-PATH = \"C:\\QX5\\TEMP\"\r\n";
  LiLaDruck(Value(definition(datei("PDF", "RE.PDF"), zugferd)), Value());
  ASSERT_TRUE(has("c/QX5/TEMP/RE.PDF"));
  const std::string pdf = native("c/QX5/TEMP/RE.PDF");
  // The attachment must be called factur-x.xml although its source is RE.XML; two tools have to
  // agree on it.
  EXPECT_NE(sh("qpdf --list-attachments '" + pdf + "'").find("factur-x.xml"), std::string::npos);
  EXPECT_NE(sh("pdfdetach -list '" + pdf + "'").find("1: factur-x.xml"), std::string::npos);
  // The PDF is rewritten without compressed streams, so that its metadata can be searched as plain
  // text.
  sh("qpdf --qdf --object-streams=disable '" + pdf + "' '" + native("c/QX5/TEMP/Q.PDF") + "'");
  EXPECT_NE(read("c/QX5/TEMP/Q.PDF").find("<fx:ConformanceLevel>EXTENDED</fx:ConformanceLevel>"), std::string::npos);
  EXPECT_NE(sh("pdftotext '" + pdf + "' -").find("Rechnung Artikel"), std::string::npos);
  EXPECT_TRUE(dialogs::messageBoxes().empty());

  // An export function gets the PDF with its invoice data too.
  LiLaDruck(Value(definition(datei("PDF", "RE3.PDF"), zugferd + "DRUCKAUSGABE-FUNCTION = \"Qxfile(cDatei)\"\r\n")),
            Value());
  ASSERT_TRUE(has("c/QX5/TEMP/RE3.PDF"));
  EXPECT_NE(sh("pdfdetach -list '" + native("c/QX5/TEMP/RE3.PDF") + "'").find("1: factur-x.xml"), std::string::npos);
  EXPECT_TRUE(dialogs::messageBoxes().empty());

  // Without the file the PDF is written without invoice data, and no error.
  std::filesystem::remove(native("c/QX5/TEMP/RE.XML"));
  LiLaDruck(Value(definition(datei("PDF", "RE2.PDF"), zugferd)), Value());
  ASSERT_TRUE(has("c/QX5/TEMP/RE2.PDF"));
  // The search is for ".xml" and not for the full name, so an attachment under another XML name
  // would fail too.
  EXPECT_EQ(sh("qpdf --list-attachments '" + native("c/QX5/TEMP/RE2.PDF") + "'").find(".xml"), std::string::npos);
  EXPECT_TRUE(dialogs::messageBoxes().empty());
}

TEST_F(Ausgabe, BarCodeFieldsPrintAsBarsAndTheirDigitsAsText) {
  // Two valid codes, an empty one and one too short. The first is valid by its check digit:
  // 4+0+3+1+3+9 = 20 plus 3*(0+6+8+3+3+3) = 69 gives 89, and 1 is missing to 90.
  artikel({{"Schraube", "4006381333931"}, {"Mutter", "5901234123457"}, {"ohne Code", ""}, {"falsch", "12345"}});
  write("k/QX5/FIRMA1/ARTIKEL.LST",
        "[QXLAYOUT]\r\nZEILEN = 60\r\n[KOPF]\r\n{TITEL}\r\n[ZEILE]\r\nArtikel {NAME}\r\n   {EAN}\r\n");
  const std::string typen = "[DEFINITION]\r\nEAN = {\"BARCODE EAN13\", 13, 0}\r\n";
  LiLaDruck(Value(definition(datei("PDF", "ART.PDF"), "") + typen), Value());
  ASSERT_TRUE(has("c/QX5/TEMP/ART.PDF"));
  // With -singlefile just one page is drawn and the picture is named art.png, without a page
  // number.
  sh("pdftoppm -r 200 -png -singlefile '" + native("c/QX5/TEMP/ART.PDF") + "' '" + native("c/QX5/TEMP/art") + "'");
  // Standard error is dropped here, unlike in sh: zbarimg writes one line for each code, and the
  // line count below must see nothing else.
  const std::string codes =
      os::test::shellOutput("zbarimg -q '" + native("c/QX5/TEMP/art.png") + "' 2>/dev/null");
  EXPECT_NE(codes.find("EAN-13:4006381333931"), std::string::npos) << codes;
  EXPECT_NE(codes.find("EAN-13:5901234123457"), std::string::npos) << codes;
  // Two codes only: the empty and the invalid value give no bars.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), '\n'), 2) << codes;
  const std::string text = sh("pdftotext -layout '" + native("c/QX5/TEMP/ART.PDF") + "' -");
  EXPECT_NE(text.find("4006381333931"), std::string::npos) << text;
  // The invalid value loses its bars but not its text.
  EXPECT_NE(text.find("12345"), std::string::npos) << text;
  // A text export shows the digits on one line each.
  LiLaDruck(Value(definition(datei("TXT", "ART.TXT"), "") + typen), Value());
  const std::string txt = read("c/QX5/TEMP/ART.TXT");
  // NAME keeps its field width in this layout: 8 letters of "Schraube" and 12 blanks make 20. The
  // next article follows at once, with no lines left free for bars.
  EXPECT_NE(txt.find("Artikel Schraube            \r\n   4006381333931\r\nArtikel Mutter"), std::string::npos)
      << txt;
}

TEST_F(Ausgabe, BarCodeColumnsOfATablePrintTheirBarsAboveTheLine) {
  artikel({{"Schraube", "4006381333931"}, {"Mutter", "5901234123457"}});
  const std::string typen = "[DEFINITION]\r\nEAN = {\"BARCODE EAN13\", 13, 0}\r\n";
  // A layout with columns, and none at all (the generated one has columns too).
  for (const bool eigenes : {true, false}) {
    // Without this the second round would still find the layout of the first and never reach the
    // generated one.
    std::filesystem::remove(native("k/QX5/FIRMA1/ARTIKEL.LST"));
    if (eigenes) write("k/QX5/FIRMA1/ARTIKEL.LST", "[QXLAYOUT]\r\n[KOPF]\r\n{TITEL}\r\n[SPALTEN]\r\nNAME = 20\r\nEAN = 14\r\n");
    // The PDF of the round before has to go, else the check for its existence would pass without a
    // new print.
    std::filesystem::remove(native("c/QX5/TEMP/SP.PDF"));
    LiLaDruck(Value(definition(datei("PDF", "SP.PDF"), "") + typen), Value());
    ASSERT_TRUE(has("c/QX5/TEMP/SP.PDF")) << eigenes;
    sh("pdftoppm -r 200 -png -singlefile '" + native("c/QX5/TEMP/SP.PDF") + "' '" + native("c/QX5/TEMP/sp") + "'");
    const std::string codes =
        os::test::shellOutput("zbarimg -q '" + native("c/QX5/TEMP/sp.png") + "' 2>/dev/null");
    EXPECT_NE(codes.find("EAN-13:4006381333931"), std::string::npos) << eigenes << codes;
    EXPECT_NE(codes.find("EAN-13:5901234123457"), std::string::npos) << eigenes << codes;
  }
  // The other formats carry the digits only: no blank lines for the bars,
  // the cells in the CSV as they are.
  LiLaDruck(Value(definition(datei("TXT", "SP.TXT"), "") + typen), Value());
  const std::string txt = read("c/QX5/TEMP/SP.TXT");
  // The second article begins directly after the first one's line end, which proves that no blank
  // line stands between them.
  EXPECT_NE(txt.find("4006381333931\r\nMutter"), std::string::npos) << txt;
  LiLaDruck(Value(definition(datei("CSV", "SP.CSV"), "") + typen), Value());
  EXPECT_NE(read("c/QX5/TEMP/SP.CSV").find("Schraube;4006381333931\r\nMutter;5901234123457\r\n"), std::string::npos)
      << read("c/QX5/TEMP/SP.CSV");
}

// A cell a spreadsheet would run as a formula ("=", "+", "-", "@" first)
// is written as text with a leading "'"; numbers stay numbers, a negative
// amount among them, and other texts stay as they are.
TEST_F(Ausgabe, CsvCellsASpreadsheetWouldRunAsFormulasAreWrittenAsText) {
  // The rows pair each leading sign with a text and with a number: "-1.234,56" and "+5" are
  // amounts, while "-Rabatt", the telephone number and the lone "-" are not.
  artikel({{"=HYPERLINK(\"x\")", "-1.234,56"},
           {"+49 221 4711", "+5"},
           {"-Rabatt", "12,5%"},
           {"@SUMME(A1)", "-"},
           {"Mutter", "4711"}});
  LiLaDruck(Value(definition(datei("CSV", "F.CSV"), "")), Value());
  const std::string csv = read("c/QX5/TEMP/F.CSV");
  // A cell made into text is enclosed in quotes and its own quotes are doubled, so =HYPERLINK("x")
  // becomes "'=HYPERLINK(""x"")". Each expected piece runs to the line end, so both cells of a row
  // are checked together.
  for (const char* zeile : {"\"'=HYPERLINK(\"\"x\"\")\";-1.234,56\r\n", "\"'+49 221 4711\";+5\r\n",
                            "\"'-Rabatt\";12,5%\r\n", "\"'@SUMME(A1)\";\"'-\"\r\n", "Mutter;4711\r\n"})
    EXPECT_NE(csv.find(zeile), std::string::npos) << zeile << "\n" << csv;
}

}  // namespace
}  // namespace qx
