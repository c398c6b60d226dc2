#pragma once

// Runs a public operation of the work-area layer so that storage failures
// reach the program as the runtime errors of their general codes.

#include <string_view>

#include "platform/table/error.h"
#include "platform/table/workarea.h"

namespace qx::table {

template <class F>
auto guarded(std::string_view op, F f) -> decltype(f()) {
  try {
    return f();
  } catch (const TableError& e) {
    raiseTableError(e, op);
  }
}

}  // namespace qx::table
