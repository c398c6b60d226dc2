// The library's text print through the version-15 list library: pages at
// form feeds (read back by pdftotext), the RTF copy (unrtf), the raw path,
// the bad inputs and the temp folder for the engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "basics/druck/lila.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateitest_util.h"
#include "basics/listlabel/binding.h"
#include "lila15/lila_testutil.h"
#include "lila15/rahmen.h"
#include "lila15/txtdruck.h"
#include "platform/lang/dll.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"
#include "platform/os/path.h"
#include "platform/table/workarea.h"

namespace qx {
namespace {

using lang::Value;

using Vorschau = lila::test::Vorschau;

// A call as code of this library makes it (the accounting reaches the
// report printing's LLTxTDruck of the same name).
Value ruf15(const char* name, std::initializer_list<Value> werte) {
  lang::ArgList a(werte);
  return lang::callFunction(name, a.args(), "QXVYKLILA15");
}

int seiten(const std::string& t) {
  int n = 0;
  for (char c : t) n += c == '\f';
  return n;
}

class LilaTextDruck : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    std::filesystem::create_directories(native("c/QX5/TEMP"));
    write("k/QX5/FIRMA1/QXLLTXT.LST", "[QXLAYOUT]\r\nZEILEN = 80\r\n[ZEILE]\r\n{DRUCKFELD}\r\n");
    Vorschau::leeren();
    fensterVorher_ = vorschauFenster();
    setVorschauFenster(&Vorschau::zeigen);
    dialogs::reset();
    dialogs::setConfirmBoxesAtOnce(true);
  }
  void TearDown() override {
    lang::callFunction("LL_EngineProvider", {Value("")});
    setVorschauFenster(fensterVorher_);
    table::closeAll();
    Installation::TearDown();
  }
  void einstellungen(const std::string& mehr) {
    write("k/QX5/FIRMA1/QXLLTXT.INI",
          "[TEXT15]\r\nDOS-DRUCKER = \"\"\r\nLST-DATEI = \"K:\\QX5\\FIRMA1\\QXLLTXT.LST\"\r\n"
          "TEMP = \"C:\\QX5\\TEMP\\\"\r\nVORSCHAU = \"on\"\r\nFELD-1 = \"DRUCKFELD\"\r\n"
          "SCHRIFT-10 = \"2.0\"\r\nSCHRIFT-12 = \"17\"\r\nSCHRIFT-15 = \"14\"\r\nSCHRIFT-ART = \"Courier New\"\r\n" +
              mehr);
  }
  static bool gemeldet(const std::string& anfang) {
    for (const auto& m : dialogs::messageBoxes())
      if (m.text.rfind(anfang, 0) == 0) return true;
    return false;
  }
  static constexpr const char* kText =
      "Kopf \x1b" "EFett\x1b" "F {1} C:\\X\r\nZeile zwei Gr\x94\xe1" "e\r\n\x0c" "Seite zwei\r\n\x0c" "\x0c" "Vier\r\n\x0c";
  VorschauFenster fensterVorher_ = nullptr;
  test::PublicsKept kept_{{"CP_START"}};
};

