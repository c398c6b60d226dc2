// Objects of classes made in C++ and exposed to expressions.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::lang {

class Args;

// Base of every object an expression can hold.  Members and methods are
// reached by name (any case) through the class's name table.
class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;
  virtual std::string_view className() const = 0;
};

}  // namespace qx::lang
