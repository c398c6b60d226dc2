// Fitting an area to its children (the RESIZE key of a section).
//
// The area becomes as wide as the right edge of its rightmost child plus
// nPlusBreite cells and reaches nPlusHoehe cells below its lowest child;
// the children keep their distance from its top edge.  Children of the GUI's
// inner client window are measured too and moved into the area itself.  The
// area is then placed again through the position language with its new size
// and gets its background colour again.
//
//   aPosInfo = {place, nPlusHoehe, nPlusBreite}
//   place    = {position, flags} in cells, or a flags text alone (placed at
//              {0, 0} in pixels by the flags, e.g. right-aligned, centred)
#pragma once

#include "platform/lang/value.h"

namespace qx {

// aSchrift is the cell {w, h}; oParent, oObjDavor and oProjekt go on to the
// position language.  An area without measurable children stays as it is.
void Projekt_ObjektResize(const lang::Value& oParent, const lang::Value& oObj, const lang::Value& aPosInfo,
                          const lang::Value& aSchrift, const lang::Value& oObjDavor, const lang::Value& oProjekt);

namespace layout {
// Pixels as cells such that the position language's INT(cells × cell) gives
// the pixels back: a quotient that floating point leaves a hair short of
// the whole pixel count (61 / 7 × 7 = 60.99...) is nudged onto it.
double cellsOf(double pixels, double cell);
}  // namespace layout

}  // namespace qx
