// A window's frame states and the normal rectangle it comes back to.
#include "platform/gui/gui_testutil.h"
#include "platform/gui/window.h"

namespace qx::gui {
namespace {

using test::make;
using test::xy;

// Takes a fresh dialog through each path of frame states and checks that it ends in kNormal with
// the place and size it was created with.
class FrameState : public test::GuiTest {};

TEST_F(FrameState, EveryWayBackToNormalRestoresTheNormalRectangle) {
  // The longer paths change state twice before kNormal; they would fail if the second change
  // stored the maximized or minimized rectangle over 30,40 and 300x200.
  const std::vector<std::vector<int>> paths = {
      {Dialog::kMaximized, Dialog::kNormal},
      {Dialog::kMinimized, Dialog::kNormal},
      {Dialog::kMinimized, Dialog::kMaximized, Dialog::kNormal},
      {Dialog::kMaximized, Dialog::kMinimized, Dialog::kNormal},
  };
  for (const auto& path : paths) {
    auto d = make<Dialog>("GuiDialog", {}, xy(30, 40), xy(300, 200));
    d->create();
    for (int state : path) d->setFrameState(state);
    Rect r = d->rect();
    EXPECT_EQ(d->frameState(), Dialog::kNormal);
    EXPECT_EQ(r.x, 30);
    EXPECT_EQ(r.y, 40);
    EXPECT_EQ(r.w, 300) << path.size();
    EXPECT_EQ(r.h, 200) << path.size();
    d->destroy();
  }
}

}  // namespace
}  // namespace qx::gui
