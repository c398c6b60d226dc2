// The colour numbers of masks and standard dialogs: masks and the message
// box never name a colour of the window layer; a colour number 1..69
// selects one entry of this table.
//
//   number   colour code                  what it is
//   1..18    2 5 4 3 6 0 15 14 7 1 9 12   the eighteen basic colours, each
//            11 10 13 -1 8 -2             once (6 -> 0: neutral background)
//   19       -255                         transparent
//   20       -34                          dialog background (system colour)
//   21..69   number - 79 (-58..-10)       the system colours; so 20 and 45
//                                         both give -34
#pragma once

#include <array>
#include <optional>

#include "platform/lang/value.h"

namespace qx::dialogs {

inline constexpr int kMaskColours = 69;

// The colour code of each colour number, index = number - 1.
const std::array<int, kMaskColours>& maskColourTable();

// The colour code of a colour number; none for a number outside 1..69, a
// fraction or no number.
std::optional<int> maskColourCode(const lang::Value& number);

}  // namespace qx::dialogs
