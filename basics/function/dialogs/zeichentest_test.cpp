// The drawing demo driven by the scripted driver: its menu bar changes the
// title and ends the loop, as does closing the window; the painted static.
#include <gtest/gtest.h>

#include <string>

#include "basics/function/dialogs/dialogs.h"
#include "platform/gui/controls.h"
#include "platform/gui/driver.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/presspace.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::dialogs {
namespace {

using lang::Value;

// The tests feed the demo scripted steps and judge it from outside, by the caption left on its
// window and the operations recorded on a static. Since drawtest blocks in its own loop, the steps
// are queued before it is called and its return already proves that the loop ended. DTest is
// called directly with a presentation space of the test's own.
Value arr(std::vector<Value> v) { return Value::array(std::move(v)); }
Value menu(const char* sub, const char* item) { return arr({Value("MENUBAR"), Value(sub), Value(item)}); }

class DrawTest : public gui::test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // A virtual clock frees the scripted runs from real time.
    gui::driver::useVirtualClock(36000);
  }
  static gui::PartRef window() {
    // Both spellings are needed: the window starts as "test" and begins with "TEST" only after a
    // menu item has retitled it.
    for (const gui::PartRef& w : gui::desktop()->childList())
      if (w->captionText().starts_with("TEST") || w->captionText() == "test") return w;
    return nullptr;
  }
};

TEST_F(DrawTest, MenusRetitleAndEveryWayOutEndsTheLoop) {
  struct Case {
    const char* what;
    std::vector<Value> steps;
    const char* title;
  } cases[] = {
      {"Open, then closed", {menu("File", "Open...\tCtrl+O"), arr({Value("CLOSE")})}, "TEST   [Open selected]"},
      {"Save, then Quit",
       {menu("File", "Save\tCtrl+S"), menu("File", "Quit\tAlt+F4")},
       "TEST   [Save selected]"},
      {"closed at once", {arr({Value("CLOSE")})}, "test"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Script captions leave out the tilde but keep the tab and shortcut, as in "Save\tCtrl+S" for
    // the item "~Save\tCtrl+S".
    gui::driver::script(arr(c.steps));
    lang::eval("drawtest()");
    gui::PartRef w = window();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->captionText(), c.title);
    // No steps left means the loop did not end before the script was used up.
    EXPECT_EQ(gui::driver::stepsLeft(), 0);
    // The window outlives drawtest, so it is removed here; otherwise window() could find it again
    // in the next case.
    w->destroy();
  }
}

TEST_F(DrawTest, TheStaticIsPaintedOnlyForItsDrawActions) {
  // 33 combines the two accepted bits 1 and 32 and must still paint nothing, as must 2.
  for (long long action : {0LL, 1LL, 32LL, 2LL, 33LL}) {
    auto s = gui::test::make<gui::Static>("GuiStatic", gui::desktop()->self(), gui::test::xy(0, 0),
                                          gui::test::xy(200, 100));
    s->create();
    auto ps = std::make_shared<gui::PresSpace>();
    ps->setDevice(s);
    ps->lock();
    lang::callFunction("DTest", {Value(std::static_pointer_cast<lang::Object>(ps)),
                                 arr({Value(1), Value(action), Value(0), arr({})}), s->self()});
    ps->unlock();
    std::string all;
    // The recorded operations are joined into one text, so the checks do not depend on their
    // order.
    for (const gui::DrawOp& op : s->drawOps()) all += op.toString() + "\n";
    const bool painted = action == 0 || action == 1 || action == 32;
    EXPECT_EQ(all.find("Graphic path filled") != std::string::npos, painted) << action << "\n" << all;
    EXPECT_EQ(all.find("Graphic path outlined") != std::string::npos, painted) << action;
    s->destroy();
  }
}

}  // namespace
}  // namespace qx::dialogs
