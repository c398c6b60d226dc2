// The mask colour table: masks never name a colour of the window layer; every
// colour key (FARBE, FARBE-SCHRIFT, MLE-FARBE, the colour field of line and
// box definitions) gives a colour number 1..69 that selects one entry here.
//
// The table itself (farbnummern.h) is shared with the standard dialogs.
//
// The classic entry masks use the numbers 1..20.  The runner shows the table
// to mask expressions as the private aFarbenTabelle.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "basics/function/dialogs/farbnummern.h"
#include "platform/lang/value.h"

namespace qx::forms {

using dialogs::kMaskColours;
using dialogs::maskColourCode;
using dialogs::maskColourTable;

// The colour code of a colour number.  A number outside 1..69 (or a
// fraction, or no number) selects no colour: the mask error is logged with
// the place that asked (for example "FARBE in KUNDE") and nothing is given.
std::optional<int> maskColour(const lang::Value& number, std::string_view where = {});

// The table as an array value of 69 numbers (aFarbenTabelle).
lang::Value maskColourArray();

}  // namespace qx::forms
