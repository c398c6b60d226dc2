// A message box on the Qt screen at 96 and 120 pixels per inch: a print
// that cannot be written names a long folder after a line break; the box
// shows the whole message, on the screen and inside its own edges (laid on
// one line the message would need a box wider than the screen).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/gui/qt/qt_offscreen_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using MeldungQt = FibuDemo;

TEST_F(MeldungQt, ALongMessageIsShownWholeInsideTheBox) {
  if (!std::filesystem::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so")) GTEST_SKIP() << "no Qt backend";
  env_.set("QX_GUI", "qt");
  env_.set("QT_QPA_PLATFORM", gui::test::offscreenPlatform(dir_.path()));
  const std::string text =
      "'Drucken nicht m' + CHR(148) + 'glich:' + CHR(13) + CHR(10) + "
      "'R:\\QX5\\TEMP\\DRUCK\\FIRMA1\\LISTEN\\MONATSABSCHLUSS\\MAI 2024\\KOPIEN\\ENDFASSUNG\\FUER DEN "
      "STEUERBERATER\\ABGABE JUNI 2024\\ZWEITE FASSUNG NACH DER PRUEFUNG DURCH DIE GESCHAEFTSFUEHRUNG\\QXLISTESUSA-1.pdf'";
  for (const char* ppi : {"96", "120"}) {
    env_.set("QX_GUI_PPI", ppi);
    auto r = eval({"cF := '-', cD := ''",
                   "GuiTestClock(36000), GuiTestScript({{'EVAL', 'cF := Variable2Text(GuiTestScreen(NIL, cQXTemp + "
                   "\"MELDUNG.PNG\")), cD := GuiTestDump()', 'QxMsgBox2'}, 13}), QxMsgBox(" + text + ")",
                   "cF", "IF('QXLISTESUSA-1.pdf' $ cD .AND. 'Drucken nicht' $ cD, 'ganz', cD)"});
    ASSERT_EQ(r.size(), 4u) << output_;
    EXPECT_EQ(r[2], "\"{}\"") << ppi << "\n" << output_;
    EXPECT_EQ(r[3], "\"ganz\"") << ppi << "\n" << output_;
  }
}

}  // namespace
}  // namespace qx::fibu::test
