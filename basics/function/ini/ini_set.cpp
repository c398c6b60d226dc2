// INI setters and deleters: change an INI array in memory.  None of them
// reads or writes a file or evaluates a value.
#include <string>

#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_intern.h"
#include "platform/lang/registry.h"

namespace qx {

namespace {

constexpr std::size_t kHeadWidth = 20;

std::string_view textArg(const Value& v) { return v.isText() ? std::string_view(v.text()) : std::string_view(); }

// Index of the section the argument names (a name or a position), or npos.
std::size_t sectionIndex(const Value& aIni, const Value& section) {
  lang::Array* secs = ini::sections(aIni);
  if (!secs) return std::string::npos;
  if (section.isText()) {
    std::string want = ini::sectionKey(section.text());
    for (std::size_t i = 0; i < secs->items.size(); ++i)
      if (ini::sectionIs(secs->items[i], want)) return i;
    return std::string::npos;
  }
  if (section.isNumber()) {
    std::int64_t n = section.asInt();
    if (n >= 1 && static_cast<std::size_t>(n) <= secs->items.size()) return static_cast<std::size_t>(n - 1);
  }
  return std::string::npos;
}

// Appends a section that holds only the name as given; returns its index.
std::size_t appendSection(const Value& aIni, std::string_view name) {
  lang::Array& secs = *ini::sections(aIni);
  secs.items.push_back(Value::array({Value(name)}));
  return secs.items.size() - 1;
}

// Finds the named section or appends it (only for a name).
std::size_t sectionOrNew(const Value& aIni, const Value& section) {
  std::size_t i = sectionIndex(aIni, section);
  if (i == std::string::npos && section.isText() && ini::sections(aIni)) i = appendSection(aIni, section.text());
  return i;
}

// Rebuilds the section: the given name, the lines except those dropped, and
// the new line when there is one.
void rebuild(const Value& aIni, std::size_t index, std::string name, std::string_view upperKey,
             std::size_t onlyLine, const std::string* newLine) {
  lang::Array& secs = *ini::sections(aIni);
  const auto& old = secs.items[index].isArray() ? secs.items[index].arr().items : lang::Values{};
  lang::Values items;
  items.reserve(old.size() + 1);
  items.push_back(Value(std::move(name)));
  for (std::size_t i = 1; i < old.size(); ++i) {
    bool drop = onlyLine != std::string::npos
                    ? i == onlyLine
                    : old[i].isText() && ini::lineHasKey(old[i].text(), upperKey);
    if (!drop) items.push_back(old[i]);
  }
  if (newLine) items.push_back(Value(*newLine));
  secs.items[index] = Value::array(std::move(items));
}

std::string storedName(const Value& aIni, std::size_t index) {
  const std::string* n = ini::sectionName(ini::sections(aIni)->items[index]);
  return n ? *n : std::string();
}

// The text after "= " for a value of INISet or INIChange.  A text is
// written as a literal, so the lookups give the same text back; one that
// looks like "&(...)" too: a value a clerk typed must never come back as an
// expression that the next reader runs.
std::string valueText(const Value& value, bool multiLine) {
  if (multiLine && value.isText() && value.text().starts_with("#TEXT INTO ")) return value.text();
  return ini::literal(value);
}

}  // namespace

std::string INILineHead(std::string_view key) {
  std::string head(key);
  if (head.size() < kHeadWidth) head.resize(kHeadWidth, ' ');
  head += "= ";
  return head;
}

Value INISet(const Value& aIni, const Value& section, std::string_view key, const Value& value) {
  if (!ini::sections(aIni)) return aIni;
  std::size_t i = sectionOrNew(aIni, section);
  if (i == std::string::npos) return aIni;
  std::string line = INILineHead(key) + valueText(value, true);
  rebuild(aIni, i, ini::sectionKey(storedName(aIni, i)), ini::upper(key), std::string::npos, &line);
  return aIni;
}

Value INISetOhne(const Value& aIni, std::string_view section, std::string_view key, std::string_view value) {
  if (!ini::sections(aIni)) return aIni;
  std::size_t i = sectionOrNew(aIni, Value(section));
  std::string line = INILineHead(key) + std::string(value);
  rebuild(aIni, i, ini::sectionKey(section), ini::upper(key), std::string::npos, &line);
  return aIni;
}

Value INISet2Ohne(const Value& aIni, std::string_view section, std::string_view key, std::string_view content,
                  std::string_view value) {
  if (!ini::sections(aIni)) return aIni;
  Value pos;
  INIFind2Ohne(aIni, section, key, content, pos);
  std::size_t i = sectionOrNew(aIni, Value(section));
  std::size_t only = static_cast<std::size_t>(pos.arr().items[1].asInt());
  // Line 0 means no line was found: nothing is left out.
  if (only == 0) only = static_cast<std::size_t>(-2);
  else only -= 1;
  std::string line = INILineHead(key) + std::string(value);
  rebuild(aIni, i, ini::sectionKey(section), ini::upper(key), only, value.empty() ? nullptr : &line);
  return aIni;
}

Value INISetTab(const Value& aIni, std::string_view section, std::string_view key, const Value& values) {
  if (!ini::sections(aIni)) return aIni;
  std::size_t i = sectionOrNew(aIni, Value(section));
  std::string head = INILineHead(key);
  std::string line = head + "{";
  std::string joint = ",;\r\n" + std::string(head.size() + 1, ' ');
  if (values.isArray()) {
    bool first = true;
    for (const Value& v : values.arr().items) {
      if (!first) line += joint;
      line += ini::literal(v);
      first = false;
    }
  }
  line += "}";
  rebuild(aIni, i, ini::sectionKey(section), ini::upper(key), std::string::npos, &line);
  return aIni;
}

Value INIChange(const Value& aIni, const Value& section, std::string_view key, const Value& value,
                std::string_view parameter) {
  lang::Array* secs = ini::sections(aIni);
  if (!secs) return aIni;
  std::size_t i = sectionOrNew(aIni, section);
  if (i == std::string::npos) return aIni;
  std::string line = parameter.find("ALL") != std::string_view::npos && value.isText()
                         ? value.text()
                         : INILineHead(key) + valueText(value, false);
  auto& items = secs->items[i].arr().items;
  std::string k = ini::upper(key);
  for (std::size_t j = 1; j < items.size(); ++j)
    if (items[j].isText() && ini::lineHasKey(items[j].text(), k)) {
      items[j] = Value(std::move(line));
      return aIni;
    }
  items.push_back(Value(std::move(line)));
  return aIni;
}

Value INIDel(const Value& aIni, std::string_view section) {
  std::size_t i = sectionIndex(aIni, Value(section));
  if (i != std::string::npos) ini::sections(aIni)->items[i].arr().items[0] = Value("");
  return aIni;
}

Value INIDelItem(const Value& aIni, const Value& section, std::string_view key) {
  std::size_t i = sectionIndex(aIni, section);
  if (i != std::string::npos) rebuild(aIni, i, storedName(aIni, i), ini::upper(key), std::string::npos, nullptr);
  return aIni;
}

Value INIDelPack(const Value& aIni, const Value& section, std::string_view key) {
  std::size_t i = sectionIndex(aIni, section);
  if (i == std::string::npos) return aIni;
  auto& items = ini::sections(aIni)->items[i].arr().items;
  std::string k = ini::upper(ini::trim(key));
  for (std::size_t j = 1; j < items.size(); ++j)
    if (items[j].isText() && ini::lineHasKey(items[j].text(), k)) {
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(j));
      if (items.size() == 1) items.clear();
      break;
    }
  return aIni;
}

