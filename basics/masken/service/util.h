// What the form service functions share: the running form and its members,
// privates read by name, calls of methods, code blocks made in C++.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/lang/registry.h"
#include "platform/lang/value.h"

namespace qx::service {

using lang::Value;

// Blank: empty or only blanks.
inline bool isBlank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// The private (or public) variable's value, nil when there is none.
Value variableOrNil(std::string_view name);
// Does the variable hold .T.?
inline bool privateTrue(std::string_view name) { return variableOrNil(name).isTrue(); }

// The running form: the private oProjekt (nil outside a form).
inline Value currentForm() { return variableOrNil("oProjekt"); }
// A text member of the running form ("" when no form or no text).
std::string formText(std::string_view member);

// The object's member, nil when it has none (or is no object).
Value memberOrNil(const Value& object, std::string_view member);
// Has the object's class a method of that name?
bool hasMethod(const Value& object, std::string_view method);
// object:method(args...)
Value callMethod(const Value& object, std::string_view method, std::initializer_list<Value> args = {});

// A pair of numbers {a, b} (positions and sizes) and its elements (0 when
// missing or no number; i counts from 0).
inline Value pairOf(double a, double b) { return Value::array({Value(a), Value(b)}); }
inline double pairAt(const Value& pair, std::size_t i) {
  return pair.isArray() && pair.arr().items.size() > i && pair.arr().items[i].isNumber()
             ? pair.arr().items[i].asDouble()
             : 0;
}

// Element n (from 1) of an array, nil when there is no such element.
inline const Value& item(const Value& list, std::size_t n) {
  static const Value nil;
  if (!list.isArray() || n == 0 || list.arr().items.size() < n) return nil;
  return list.arr().items[n - 1];
}

// A code block that runs a C++ function.
Value nativeBlock(std::function<Value(lang::Args&)> f);

}  // namespace qx::service
