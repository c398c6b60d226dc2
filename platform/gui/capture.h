// Mouse capture: while a part holds it, the mouse's motion and button-up
// events go to that part wherever the mouse is, with their positions taken
// into the capturing part's coordinates (y up, as every position).  Other
// input (keys, button-down, clicks) goes where it always goes.
#pragma once

#include "platform/gui/event.h"
#include "platform/gui/part.h"

namespace qx::gui {

// Takes (on) or gives up (off) the capture for the part.  Taking is refused
// (false) for a part that is not created or takes no input; it takes the
// capture from any other part.  Giving up always succeeds; a part that does
// not hold the capture leaves the holder's alone.
bool captureMouse(Part& p, bool on);
// The part holding the capture (nullptr when none, or when it was destroyed
// or hidden meanwhile).
PartRef mouseCapture();
// The event as the dispatch delivers it: motion and button-up to the
// capturing part when one holds the capture; everything else unchanged.
Event routedByCapture(const Event& e);

}  // namespace qx::gui
