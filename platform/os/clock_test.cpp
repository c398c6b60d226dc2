/*
 * Checks the clock functions against known offsets and against each other. The offset tests set
 * TZ, call tzset so that the C library takes up the new zone, and run a table of dates through
 * expectOffsets. The last test reads the real clock, so it checks ranges and closeness instead of
 * fixed values.
 */
#include "platform/os/clock.h"

#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <initializer_list>

#include "platform/os/os_testutil.h"

namespace qx::os {
namespace {

struct OffsetCase {
  int y, m, d, h;
  int minutes;
  bool dst;
};

void expectOffsets(std::initializer_list<OffsetCase> cases) {
  for (auto& c : cases) {
    UtcOffset o = utcOffsetAt(c.y, c.m, c.d, c.h);
    // An invalid result ends the table here, since its other fields would mean nothing; a wrong
    // offset is recorded and the next case still runs.
    ASSERT_TRUE(o.valid);
    EXPECT_EQ(o.minutes, c.minutes) << c.y << "-" << c.m << "-" << c.d << " " << c.h;
    EXPECT_EQ(o.daylightSaving, c.dst) << c.y << "-" << c.m << "-" << c.d << " " << c.h;
  }
}

TEST(Clock, UtcOffsetAndDaylightSavingOfADate) {
  test::EnvGuard env;
  env.set("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");  // the Central European rule, no zone files needed
  ::tzset();
  expectOffsets({{2024, 1, 15, 12, 60, false},
                 {2024, 7, 1, 12, 120, true},
                 {2024, 3, 31, 1, 60, false},  // the night of the change
                 {2024, 3, 31, 4, 120, true},
                 {2024, 10, 27, 4, 60, false},
                 {2025, 12, 31, 23, 60, false}});
  // POSIX zone texts count hours west of UTC as positive, so EST5 must come out as -300 minutes.
  env.set("TZ", "EST5EDT,M3.2.0,M11.1.0");
  ::tzset();
  expectOffsets({{2024, 1, 15, 12, -300, false}, {2024, 7, 1, 12, -240, true}});
}

TEST(Clock, UtcOffsetFollowsTheRulesInForceAtThatDate) {
  // A rule text in TZ holds one rule for all years; the changes between years tested here need the
  // installed zone data.
  if (::access("/usr/share/zoneinfo/Europe/Berlin", R_OK) != 0) GTEST_SKIP() << "no time-zone data installed";
  test::EnvGuard env;
  env.set("TZ", "Europe/Berlin");
  ::tzset();
  expectOffsets({{1975, 7, 1, 12, 60, false},  // no summer time in those years
                 {1980, 7, 1, 12, 120, true},
                 {1995, 10, 1, 12, 60, false},  // summer time then ended in September
                 {1996, 10, 1, 12, 120, true},
                 {2024, 7, 1, 12, 120, true}});
}

TEST(Clock, LocalTimeAndCounters) {
  LocalDateTime a = localNow();
  double s = secondsSinceMidnight();
  EXPECT_GE(a.year, 2024);
  EXPECT_TRUE(a.month >= 1 && a.month <= 12 && a.day >= 1 && a.day <= 31);
  EXPECT_TRUE(a.hundredths >= 0 && a.hundredths <= 99);
  EXPECT_GE(s, 0.0);
  EXPECT_LT(s, 86400.0);
  EXPECT_DOUBLE_EQ(s * 100, static_cast<double>(static_cast<long>(s * 100 + 0.5)));  // whole hundredths
  // Both readings are the same local clock, moments apart (unless midnight passed).
  double fromA = a.hour * 3600 + a.minute * 60 + a.second + a.hundredths / 100.0;
  // If midnight falls between the two readings, s starts again near 0 and the difference would say
  // nothing.
  if (s >= fromA) {
    EXPECT_LT(s - fromA, 5.0);
  }
  std::int64_t m1 = milliseconds();
  std::int64_t m2 = milliseconds();
  EXPECT_LE(m1, m2);
}

}  // namespace
}  // namespace qx::os
