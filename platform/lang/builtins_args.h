// Helpers shared by the standard built-in functions (builtins_*.cpp): typed
// access to arguments and the argument error of the runtime.
#pragma once

#include <string>

#include "platform/lang/error.h"
#include "platform/lang/registry.h"

namespace qx::lang::builtins {

// Raises the runtime's argument error for a call of `fn` with these arguments.
[[noreturn]] inline void argError(const char* fn, const Args& args) {
  Values v;
  for (std::size_t i = 0; i < args.size(); ++i) v.push_back(args[i]);
  raiseError(kGenArg, "Argument error", fn, std::move(v));
}

inline const std::string& textArg(const char* fn, const Args& args, std::size_t i) {
  if (!args[i].isText()) argError(fn, args);
  return args[i].text();
}

inline double numArg(const char* fn, const Args& args, std::size_t i) {
  if (!args[i].isNumber()) argError(fn, args);
  return args[i].asDouble();
}

// A whole-number argument (fractions cut toward zero); nil gives the default.
inline long long intArg(const char* fn, const Args& args, std::size_t i, long long dflt) {
  const Value& v = args[i];
  if (v.isNil()) return dflt;
  if (!v.isNumber()) argError(fn, args);
  if (v.isInteger()) return v.asInt();
  double d = v.asDouble();
  if (d != d) return dflt;
  if (d > 9.2e18) return 9200000000000000000LL;
  if (d < -9.2e18) return -9200000000000000000LL;
  return static_cast<long long>(d);
}

// Longest text the built-ins make (SPACE, REPLICATE, PAD*): larger requests
// raise the runtime's string-overflow error instead of exhausting memory.
inline constexpr long long kMaxText = 256LL * 1024 * 1024;

inline void checkLength(const char* fn, long long n) {
  if (n > kMaxText) raiseError(kGenStrOverflow, "String overflow", fn);
}

}  // namespace qx::lang::builtins
