// Printer text printed as RTF pages through the print function, the stack
// and the engine; read back by pdftotext and unrtf.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "basics/druck/lila.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateitest_util.h"
#include "basics/listlabel/binding.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/table/workarea.h"
#include "platform/os/os_testutil.h"

namespace qx {
namespace {

using lang::Value;

// Both are plain globals because the preview hook is a bare function that cannot reach the
// fixture. SetUp clears them, so the count starts at 0 in each test.
std::string gezeigt;
int vorschauen = 0;
void vorschau(const std::string& pdf, const std::string&) {
  ++vorschauen;
  // pdftotext closes each page with a form feed, which the tests use to count and split pages. A
  // second preview overwrites the text of the first, so after several previews the last one is
  // left. The error output is merged in, so a failed call shows up in the test's message.
  gezeigt = os::test::shellOutput("pdftotext -layout '" + os::toNativePath(pdf).path + "' - 2>&1");
}

class TextDruck : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    std::filesystem::create_directories(native("c/QX5/TEMP"));
    lang::releasePublic("oLiLa");
    write("k/QX5/FIRMA1/QXLLTXT.LST", "[QXLAYOUT]\r\nZEILEN = 80\r\n[ZEILE]\r\n{DRUCKFELD}\r\n");
    gezeigt.clear();
    vorschauen = 0;
    fensterVorher_ = vorschauFenster();
    setVorschauFenster(&vorschau);
  }
  // The former hook goes back first. The print job is reset while the tables are still open, and
  // the base class cleans up last.
  void TearDown() override {
    setVorschauFenster(fensterVorher_);
    if (lang::ObjectRef o = druck::aktuellerJob()) druck::liLaReset(*o);
    table::closeAll();
    Installation::TearDown();
  }
  // The extra lines land between the last line of [PARAMETER] and the heading [POS]. They must
  // therefore be whole lines ending in CR LF, or the heading would be glued to them.
  void einstellungen(const std::string& parameter) {
    write("k/QX5/FIRMA1/QXLLTXT.INI",
          "[QXLILA]\r\nDOS-DRUCKER = \"\"\r\nSCHRIFT-10 = \"2.0\"\r\nSCHRIFT-12 = \"17\"\r\nSCHRIFT-15 = \"14\"\r\n"
          "SCHRIFT-ART = \"Courier New\"\r\n[PARAMETER]\r\nDatei = \"QXLLTXT.LST\"\r\nLLVERSION = \"23\"\r\n"
          "FUNCTION NACH POSITION = 1\r\nVorschau = \"ON\"\r\n" + parameter +
          "[POS]\r\nDruckFeld = cRTFSeite\r\n[DEFINITION]\r\nDruckFeld = {\"RTF\",10,0,\"XX\"}\r\n");
  }
  // The literals are split because a hex escape swallows every hex digit after it: "\x1bE" would
  // be read as one number instead of ESC and the letter E.
  static constexpr const char* kText =
      "Kopf \x1b" "EFett\x1b" "F {1} C:\\X\r\nZeile zwei Gr\x94\xe1" "e\r\n\x0c" "Seite zwei\r\n\x0c" "\x0c" "Vier\r\n\x0c";
  VorschauFenster fensterVorher_ = nullptr;
  test::PublicsKept kept_{{"oLiLa", "cLiLaStapelDruck", "nLiLaStapelAnzahl", "CP_START"}};
};

TEST_F(TextDruck, PagesAtFormFeedsGoIntoOneStackAndShowTheirText) {
  einstellungen("");
  write("c/QX5/TEMP/DRUCK.TXT", kText);
  lang::callFunction("LLTxTDruck", {Value("C:\\QX5\\TEMP\\DRUCK.TXT"), Value("QXLILA")});
  EXPECT_EQ(vorschauen, 1);  // one stack, one preview
  // The ESC sequences must be gone from the line, while the braces and the backslash, control
  // characters in RTF, must come through as text.
  EXPECT_NE(gezeigt.find("Kopf Fett {1} C:\\X"), std::string::npos) << gezeigt;
  EXPECT_NE(gezeigt.find("Zeile zwei Größe"), std::string::npos) << gezeigt;
  EXPECT_NE(gezeigt.find("Seite zwei"), std::string::npos);
  EXPECT_NE(gezeigt.find("Vier"), std::string::npos);
  // Four pages (the third empty), no empty page after the last form feed.
  int seiten = 0;
  for (char c : gezeigt) seiten += c == '\f';
  EXPECT_EQ(seiten, 4) << gezeigt;
  EXPECT_LT(gezeigt.find("Zeile zwei"), gezeigt.find('\f'));
}

