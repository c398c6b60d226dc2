// The helpers the element builders share (see builder.h).
#include "basics/masken/builders/builder.h"

#include "basics/function/ini/ini.h"
#include "basics/masken/elements/element.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::builders {

Value sectionAt(const Value& aProjINI, long long nTabPos) {
  if (!aProjINI.isArray() || nTabPos < 1) return Value();
  const auto& items = aProjINI.arr().items;
  if (nTabPos > static_cast<long long>(items.size())) return Value();
  return items[static_cast<std::size_t>(nTabPos - 1)];
}

long long findSection(const Value& aProjINI, std::string_view name) {
  if (!aProjINI.isArray()) return 0;
  const auto& items = aProjINI.arr().items;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Value& s = items[i];
    if (s.isArray() && !s.arr().items.empty() && s.arr().items[0].isText() &&
        lang::namesEqual(s.arr().items[0].text(), name))
      return static_cast<long long>(i) + 1;
  }
  return 0;
}

void forEachKey(const Value& section, const std::function<bool(std::string& key, const std::string& value)>& f) {
  if (!section.isArray()) return;
  for (std::size_t i = 1; i < section.arr().items.size(); ++i) {
    Value line = section.arr().items[i];
    if (!line.isText()) continue;
    std::string key = textutil::upperAscii(INIWertLinks(line.text()));
    std::string value = INIWertRechts(line.text());
    if (!f(key, value)) return;
  }
}

Value evalValue(std::string_view text) {
  if (textutil::trim(text).empty()) return Value();
  return lang::eval(text);
}

bool isExit(const Value& v) {
  if (v.isTrue()) return true;
  if (!v.isText()) return false;
  return std::string_view("J,ON,JA").find(textutil::upperAscii(v.text())) != std::string_view::npos;
}

bool keyLocked(std::string& key) {
  Value on;
  if (!lang::tryGetVariable("okSRR_MaskenSperren", on) || !on.isTrue()) return false;
  if (key.find("/SRR-") == std::string::npos) return false;
  Value text(key);
  Value* slots[] = {&text};
  lang::Args args(slots, 1, 1);
  Value locked = elements::callNeighbour("Projekt_Gesperrt", args);
  if (text.isText()) key = textutil::trim(text.text());
  return locked.isTrue();
}

Value formFont(const Value& oProjekt, const Value& xSchrift) {
  if (!oProjekt.isObject()) return Value();
  lang::ArgList a{xSchrift};
  return lang::objectCall(oProjekt, "Schrift", a.args());
}

Value cellOf(const Value& aSchrift) {
  if (!aSchrift.isArray() || aSchrift.arr().items.size() < 2) return Value();
  return aSchrift.arr().items[1];
}

Value callMethod(const Value& object, std::string_view name, std::initializer_list<Value> args) {
  lang::ArgList a(args);
  return lang::objectCall(object, name, a.args());
}

void setMember(const Value& object, std::string_view name, Value v) { lang::objectSet(object, name, std::move(v)); }

Value getMember(const Value& object, std::string_view name) { return lang::objectGet(object, name); }

Value deepCopy(const Value& v) {
  if (!v.isArray()) return v;
  Value c = Value::newArray();
  for (const Value& item : v.arr().items) c.arr().items.push_back(deepCopy(item));
  return c;
}

Value pairOf(double a, double b) { return Value::array({Value(a), Value(b)}); }

void setPair(Value& pair, double a, double b) {
  if (pair.isArray() && pair.arr().items.size() >= 2) {
    pair.arr().items[0] = Value(a);
    pair.arr().items[1] = Value(b);
  } else {
    pair = pairOf(a, b);
  }
}

}  // namespace qx::builders
