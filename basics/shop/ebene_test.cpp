// Kind guard and deletion of catalogue elements.
#include "basics/shop/ebene.h"

#include "basics/function/dialogs/dialogs.h"
#include "basics/shop/shop_testutil.h"
#include "platform/lang/vars.h"

namespace qx::shop::test {
namespace {

class ShopEbene : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    openShop();
  }
  static std::string key(int n, const std::string& kenn) { return std::to_string(n) + kenn; }
};

TEST_F(ShopEbene, DeletingACatalogueTakesEveryLevelBelowAndItsArticlesOnly) {
  const std::string k1 = element(1, "Katalog", "", 1, "U");
  const std::uint32_t r1 = at("IKAT1").recno();
  const std::string a2 = element(2, "A", k1, 1, "U");
  const std::string b2 = element(2, "B", k1, 2, "E");
  const std::string a3 = element(3, "A3", a2, 1, "U");
  const std::string a4 = element(4, "A4", a3, 1, "E");
  for (const char* n : {"1", "2", "3"}) article(std::string("X") + n, key(4, a4), "", 1);
  article("Y1", key(2, b2), "", 1);
  // Another catalogue with an element and an article stays.
  const std::string other = element(1, "Anderer", "", 2, "U");
  const std::string o2 = element(2, "O", other, 1, "E");
  const std::uint32_t kept = article("Z1", key(2, o2), "", 1);
  table::WorkArea& l1 = at("IKAT1");
  l1.goTo(r1);
  select("IKAT1");
  IS_LoeschGruppe(1);
  for (int n = 1; n <= 4; ++n) {
    std::vector<std::uint32_t> left = where("IKAT" + std::to_string(n), "EBENE", std::to_string(n));
    EXPECT_EQ(left.size(), n <= 2 ? 1u : 0u) << "level " << n;
  }
  EXPECT_EQ(where("IART", "ARTNR", "X1").size() + where("IART", "ARTNR", "Y1").size(), 0u);
  EXPECT_EQ(fieldAt("IART", kept, "ARTNR"), "Z1");
  EXPECT_EQ(where("IKAT2", "BEZ", "O").size(), 1u);
  EXPECT_EQ(table::currentArea()->alias(), "IKAT1");
}

TEST_F(ShopEbene, DeletingAGroupElementTakesItsGroupsAndTheirArticles) {
  const std::string k = element(4, "G", "P", 1, "G");
  group("0000000010", key(4, k), 1);
  group("0000000020", key(4, k), 2);
  const std::uint32_t fremd = group("0000000030", "4999990000", 1);
  article("A", "", "0000000010", 1);
  article("B", "", "0000000020", 1);
  const std::uint32_t c = article("C", "", "0000000030", 1);
  // An element's own article (no group number) is no article of a group.
  const std::uint32_t own = article("D", "4999990000", "", 1);
  IS_LoeschGruppe(4);
  EXPECT_EQ(where("IAGR", "IKAT_KENN", key(4, k)).size(), 0u);
  EXPECT_EQ(where("IART", "ARTNR", "A").size() + where("IART", "ARTNR", "B").size(), 0u);
  EXPECT_EQ(fieldAt("IART", c, "ARTNR"), "C");
  EXPECT_EQ(fieldAt("IART", own, "ARTNR"), "D");
  EXPECT_EQ(fieldAt("IAGR", fremd, "AGR"), "0000000030");
  EXPECT_EQ(where("IKAT4", "BEZ", "G").size(), 0u);
}

// A group that lost its number must not take the articles held directly by
// elements (their agr is blank too).
TEST_F(ShopEbene, AGroupWithoutNumberTakesNoArticlesOfOthers) {
  const std::string k = element(3, "G", "P", 1, "G");
  group("", key(3, k), 1);
  const std::uint32_t own = article("D", "4999990000", "", 1);
  IS_DELART("IKAT3");
  EXPECT_EQ(fieldAt("IART", own, "ARTNR"), "D");
  EXPECT_TRUE(where("IAGR", "IKAT_KENN", key(3, k)).empty());
}

// Keys are whole keys: deleting element "21" leaves the articles of "211".
TEST_F(ShopEbene, DeletionComparesTheWholeElementKey) {
  table::WorkArea& l2 = at("IKAT2");
  ASSERT_TRUE(l2.append());
  l2.put("KENNUNG", Value("1"));
  l2.put("EBENE", Value("2"));
  l2.put("DISPLAY", Value("E"));
  l2.unlock();
  article("A", "21", "", 1);
  const std::uint32_t longer = article("B", "211", "", 1);
  group("0000000050", "211", 1);
  IS_DELART("IKAT2");
  EXPECT_TRUE(where("IART", "ARTNR", "A").empty());
  EXPECT_EQ(fieldAt("IART", longer, "ARTNR"), "B");
  EXPECT_EQ(where("IAGR", "IKAT_KENN", "211").size(), 1u);
}

TEST_F(ShopEbene, KindGuard) {
  const std::string k = element(2, "E-Element", "P", 1, "E");
  const std::uint32_t a = article("A", key(2, k), "", 1);
  lang::declarePrivate("cGruppe", Value("G"));
  at("IKAT2").goTo(1);
  EXPECT_EQ(IS_CheckEbene("IKAT2", "IKAT3"), 2);
  ASSERT_FALSE(dialogs::messageBoxes().empty());
  EXPECT_EQ(dialogs::messageBoxes().back().text, std::string(kKindGuardMessage));
  // The same kind is always accepted.
  lang::setVariable("cGruppe", Value("E"));
  EXPECT_EQ(IS_CheckEbene("IKAT2", "IKAT3"), 0);
  // Once the article is gone the change is accepted.
  at("IART").goTo(a);
  deleteCurrent(at("IART"));
  lang::setVariable("cGruppe", Value("G"));
  at("IKAT2").goTo(1);
  EXPECT_EQ(IS_CheckEbene("IKAT2", "IKAT3"), 0);
  // "U" with an element below; a new element (stored kind blank) passes.
  const std::string u = element(2, "U-Element", "P", 2, "U");
  const std::uint32_t ru = at("IKAT2").recno();
  element(3, "Kind", u, 1);
  at("IKAT2").goTo(ru);
  EXPECT_EQ(IS_CheckEbene("IKAT2", "IKAT3"), 2);
  table::WorkArea& l2 = at("IKAT2");
  ASSERT_TRUE(l2.append());
  l2.unlock();
  EXPECT_EQ(IS_CheckEbene("IKAT2", "IKAT3"), 0);
}

TEST_F(ShopEbene, GapAfterTheCurrentRecordCloses) {
  for (int i = 1; i <= 4; ++i) element(1, "K" + std::to_string(i), "", i == 1 ? 1 : i + 1);
  // Records 2..4 hold 0003..0005; standing on record 2, the numbers 3 and 4
  // (record number + 1 up to the record count) move down by one.
  at("IKAT1").goTo(2);
  IS_Loesch("IKAT1");
  EXPECT_EQ(fieldAt("IKAT1", 1, "POSNR"), "0001");
  EXPECT_EQ(fieldAt("IKAT1", 2, "POSNR"), "0002");
  EXPECT_EQ(fieldAt("IKAT1", 3, "POSNR"), "0003");
  EXPECT_EQ(fieldAt("IKAT1", 4, "POSNR"), "0005");
}

}  // namespace
}  // namespace qx::shop::test
