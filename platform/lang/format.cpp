/*
 * Converts numbers, dates and logicals to display text and parses numbers and dates back out of
 * text. Number formatting with decimals works on decimal digits: a double is broken into its
 * shortest digit string, rounded there, and only then laid out with sign, point and padding. Date
 * conversion in both directions walks the same field list, rebuilt from the thread's settings on
 * each call. The picture formatter at the end builds on these parts, choosing by value type and
 * then applying a template and function letters.
 */
#include "platform/lang/format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <limits>
#include <vector>

#include "platform/lang/dates.h"
#include "platform/lang/settings.h"
#include "platform/os/codepage.h"

namespace qx::lang {

namespace {

// A non-negative decimal number: the digits and the place of the decimal
// point (point after `point` digits; point <= 0 means leading zeros after
// the point, point > digits.size() means trailing zeros before it).
struct Decimal {
  // For example 12.5 is held as "125" with point 2, and 0.05 as "5" with point -1. Rounding to
  // nothing leaves the string empty, which reads as zero.
  std::string digits;
  int point = 0;
};

// The shortest decimal form of |v| that reads back as the same double.
Decimal decimalOf(double v) {
  // The shortest scientific form has at most 17 digits plus point and exponent, so it fits. The
  // value must be finite: infinity and NaN have no 'e' to split at, so callers test for them
  // first.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
  Decimal d;
  std::size_t e = s.find('e');
  for (std::size_t i = 0; i < e; ++i)
    if (s[i] != '.') d.digits += s[i];
  int exp = std::atoi(std::string(s.substr(e + 1)).c_str());
  // Scientific form has one digit before its point, hence the extra one: 1.25e+01 gives the digits
  // "125" and point 2.
  d.point = exp + 1;
  return d;
}

// Rounds half away from zero, keeping `decimals` places after the point.
void roundDecimal(Decimal& d, int decimals) {
  // Number of leading digits that survive. 2.675 to two places has digits "2675" and point 1, so
  // three stay and the dropped '5' rounds up to 2.68, although the stored double lies slightly
  // below 2.675.
  long keep = static_cast<long>(d.point) + decimals;
  if (keep >= static_cast<long>(d.digits.size())) return;
  // The first dropped place is then a zero ahead of the first digit, so the value is below half a
  // unit and becomes zero: 0.0004 to two places.
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(keep));
  if (!up) return;
  // Carries the one leftwards through nines until a lower digit absorbs it.
  std::size_t i = d.digits.size();
  while (i > 0) {
    --i;
    if (d.digits[i] == '9') {
      d.digits[i] = '0';
    } else {
      ++d.digits[i];
      return;
    }
  }
  // The carry ran off the front, or no digit was kept. 9.99 to one place turns "99" into "100"
  // with point 2, giving 10.0; 0.006 to two places turns "" into "1" with point -1, giving 0.01.
  d.digits.insert(d.digits.begin(), '1');
  ++d.point;
}

bool allZero(const std::string& s) {
  for (char c : s)
    if (c != '0') return false;
  return true;
}

// Text of a rounded decimal with exactly `decimals` places (none when <= 0).
std::string decimalToText(const Decimal& d, bool negative, int decimals) {
  std::string intPart, fracPart;
  int n = static_cast<int>(d.digits.size());
  // Positions outside the stored digits read as '0', which supplies both the zeros after the point
  // and the trailing zeros of large numbers.
  auto digitAt = [&](int i) { return i >= 0 && i < n ? d.digits[static_cast<std::size_t>(i)] : '0'; };
  if (d.point <= 0) {
    intPart = "0";
  } else {
    for (int i = 0; i < d.point; ++i) intPart += digitAt(i);
    std::size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
  }
  for (int i = 0; i < decimals; ++i) fracPart += digitAt(d.point + i);
  std::string out;
  // A negative value that rounded to zero loses its sign: -0.004 to two places is "0.00".
  if (negative && !(allZero(intPart) && allZero(fracPart))) out += '-';
  out += intPart;
  if (decimals > 0) {
    out += '.';
    out += fracPart;
  }
  return out;
}

std::string padLeft(std::string s, int width) {
  if (width > 0 && static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

// The limits differ because a minus sign takes a place: ten places hold 9999999999 but only
// -999999999.
int defaultIntegerPlaces(double v) { return (v >= 10000000000.0 || v <= -1000000000.0) ? 20 : 10; }

}  // namespace

// Negative `decimals` round to the left of the point: 1250 with -2 becomes 1300. The rounded
// digits are read back as a double; infinity and NaN return unchanged.
double roundHalfAway(double v, int decimals) {
  if (!std::isfinite(v)) return v;
  Decimal d = decimalOf(v);
  roundDecimal(d, decimals);
  std::string t = decimalToText(d, v < 0, decimals > 0 ? decimals : 0);
  return std::strtod(t.c_str(), nullptr);
}

// Infinity and NaN give empty text, which formatNumber turns into asterisks.
std::string decimalText(double v, int decimals) {
  if (!std::isfinite(v)) return {};
  if (decimals < 0) decimals = 0;
  Decimal d = decimalOf(v);
  roundDecimal(d, decimals);
  return decimalToText(d, v < 0, decimals);
}

// A number that doesn't fit is replaced by `width` asterisks, never cut, so a wrong value can't
// pass for a right one. A width of zero or less gives empty text.
std::string formatNumber(double v, int width, int decimals) {
  std::string t = decimalText(v, decimals);
  if (t.empty() || static_cast<int>(t.size()) > width) return std::string(static_cast<std::size_t>(width > 0 ? width : 0), '*');
  return padLeft(std::move(t), width);
}

std::string formatInteger(std::int64_t n, int width) {
  std::string t = std::to_string(n);
  if (static_cast<int>(t.size()) > width) return std::string(static_cast<std::size_t>(width > 0 ? width : 0), '*');
  return padLeft(std::move(t), width);
}

// Places before the point: width 8 with 2 decimals leaves 5, the point taking one. The result is
// at least 1.
int integerWidth(const Value& n) {
  int w = n.decimals() > 0 ? n.width() - n.decimals() - 1 : n.width();
  return w > 0 ? w : 1;
}

std::string numberToText(const Value& n) {
  int dec = n.decimals();
  int width = n.width();
  // Without a width of its own the number gets the default integer places, plus the point and
  // decimals if there are any.
  if (width <= 0) width = defaultIntegerPlaces(n.asDouble()) + (dec > 0 ? dec + 1 : 0);
  std::string t = n.isInteger() && dec == 0 ? std::to_string(n.asInt()) : decimalText(n.asDouble(), dec);
  if (static_cast<int>(t.size()) > width) {
    // Wider than its own width: the wide default form, as computed numbers get.
    width = 20 + (dec > 0 ? dec + 1 : 0);
  }
  return padLeft(std::move(t), width);
}

std::string numberToText(const Value& n, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  // Integers skip the double, which can't hold every whole number beyond 2^53 exactly.
  if (n.isInteger() && decimals == 0) return formatInteger(n.asInt(), width);
  return formatNumber(n.asDouble(), width, decimals);
}

std::string numberToTrimmedText(const Value& n) {
  std::string t = numberToText(n);
  std::size_t a = t.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : t.substr(a);
}

Value numberValue(double v, int decimals) {
  if (decimals < 0) decimals = 0;
  return Value::number(v, defaultIntegerPlaces(v) + (decimals > 0 ? decimals + 1 : 0), decimals);
}

Value wholeNumberValue(double v) {
  // Below 1e15 a whole double converts to an integer exactly. NaN fails the first test and
  // infinity the second, so neither reaches the cast.
  if (v == std::floor(v) && std::fabs(v) < 1e15) return Value::integer(static_cast<std::int64_t>(v));
  return Value(v);
}

// Reads the leading number and ignores what follows it; text without a number gives 0. The text's
// full length, blanks and trailing characters included, sets the width: "12abc" is 12 with width
// 5, and " 12.50" is 12.5 with width 6 and 2 decimals.
Value valueOfText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::string intDigits, fracDigits;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') intDigits += text[i++];
  bool point = false;
  if (i < text.size() && text[i] == '.') {
    point = true;
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') fracDigits += text[i++];
  }
  (void)point;
  int dec = static_cast<int>(fracDigits.size());
  int len = static_cast<int>(text.size());
  if (dec > 0) len -= dec + 1;
  int digitWidth = static_cast<int>(intDigits.size()) + (negative ? 1 : 0);
  int intWidth = len > digitWidth ? len : digitWidth;
  if (intWidth < 1) intWidth = 1;
  if (intWidth > 250) intWidth = 250;
  if (dec > 0) {
    std::string s = negative ? "-" : "";
    s += intDigits.empty() ? std::string_view("0") : std::string_view(intDigits);
    s += '.';
    s += fracDigits;
    if (dec > 250 - intWidth - 1) dec = std::max(0, 250 - intWidth - 1);
    return Value::number(std::strtod(s.c_str(), nullptr), intWidth + dec + 1, dec);
  }
  // Leading zeros count towards the width but not towards the limit of 18 digits, up to which any
  // value fits in 64 bits. Longer numbers become doubles.
  std::size_t nz = intDigits.find_first_not_of('0');
  std::string sig = nz == std::string::npos ? std::string() : intDigits.substr(nz);
  if (sig.size() <= 18) {
    std::int64_t n = 0;
    for (char c : sig) n = n * 10 + (c - '0');
    return Value::integer(negative ? -n : n, intWidth);
  }
  double d = std::strtod(sig.c_str(), nullptr);
  return Value::number(negative ? -d : d, intWidth, 0);
}

// ---------------------------------------------------------------------------
// Case

char upperChar(char c) { return os::toUpper(os::CodePage::Cp850, c); }
char lowerChar(char c) { return os::toLower(os::CodePage::Cp850, c); }
std::string upperText(std::string_view text) { return os::toUpper(os::CodePage::Cp850, text); }
std::string lowerText(std::string_view text) { return os::toLower(os::CodePage::Cp850, text); }

// ---------------------------------------------------------------------------
// Dates

namespace {

// One element of a date format: a field (D, M, Y with its digit count) or a
// literal character.
struct DateField {
  char kind;  // 'D', 'M', 'Y' or 0 for a literal
  int digits;
  char literal;
};

// The length of a letter run in the format doesn't matter: day and month get two digits, and the
// century setting alone decides between two and four for the year.
std::vector<DateField> parseDateFormat() {
  const ThreadSettings& s = threadSettings();
  std::vector<DateField> out;
  const std::string& f = s.dateFormat;
  for (std::size_t i = 0; i < f.size();) {
    char u = upperChar(f[i]);
    if (u == 'D' || u == 'M' || u == 'Y') {
      std::size_t j = i;
      while (j < f.size() && upperChar(f[j]) == u) ++j;
      int n = static_cast<int>(j - i);
      if (u == 'Y') n = s.century ? 4 : 2;
      else n = 2;
      out.push_back({u, n, 0});
      i = j;
    } else {
      out.push_back({0, 0, f[i]});
      ++i;
    }
  }
  return out;
}

}  // namespace

std::string dateToText(std::int32_t julian) {
  std::string out;
  Ymd d = ymdFromJulian(julian);
  for (const DateField& f : parseDateFormat()) {
    if (!f.kind) {
      out += f.literal;
      continue;
    }
    // Blanks replace the digits while the literals stay, so an empty date is as long as a filled
    // one.
    if (d.year == 0) {  // the empty date, or a day number outside the range
      out.append(static_cast<std::size_t>(f.digits), ' ');
      continue;
    }
    int v = f.kind == 'D' ? d.day : f.kind == 'M' ? d.month : (f.digits == 2 ? d.year % 100 : d.year);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", f.digits, v);
    out += buf;
  }
  return out;
}

// Takes the numbers in the order of the format's fields and skips any non-digits between them, so
// separators needn't match. With day, month, year order, "5.3.99" and "05031999" both read as 5
// March 1999. Returns 0 when the digits run out early or the format lacks a field.
std::int32_t textToDate(std::string_view text) {
  int day = -1, month = -1, year = -1;
  std::size_t pos = 0;
  for (const DateField& f : parseDateFormat()) {
    if (!f.kind) continue;
    while (pos < text.size() && (text[pos] < '0' || text[pos] > '9')) ++pos;
    if (pos >= text.size()) return 0;
    // Up to four year digits are accepted whatever the century setting, which affects output only.
    int maxDigits = f.kind == 'Y' ? 4 : 2;
    int v = 0, n = 0;
    while (pos < text.size() && n < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
      v = v * 10 + (text[pos++] - '0');
      ++n;
    }
    if (f.kind == 'D') day = v;
    else if (f.kind == 'M') month = v;
    else {
      // A year of one or two digits belongs to the 20th century (the runtime's
      // default epoch 1900).
      year = n <= 2 ? 1900 + v : v;
    }
  }
  if (day < 0 || month < 0 || year < 0) return 0;
  return julianFromYmd(year, month, day);
}

// ---------------------------------------------------------------------------
// TRANSFORM

namespace {

struct Picture {
  std::string functions;  // upper-cased function letters (without '@')
  std::string tmpl;
  bool has(char c) const { return functions.find(c) != std::string::npos; }
};

Picture parsePicture(std::string_view picture) {
  Picture p;
  if (!picture.empty() && picture[0] == '@') {
    std::size_t i = 1;
    for (; i < picture.size() && picture[i] != ' '; ++i) {
      char c = upperChar(picture[i]);
      if (c == 'S') {  // @S<n>: scroll width of an entry field; nothing to show here
        while (i + 1 < picture.size() && picture[i + 1] >= '0' && picture[i + 1] <= '9') ++i;
        continue;
      }
      p.functions += c;
    }
    // Only the one blank that ends the function letters is dropped; further blanks belong to the
    // template. "@R 999-999" gives the function "R" and the template "999-999".
    if (i < picture.size()) p.tmpl = std::string(picture.substr(i + 1));
  } else {
    p.tmpl = std::string(picture);
  }
  return p;
}

bool isTextTemplateChar(char c) {
  switch (c) {
    case '9': case '#': case 'X': case 'x': case 'A': case 'a': case 'N': case 'n':
    case 'L': case 'l': case 'Y': case 'y': case '!': case '*': case '$':
      return true;
    default:
      return false;
  }
}

bool isDigitSlot(char c) { return c == '9' || c == '#' || c == '*' || c == '$'; }

// The result is as long as the template: missing text becomes blanks and surplus text is dropped.
// "123456" under "999-999" gives "123-56" and a blank, the hyphen replacing the 4; with function R
// it gives "123-456". Slots don't check what kind of character they receive.
std::string transformText(const std::string& text, const Picture& p) {
  bool upper = p.has('!');
  if (p.tmpl.empty()) return upper ? upperText(text) : text;
  bool insert = p.has('R');
  std::string out;
  std::size_t j = 0;
  for (char t : p.tmpl) {
    if (isTextTemplateChar(t)) {
      char c = j < text.size() ? text[j++] : ' ';
      if (upper || t == '!') c = upperChar(c);
      out += c;
    } else {
      out += t;
      if (!insert && j < text.size()) ++j;  // a literal takes the place of a character
    }
  }
  return out;
}

std::string transformNumber(const Value& v, const Picture& p) {
  double d = v.asDouble();
  bool euro = p.has('E');
  std::string out;
  if (p.tmpl.empty()) {
    out = numberToText(v);
    if (euro)
      for (char& c : out) c = c == '.' ? ',' : c == ',' ? '.' : c;
  } else {
    // The template's digit slots and point give width and decimals.
    int slots = 0, decimals = 0;
    bool point = false;
    for (char t : p.tmpl) {
      if (isDigitSlot(t)) {
        ++slots;
        if (point) ++decimals;
      } else if (t == '.' && !point) {
        point = true;
      }
    }
    // Commas aren't counted, since they are inserted while walking the template. "999,999.99" has
    // 8 slots and a point, so 1234.5 is formatted to 9 characters and comes out as "  1,234.50".
    int width = slots + (point ? 1 : 0);
    std::string digits = v.isInteger() && decimals == 0 ? formatInteger(v.asInt(), width)
                                                       : formatNumber(d, width, decimals);
    // formatNumber and formatInteger fill the field with asterisks on overflow; the separators
    // must then show them too.
    bool overflow = !digits.empty() && digits[0] == '*';
    std::size_t k = 0;
    bool seenDigit = false;
    point = false;
    for (char t : p.tmpl) {
      if (isDigitSlot(t)) {
        char c = k < digits.size() ? digits[k++] : ' ';
        // These slots show themselves in place of leading blanks: 7 under "$$$9" is "$$$7".
        if (c == ' ' && (t == '*' || t == '$')) c = t;
        if (c >= '0' && c <= '9') seenDigit = true;
        out += c;
      } else if (t == '.' && !point) {
        point = true;
        char c = k < digits.size() ? digits[k++] : '.';
        out += overflow ? '*' : (euro ? ',' : c);
      } else if (t == ',') {
        // A separator before the first digit is a blank; a minus sign
        // already placed moves past it to stay beside the digits.
        if (!overflow && !seenDigit && !out.empty() && out.back() == '-') out.insert(out.size() - 1, " ");
        else out += overflow ? '*' : seenDigit ? (euro ? '.' : ',') : ' ';
      } else {
        out += t;
      }
    }
  }
  // Tests the value itself, so a small number that merely rounds to zero is still shown.
  if (p.has('Z') && d == 0.0) return std::string(out.size(), ' ');
  if (p.has('(') && d < 0) {
    // No minus sign is present after an overflow or when the value rounded to zero; the text then
    // stays as it is. Otherwise it grows by one character: -5 under "999" is " (5)".
    std::size_t m = out.find('-');
    if (m != std::string::npos) {
      out[m] = '(';
      out += ')';
    }
  }
  if (p.has('C') && d > 0) out += " CR";
  if (p.has('X') && d < 0) out += " DB";
  // Runs last so that the bracket and the CR or DB suffix move left with the digits; the blanks go
  // to the end and the length is kept.
  if (p.has('B')) {
    std::size_t a = out.find_first_not_of(' ');
    std::size_t n = out.size();
    out = a == std::string::npos ? std::string() : out.substr(a);
    out.append(n - out.size(), ' ');
  }
  return out;
}

}  // namespace

std::string transform(const Value& v, std::string_view picture) {
  Picture p = parsePicture(picture);
  switch (v.type()) {
    case Type::Text:
    case Type::Memo:
      return transformText(v.text(), p);
    case Type::Number:
      return transformNumber(v, p);
    case Type::Date: {
      std::string t = dateToText(v.julian());
      // The template is laid over the date as already formatted by the settings, separators
      // included.
      return p.tmpl.empty() ? t : transformText(t, p);
    }
    case Type::Logical: {
      // Only the template's first character counts, and the result is a single letter.
      bool yesNo = !p.tmpl.empty() && (p.tmpl[0] == 'Y' || p.tmpl[0] == 'y');
      return std::string(1, v.logical() ? (yesNo ? 'Y' : 'T') : (yesNo ? 'N' : 'F'));
    }
    default:
      return {};
  }
}

}  // namespace qx::lang
