// Print stacks: prints between LiLaDruckStapelStart and LiLaDruckStapelEnde
// are joined in one page file (temp folder + cLiLaStapelDruck + ".LL")
// that the end shows in one preview or prints.
#pragma once

#include "platform/lang/value.h"

namespace qx {

// Chooses and reserves the stack's name (the file is made empty, exclusively,
// so two stacks never share one) and clears the count.
void LiLaDruckStapelStart();
// Shows or prints the stack through the driver and clears the stack.
void LiLaDruckStapelEnde(const lang::Value& cINIDatei, const lang::Value& lDoppelt);

}  // namespace qx