// A long text: every page through the one stack, in order, each page's
// lines on its page, no page lost or doubled.
TEST_F(TextDruck, ManyPagesKeepTheirOrderAndTheirLines) {
  einstellungen("");
  std::string text;
  for (int s = 1; s <= 30; ++s) {
    text += "\x1b" "ESeite " + std::to_string(s) + "\x1b" "F\r\n";
    for (int z = 1; z <= 3; ++z) text += "Zeile " + std::to_string(z) + " von Seite " + std::to_string(s) + "\r\n";
    text += "\x0c";
  }
  write("c/QX5/TEMP/DRUCK.TXT", text);
  lang::callFunction("LLTxTDruck", {Value("C:\\QX5\\TEMP\\DRUCK.TXT"), Value("QXLILA")});
  EXPECT_EQ(vorschauen, 1);
  // Each form feed opens a new entry, so 30 pages first give 31 entries. The last is dropped if it
  // is blank; real text after the final form feed would stay and break the count.
  std::vector<std::string> seiten{""};
  for (char c : gezeigt) {
    if (c == '\f') seiten.emplace_back();
    else seiten.back() += c;
  }
  if (!seiten.empty() && seiten.back().find_first_not_of(" \n") == std::string::npos) seiten.pop_back();
  ASSERT_EQ(seiten.size(), 30u) << gezeigt;
  for (int s = 1; s <= 30; ++s) {
    const std::string& seite = seiten[static_cast<std::size_t>(s - 1)];
    const std::string n = std::to_string(s);
    // The line end belongs to the search text, since "Seite 1" alone would also be found in "Seite
    // 10".
    EXPECT_NE(seite.find("Seite " + n + "\n"), std::string::npos) << seite;
    const std::size_t z1 = seite.find("Zeile 1 von Seite " + n + "\n"), z3 = seite.find("Zeile 3 von Seite " + n + "\n");
    ASSERT_NE(z1, std::string::npos) << seite;
    // A missing line has to stop the test here: npos is the largest position, so the comparison
    // below would pass with it.
    ASSERT_NE(z3, std::string::npos) << seite;
    EXPECT_LT(z1, z3);
  }
}

TEST_F(TextDruck, EveryPageOnItsOwnAndTheTestFiles) {
  einstellungen("TXT-STAPELDRUCK = \"off\"\r\n");
  write("c/QX5/TEMP/DRUCK.TXT", kText);
  lang::declarePublic("CP_START", Value("/TEST"));
  setPublic("cp_sbnr", Value("7 "));
  lang::callFunction("LLTxTDruck", {Value("C:\\QX5\\TEMP\\DRUCK.TXT"), Value("QXLILA")});
  // Without the stack each page is a print with its own preview, the empty third page included.
  EXPECT_EQ(vorschauen, 4);
  // The name is RTF, the trimmed cp_sbnr and the page in three digits: "7 " and page 1 give
  // RTF7001.
  ASSERT_TRUE(has("c/QX5/TEMP/RTF7001"));
  ASSERT_TRUE(has("c/QX5/TEMP/RTF7004"));
  EXPECT_FALSE(has("c/QX5/TEMP/RTF7005"));
  const std::string rtf = read("c/QX5/TEMP/RTF7001");
  EXPECT_NE(rtf.find("\\fs2 0 "), std::string::npos) << "the point of SCHRIFT-10 is a blank\n" << rtf;
  EXPECT_NE(rtf.find("COURIER NEW"), std::string::npos) << "the text print upper-cases the face";
  const std::string text = os::test::shellOutput("unrtf --text '" + native("c/QX5/TEMP/RTF7001") + "' 2>/dev/null");
  EXPECT_NE(text.find("Kopf Fett {1} C:\\X"), std::string::npos) << text;
}

TEST_F(TextDruck, MissingSettingsOrFile) {
  dialogs::reset();
  dialogs::setConfirmBoxesAtOnce(true);
  // A missing settings file yields nil, whereas the raw output below yields 0.
  EXPECT_TRUE(lang::callFunction("LLTxTDruck", {Value("C:\\QX5\\TEMP\\DRUCK.TXT"), Value("QXLILA")}).isNil());
  ASSERT_FALSE(dialogs::messageBoxes().empty());
  EXPECT_EQ(dialogs::messageBoxes().back().text, "Datei: " + native("k/QX5/FIRMA1/QXLLTXT.INI") + " nicht vorhanden. !");
  // Raw output to a target: the file is copied; a missing file is told.
  write("k/QX5/FIRMA1/QXLLTXT.INI", "[QXLILA]\r\nDOS-DRUCKER = \"C:\\QX5\\TEMP\\LPT1.OUT\" + CHR(13) + CHR(10) + \"x\"\r\n");
  write("c/QX5/TEMP/DRUCK.TXT", kText);
  EXPECT_EQ(lang::callFunction("LLTxTDruck", {Value("C:\\QX5\\TEMP\\DRUCK.TXT"), Value("QXLILA")}).asInt(), 0);
  // The copy must match byte for byte, with escape sequences and form feeds still in it.
  EXPECT_EQ(read("c/QX5/TEMP/LPT1.OUT"), kText);
  // The result is 0 for a missing text file too, so the message is what tells the two cases apart.
  EXPECT_EQ(lang::callFunction("LLTxTDruck", {Value("C:\\QX5\\TEMP\\FEHLT.TXT"), Value("QXLILA")}).asInt(), 0);
  EXPECT_EQ(dialogs::messageBoxes().back().text, "Datei: " + native("c/QX5/TEMP/FEHLT.TXT") + " nicht vorhanden !");
  // Neither the failed calls nor the raw copy may open a preview.
  EXPECT_EQ(vorschauen, 0);
}

}  // namespace
}  // namespace qx
