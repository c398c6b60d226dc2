// The tool-tip watcher's sensitivity is the number it was given: the
// default 1 and a whole number set show without decimals.
#include "basics/function/dialogs/tooltip.h"

#include "platform/gui/gui_testutil.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::dialogs {
namespace {

using lang::Value;

class ToolTipNumbers : public gui::test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    registerToolTipClasses();
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("oHelp", lang::eval("MagicHelp():new()"));
  }
  void TearDown() override {
    scope_.reset();
    GuiTest::TearDown();
  }
  std::unique_ptr<lang::PrivateScope> scope_;
};

TEST_F(ToolTipNumbers, SensitivityKeepsTheNumberAsGiven) {
  EXPECT_EQ(lang::eval("STR(oHelp:nTipSensitivity)").text(), "         1");
  lang::eval("oHelp:nTipSensitivity := 3");
  EXPECT_EQ(lang::eval("STR(oHelp:nTipSensitivity)").text(), "         3");
  lang::eval("oHelp:nTipSensitivity := 0.5");
  EXPECT_EQ(lang::eval("STR(oHelp:nTipSensitivity)").text(), "         0.5");
}

}  // namespace
}  // namespace qx::dialogs
