// The operators of the expression language on values.
//
// Numbers: integers stay integers while they fit (+ - * and % of integers);
// otherwise doubles, with decimals as the runtime shows them: + and - the
// larger count of decimals of the operands, * the sum, / % ** the thread's
// decimals setting.
// Texts: + joins; - joins after moving the trailing blanks of the left text
// to the end.  "=" is the non-exact comparison (the left text begins with the
// right one; every text equals ""), "==" the exact one; < <= > >= compare as
// many leading characters as the right text has.
// Dates: date + n, n + date, date - n give dates (n cut to whole days; the
// empty date stays empty; a result outside the years 1 to 9999 is an
// error); date - date the days.
// A result that is no number (beyond the double range, or undefined as
// (-1) ** 0.5) is an error, never a number that prints as nothing.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/lang/compile_nodes.h"
#include "platform/lang/dates.h"
#include "platform/lang/error.h"
#include "platform/lang/settings.h"

namespace qx::lang {

namespace {

using detail::BinOp;

// Operand errors may be answered by the error block with a substitute value,
// which then is the operator's result.
Value argError(BinOp op, const Value& a, const Value& b) {
  return detail::substitutableError(kGenArg, "Argument error", detail::opName(op), {a, b});
}

Value zeroDivide(BinOp op, const Value& a, const Value& b) {
  return detail::substitutableError(kGenZeroDiv, "Zero divide", detail::opName(op), {a, b});
}

// A computed double that is no number: the error block may substitute.
Value notANumber(BinOp op, const Value& a, const Value& b, double r) {
  if (std::isnan(r)) return detail::substitutableError(kGenNumErr, "Numeric error", detail::opName(op), {a, b});
  return detail::substitutableError(kGenNumOverflow, "Numeric overflow", detail::opName(op), {a, b});
}

// date + days (days negative for date - n).
Value dateShift(BinOp op, const Value& a, const Value& b, std::int32_t day, double days) {
  if (day == 0) return Value::emptyDate();
  double r = static_cast<double>(day) + std::trunc(days);
  if (!(r >= kFirstJulian && r <= kLastJulian))  // also NaN
    return detail::substitutableError(kGenNumOverflow, "Date out of range", detail::opName(op), {a, b});
  return Value::date(static_cast<std::int32_t>(r));
}

int widthFor(double d, int dec) {
  int w = (std::fabs(d) >= 1e10) ? 20 : kDefaultIntWidth;
  return dec > 0 ? w + 1 + dec : w;
}

int shownDecimals(int dec) { return std::clamp(dec, 0, 15); }

Value makeDouble(double d, int dec) {
  dec = shownDecimals(dec);
  return Value::number(d, widthFor(d, dec), dec);
}

int intWidth(long long v) { return (v > 9999999999LL || v < -999999999LL) ? 20 : kDefaultIntWidth; }

Value makeInt(long long v) { return Value::integer(v, intWidth(v)); }

int settingsDecimals() { return threadSettings().decimals; }

// Checked before the text is made, so an oversized result is never built.
void checkTextLength(std::size_t n) {
  const auto& lim = detail::threadState().limits;
  if (lim.maxTextLength && n > lim.maxTextLength)
    detail::evalError(kGenStrOverflow, "String overflow", "+");
}

Value joinTexts(const Value& a, const Value& b) {
  checkTextLength(a.text().size() + b.text().size());
  return Value::joined(a.textView(), b.textView());
}

// a + b or a - b (sub) of two numbers given by their parts: true with the
// integer in whole while both are integers and it fits, else false with the
// double in r (which may be no finite number).
[[gnu::always_inline]] inline bool wholeSum(bool sub, bool aInt, long long ai, double ad, bool bInt, long long bi,
                                            double bd, long long& whole, double& r) {
  if (aInt && bInt && !(sub ? __builtin_sub_overflow(ai, bi, &whole) : __builtin_add_overflow(ai, bi, &whole)))
    return true;
  const double x = aInt ? static_cast<double>(ai) : ad, y = bInt ? static_cast<double>(bi) : bd;
  r = sub ? x - y : x + y;
  return false;
}

Value arith(BinOp op, const Value& a, const Value& b) {
  if (op == BinOp::Add || op == BinOp::Sub) {
    long long whole;
    double r;
    if (wholeSum(op == BinOp::Sub, a.isInteger(), a.isInteger() ? a.asInt() : 0, a.asDouble(), b.isInteger(),
                 b.isInteger() ? b.asInt() : 0, b.asDouble(), whole, r))
      return makeInt(whole);
    if (!std::isfinite(r)) return notANumber(op, a, b, r);
    return makeDouble(r, std::max(a.decimals(), b.decimals()));
  }
  if (a.isInteger() && b.isInteger()) {
    long long x = a.asInt(), y = b.asInt(), r;
    switch (op) {
      case BinOp::Mul:
        if (!__builtin_mul_overflow(x, y, &r)) return makeInt(r);
        break;
      case BinOp::Mod:
        if (y == 0) return zeroDivide(op, a, b);
        if (y == -1) return makeInt(0);
        return makeInt(x % y);
      default: break;
    }
  }
  double x = a.asDouble(), y = b.asDouble(), r;
  int dec;
  switch (op) {
    case BinOp::Mul: r = x * y; dec = a.decimals() + b.decimals(); break;
    case BinOp::Div:
      if (y == 0) return zeroDivide(op, a, b);
      r = x / y;
      dec = settingsDecimals();
      break;
    case BinOp::Mod:
      if (y == 0) return zeroDivide(op, a, b);
      r = std::fmod(x, y);
      dec = settingsDecimals();
      break;
    case BinOp::Pow: r = std::pow(x, y); dec = settingsDecimals(); break;
    default: return argError(op, a, b);
  }
  if (!std::isfinite(r)) return notANumber(op, a, b, r);
  return makeDouble(r, dec);
}

int cmpNum(const Value& a, const Value& b) {
  if (a.isInteger() && b.isInteger()) return a.asInt() < b.asInt() ? -1 : a.asInt() > b.asInt();
  double x = a.asDouble(), y = b.asDouble();
  return x < y ? -1 : x > y;
}

// Ordering of two values of the same kind for < <= > >= (non-exact texts);
// false when the operator does not take them.
bool order(const Value& a, const Value& b, int& out) {
  if (a.isText() && b.isText()) out = compareTextsNonExact(a.text(), b.text());
  else if (a.isNumber() && b.isNumber()) out = cmpNum(a, b);
  else if (a.isDate() && b.isDate()) out = a.julian() < b.julian() ? -1 : a.julian() > b.julian();
  else if (a.isLogical() && b.isLogical()) out = static_cast<int>(a.logical()) - static_cast<int>(b.logical());
  else return false;
  return true;
}

bool sameRef(const Value& a, const Value& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case Type::Array: return a.arrayRef() == b.arrayRef();
    case Type::Block: return a.block() == b.block();
    case Type::Object: return a.object() == b.object();
    default: return false;
  }
}

// Equality for = and ==; false when the operator does not take the operands.
bool equalsImpl(const Value& a, const Value& b, bool exact, bool& out) {
  if (a.isText() && b.isText()) {
    out = exact ? a.text() == b.text() : compareTextsNonExact(a.text(), b.text()) == 0;
  } else if (a.isNumber() && b.isNumber()) {
    out = cmpNum(a, b) == 0;
  } else if (a.isDate() && b.isDate()) {
    out = a.julian() == b.julian();
  } else if (a.isLogical() && b.isLogical()) {
    out = a.logical() == b.logical();
  } else if (a.isNil() || b.isNil()) {
    out = a.isNil() && b.isNil();
  } else if (exact && a.type() == b.type() && (a.isArray() || a.isBlock() || a.isObject())) {
    // Arrays, blocks and objects are the same only as the same reference,
    // and only "==" may ask.
    out = sameRef(a, b);
  } else {
    return false;
  }
  return true;
}

[[noreturn]] void mismatch(BinOp op, const Value& a, const Value& b) {
  detail::evalError(kGenArg, "Argument error", detail::opName(op), {a, b});
}

}  // namespace

