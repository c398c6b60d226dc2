// Paging and scrolling of long masks: the rows and columns an entry element
// covers in its scroll area (aScroll), and the positions the controller
// scrolls to when a field gets the focus or the user pages.
//
// Rows count from 0 at the content's top edge in cells of the area's font; a
// scroll position p (1 .. nMaxScroll) shows row p - 1 at the top of the
// frame, so position p shows rows p - 1 .. p - 2 + V.  An element covers the
// rows top .. bottom - 1 (bottom is the row of its bottom edge).
//
// aScroll of an element: {vertical bar, horizontal bar, top row, bottom row,
// left column, right column, vertical third, horizontal third}.
//
// The scrolling itself is the form layout's (Projekt_ScrollDialog_VERTICAL
// and _HORIZONTAL, by name); the methods of Emask here compute where to.
#pragma once

#include <optional>

#include "platform/lang/value.h"

namespace qx::emask {

// Where SetVertical scrolls for a field; none: the area stays.  After the
// rule, a field the rule leaves outside the frame is scrolled into view.
struct Vertical {
  long long from = 1, visible = 0, maxScroll = 1;  // the bar
  long long top = 0, bottom = 0;                   // the field's rows
  long long aktFeldNr = 0;                         // -1 bottom, -2 top
  bool oben = false;                               // the field's bottom row to the top
  long long editZone = 0;                          // nEditScrollBereich
  bool nextCanFocus = true;                        // a field after it can take the focus
};
std::optional<long long> verticalTarget(const Vertical& v);

// Where SetHorizontal scrolls; none: the area stays.
std::optional<long long> horizontalTarget(long long from, long long visible, long long maxScroll, long long left,
                                          long long right);

// The third (1, 2, 3) of an extent n that the rows first .. last lie in.
int third(long long first, long long last, long long n);

// The first position of the tile page PgUp / PgDn leads to (edit zone e).
long long tilePage(long long from, long long e, long long key);

}  // namespace qx::emask
