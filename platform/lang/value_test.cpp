/*
 * Builds Values of the different types and checks what they report: type letter, number format,
 * emptiness and shared storage. Tables of cases run many values through one check. The test of
 * doubles changes the running thread's settings and puts them back at its end, so later tests on
 * that thread see the old ones.
 */
#include "platform/lang/value.h"

#include <gtest/gtest.h>

#include "platform/lang/settings.h"

namespace qx::lang {
namespace {

TEST(LangValue, TypeLettersAndChecks) {
  struct Case {
    Value v;
    char letter;
  } cases[] = {
      {Value(), 'U'},          {Value("x"), 'C'},           {Value::memo("m"), 'M'},
      {Value(1), 'N'},         {Value(1.5), 'N'},           {Value::date(2451545), 'D'},
      {Value(true), 'L'},      {Value::newArray(2), 'A'},
  };
  for (auto& c : cases) EXPECT_EQ(c.v.typeLetter(), c.letter);
  EXPECT_TRUE(Value::memo("m").isText());
  EXPECT_TRUE(Value(true).isTrue());
  // isTrue wants a logical, so even a non-zero number is not true.
  EXPECT_FALSE(Value(1).isTrue());
  EXPECT_TRUE(Value::newArray().isReference());
  EXPECT_FALSE(Value("x").isReference());
}

TEST(LangValue, IntegersShowInTenPlaces) {
  Value n(42);
  EXPECT_TRUE(n.isInteger());
  EXPECT_EQ(n.width(), 10);
  EXPECT_EQ(n.decimals(), 0);
  EXPECT_EQ(Value::integer(7, 3).width(), 3);
}

TEST(LangValue, DoublesTakeTheThreadsDecimals) {
  ThreadSettings saved = threadSettings();
  Value a(1.5);
  EXPECT_EQ(a.decimals(), 2);
  EXPECT_EQ(a.width(), 13);  // 10 places, the point, 2 decimals
  threadSettings().decimals = 4;
  Value b(1.5);
  EXPECT_EQ(b.decimals(), 4);
  EXPECT_EQ(b.width(), 15);
  Value big(12345678901.0);
  EXPECT_EQ(big.width(), 25);  // 20 places from 10^10 on
  threadSettings().decimals = 0;
  EXPECT_EQ(Value(2.0).width(), 10);  // no point without decimals
  threadSettings() = saved;
}

TEST(LangValue, FieldFormatIsKept) {
  Value f = Value::number(12.5, 8, 2);
  EXPECT_EQ(f.width(), 8);
  EXPECT_EQ(f.decimals(), 2);
  Value copy = f;
  EXPECT_EQ(copy.width(), 8);
  EXPECT_DOUBLE_EQ(copy.asDouble(), 12.5);
}

TEST(LangValue, ArraysAreSharedReferences) {
  Value a = Value::newArray(1);
  Value b = a;
  b.arr().items[0] = Value("set through b");
  EXPECT_EQ(a.arr().items[0].text(), "set through b");
  EXPECT_TRUE(a.sameReference(b));
  // The references are compared, not the contents: another array of the same length is a different
  // one.
  EXPECT_FALSE(a.sameReference(Value::newArray(1)));
}

// Spaces and line ends alone leave a text empty. An array goes by its length, so a single item
// makes it non-empty.
TEST(LangValue, Empty) {
  struct Case {
    Value v;
    bool empty;
  } cases[] = {
      {Value(), true},         {Value(""), true},         {Value("  \r\n"), true},
      {Value(" x"), false},    {Value(0), true},          {Value(0.0), true},
      {Value(0.01), false},    {Value::emptyDate(), true}, {Value::date(1), false},
      {Value(false), true},    {Value(true), false},      {Value::newArray(), true},
      {Value::newArray(1), false},
  };
  for (auto& c : cases) EXPECT_EQ(c.v.empty(), c.empty) << c.v.typeLetter();
}

// Joined texts: every split of every length around the string's own
// buffer (15 bytes) gives the same bytes as the two texts one after the
// other, zero bytes included.
TEST(ValueTest, JoinedTextsEveryLengthAndSplit) {
  std::string src;
  // Positions 3, 8, 13, 18 and 23 hold zero bytes and the others different letters, so a lost,
  // moved or cut-off byte shows in the comparison.
  for (int i = 0; i < 24; ++i) src += static_cast<char>(i % 5 == 3 ? '\0' : 'a' + i);
  for (std::size_t n = 0; n <= src.size(); ++n) {
    // The cut runs from 0 to n inclusive, so either side may be empty.
    for (std::size_t cut = 0; cut <= n; ++cut) {
      const std::string_view a(src.data(), cut), b(src.data() + cut, n - cut);
      Value v = Value::joined(a, b);
      ASSERT_EQ(v.type(), Type::Text);
      EXPECT_EQ(v.text(), src.substr(0, n)) << n << " split at " << cut;
      EXPECT_EQ(v.text().size(), n);
    }
  }
}

}  // namespace
}  // namespace qx::lang
