// Standard number functions of the runtime.  Results carry the width and
// decimals STR() shows them with.
#include <cmath>
#include <string>

#include "platform/lang/args.h"
#include "platform/lang/format.h"

namespace qx::lang {

using args::argError;
using args::optInt;
using args::checkNumber;

namespace {

constexpr double kMaxExactInt = 9007199254740992.0;  // 2^53

// A whole number as an integer value when it fits, else a double without decimals.
Value wholeNumber(double d, int width) {
  if (std::fabs(d) < kMaxExactInt) return Value::integer(static_cast<std::int64_t>(d), width);
  return Value::number(d, width, 0);
}

// The width and decimals STR(n [, width [, decimals]]) uses.
std::string strOf(const char* fn, const Args& args) {
  const Value& n = args[0];
  if (!n.isNumber()) argError(fn, args);
  if (args[1].isNil()) return numberToText(n);
  long long width = optInt(fn, args, 1, 10);
  if (width < 1) width = 10;
  if (width > 255) width = 255;
  long long dec = optInt(fn, args, 2, 0);
  if (dec < 0) dec = 0;
  if (dec > 250) dec = 250;
  return numberToText(n, static_cast<int>(width), static_cast<int>(dec));
}

// Decimal places of the shortest decimal form of d (at most 17).
int fractionPlaces(double d) {
  for (int k = 0; k < 17; ++k)
    if (roundHalfAway(d, k) == d) return k;
  return 17;
}

int maxDecimals(const Value& a, const Value& b) {
  return a.decimals() > b.decimals() ? a.decimals() : b.decimals();
}

}  // namespace

QX_FUNCTION(STR) { return Value(strOf("STR", args)); }

// STRZERO: STR with leading zeros; a minus sign goes in front of the zeros.
QX_FUNCTION(STRZERO) {
  std::string s = strOf("STRZERO", args);
  if (!s.empty() && s[0] == '*') return Value(std::move(s));
  bool negative = false;
  for (char& c : s) {
    if (c == ' ') {
      c = '0';
    } else if (c == '-') {
      c = '0';
      negative = true;
    } else {
      break;
    }
  }
  if (negative) s[0] = '-';
  return Value(std::move(s));
}

// VAL of a text whose digits go beyond the double range is an error, not a
// number that prints as nothing.
QX_FUNCTION(VAL) {
  if (!args[0].isText()) argError("VAL", args);
  Value v = valueOfText(args[0].text());
  if (!std::isfinite(v.asDouble())) raiseError(kGenNumOverflow, "Numeric overflow", "VAL", {args[0]});
  return v;
}

// ROUND(n, decimals): half away from zero on the decimal form of n.
QX_FUNCTION(ROUND) {
  const Value& n = args[0];
  double d = checkNumber("ROUND", args, 0);
  long long dec = optInt("ROUND", args, 1, 0);
  if (!args[1].isNumber()) argError("ROUND", args);
  if (dec > 250) dec = 250;
  if (dec < -250) dec = -250;
  if (n.isInteger() && dec >= 0) return n.decimals() == 0 ? n : Value::integer(n.asInt());
  if (n.isInteger() && std::fabs(d) < kMaxExactInt) {
    // Whole numbers rounded to tens, hundreds, ... stay exact.
    std::int64_t p = 1;
    for (long long i = 0; i < -dec && p < 1000000000000000000LL; ++i) p *= 10;
    std::int64_t v = n.asInt();
    std::int64_t q = (v >= 0 ? v + p / 2 : v - p / 2) / p * p;
    return Value::integer(q);
  }
  double r = roundHalfAway(d, static_cast<int>(dec));
  return numberValue(r, dec > 0 ? static_cast<int>(dec) : 0);
}

QX_FUNCTION(INT) {
  const Value& n = args[0];
  double d = checkNumber("INT", args, 0);
  if (n.isInteger()) return Value::integer(n.asInt(), integerWidth(n));
  return wholeNumber(std::trunc(d), integerWidth(n));
}

QX_FUNCTION(ABS) {
  const Value& n = args[0];
  checkNumber("ABS", args, 0);
  Value r = n;
  if (n.isInteger()) {
    std::int64_t v = n.asInt();
    if (v < 0) {
      if (v == INT64_MIN) return Value::number(-static_cast<double>(v), n.width(), 0);
      r = Value::integer(-v, n.width());
    }
  } else if (n.asDouble() < 0) {
    r = Value::number(-n.asDouble(), n.width(), n.decimals());
  }
  return r;
}

namespace {

// MIN and MAX of two numbers or two dates (the argument chosen, as it is).
Value minMax(const char* fn, const Args& args, bool wantMax) {
  const Value& a = args[0];
  const Value& b = args[1];
  if (a.isNumber() && b.isNumber()) {
    bool aFirst = wantMax ? a.asDouble() >= b.asDouble() : a.asDouble() <= b.asDouble();
    if (a.isInteger() && b.isInteger()) aFirst = wantMax ? a.asInt() >= b.asInt() : a.asInt() <= b.asInt();
    return aFirst ? a : b;
  }
  if (a.isDate() && b.isDate()) {
    bool aFirst = wantMax ? a.julian() >= b.julian() : a.julian() <= b.julian();
    return aFirst ? a : b;
  }
  argError(fn, args);
}

}  // namespace

QX_FUNCTION(MIN) { return minMax("MIN", args, false); }
QX_FUNCTION(MAX) { return minMax("MAX", args, true); }

// MOD(a, b): the remainder takes the divisor's sign (MOD(-1, 3) is 2,
// MOD(1, -3) is -2); a divisor of 0 gives the dividend back.
QX_FUNCTION(MOD) {
  const Value& a = args[0];
  const Value& b = args[1];
  double x = checkNumber("MOD", args, 0);
  double y = checkNumber("MOD", args, 1);
  if (y == 0) return a;
  if (a.isInteger() && b.isInteger()) {
    std::int64_t p = a.asInt(), q = b.asInt();
    if (q == -1) return Value::integer(0);
    std::int64_t r = p % q;
    if (r != 0 && ((r < 0) != (q < 0))) r += q;
    return Value::integer(r);
  }
  // Decimal numbers are taken as the whole numbers of their smallest decimal
  // unit, so that MOD(2.675, 0.01) is 0 although neither has an exact binary form.
  int places = fractionPlaces(x) > fractionPlaces(y) ? fractionPlaces(x) : fractionPlaces(y);
  double scale = std::pow(10.0, places);
  double xs = std::round(x * scale), ys = std::round(y * scale);
  if (places < 17 && std::fabs(xs) < kMaxExactInt && std::fabs(ys) < kMaxExactInt && ys != 0) {
    auto p = static_cast<std::int64_t>(xs), q = static_cast<std::int64_t>(ys);
    std::int64_t r = p % q;
    if (r != 0 && ((r < 0) != (q < 0))) r += q;
    return numberValue(roundHalfAway(static_cast<double>(r) / scale, places), maxDecimals(a, b));
  }
  double r = std::fmod(x, y);
  if (r != 0 && ((r < 0) != (y < 0))) r += y;
  return numberValue(r, maxDecimals(a, b));
}

QX_FUNCTION(CEILING) {
  double d = checkNumber("CEILING", args, 0);
  if (args[0].isInteger()) return Value::integer(args[0].asInt());
  return wholeNumber(std::ceil(d), 10);
}

QX_FUNCTION(FLOOR) {
  double d = checkNumber("FLOOR", args, 0);
  if (args[0].isInteger()) return Value::integer(args[0].asInt());
  return wholeNumber(std::floor(d), 10);
}

}  // namespace qx::lang
