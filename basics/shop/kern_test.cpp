// Identifiers, keys and the counter record of the shop tables.
#include "basics/shop/kern.h"

#include "basics/shop/shop_testutil.h"

namespace qx::shop::test {
namespace {

// Builds small tables and checks the identifiers made from their record numbers, then the counter
// record. The clock is passed in for elements, so their identifiers can be compared whole; those
// of groups and articles contain the running clock, so only the parts around its eight digits are
// compared.
class ShopKern : public ShopTest {};

TEST_F(ShopKern, ElementIdentifierIsRecordDigitsHourAndMinute) {
  openShop();
  table::WorkArea& a = at("IKAT1");
  // The appends leave record 123 current, which supplies the digits 00123.
  for (int i = 0; i < 123; ++i) ASSERT_TRUE(a.append());
  a.unlock();
  EXPECT_EQ(elementKennung(a, 14, 5), "001231405");
}

// Record 7 and record 100,007 created in one minute would share the
// identifier: the later one takes the next minute.
TEST_F(ShopKern, TwoElementsOneHundredThousandApartGetTwoIdentifiers) {
  table::createTable(dataPath("BIG.DBF"), {{"KENNUNG", 'C', 10, 0}, {"EBENE", 'C', 1, 0}});
  table::WorkArea* a = table::useArea(true, "", dataPath("BIG.DBF"), "BIG", true);
  ASSERT_NE(a, nullptr);
  // The records must really exist, because the search for a taken identifier goes by record number
  // up to the last one.
  for (int i = 0; i < 100007; ++i) ASSERT_TRUE(a->append(false));
  a->unlock();
  a->goTo(7);
  a->rlock(7);
  a->put("KENNUNG", Value(elementKennung(*a, 23, 59)));
  a->unlock();
  EXPECT_EQ(trimmed(*a, "KENNUNG"), "000072359");
  a->goTo(100007);
  // Record 7 holds 23:59, so the minute wraps to 0 and the hour to (23 + 1) % 24 = 0: "00007" +
  // "0000".
  EXPECT_EQ(elementKennung(*a, 23, 59), "000070000") << "the next minute, over midnight";
  EXPECT_EQ(elementKennung(*a, 10, 0), "000071000");
}

// {branch number, width of kennung, digits of the record number taken, refused}
TEST_F(ShopKern, RecordIdentifierTakesTheBranchNumbersLength) {
  struct Case {
    std::string fil;
    int width;
    std::size_t digits;
    bool refused;
  };
  // The digits are width - length - 8, at most ten: 20 - 1 - 8 = 11 gives 10, 12 - 3 - 8 = 1 gives
  // 1, and 12 - 4 - 8 = 0 is refused.
  const std::vector<Case> cases = {
      {"1", 20, 10, false}, {"123", 20, 9, false}, {"12", 12, 2, false}, {"123", 12, 1, false},
      {"1234", 12, 0, true}, {"12345678901", 20, 1, false}, {"123456789012", 20, 0, true}};
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "K" + std::to_string(++n) + ".DBF";
    table::createTable(dataPath(name), {{"KENNUNG", 'C', c.width, 0}});
    table::createTable(dataPath("S" + name), {{"FIL_NR", 'C', static_cast<int>(c.fil.size()), 0}});
    // The alias must be free again, since each case opens its own SYSDAT with FIL_NR exactly as
    // wide as the branch number.
    katalog::schliesse("SYSDAT");
    table::WorkArea* s = table::useArea(true, "", dataPath("S" + name), "SYSDAT", true);
    s->append();
    s->put("FIL_NR", Value(c.fil));
    s->unlock();
    table::WorkArea* a = table::useArea(true, "", dataPath(name), "T" + std::to_string(n), true);
    // Record 1234 has four different last digits, so a cut at the wrong place shows up.
    for (int i = 0; i < 1234; ++i) a->append(false);
    a->unlock();
    std::optional<std::string> k = recordKennung(*a);
    // Must end the test on a mismatch, because k is dereferenced below.
    ASSERT_EQ(!k, c.refused) << c.fil << " in " << c.width;
    if (c.refused) continue;
    // Never wider than the field; the record number has ten digits at most.
    EXPECT_EQ(k->size(), c.fil.size() + 8 + c.digits) << c.fil;
    EXPECT_LE(k->size(), static_cast<std::size_t>(c.width)) << c.fil;
    EXPECT_EQ(k->substr(0, c.fil.size()), c.fil);
    // Skips the branch number and the clock; with two digits the expected rest is "34".
    EXPECT_EQ(k->substr(c.fil.size() + 8), std::string("0000001234").substr(10 - c.digits)) << c.fil;
  }
}

TEST_F(ShopKern, TheCounterRecordIsMadeOnceAndRaisedByTen) {
  openShop();
  EXPECT_EQ(at("ISYS").lastRec(), 1u);
  EXPECT_TRUE(ensureCounterRecord());
  EXPECT_EQ(at("ISYS").lastRec(), 1u);
  // The new record counts from 0, so the first number is 10.
  EXPECT_EQ(nextGroupNumber(), "0000000010");
  EXPECT_EQ(nextGroupNumber(), "0000000020");
  // The lock on the counter record ends with each call.
  EXPECT_FALSE(at("ISYS").isLocked(1));
}

}  // namespace
}  // namespace qx::shop::test
