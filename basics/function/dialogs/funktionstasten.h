// Key codes of the classic masks.
#pragma once

#include "platform/lang/value.h"

namespace qx {

// The classic key code of a key code of the GUI layer: cursor keys, F1 to
// F12, Ctrl+F1 to Ctrl+F12 and Esc get their old numbers; every other value
// (also one that is no number) comes back unchanged.
lang::Value AlteFunktionsTasten(const lang::Value& taste);
long long AlteFunktionsTasten(long long taste);

}  // namespace qx
