// The scroll bars of forms: QxScrollbar, the GUI scroll bar with the members
// that tie it to a scroll area or a list browser, and QxScrollbarTouch, a
// static holding four painted parts (arrow buttons "OBEN" and "UNTEN", page
// parts "PGUP" and "PGDN") with a 15-pixel thumb box on the scale.
//
// Both classes carry the same eleven owner members, in this order and with
// these defaults, so owners read and write either kind alike:
//   nNr 0, cRubrik "", oBrowser nil, Off .F., oDialogBereich nil,
//   oDialogSicht nil, aSchrift nil, nGesamt 0, nMaxScroll 0,
//   MoveFunction "", LoadPaint .F.
//
// The touch bar's geometry (y up, pixels):
//   vertical (h > w)      horizontal (w >= h)
//   +------+ OBEN  w      +----+-------+-------+----+
//   | PGUP | t1           |OBEN| PGUP  | PGDN  |UNT.|   ends h x h
//   | PGDN | t2           +----+-------+-------+----+
//   +------+ UNTEN w      t = w - 2h, t1 = INT(t / 2), t2 = t - t1
//   t = h - 2w, t1 = INT(t / 2), t2 = t - t1
// The scale is nSkalaDOT = t1 + t2 pixels; a position n of 1..Range[2] is
// drawn as a thumb box in one or both page parts (aZeigerPos).  The member
// `Scroll` holds the owner's block; the method `Scroll` steps the position
// and evaluates that block with {Range[1], command}, nil, the bar.  The
// member is the GUI part's `scroll` callback slot (members and methods are
// separate name spaces), so it is not declared again among the members.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/controls.h"
#include "platform/lang/value.h"

namespace qx::elements {

// The thumb boxes of the touch bar for position n: {up, down}, each a painted
// position value {{x, y}, {w, h}, "/D"} in the page part or nil.  S is the
// scale length, r the scale pixels per position, R the highest position
// (below 1 counts as 1).
struct ThumbBoxes {
  lang::Value up, down;
};
ThumbBoxes touchThumb(bool vertical, double S, double r, double R, double n);

// The four generated one-section arrays, in creation order OBEN, PGUP, PGDN,
// UNTEN, for a bar of size w x h.
std::vector<lang::Value> touchPartSections(double w, double h);

// The classes, registered on first use; the class functions QxScrollbar()
// and QxScrollbarTouch() are callable by name from the start.
const lang::ClassDef& qxScrollbarClass();
const lang::ClassDef& qxScrollbarTouchClass();

class QxScrollbar : public gui::ScrollBar {};

class QxScrollbarTouch : public gui::Static {
 public:
  // REQUIRES: created (the four parts exist) and SetRange called once.
  void setRange(const lang::Value& range, const lang::Value& dotMaxSize);
  void setData(const lang::Value& n);
  lang::Value getData();
  void scroll(const lang::Value& command, const lang::Value& add);
  void refreshPages();
  // Builds the four painted parts through the running form's createObjekte.
  void buildParts();
};

}  // namespace qx::elements
