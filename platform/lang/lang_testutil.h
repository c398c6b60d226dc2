// Helpers shared by the runtime's tests.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/lang/error.h"
#include "platform/lang/registry.h"

namespace qx::lang::test {

// The general code of the runtime error the call raises (0 when none).
inline int genCodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const RuntimeError& e) {
    return e.info()->genCode;
  }
  return 0;
}

// Registers a stand-in for a function by name that every caller reaches:
// for each module that registered the name (a caller's own module's
// function would win over a stand-in of another module), else for
// "TESTDOUBLES".  The stand-in stays: call it in a child process
// (os::test::inFreshProcess) so that no other test meets it.
inline void standIn(std::string_view name, NativeFn fn) {
  std::vector<std::string> modules = functionModules(name);
  if (modules.empty()) modules.push_back("TESTDOUBLES");
  for (const std::string& m : modules) registerFunction(name, fn, m);
}

}  // namespace qx::lang::test