int compareTextsNonExact(std::string_view l, std::string_view r) {
  const std::size_t n = std::min(l.size(), r.size());
  if (n) {
    int c = std::memcmp(l.data(), r.data(), n);
    if (c) return c < 0 ? -1 : 1;
  }
  // Equal over the shorter length: a longer left text still equals (it
  // begins with the right one); a longer right text is greater.
  if (r.size() > l.size()) return -1;
  return 0;
}

bool valueEquals(const Value& a, const Value& b) {
  bool r;
  if (!equalsImpl(a, b, false, r)) mismatch(BinOp::Eq, a, b);
  return r;
}
bool valueExactEquals(const Value& a, const Value& b) {
  bool r;
  if (!equalsImpl(a, b, true, r)) mismatch(BinOp::ExactEq, a, b);
  return r;
}
bool valueLess(const Value& a, const Value& b) {
  int c;
  if (!order(a, b, c)) mismatch(BinOp::Lt, a, b);
  return c < 0;
}

namespace detail {

const char* opName(BinOp op) {
  switch (op) {
    case BinOp::Add: return "+";
    case BinOp::Sub: return "-";
    case BinOp::Mul: return "*";
    case BinOp::Div: return "/";
    case BinOp::Mod: return "%";
    case BinOp::Pow: return "**";
    case BinOp::Eq: return "=";
    case BinOp::ExactEq: return "==";
    case BinOp::Ne: return "<>";
    case BinOp::Lt: return "<";
    case BinOp::Le: return "<=";
    case BinOp::Gt: return ">";
    case BinOp::Ge: return ">=";
    case BinOp::Contains: return "$";
  }
  return "?";
}

Value binaryOp(BinOp op, const Value& a, const Value& b) {
  switch (op) {
    case BinOp::Add:
      if (a.isNumber() && b.isNumber()) return arith(op, a, b);
      if (a.isText() && b.isText()) return joinTexts(a, b);
      if (a.isDate() && b.isNumber()) return dateShift(op, a, b, a.julian(), b.asDouble());
      if (a.isNumber() && b.isDate()) return dateShift(op, a, b, b.julian(), a.asDouble());
      return argError(op, a, b);
    case BinOp::Sub:
      if (a.isNumber() && b.isNumber()) return arith(op, a, b);
      if (a.isText() && b.isText()) {
        const std::string& l = a.text();
        std::size_t keep = l.size();
        while (keep > 0 && l[keep - 1] == ' ') --keep;
        checkTextLength(l.size() + b.text().size());
        Value r = Value::joined(std::string_view(l).substr(0, keep), b.textView());
        r.text().append(l.size() - keep, ' ');
        return r;
      }
      if (a.isDate() && b.isDate()) return makeInt(static_cast<long long>(a.julian()) - b.julian());
      if (a.isDate() && b.isNumber()) return dateShift(op, a, b, a.julian(), -b.asDouble());
      return argError(op, a, b);
    case BinOp::Mul:
    case BinOp::Div:
    case BinOp::Mod:
    case BinOp::Pow:
      if (a.isNumber() && b.isNumber()) return arith(op, a, b);
      return argError(op, a, b);
    case BinOp::Eq:
    case BinOp::ExactEq:
    case BinOp::Ne: {
      bool r;
      if (!equalsImpl(a, b, op == BinOp::ExactEq, r)) return argError(op, a, b);
      return Value(op == BinOp::Ne ? !r : r);
    }
    case BinOp::Lt:
    case BinOp::Le:
    case BinOp::Gt:
    case BinOp::Ge: {
      int c;
      if (!order(a, b, c)) return argError(op, a, b);
      switch (op) {
        case BinOp::Lt: return Value(c < 0);
        case BinOp::Le: return Value(c <= 0);
        case BinOp::Gt: return Value(c > 0);
        default: return Value(c >= 0);
      }
    }
    case BinOp::Contains:
      if (a.isText() && b.isText())
        return Value(!a.text().empty() && b.text().find(a.text()) != std::string::npos);
      return argError(op, a, b);
  }
  return argError(op, a, b);
}

bool addInPlace(BinOp op, Value& a, const Quick& b, int bDecimals) {
  const bool bInt = b.kind == Quick::Kind::Int;
  long long whole;
  double r;
  if (wholeSum(op == BinOp::Sub, a.isInteger(), a.isInteger() ? a.asInt() : 0, a.asDouble(), bInt, bInt ? b.i : 0,
               bInt ? 0.0 : b.d, whole, r)) {
    a.setInteger(whole, intWidth(whole));  // (as makeInt makes it)
    return true;
  }
  if (!std::isfinite(r)) return false;
  const int dec = shownDecimals(std::max(a.decimals(), bDecimals));  // (as makeDouble makes it)
  a.setDouble(r, widthFor(r, dec), dec);
  return true;
}

// The shapes most expressions are made of, answered as binaryOp answers them
// but without its general dispatch; the rest goes to binaryOp.
Value BinaryNode::combine(const Value& a, const Value& b) const {
  if (a.isNumber() && b.isNumber()) {
    switch (op) {
      case BinOp::Add:
      case BinOp::Sub:
      case BinOp::Mul:
      case BinOp::Div:
      case BinOp::Mod:
      case BinOp::Pow: return arith(op, a, b);
      case BinOp::Eq:
      case BinOp::ExactEq: return Value(cmpNum(a, b) == 0);
      case BinOp::Ne: return Value(cmpNum(a, b) != 0);
      case BinOp::Lt: return Value(cmpNum(a, b) < 0);
      case BinOp::Le: return Value(cmpNum(a, b) <= 0);
      case BinOp::Gt: return Value(cmpNum(a, b) > 0);
      case BinOp::Ge: return Value(cmpNum(a, b) >= 0);
      case BinOp::Contains: break;
    }
  } else if (a.isText() && b.isText()) {
    switch (op) {
      case BinOp::Add: return joinTexts(a, b);
      case BinOp::Eq: return Value(compareTextsNonExact(a.text(), b.text()) == 0);
      case BinOp::ExactEq: return Value(a.text() == b.text());
      case BinOp::Ne: return Value(compareTextsNonExact(a.text(), b.text()) != 0);
      default: break;
    }
  }
  return binaryOp(op, a, b);
}

Value joinPiece(std::string_view a, std::string_view b) {
  checkTextLength(a.size() + b.size());
  return Value::joined(a, b);
}

Value appendText(Value&& a, std::string_view b) {
  checkTextLength(a.text().size() + b.size());
  a.text().append(b);
  return std::move(a);
}

}  // namespace detail
}  // namespace qx::lang
