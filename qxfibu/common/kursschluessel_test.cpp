// The rate table's key built for a month: the first part of the key of
// every date of that month, so a seek on it lands on the month's newest
// rate and a date of another month never begins with it.
#include <gtest/gtest.h>

#include "qxfibu/common/waehrung.h"

namespace qx::fibu {
namespace {

TEST(KursSchluessel, MonthKeyBeginsTheKeyOfEveryDayOfTheMonth) {
  const std::string monat = kursSchluessel("USD", "202407");
  ASSERT_EQ(monat.size(), 9u);
  EXPECT_EQ(monat.substr(0, 3), "USD");
  for (const char* tag : {"20240701", "20240715", "20240731"})
    EXPECT_EQ(kursSchluessel("USD", tag).substr(0, 9), monat) << tag;
  for (const char* tag : {"20240630", "20240801", "20230731"})
    EXPECT_NE(kursSchluessel("USD", tag).substr(0, 9), monat) << tag;
  // a full date keeps its padded form; within a currency the newer date sorts first
  EXPECT_EQ(kursSchluessel("US", "20240701").size(), 11u);
  EXPECT_LT(kursSchluessel("USD", "20240731"), kursSchluessel("USD", "20240701"));
  EXPECT_LT(kursSchluessel("USD", "202408"), monat);
}

}  // namespace
}  // namespace qx::fibu
