// Scroll areas: an element larger than the parent it is shown in gets a
// borderless view dialog over the whole parent and scroll bars at the right
// and the bottom (in touch "PDA" mode a touch bar at the right), tied to it
// by the bars' members:
//
//   oDialogBereich  the content       oDialogSicht  the view dialog
//   aSchrift        font information (element 2 the cell {w, h})
//   type            2 vertical, 1 horizontal
//   nGesamt         lines (INT(h / cell h + 0.5)) or columns (INT(w / cell w + 1))
//   nMaxScroll      nGesamt less what the view shows (vertical: at least 2
//                   when the area is made); the bar's range is {1, nMaxScroll}
//   MoveFunction    vertical: a function name called with the new line;
//                   horizontal: an expression evaluated as it stands
//   LoadPaint       the content's paint list has been extended
//
// Scrolling moves the content inside the view so that a line (column) comes
// to the top (left) edge.  Lines and columns count from 1; commands: 3 and
// Page Up (65569) a page back, 4 and Page Down (65570) a page forward, 5
// move without repainting (dragging), 6 repaint only; any other value moves
// to the line given.  A page is the whole lines the view shows, less one
// when more than five are visible.  After a move the object entries of the
// content's paint list are refreshed; the first move adds to that list every
// element of the content's tree that paints itself.
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx {

// The classes a scroll area is made of (by class name).
struct ScrollClasses {
  std::string view = "QxDialog";
  std::string bar = "QxScrollbar";
  std::string touchBar = "QxScrollbarTouch";
};

// Returns oParent when oObj's place aPosSize fits into it, else the new
// view dialog into which the caller moves oObj.  An array aPosSize is
// adjusted in place (content width less the vertical bar, y less the
// horizontal bar); a text is the scroll options with oObj's current place.
lang::Value Projekt_AutoScroll(const lang::Value& oParent, const lang::Value& oObj, const lang::Value& aPosSize,
                               const lang::Value& cRubrik, const lang::Value& aSchrift, const lang::Value& nColorBG,
                               const ScrollClasses& classes = {});

// Recomputes a bar's nGesamt, nMaxScroll and range after the content or the
// view changed size; then sets its position to nPos.
void Projekt_SetScrollSize(bool okVertikal, const lang::Value& oScroll, double nPos = 1);

// Appends to aPaint every object of oObj's tree (pre-order) whose own aPaint
// has entries.
void Projekt_LoadPaintObjekte(const lang::Value& oObj, const lang::Value& aPaint);

int Projekt_ScrollDialog_VERTICAL(double nZeile, const lang::Value& oScroll, bool okSetBalken = false,
                                  double nScrollBefehl = 0);
int Projekt_ScrollDialog_HORIZONTAL(double nSpalte, const lang::Value& oScroll, bool okSetBalken = false,
                                    double nScrollBefehl = 0);

}  // namespace qx
