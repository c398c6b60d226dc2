// Time of the local machine: date and time, seconds since midnight, a
// millisecond counter, and the UTC offset with daylight-saving state of a
// date under the time-zone rules that apply to that date.
#pragma once

#include <cstdint>

namespace qx::os {

struct LocalDateTime {
  int year = 0, month = 0, day = 0;  // month 1-12, day 1-31
  int hour = 0, minute = 0, second = 0;
  int hundredths = 0;  // 0-99
  int weekday = 0;     // 0 = Sunday
};

LocalDateTime localNow();

// Seconds since local midnight, in hundredths (37230.25 = 10:20:30.25).
double secondsSinceMidnight();

// A monotonic millisecond counter (not related to the time of day).
std::int64_t milliseconds();

struct UtcOffset {
  int minutes = 0;  // local time minus UTC, 120 in Central European summer
  bool daylightSaving = false;
  bool valid = false;
};

// The offset at the given local time of a date (noon unless told otherwise).
UtcOffset utcOffsetAt(int year, int month, int day, int hour = 12, int minute = 0);

}  // namespace qx::os
