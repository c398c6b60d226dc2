// The grid's cells name the grid in their cargo ({grid, ...}, read by masks
// as oObj:cargo[1]) and the grid holds its cells; an ended form's grid, its
// cells and the form go when the form ends instead of keeping each other.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "basics/masken/forms/formular_testutil.h"
#include "basics/masken/forms/runner.h"
#include "platform/gui/driver.h"
#include "platform/lang/eval.h"
#include "platform/lang/lang_testutil.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"

namespace qx::tabbrowser::test {
namespace {

using lang::Value;

class GridOwner : public forms::test::RealBuildersFormTest {
 protected:
  void SetUp() override {
    RealBuildersFormTest::SetUp();
    gridWatched_ = &lang::test::watchFunction("GridOwnerTestWatch");
  }
  std::vector<std::weak_ptr<lang::Object>>& gridWatched() { return *gridWatched_; }
  std::vector<std::weak_ptr<lang::Object>>* gridWatched_ = nullptr;
};

TEST_F(GridOwner, AnEndedFormsGridAndItsCellsGoWhileTheCellsNamedTheGrid) {
  os::test::inFreshProcess([&] {
    writeMask("GRIDEIGNER.MSK",
              "[HAUPTMASKE]\nPOSSIZE = {{0,0},{80,30}}\n"
              "[GRID]\nPOSSIZE = {{0,0},{60,20}}\nTABBROWSER-NR = 1\n"
              "VAR-1 = nZeilen := 3\nVAR-1 = aSpalten := {5, 5}\n"
              "VAR-1 = cFunctionLoad := '{{{2,1},{2,1},42}}'\n"
              "TABBROWSER-START = 1\nTABBROWSER-LOADSTRUKTUR = 1\n[ENDE]\n"
              "[CURSOR]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{0,0},{1,1}}\nCAPTION = \"\"\n"
              "[ELEMENT]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{0,0},{4,1}}\nCAPTION = STR(aCargo[4],3)\n"
              "VAR = oSelf:cargo := aCargo\n");
    lang::declarePublic("cGridSeen", Value(""));
    const std::string g = "oProjekt:aFocusObjekte[1]";
    const std::string cellA = g + ":aStruktur[1][1][3]", cellB = g + ":aStruktur[1][2][3]";
    gui::driver::script(Value::array(
        {Value::array({Value("EVAL"), Value("cGridSeen := STR(GridOwnerTestWatch(oProjekt, " + g + ", " + cellA +
                                            ", " + cellB + ", " + cellB + ":childList()[1]),1)")}),
         Value::array({Value("EVAL"), Value("cGridSeen := cGridSeen + IIF(" + cellA + ":cargo[1] == " + g +
                                            ", 'A', '-') + IIF(" + cellB + ":childList()[1]:cargo[1] == " + g +
                                            ", 'B', '-')")}),
         Value::array({Value("EVAL"), Value("oProjekt:Ende := .T.")}), Value(27)}));
    try {
      forms::QXPROJEKT(Value("GRIDEIGNER.MSK"));
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << " " << errorLog();
    }
    // While the form ran, an empty cell and the content made in a cell
    // named the grid in their cargo.
    EXPECT_EQ(lang::getVariable("cGridSeen").text(), "5AB") << errorLog();
    ASSERT_EQ(gridWatched().size(), 5u);
    for (std::size_t i = 0; i < gridWatched().size(); ++i) EXPECT_TRUE(gridWatched()[i].expired()) << i;
  });
}

}  // namespace
}  // namespace qx::tabbrowser::test
