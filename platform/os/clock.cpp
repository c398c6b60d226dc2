/*
 * Reads the system's clocks through the C library and turns them into calendar fields, counters
 * and zone offsets. secondsSinceMidnight is built on localNow, so both follow the process's time
 * zone, while milliseconds reads a separate steady clock that setting the time does not move.
 */
#include "platform/os/clock.h"

#include <time.h>

#include <chrono>

namespace qx::os {

LocalDateTime localNow() {
  struct timespec ts;
  ::clock_gettime(CLOCK_REALTIME, &ts);
  struct tm tm {};
  ::localtime_r(&ts.tv_sec, &tm);
  LocalDateTime d;
  d.year = tm.tm_year + 1900;
  d.month = tm.tm_mon + 1;
  d.day = tm.tm_mday;
  d.hour = tm.tm_hour;
  d.minute = tm.tm_min;
  d.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second stays within the minute
  d.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  d.weekday = tm.tm_wday;
  return d;
}

double secondsSinceMidnight() {
  LocalDateTime d = localNow();
  // Counts in whole hundredths first, so only the last division can round: 10:20:30.25 gives
  // 3723025, then 37230.25.
  long h = ((d.hour * 60L + d.minute) * 60L + d.second) * 100L + d.hundredths;
  return static_cast<double>(h) / 100.0;
}

std::int64_t milliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

UtcOffset utcOffsetAt(int year, int month, int day, int hour, int minute) {
  struct tm tm {};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_isdst = -1;  // let the rules of that date decide
  tm.tm_wday = -1;   // set by mktime on success (-1 is also a valid time)
  time_t t = ::mktime(&tm);
  UtcOffset r;
  if (tm.tm_wday < 0) return r;
  struct tm back {};
  // mktime has made an instant of the local fields; breaking it down again gives tm_gmtoff in
  // seconds east of UTC, so 7200 becomes 120 minutes.
  if (!::localtime_r(&t, &back)) return r;
  r.minutes = static_cast<int>(back.tm_gmtoff / 60);
  r.daylightSaving = back.tm_isdst > 0;
  r.valid = true;
  return r;
}

}  // namespace qx::os
