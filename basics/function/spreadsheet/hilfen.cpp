// The small functions of the spreadsheet output.
#include "basics/function/spreadsheet/hilfen.h"

#include <algorithm>

#include "basics/function/helpers/codepage.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/spreadsheet/automation.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/settings.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::spreadsheet {

using lang::Value;

// Valid for 1 to 702, A to ZZ. Taking n - 1 before dividing keeps multiples of 26 in the right
// block: 52 gives k = 1 and the second letter 64 + 52 - 26 = 90, so AZ, while 53 gives k = 2 and
// BA.
std::string Zahl2BuchStabe(int n) {
  if (n <= 26) return std::string(1, static_cast<char>(64 + n));
  const int k = (n - 1) / 26;
  return std::string(1, static_cast<char>(64 + k)) + static_cast<char>(64 + n - 26 * k);
}

std::string ExcelSpalte(int n) { return Zahl2BuchStabe(n); }

// Dates become date text and numbers are shortened by the look of their decimals; any other type
// raises an argument error.
std::string strExcel(const Value& x) {
  if (x.isDate()) return lang::dateToText(x.julian());
  if (!x.isNumber())
    lang::raiseError(lang::kGenArg, "Argument error", "strExcel", {x});
  // the number's own text: a value keeps the decimals it was written or
  // computed with
  const std::string s = lang::numberToText(x);
  auto endet = [&](std::string_view e) { return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0; };
  // Eight nines are taken as a whole number just missed. Adding 0.00001 lifts 2.99999999 to
  // 3.00000999, and the session's decimals setting then shapes the text.
  if (endet(".99999999")) {
    const double v = std::strtod(s.c_str(), nullptr) + 0.00001;
    return lang::numberToText(lang::numberValue(v, lang::threadSettings().decimals));
  }
  // This must come before the next test, which would also match and leave "5.00" where "5" is
  // wanted.
  if (endet(".00000000")) return s.substr(0, s.size() - 9);
  // A point nine places from the end means exactly eight decimals. If the last six are zeros they
  // go and two remain: "12.50000000" becomes "12.50". Other texts, such as "3.14159265", stay as
  // they are.
  if (s.size() >= 9 && s[s.size() - 9] == '.' && endet("000000")) return s.substr(0, s.size() - 6);
  return s;
}

// Needs the application object in the script variable oStrFileExcel and raises if that does not
// exist. The result is always text: empty for a cell without a value and for types not handled
// here, otherwise trimmed.
std::string ExcelGet(std::string_view ref) {
  Value app;
  if (!lang::tryGetVariable("oStrFileExcel", app))
    lang::raiseError(lang::kGenNoVar, "Variable does not exist", "oStrFileExcel");
  const Value range = autoCall(app, "Range", {Value(std::string(ref))});
  Value v = autoGet(range, "Value");
  // The number is rebuilt with the session's decimals setting, then passes the checks below as
  // text and is trimmed like any other.
  if (v.isNumber()) v = Value(lang::numberToText(lang::numberValue(v.asDouble(), lang::threadSettings().decimals)));
  if (v.isNil()) return {};
  if (v.isLogical()) return v.logical() ? ".T." : ".F.";
  if (!v.isText()) return {};
  return textutil::trim(v.text());
}

// The result travels through the private variable cZeile, which the evaluated expression and the
// handler ExcelFehlMacro can reach too. It is copied to out before the scope ends.
Value ExcelMacro(std::string_view cMacroAufruf) {
  lang::PrivateScope scope;
  lang::declarePrivate("cZeile", Value());
  // Every failure (a bad expression, an automation call refused) gives the
  // marker text; nothing is reported.
  try {
    // The error block turns a runtime error into a BREAK, which the first catch receives. The
    // guard lives inside the try, so it is already gone when a catch sets the marker.
    lang::ErrorBlockScope guard(lang::eval("{|mv_e| BREAK(mv_e)}"));
    lang::setVariable("cZeile", lang::eval(cMacroAufruf));
  } catch (const lang::BreakSignal&) {
    lang::setVariable("cZeile", Value("*Variable?*"));
  } catch (const lang::RuntimeError&) {
    lang::setVariable("cZeile", Value("*Variable?*"));
  }
  Value out;
  lang::tryGetVariable("cZeile", out);
  return out;
}

// Appends one record per non-empty line and fills the fields in structure order. An empty sep
// means fixed columns, each as wide as its field; otherwise sep, which may be longer than one
// character, divides the values.
void QxAppendTXT(std::string_view alias, std::string_view file, std::string_view sep) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a) lang::raiseError(lang::kGenNoAlias, "Alias does not exist", std::string(alias));
  const std::string text = QxMemoRead(file);
  const auto felder = a->structure();
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t e = text.find("\r\n", pos);
    std::string zeile = text.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
    // Only CR LF ends a line; a last line without it is still read.
    pos = e == std::string::npos ? text.size() : e + 2;
    if (zeile.empty()) continue;
    a->append();
    // The loop also ends when the line is used up, so a short line leaves its remaining fields
    // without a put.
    for (std::size_t i = 0; i < felder.size() && !zeile.empty(); ++i) {
      const auto& f = felder[i];
      std::string wert;
      if (sep.empty()) {
        wert = zeile.substr(0, static_cast<std::size_t>(f.len));
        zeile.erase(0, std::min(zeile.size(), static_cast<std::size_t>(f.len)));
      } else {
        std::size_t ab = 0;
        // For a value that opens with a quote the separator is searched from the closing quote on:
        // "a;b";5 is cut after the second quote, not inside it. Without a closing quote the search
        // starts at the beginning.
        if (zeile[0] == '"') {
          const std::size_t q = zeile.find('"', 1);
          ab = q == std::string::npos ? 0 : q;
        }
        const std::size_t s = zeile.find(sep, ab);
        if (s == std::string::npos) {
          wert = zeile;
          zeile.clear();
        } else {
          wert = zeile.substr(0, s);
          zeile.erase(0, s + sep.size());
        }
      }
      // One quote is removed at each end, in fixed columns too. Fields that are neither C nor N
      // use up their part of the line but store nothing.
      if (f.type == 'C') {
        if (!wert.empty() && wert.front() == '"') wert.erase(0, 1);
        if (!wert.empty() && wert.back() == '"') wert.pop_back();
        a->put(static_cast<int>(i) + 1, Value(wert));
      } else if (f.type == 'N') {
        // strtod is given a decimal point, so "12,5" is stored as 12.5; a value without a number
        // becomes 0.
        std::replace(wert.begin(), wert.end(), ',', '.');
        a->put(static_cast<int>(i) + 1, Value(std::strtod(textutil::trim(wert).c_str(), nullptr)));
      }
    }
  }
  a->commit();
}

