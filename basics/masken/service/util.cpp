// Shared helpers of the form service functions: see util.h.
#include "basics/masken/service/util.h"

#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/vars.h"

namespace qx::service {

// Reads variables, form members and methods by name so that a missing one yields nil, an empty
// text or false. formText goes through memberOrNil, which tests the object and its member before
// fetching; callMethod makes no such test, so hasMethod has to be asked first where a method may
// be absent.
Value variableOrNil(std::string_view name) {
  Value v;
  lang::tryGetVariable(name, v);
  return v;
}

std::string formText(std::string_view member) {
  Value v = memberOrNil(currentForm(), member);
  return v.isText() ? v.text() : std::string();
}

Value memberOrNil(const Value& object, std::string_view member) {
  if (!object.isObject() || !lang::isMemberVar(object, member)) return Value();
  return lang::objectGet(object, member);
}

bool hasMethod(const Value& object, std::string_view method) {
  if (!object.isObject()) return false;
  const lang::ClassDef* def = object.object()->classDef();
  return def && def->findMethod(method);
}

// args passes into a local ArgList that must outlive the call.
Value callMethod(const Value& object, std::string_view method, std::initializer_list<Value> args) {
  lang::ArgList list(args);
  return lang::objectCall(object, method, list.args());
}

Value nativeBlock(std::function<Value(lang::Args&)> f) { return Value(lang::makeBlock(std::move(f))); }

}  // namespace qx::service