TEST_F(LilaTextDruck, PagesAtFormFeedsShowTheirTextAndTheRtfCopyHoldsThem) {
  einstellungen("RTF-DATEI = \"C:\\QX5\\TEMP\\ SEITEN.RTF\"\r\n");
  write("c/QX5/TEMP/DRUCK.TXT", kText);
  write("c/QX5/TEMP/SEITEN.RTF", "alter Inhalt");
  const Value r = ruf15("LLTxTDruck", {Value("C:\\QX5\\TEMP\\DRUCK.TXT"), Value("TEXT15")});
  EXPECT_TRUE(r.isNil());
  EXPECT_EQ(Vorschau::anzahl, 1);
  EXPECT_TRUE(dialogs::messageBoxes().empty());
  EXPECT_NE(Vorschau::gezeigt.find("Kopf Fett {1} C:\\X"), std::string::npos) << Vorschau::gezeigt;
  EXPECT_NE(Vorschau::gezeigt.find("Zeile zwei Größe"), std::string::npos) << Vorschau::gezeigt;
  EXPECT_NE(Vorschau::gezeigt.find("Seite zwei"), std::string::npos);
  EXPECT_NE(Vorschau::gezeigt.find("Vier"), std::string::npos);
  // Four pages, the third empty; the last form feed makes no page.
  EXPECT_EQ(seiten(Vorschau::gezeigt), 4) << Vorschau::gezeigt;
  EXPECT_LT(Vorschau::gezeigt.find("Zeile zwei"), Vorschau::gezeigt.find('\f'));
  EXPECT_GT(Vorschau::gezeigt.find("Vier"), Vorschau::gezeigt.rfind('\f', Vorschau::gezeigt.size() - 2));
  // The copy: four RTF documents, the old content gone; unrtf reads the text.
  const std::string rtf = read("c/QX5/TEMP/SEITEN.RTF");
  EXPECT_EQ(rtf.find("alter Inhalt"), std::string::npos);
  std::size_t dokumente = 0;
  for (std::size_t p = 0; (p = rtf.find("{\\rtf1", p)) != std::string::npos; ++p) ++dokumente;
  EXPECT_EQ(dokumente, 4u);
  EXPECT_NE(rtf.find("COURIER NEW"), std::string::npos);  // upper-cased
  EXPECT_NE(rtf.find("\\fs2 0 "), std::string::npos);  // "2.0": the point became a blank
  const std::string text = os::test::shellOutput("unrtf --text '" + native("c/QX5/TEMP/SEITEN.RTF") + "' 2>&1");
  EXPECT_NE(text.find("Kopf Fett {1} C:\\X"), std::string::npos) << text;
  EXPECT_NE(text.find("Seite zwei"), std::string::npos) << text;
  // The frame is left.
  EXPECT_FALSE(lila::stand(bindung::Bibliothek::Haupt).tabelle);
}

TEST_F(LilaTextDruck, TheEngineGetsTheCallsInOrder) {
  einstellungen("HEADER = \"{\\rtf1 EIGEN \"\r\n");
  write("c/QX5/TEMP/DRUCK.TXT", "A\r\n\x0c" "B\r\n");
  lang::callFunction("LL_EngineProvider", {Value("DOUBLE")});
  // The double answers LlPrint with 1035, a refused first page: told.
  ruf15("LLTxTDruck", {Value("C:\\QX5\\TEMP\\DRUCK.TXT"), Value("TEXT15")});
  EXPECT_TRUE(gemeldet("Textdruck nicht m\x94glich. Fehler 1035"));
  std::vector<int> ordinale;
  for (const auto& a : bindung::doppelAufrufe()) ordinale.push_back(a.ordinal);
  // Open, option, field start, field, printer folder, start, temp path,
  // first page; no page after a refused one: field end, end, close.
  const std::vector<int> soll = {10, 64, 21, 19, 200, 54, 31, 35, 40, 38, 11};
  EXPECT_EQ(ordinale, soll);
  const auto aufrufe = bindung::doppelAufrufe();
  EXPECT_EQ(aufrufe[0].argumente.at(0).asInt(), 0);                   // German
  EXPECT_EQ(aufrufe[3].argumente.at(3).asInt(), 10);                  // the RTF field type
  EXPECT_EQ(aufrufe[4].argumente.at(1).text().size(), 261u);          // MyGetTempPath
  EXPECT_EQ(aufrufe[5].argumente.at(3).asInt(), 512);                 // preview: VORSCHAU "on"
  EXPECT_EQ(aufrufe[5].argumente.at(6).text(), "Preview");
  EXPECT_EQ(aufrufe[6].argumente.at(1).text(), "C:\\QX5\\TEMP\\");
}

