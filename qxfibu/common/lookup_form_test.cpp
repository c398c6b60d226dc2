// The F7 lookups through the demo's screens, taken with Enter: the account
// list from where the typed number puts it, the cost centres the account
// may carry (4200 only 100), the tax keys of a kind, the cost units of a
// booking.  The forms hand their last key to the caller as the program's
// main window does (c_hwahl set).
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using LookupForm = FibuDemo;

TEST_F(LookupForm, TheLookupScreensTakeTheRowWithEnter) {
  auto r = eval({"c_hwahl := '', opendbf('QXKSTDEF')",
                 "n_lkey := -6, cSoll := '14', GuiTestScript({13}), KTO_GET('S', 'cSoll', 0), cSoll",
                 "n_lkey := -6, cKst := '', GuiTestScript({13}), KST_GET('cKst', '4200'), cKst",
                 "n_lkey := -6, cKst := '', GuiTestScript({65576, 13}), KST_GET('cKst', '4930'), cKst",
                 "n_lkey := -6, cSt := '', GuiTestScript({13}), ST_GET('cSt', 'V'), cSt + '|' + INFO->ART",
                 "n_lkey := -6, cKr := '', GuiTestScript({13}), KR_GET('cKr'), cKr"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[1], "\"1400   \"") << output_;
  EXPECT_EQ(r[2], "\"100     \"") << "the cost-centre length (8)";
  EXPECT_EQ(r[3], "\"200     \"") << "4930 takes every cost centre: the second row";
  EXPECT_EQ(r[4], "\"8  |ST\"") << output_;
  EXPECT_EQ(r[5], "\"1000      \"") << "the cost-unit length (10)";
}

}  // namespace
}  // namespace qx::fibu::test
