// Amounts are equal when their difference rounds to zero cents: an item whose
// paid parts leave a binary remainder is settled.
#include <gtest/gtest.h>

#include "platform/os/os_testutil.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/betrag.h"

namespace qx::fibu {
namespace {

TEST(BetragGleich, ComparesToTheCent) {
  EXPECT_TRUE(gleich(0.1 + 0.2, 0.3));
  EXPECT_NE(0.1 + 0.2, 0.3);  // what a comparison of doubles would say
  EXPECT_TRUE(gleich(100.0, 100.0 - 1e-13));
  EXPECT_TRUE(gleich(0.004, 0));
  EXPECT_FALSE(gleich(100.0, 100.01));
  EXPECT_FALSE(gleich(0.005, 0));
}

TEST(BetragGleich, AnItemPaidInPartsIsSettled) {
  os::test::TempDir t;
  os::test::EnvGuard env;
  env.set("QX_DRIVE_T", t.path());
  table::createTable("T:\\QXRECH.DBF", {{"BETRAG", 'N', 14, 2}, {"BIS_ZAHL", 'N', 20, 15}, {"BIS_SKONTO", 'N', 20, 15},
                                        {"BIS_GUT", 'N', 14, 2}, {"BIS_SONS", 'N', 14, 2}, {"FW_BETRAG", 'N', 14, 2},
                                        {"FW_BIS_ZAH", 'N', 14, 2}, {"FW_BIS_SKO", 'N', 14, 2}, {"FW_BIS_SON", 'N', 14, 2}});
  table::WorkArea* a = table::useArea(true, "", "T:\\QXRECH.DBF", "RECH", false);
  ASSERT_NE(a, nullptr);
  a->append();
  a->put("BETRAG", lang::Value(0.3));
  a->put("BIS_ZAHL", lang::Value(0.1));
  a->put("BIS_SKONTO", lang::Value(0.2));
  EXPECT_NE(a->get("BETRAG").asDouble() - SumRBuch("RECH"), 0.0);
  EXPECT_TRUE(ausgeglichen("RECH"));
  a->put("BIS_SKONTO", lang::Value(0.19));
  EXPECT_FALSE(ausgeglichen("RECH"));
  table::closeAll();
}

}  // namespace
}  // namespace qx::fibu
