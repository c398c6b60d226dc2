// The command frame: the monitor object, its log and its lock.
#include "qxfibu/befehle/rahmen.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/format.h"
#include "basics/function/helpers/literal.h"

namespace qx::fibu::befehle {

Value monitorObjekt() {
  const Value m = publicValue("oQxMonitor");
  return m.isObject() ? m : Value();
}

namespace {
Value rufe(const Value& obj, std::string_view method, std::vector<Value> vals) {
  std::vector<Value*> slots;
  for (Value& v : vals) slots.push_back(&v);
  lang::Args a(slots.data(), slots.size());
  return lang::objectCall(obj, method, a);
}
}  // namespace

bool aufzeichnen(const std::string& text, int kategorie, bool mitDauer) {
  const Value mon = monitorObjekt();
  if (mon.isNil()) return false;
  rufe(mon, "Aufzeichnung", {Value(text), Value(kategorie), Value(mitDauer)});
  return true;
}

void unterSperre(const Value& mon, const std::function<void()>& fn) {
  if (mon.isNil()) {
    fn();
    return;
  }
  rufe(mon, "Gesperrt", {Value(lang::makeBlock([&fn](lang::Args&) {
         fn();
         return Value();
       }))});
}

std::string textArg(lang::Args& a, std::size_t i, std::string_view dflt) {
  return i < a.size() && a[i].isText() ? a[i].text() : std::string(dflt);
}
double zahlArg(lang::Args& a, std::size_t i, double dflt) {
  return i < a.size() && a[i].isNumber() ? a[i].asDouble() : dflt;
}
bool logischArg(lang::Args& a, std::size_t i, bool dflt) {
  return i < a.size() && a[i].isLogical() ? a[i].logical() : dflt;
}

std::string alsText(const Value& v) {
  if (v.isText()) return v.text();
  if (v.isNil()) return {};
  if (v.isNumber()) {
    const std::string t = lang::numberToText(v);
    return t.substr(std::min(t.find_first_not_of(' '), t.size()));
  }
  return Variable2Text(v);
}

std::string zahlText(double n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", n);
  return buf;
}

Value element(const Value& a, std::size_t i) {
  return a.isArray() && a.arr().items.size() > i ? a.arr().items[i] : Value();
}

}  // namespace qx::fibu::befehle
