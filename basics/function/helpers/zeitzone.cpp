#include "basics/function/helpers/zeitzone.h"

#include <cstdio>

#include "platform/lang/dates.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/os/clock.h"

namespace qx {

using lang::Value;

namespace {

int twoDigits(std::string_view time, std::size_t from) {
  if (from >= time.size()) return 0;
  return static_cast<int>(lang::valueOfText(time.substr(from, 2)).asInt());
}

// Offset (local minus UTC, in minutes) at a local date and hour/minute.
int offsetAt(std::int32_t julian, int hour, int minute) {
  if (julian == 0) {
    const os::LocalDateTime now = os::localNow();
    return os::utcOffsetAt(now.year, now.month, now.day, now.hour, now.minute).minutes;
  }
  const lang::Ymd d = lang::ymdFromJulian(julian);
  return os::utcOffsetAt(d.year, d.month, d.day, hour, minute).minutes;
}

}  // namespace

int GetTZBias() { return -offsetAt(0, 0, 0); }

int GetTZBias(std::int32_t julian, std::string_view localTime) {
  int hour = twoDigits(localTime, 0), minute = twoDigits(localTime, 3);
  // The hour may run past 23 before the shift carries it into the next day.
  std::int32_t day = julian;
  if (day != 0) {
    while (hour >= 24) hour -= 24, ++day;
    while (hour < 0) hour += 24, --day;
  }
  return -offsetAt(day, hour, minute);
}

int AddMinutesToTime(std::string& time, int minutes) {
  // Minutes since midnight, carried into whole days below and above.
  const long long total = twoDigits(time, 0) * 60LL + twoDigits(time, 3) + minutes;
  long long days = total / 1440, rest = total % 1440;
  if (rest < 0) rest += 1440, --days;
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(rest / 60), static_cast<int>(rest % 60));
  time = buf + (time.size() > 5 ? time.substr(5) : std::string());
  return static_cast<int>(days);
}

std::string ToUTC(std::int32_t& julian, std::string time) {
  const int days = AddMinutesToTime(time, GetTZBias(julian, time));
  if (julian != 0) julian += days;
  return time;
}

std::string FromUTC(std::int32_t& julian, std::string time) {
  // The offset that applies at the local time: first guessed from the UTC
  // time itself, then taken again at the local time found.
  std::string guess = time;
  std::int32_t day = julian;
  const int first = GetTZBias(day, time);
  const int carried = AddMinutesToTime(guess, -first);
  const int bias = GetTZBias(day == 0 ? 0 : day + carried, guess);
  const int days = AddMinutesToTime(time, -bias);
  if (julian != 0) julian += days;
  return time;
}

namespace {

// (dDate in/out, cTime) of ToUTC and FromUTC.
Value shift(lang::Args& args, bool toUtc) {
  if (!args[1].isText()) return Value();
  std::int32_t day = args[0].isDate() ? args[0].julian() : 0;
  std::string t = toUtc ? ToUTC(day, args[1].text()) : FromUTC(day, args[1].text());
  if (args[0].isDate() && args.isByRef(0)) args.ref(0) = Value::date(day);
  return Value(std::move(t));
}

}  // namespace

QX_FUNCTION(GetTZBias) { return Value(GetTZBias()); }

QX_FUNCTION(AddMinutesToTime) {
  if (!args[0].isText()) return Value(0);
  std::string t = args[0].text();
  const int days = AddMinutesToTime(t, args[1].isNumber() ? static_cast<int>(args[1].asInt()) : 0);
  if (args.isByRef(0)) args.ref(0) = Value(std::move(t));
  return Value(days);
}

QX_FUNCTION(ToUTC) { return shift(args, true); }
QX_FUNCTION(FromUTC) { return shift(args, false); }

}  // namespace qx