std::string ExcelDefZeile(std::string_view cZeile, std::string_view p1, std::string_view p2, std::string_view p3,
                          std::string_view p4, bool mitCrLf) {
  using textutil::replaceAll;
  // Called only once a ## marker has been found, so a line without one needs no open "excel" area.
  auto anzahl = [] {
    table::WorkArea* a = table::areaByAlias("excel");
    if (!a) lang::raiseError(lang::kGenNoAlias, "Alias does not exist", "excel");
    return static_cast<long long>(a->lastRec());
  };
  std::string out = replaceAll(cZeile, "~", "'");
  // With 10 records "##+3" becomes 13, "##-1" becomes 9 and "##" becomes 10. The signed markers
  // must go first, or the bare one would turn "##+3" into "10+3". Offsets are single digits from 1
  // to 7.
  for (int k = 1; k <= 7; ++k) {
    const std::string m = "##+" + std::to_string(k);
    if (out.find(m) != std::string::npos) out = replaceAll(out, m, std::to_string(anzahl() + k));
  }
  for (int k = 1; k <= 7; ++k) {
    const std::string m = "##-" + std::to_string(k);
    if (out.find(m) != std::string::npos) out = replaceAll(out, m, std::to_string(anzahl() - k));
  }
  if (out.find("##") != std::string::npos) out = replaceAll(out, "##", std::to_string(anzahl()));
  // Runs before the caller's values are inserted, so the word CrLf inside one of them stays text.
  if (mitCrLf) out = replaceAll(out, "CrLf", "\r\n");
  // The caller's values in one pass: an inserted value is not searched for
  // the later markers again.
  const std::string_view werte[4] = {p1, p2, p3, p4};
  std::string fertig;
  fertig.reserve(out.size());
  for (std::size_t i = 0; i < out.size();) {
    // The marker counts wherever it stands, even at the end of a word; a p followed by another
    // character is copied.
    if (out[i] == 'p' && i + 1 < out.size() && out[i + 1] >= '1' && out[i + 1] <= '4') {
      fertig += werte[out[i + 1] - '1'];
      i += 2;
    } else {
      fertig += out[i++];
    }
  }
  // The conversion covers the whole line, inserted values included.
  return DOS2OEM(fertig);
}

std::string ExcelOEM2DOS(std::string_view cZeile) {
  static const std::pair<unsigned char, unsigned char> kTabelle[] = {{246, 148}, {228, 132}, {252, 129}, {214, 153},
                                                                     {196, 142}, {220, 154}, {223, 225}};
  std::string out(cZeile);
  // No target byte is also a source byte, so a converted character is not converted again and the
  // order of the pairs does not matter.
  for (const auto& [win, dos] : kTabelle)
    for (char& c : out)
      if (static_cast<unsigned char>(c) == win) c = static_cast<char>(dos);
  return out;
}

std::string QXExcel_Version() { return "2011.01"; }

}  // namespace qx::spreadsheet

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;
namespace s = qx::spreadsheet;
}  // namespace

QX_FUNCTION(Zahl2BuchStabe) { return Value(s::Zahl2BuchStabe(static_cast<int>(intOr(args[0], 1)))); }
QX_FUNCTION(ExcelSpalte) { return Value(s::ExcelSpalte(static_cast<int>(intOr(args[0], 1)))); }
// The argument is passed on as a value, because strExcel decides by its type.
QX_FUNCTION(strExcel) { return Value(s::strExcel(args[0])); }
QX_FUNCTION(ExcelGet) { return Value(s::ExcelGet(textOr(args[0]))); }
QX_FUNCTION(ExcelMacro) { return s::ExcelMacro(textOr(args[0])); }
// The error handler of ExcelMacro's guarded block: the marker text, and out.
QX_FUNCTION(ExcelFehlMacro) {
  // Stored before the throw, so cZeile already holds the marker when the BREAK is caught.
  qx::lang::setVariable("cZeile", Value("*Variable?*"));
  throw qx::lang::BreakSignal(args[0]);
}
QX_FUNCTION(QxAppendTXT) {
  s::QxAppendTXT(textOr(args[0]), textOr(args[1]), textOr(args[2]));
  return Value();
}
QX_FUNCTION(ExcelOEM2DOS) { return Value(s::ExcelOEM2DOS(textOr(args[0]))); }
QX_FUNCTION(QXExcel_Version) { return Value(s::QXExcel_Version()); }
