// The cell grid in a form run headless through the form runner and the real
// element builders, driven by the scripted driver: the layout of its
// columns and row groups, a data entry merged over several rows, the cursor
// moved by keys and clicks, the command callback with its arguments, the
// edge wrap, and masks that lack a section.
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

// The command callback of the test masks: notes its arguments in cSeen and
// returns what the public xBefehl holds (NIL: the grid may wrap).
Value gridCommand(lang::Args& a) {
  std::string s = "[";
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i) s += " ";
    const Value v = a[i];
    s += v.isNumber() ? std::to_string(v.asInt()) : v.isText() ? v.text() : v.isArray() ? Array2Text(v) : v.isObject() ? "o" : "?";
  }
  lang::setVariable("cSeen", Value(lang::getVariable("cSeen").text() + s + "] "));
  // Esc goes to the focused grid's callback, which ends the form.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].isNumber() && a[i].asInt() == 27) lang::eval("oProjekt:Ende := .T.");
  return lang::getVariable("xBefehl");
}

class GridForm : public forms::test::RealBuildersFormTest {
 protected:
  void SetUp() override {
    RealBuildersFormTest::SetUp();
    lang::registerFunction("GridBefehl", gridCommand, "QXTEST");
    kept_ = std::make_unique<qx::test::PublicsKept>(std::vector<std::string>{"xBefehl"});
    setPublic("xBefehl", Value());
  }
  void TearDown() override {
    kept_.reset();
    RealBuildersFormTest::TearDown();
  }
  void run(const std::string& mask, std::vector<Value> steps) {
    writeMask("GRID.MSK", mask);
    steps.push_back(Value(27));
    gui::driver::script(Value::array(steps));
    try {
      forms::QXPROJEKT(Value("GRID.MSK"));
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << " " << lang::getVariable("cSeen").text() << " " << errorLog();
    }
  }
  static Value note(const std::string& expr) {
    return Value::array({Value("EVAL"), Value("cSeen := cSeen + " + expr + " + ' '")});
  }
  static Value cursor() { return note("Array2Text(oProjekt:aFocusObjekte[1]:aAktCursorPosition)"); }
  static std::string seen() { return lang::getVariable("cSeen").text(); }
  std::unique_ptr<qx::test::PublicsKept> kept_;
};

std::string gridMask(const std::string& vars, bool withCursor = true, bool withElement = true) {
  std::string m =
      "[HAUPTMASKE]\n"
      "POSSIZE = {{0,0},{80,30}}\n"
      "[GRID]\n"
      "POSSIZE = {{0,0},{60,20}}\n"
      "TABBROWSER-NR = 1\n" +
      vars +
      "TABBROWSER-START = 1\n"
      "TABBROWSER-LOADSTRUKTUR = 1\n"
      "[ENDE]\n";
  if (withCursor)
    m += "[CURSOR]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{0,0},{1,1}}\nCAPTION = \"\"\n";
  if (withElement)
    m += "[ELEMENT]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{0,0},{4,1}}\nCAPTION = STR(aCargo[4],3)\n"
         "VAR = oSelf:cargo := aCargo\n";
  return m;
}

const char* kVars =
    "VAR-1 = nZeilen := 6\n"
    "VAR-1 = aSpalten := {5, 5, 5}\n"
    "VAR-1 = cFunctionLoad := '{{{2,2},{2,4},42}}'\n"
    "VAR-1 = cFunctionBefehl := 'GridBefehl(7)'\n";

