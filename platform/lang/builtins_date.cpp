// Standard date and time functions of the runtime.  Day and month names are
// German and in code page 850, the code page of the system's tables and
// texts ("März" with ä = 0x84), so that they compare with the system's own
// stored texts.
#include <cstdio>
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

}  // namespace

std::string timeOfDayText(double secondsAfterMidnight) {
  long s = static_cast<long>(secondsAfterMidnight);
  if (s < 0) s = 0;
  s %= 86400;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  return buf;
}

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

// DATE(), TIME() and SECONDS() read the runtime's clock: a test's virtual
// clock gives its own date and time of day.
QX_FUNCTION(DATE) { return Value::date(today()); }

QX_FUNCTION(TIME) { return Value(timeOfDayText(clock().secondsSinceMidnight())); }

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
