/*
 * Runs font-table entries through the form runtime and compares the cells with sizes worked out
 * from the GUI layer's own metrics, then calls the measurer directly.
 */
#include "basics/masken/builders/zelle.h"

#include <gtest/gtest.h>

#include "basics/masken/builders/builders_testutil.h"
#include "platform/gui/graphics.h"

namespace qx::builders {
namespace {

using lang::Value;

class Cell : public test::BuildersTest {};

TEST_F(Cell, MeasuredByTheWindowLayersFont) {
  const gui::FontMetrics f = gui::fontMetrics("10.Fixedsys");
  const gui::FontMetrics a = gui::fontMetrics("8.Arial");
  // The expected sizes use whole-number division as written: a width of 8 gives 8 + 32 / 10 = 11
  // when not fixed-width. The last entry brings its own size {3, 4}, which must stay.
  struct Case {
    const char* entry;
    int w, h;
  } cases[] = {
      {"{\"10.Fixedsys\", NIL, .T., 1, 1}", f.width, f.height + f.height / 10},
      {"{\"10.Fixedsys\", NIL, .F., 1, 1}", f.width + f.width * 4 / 10, f.height + f.height / 10},
      {"{\"8.Arial\", NIL, .F., 1, 1}", a.width + a.width * 4 / 10, a.height + a.height / 10},
      {"{\"8.Arial\", {3, 4}, .F., 1, 1}", 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    Value table = run(std::string("{") + c.entry + "}");
    // Entry 1 of the table is items[0]; the cell is written into its second element.
    forms::Projekt_GetFontInfo(1, table);
    EXPECT_EQ(gui::dumpValue(table.arr().items[0].arr().items[1]), gui::dumpValue(test::xy(c.w, c.h)));
  }
  std::optional<forms::FontMetrics> m = measureFont("12.Courier");
  ASSERT_TRUE(m);
  EXPECT_EQ(gui::dumpValue(lang::objectGet(m->font, "compoundName")), "\"12.Courier\"");
  EXPECT_EQ(m->width, gui::fontMetrics("12.Courier").width);
}

}  // namespace
}  // namespace qx::builders