TEST_F(LilaTextDruck, TheMarkerFileLetsTheClerkChoose) {
  einstellungen("");
  write("c/QX5/TEMP/DRUCK.TXT", "A\r\n");
  write("c/QX5/TEMP/QXVORSCHAU.AUSWAHL", "");
  lang::callFunction("LL_EngineProvider", {Value("DOUBLE")});
  ruf15("LLTxTDruck", {Value("C:\\QX5\\TEMP\\DRUCK.TXT"), Value("TEXT15")});
  std::vector<int> ordinale;
  for (const auto& a : bindung::doppelAufrufe()) ordinale.push_back(a.ordinal);
  const std::vector<int> soll = {10, 64, 66, 21, 19, 200, 54, 48, 31, 35, 40, 38, 11};
  EXPECT_EQ(ordinale, soll);
  const auto aufrufe = bindung::doppelAufrufe();
  EXPECT_EQ(aufrufe[2].argumente.at(2).text(), "cm32l10ex.llx");
  EXPECT_EQ(aufrufe[6].argumente.at(3).asInt(), 2048);
  EXPECT_EQ(aufrufe[7].argumente.at(2).text(), "Druck");
}

TEST_F(LilaTextDruck, BadInputGetsItsMessages) {
  write("c/QX5/TEMP/DRUCK.TXT", "A\r\n");
  // No settings file: told, nothing printed.
  EXPECT_TRUE(ruf15("LLTxTDruck", {Value("C:\\QX5\\TEMP\\DRUCK.TXT"), Value("TEXT15")}).isNil());
  EXPECT_TRUE(gemeldet("Datei: ") && gemeldet("Datei: K:\\QX5\\FIRMA1\\QXLLTXT.INI nicht vorhanden. !"));
  EXPECT_EQ(Vorschau::anzahl, 0);
  // A raw target with a missing text file: told, 0, nothing written.
  dialogs::reset();
  dialogs::setConfirmBoxesAtOnce(true);
  einstellungen("");
  write("k/QX5/FIRMA1/QXLLTXT.INI", "[ROH]\r\nDOS-DRUCKER = \"C:\\QX5\\TEMP\\ZIEL.PRN\"\r\n");
  EXPECT_EQ(ruf15("LLTxTDruck", {Value("C:\\QX5\\TEMP\\FEHLT.TXT"), Value("ROH")}).asInt(), 0);
  EXPECT_TRUE(gemeldet("Datei: C:\\QX5\\TEMP\\FEHLT.TXT nicht vorhanden !"));
  EXPECT_FALSE(has("c/QX5/TEMP/ZIEL.PRN"));
  // A group the file does not hold: the engine path with empty values,
  // the missing text file gives no page but the job runs and closes.
  dialogs::reset();
  dialogs::setConfirmBoxesAtOnce(true);
  einstellungen("");
  lang::callFunction("LL_EngineProvider", {Value("DOUBLE")});
  ruf15("LLTxTDruck", {Value("C:\\QX5\\TEMP\\FEHLT.TXT"), Value("LEER")});
  ASSERT_FALSE(bindung::doppelAufrufe().empty());
  EXPECT_EQ(bindung::doppelAufrufe().back().ordinal, 11);
  for (const auto& a : bindung::doppelAufrufe()) EXPECT_NE(a.ordinal, 39);  // no field print
  // Without the engine: one line on the console and the system's message.
  dialogs::reset();
  dialogs::setConfirmBoxesAtOnce(true);
  lang::callFunction("LL_EngineProvider", {Value("NONE")});
  testing::internal::CaptureStdout();
  ruf15("LLTxTDruck", {Value("C:\\QX5\\TEMP\\DRUCK.TXT"), Value("TEXT15")});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "CMLL15.DLL cannot be loaded\n");
  EXPECT_TRUE(gemeldet("Report-Engine nicht verf\x81gbar"));
  EXPECT_FALSE(lila::stand(bindung::Bibliothek::Haupt).tabelle);
}

