// A deep copy of an array value: nested arrays are copied too (an array that
// holds itself is copied once, keeping the cycle), blocks and objects stay
// shared.  ACLONE and the initial values of class members use it.
#pragma once

#include "platform/lang/value.h"

namespace qx::lang {

Value cloneArrayDeep(const Value& array);

}  // namespace qx::lang
