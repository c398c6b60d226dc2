#include "qxfibu/common/betrag.h"

#include <cmath>

#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"

namespace qx::fibu {

// The runtime's ROUND, found once: definition data and report expressions
// call the same function, so the accounting rounds exactly as they do.
Value round2(const Value& n) {
  static const lang::FunctionEntry* round = lang::findFunction("ROUND");
  Value zwei = Value::integer(2);
  Value a = n;
  Value* slots[2] = {&a, &zwei};
  lang::Args args(slots, 2);
  return lang::callEntry(*round, args);
}

namespace {

double feldZahl(table::WorkArea& a, const char* name) {
  Value v = a.get(name);
  return v.isNumber() ? v.asDouble() : 0.0;
}

}  // namespace

double chck(double n) {
  // Most amounts are rounded here without ROUND's decimal text: below 10^9
  // the hundredfold of n is within 10^-4 of the hundredfold of n's shortest
  // decimal form, so where it is not that close to a half, the nearest
  // whole number of cents is the one ROUND's half-away rounding gives, and
  // cents / 100 (one correctly rounded division) is the double its text
  // reads as.  Halves, large numbers and NaN take ROUND itself.
  if (std::fabs(n) < 1e9) {
    const double s = n * 100;
    if (std::fabs(std::fabs(s - std::trunc(s)) - 0.5) > 1e-3) {
      const double cent = std::round(s);
      return cent == 0 ? 0.0 : cent / 100;
    }
  }
  return round2(Value(n)).asDouble();
}

bool gleich(double a, double b) { return chck(a - b) == 0.0; }

double SumRBuch(std::string_view alias) {
  table::WorkArea& a = satz::areaOf(alias, "SUMRBUCH");
  return feldZahl(a, "BIS_ZAHL") + feldZahl(a, "BIS_SKONTO") + feldZahl(a, "BIS_GUT") + feldZahl(a, "BIS_SONS");
}

double SumRBuchFwr(std::string_view alias) {
  table::WorkArea& a = satz::areaOf(alias, "SUMRBUCHFWR");
  return feldZahl(a, "FW_BIS_ZAH") + feldZahl(a, "FW_BIS_SKO") + feldZahl(a, "FW_BIS_SON");
}

bool ausgeglichen(std::string_view alias) {
  table::WorkArea& a = satz::areaOf(alias, "AUSGEGLICHEN");
  if (!gleich(feldZahl(a, "BETRAG"), SumRBuch(alias))) return false;
  return gleich(feldZahl(a, "FW_BETRAG"), SumRBuchFwr(alias));
}

std::string ermSH(double n) {
  if (chck(n) == 0.0) return " ";
  return n < 0 ? "S" : "H";
}

std::string StrSpace(double n, int len, int dec) {
  if (n == 0.0) return std::string(static_cast<std::size_t>(len < 0 ? 0 : len), ' ');
  return lang::formatNumber(n, len, dec);
}

std::string StrProz(double basis, double teil, int len, int dec) {
  const double divisor = basis * 0.01;
  const double proz = divisor == 0.0 ? 0.0 : teil / divisor;
  return StrSpace(proz, len, dec) + (proz == 0.0 ? " " : "%");
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::checkNumber;
using qx::lang::args::intOr;
using qx::lang::args::numberOr;
using qx::lang::args::textOr;

Value chckValue(const char* fn, qx::lang::Args& args) {
  checkNumber(fn, args, 0);
  return qx::fibu::round2(args[0]);
}
}  // namespace

QX_FUNCTION(chck) { return chckValue("CHCK", args); }
QX_FUNCTION(chck2) { return chckValue("CHCK2", args); }
QX_FUNCTION(SumRBuch) {
  return Value(qx::fibu::SumRBuch(args.size() == 0 ? "RECH" : textOr(args[0])));
}
QX_FUNCTION(SumRBuchFwr) {
  return Value(qx::fibu::SumRBuchFwr(args.size() == 0 ? "RECH" : textOr(args[0])));
}
QX_FUNCTION(ermSH) { return Value(qx::fibu::ermSH(numberOr(args[0], 0))); }
QX_FUNCTION(StrSpace) {
  return Value(qx::fibu::StrSpace(numberOr(args[0], 0), static_cast<int>(intOr(args[1], 10)), static_cast<int>(intOr(args[2], 0))));
}
QX_FUNCTION(StrProz) {
  return Value(qx::fibu::StrProz(numberOr(args[0], 0), numberOr(args[1], 0), static_cast<int>(intOr(args[2], 10)),
                                 static_cast<int>(intOr(args[3], 0))));
}
QX_FUNCTION(FremdDisp) { return qx::satz::areaOf("SYSDAT", "FREMDDISP").get("FW_AKTFW"); }
