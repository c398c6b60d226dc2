// Small helpers for reaching element objects of a running form by name:
// their members, their methods and the arrays the form keeps them in.  The
// elements are objects of classes other subsystems register; the form
// runtime only ever speaks to them through these.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/value.h"

namespace qx::forms::obj {

using lang::Value;

// The number of elements of an array value; 0 for any other value.
inline std::size_t len(const Value& v) { return v.isArray() ? v.arr().items.size() : 0; }

// Element i (1-based) of an array value; nil when there is none.
inline Value at(const Value& a, std::size_t i) {
  return i >= 1 && i <= len(a) ? a.arr().items[i - 1] : Value();
}

// The text upper-cased (ASCII letters), as mask keys and names compare.
inline std::string upper(std::string_view s) { return lang::upperAscii(s); }

inline bool startsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// Has the object a method of that name (any case)?
inline bool hasMethod(const Value& o, std::string_view name) {
  if (!o.isObject()) return false;
  const lang::ClassDef* c = o.object()->classDef();
  return c && c->findMethod(name);
}

// o:name(args...)
inline Value call(const Value& o, std::string_view name, std::initializer_list<Value> args = {}) {
  lang::ArgList a(args);
  return lang::objectCall(o, name, a);
}

// o:name, nil when o is no object or has no such member.
inline Value member(const Value& o, std::string_view name) {
  if (!o.isObject() || !lang::isMemberVar(o, name)) return Value();
  return lang::objectGet(o, name);
}

// Sets o:name when o is an object that has (or accepts) the member; false
// otherwise.
inline bool setMember(const Value& o, std::string_view name, Value v) {
  if (!o.isObject()) return false;
  if (!lang::isMemberVar(o, name)) {
    const lang::ClassDef* c = o.object()->classDef();
    if (!c || !c->openMembers()) return false;
  }
  lang::objectSet(o, name, std::move(v));
  return true;
}

inline std::string className(const Value& o) { return o.isObject() ? std::string(o.object()->className()) : std::string(); }

// A registered function by name, when it is there; nil otherwise (the
// function belongs to a subsystem that may be absent).
inline Value callIfThere(std::string_view fn, std::initializer_list<Value> args = {}) {
  if (!lang::isFunction(fn)) return Value();
  return lang::callFunction(fn, args);
}

}  // namespace qx::forms::obj
