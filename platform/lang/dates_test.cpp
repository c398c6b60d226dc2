/*
 * Checks the date conversions against each other and against known weekdays, then their answers
 * for impossible dates and at both ends of the range.
 */
#include "platform/lang/dates.h"

#include <gtest/gtest.h>

#include "platform/lang/format.h"

using namespace qx::lang;

TEST(Dates, RoundTripsAndWeekdays) {
  // The cases cover a leap day, a century year that is a leap year, and the first and last dates
  // allowed.
  struct Case { int y, m, d, dow; } cases[] = {
      {2024, 2, 29, 5}, {2000, 1, 1, 7}, {1999, 12, 31, 6}, {2026, 12, 17, 5}, {1, 1, 1, 2}, {9999, 12, 31, 6}};
  for (auto c : cases) {
    auto j = julianFromYmd(c.y, c.m, c.d);
    ASSERT_NE(j, 0);
    Ymd r = ymdFromJulian(j);
    EXPECT_EQ(r.year, c.y); EXPECT_EQ(r.month, c.m); EXPECT_EQ(r.day, c.d);
    EXPECT_EQ(dayOfWeek(j), c.dow) << c.y << "-" << c.m << "-" << c.d;
  }
  EXPECT_EQ(julianFromYmd(2000, 1, 1) - julianFromYmd(1999, 12, 31), 1);
}

TEST(Dates, ImpossibleDatesAreEmpty) {
  EXPECT_EQ(julianFromYmd(2023, 2, 29), 0);
  EXPECT_EQ(julianFromYmd(2024, 13, 1), 0);
  EXPECT_EQ(stod("20230229"), 0);
  EXPECT_EQ(stod("        "), 0);
  EXPECT_EQ(stod("2024"), 0);
  EXPECT_EQ(dtos(0), "        ");
  EXPECT_EQ(dtos(stod("20241231")), "20241231");
}

TEST(Dates, TheRangeIsTheYears1To9999) {
  EXPECT_EQ(julianFromYmd(1, 1, 1), kFirstJulian);
  EXPECT_EQ(julianFromYmd(9999, 12, 31), kLastJulian);
  EXPECT_EQ(julianFromYmd(10000, 1, 1), 0);
  EXPECT_EQ(julianFromYmd(0, 12, 31), 0);
  // Day numbers outside the range are no date: no cut year, no overflow.
  for (std::int32_t j : {kFirstJulian - 1, kLastJulian + 1, INT32_MAX, INT32_MIN, -1}) {
    EXPECT_EQ(dtos(j), "        ") << j;
    EXPECT_EQ(ymdFromJulian(j).year, 0) << j;
    EXPECT_EQ(dateToText(j), dateToText(0)) << j;
  }
  // dayOfWeek has no upper limit, so even INT32_MAX gets a weekday: 2147483648 % 7 is 2, which
  // makes 3.
  EXPECT_EQ(dayOfWeek(INT32_MAX), static_cast<int>((2147483648LL % 7)) + 1);
}
