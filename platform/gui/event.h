// Events of the GUI layer: their codes, the key codes, and the event record
// that travels through a thread's queue.
//
//   code      event                         mp1                     mp2
//   1048580   keyboard                      key code                -
//   1048583/4 left button down / up         {x, y} in the part      -
//   1048585/6 right button down / up        {x, y}                  -
//   1048589   left click                    {x, y}                  -
//   1048591   right click                   {x, y}                  -
//   1048592   left double click             {x, y}                  -
//   1048594   right double click            {x, y}                  -
//   1048598   mouse moved                   {x, y}                  -
//   1048599   wheel                         {x, y}                  {0, delta}
//   1048610   paint (posted by invalidateRect)  -                   -
//   1048611   set input focus (new part)    -                       -
//   1048612   kill input focus (old part)   -                       -
//   1048613   selected (check/radio/list)   -                       -
//   1048614   scroll (scroll bar)           {position, command}     -
//   1048615   item marked (list, tree)      item                    -
//   1048616   item selected (list, tree, menu)  item                -
//   1048625   resized                       {w, h} old              {w, h} new
//   1048626   tool-tip neutral: the layer's paint proposal          -
//   1048629   activated (window came to the front)                  -
//   1048630   window changed: moved or frame state changed  {x, y} old  {x, y} new
//   1048632   close request                 -                       -
//   1048633   end ("quit"): wakes a waiting loop                    -
//   1048639   drag enter                    {x, y}                  drag data
//   1048640   drop                          the dropped data        {x, y}
//   1049600   table-client notification     action code             -
//   134217728 user event ("FUNCTION=" texts, browser commands)      text or number
//   134217758 watch event (user + 30)       array                   -
//
// Drag and drop: a drag over a part first announces its data (drag enter,
// slot dragEnter: mp2 is a drag data object answering QueryGetFormat(n) and
// GetData(n)), then drops it (slot dragDrop: mp1 is the data itself, an
// array of file names for a file list, a text for a text, the bitmap value
// for a bitmap).  The formats are the clipboard numbers of `drop`.
//
// 1048610-1048616, 1048639 and 1048640 are this layer's own codes for what the
// application receives through callback slots; everything else is the code
// application code compares with.  A fetch that times out returns code 0
// with no target.
#pragma once

#include <memory>

#include "platform/lang/value.h"

namespace qx::gui {

class Part;
using PartRef = std::shared_ptr<Part>;

namespace ev {
inline constexpr int kNone = 0;
inline constexpr int kKeyboard = 1048580;
inline constexpr int kLbDown = 1048583;
inline constexpr int kLbUp = 1048584;
inline constexpr int kRbDown = 1048585;
inline constexpr int kRbUp = 1048586;
inline constexpr int kLbClick = 1048589;
inline constexpr int kRbClick = 1048591;
inline constexpr int kLbDblClick = 1048592;
inline constexpr int kRbDblClick = 1048594;
inline constexpr int kMotion = 1048598;
inline constexpr int kWheel = 1048599;
inline constexpr int kPaint = 1048610;
inline constexpr int kSetInputFocus = 1048611;
inline constexpr int kKillInputFocus = 1048612;
inline constexpr int kSelected = 1048613;
inline constexpr int kScroll = 1048614;
inline constexpr int kItemMarked = 1048615;
inline constexpr int kItemSelected = 1048616;
inline constexpr int kResize = 1048625;
inline constexpr int kNeutral = 1048626;
inline constexpr int kActivate = 1048629;
inline constexpr int kWindowChanged = 1048630;
inline constexpr int kClose = 1048632;
inline constexpr int kQuit = 1048633;
inline constexpr int kDragEnter = 1048639;
inline constexpr int kDrop = 1048640;
inline constexpr int kTableNotify = 1049600;
inline constexpr int kUser = 134217728;
inline constexpr int kWatch = 134217758;
// Internal: a scripted EVAL step sent to the thread of a named form; it is
// run by the fetch and never returned to the application.
inline constexpr int kScriptEval = -1;
}  // namespace ev

// Key codes: printable keys give their Windows-1252 character code; special
// keys 65536 + virtual key; Shift adds 131072, Alt 262144, Ctrl 524288.
namespace key {
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kEsc = 27;
inline constexpr int kCtrlC = 3;
inline constexpr int kCtrlV = 22;
inline constexpr int kCtrlX = 24;
inline constexpr int kVirtual = 65536;
inline constexpr int kEscVirtual = 65563;
inline constexpr int kPgUp = 65569;
inline constexpr int kPgDn = 65570;
inline constexpr int kEnd = 65571;
inline constexpr int kHome = 65572;
inline constexpr int kLeft = 65573;
inline constexpr int kUp = 65574;
inline constexpr int kRight = 65575;
inline constexpr int kDown = 65576;
inline constexpr int kIns = 65581;
inline constexpr int kDel = 65582;
inline constexpr int kF1 = 65648;  // F1-F12: 65648-65659
inline constexpr int kShift = 131072;
inline constexpr int kAlt = 262144;
inline constexpr int kCtrl = 524288;
inline constexpr int kShiftTab = kShift + kTab;
}  // namespace key

// Formats of dragged data, by their clipboard numbers.
namespace drop {
inline constexpr int kText = 1;
inline constexpr int kBitmap = 8;
inline constexpr int kMetafile = 14;
inline constexpr int kFiles = 15;
}  // namespace drop

// Is the code one of the keyboard or mouse input events (the ones an
// application-modal window refuses for windows behind it)?
inline bool isInputEvent(int code) noexcept {
  return code == ev::kKeyboard || (code >= ev::kLbDown && code <= ev::kWheel) || code == ev::kDragEnter || code == ev::kDrop;
}

struct Event {
  int code = ev::kNone;
  lang::Value mp1, mp2;
  PartRef target;
};

}  // namespace qx::gui
