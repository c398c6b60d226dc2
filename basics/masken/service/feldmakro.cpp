// Field macros: see feldmakro.h.
#include "basics/masken/service/feldmakro.h"

#include <optional>
#include <string>
#include <unordered_map>

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::service {

namespace {

enum class Kind { Function, Ini, IniNum, IniRaw, Field, Variable };

struct Macro {
  Kind kind;
  std::string_view rest;  // the expression after the prefix
};

// kind -> "FCT=" rest | "INI=" rest | "ININUM=" rest | "INIOHNE=" rest
//       | alias "->" field | variable
Macro classify(std::string_view macro) {
  auto prefixed = [&](std::string_view prefix) {
    if (macro.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      char c = macro[i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c != prefix[i]) return false;
    }
    return true;
  };
  if (prefixed("FCT=")) return {Kind::Function, macro.substr(4)};
  if (prefixed("INI=")) return {Kind::Ini, macro.substr(4)};
  if (prefixed("ININUM=")) return {Kind::IniNum, macro.substr(7)};
  if (prefixed("INIOHNE=")) return {Kind::IniRaw, macro.substr(8)};
  if (macro.find("->") != std::string_view::npos) return {Kind::Field, macro};
  return {Kind::Variable, macro};
}

bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

std::string trimRight(std::string s) {
  std::size_t e = s.find_last_not_of(' ');
  s.erase(e == std::string::npos ? 0 : e + 1);
  return s;
}

// A text as an INI value holds it: line breaks become blanks, so the value
// stays on its line.
std::string oneLine(std::string s) {
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

// The target of an INI kind: {INI array, section, key}.
struct IniTarget {
  Value ini, section;
  std::string key;
  bool ok = false;
};
IniTarget iniTarget(std::string_view expression) {
  Value t = lang::eval(expression);
  IniTarget target;
  if (!t.isArray() || t.arr().items.size() < 3) return target;
  const auto& items = t.arr().items;
  if (!items[0].isArray() || !items[2].isText()) return target;
  target.ini = items[0];
  target.section = items[1];
  target.key = items[2].text();
  target.ok = true;
  return target;
}

// The section's name: a text as it is, a number n the name of section n;
// empty when there is none.
std::string sectionName(const IniTarget& t) {
  if (t.section.isText()) return t.section.text();
  if (!t.section.isNumber()) return {};
  const long long n = t.section.asInt();
  const auto& sections = t.ini.arr().items;
  if (n < 1 || n > static_cast<long long>(sections.size())) return {};
  const Value& s = sections[static_cast<std::size_t>(n - 1)];
  return s.isArray() && !s.arr().items.empty() && s.arr().items[0].isText() ? s.arr().items[0].text()
                                                                             : std::string();
}

// Stores a value as its literal, so the evaluated lookup gives it back and
// runs nothing of it.
void iniStoreLiteral(const IniTarget& t, const Value& value) {
  const std::string section = sectionName(t);
  if (section.empty()) return;
  Value stored = value.isText() ? Value(oneLine(value.text())) : value;
  INISetOhne(t.ini, section, t.key, Variable2Text(stored));
}

// What a store makes of the new value for the pair (held, new); nullopt
// when the pair is not stored.
std::optional<Value> paired(char held, const Value& value, bool field) {
  const char now = value.typeLetter();
  const bool textHeld = held == 'C' || held == 'M';
  const bool textNew = now == 'C' || now == 'M';
  if ((held == 'N' && now == 'N') || (textHeld && textNew)) return value;
  if (!field && ((held == 'A' && now == 'A') || (held == 'L' && now == 'L'))) return value;
  if (held == 'C' && now == 'N') return Value(lang::numberToTrimmedText(value));
  if (held == 'N' && now == 'C') return lang::valueOfText(value.text());
  return std::nullopt;
}

void storeField(std::string_view macro, const Value& value) {
  const std::size_t arrow = macro.find("->");
  std::string alias(textutil::trim(macro.substr(0, arrow)));
  std::string name(textutil::trim(macro.substr(arrow + 2)));
  if (alias.find('(') != std::string::npos) return;
  table::WorkArea* area = table::areaByAlias(alias);
  if (!area || area->eof()) return;
  const int pos = area->fieldPos(name);
  if (pos == 0) return;
  if (auto v = paired(area->get(pos).typeLetter(), value, true)) area->put(pos, *v);
}

// The block "{|p| <macro> := p}" that assigns a value to the macro's
// variable.  The value travels as the block's own parameter, named so that
// the macro does not mention it: a private of any name would hide the
// clerk's variable of that name, which then never got the value.  Kept per
// thread by macro, so a field stored again reuses its block (beyond the
// bound it is made each time).
Value assignmentBlock(std::string_view macro) {
  thread_local std::unordered_map<std::string, Value> cache;
  const std::string key(macro);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  const std::string upper = lang::upperText(key);
  std::string param = "QXPRUEFWERT";
  for (int n = 1; upper.find(param) != std::string::npos; ++n) param = "QXPRUEFWERT" + std::to_string(n);
  Value block(lang::compileBlock("{|" + param + "| " + key + " := " + param + "}"));
  if (cache.size() < 512) cache.emplace(key, block);
  return block;
}

void storeVariable(std::string_view macro, const Value& value) {
  if (lang::typeOf(macro).starts_with('U') || macro.find('(') != std::string_view::npos) return;
  const Value held = lang::eval(macro);
  auto v = paired(held.typeLetter(), value, false);
  if (!v) return;
  lang::ArgList args({*v});
  lang::evalBlock(assignmentBlock(macro), args);
}

}  // namespace

Value QxGetEmaskMacro(std::string_view macro) {
  lang::PrivateScope scope;
  lang::declarePrivate("Puffer", Value());
  const Macro m = classify(macro);
  switch (m.kind) {
    case Kind::Function: return lang::eval(m.rest);
    case Kind::Ini:
    case Kind::IniNum:
    case Kind::IniRaw: {
      IniTarget t = iniTarget(m.rest);
      if (!t.ok) return Value("");
      if (m.kind == Kind::Ini) return INIFind(t.ini, t.section, t.key);
      if (m.kind == Kind::IniNum) return INIFindNum(t.ini, t.section, t.key);
      return Value(INIFindOhne(t.ini, t.section, t.key));
    }
    default:
      if (!blank(macro) && !lang::typeOf(macro).starts_with('U')) return lang::eval(macro);
      return Value("");
  }
}

void qxPruefReplace(std::string_view macro, const Value& value) {
  lang::PrivateScope scope;
  const Macro m = classify(macro);
  switch (m.kind) {
    case Kind::Function:
      lang::declarePrivate("Puffer", value);
      lang::eval(m.rest);
      return;
    case Kind::Ini: {
      IniTarget t = iniTarget(m.rest);
      if (t.ok) iniStoreLiteral(t, value.isText() ? Value(trimRight(value.text())) : value);
      return;
    }
    case Kind::IniNum: {
      IniTarget t = iniTarget(m.rest);
      if (!t.ok) return;
      if (value.isNumber())
        iniStoreLiteral(t, value);
      else if (value.isText())
        iniStoreLiteral(t, lang::valueOfText(value.text()));
      return;
    }
    case Kind::IniRaw: {
      IniTarget t = iniTarget(m.rest);
      if (!t.ok || !value.isText()) return;
      const std::string section = sectionName(t);
      if (!section.empty()) INISetOhne(t.ini, section, t.key, oneLine(trimRight(value.text())));
      return;
    }
    case Kind::Field: storeField(macro, value); return;
    case Kind::Variable: storeVariable(macro, value); return;
  }
}

void QxRLockReplace(std::string_view alias, std::string_view macro, const Value& value) {
  table::WorkArea* area = table::areaByAlias(alias);
  if (!area || !area->rlock()) {
    CRTBOX(Value("Bereits gesperrt !"));
    return;
  }
  const std::uint32_t recno = area->recno();
  try {
    qxPruefReplace(macro, value);
  } catch (...) {
    area->runlock(recno);
    throw;
  }
  area->runlock(recno);
}

QX_FUNCTION(QxGetEmaskMacro) { return QxGetEmaskMacro(lang::args::textOr(args[0])); }

QX_FUNCTION(qxPruefReplace) {
  qxPruefReplace(lang::args::textOr(args[0]), args[1]);
  return Value();
}

QX_FUNCTION(QxRLockReplace) {
  QxRLockReplace(lang::args::textOr(args[0]), lang::args::textOr(args[1]), args[2]);
  return Value();
}

}  // namespace qx::service
