// The demo's periods as it ships them: 2024/03 open, 2024/04 locked (after
// the bookings' closing run carried the balances through it); opening the
// period gives its lock to the booking functions.
#include <gtest/gtest.h>

#include "qxfibu/buchen/buchen_testutil.h"

namespace qx::fibu::test {
namespace {

using SperreDemo = FibuDemo;

TEST_F(SperreDemo, MarchIsOpenAndTheBookedAprilLocked) {
  auto r = eval({"cP := '', INFO->(DBGOTOP(), DBEVAL({|| cP := cP + TRIM(KEY1) + '=' + TEXT + ';'}, "
                 "{|| ART == 'P0' .AND. TRIM(KEY1) $ '202403 202404'})), cP",
                 "cSperre := '', cPeriode := '202404', OPENPERIODE(2024, 4), cSperre + '|' + LTRIM(STR(KTOSUM->(LASTREC())))",
                 "CLOSEPERIODE(), cPeriode := '202403', OPENPERIODE(2024, 3), '[' + cSperre + ']'"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "\"202403= ;202404=J;\"") << output_;
  ASSERT_EQ(r[1].substr(0, 3), "\"J|") << output_;
  // the closing run carried the balances into it
  EXPECT_NE(r[1], "\"J|0\"") << output_;
  EXPECT_EQ(r[2], "\"[ ]\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
