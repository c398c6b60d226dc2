/*
 * Converts between calendar dates and day numbers by integer arithmetic, with 0 standing for no
 * date. The text functions rest on the two conversions: stod splits digits and leaves validation
 * to julianFromYmd, dtos takes its parts from ymdFromJulian. No state is kept here; the current
 * date comes from the runtime's clock or the system.
 */
#include "platform/lang/dates.h"

#include <cstdio>
#include <ctime>

#include "platform/lang/thread.h"

namespace qx::lang {

namespace {
bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int daysIn(int y, int m) {
  static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : d[m - 1];
}
}  // namespace

std::int32_t julianFromYmd(int y, int m, int d) {
  // The month is checked before daysIn runs, because daysIn indexes its table with m - 1.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > daysIn(y, m)) return 0;
  // Fliegel and Van Flandern's conversion for the proleptic Gregorian calendar.
  int a = (14 - m) / 12;
  // Years are counted from March, so a leap day ends its year: 1 January 2000 gives a = 1, yy =
  // 6799, mm = 10 and day 2451545.
  int yy = y + 4800 - a;
  int mm = m + 12 * a - 3;
  return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

Ymd ymdFromJulian(std::int32_t j) {
  if (j < kFirstJulian || j > kLastJulian) return {};
  int a = j + 32044;
  int b = (4 * a + 3) / 146097;
  int c = a - 146097 * b / 4;
  int d = (4 * c + 3) / 1461;
  int e = c - 1461 * d / 4;
  int m = (5 * e + 2) / 153;
  Ymd r;
  r.day = e - (153 * m + 2) / 5 + 1;
  // m counts from March: 10 is January, giving month 1 and one more year.
  r.month = m + 3 - 12 * (m / 10);
  r.year = 100 * b + d - 4800 + m / 10;
  return r;
}

int dayOfWeek(std::int32_t j) {
  if (j <= 0) return 0;
  // Widened to 64 bits because j + 1 would overflow for INT32_MAX.
  return static_cast<int>((static_cast<std::int64_t>(j) + 1) % 7) + 1;  // Julian day 0 was a Monday
}

std::string dtos(std::int32_t j) {
  if (j < kFirstJulian || j > kLastJulian) return std::string(8, ' ');
  const Ymd d = ymdFromJulian(j);
  // YYYYMMDD digit by digit: the range above keeps the year to four digits
  // (a formatted print would have to be sized for any int).
  std::string out(8, '0');
  auto ziffern = [&out](int v, std::size_t ende, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i, v /= 10) out[ende - i] = static_cast<char>('0' + v % 10);
  };
  ziffern(d.year, 3, 4);
  ziffern(d.month, 5, 2);
  ziffern(d.day, 7, 2);
  return out;
}

std::int32_t stod(std::string_view t) {
  if (t.size() < 8) return 0;
  int v[8];
  for (int i = 0; i < 8; ++i) {
    if (t[i] < '0' || t[i] > '9') return 0;
    v[i] = t[i] - '0';
  }
  return julianFromYmd(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]);
}

std::int32_t today() { return clock().todayJulian(); }

std::int32_t realToday() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return julianFromYmd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

}  // namespace qx::lang
