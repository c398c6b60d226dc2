// Standard date and time functions of the runtime.  Day and month names are
// German and in code page 850, the code page of the system's tables and
// texts ("März" with ä = 0x84), so that they compare with the system's own
// stored texts.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/lang/args.h"
#include "platform/lang/dates.h"
#include "platform/lang/format.h"
#include "platform/lang/thread.h"

namespace qx::lang {

using args::argError;

namespace {

const char* const kDayNames[7] = {"Sonntag", "Montag", "Dienstag", "Mittwoch",
                                  "Donnerstag", "Freitag", "Samstag"};
const char* const kMonthNames[12] = {"Januar", "Februar", "M\x84rz",    "April",   "Mai",      "Juni",
                                     "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

std::int32_t dateArg(const char* fn, const Args& args) {
  if (!args[0].isDate()) argError(fn, args);
  return args[0].julian();
}

struct LocalTime {
  int hour, minute, second, hundredths;
};

LocalTime localNow() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  auto sinceSecond = now - std::chrono::system_clock::from_time_t(t);
  int hs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count() / 10);
  if (hs < 0) hs = 0;
  if (hs > 99) hs = 99;
  return {tm.tm_hour, tm.tm_min, tm.tm_sec, hs};
}

}  // namespace

// German day and month names (code page 850); "" for the empty date.
std::string dayName(std::int32_t julian) {
  int d = dayOfWeek(julian);
  return d >= 1 && d <= 7 ? kDayNames[d - 1] : "";
}

std::string monthName(std::int32_t julian) {
  if (julian <= 0) return {};
  Ymd d = ymdFromJulian(julian);
  return d.month >= 1 && d.month <= 12 ? kMonthNames[d.month - 1] : "";
}

QX_FUNCTION(DATE) { return Value::date(today()); }

QX_FUNCTION(TIME) {
  LocalTime t = localNow();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return Value(std::string(buf));
}

// Seconds since midnight, to hundredths, on the runtime's clock (a test's
// virtual clock gives its own time of day).
QX_FUNCTION(SECONDS) { return numberValue(clock().secondsSinceMidnight(), 2); }

QX_FUNCTION(DTOC) { return Value(dateToText(dateArg("DTOC", args))); }

QX_FUNCTION(CTOD) {
  if (!args[0].isText()) argError("CTOD", args);
  return Value::date(textToDate(args[0].text()));
}

QX_FUNCTION(DTOS) { return Value(dtos(dateArg("DTOS", args))); }

QX_FUNCTION(STOD) {
  if (args[0].isNil()) return Value::emptyDate();
  if (!args[0].isText()) argError("STOD", args);
  return Value::date(lang::stod(args[0].text()));  // qualified: std::stod would win by ADL
}

QX_FUNCTION(DAY) { return Value::integer(ymdFromJulian(dateArg("DAY", args)).day, 3); }
QX_FUNCTION(MONTH) { return Value::integer(ymdFromJulian(dateArg("MONTH", args)).month, 3); }
QX_FUNCTION(YEAR) { return Value::integer(ymdFromJulian(dateArg("YEAR", args)).year, 5); }
QX_FUNCTION(DOW) { return Value::integer(dayOfWeek(dateArg("DOW", args)), 3); }
QX_FUNCTION(CDOW) { return Value(dayName(dateArg("CDOW", args))); }
QX_FUNCTION(CMONTH) { return Value(monthName(dateArg("CMONTH", args))); }

}  // namespace qx::lang