TEST_F(LilaTextDruck, TheRawTargetGetsTheWholeFileAndOnlyTheFirstLineCounts) {
  struct Fall {
    const char* drucker;
    bool roh;
  };
  const Fall faelle[] = {
      {"\"C:\\QX5\\TEMP\\ZIEL.PRN\"", true},
      {"\"  C:\\QX5\\TEMP\\ZIEL.PRN  \" + CHR(13) + CHR(10) + \"LPT2\"", true},
      {"CHR(13) + CHR(10) + \"C:\\QX5\\TEMP\\ZIEL.PRN\"", false},
  };
  const std::string inhalt = std::string("Zeile \x1b" "E1\r\n\x0c" "Zwei\r\n");
  write("c/QX5/TEMP/DRUCK.TXT", inhalt);
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.drucker);
    std::filesystem::remove(native("c/QX5/TEMP/ZIEL.PRN"));
    write("k/QX5/FIRMA1/QXLLTXT.INI", std::string("[ROH]\r\nDOS-DRUCKER = ") + f.drucker +
                                          "\r\nDOS-DRUCKER-CRT = \"OFF\"\r\nLST-DATEI = \"K:\\QX5\\FIRMA1\\QXLLTXT.LST\"\r\n"
                                          "FELD-1 = \"DRUCKFELD\"\r\n");
    lang::callFunction("LL_EngineProvider", {Value("DOUBLE")});
    const Value r = ruf15("LLTxTDruck", {Value("C:\\QX5\\TEMP\\DRUCK.TXT"), Value("ROH")});
    if (f.roh) {
      EXPECT_EQ(r.asInt(), 0);
      EXPECT_EQ(read("c/QX5/TEMP/ZIEL.PRN"), inhalt);
      EXPECT_TRUE(bindung::doppelAufrufe().empty());
    } else {
      EXPECT_TRUE(r.isNil());
      EXPECT_FALSE(has("c/QX5/TEMP/ZIEL.PRN"));
      EXPECT_FALSE(bindung::doppelAufrufe().empty());
    }
    EXPECT_FALSE(has("c/QX5/TEMP/ZIEL.PRN.$QX"));
  }
}

TEST_F(LilaTextDruck, ARawTargetIsReplacedWholeOrToldItCannotBeWritten) {
  write("c/QX5/TEMP/DRUCK.TXT", "neu\r\n");
  write("c/QX5/TEMP/ZIEL.PRN", "alter und l\x84ngerer Inhalt\r\n");
  write("k/QX5/FIRMA1/QXLLTXT.INI", "[ROH]\r\nDOS-DRUCKER = \"C:\\QX5\\TEMP\\ZIEL.PRN\"\r\n"
                                    "[FEHLT]\r\nDOS-DRUCKER = \"C:\\QX5\\FEHLT\\ZIEL.PRN\"\r\n");
  EXPECT_EQ(ruf15("LLTxTDruck", {Value("C:\\QX5\\TEMP\\DRUCK.TXT"), Value("ROH")}).asInt(), 0);
  EXPECT_EQ(read("c/QX5/TEMP/ZIEL.PRN"), "neu\r\n");
  EXPECT_TRUE(dialogs::messageBoxes().empty());
  EXPECT_EQ(ruf15("LLTxTDruck", {Value("C:\\QX5\\TEMP\\DRUCK.TXT"), Value("FEHLT")}).asInt(), 0);
  EXPECT_TRUE(gemeldet("Ausgabe nach " + native("c/QX5/FEHLT/ZIEL.PRN") + " nicht m\x94glich !"));
  EXPECT_FALSE(has("c/QX5/FEHLT"));
}

TEST_F(LilaTextDruck, PartsOfEinOnShowTheTextWindow) {
  const std::string druck = "\x1b" "E Rechnung 4711\r\n\x1b" "F  Gr\x94\xe1" "e\r\n\f";
  write("c/QX5/TEMP/DRUCK.TXT", druck);
  lang::eval("GuiTestLog()");
  const struct {
    const char* crt;
    bool fenster;
  } faelle[] = {{"ON", true}, {"ein", true}, {"N", true}, {"IN", true}, {"OFF", false}, {"AUS", false}, {"", false}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.crt);
    write("k/QX5/FIRMA1/QXLLTXT.INI", std::string("[ROH]\r\nDOS-DRUCKER = \"C:\\QX5\\TEMP\\LPT1.TXT\"\r\n"
                                                  "DOS-DRUCKER-CRT = \"") + f.crt + "\"\r\n");
    write("c/QX5/TEMP/LPT1.TXT", std::string(200, 'x'));
    EXPECT_EQ(ruf15("LLTxTDruck", {Value("C:\\QX5\\TEMP\\DRUCK.TXT"), Value("ROH")}).asInt(), 0);
    EXPECT_EQ(read("c/QX5/TEMP/LPT1.TXT"), druck);
    const std::string log = lang::eval("Variable2Text(GuiTestLog())").text();
    EXPECT_EQ(log.find("Textfenster: Etikettendruck Version 2004.01") != std::string::npos, f.fenster) << log;
  }
}

