// Windows kept on the screen: the one rule for a top-level window whose
// place (counted from the screen's lower left corner, or stored from another
// screen) would put it partly beyond the screen's edges.
#pragma once

#include "platform/gui/part.h"

namespace qx::gui {

// The window's rectangle (y-up, on a desktop of dw x dh pixels) moved onto
// the screen, never resized; one larger than the screen keeps its top-left
// corner on it.
Rect onTheScreen(Rect r, int dw, int dh);
// Moves the top-level window (not yet created, or created) back onto the
// desktop by that rule; true when it moved.
bool keepOnTheScreen(Part& window);

}  // namespace qx::gui
