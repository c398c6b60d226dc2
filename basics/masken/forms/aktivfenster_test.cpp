// A form opened from another form (a bank form from an account list) ends:
// the list's window is the active one again, so the clerk's Esc and a close
// request reach it, modal or not.
#include <gtest/gtest.h>

#include "basics/function/helpers/literal.h"
#include "basics/masken/forms/formular_testutil.h"
#include "basics/masken/forms/runner.h"
#include "platform/gui/driver.h"
#include "platform/gui/runtime.h"
#include "platform/lang/vars.h"

namespace qx::forms {
namespace {

using lang::Value;

Value arr(std::vector<Value> v) { return Value::array(std::move(v)); }
Value step(const char* a, const char* b = nullptr) {
  std::vector<Value> v{Value(a)};
  if (b) v.push_back(Value(b));
  return arr(std::move(v));
}

class ActiveWindow : public test::FormRunTest {};

TEST_F(ActiveWindow, AfterAFormOpenedFromAFormTheOuterWindowTakesEscAndClose) {
  struct Fall {
    const char* modal;  // the outer form's MODAL key
    Value ende;         // the step that ends the outer form
  } faelle[] = {
      {"", Value(27)},
      {"MODAL=\"off\"\n", Value(27)},
      {"MODAL=\"off\"\n", step("CLOSE")},
      {"", step("CLOSE")},
  };
  writeMask("BANK.MSK", "[HAUPTMASKE]\nPOSSIZE={{10,10},{200,100}}\nMODAL=\"off\"\n:Title=\"Bank\"\n");
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::string(f.modal) + Variable2Text(f.ende));
    writeMask("LISTE.MSK", std::string("[HAUPTMASKE]\nPOSSIZE={{0,0},{400,300}}\n") + f.modal +
                               ":Title=\"Liste\"\nINIT=oSelf:xReturn := 'liste'\n");
    lang::PrivateScope scope;
    lang::declarePrivate("aSeen", Value::newArray());
    gui::driver::script(arr({step("EVAL", "QXPROJEKT('BANK.MSK')"), Value(27),  // the bank form opens and ends
                             step("EVAL", "AADD(aSeen, oProjekt:cProjINIDateiName)"), f.ende}));
    EXPECT_EQ(QXPROJEKT(Value("LISTE.MSK")).text(), "liste");
    EXPECT_EQ(gui::driver::stepsLeft(), 0);
    EXPECT_EQ(Variable2Text(lang::getVariable("aSeen")), "{\"LISTE.MSK\"}");
    EXPECT_TRUE(gui::desktop()->childList().empty());
  }
}

}  // namespace
}  // namespace qx::forms
