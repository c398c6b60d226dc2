// A window is moved back onto the screen, never resized: below the screen's
// bottom, above its top, beyond its right or left edge, and larger than the
// screen (its top-left corner stays on it).
#include "platform/gui/gui_testutil.h"
#include "platform/gui/on_the_screen.h"
#include "platform/gui/window.h"

namespace qx::gui {
namespace {

using test::make;
using test::xy;

TEST(OnTheScreen, MovedBackKeepingItsSize) {
  struct Case {
    const char* what;
    Rect in, out;
  } cases[] = {
      {"inside", {32, 16, 608, 640}, {32, 16, 608, 640}},
      {"below the bottom", {32, -20, 608, 577}, {32, 0, 608, 577}},
      {"above the top", {60, 20, 828, 1011}, {60, 13, 828, 1011}},
      {"beyond the right edge", {900, 10, 600, 300}, {680, 10, 600, 300}},
      {"left of the screen", {-5, 10, 600, 300}, {0, 10, 600, 300}},
      {"taller than the screen", {10, 10, 600, 1100}, {10, -76, 600, 1100}},
      {"wider than the screen", {10, 10, 1300, 300}, {0, 10, 1300, 300}},
  };
  for (const Case& c : cases) {
    const Rect r = onTheScreen(c.in, 1280, 1024);
    EXPECT_EQ(r.x, c.out.x) << c.what;
    EXPECT_EQ(r.y, c.out.y) << c.what;
    EXPECT_EQ(r.w, c.out.w) << c.what;
    EXPECT_EQ(r.h, c.out.h) << c.what;
  }
}

class KeepOnTheScreen : public test::GuiTest {};

// The headless desktop is 1920 x 1080: a window reaching above it comes down,
// one on the screen stays.
TEST_F(KeepOnTheScreen, AWindowAboveTheTopComesDown) {
  auto d = make<Dialog>("GuiDialog", {}, xy(100, 500), xy(400, 700));
  EXPECT_TRUE(keepOnTheScreen(*d));
  EXPECT_EQ(d->rect().y, 380);
  EXPECT_EQ(d->rect().h, 700);
  EXPECT_FALSE(keepOnTheScreen(*d));
  EXPECT_EQ(d->rect().x, 100);
}

}  // namespace
}  // namespace qx::gui
