// User input, routed as a real backend routes it: to the focus part or the
// part under the mouse, into the queue of the thread that created the part's
// window.  The headless driver injects through here and a real backend turns
// its toolkit's input into the same calls.  Every function refuses (false)
// input to a part that is disabled, hidden or behind an application-modal
// window.
#pragma once

#include <string>

#include "platform/gui/part.h"

namespace qx::gui::input {

// The part keys go to: the focus part of the active window's thread when it
// lives in that window, else the active window itself.
PartRef keyTarget();
bool key(int code);
bool keyTo(const PartRef& p, int code);
// Types a text of the model (code page 850) as Windows-1252 key codes.
bool type(const std::string& modelText);
// Button down, focus change, button up, click (pos: {x, y} in the part;
// nil: its middle).
bool click(const PartRef& p, lang::Value pos = {});
// The halves of a click, as the mouse gives them: pressing the left button
// (the window activated, button down, focus change) and releasing it
// (button up, click).  Motion of the mouse over a part.  Motion and
// button-up reach the part holding the mouse capture instead, when one
// does (capture.h); the input is then refused only when that part takes none.
bool press(const PartRef& p, lang::Value pos = {});
bool release(const PartRef& p, lang::Value pos = {});
bool motion(const PartRef& p, lang::Value pos = {});
// The double click's own event, after the click of its first press.
bool doubleClickOnly(const PartRef& p, lang::Value pos = {});
bool doubleClick(const PartRef& p, lang::Value pos = {});
bool rightClick(const PartRef& p, lang::Value pos = {});
bool wheel(const PartRef& p, int delta);
// Window operations of a user: close request, move, resize, frame state.
bool close(const PartRef& window);
bool move(const PartRef& window, double x, double y);
bool resize(const PartRef& window, double w, double h);
bool frameState(const PartRef& window, int state);
// A scroll command on a scroll bar (1-6, see ScrollBar).
bool scroll(const PartRef& bar, int command, int pos = 0);
// A user's choice of item n (1-based) in a list box (double: also
// item-selected) or a combo box; of an item at a caption path ("A/B") in a
// tree view; of a toolbar button by its key.
bool selectItem(const PartRef& p, int n, bool doubleClick = false);
bool selectTreePath(const PartRef& tree, const std::string& path);
bool toolButton(const PartRef& bar, const std::string& key);
// The data of a drag as the application sees it on drag enter: an object
// of class "GuiDragData" whose QueryGetFormat(n) is true for the formats it
// carries and whose GetData(n) gives that format's data (NIL for others).
// `formate` lists {format, data} pairs, the first the one the source offers
// first.
lang::Value dragData(const lang::Value& formate);
// Data dragged over a part and dropped on it: drag enter with the data
// object, then the drop with the data of the first format.  False when the
// part takes no input or nothing is offered.
bool dragDrop(const PartRef& p, const lang::Value& formate, lang::Value pos = {});
// A file list dropped on a part (format 15).
bool drop(const PartRef& p, const lang::Value& files);

}  // namespace qx::gui::input
