// Objects of classes made in C++ and exposed to expressions.
//
// A class publishes its members and methods to expressions through a name
// table (names in any case), may derive from another class, and objects may
// get members added at run time (definition files set members by name).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::lang {

class Args;

// Base of every object an expression can hold.
class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;
  virtual std::string_view className() const = 0;
};

// The three operations the expression evaluator needs on any object value.
// Unknown members or methods raise the runtime error of the runtime
// ("no exported method" / "no exported variable").
Value objectGet(const Value& object, std::string_view member);          // o:member
void objectSet(const Value& object, std::string_view member, Value v);  // o:member := v
Value objectCall(const Value& object, std::string_view method, Args& args);  // o:method(...)

}  // namespace qx::lang
