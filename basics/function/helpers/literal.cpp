/*
 * Writes values as source text and fills the variables of a text from an INI array. literal()
 * picks the form by type and calls itself through arrayLiteral() for nested arrays, handing down
 * the set of arrays still being written. TextVariable() moves its input piece by piece from rest
 * to result and reaches the INI functions by name through the registry, where its own functions
 * are entered too.
 */
#include "basics/function/helpers/literal.h"

#include <cstdio>
#include <unordered_set>

#include "platform/lang/dates.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/os/codepage.h"

namespace qx {

using lang::Value;

namespace {

using qx::textutil::replaceAll;

// Only the pair CR LF becomes "<CR>"; a single CR or LF stays as it is. Double quotes are
// preferred, so a"b gives 'a"b'.
std::string textLiteral(std::string_view raw) {
  const std::string t = replaceAll(raw, "\r\n", "<CR>");
  if (t.find('"') == std::string::npos) return "\"" + t + "\"";
  if (t.find('\'') == std::string::npos) return "'" + t + "'";
  // Both kinds of quotes: neither delimiter can hold the text, so it is
  // written as a sum of double-quoted pieces and CHR(34) for each double
  // quote, which reads back as exactly this text.
  std::string out;
  std::size_t pos = 0;
  while (pos <= t.size()) {
    const std::size_t q = t.find('"', pos);
    const std::size_t end = q == std::string::npos ? t.size() : q;
    // Skips empty pieces: two quotes in a row give CHR(34)+CHR(34) with nothing between.
    if (end > pos) {
      if (!out.empty()) out += "+";
      out += '"';
      out.append(t, pos, end - pos);
      out += '"';
    }
    if (q == std::string::npos) break;
    if (!out.empty()) out += "+";
    out += "CHR(34)";
    pos = q + 1;
  }
  return out;
}

std::string dateLiteral(std::int32_t julian) {
  std::string shown = "  .  .    ";
  // Julian day 0 is the empty date and keeps these blanks.
  if (julian != 0) {
    const lang::Ymd d = lang::ymdFromJulian(julian);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day % 100, d.month % 100, d.year % 10000);
    shown = buf;
  }
  return "ctod(\"" + shown + "\")";
}

std::string literal(const Value& v, std::unordered_set<const void*>& open);

// open holds the arrays on the way down to this one, not those already finished.
std::string arrayLiteral(const Value& a, std::unordered_set<const void*>& open) {
  const void* id = &a.arr();
  // An array that holds itself would never end; its inner occurrence is
  // written as nil.
  if (!open.insert(id).second) return "nil";
  std::string joined = "{";
  bool first = true;
  for (const Value& item : a.arr().items) {
    if (!first) joined += ',';
    first = false;
    joined += literal(item, open);
  }
  // Without this, an array standing twice side by side would be nil the second time.
  open.erase(id);
  return joined + "}";
}

std::string literal(const Value& v, std::unordered_set<const void*>& open) {
  switch (v.type()) {
    case lang::Type::Nil: return "nil";
    case lang::Type::Number: return lang::numberToTrimmedText(v);
    case lang::Type::Text:
    case lang::Type::Memo: return textLiteral(v.text());
    case lang::Type::Array: return arrayLiteral(v, open);
    case lang::Type::Date: return dateLiteral(v.julian());
    case lang::Type::Logical: return v.logical() ? ".t." : ".f.";
    default: return std::string("\"") + v.typeLetter() + "\"";
  }
}

Value callIni(const char* name, std::initializer_list<Value> values) {
  lang::ArgList list(values);
  return lang::callFunction(name, list.args(), QX_MODULE);
}

}  // namespace

std::string Variable2Text(const Value& v) {
  std::unordered_set<const void*> open;
  return literal(v, open);
}

std::string Array2Text(const Value& array) {
  if (!array.isArray()) return Variable2Text(array);
  std::unordered_set<const void*> open;
  return arrayLiteral(array, open);
}

std::string TextVariable(const Value& ini, std::string_view text) {
  // Without sections even "<#1+1#>" stays unevaluated.
  if (!ini.isArray() || ini.arr().items.empty()) return std::string(text);
  std::string result;
  std::string rest(text);
  while (rest.find('<') != std::string::npos && rest.find('>') != std::string::npos) {
    const std::size_t lt = rest.find('<');
    result += rest.substr(0, lt);
    rest.erase(0, lt);
    std::size_t end = std::string::npos;  // index of the candidate's closing ">"
    if (rest.compare(0, 2, "<#") == 0) {
      // Starts behind "<#", so that in "<#>" the same # does not count twice.
      const std::size_t close = rest.find("#>", 2);
      if (close != std::string::npos) end = close + 1;
    }
    // A "<#" without "#>" closes at its first ">" like a named variable.
    if (end == std::string::npos) end = rest.find('>');
    // Happens when the only ">" stood before the "<". Nothing is lost, as rest is appended at the
    // end.
    if (end == std::string::npos) break;
    const std::string candidate = rest.substr(0, end + 1);
    // A variable does not span lines: the text up to the break is copied and the scan resumes
    // behind it.
    if (const std::size_t crlf = candidate.find("\r\n"); crlf != std::string::npos) {
      result += rest.substr(0, crlf + 2);
      rest.erase(0, crlf + 2);
      continue;
    }
    // The innermost "<" counts: "<a <NAME>" splits into "<a " and "<NAME>".
    const std::size_t inner = candidate.rfind('<');
    const std::string plain = candidate.substr(0, inner);
    const std::string variable = candidate.substr(inner);
    // Names match in any case; an expression is evaluated from variable, in its own spelling.
    const std::string key = os::toUpper(os::CodePage::Cp1252, variable);
    // Asks first whether the entry has any content; an empty one leaves the variable standing.
    const Value raw = callIni("INIFindOhne", {ini, Value("VARIABLE"), Value(key)});
    Value filled;
    if (raw.isText() && !raw.text().empty()) {
      filled = callIni("INIFind", {ini, Value("VARIABLE"), Value(key)});
    } else if (variable.size() >= 4 && variable.compare(0, 2, "<#") == 0 &&
               variable.compare(variable.size() - 2, 2, "#>") == 0) {
      // Drops two characters at each end: "<#'x'+'y'#>" hands over 'x'+'y'.
      filled = callIni("INIMacro", {Value(variable.substr(2, variable.size() - 4))});
    }
    // Only a text fills the variable; anything else leaves it as written.
    result += filled.isText() ? plain + filled.text() : candidate;
    // The inserted text is already in result, so variables inside it are not filled again.
    rest.erase(0, end + 1);
  }
  return result + rest;
}

QX_FUNCTION(Variable2Text) { return Value(Variable2Text(args[0])); }
QX_FUNCTION(Array2Text) { return Value(Array2Text(args[0])); }
// A second argument that is no text counts as an empty one.
QX_FUNCTION(TextVariable) {
  return Value(TextVariable(args[0], args[1].isText() ? args[1].text() : std::string()));
}

}  // namespace qx
