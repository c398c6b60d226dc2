// Calendar arithmetic for date values (Julian day numbers; 0 is the empty date).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qx::lang {

// The range of dates: 1 January 1 to 31 December 9999 (proleptic
// Gregorian).  Arithmetic that leaves it is an error; a day number outside it
// is no date (stod, julianFromYmd give 0).
inline constexpr std::int32_t kFirstJulian = 1721426;
inline constexpr std::int32_t kLastJulian = 5373484;

struct Ymd {
  int year = 0, month = 0, day = 0;
};

// Julian day number of a Gregorian date; 0 when the date does not exist.
std::int32_t julianFromYmd(int year, int month, int day);
// The date of a Julian day number (all zero for the empty date and for a
// day number outside the range).
Ymd ymdFromJulian(std::int32_t julian);
// Day of week with Sunday = 1 (DOW); 0 for the empty date.
int dayOfWeek(std::int32_t julian);
// "YYYYMMDD" (DTOS); 8 blanks for the empty date (and a day number outside
// the range).
std::string dtos(std::int32_t julian);
// Reads "YYYYMMDD" (STOD); 0 for blanks or an impossible date.
std::int32_t stod(std::string_view text);
// Today's date by the runtime's clock (a test's virtual clock with a start
// date gives its own date), and by the real local clock.
std::int32_t today();
std::int32_t realToday();

}  // namespace qx::lang
