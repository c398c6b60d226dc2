// Counting and re-sorting position numbers over the shop tables.
#include "basics/shop/posnr.h"

#include "basics/shop/shop_testutil.h"
#include "platform/lang/vars.h"

namespace qx::shop::test {
namespace {

class ShopPosNr : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    openShop();
    parent_ = element(1, "Katalog", "", 1, "U");
  }
  // n children of the parent on level 2 at 1..n; their record numbers.
  std::vector<std::uint32_t> children(int n) {
    std::vector<std::uint32_t> out;
    for (int i = 1; i <= n; ++i) {
      element(2, "Kind " + std::to_string(i), parent_, i);
      out.push_back(at("IKAT2").recno());
    }
    return out;
  }
  // What an editor does on saving record r at position k: "Y" mark, re-sort.
  void save(std::uint32_t r, long long k) {
    markSaved("IKAT2", r, k);
    IS_NeuSort("IKAT2", "2", parent_, pos4(k));
  }
  std::string pos(std::uint32_t r) { return fieldAt("IKAT2", r, "POSNR"); }
  std::string parent_;
};

TEST_F(ShopPosNr, EmptyGroupCountsOneAndSettlesTheSavedEntry) {
  EXPECT_EQ(IS_GetPosNr("IKAT2", parent_), 1);
  std::vector<std::uint32_t> r = children(1);
  save(r[0], 1);
  table::WorkArea& a = at("IKAT2");
  a.goTo(r[0]);
  EXPECT_EQ(text(a, "POSNR"), "0001 ");
  EXPECT_EQ(IS_GetPosNr("IKAT2", parent_), 2);
}

// Moves of one entry of a group: {group size, entry moved (1-based, 0 =
// a new entry appended), number typed, positions afterwards in record order}.
struct Move {
  int size, moved;
  long long typed;
  std::vector<std::string> after;
};

TEST_F(ShopPosNr, SavedEntryLandsBeforeTheFormerHolder) {
  const std::vector<Move> cases = {
      {3, 0, 1, {"0002", "0003", "0004", "0001"}},   // new entry at 1
      {3, 0, 4, {"0001", "0002", "0003", "0004"}},   // new entry at the proposed number
      {5, 2, 4, {"0001", "0003", "0002", "0004", "0005"}},
      {5, 4, 2, {"0001", "0003", "0004", "0002", "0005"}},
      {3, 0, 99, {"0001", "0002", "0003", "0004"}},  // past the last: last place
      {3, 2, 99, {"0001", "0003", "0002"}},
      {3, 0, 0, {"0002", "0003", "0004", "0001"}},   // 0 gives the first place
  };
  for (const Move& m : cases) {
    // Each case in a group of its own.
    parent_ = element(1, "Katalog", "", 1, "U");
    std::vector<std::uint32_t> r = children(m.size);
    if (m.moved == 0) {
      EXPECT_EQ(IS_GetPosNr("IKAT2", parent_), m.size + 1);
      element(2, "Neu", parent_, 0);
      r.push_back(at("IKAT2").recno());
      save(r.back(), m.typed);
    } else {
      save(r[static_cast<std::size_t>(m.moved - 1)], m.typed);
    }
    std::vector<std::string> got;
    for (std::uint32_t x : r) got.push_back(pos(x));
    EXPECT_EQ(got, m.after) << "size " << m.size << " moved " << m.moved << " to " << m.typed;
  }
}

TEST_F(ShopPosNr, BlankRecordsAreNeitherCountedNorRenumberedAndADeletionClosesTheGap) {
  std::vector<std::uint32_t> r = children(4);
  table::WorkArea& a = at("IKAT2");
  a.goTo(r[1]);
  deleteCurrent(a);
  EXPECT_EQ(IS_GetPosNr("IKAT2", parent_), 4);
  IS_NeuSort("IKAT2", "2", parent_, "");
  EXPECT_EQ(pos(r[0]), "0001");
  EXPECT_EQ(pos(r[1]), "");
  EXPECT_EQ(pos(r[2]), "0002");
  EXPECT_EQ(pos(r[3]), "0003");
}

TEST_F(ShopPosNr, LevelOneCountsEveryCatalogueAndSortsUnderTenBlanks) {
  element(1, "Zweiter", "", 1);
  EXPECT_EQ(IS_GetPosNr("IKAT1"), 3);
  markSaved("IKAT1", 2, 1);
  IS_NeuSort("IKAT1", "1", std::string(10, ' '), "0001");
  EXPECT_EQ(fieldAt("IKAT1", 2, "POSNR"), "0001");
  EXPECT_EQ(fieldAt("IKAT1", 1, "POSNR"), "0002");
}

TEST_F(ShopPosNr, ChildrenOfAnotherParentStayUntouched) {
  std::vector<std::uint32_t> r = children(2);
  const std::string other = element(1, "Anderer", "", 2, "U");
  element(2, "Fremd", other, 5);
  const std::uint32_t fremd = at("IKAT2").recno();
  save(r[1], 1);
  EXPECT_EQ(pos(fremd), "0005");
  EXPECT_EQ(pos(r[1]), "0001");
  EXPECT_EQ(pos(r[0]), "0002");
}

// Element keys are whole keys: the groups of "21" are not those of "211".
TEST_F(ShopPosNr, GroupsOfAnElementAreFoundByTheWholeKey) {
  const std::uint32_t g1 = group("0000000010", "21", 1);
  const std::uint32_t g2 = group("0000000020", "21", 2);
  const std::uint32_t longer = group("0000000030", "211", 7);
  lang::declarePrivate("cIKatKenn", Value("21"));
  lang::declarePrivate("cIKatAlias", Value("IKAT1"));
  EXPECT_EQ(IS_AgrPosNr(), 3);
  markSaved("IAGR", g2, 1);
  IS_AgrSort("0001");
  EXPECT_EQ(fieldAt("IAGR", g2, "POSNR"), "0001");
  EXPECT_EQ(fieldAt("IAGR", g1, "POSNR"), "0002");
  EXPECT_EQ(fieldAt("IAGR", longer, "POSNR"), "0007");
}

TEST_F(ShopPosNr, ArticlesOfAnElementAndOfAGroup) {
  lang::declarePrivate("cIKatKenn", Value("2000020101"));
  lang::declarePrivate("cIKatAlias", Value("IKAT2"));
  const std::uint32_t a1 = article("A1", "2000020101", "", 1);
  const std::uint32_t a2 = article("A2", "2000020101", "", 2);
  EXPECT_EQ(IS_ArtPosNr(), 3);
  const std::uint32_t g = group("0000000040", "2000020101", 1);
  const std::uint32_t b1 = article("B1", "", "0000000040", 3);
  const std::uint32_t b2 = article("B2", "", "0000000040", 9);
  at("IAGR").goTo(g);
  EXPECT_EQ(IS_AgrArtPosNr(), 3);
  IS_AgrArtSort("");
  EXPECT_EQ(fieldAt("IART", b1, "POSNR"), "0001");
  EXPECT_EQ(fieldAt("IART", b2, "POSNR"), "0002");
  markSaved("IART", a2, 1);
  IS_ArtSort("0001");
  EXPECT_EQ(fieldAt("IART", a2, "POSNR"), "0001");
  EXPECT_EQ(fieldAt("IART", a1, "POSNR"), "0002");
  EXPECT_EQ(fieldAt("IART", b1, "POSNR"), "0001");
}

}  // namespace
}  // namespace qx::shop::test
