// Column list and cell values of the browser export: see excelexport.h.
#include <cmath>

#include "basics/function/ini/ini.h"
#include "basics/masken/service/excelexport.h"
#include "basics/masken/service/util.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::service {

namespace {

// Zero for anything that is no array, so a loop up to this length simply does not run for nil.
std::size_t lengthOf(const Value& v) { return v.isArray() ? v.arr().items.size() : 0; }

// Precondition: both values are arrays, since arr() is used unchecked; callers test isArray()
// first.
void appendAll(Value& to, const Value& from) {
  for (const Value& v : from.arr().items) to.arr().items.push_back(v);
}

// The children of a GUI part (none for other objects).
Value childrenOf(const Value& object) {
  Value list = hasMethod(object, "childList") ? callMethod(object, "childList") : Value();
  return list.isArray() ? list : Value::newArray();
}

// A single expression joining several "LeftSpace(" calls with "+", cut into
// one expression per call (the joining "+" dropped).
Value splitLeftSpace(const std::string& text) {
  static constexpr std::string_view kCall = "LeftSpace(";
  Value parts = Value::newArray();
  std::size_t nst = text.find(kCall);
  while (nst != std::string::npos) {
    const std::size_t next = text.find(kCall, nst + kCall.size());
    // The piece ends one character before the next call, which is where the "+" stands: in
    // "LeftSpace(a)+LeftSpace(b)" the calls start at 0 and 13, so the first piece is 12 characters
    // long, "LeftSpace(a)".
    parts.arr().items.push_back(
        Value(next == std::string::npos ? text.substr(nst) : text.substr(nst, next - nst - 1)));
    nst = next;
  }
  return parts;
}

// The formatting calls that decide a number column, made NOTHING so that
// evaluating them exposes value, length and decimals.  SUBSTR( is kept.
std::string formattingToNothing(std::string text) {
  using textutil::replaceAll;
  // "SUBSTR(" ends in "STR(", so without this mask the loop would turn it into "SUBNOTHING(".
  text = replaceAll(text, "SUBSTR(", "SUB...(");
  for (const char* call : {"LEFTSPACE(", "STR(", "DZ(", "DZ1(", "DZ2(", "DZM(", "STATDISPZAHL("})
    text = replaceAll(text, call, "NOTHING(");
  return replaceAll(text, "SUB...(", "SUBSTR(");
}

// {title, expression, type, length, decimals} of a derived text expression
// shown in a header column nLg characters wide.
Value typedColumn(const Value& title, const std::string& expression, double nLg) {
  // The upper-case text serves only the search and the probe; the column keeps the expression as
  // given.
  const std::string upper = lang::upperText(expression);
  Value probe;
  // An expression with this call is never evaluated here; the probe stays nil and the column
  // becomes text.
  if (upper.find("STR(ZWIPOS->(RECNO())") == std::string::npos) {
    const std::string rewritten = formattingToNothing(upper);
    // Evaluated only if a formatting call was replaced; any other expression falls through to the
    // text column.
    if (rewritten != upper) probe = lang::eval(rewritten);
  }
  auto column = [&](const char* type, double length, double decimals) {
    return Value::array({title, Value(expression), Value(type), Value(length), Value(decimals)});
  };
  if (lengthOf(probe) == 3) {
    const Value& nk = item(probe, 3);
    const Value& lg = item(probe, 2);
    // The extra 1 makes room for the decimal point: a probe of {12.5, 8, 2} gives length 8 + 2 + 1
    // = 11 with 2 decimals.
    if (nk.isNumber() && lg.isNumber()) return column("N", lg.asDouble() + nk.asDouble() + 1, nk.asDouble());
    return column("N", 5, 0);
  }
  if (probe.isNumber()) return column("N", nLg + 1, 0);
  return column("C", nLg, 0);
}

// Element 1 of a yes/no picture number as the sheet shows it, "" for any
// other value that is no text.
std::string cellText(const Value& v) {
  if (v.isText()) return v.text();
  if (v.isNumber()) {
    const double n = v.asDouble();
    if (n == 601 || n == 510) return "J";
    if (n == 602 || n == 515) return "N";
  }
  return {};
}

}  // namespace

// Collects the macros of an element and its children depth first, the element's own before theirs.
// Inner calls (okUnter true) return the flat list; the outermost shapes it so that its entries can
// be appended to the field list. A value that is no object gives false, which callers skip.
Value Projekt_Browser_ExcelExport_Pos(const Value& xWert, bool okUnter) {
  if (!xWert.isObject()) return Value(false);
  Value result = Value::newArray();
  const Value macro = memberOrNil(xWert, "cMacro");
  // A macro of just two quote characters becomes nil, so it still takes a place in the list; an
  // empty macro takes none.
  if (macro.isText() && !macro.text().empty()) result.arr().items.push_back(macro.text() == "\"\"" ? Value() : macro);
  for (const Value& child : childrenOf(xWert).arr().items) {
    const Value sub = Projekt_Browser_ExcelExport_Pos(child, true);
    if (sub.isArray()) appendAll(result, sub);
  }
  if (okUnter) return result;
  const Value& single = item(result, 1);
  if (lengthOf(result) == 1 && single.isText() && single.text().find("LeftSpace(") != std::string::npos)
    return splitLeftSpace(single.text());
  // The extra nesting makes the whole element count as one field: macros a and b give {{a, b}},
  // one entry, while a split expression gives one entry per call. An element without macros still
  // yields {{}} and so holds its position.
  return Value::array({result});
}

