// The small progress window opens before its caller goes on, also on the
// scripted driver's virtual clock (which passes a SLEEP at once): a window
// the caller opens next (a message box) then lies above it, and the
// progress window cannot come up late above that window and take the keys
// meant for it.
#include <string>

#include "basics/function/dialogs/dialogs_testutil.h"
#include "basics/function/dialogs/projektthread.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/fortschritt.h"
#include "platform/gui/driver.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/runtime.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::dialogs {
namespace {

using lang::Value;

class ProgressWindowStart : public test::RealFormTest {
 protected:
  void SetUp() override {
    RealFormTest::SetUp();
    if (IsSkipped()) return;
    registerProjektThreadClass();
    slots_ = std::make_unique<qx::test::PublicsKept>(std::vector<std::string>{"XP_PROGRESSMINI"});
    setPublic("XP_PROGRESSMINI", Value());
    gui::driver::useVirtualClock(36000, 0);
  }
  void TearDown() override {
    gui::test::resetGui();
    slots_.reset();
    RealFormTest::TearDown();
  }
  std::unique_ptr<qx::test::PublicsKept> slots_;
};

TEST_F(ProgressWindowStart, TheWindowIsOpenAndModalWhenTheRunGoesOn) {
  for (int lauf = 0; lauf < 5; ++lauf) {
    SCOPED_TRACE(lauf);
    Value p = QxProgressMini(10, "Datei schreiben");
    auto o = progressOf(p);
    ASSERT_TRUE(o);
    const gui::PartRef modal = gui::topModal();
    EXPECT_TRUE(modal && modal->captionText().find("Datei schreiben") != std::string::npos)
        << "no progress window open when QxProgressMini returned\n" << gui::driver::dump();
    o->ende();
    EXPECT_EQ(gui::topModal(), nullptr);
  }
}

}  // namespace
}  // namespace qx::dialogs
