/*
 * Checks the formatting functions against exact expected texts and values, mostly through tables
 * whose rows are run in a loop that prints the input or picture of a failing row. Padding is part
 * of each expected text, so a change of a value's width or decimals fails here as well as a wrong
 * digit. The date test changes the calling thread's settings and puts them back at its end.
 */
#include "platform/lang/format.h"

#include <gtest/gtest.h>

#include "platform/lang/dates.h"
#include "platform/lang/settings.h"

namespace qx::lang {
namespace {

TEST(FormatTest, RoundsHalfAwayFromZeroOnTheDecimalForm) {
  struct Case {
    double v;
    int dec;
    double want;
  } cases[] = {
      {2.675, 2, 2.68},   {-1.005, 2, -1.01}, {1.005, 2, 1.01},  {0.285, 2, 0.29},     {2.5, 0, 3.0},
      {-2.5, 0, -3.0},    {0.5, 0, 1.0},      {0.49, 0, 0.0},    {1234.5678, -2, 1200.0}, {999.995, 2, 1000.0},
      {0.045, 2, 0.05},   {-0.045, 2, -0.05}, {1e-7, 2, 0.0},    {123.0, 2, 123.0},    {0.06, 1, 0.1},
  };
  // EXPECT_EQ compares the doubles exactly, so the result must be the very double that the literal
  // 2.68 reads as, not a close neighbour.
  for (const auto& c : cases) EXPECT_EQ(roundHalfAway(c.v, c.dec), c.want) << c.v << " to " << c.dec;
}

TEST(FormatTest, DecimalTextHasExactlyTheDecimals) {
  EXPECT_EQ(decimalText(2.675, 2), "2.68");
  EXPECT_EQ(decimalText(-0.001, 2), "0.00");  // no minus sign on a zero
  EXPECT_EQ(decimalText(5, 3), "5.000");
  // 1e20 is beyond the 64-bit integer range, so the digits cannot come from a cast to an integer.
  EXPECT_EQ(decimalText(1e20, 0), "100000000000000000000");
  EXPECT_EQ(decimalText(0.000123, 5), "0.00012");
}

TEST(FormatTest, FormatNumberPadsOrShowsAsterisks) {
  EXPECT_EQ(formatNumber(2.675, 5, 2), " 2.68");
  EXPECT_EQ(formatNumber(-1.005, 6, 2), " -1.01");
  EXPECT_EQ(formatNumber(1234.5, 6, 1), "1234.5");
  EXPECT_EQ(formatNumber(1234.5, 5, 1), "*****");
  // The sign counts as a column: "-12" needs three, so width 2 gives two asterisks.
  EXPECT_EQ(formatNumber(-12, 2, 0), "**");
  EXPECT_EQ(formatInteger(123456, 4), "****");
  EXPECT_EQ(formatInteger(-42, 5), "  -42");
}

TEST(FormatTest, DefaultNumberFormUsesTheValuesWidth) {
  EXPECT_EQ(numberToText(Value(10)), "        10");
  EXPECT_EQ(numberToText(Value::number(1.5, 3, 1)), "1.5");
  // Ten integer places, the point and two decimals make 13 columns: nine blanks before "0.33".
  EXPECT_EQ(numberToText(numberValue(1.0 / 3.0, 2)), "         0.33");
  EXPECT_EQ(numberToText(Value::number(12.3, 8, 2)), "   12.30");  // a field N(8,2)
  // Too wide for its own width: the wide default instead of asterisks.
  EXPECT_EQ(numberToText(Value(12345678901LL)), "         12345678901");
  EXPECT_EQ(numberToTrimmedText(Value(-7)), "-7");
  EXPECT_EQ(numberToTrimmedText(numberValue(0.5, 2)), "0.50");
}

TEST(FormatTest, ValReadsUpToTheFirstNonNumberCharacter) {
  struct Case {
    const char* text;
    double want;
    int dec;
    const char* str;
  } cases[] = {
      {"12.34", 12.34, 2, "12.34"}, {"  -12.50xyz", -12.5, 2, "     -12.50"}, {"abc", 0, 0, "  0"},
      {"1,5", 1, 0, "  1"},         {"", 0, 0, "0"},                         {"007", 7, 0, "  7"},
      {"+3", 3, 0, " 3"},           {".5", 0.5, 1, "0.5"},
  };
  // The last column shows the width taken from the text's length: "  -12.50xyz" has 11 characters,
  // so -12.50 comes back with five blanks before it.
  for (const auto& c : cases) {
    Value v = valueOfText(c.text);
    ASSERT_TRUE(v.isNumber()) << c.text;
    EXPECT_EQ(v.asDouble(), c.want) << c.text;
    EXPECT_EQ(v.decimals(), c.dec) << c.text;
    EXPECT_EQ(numberToText(v), c.str) << c.text;
  }
  EXPECT_TRUE(valueOfText("42").isInteger());
}

// With @R the literal "-" is inserted, so "12345" gives "12-345". Without it the literal uses up
// the character in its place: "-" replaces the "3", "4" and "5" follow, and the last slot stays
// blank, giving "12-45 ".
TEST(FormatTest, TransformPictures) {
  struct Case {
    Value v;
    const char* picture;
    const char* want;
  } cases[] = {
      {Value::number(1234.5, 7, 1), "@E 9,999.99", "1.234,50"},
      {Value::number(1234.5, 7, 1), "9,999.99", "1,234.50"},
      {Value::number(1234567.891, 11, 3), "@E 9,999,999.99", "1.234.567,89"},
      {Value(50), "9,999", "   50"},
      {Value(5), "999", "  5"},
      {Value(-5), "999", " -5"},
      // The minus stands beside the digits, also where a separator slot
      // before them stays blank.
      {Value::number(-150, 6, 2), "@E 999,999.99", "   -150,00"},
      {Value::number(-150, 6, 2), "999,999.99", "   -150.00"},
      {Value::number(-1500, 7, 2), "@E 999,999.99", " -1.500,00"},
      {Value(12345), "999", "***"},
      {Value(0), "@Z 999", "   "},
      {Value(12), "@B 9999", "12  "},
      {Value(-3), "@( 999", " (3)"},
      {Value::number(12.5, 5, 2), "@E", "12,50"},
      {Value(7), "****", "***7"},
      {Value("abc"), "@!", "ABC"},
      {Value("12345"), "@R 99-999", "12-345"},
      {Value("12345"), "99-999", "12-45 "},
      {Value("hallo"), "!XXXX", "Hallo"},
      {Value("abcdef"), "XX", "ab"},
      {Value("ab"), "XXXX", "ab  "},
      {Value(true), "Y", "Y"},
      {Value(false), "", "F"},
  };
  for (const auto& c : cases) EXPECT_EQ(transform(c.v, c.picture), c.want) << c.picture;
}

TEST(FormatTest, DatesInTheThreadsFormat) {
  // s refers to the live settings and saved is a copy. The checks are EXPECT_ ones, which carry on
  // after a failure; an ASSERT_ would return before the settings are restored and change the
  // format for later tests.
  ThreadSettings& s = threadSettings();
  ThreadSettings saved = s;
  s.dateFormat = "DD.MM.YYYY";
  s.century = true;
  std::int32_t xmas = julianFromYmd(2024, 12, 24);
  EXPECT_EQ(dateToText(xmas), "24.12.2024");
  EXPECT_EQ(dateToText(0), "  .  .    ");
  EXPECT_EQ(textToDate("24.12.2024"), xmas);
  EXPECT_EQ(textToDate("1.2.2024"), julianFromYmd(2024, 2, 1));
  EXPECT_EQ(textToDate("24122024"), xmas);
  EXPECT_EQ(textToDate(""), 0);
  EXPECT_EQ(textToDate("  .  .    "), 0);
  EXPECT_EQ(textToDate("31.02.2024"), 0);
  EXPECT_EQ(textToDate("29.02.2024"), julianFromYmd(2024, 2, 29));
  EXPECT_EQ(textToDate("24.12.98"), julianFromYmd(1998, 12, 24));
  // Without century the year shrinks to two digits although the format still says YYYY.
  s.century = false;
  EXPECT_EQ(dateToText(xmas), "24.12.24");
  EXPECT_EQ(dateToText(0), "  .  .  ");
  s.dateFormat = "YYYY/MM/DD";
  s.century = true;
  EXPECT_EQ(dateToText(xmas), "2024/12/24");
  EXPECT_EQ(textToDate("2024/12/24"), xmas);
  s = saved;
}

TEST(FormatTest, CaseOfCodePage850Umlauts) {
  EXPECT_EQ(upperText("m\x81ller \x84\x94 abc"), "M\x9aLLER \x8e\x99 ABC");
  EXPECT_EQ(lowerText("M\x9aLLER"), "m\x81ller");
  // The literals are split after \xe1 because a hex escape takes in every hex digit that follows,
  // and "e" is one.
  EXPECT_EQ(upperText("stra\xe1" "e"), "STRA\xe1" "E");  // ß has no capital
  EXPECT_EQ(dayName(julianFromYmd(2026, 12, 17)), "Donnerstag");
  EXPECT_EQ(monthName(julianFromYmd(2024, 3, 5)), "M\x84rz");
  EXPECT_EQ(dayName(0), "");
}

TEST(FormatTest, MemoLinesWrapAtBlanks) {
  auto lines = memoLines("Das ist ein Test", 7, 4, true);
  // ASSERT_ stops the test here on a wrong count, before the indexing below could read past the
  // end.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Das ist");
  EXPECT_EQ(lines[1], "ein ");
  EXPECT_EQ(lines[2], "Test");
  lines = memoLines("abcdefghij\r\nx", 4, 4, true);
  ASSERT_EQ(lines.size(), 4u);  // a word longer than the line is split
  EXPECT_EQ(lines[0], "abcd");
  EXPECT_EQ(lines[2], "ij");
  EXPECT_EQ(lines[3], "x");
  EXPECT_EQ(memoLines("", 10, 4, true).size(), 0u);
  // The empty line in the middle counts, but the final line break starts no further line: "a", "",
  // "b".
  EXPECT_EQ(memoLines("a\r\n\r\nb\r\n", 10, 4, true).size(), 3u);
  EXPECT_EQ(memoLines("\tx", 10, 4, true)[0], "    x");
}

}  // namespace
}  // namespace qx::lang
