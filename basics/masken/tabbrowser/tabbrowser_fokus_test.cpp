// A form with an entry field beside a cell grid: keys reach the grid while
// it has the focus (after a click in it) and the field while the field has
// it, run headless through the form runner and the scripted driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basics/function/helpers/literal.h"
#include "basics/masken/forms/formular_testutil.h"
#include "basics/masken/forms/runner.h"
#include "platform/gui/driver.h"
#include "platform/gui/event.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"

namespace qx::tabbrowser::test {
namespace {

using lang::Value;

// The grid's command callback: notes the key it got.
Value fokusBefehl(lang::Args& a) {
  lang::setVariable("cSeen", Value(lang::getVariable("cSeen").text() + "[" + std::to_string(a[0].asInt()) + "] "));
  if (a[0].asInt() == 27) lang::eval("oProjekt:Ende := .T.");
  return Value();
}

class GridFocus : public forms::test::RealBuildersFormTest {
 protected:
  void SetUp() override {
    RealBuildersFormTest::SetUp();
    lang::registerFunction("FokusBefehl", fokusBefehl, "QXTEST");
    kept_ = std::make_unique<qx::test::PublicsKept>(std::vector<std::string>{"cFeld"});
    setPublic("cFeld", Value(std::string(10, ' ')));
  }
  void TearDown() override {
    kept_.reset();
    RealBuildersFormTest::TearDown();
  }
  static Value note(const std::string& expr) {
    return Value::array({Value("EVAL"), Value("cSeen := cSeen + " + expr + " + ' '")});
  }
  static std::string seen() { return lang::getVariable("cSeen").text(); }
  std::unique_ptr<qx::test::PublicsKept> kept_;
};

const char* kMask =
    "[HAUPTMASKE]\n"
    "POSSIZE = {{0,0},{80,30}}\n"
    "[FELD]\n"
    "OBJEKT = \"EM_SLE\"\n"
    "POSSIZE = {{1,1},{12,1},\"/O\"}\n"
    "EINGABEFELD = cFeld\n"
    "[*RASTER]\n"
    "POSSIZE = {{0,4},{60,20},\"/O\"}\n"
    "[GRID]\n"
    "POSSIZE = {{0,0},{60,20}}\n"
    "TABBROWSER-NR = 1\n"
    "VAR-1 = nZeilen := 4\n"
    "VAR-1 = aSpalten := {5, 5, 5}\n"
    "VAR-1 = cFunctionLoad := '{}'\n"
    "VAR-1 = cFunctionBefehl := 'FokusBefehl'\n"
    "TABBROWSER-START = 1\n"
    "TABBROWSER-LOADSTRUKTUR = 1\n"
    "[*ENDE]\n"
    "[ENDE]\n"
    "[CURSOR]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{0,0},{1,1}}\nCAPTION = \"\"\n"
    "[ELEMENT]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{0,0},{4,1}}\nCAPTION = \"\"\n";

TEST_F(GridFocus, KeysGoToTheGridOrTheFieldThatHasTheFocus) {
  os::test::inFreshProcess([&] {
    writeMask("FOKUS.MSK", kMask);
    const Value cursor = note("Array2Text(oProjekt:aFocusObjekte[1]:aAktCursorPosition)");
    const Value field = note("'<' + TRIM(oProjekt:oEmask:aEingabeFelder[1]:getData()) + '>'");
    gui::driver::script(Value::array(
        {cursor, Value("ab"), field, cursor, Value::array({Value("CLICK"), Value("001002")}), cursor,
         Value(gui::key::kDown), Value(gui::key::kRight), cursor, Value("x"), field,
         Value::array({Value("CLICK"), Value("FELD")}), Value("c"), field, cursor,
         Value::array({Value("CLICK"), Value("002001")}), Value(27)}));
    try {
      forms::QXPROJEKT(Value("FOKUS.MSK"));
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << " " << seen() << " " << errorLog();
    }
    // Typing in the field leaves the grid's cursor; after the click in the
    // grid the arrows move its cursor and a typed "x" (120) reaches its
    // callback, not the field; after a click in the field it types there
    // again.
    EXPECT_EQ(seen(), "{1,1} <ab> {1,1} {1.00,2.00} {2,3} [120] <ab> <abc> {2,3} [27] ") << errorLog();
  });
}

}  // namespace
}  // namespace qx::tabbrowser::test
