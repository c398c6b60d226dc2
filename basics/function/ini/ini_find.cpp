// INI lookups: values are expressions, evaluated at every lookup, with
// redirection to variant entries ("FARBE>ROT").
#include <string>
#include <vector>

#include "basics/function/ini/gelesene_variable.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_intern.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"

namespace qx {

namespace {

// Where a key was found: the section's index and the line's index (0-based
// within the INI array and the section's elements).
struct Hit {
  const std::string* line = nullptr;
  std::size_t section = 0;
};

// The first entry line of the section that carries the key.
const std::string* findLine(const Value& section, std::string_view upperKey) {
  if (!section.isArray()) return nullptr;
  const auto& items = section.arr().items;
  for (std::size_t i = 1; i < items.size(); ++i)
    if (items[i].isText() && ini::lineHasKey(items[i].text(), upperKey)) return &items[i].text();
  return nullptr;
}

// The first section of the name (already right-trimmed and upper-cased).
const Value* findSection(const lang::Array& secs, std::string_view upperName, std::size_t* index = nullptr) {
  for (std::size_t i = 0; i < secs.items.size(); ++i)
    if (ini::sectionIs(secs.items[i], upperName)) {
      if (index) *index = i;
      return &secs.items[i];
    }
  return nullptr;
}

// Finds the line of the key by the type of the section argument.
Hit lookup(const Value& aIni, const Value& section, std::string_view upperKey) {
  Hit hit;
  const lang::Array* secs = ini::sections(aIni);
  if (!secs || secs->items.empty()) return hit;
  if (section.isText()) {
    std::size_t idx = 0;
    if (const Value* s = findSection(*secs, ini::sectionKey(section.text()), &idx)) {
      hit.line = findLine(*s, upperKey);
      hit.section = idx;
    }
  } else if (section.isArray()) {
    for (const Value& name : section.arr().items) {
      if (!name.isText()) continue;
      std::size_t idx = 0;
      const Value* s = findSection(*secs, ini::sectionKey(name.text()), &idx);
      if (!s) continue;
      if (const std::string* l = findLine(*s, upperKey)) {
        hit.line = l;
        hit.section = idx;
        break;
      }
    }
  } else if (section.isNumber()) {
    std::int64_t n = section.asInt();
    if (n >= 1 && static_cast<std::size_t>(n) <= secs->items.size()) {
      hit.line = findLine(secs->items[static_cast<std::size_t>(n - 1)], upperKey);
      hit.section = static_cast<std::size_t>(n - 1);
    }
  }
  return hit;
}

// The value text of a line: after the first "=", trimmed; empty without "=".
std::string_view valueText(std::string_view line) {
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return {};
  return ini::trim(line.substr(eq + 1));
}

bool blankText(const Value& v) { return v.isText() && ini::rtrim(v.text()).empty(); }

std::string optionOf(lang::Args& args, std::size_t i) {
  return args.size() > i && args[i].isText() ? args[i].text() : std::string();
}

std::string_view textArg(const Value& v) { return v.isText() ? std::string_view(v.text()) : std::string_view(); }

// Most catalogue values are plain literals: a text ("QXKENN.DBF") or an
// array of texts ({"QXKENN.NTX","KENNUNG"}).  Their value is read here as
// the evaluator would give it, without compiling them: they run no code and
// cannot fail, so the guard is not needed either.  Anything else (a name, a
// call, a number, an operator, an omitted element) is left to the
// evaluator: false.
class LiteralReader {
 public:
  explicit LiteralReader(std::string_view text) : s_(text) {}
  bool read(Value& out) {
    if (!element(out, 0)) return false;
    skipBlanks();
    return i_ == s_.size();
  }

