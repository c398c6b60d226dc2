// Position values with fewer than two elements ("POSSIZE = {}") in a mask:
// refused with the position language's argument error, never read past
// their end; a damaged stored place of the clerk gives way to the mask's.
#include <gtest/gtest.h>

#include <string>

#include "basics/masken/builders/builders_testutil.h"
#include "basics/masken/builders/possize_fn.h"
#include "basics/masken/builders/qxdialog_builder.h"
#include "basics/masken/builders/qxstatic_builder.h"
#include "platform/lang/error.h"

namespace qx::builders {
namespace {

using lang::Value;

class ShortPosition : public test::BuildersTest {};

// The description of the error a call raises, or "" when it raises none.
template <class F>
std::string errorOf(F&& call) {
  // Only the language's runtime error is caught; any other exception goes on to gtest and fails
  // the test there.
  try {
    call();
  } catch (const lang::RuntimeError& e) {
    // Checking the code here lets callers compare just the text and still verify both.
    EXPECT_EQ(e.info()->genCode, lang::kGenArg);
    return e.info()->description;
  }
  // An empty text never equals kRefused, so a call that raises nothing fails the caller's
  // comparison.
  return {};
}

const std::string kRefused = "Argument error: position value not of the form {{x, y}, {w, h}, flags}";

TEST_F(ShortPosition, ValuesWithoutASizeAreRefusedByEveryForm) {
  form("[HAUPTMASKE]\nPOSSIZE = {{0,0},{40,20}}\n");
  const Value cell = Value::array({Value(8), Value(16)});
  // No elements, a place without a size, and a single number that is not even a pair.
  for (const char* text : {"{}", "{{0,0}}", "{5}"}) {
    SCOPED_TRACE(text);
    // The text is evaluated anew for each call because these functions change an array value in
    // place.
    EXPECT_EQ(errorOf([&] { Projekt_PosSize(window, lang::eval(text), cell, Value(), oProjekt); }), kRefused);
    EXPECT_EQ(errorOf([&] { Projekt_PosSizeX(window, lang::eval(text), cell, Value(), oProjekt); }), kRefused);
    // The painted form takes the last item's place before the cell; nil there means the empty
    // rectangle.
    EXPECT_EQ(errorOf([&] { Projekt_PosSizeGra(window, lang::eval(text), Value(), cell, oProjekt); }), kRefused);
  }
}

TEST_F(ShortPosition, AnElementSectionWithAnEmptyPositionIsRefused) {
  for (const char* kind : {"STATIC", "DIALOG"}) {
    SCOPED_TRACE(kind);
    // The main mask keeps a valid position, so the refusal can only come from section S.
    form("[HAUPTMASKE]\nPOSSIZE = {{0,0},{40,20}}\n[S]\nOBJEKT = \"" + std::string(kind) +
         "\"\nPOSSIZE = {}\nCAPTION = \"x\"\n");
    Value pos, wieder = Value::newArray();
    EXPECT_EQ(errorOf([&] {
                if (std::string(kind) == "STATIC")
                  Projekt_QxStatic(0, aProjINI, "S", 2, window, Value(), pos, Value(), oProjekt, Value(kind), wieder);
                else
                  Projekt_QxDialog(aProjINI, "S", 2, window, Value(), pos, Value(), oProjekt);
              }),
              kRefused);
  }
}

TEST_F(ShortPosition, ADamagedStoredPlaceOfTheMainWindowGivesWayToTheMasks) {
  const gui::FontMetrics m = gui::fontMetrics("10.Fixedsys");
  // The text {{2,3}} holds a readable x of 2, yet the window must stand at 4 cells: nothing of a
  // damaged place is mixed in. {1,2} has two elements, but neither is a pair.
  for (const char* stored : {"{}", "{{2,3}}", "{1,2}"}) {
    SCOPED_TRACE(stored);
    form("[HAUPTMASKE]\nPOSSIZE = {{4,0},{40,20}}\n[USER-HAUPTMASKE]\nPOSSIZE = " + std::string(stored) + "\n");
    Value pos;
    Value w = Projekt_QxDialog(aProjINI, "HAUPTMASKE", 1, window, Value(), pos, Value(), oProjekt);
    ASSERT_TRUE(w.isObject());
    EXPECT_EQ(gui::partOf(w)->rect().x, 4 * m.width);
    EXPECT_EQ(gui::partOf(w)->rect().w, 40 * m.width);
  }
}

}  // namespace
}  // namespace qx::builders