// The demo's group TEXT15 of QXLLTXT.INI and its project QXLLTXT.LST.
TEST_F(LilaTextDruck, TheDemoGroupPrintsThroughTheLibrary) {
  const std::string demo = std::string(QX_BINARY_DIR) + "/demo/QX5/FIRMA1/";
  for (const char* d : {"QXLLTXT.INI", "QXLLTXT.LST"})
    std::filesystem::copy_file(demo + d, native("k/QX5/FIRMA1/") + d, std::filesystem::copy_options::overwrite_existing);
  write("c/QX5/TEMP/DRUCK.TXT", "Seite eins \x1b" "EFett\x1b" "F\r\n\x0c" "Seite zwei 12,50 EUR\r\n");
  ruf15("LLTxTDruck", {Value("C:\\QX5\\TEMP\\DRUCK.TXT"), Value("TEXT15")});
  ASSERT_EQ(Vorschau::anzahl, 1);
  EXPECT_TRUE(dialogs::messageBoxes().empty());
  EXPECT_NE(Vorschau::gezeigt.find("Seite eins Fett"), std::string::npos) << Vorschau::gezeigt;
  EXPECT_NE(Vorschau::gezeigt.find("Seite zwei"), std::string::npos) << Vorschau::gezeigt;
  EXPECT_EQ(seiten(Vorschau::gezeigt), 2) << Vorschau::gezeigt;
}

TEST_F(LilaTextDruck, MyGetTempPathGivesTheFolderNulPadded) {
  lang::setVariable("cQXTemp", Value("C:\\QX5\\TEMP\\"));
  const std::string t = lila::MyGetTempPath();
  ASSERT_EQ(t.size(), 261u);
  EXPECT_EQ(t.substr(0, t.find('\0')), "C:\\QX5\\TEMP\\");
  EXPECT_EQ(t.find_first_not_of('\0', 12), std::string::npos);
  // By name, as a caller of the library: a buffer by reference is filled,
  // one too small gets nothing and the size it needs.
  lang::declarePublic("cPuffer", Value(std::string(20, ' ')));
  EXPECT_EQ(lang::eval("GetTempPathA(20, @cPuffer)").asInt(), 12);
  EXPECT_EQ(lang::getVariable("cPuffer").text().substr(0, 13), std::string("C:\\QX5\\TEMP\\") + '\0');
  lang::setVariable("cPuffer", Value(std::string(5, ' ')));
  EXPECT_EQ(lang::eval("GetTempPathA(5, @cPuffer)").asInt(), 13);
  EXPECT_EQ(lang::getVariable("cPuffer").text(), std::string(5, ' '));
  EXPECT_EQ(lang::eval("LEN(MyGetTempPath())").asInt(), 261);
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

TEST(LilaTextDruckName, TheAccountingKeepsTheReportPrintingsTextPrint) {
  const lang::FunctionEntry* von15 = lang::findFunction("LLTxTDruck", "QXVYKLILA15");
  const lang::FunctionEntry* vonBasis = lang::findFunction("LLTxTDruck", "QXVYKBASICS");
  ASSERT_NE(von15, nullptr);
  ASSERT_NE(vonBasis, nullptr);
  EXPECT_EQ(von15->module, "QXVYKLILA15");
  EXPECT_EQ(vonBasis->module, "QXVYKBASICS");
  EXPECT_EQ(lang::findFunction("LLTxTDruck", "QXVYKFIBU")->module, "QXVYKBASICS");
  for (const char* n : {"DefineListLayout", "MyGetTempPath", "GetTempPathA"})
    EXPECT_NE(lang::findFunction(n, "QXVYKLILA15"), nullptr) << n;
}

}  // namespace
}  // namespace qx
