// Catalogue assignments kept in step with renamed and deleted catalogues,
// and the layout field's pick.
#include "basics/shop/zuordnung.h"

#include "basics/shop/shop_testutil.h"
#include "platform/lang/vars.h"

namespace qx::shop::test {
namespace {

// Every test starts with QXAKAT filled but closed and IKAT2 selected, so it can check that the
// functions open and close AKAT themselves and bring the selected area back.
class ShopZuordnung : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    openShop();
    ASSERT_FALSE(opendbf("QXAKAT").empty());
    table::WorkArea& a = at("AKAT");
    // "A 2" begins with "A", so a seek not padded to the width of HGR could take it too.
    for (const char* hgr : {"A", "A", "C", "A", "C", "A 2"}) {
      ASSERT_TRUE(a.append());
      a.put("HGR", Value(hgr));
    }
    a.unlock();
    katalog::schliesse("AKAT");
    select("IKAT2");
  }
  // Reads by record number, so a changed HGR cannot shift a name's place in the result.
  std::vector<std::string> names() {
    opendbf("QXAKAT");
    std::vector<std::string> out;
    table::WorkArea& a = at("AKAT");
    for (std::uint32_t r = 1; r <= a.lastRec(); ++r) {
      a.goTo(r);
      out.push_back(trimmed(a, "HGR"));
    }
    katalog::schliesse("AKAT");
    return out;
  }
};

TEST_F(ShopZuordnung, RenamingTakesTheAssignmentsOfThatNameOnly) {
  EXPECT_EQ(IS_AKatAktualisierung("B", "A"), 0);
  ASSERT_NE(table::currentArea(), nullptr);
  EXPECT_EQ(table::currentArea()->alias(), "IKAT2");
  EXPECT_EQ(table::areaByAlias("AKAT"), nullptr);
  EXPECT_EQ(names(), (std::vector<std::string>{"B", "B", "C", "B", "C", "A 2"}));
  // The same name again changes nothing (and ends).
  EXPECT_EQ(IS_AKatAktualisierung("C", "C"), 0);
  // Without the early return each write would leave "C" to be found again, until the guard ran out
  // after 6 + 1 passes.
  EXPECT_EQ(names(), (std::vector<std::string>{"B", "B", "C", "B", "C", "A 2"}));
}

TEST_F(ShopZuordnung, DeletingBlanksTheAssignmentsAndLeavesTheAreaAsItWas) {
  // No record matches, so the loop breaks at its first seek; the cleanup must still run.
  IS_AKatLoeschen("Z");
  ASSERT_NE(table::currentArea(), nullptr);
  EXPECT_EQ(table::currentArea()->alias(), "IKAT2");
  IS_AKatLoeschen("C");
  // Records 3 and 5 stay in the table with an empty name.
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "A", "", "A", "", "A 2"}));
}

TEST_F(ShopZuordnung, TheLayoutPickOpensOnlyOnF7) {
  lang::declarePrivate("cLayout", Value("  "));
  lang::declarePrivate("n_lkey", Value(13));
  EXPECT_EQ(nr_AGRKatalogLayout(), 3);
  EXPECT_EQ(textVariable("cLayout"), "  ");
  // F7 without the layout table: refused, the value stays.
  table::WorkArea* kalay = table::areaByAlias("KALAY");
  // With KALAY closed the function returns 0 before it calls QXSUCHE or writes cLayout.
  if (kalay) katalog::schliesse("KALAY");
  lang::setVariable("n_lkey", Value(-6));
  EXPECT_EQ(nr_AGRKatalogLayout(), 0);
  EXPECT_EQ(textVariable("cLayout"), "  ");
}

}  // namespace
}  // namespace qx::shop::test
