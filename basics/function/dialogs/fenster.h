// Window services of the base library: other windows brought to the front
// by their titles, and the drop zones of the main window switched off and on
// around windows with an event loop of their own.
//
// The window functions of the desktop reach the top-level windows of this
// program instance (all threads): a window's handle is the id of its part,
// its text the title.  Windows of other programs are out of reach.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/value.h"

namespace qx {

// The handles of the top-level windows, in the desktop's order.
std::vector<long long> topLevelHandles();
// The title of the window of that handle ("" for no window).
std::string windowTitle(long long handle);
// Brings the window of that handle to the front and makes it the active
// window; false when there is no such window.
bool setForegroundWindow(long long handle);

// Brings the first top-level window whose title (its first 69 characters,
// any case) contains `title` and, when not empty, the document name (the
// part of `document` after its last backslash) to the front.  Always true.
bool QxSetAppFocus(std::string_view title = "Microsoft Word", std::string_view document = {});

// {own zone was on, HauptDialog's zone was on}; switches those zones off.
lang::Value Off_DragDrop_Zone(const lang::Value& window);
// Switches on again the zones the state names; false when `window` is no
// object.
bool On_DragDrop_Zone(const lang::Value& window, const lang::Value& zone);

}  // namespace qx
