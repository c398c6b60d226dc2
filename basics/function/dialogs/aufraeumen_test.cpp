// After every test of the base library's test program: the windows a test
// left open (a display box that stays open by design, a form window after a
// failed expectation) are closed and the log of shown windows emptied, so no
// test sees another's windows, whatever the order of the tests.
#include <gtest/gtest.h>

#include "basics/function/helpers/dialog_hooks.h"
#include "platform/gui/part.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"

namespace qx::test {
namespace {

class WindowsLeftOpen : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    CRTBOXClose();
    for (const gui::PartRef& w : gui::desktop()->childList()) w->destroy();
    gui::GuiThread& t = gui::GuiThread::current();
    while (t.pending() > 0) t.fetch(1);
    gui::takeShownLog();
  }
};

const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new WindowsLeftOpen);
  return true;
}();

}  // namespace
}  // namespace qx::test
