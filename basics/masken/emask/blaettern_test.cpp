// Where long masks scroll when a field gets the focus or the user pages.
#include "basics/masken/emask/blaettern.h"

#include <gtest/gtest.h>

namespace qx::emask {
namespace {

TEST(Scrolling, VerticalTargets) {
  struct Case {
    const char* what;
    Vertical v;
    std::optional<long long> target;
  } cases[] = {
      // An area of 100 rows, 30 visible (nMaxScroll 70).
      {"field below the frame", {1, 30, 70, 40, 41, 5, false, 0, true}, 30},
      {"next one further down", {30, 30, 70, 60, 61, 6, false, 0, true}, 39},
      {"no field after it", {1, 30, 70, 90, 91, 5, false, 0, false}, 70},
      {"no field after it, the rule hides it", {1, 30, 70, 40, 41, 5, false, 0, false}, 41},
      {"field above the frame", {20, 30, 70, 12, 13, 3, false, 0, true}, 11},
      {"field inside the frame", {20, 30, 70, 25, 26, 3, false, 0, true}, std::nullopt},
      {"edit zone 10", {1, 30, 70, 44, 45, 5, false, 10, true}, 35},
      {"edit zone, field above", {35, 30, 70, 7, 8, 2, false, 10, true}, -2},
      {"to the bottom", {5, 30, 70, 0, 0, -1, false, 0, true}, 70},
      {"to the top", {5, 30, 70, 0, 0, -2, false, 0, true}, 1},
      // The rule would stop at 35 (rows 34..63): the field in row 94 is
      // scrolled into view instead.
      {"rule leaves the field outside", {10, 30, 70, 94, 95, 9, false, 0, true}, 66},
  };
  for (const Case& c : cases) EXPECT_EQ(verticalTarget(c.v), c.target) << c.what;
}

TEST(Scrolling, HorizontalTargetsAndTiles) {
  EXPECT_EQ(horizontalTarget(30, 40, 60, 5, 20), 1);  // fits into the first frame width
  EXPECT_EQ(horizontalTarget(1, 40, 60, 50, 70), 29);
  EXPECT_EQ(horizontalTarget(10, 40, 60, 15, 30), std::nullopt);
  EXPECT_EQ(tilePage(1, 10, 65570), 11);
  EXPECT_EQ(tilePage(11, 10, 65570), 21);
  EXPECT_EQ(tilePage(21, 10, 65569), 11);
  EXPECT_EQ(tilePage(11, 10, 65569), 1);
  EXPECT_EQ(third(10, 12, 100), 1);
  EXPECT_EQ(third(40, 50, 100), 2);
  EXPECT_EQ(third(70, 80, 100), 3);
}

}  // namespace
}  // namespace qx::emask
