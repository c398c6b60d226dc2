// A search list of the demo drawn into a window of the caller ("/SAY") on
// the Qt screen, at 96 and 120 pixels per inch, with its header rows and
// without: the screen check finds every part inside its parent.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/gui/qt/qt_offscreen_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using SayListeQt = FibuDemo;

TEST_F(SayListeQt, TheListLiesInsideItsAreaOnTheScreen) {
  if (!std::filesystem::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so")) GTEST_SKIP() << "no Qt backend";
  env_.set("QX_GUI", "qt");
  // A clerk's screen of 1280 x 1024 (Qt's own offscreen screen is smaller).
  env_.set("QT_QPA_PLATFORM", gui::test::offscreenPlatform(dir_.path()));
  // The demo's group list has two header rows; without them its area is
  // lowest.
  const std::string ohneKopf =
      "MENU->(DBEVAL({|| MENU->(RLOCK()), MENU->TEXT := '/T<BWA-Gruppen/T> Q=27 Q=13', MENU->(DBUNLOCK())}, "
      "{|| TRIM(MENU->MENU) == 'FI VERW BWA' .AND. MENU->FART == 'I'}))";
  // (the change to the mask stays in the copy: the runs with header rows first)
  for (bool kopf : {true, false}) {
    for (const char* ppi : {"96", "120"}) {
      env_.set("QX_GUI_PPI", ppi);
      auto r = eval({kopf ? std::string("NIL") : ohneKopf,
                     "oD := GuiDialog():new(NIL, NIL, {10,10}, {800,600}), oD:create(), oD:show()",
                     "DBSELECTAREA('INFO'), o := QXSUCHE('FI VERW BWA', 'INFO', '/SAY', '', oD:drawingArea)",
                     "Variable2Text(GuiTestScreen(oD, ''))"});
      ASSERT_EQ(r.size(), 4u) << output_;
      EXPECT_EQ(r[3], "\"{}\"") << ppi << " " << kopf << "\n" << output_;
    }
  }
}

}  // namespace
}  // namespace qx::fibu::test
