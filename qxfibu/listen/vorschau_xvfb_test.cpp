// The account list of KONTOLISTE15.INI (engine version 15) printed into the
// preview of qxfwin on a real X server (Xvfb, Qt's xcb platform): the
// preview's window shows the page, in its own picture taken at once and on
// the screen itself (the server's frame buffer), and the PDF the preview
// shows holds the list.  Pictures in <screenshots>/xvfb/vorschau15/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/xvfb_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

using Vorschau15Xvfb = XvfbProgramm;

TEST_F(Vorschau15Xvfb, TheAccountListOfVersion15ShowsItsPageInThePreview) {
  gemeinsameTabellen();
  // In the preview: its picture and what it shows at once, then, a second
  // later, the screen; Esc closes the preview, and the program ends.
  const std::string skript =
      "GuiTestClock(36000)\n"
      "GuiTestScript({\"demo\", 13, {\"EVAL\", \"LiLaDruck(cQXLaufwerk + cQXVerzeichniss + 'KONTOLISTE15.INI', '')\"}, "
      "{\"EVAL\", \"oV := GuiActiveWindow(), aF := GuiTestScreen(oV, 'R:\\SHOT\\VORSCHAU.PNG'), cPdf := '', "
      "AEVAL(oV:drawingArea:childList(), {|o| IIF(o:className() == 'GuiActiveXHost', cPdf := o:GetProperty('src'), "
      "NIL)}), QXFILECOPY(cPdf, 'R:\\SHOT\\VORSCHAU.PDF'), QxStrfile(oV:title + '|' + oLiLa:cLLVersionAktuell + '|' + "
      "LTRIM(STR(oV:currentPos()[1])) + '|' + LTRIM(STR(oV:currentPos()[2])) + '|' + LTRIM(STR(oV:currentSize()[1])) "
      "+ '|' + LTRIM(STR(oV:currentSize()[2])) + '|' + Variable2Text(aF), 'R:\\SHOT\\VORSCHAU.TXT', .F.)\"}, "
      "{\"EVAL\", \"RUNSHELL('1', 'C:\\usr\\bin\\sleep'), QXFILECOPY('R:\\XVFB\\Xvfb_screen0', 'R:\\SHOT\\SCREEN.XWD')\"}, "
      "27, {\"MENUBAR\", \"System\", \"Ende\"}})\n";
  ASSERT_EQ(qxfwin(skript), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");

  // The preview of the list's layout, of the definition with version 15;
  // nothing of it lies outside its window (the screen check is empty).
  const std::string info = read("SHOT/VORSCHAU.TXT");
  const std::vector<std::string> f = felder(info);
  ASSERT_EQ(f.size(), 7u) << info << output_;
  EXPECT_EQ(f[0], "Vorschau KONTOLISTE.LST");
  EXPECT_EQ(f[1], "15");
  EXPECT_EQ(f[6], "{}");

  // The PDF the preview shows holds the account list.
  ASSERT_TRUE(fs::exists(dir_ / "SHOT/VORSCHAU.PDF")) << info;
  const std::string text = os::test::shellOutput("pdftotext -layout '" + std::string(dir_ / "SHOT/VORSCHAU.PDF") + "' - 2>&1");
  EXPECT_NE(text.find("Kontenliste"), std::string::npos) << text;
  EXPECT_NE(text.find("10000    M\xc3\xbcller Maschinenbau GmbH"), std::string::npos) << text;

  // The window's picture, taken the moment the preview waits: its page
  // (left of the scroll bar, above the buttons) holds the list's text; an
  // empty page is white on grey.
  const Bildpunkte fenster = bildpunkte(dir_ / "SHOT/VORSCHAU.PNG", 20, 20, 760, 880);
  EXPECT_GT(fenster.punkte, 500000) << fenster.ausgabe;
  EXPECT_GT(fenster.dunkel, 5000) << fenster.ausgabe;
  EXPECT_EQ(fenster.farbe, "FFFFFF") << fenster.ausgabe;

  // The screen shows the same: at the window's place (the model's frame,
  // y up from the screen's lower edge of 1024 rows) the page with text.
  const int x = std::atoi(f[2].c_str()), y = std::atoi(f[3].c_str());
  const int w = std::atoi(f[4].c_str()), h = std::atoi(f[5].c_str());
  const int oben = 1024 - (y + h);
  const Bildpunkte schirm = bildpunkte(dir_ / "SHOT/SCREEN.XWD", x + 40, oben + 60, w - 110, h - 160);
  EXPECT_GT(schirm.punkte, 400000) << schirm.ausgabe << " " << info;
  EXPECT_GT(schirm.dunkel, 5000) << schirm.ausgabe << " " << info;
  EXPECT_EQ(schirm.farbe, "FFFFFF") << schirm.ausgabe;

  bildBehalten(dir_ / "SHOT/VORSCHAU.PNG", "vorschau15");
}

}  // namespace
}  // namespace qx::fibu::test