 private:
  static constexpr int kMaxDepth = 8;
  void skipBlanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
  }
  // element -> '"' CHARS '"' | "'" CHARS "'" | '{' [ element { ',' element } ] '}'
  bool element(Value& out, int depth) {
    skipBlanks();
    if (i_ >= s_.size()) return false;
    const char c = s_[i_];
    if (c == '"' || c == '\'') {
      const std::size_t e = s_.find(c, i_ + 1);
      if (e == std::string_view::npos) return false;
      out = Value(std::string(s_.substr(i_ + 1, e - i_ - 1)));
      i_ = e + 1;
      return true;
    }
    if (c != '{' || depth >= kMaxDepth) return false;
    ++i_;
    skipBlanks();
    // "{|" begins a code block, "{}" is an empty array (its own rule)
    if (i_ >= s_.size() || s_[i_] == '|') return false;
    std::vector<Value> items;
    if (s_[i_] == '}') {
      ++i_;
      out = Value::array(std::move(items));
      return true;
    }
    for (;;) {
      Value v;
      if (!element(v, depth + 1)) return false;
      items.push_back(std::move(v));
      skipBlanks();
      if (i_ >= s_.size()) return false;
      if (s_[i_] == '}') break;
      if (s_[i_] != ',') return false;
      ++i_;
    }
    ++i_;
    out = Value::array(std::move(items));
    return true;
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

}  // namespace

Value INIMacro(std::string_view text, std::optional<bool> unguarded) {
  if (Value v; LiteralReader(ini::trim(text)).read(v)) return v;
  bool direct;
  if (unguarded) {
    direct = *unguarded;
  } else {
    thread_local GeleseneVariable stelle;
    Value sw;
    direct = leseVariable("IniMacroAufruf", sw, stelle) && sw.isLogical() && sw.logical();
  }
  if (ini::trim(text).empty()) return Value("");
  if (direct) return ini::evaluate(text);
  // A guarded evaluation: the thread's error handler is replaced by one that
  // ends the evaluation with the marker text (INIFehlMacro); the error is not
  // shown or logged.  The previous handler is back afterwards either way.
  static const Value handler(lang::makeBlock([](lang::Args& a) -> Value {
    INIFehlMacro(a[0]);
    return Value();
  }));
  lang::ErrorBlockScope scope(handler);
  try {
    return lang::guard([&] { return ini::evaluate(text); },
                       [](const Value&) { return Value(std::string(kIniVariableMarker)); });
  } catch (const lang::RuntimeError&) {
    return Value(std::string(kIniVariableMarker));
  }
}

void INIFehlMacro(const Value&) { throw lang::BreakSignal(Value(std::string(kIniVariableMarker))); }

Value INIFind(const Value& aIni, const Value& section, std::string_view key, std::optional<std::string_view> option) {
  const lang::Array* secs = ini::sections(aIni);
  if (!secs || secs->items.empty()) return Value("");
  std::string k = ini::upper(key);
  Hit hit = lookup(aIni, section, k);
  if (!hit.line) return Value("");
  std::string_view vt = valueText(*hit.line);
  if (vt.empty()) return Value("");
  if (option && option->find("MACRO=off") != std::string_view::npos) return Value(vt);
  Value v = (option && option->find("MACRO=check") != std::string_view::npos) ? INIMacro(vt, false) : INIMacro(vt);
  if (!v.isText()) return v;
  std::string& t = v.text();
  t.resize(ini::rtrim(t).size());
  // Redirection to a variant entry: the value begins with the key and ">".
  if (t.size() >= k.size() + 1 && t.compare(0, k.size(), k) == 0 && t[k.size()] == '>') {
    Value where = section;
    if (section.isArray()) where = Value(*ini::sectionName(secs->items[hit.section]));
    if (section.isArray()) where = Value(ini::upper(where.text()));
    Value r = INIFind(aIni, where, t);
    if (blankText(r)) r = INIFind(aIni, where, k + ">");
    return r;
  }
  return v;
}

Value INIFindNum(const Value& aIni, const Value& section, std::string_view key, std::string_view option) {
  Value v = INIFind(aIni, section, key, option);
  return v.isNumber() || v.isArray() ? v : Value(0);
}

Value INIFindArray(const Value& aIni, const Value& section, std::string_view key, std::string_view option) {
  Value v = INIFind(aIni, section, key, option);
  return v.isArray() ? v : Value::newArray();
}

std::string INIFindUpper(const Value& aIni, const Value& section, std::string_view key, std::string_view option) {
  Value v = INIFind(aIni, section, key, option);
  return v.isText() ? ini::upper(v.text()) : std::string();
}

std::string INIFindBS(const Value& aIni, const Value& section, std::string_view key, std::string_view option) {
  Value v = INIFind(aIni, section, key, option);
  if (!v.isText() || ini::trim(v.text()).empty()) return {};
  return os::folderText(ini::rtrim(v.text()));
}

std::string INIFindOhne(const Value& aIni, const Value& section, std::string_view key) {
  Value raw = INIFind(aIni, section, key, "MACRO=off");
  std::string v = raw.isText() ? raw.text() : std::string();
  const std::string ref = std::string(1, '"').append(key) + ">\"";
  if (v.starts_with(ref)) {
    Value variant = ini::evaluate(v);
    std::string vk = variant.isText() ? variant.text() : std::string();
    Value r = INIFind(aIni, section, vk, "MACRO=off");
    if (!r.isText() || r.text().empty()) r = INIFind(aIni, section, std::string(key) + ">", "MACRO=off");
    return r.isText() ? r.text() : std::string();
  }
  if (v.starts_with("#TEXT INTO ")) return v.substr(11);
  return v;
}

std::string INIFind2Ohne(const Value& aIni, std::string_view section, std::string_view key,
                         std::string_view content, Value& position) {
  const lang::Array* secs = ini::sections(aIni);
  std::size_t idx = 0;
  const Value* s = secs ? findSection(*secs, ini::sectionKey(section), &idx) : nullptr;
  position = Value::array({Value(s ? static_cast<long long>(idx + 1) : 0LL), Value(0)});
  if (!s) return {};
  std::string k = ini::upper(key);
  std::string c = ini::upper(content);
  const auto& items = s->arr().items;
  for (std::size_t i = 1; i < items.size(); ++i) {
    if (!items[i].isText()) continue;
    const std::string& line = items[i].text();
    if (ini::lineHasKey(line, k) && ini::findUpper(line, c) != std::string_view::npos) {
      position.arr().items[1] = Value(static_cast<long long>(i + 1));
      return line;
    }
  }
  return {};
}

Value INIFindAlle(const Value& aIni, std::string_view names, Value list) {
  if (!list.isArray()) list = Value::newArray();
  const lang::Array* secs = ini::sections(aIni);
  if (!secs) return list;
  std::string wanted = ini::upper(names) + " ";
  for (const Value& s : secs->items) {
    const std::string* n = ini::sectionName(s);
    if (!n) continue;
    if (wanted.find(ini::upper(*n) + " ") == std::string::npos) continue;
    const auto& items = s.arr().items;
    for (std::size_t i = 1; i < items.size(); ++i) list.arr().items.push_back(items[i]);
  }
  return list;
}

std::string INIWertLinks(std::string_view line) {
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return {};
  return std::string(ini::trim(line.substr(0, eq)));
}

std::string INIWertRechts(std::string_view line) {
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::string(ini::trim(line));
  return std::string(ini::trim(line.substr(eq + 1)));
}

// ---- calls by name -------------------------------------------------------

QX_FUNCTION(INIFind) {
  if (args.size() == 4 && args[3].isText()) return INIFind(args[0], args[1], textArg(args[2]), args[3].text());
  return INIFind(args[0], args[1], textArg(args[2]));
}
QX_FUNCTION(INIFindNum) { return INIFindNum(args[0], args[1], textArg(args[2]), optionOf(args, 3)); }
QX_FUNCTION(INIFindArray) { return INIFindArray(args[0], args[1], textArg(args[2]), optionOf(args, 3)); }
QX_FUNCTION(INIFindUpper) { return Value(INIFindUpper(args[0], args[1], textArg(args[2]), optionOf(args, 3))); }
QX_FUNCTION(INIFindBS) { return Value(INIFindBS(args[0], args[1], textArg(args[2]), optionOf(args, 3))); }
QX_FUNCTION(INIFindOhne) { return Value(INIFindOhne(args[0], args[1], textArg(args[2]))); }
QX_FUNCTION(INIFind2Ohne) {
  Value pos;
  std::string r = INIFind2Ohne(args[0], textArg(args[1]), textArg(args[2]), textArg(args[3]), pos);
  // The position goes into the array the caller hands over (or its variable).
  if (args[4].isArray()) {
    auto& items = args[4].arr().items;
    if (items.size() < 2) items.resize(2);
    items[0] = pos.arr().items[0];
    items[1] = pos.arr().items[1];
  } else {
    args.ref(4) = pos;
  }
  return Value(r);
}
QX_FUNCTION(INIFindAlle) { return INIFindAlle(args[0], textArg(args[1]), args[2]); }
QX_FUNCTION(INIWertLinks) { return Value(INIWertLinks(textArg(args[0]))); }
QX_FUNCTION(INIWertRechts) { return Value(INIWertRechts(textArg(args[0]))); }
QX_FUNCTION(INIMacro) {
  if (args.size() >= 2 && args[1].isLogical()) return INIMacro(textArg(args[0]), args[1].logical());
  return INIMacro(textArg(args[0]));
}
// The error handler of a guarded evaluation: ends it with the marker text.
QX_FUNCTION(INIFehlMacro) {
  INIFehlMacro(args[0]);
  return Value();
}

}  // namespace qx
