// The Alt+letter jump: the program function that the menu INI assigns to a
// letter is started as a task unless the clerk's rights lock it.
#pragma once

#include "platform/lang/value.h"

namespace qx {

// Key codes of Alt+A to Alt+Z.
inline constexpr long long kAltA = 327745;
inline constexpr long long kAltZ = 327770;

// 1 when nothing was started (no jump, locked, no clerk, a /X= start);
// 0 when the letter has an unlocked jump.
int ALTSprung(const lang::Value& nAltTaste, const lang::Value& cFArt = {}, const lang::Value& cMenu = {},
              const lang::Value& cSeite = {}, const lang::Value& aFelder = {}, const lang::Value& aPushButton = {});

}  // namespace qx
