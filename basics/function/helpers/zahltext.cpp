/*
 * Turns numbers into fixed-width amount texts with a decimal comma and thousands points, and holds
 * small helpers for texts, arrays and named values. DZ, DZO and DZM share one routine that edits
 * the result of lang::formatNumber and pays for each point with a leading blank, so the width
 * stays. DZ1 starts from the same conversion but blanks trailing zeros. The QX_FUNCTION entries at
 * the end unpack loosely typed arguments and call the C++ function of the same name. Nothing is
 * kept between calls.
 */
#include "basics/function/helpers/zahltext.h"

#include <cmath>
#include <algorithm>

#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"

namespace qx {

using lang::Value;


namespace {

enum class Kind { DZ, DZO, DZM };

std::string replaceRange(const std::string& s, std::size_t from1, std::size_t to1) {
  // characters from1..to1 (1-based, inclusive) of s
  if (from1 < 1 || to1 < from1 || from1 > s.size()) return {};
  return s.substr(from1 - 1, to1 - from1 + 1);
}

std::string betrag(double n, int length, int decimals, Kind kind) {
  std::string s = lang::formatNumber(n, length, decimals);
  // Tests for an exact 0, so 0.001 with two decimals still shows 0,00. The max keeps a negative
  // length from turning into a huge size.
  if (n == 0) return std::string(static_cast<std::size_t>(std::max(length, 0)), ' ');
  const long L = length;
  const long d = decimals;
  const bool withComma = kind == Kind::DZO || d > 0;
  // The comma overwrites the decimal point at position L - d, counted from 1: position 11 for
  // length 13 and 2 decimals. A result of asterisks gets it too, as in ***,**.
  if (withComma && L - d >= 1 && L - d <= L) s[static_cast<std::size_t>(L - d - 1)] = ',';
  // Points depend on the rounded value: 999.995 with two decimals shows as 1.000,00 and needs its
  // point, though n is below 1000.
  const double shown = std::fabs(lang::roundHalfAway(n, decimals));
  auto insertPoint = [&](long digitsAfter) {
    // gives up the first character and puts "." before the last `digitsAfter`
    // characters of the integer part (counted back from the comma or the end)
    const long cut = withComma ? L - d - digitsAfter : L - digitsAfter + 1;
    // For 1234567,89 in width 13 cut is 13 - 2 - 3 = 8: characters 2 to 7 stay before the point,
    // the text from character 8 follows it.
    if (cut < 2) return;
    s = replaceRange(s, 2, static_cast<std::size_t>(cut - 1)) + "." +
        s.substr(static_cast<std::size_t>(cut - 1));
  };
  // The first character is given up, so it must be a blank; a full field such as 1234,56 in width
  // 7 stays without a point.
  if (shown >= 1000 && !s.empty() && s[0] == ' ') insertPoint(3);
  // The 7 counts six digits and the point just inserted, so this step must come second. The blank
  // is tested again because the first point used one up: 1234567 in width 8 ends as 1234.567.
  if (kind == Kind::DZM && shown >= 1000000 && !s.empty() && s[0] == ' ') insertPoint(7);
  return s;
}

}  // namespace

std::string DZ(double n, int length, int decimals) { return betrag(n, length, decimals, Kind::DZ); }
std::string DZO(double n, int length, int decimals) { return betrag(n, length, decimals, Kind::DZO); }
std::string DZM(double n, int length, int decimals) { return betrag(n, length, decimals, Kind::DZM); }

std::string DZ1(double n, int length, int decimals) {
  std::string s = lang::formatNumber(n, length, decimals);
  if (n == 0) return std::string(static_cast<std::size_t>(std::max(length, 0)), ' ');
  // Without this return the loop below would blank the zeros of a whole number such as 1000.
  if (decimals == 0) return s;
  const long L = length;
  const long commaPos = L - decimals;  // 1-based
  if (commaPos >= 1 && commaPos <= L) s[static_cast<std::size_t>(commaPos - 1)] = ',';
  std::size_t pos = s.size();  // 1-based walk from the end
  // The comma stops the walk, so zeros of the integer part survive: 10,00 becomes 10, and then the
  // bare comma is blanked as well.
  while (pos > 1 && s[pos - 1] == '0') {
    s[pos - 1] = ' ';
    --pos;
  }
  if (pos >= 1 && s[pos - 1] == ',') s[pos - 1] = ' ';
  return s;
}

double div(double dividend, double divisor) { return divisor == 0 ? 0.0 : dividend / divisor; }

std::string fnull(std::string_view text, int length) {
  const std::size_t b = text.find_first_not_of(' ');
  std::string t = b == std::string_view::npos ? std::string() : std::string(text.substr(b, text.find_last_not_of(' ') - b + 1));
  if (length > 0 && t.size() < static_cast<std::size_t>(length))
    t.insert(0, static_cast<std::size_t>(length) - t.size(), '0');
  return t;
}

std::string StrTrim(const Value& number, bool blankWhenZero) {
  if (blankWhenZero && number.isNumber() && number.asDouble() == 0) return {};
  return number.isNumber() ? lang::numberToTrimmedText(number) : std::string();
}

std::string leftSpace(std::string_view text, int length) {
  if (length <= 0) return {};
  std::string t(text.substr(0, static_cast<std::size_t>(length)));
  t.resize(static_cast<std::size_t>(length), ' ');
  return t;
}

std::string ZTrim(std::string_view text) {
  const std::size_t z = text.find('\0');
  return std::string(z == std::string_view::npos ? text : text.substr(0, z));
}

std::string qxteilstr(std::string_view text, int pos, int part) {
  // Walks back from pos to the nearest blank; positions past the end of the text are skipped
  // unread. "Konto Nummer" with pos 7 splits at 6.
  for (long i = pos; i >= 1; --i) {
    const std::size_t k = static_cast<std::size_t>(i);
    if (k <= text.size() && text[k - 1] == ' ') {
      if (part == 1) {
        std::string left(text.substr(0, k));
        // If there are only blanks, npos + 1 is 0 and everything is erased, so part 1 is empty.
        left.erase(left.find_last_not_of(' ') + 1);
        return left;
      }
      std::string_view rest = text.substr(k - 1);
      const std::size_t b = rest.find_first_not_of(' ');
      return b == std::string_view::npos ? std::string() : std::string(rest.substr(b));
    }
  }
  // No blank in reach: the text is cut after pos characters, and both parts use the same p so that
  // no character is lost or doubled.
  const std::size_t p = pos < 0 ? 0 : static_cast<std::size_t>(pos);
  if (part == 1) return std::string(text.substr(0, std::min(p, text.size())));
  return p < text.size() ? std::string(text.substr(p)) : std::string();
}

std::string QxStrTau(std::string_view from, std::string_view to, std::string_view text) {
  std::string target(to.substr(0, from.size()));
  target.resize(from.size(), ' ');
  std::string out(text);
  for (std::size_t i = 0; i < from.size(); ++i)
    for (char& c : out)
      if (c == from[i]) c = target[i];
  return out;
}

Value GetArrayWert(const Value& array, const Value& row, const Value& column, const Value& dflt, const Value& prefix,
                   const Value& suffix) {
  if (!array.isArray()) return dflt;
  const auto& rows = array.arr().items;
  // A row that is not a number becomes 0 and leads to the default; a column that is not a number
  // becomes -1 and selects the row element itself.
  const double r = row.isNumber() ? row.asDouble() : 0;
  const double c = column.isNumber() ? column.asDouble() : -1;
  if (r < 1 || r > static_cast<double>(rows.size())) return dflt;
  if (c == 0) return dflt;
  const Value& rowElem = rows[static_cast<std::size_t>(r) - 1];
  if (rowElem.isNil()) return dflt;
  Value v;
  if (c == -1) {
    v = rowElem;
  } else {
    if (c < 1 || !rowElem.isArray() || c > static_cast<double>(rowElem.arr().items.size())) return dflt;
    v = rowElem.arr().items[static_cast<std::size_t>(c) - 1];
  }
  if (!v.isText()) return v;
  std::string t = v.text();
  if (prefix.isText()) t = prefix.text() + t;
  if (suffix.isText()) t += suffix.text();
  // A non-empty text default also sets the width of the result. The cut comes after prefix and
  // suffix, so abc with < and > and a two-character default gives <a.
  if (dflt.isText() && !dflt.text().empty()) t = leftSpace(t, static_cast<int>(dflt.text().size()));
  return v.type() == lang::Type::Memo ? Value::memo(std::move(t)) : Value(std::move(t));
}

Value aAddReplicate(const Value& target, const Value& source, double count, double maxLength) {
  if (!target.isArray()) return target;
  // Refers to the target's own storage, so the caller's array changes although target is const.
  auto& items = target.arr().items;
  const auto reached = [&] { return maxLength > 0 && static_cast<double>(items.size()) >= maxLength; };
  if (source.isArray()) {
    const std::vector<Value> src = source.arr().items;  // the source may be the target itself
    // Count 0 with a limit means fill up. The extra round covers the remainder: from empty to 10
    // with 3 elements gives 4.33, so four rounds add 12 and the resize at the end cuts to 10. An
    // empty source is left out because its size is the divisor.
    if (count == 0 && maxLength > 0 && !src.empty())
      count = (maxLength - static_cast<double>(items.size())) / static_cast<double>(src.size()) + 1;
    for (double round = 1; round <= count; ++round) {
      items.insert(items.end(), src.begin(), src.end());
      if (reached()) break;
    }
  } else {
    if (count == 0 && maxLength > 0) count = maxLength - static_cast<double>(items.size());
    for (double round = 1; round <= count; ++round) {
      items.push_back(source);
      if (reached()) break;
    }
  }
  // This also shortens a target that was already longer than maxLength.
  if (maxLength > 0 && static_cast<double>(items.size()) > maxLength)
    items.resize(static_cast<std::size_t>(maxLength));
  return target;
}

std::string GetStr(std::string_view nameOrExpression, int length, int decimals) {
  const std::string type = lang::typeOf(nameOrExpression);
  if (type != "C" && type != "M" && type != "N" && type != "A") return {};
  const Value v = lang::eval(nameOrExpression);
  if (v.isText()) return v.text();
  if (v.isNumber()) {
    if (length == 0) return lang::numberToTrimmedText(v);
    if (length > 0) return lang::formatNumber(v.asDouble(), length, decimals);
    return {};
  }
  if (v.isArray()) {
    // For an array, length is a 1-based element number, and 0 or less means the first; for a
    // number it is the field width.
    const std::size_t n = length <= 0 ? 1 : static_cast<std::size_t>(length);
    const auto& items = v.arr().items;
    if (n > items.size()) return {};
    const Value& e = items[n - 1];
    if (e.isText()) return e.text();
    if (e.isNumber()) return lang::numberToTrimmedText(e);
    if (e.isLogical()) return e.logical() ? ".t." : ".f.";
  }
  return {};
}

namespace {
using qx::lang::args::numberOr;
using qx::lang::args::intOr;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(DZ) { return Value(DZ(numberOr(args[0]), intOr(args[1]), intOr(args[2]))); }
QX_FUNCTION(DZO) { return Value(DZO(numberOr(args[0]), intOr(args[1]), intOr(args[2]))); }
QX_FUNCTION(DZM) { return Value(DZM(numberOr(args[0]), intOr(args[1]), intOr(args[2]))); }
QX_FUNCTION(DZ1) { return Value(DZ1(numberOr(args[0]), intOr(args[1]), intOr(args[2]))); }
QX_FUNCTION(div) {
  if (numberOr(args[1]) == 0) return Value(0);
  return Value(div(numberOr(args[0]), numberOr(args[1])));
}
// A number is taken as its trimmed text (fnull(3, 2) is "03"), as callers
// build period keys from month numbers.
QX_FUNCTION(fnull) {
  if (args[0].isNumber()) return Value(fnull(lang::numberToTrimmedText(args[0]), intOr(args[1])));
  return Value(fnull(textOr(args[0]), intOr(args[1])));
}
QX_FUNCTION(StrTrim) { return Value(StrTrim(args[0], args[1].isLogical() && args[1].logical())); }
QX_FUNCTION(leftSpace) { return Value(leftSpace(textOr(args[0]), intOr(args[1]))); }
QX_FUNCTION(ZTrim) { return Value(ZTrim(textOr(args[0]))); }
QX_FUNCTION(qxteilstr) { return Value(qxteilstr(textOr(args[0]), intOr(args[1]), intOr(args[2]))); }
QX_FUNCTION(QxStrTau) { return Value(QxStrTau(textOr(args[0]), textOr(args[1]), textOr(args[2]))); }
QX_FUNCTION(GetStr) { return Value(GetStr(textOr(args[0]), intOr(args[1]), intOr(args[2]))); }
QX_FUNCTION(GetArrayWert) {
  // Nil column and default are replaced by the same values as the C++ defaults; nil prefix and
  // suffix need no replacement, as only texts are added.
  return GetArrayWert(args[0], args[1], args[2].isNil() ? Value(-1) : args[2], args[3].isNil() ? Value("") : args[3],
                      args[4], args[5]);
}
QX_FUNCTION(aAddReplicate) { return aAddReplicate(args[0], args[1], numberOr(args[2]), numberOr(args[3])); }

}  // namespace qx
