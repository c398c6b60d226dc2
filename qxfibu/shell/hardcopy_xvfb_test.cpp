// System / Hardcopy in qxfwin on a real X server (Xvfb, Qt's xcb
// platform): the desktop's picture the hardcopy takes by Print Screen has
// the screen's size (1280 x 1024) and shows what the X server's frame
// buffer shows, the main window's picture is written beside it, and
// "Drucken" prints into the print folder.  The pictures in
// <screenshots>/xvfb/hardcopy/.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/xvfb_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

using HardcopyXvfb = XvfbProgramm;

std::uint32_t le32(const std::string& d, std::size_t at) {
  return static_cast<std::uint8_t>(d[at]) | static_cast<std::uint8_t>(d[at + 1]) << 8 |
         static_cast<std::uint8_t>(d[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(d[at + 3])) << 24;
}

// The width and height a JPEG's frame header gives; 0, 0 when none.
std::pair<int, int> jpegGroesse(const std::string& d) {
  for (std::size_t i = 2; i + 9 < d.size();) {
    if (static_cast<std::uint8_t>(d[i]) != 0xFF) return {0, 0};
    const std::uint8_t m = static_cast<std::uint8_t>(d[i + 1]);
    const std::size_t len = static_cast<std::uint8_t>(d[i + 2]) << 8 | static_cast<std::uint8_t>(d[i + 3]);
    if (m >= 0xC0 && m <= 0xC3) {
      const int h = static_cast<std::uint8_t>(d[i + 5]) << 8 | static_cast<std::uint8_t>(d[i + 6]);
      const int w = static_cast<std::uint8_t>(d[i + 7]) << 8 | static_cast<std::uint8_t>(d[i + 8]);
      return {w, h};
    }
    i += 2 + len;
  }
  return {0, 0};
}

TEST_F(HardcopyXvfb, TheDesktopPictureHasTheScreensSizeAndShowsTheScreen) {
  env_.set("QX_PRINT_DIR", "R:\\DRUCK\\");
  fs::create_directories(dir_ / "DRUCK");
  // The screen as the X server has it is copied at the moment the form
  // shows, beside the pictures the hardcopy took just before.
  const std::string skript =
      "GuiTestScript({\"demo\", 13, {\"MENUBAR\", \"System\", \"Hardcopy\"}, {\"EVAL\", "
      "\"QXFILECOPY('R:\\XVFB\\Xvfb_screen0', 'R:\\SHOT\\SCREEN.XWD')\"}, {\"CLICK\", \"Drucken\"}, "
      "{\"EVAL\", \"QxStrfile(Variable2Text(GuiTestLog()), 'R:\\SHOT\\LOG.TXT', .F.)\"}, 13, "
      "{\"MENUBAR\", \"System\", \"Ende\"}})\n";
  ASSERT_EQ(qxfwin(skript), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");

  const std::string bmp = read("TEMP/QXHARDCOPYDESKTOP.BMP");
  ASSERT_GT(bmp.size(), 54u) << output_;
  ASSERT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(le32(bmp, 18), 1280u);
  EXPECT_EQ(static_cast<std::int32_t>(le32(bmp, 22)) < 0 ? -static_cast<std::int32_t>(le32(bmp, 22))
                                                          : static_cast<std::int32_t>(le32(bmp, 22)),
            1024);
  const std::pair<int, int> jpg = jpegGroesse(read("TEMP/QXHARDCOPYDESKTOP.JPG"));
  EXPECT_EQ(jpg, std::make_pair(1280, 1024));
  EXPECT_TRUE(fs::exists(dir_ / "TEMP/QXHARDCOPY.JPG"));

  // The dump shows the screen as the frame buffer has it: the bare screen
  // (its most frequent colour) as much of it, and where the main window
  // stands (the lower left quarter of the screen lies inside it) the
  // window's ground with its texts.
  const Bildpunkte dump = bildpunkte(dir_ / "TEMP/QXHARDCOPYDESKTOP.BMP", 0, 0, 1280, 1024);
  const Bildpunkte schirm = bildpunkte(dir_ / "SHOT/SCREEN.XWD", 0, 0, 1280, 1024);
  ASSERT_EQ(dump.punkte, 1280L * 1024) << dump.ausgabe;
  EXPECT_EQ(dump.farbe, schirm.farbe) << dump.ausgabe << " / " << schirm.ausgabe;
  EXPECT_NEAR(dump.farbPunkte, schirm.farbPunkte, dump.punkte / 100) << dump.ausgabe << " / " << schirm.ausgabe;
  EXPECT_LT(dump.farbPunkte, dump.punkte * 9 / 10) << dump.ausgabe;
  const Bildpunkte dumpFenster = bildpunkte(dir_ / "TEMP/QXHARDCOPYDESKTOP.BMP", 0, 512, 640, 512);
  const Bildpunkte schirmFenster = bildpunkte(dir_ / "SHOT/SCREEN.XWD", 0, 512, 640, 512);
  EXPECT_EQ(dumpFenster.farbe, schirmFenster.farbe) << dumpFenster.ausgabe << " / " << schirmFenster.ausgabe;
  EXPECT_NE(dumpFenster.farbe, dump.farbe) << dumpFenster.ausgabe;
  EXPECT_GT(dumpFenster.dunkel, 0) << dumpFenster.ausgabe;

  EXPECT_NE(read("SHOT/LOG.TXT").find("Hardcopy gedruckt: R:\\DRUCK\\QXHARDCOPY-1.pdf"), std::string::npos)
      << read("SHOT/LOG.TXT");
  EXPECT_EQ(read("DRUCK/QXHARDCOPY-1.pdf").substr(0, 5), "%PDF-");
  bildBehalten(dir_ / "TEMP/QXHARDCOPYDESKTOP.JPG", "hardcopy");
}

}  // namespace
}  // namespace qx::fibu::test
