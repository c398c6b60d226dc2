// Guide lines: the named vertical ("|y", value an x) and horizontal ("|x",
// value a y) lines of an area, built from the SONSTIGES value of its section,
// against which the position language places elements.
//
// A guide-line list (member `aSonstiges` of an area) is an array of entries
// {name, value}; the first six always exist once a list is built:
//
//   1 |yLINKS   x of the left line     (default 0)
//   2 |yRECHTS  x of the right line    (default the area's width)
//   3 |xOBEN    y of the top line      (default the area's height)
//   4 |xUNTEN   y of the bottom line   (default 0)
//   5 |yLINIE   thickness of painted vertical lines   (default 0)
//   6 |xLINIE   thickness of painted horizontal lines (default 0)
//
// their names stay "" until the definition names them; named lines follow in
// the order of definition.
//
// The definition is an array of
//   {text, number [, colour]}  the text names one or more lines ("|xKOPF
//                              |xFUSS /VONUNTEN") with options; the number
//                              is the distance; a colour paints the lines
//   .T.                        paint every following line hatched in colour 1
//                              (entries 5 and 6 become 1)
//   number                     entries 5 and 6 take it (pixels)
// and anything else is ignored.
//
// Options (case-sensitive, anywhere in the text):
//   /P percent of the reference length   /D pixels   neither: cells
//   /VONRECHTS  /MITTIGRECHTS  /MITTIGLINKS     placing a |y line
//   /VONUNTEN   /+DAVOR                         placing a |x line
//   /+DOTS=n    n pixels added to the line
//
// A painted line becomes an entry {area, NIL, {kind, thickness, colour,
// {x1, y1}, {x2, y2}}} of the area's paint list, kind "LINIE " + name
// ("LINIEX " + name hatched); defining it again replaces that entry.
#pragma once

#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// Pixels of a distance: "/P" percent of nGroesse, "/D" the number itself,
// else nWert cells of nRaster pixels; INT (toward zero) except for "/D".
double Projekt_GetDots(std::string_view cDef, double nWert, double nGroesse, double nRaster);

// Builds the list of oObj (whose paint list receives the painted lines; its
// size bounds them) against the size of oSize; aRaster is the cell {w, h}.
// A definition that is no array gives an empty list.
lang::Value Projekt_LoadSonstiges(const lang::Value& oObj, const lang::Value& oSize, const lang::Value& aWerte,
                                  const lang::Value& aRaster);

// {position, thickness of vertical lines, thickness of horizontal lines} of
// the line named by cSuch (cut at its first blank) in oParent's list; zeros
// when there is none.
lang::Value Projekt_GetSonstiges(const lang::Value& oParent, std::string_view cSuch);

// Moves the line cSuche of the list found from oObj upwards to nNeuPos
// (nil: the top edge of the last element passed on the way to the list's
// owner), with its painted line.  False when no owner, no position or no
// such line.
bool Projekt_SetSonstigesPos(std::string_view cSuche, const lang::Value& oObj, const lang::Value& nNeuPos);

}  // namespace qx
