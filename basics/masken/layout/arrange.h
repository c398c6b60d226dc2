// Row and column arrangement of the elements of an area.
//
// The elements (children whose class name begins with "Qx"; other parts
// keep their place) are set side by side from the left, a new row opening
// where the next one does not fit; rows stack from the top, each with the
// gap /OBEN= above its tallest element, the elements of a row sharing one
// bottom line; the area's height is fitted to the rows.  Then, as the
// options ask:
//
//   /FIX                  one row, no wrapping, height kept; /O  /U  or centred
//   /RASTER=expr          the cell {w, h} (default: the form's aRaster)
//   /LINKS=n /OBEN=n /UNTEN=n   gaps and margins in cells
//   /H  spread   /H=p  p percent of the free width into the gaps
//   /M  centre   /R  right            (the first of these four present)
//   /DOWN                 the area's top edge stays where it is
//   /ORDNE=1              outer elements lined up with single-element rows
//   /ORDNE=2 (2B, 2-)     a grid; any /ORDNE= keeps the area's height
//   /SONS= /SONS1= /SONS2=   guide lines re-placed from the area
//   /1DOWN /2DOWN         with the area's y for /SONS1= and /SONS2=
//
// Flags are case-sensitive substrings of the options with a blank appended;
// switch values are read with GetParameterWert.  Default " /M /OBEN=2".
#pragma once

#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// Arranges aChild (when it is no array: the area's children) in oParent;
// *nAnzHorizontal receives the number of elements of the first row when a
// row was formed.  Returns true.
bool Projekt_OrdneElementeNeu(const lang::Value& oParent, std::string_view cPara, const lang::Value& aChild,
                              lang::Value* nAnzHorizontal = nullptr);

}  // namespace qx