// Evaluates one expression or a list of them into a cell value. A nested list is always reduced to
// text, because the inner call gets no type.
Value Projekt_Browser_ExcelExport_Feld(const Value& xWert, const Value& cType) {
  const Value list = xWert.isArray() ? xWert : Value::array({xWert});
  const std::size_t count = lengthOf(list);
  const std::string type = cType.isText() ? cType.text() : std::string();
  std::string joined;
  for (const Value& element : list.arr().items) {
    Value result;
    if (element.isArray()) result = Projekt_Browser_ExcelExport_Feld(element, Value());
    else if (element.isText()) result = lang::eval(element.text());
    else result = element;  // a literal value evaluates to itself
    // Only a single expression whose result has the wanted type keeps its native value; otherwise
    // a number reaches cellText, which drops it unless it is a yes/no number.
    if (!type.empty() && std::string(1, result.typeLetter()) == type && count == 1) return result;
    // With type "N" a result of three elements stands for its first one, and any text joined so
    // far is discarded.
    if (lengthOf(result) == 3 && type == "N") return item(result, 1);
    joined += cellText(result);
  }
  return Value(joined);
}

Value exportColumns(const Value& form, std::string_view cRubrik, const Value& browser,
                    std::string_view cBrowserRubrik) {
  // A non-empty stored structure is returned as it is; the columns are derived only without one.
  Value info = INIFind(memberOrNil(form, "aProjINI"), Value(std::string(cRubrik)), "STRUKTUR");
  if (lengthOf(info) > 0) return info;
  info = Value::newArray();

  // The privates declared below end with this scope. They are in force while typedColumn evaluates
  // an expression, so cTitel and nLg are set before it is called.
  lang::PrivateScope scope;
  const Value header = memberOrNil(browser, "oKopfDaten");
  const Value heads = header.isObject() ? childrenOf(header) : Value::newArray();
  lang::declarePrivate("aKopf", heads);
  Value fields = Value::newArray();
  lang::declarePrivate("aFelder", fields);
  lang::declarePrivate("aRet");
  const Value firstRow = item(memberOrNil(browser, "aObjZeilenSpalten"), 1);
  for (std::size_t n = 1; n <= lengthOf(firstRow); ++n) {
    const Value& element = item(firstRow, n);
    if (!element.isObject()) continue;
    const Value ret = Projekt_Browser_ExcelExport_Pos(element, false);
    lang::setVariable("aRet", ret);
    if (ret.isArray()) appendAll(fields, ret);
  }
  const Value widths = INIFind(memberOrNil(form, "aProjINI"),
                               Value(std::string(cBrowserRubrik) + "-DISPLAY-DATEN-KOPF"), "CAPTION");
  lang::declarePrivate("aIniKopf", widths);
  lang::declarePrivate("cTitel");
  lang::declarePrivate("nLg");

  // Heads, fields and widths are matched by position alone; a skipped head drops its column but
  // does not shift the others.
  for (std::size_t i = 1; i <= lengthOf(heads); ++i) {
    const Value title = memberOrNil(item(heads, i), "caption");
    lang::setVariable("cTitel", title);
    const Value& field = item(fields, i);
    if (!title.isText() || i > lengthOf(fields) || field.isNil() ||
        (field.isArray() && (lengthOf(field) == 0 || item(field, 1).isNil())))
      continue;
    // Used when the INI gives no numeric width for this position.
    double nLg = 20;
    const Value& width = item(widths, i);
    if (lengthOf(width) > 1 && item(width, 2).isNumber()) nLg = std::trunc(item(width, 2).asDouble());
    lang::setVariable("nLg", Value(nLg));
    // A width below 1 leaves the column out; as decimals were cut off before, 0.5 counts as 0.
    if (nLg < 1) continue;
    // Of a row element with children only the first expression counts.
    const Value& expression = field.isText() ? field : item(field, 1);
    if (expression.isText())
      info.arr().items.push_back(typedColumn(title, expression.text(), nLg));
    else
      info.arr().items.push_back(Value::array({title, field, Value("C"), Value(nLg), Value(0)}));
  }
  return info;
}

QX_FUNCTION(Projekt_Browser_ExcelExport_Pos) { return Projekt_Browser_ExcelExport_Pos(args[0], args[1].isTrue()); }

QX_FUNCTION(Projekt_Browser_ExcelExport_Feld) { return Projekt_Browser_ExcelExport_Feld(args[0], args[1]); }

}  // namespace qx::service
