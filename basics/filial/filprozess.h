// The processes of this machine, listed or counted by program name (the
// re-setup refuses to run beside a second instance of the program).
#pragma once

#include "platform/lang/value.h"

namespace qx::filial {

// With a name: the number of processes whose program file name, in upper
// case, begins with it (a lower-case name never matches).  Without one
// (NIL or empty): {{process id, program file name}, ...} in the system's
// order.  0 or an empty array when the list cannot be read.
lang::Value ProcessList(const lang::Value& name);

}  // namespace qx::filial
