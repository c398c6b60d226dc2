// Painting the paint list of a window: the lines and boxes of LINIE, LINIEX
// and BOX keys, painted objects and function-call texts (Projekt_paint).
//
// A paint list is an array of entries:
//   an object                     handed to Gra_paintAll (painted graphics)
//   a text ending with ")"        evaluated at every paint, result dropped
//   {target, attributes, figure}  a line or box (layout in defgra.h): the
//                                 line attributes are made at the first
//                                 paint from the figure (element 1 the
//                                 colour of its form colour number, 3 the
//                                 width, 4 line type 3 for "LINIEX") and
//                                 kept; then the target's presentation
//                                 space draws a line ("LINIE...") or a box
//                                 outline ("BOX...") between the points.
//                                 A nil target is the list's owner (oObj,
//                                 or the main window for its list): an
//                                 element never holds itself in its own
//                                 list (it would never be freed).
// An empty list paints the paint list of the running form's main window;
// without a running form nothing happens.
#pragma once

#include "platform/lang/value.h"

namespace qx::builders {

void Projekt_paint(const lang::Value& oObj, const lang::Value& aPaint);

}  // namespace qx::builders
