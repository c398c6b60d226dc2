// The raw print of printer text through the text window (DOS-DRUCKER-CRT):
// the target gets the print file's bytes, the window is shown meanwhile as
// the main window and the main window is the old one afterwards.
#include <gtest/gtest.h>

#include <filesystem>

#include "basics/druck/lilafunktion.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateitest_util.h"
#include "platform/gui/runtime.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx {
namespace {

using lang::Value;

// The DOS-DRUCKER entry written by ini() makes LLTxTDruck take its raw branch, which returns
// before any RTF page is built.
class Textfenster : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    std::filesystem::create_directories(native("c/QX5/TEMP"));
    dialogs::reset();
    lang::eval("GuiTestLog()");
    setPublic("oQXHaupt", Value("Hauptfenster"));
  }
  // The target carries a path and an extension, so istGeraet does not take it for a printer device
  // and the print goes through the side file and the rename.
  void ini(const std::string& crt) {
    write("k/QX5/FIRMA1/QXLLTXT.INI", "[STANDARD]\r\nDOS-DRUCKER = \"C:\\QX5\\TEMP\\LPT1.TXT\"\r\n"
                                      "DOS-DRUCKER-CRT = \"" + crt + "\"\r\n");
  }
  test::PublicsKept kept_{{"oQXHaupt"}};
};

TEST_F(Textfenster, ThePrintFileGoesToTheTargetWhileTheWindowShowsIt) {
  // The literals are split where E, F or e follows a hex escape, since the compiler would
  // otherwise read that letter as a further hex digit.
  const std::string druck = "\x1b@\x1b" "E Rechnung 4711\r\n\x1b" "F  Gr\x94\xe1" "e 1.234,50\r\n\f";
  write("c/QX5/TEMP/DRUCK.TXT", druck);
  // The switch is upper-cased before it is looked up in "EIN,ON", so "ein" counts as on. The empty
  // value is the edge case: an empty string is found at position 0 of any text, and only the
  // separate check for empty keeps the window off.
  const struct {
    const char* crt;
    bool fenster;
  } faelle[] = {{"ein", true}, {"ON", true}, {"AUS", false}, {"", false}};
  for (const auto& f : faelle) {
    ini(f.crt);
    // The target is replaced, not appended to.
    write("c/QX5/TEMP/LPT1.TXT", std::string(200, 'x'));
    EXPECT_EQ(lang::eval("LLTxTDruck('C:\\QX5\\TEMP\\DRUCK.TXT', 'STANDARD')").asInt(), 0) << f.crt;
    EXPECT_EQ(read("c/QX5/TEMP/LPT1.TXT"), druck) << f.crt;
    // The off cases come after the on cases, so they can pass only if reading the log also empties
    // it.
    const std::string log = lang::eval("Variable2Text(GuiTestLog())").text();
    EXPECT_EQ(log.find("Textfenster: Etikettendruck Version 2004.01") != std::string::npos, f.fenster) << f.crt << log;
    EXPECT_EQ(lang::eval("oQXHaupt").text(), "Hauptfenster") << f.crt;
    const gui::PartRef aktiv = gui::activeWindow();
    EXPECT_TRUE(!aktiv || aktiv->captionText() != "Etikettendruck Version 2004.01") << "the window is gone";
  }
}

TEST_F(Textfenster, AMissingFileOrTargetIsReported) {
  ini("EIN");
  EXPECT_EQ(lang::eval("LLTxTDruck('C:\\QX5\\TEMP\\FEHLT.TXT', 'STANDARD')").asInt(), 0);
  // back() on an empty list is undefined, so the test stops here when no message was recorded.
  ASSERT_FALSE(dialogs::messageBoxes().empty());
  EXPECT_EQ(dialogs::messageBoxes().back().text, "Datei: " + native("c/QX5/TEMP/FEHLT.TXT") + " nicht vorhanden !");
  write("c/QX5/TEMP/DRUCK.TXT", "Zeile\r\n");
  write("k/QX5/FIRMA1/QXLLTXT.INI", "[STANDARD]\r\nDOS-DRUCKER = \"C:\\QX5\\FEHLT\\LPT1.TXT\"\r\n"
                                    "DOS-DRUCKER-CRT = \"EIN\"\r\n");
  // The target's directory does not exist, so the write fails while the text window is up. The
  // result is still 0; the message is the only sign of the failure, and the main window must be
  // put back on this path too.
  EXPECT_EQ(lang::eval("LLTxTDruck('C:\\QX5\\TEMP\\DRUCK.TXT', 'STANDARD')").asInt(), 0);
  EXPECT_EQ(dialogs::messageBoxes().back().text, "Ausgabe nach " + native("c/QX5/FEHLT/LPT1.TXT") + " nicht m\x94glich !");
  EXPECT_EQ(lang::eval("oQXHaupt").text(), "Hauptfenster");
}

}  // namespace
}  // namespace qx
