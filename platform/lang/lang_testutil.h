// Helpers shared by the runtime's tests.
#pragma once

#include <functional>

#include "platform/lang/error.h"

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

}  // namespace qx::lang::test