TEST_F(GridForm, LaysOutMergesAnEntryMovesTheCursorAndCallsBack) {
  os::test::inFreshProcess([&] {
    const std::string g = "oProjekt:aFocusObjekte[1]";
    run(gridMask(kVars),
        {note("Array2Text(" + g + ":aSchrift[2])"), note("Array2Text(" + g + ":aPosSize)"),
         note("Array2Text(" + g + ":aSpaltePosSize[2])"),
         // Column 2: row 2 stretched over rows 2 to 4, rows 3 and 4 hidden.
         note("STR(" + g + ":aStruktur[2][2][1],1)+STR(" + g + ":aStruktur[3][2][1],1)+STR(" + g +
              ":aStruktur[4][2][1],1)+STR(" + g + ":aStruktur[5][2][1],1)"),
         note("Array2Text(" + g + ":aStruktur[2][2][4])"), cursor(), Value(gui::key::kRight), cursor(),
         Value(gui::key::kDown), cursor(), Value(gui::key::kDown), cursor(), Value(gui::key::kUp), cursor(),
         Value(gui::key::kEnter), Value(gui::key::kRight), Value(gui::key::kRight), cursor()});
    // Cells of 8 x 16 pixels: three columns of 5 cells less the 1-pixel
    // gap, six row groups of 15 pixels with 1-pixel gaps; the grid's top
    // edge is its parent's drawing area's (480 less the 31 pixels of
    // frame and title: 449 high).  The entry {{2,2},{2,4},42} merges
    // rows 2 to 4 of column 2 into one cell (status 1, rows 3 and 4
    // covered), 80 - 32 - 1 pixels high.  Down skips the covered rows, Up
    // goes back to the block's first row; Enter reaches the callback with
    // the mask's argument, the key, the cursor, the grid, the record number
    // of the cell's content (its cargo) and the tab number; Right at the
    // last column goes to the callback and, as it returns NIL, wraps to
    // column 1 of the next row.
    EXPECT_EQ(seen(),
              "{8,16} {{0,352.00},{121.00,97.00},\"/D\"} {{41.00,0.00},{39.00,15.00}} 1220 "
              "{{41.00,33.00},{39.00,47.00}} {1,1} {1,2} {2,2} {5,2} {2,2} [7 13 {2,2} o 42 0] "
              "[7 65575 {2,3} o 0 0] {3,1} [7 27 {3,1} o 0 0] ")
        << errorLog();
  });
}

// Masks that lack a section: the grid shows without cursor frame and logs a
// mask error naming what is missing; keys still reach the callback (so Esc
// still ends the form), and a callback named without "(" gets "()".
TEST_F(GridForm, AMaskWithoutCursorOrContentSectionGivesAMaskErrorNotARuntimeError) {
  struct Case {
    bool cursor, element;
    const char* logged;
  };
  for (const Case& c : {Case{false, true, "Abschnitt CURSOR fehlt"},
                        Case{true, false, "Abschnitt fuer den Inhalt der Spalte 2 fehlt"}}) {
    os::test::inFreshProcess([&] {
      const std::string vars =
          "VAR-1 = nZeilen := 3\n"
          "VAR-1 = aSpalten := {5, 5}\n"
          "VAR-1 = cFunctionLoad := '{{{2,1},{2,2},5}}'\n"
          "VAR-1 = cFunctionBefehl := 'GridBefehl'\n";
      run(gridMask(vars, c.cursor, c.element), {Value(gui::key::kDown), cursor(), Value(gui::key::kEnter)});
      EXPECT_NE(errorLog().find(c.logged), std::string::npos) << errorLog();
      EXPECT_EQ(seen().substr(0, 6), "{2,1} ") << seen();
      EXPECT_NE(seen().find("[13 {2,1} o"), std::string::npos) << seen();
      EXPECT_NE(seen().find("[27 "), std::string::npos) << seen();
    });
  }
}

// A grid placed by an array the program keeps (POSSIZE names a public):
// the grid's placement takes a copy, so the option text it writes ("/D",
// the values in dots) stays in the grid, and the kept array's option text
// reads the same on every open (its numbers are the position language's to
// write, as for every element).
TEST_F(GridForm, AKeptPlacementArrayStaysTheSameOnEveryOpen) {
  os::test::inFreshProcess([&] {
    lang::declarePublic("aGridPos", lang::eval("{{0,0},{60,20},'/O'}"));
    std::string mask = gridMask(kVars);
    mask.replace(mask.find("POSSIZE = {{0,0},{60,20}}"), 25, "POSSIZE = aGridPos");
    for (int i = 0; i < 3; ++i) run(mask, {note("oProjekt:aFocusObjekte[1]:aPosSize[3]")});
    // each open notes the option text, then the Esc that ends it
    EXPECT_EQ(seen(), "/O/D [7 27 {1,1} o 0 0] /O/D [7 27 {1,1} o 0 0] /O/D [7 27 {1,1} o 0 0] ") << errorLog();
    EXPECT_EQ(lang::eval("aGridPos[3]").text(), "/O");
  });
}

}  // namespace
}  // namespace qx::tabbrowser::test
