/*
 * Converts date and week texts by cutting and rejoining fixed character positions, without
 * checking that the date exists. Only QxZufall reads outside state, the local clock. The
 * registered functions at the end unpack their arguments and pass them to the C++ functions of the
 * same names.
 */
#include "basics/function/helpers/datum.h"

#include <algorithm>
#include <cstdio>

#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/os/clock.h"

namespace qx {

using lang::Value;

namespace {

// SUBSTR with 1-based start; what lies beyond the text is missing.
std::string_view sub(std::string_view s, std::size_t from1, std::size_t count = std::string_view::npos) {
  // string_view::substr throws when the start lies past the end, and a start of 0 would wrap
  // around in the subtraction.
  if (from1 == 0 || from1 > s.size()) return {};
  return s.substr(from1 - 1, count);
}

bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

using qx::lang::args::textOr;
using qx::lang::args::intOr;

// STRZERO(VAL(text), length): the number with leading zeros, asterisks when
// it does not fit.
std::string nullen(std::string_view text, int length) {
  // With length 2, "5 " becomes the number 5, then " 5", then "05".
  std::string s = lang::formatNumber(lang::valueOfText(text).asDouble(), length, 0);
  for (char& c : s)
    if (c == ' ') c = '0';
  return s;
}

}  // namespace

std::string datkurz(std::string_view display) {
  std::string joined = std::string(sub(display, 7, 4)) + std::string(sub(display, 4, 2)) +
                       std::string(sub(display, 1, 2));
  // Tested before blanks become zeros, and without the dots; otherwise "  .  .    " would give
  // "00000000". A partly filled " 1. 2.2024" goes on and gives 20240201.
  if (blank(joined)) return std::string(8, ' ');
  std::string t(display);
  std::replace(t.begin(), t.end(), ' ', '0');
  return std::string(sub(t, 7, 4)) + std::string(sub(t, 4, 2)) + std::string(sub(t, 1, 2));
}

std::string datlang(std::string_view key) {
  if (blank(key)) return std::string(10, ' ');
  std::string k(key.substr(0, 8));
  // Padding keeps the substr calls in range: "2024" gives "  .  .2024".
  k.resize(8, ' ');
  return k.substr(6, 2) + "." + k.substr(4, 2) + "." + k.substr(0, 4);
}

std::string datklang(std::string_view key) {
  const std::string l = datlang(key);
  return l.substr(0, 6) + l.substr(8, 2);
}

std::string KWLang(std::string_view key) {
  if (blank(key)) return std::string(7, ' ');
  return std::string(sub(key, 5, 2)) + "/" + std::string(sub(key, 1, 4));
}

std::string KWKurz(std::string_view display) {
  // The week alone decides, so "  /2024" counts as empty despite its year.
  if (blank(sub(display, 1, 2))) return std::string(6, ' ');
  return nullen(sub(display, 4), 4) + nullen(sub(display, 1, 2), 2);
}

std::string QxZufall(int length) {
  const os::LocalDateTime now = os::localNow();
  char buf[32];
  // The day's last value is 8639999, which fits the seven digits of the stamp.
  const long hundredths = ((now.hour * 60L + now.minute) * 60L + now.second) * 100L + now.hundredths;
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d%07ld", now.year % 10000, now.month, now.day, now.hour,
                now.minute, now.second, hundredths % 10000000L);
  std::string stamp(buf);
  if (length <= 0) return {};
  const std::size_t n = static_cast<std::size_t>(length);
  // Short results keep the fastest-changing digits; five of them repeat after 1000 seconds.
  return n >= stamp.size() ? stamp : stamp.substr(stamp.size() - n);
}

QX_FUNCTION(datkurz) { return Value(datkurz(textOr(args[0]))); }
QX_FUNCTION(datlang) { return Value(datlang(textOr(args[0]))); }
QX_FUNCTION(datklang) { return Value(datklang(textOr(args[0]))); }
QX_FUNCTION(KWLang) { return Value(KWLang(textOr(args[0]))); }
QX_FUNCTION(KWKurz) { return Value(KWKurz(textOr(args[0]))); }
QX_FUNCTION(QxZufall) {
  return Value(QxZufall(intOr(args[0], 21)));
}

}  // namespace qx
