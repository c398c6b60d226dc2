// The mask colour table: masks never name a colour of the window layer; every
// colour key (FARBE, FARBE-SCHRIFT, MLE-FARBE, the colour field of line and
// box definitions) gives a colour number 1..69 that selects one entry here.
//
//   number   colour code                  what it is
//   1..18    2 5 4 3 6 0 15 14 7 1 9 12   the eighteen basic colours, each
//            11 10 13 -1 8 -2             once (6 -> 0: neutral background)
//   19       -255                         transparent
//   20       -34                          dialog background (system colour)
//   21..69   number - 79 (-58..-10)       the system colours; so 20 and 45
//                                         both give -34
//
// The classic entry masks use the numbers 1..20.  The runner shows the table
// to mask expressions as the private aFarbenTabelle.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::forms {

inline constexpr int kMaskColours = 69;

// The colour code of each colour number, index = number - 1.
const std::array<int, kMaskColours>& maskColourTable();

// The colour code of a colour number.  A number outside 1..69 (or a
// fraction, or no number) selects no colour: the mask error is logged with
// the place that asked (for example "FARBE in KUNDE") and nothing is given.
std::optional<int> maskColour(const lang::Value& number, std::string_view where = {});
// The same without the message: for callers that make the place only when
// the number is bad.
std::optional<int> maskColourCode(const lang::Value& number);

// The table as an array value of 69 numbers (aFarbenTabelle).
lang::Value maskColourArray();

}  // namespace qx::forms