Value INIAdd(const Value& list) {
  if (!list.isArray() || list.arr().items.empty() || !list.arr().items[0].isArray()) return Value::newArray();
  Value first = list.arr().items[0];
  auto& items = list.arr().items;
  for (std::size_t i = 1; i < items.size(); ++i) {
    if (!items[i].isArray()) continue;
    // Copy the list of sections first: the first array may be listed again.
    lang::Values add = items[i].arr().items;
    for (Value& s : add) first.arr().items.push_back(std::move(s));
  }
  return first;
}

// ---- calls by name -------------------------------------------------------

QX_FUNCTION(INISet) { return INISet(args[0], args[1], textArg(args[2]), args[3]); }
QX_FUNCTION(INISetOhne) { return INISetOhne(args[0], textArg(args[1]), textArg(args[2]), textArg(args[3])); }
QX_FUNCTION(INISet2Ohne) {
  return INISet2Ohne(args[0], textArg(args[1]), textArg(args[2]), textArg(args[3]), textArg(args[4]));
}
QX_FUNCTION(INISetTab) { return INISetTab(args[0], textArg(args[1]), textArg(args[2]), args[3]); }
QX_FUNCTION(INIChange) { return INIChange(args[0], args[1], textArg(args[2]), args[3], textArg(args[4])); }
QX_FUNCTION(INIDel) { return INIDel(args[0], textArg(args[1])); }
QX_FUNCTION(INIDelItem) { return INIDelItem(args[0], args[1], textArg(args[2])); }
QX_FUNCTION(INIDelPack) { return INIDelPack(args[0], args[1], textArg(args[2])); }
QX_FUNCTION(INIAdd) { return INIAdd(args[0]); }

}  // namespace qx
