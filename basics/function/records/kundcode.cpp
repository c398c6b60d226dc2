/*
 * Converts customer numbers to and from their codes, and routes go-to calls by alias. QXGOTOX
 * sends the customer table through QxGoKnrKunde, which decodes the text with AscKnr2Rec, and reads
 * the text as a plain number for other tables; both end in QXGOTO. QxWorkArea stands apart and
 * appends one line about a work area to a report text. The functions at the end make all of this
 * callable by name, with defaults for unsuitable arguments.
 */
#include "basics/function/records/kundcode.h"

#include <cmath>
#include <cstdio>

#include "basics/function/records/satz.h"
#include "basics/function/catalogue/qxopen.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/table/workarea.h"

namespace qx {

namespace {

// Text that is not a number gives 0, which the go-to functions pass on as a record number.
std::int64_t val(std::string_view s) {
  Value v = lang::valueOfText(s);
  return v.isNumber() ? static_cast<std::int64_t>(v.asDouble()) : 0;
}

std::string trimBoth(std::string_view s) {
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

}  // namespace

std::int64_t AscKnr2Rec(std::string_view codeIn) {
  const std::string code = trimBoth(codeIn);
  if (code.empty()) return 0;
  // Only texts of five or more characters can carry a letter code, so "A012" is read as a number
  // and gives 0.
  if (code.size() < 5) return val(code);
  const unsigned char c = static_cast<unsigned char>(code[0]);
  if (c >= '0' && c <= '9') return val(code);
  // 'A' (65) becomes 10 and 'a' (97) becomes 36. "C3456" thus turns into "12" followed by "3456",
  // which is 123456.
  const int lead = c >= 'a' && c <= 'z' ? c - 61 : c - 55;
  char two[16];
  std::snprintf(two, sizeof two, "%2d", lead);
  return val(std::string(two) + code.substr(1));
}

std::string Rec2AscKnr(double number) {
  if (number < 0 || number >= 620000) return {};
  const long long n = static_cast<long long>(std::trunc(number));
  char buf[32];
  if (n <= 99999) {
    std::snprintf(buf, sizeof buf, "%05lld", n);
    return buf;
  }
  std::snprintf(buf, sizeof buf, "%6lld", n);
  const int lead = (buf[0] - '0') * 10 + (buf[1] - '0');
  // The inverse of the offsets in AscKnr2Rec: 360000 has the lead 36, and 36 + 61 is 'a', giving
  // "a0000".
  const char letter = static_cast<char>(lead <= 35 ? lead + 55 : lead + 61);
  return std::string(1, letter) + std::string(buf + 2, 4);
}

Value QxGoKnrKunde(std::string_view code, const Value& result) {
  return QXGOTO("KUNDE", AscKnr2Rec(code), result.isNil() ? Value("") : result);
}

Value QXGOTOX(std::string_view alias, std::string_view recordText, const Value& result) {
  const Value r = result.isNil() ? Value("") : result;
  if (satz::upper(alias) == "KUNDE") return QxGoKnrKunde(recordText, r);
  return QXGOTO(alias, val(recordText), r);
}

std::string QxWorkArea(std::string_view alias, int order, std::int64_t recno, std::string_view, std::string text) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a) return text;
  // The area stays selected on return. The order key is evaluated further down and needs this area
  // as the current one.
  table::selectArea(a->number());
  std::string name(alias.substr(0, std::min<std::size_t>(alias.size(), 10)));
  name.resize(10, ' ');
  char buf[32];
  // The printed number is the caller's argument, not the area's present position.
  std::snprintf(buf, sizeof buf, "%7lld", static_cast<long long>(recno));
  text += "\r\n" + name + buf;
  if (QxIFADS(std::string_view(alias))) text += " ADS";
  if (a->eof()) {
    text += " EOF()";
  } else if (!a->orderKey().empty()) {
    std::snprintf(buf, sizeof buf, "%2d", order);
    text += std::string(" Index") + buf + " " + satz::valueText(lang::eval(a->orderKey()));
  }
  for (std::uint32_t n : a->lockList()) {
    std::snprintf(buf, sizeof buf, "%7u", n);
    text += std::string(" Lock") + buf;
  }
  return text;
}

namespace {
using qx::lang::args::textOr;
using qx::lang::args::intOr;
using qx::lang::args::numberOr;
}  // namespace

QX_FUNCTION(AscKnr2Rec) { return Value(static_cast<long long>(AscKnr2Rec(textOr(args[0])))); }
QX_FUNCTION(Rec2AscKnr) { return Value(Rec2AscKnr(numberOr(args[0], 0))); }
QX_FUNCTION(QxGoKnrKunde) { return QxGoKnrKunde(textOr(args[0]), args[1]); }
QX_FUNCTION(QXGOTOX) {
  // A numeric record becomes decimal text; as it starts with a digit, AscKnr2Rec reads 100000
  // unchanged even for KUNDE.
  std::string rec = args[1].isNumber() ? std::to_string(args[1].asInt()) : textOr(args[1]);
  return QXGOTOX(textOr(args[0]), rec, args[2]);
}
QX_FUNCTION(QxWorkArea) {
  return Value(QxWorkArea(textOr(args[0]), intOr(args[1], 0),
                          args[2].isNumber() ? args[2].asInt() : 0, textOr(args[3]), textOr(args[4])));
}

}  // namespace qx
