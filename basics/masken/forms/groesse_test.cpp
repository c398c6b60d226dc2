// A form window the clerk makes larger or smaller by its frame is laid out
// again in its new size: elements measured from the window's edges follow
// them.  Headless, with the real element builders and the scripted driver.
#include <gtest/gtest.h>

#include <string>

#include "basics/function/dialogs/dialogs.h"
#include "basics/masken/forms/formular_testutil.h"
#include "basics/masken/forms/runner.h"
#include "platform/gui/driver.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::forms {
namespace {

using lang::Value;

class FormResize : public test::RealBuildersFormTest {
 protected:
  void SetUp() override {
    RealBuildersFormTest::SetUp();
    dialogs::installHeadless();
  }
  static Value eval(const std::string& e) { return Value::array({Value("EVAL"), Value(e)}); }
};

TEST_F(FormResize, AWindowMadeLargerOrSmallerIsLaidOutAgain) {
  writeMask("ZEILE.MSK",
            "[HAUPTMASKE]\nPOSSIZE     = {{5,5},{40,10}}\n:Title      = \"Zeile\"\n"
            "[ZEILE]\nOBJEKT      = \"STATIC\"\nPOSSIZE     = {{1,1},{0,1},\"/O\"}\nCAPTION     = \"Zeile\"\n");
  // The window's and the line's widths; the line runs to the right edge.
  const Value widths = eval(
      "cSeen := cSeen + STR(oProjekt:HauptDialog:currentSize()[1], 5) + "
      "STR(Projekt_SucheObjekt(oProjekt, 'ZEILE')[1]:currentSize()[1], 5)");
  struct Case {
    double w, h;
    const char* seen;
  } cases[] = {{600, 300, "  320  304  600  584"},  // the form keeps the size of its last run
               {200, 150, "  600  584  200  184"},
               {320, 200, "  200  184  320  304"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seen);
    lang::setVariable("cSeen", Value(""));
    gui::driver::script(Value::array(
        {widths, Value::array({Value("RESIZE"), Value("Zeile"), Value::array({Value(c.w), Value(c.h)})}), widths,
         Value(27)}));
    QXPROJEKT(Value("ZEILE.MSK"));
    EXPECT_EQ(gui::driver::stepsLeft(), 0);
    EXPECT_EQ(lang::eval("cSeen").text(), c.seen);
  }
}

}  // namespace
}  // namespace qx::forms
