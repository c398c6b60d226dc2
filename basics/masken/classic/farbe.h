// Text colours and window titles of the classic windows.
//
// A text record of a classic mask carries its colour as a code text: "F="
// followed by a number 1..20 in characters 3 and 4, or "F=&" followed by an
// expression that gives the number.  The number picks one of twenty colour
// numbers of the GUI layer:
//
//   1  2    5  6    9  7   13 11   17  8
//   2  5    6  0   10  1   14 10   18 -2
//   3  4    7 15   11  9   15 13   19 -255
//   4  3    8 14   12 12   16 -1   20 -34
//
// Any other number gives entry 10 (colour 1) for a foreground and entry 20
// (colour -34) for a background.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::classic {

// The GUI colour number of entry n (1..20) of the mask colour table.
int MaskenFarbe(int n);

// The colour number of a colour code text; okFG asks for a foreground colour.
// An expression after "F=&" that fails raises its runtime error.
int Emask_HFarbe(std::string_view cWert, bool okFG);

// The title with the company code (public CP_FAKODE) added once: unchanged
// when CP_FAKODE is no text or the title already holds a blank followed by
// the trimmed code.  NIL counts as the empty title.
lang::Value EmaskTitel(const lang::Value& cTitel);

}  // namespace qx::classic
