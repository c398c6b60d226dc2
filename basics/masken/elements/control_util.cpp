/*
 * Reads and writes members by name, evaluates the expression texts they hold and puts the results
 * on a part as colours, font and caption. get and put prefer an accessor of the object's class and
 * fall back to the variable held by name; textMember and resetVars go through them.
 * captionColoursFont chains textMember, evalText and colourOf and hands the values to the refresh
 * steps in element.cpp. No function here keeps state between calls.
 */
#include "basics/masken/elements/control_util.h"

#include <cmath>
#include <cstdio>

#include "basics/masken/forms/farben.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::elements {

Value get(const lang::Object& o, std::string_view name) {
  // A class member without a getter falls through to the variable as well. The cast is needed
  // because getters take a mutable object.
  if (const lang::ClassDef* c = o.classDef())
    if (const lang::ClassDef::Member* m = c->findMember(name); m && m->get)
      return m->get(const_cast<lang::Object&>(o));
  return o.var(name);
}

void put(lang::Object& o, std::string_view name, Value v) {
  if (const lang::ClassDef* c = o.classDef())
    if (const lang::ClassDef::Member* m = c->findMember(name); m && m->set) {
      m->set(o, v);
      return;
    }
  // v is moved in the second call alone, so it is still whole when setVar reports that the name is
  // missing.
  if (!o.setVar(name, v)) o.addMember(name, std::move(v));
}

void resetVars(lang::Object& o, const MemberList& members) {
  for (const auto& [name, initial] : members) put(o, name, initial.isArray() ? Value::newArray() : initial);
}

std::string textMember(const lang::Object& o, std::string_view name) {
  Value v = get(o, name);
  return v.isText() ? v.text() : std::string();
}

Value evalText(std::string_view text) {
  std::size_t a = text.find_first_not_of(' ');
  // A text of nothing but blanks counts as empty here; any other text goes to the evaluator with
  // its leading blanks.
  if (a == std::string_view::npos) return Value();
  return lang::eval(text);
}

Value call(const Value& object, std::string_view method, std::initializer_list<Value> args) {
  lang::ArgList a(args);
  return lang::objectCall(object, method, a.args());
}

Value callIfAny(const Value& object, std::string_view method, std::initializer_list<Value> args) {
  if (!object.isObject()) return Value();
  const lang::ClassDef* c = object.object()->classDef();
  if (!c || !c->findMethod(method)) return Value();
  return call(object, method, args);
}

Value memberOf(const Value& object, std::string_view name) {
  if (!object.isObject()) return Value();
  return lang::isMemberVar(object, name) ? lang::objectGet(object, name) : Value();
}

Value colourOf(const Value& number, std::string_view rubric, std::string_view key) {
  // The place is made only for the message of a bad number.
  if (std::optional<int> c = forms::maskColourCode(number)) return Value(static_cast<long long>(*c));
  std::string where(key);
  where += " in ";
  where += rubric;
  std::optional<long> c = formColour(number, where);
  return c ? Value(static_cast<long long>(*c)) : Value();
}

bool captionColoursFont(gui::Part& part, const Value& caption) {
  const std::string rubric = part.rubric();
  // Colours and font come before the caption test, so a part that ends up hidden has received them
  // too.
  if (std::string t = textMember(part, "cMacroFarbe"); !t.empty())
    if (Value c = colourOf(evalText(t), rubric, "FARBE"); !c.isNil()) refreshColorBG(part, c);
  if (std::string t = textMember(part, "cMacroFarbeSchrift"); !t.empty())
    if (Value c = colourOf(evalText(t), rubric, "FARBE-SCHRIFT"); !c.isNil()) refreshColorFG(part, c);
  if (std::string t = textMember(part, "cMacroSchrift"); !t.empty()) applyFont(part, evalText(t));
  // The untrimmed text is compared: "-1 " with a trailing blank is shown as "-1", and a numeric -1
  // does not hide the part.
  if (caption.isText() && caption.text() == "-1") {
    part.hide();
    return false;
  }
  part.show();
  refreshCaption(part, caption.isText() ? Value(textutil::rtrim(caption.text())) : caption);
  return true;
}

std::string numText(double v) {
  // The limit keeps the cast within the range of long long.
  if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  // -13.4 is printed as "-13.400000" and loses its zeros; 1e15 stops at the decimal point, which
  // then goes too, leaving its own zeros alone.
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

Value num(double v) {
  if (v == std::floor(v) && std::fabs(v) < 1e15) return Value(static_cast<long long>(v));
  return Value(v);
}

Value posSizeValue(double x, double y, double w, double h, std::string_view flags) {
  return Value::array({Value::array({num(x), num(y)}), Value::array({num(w), num(h)}), Value(flags)});
}

Value item(const Value& a, std::size_t n) {
  // n == 0 must be refused before n - 1 is formed, as the unsigned index would wrap round.
  if (!a.isArray() || n == 0 || a.arr().items.size() < n) return Value();
  return a.arr().items[n - 1];
}

Value block(std::function<Value(lang::Args&)> fn) { return Value(lang::makeBlock(std::move(fn))); }


}  // namespace qx::elements
