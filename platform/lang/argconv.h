// Lenient argument conversions for functions called by name: an argument of
// another type (nil included) stands for the default.  The checked forms that
// raise the argument error are in builtins_args.h.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

// A namespace of its own, so that argument-dependent lookup on Value does not
// bring these names into files that define helpers of the same names.
namespace qx::lang::argconv {

inline std::string textOr(const Value& v, std::string_view dflt = {}) {
  return v.isText() ? v.text() : std::string(dflt);
}

inline bool logicalOr(const Value& v, bool dflt) { return v.isLogical() ? v.logical() : dflt; }

inline double numberOr(const Value& v, double dflt = 0) { return v.isNumber() ? v.asDouble() : dflt; }

inline int intOr(const Value& v, int dflt = 0) { return v.isNumber() ? static_cast<int>(v.asInt()) : dflt; }

}  // namespace qx::lang::argconv
