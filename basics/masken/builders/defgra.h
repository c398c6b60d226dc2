// Lines and boxes of mask sections (keys LINIE, BOX and an area's GRA BOX):
// which figures, at which points, as entries of a paint list that the form's
// painter draws later.  Nothing is drawn here.
//
// A figure entry of a paint list is {element, line attributes, figure}:
//
//   element          the element on whose presentation space it is drawn;
//                    points are relative to its lower-left corner, y up
//   line attributes  NIL when made; the painter fills them at its first paint
//   figure           {kind, width, colour, from {x, y}, to {x, y}}
//                    kind begins "LINIE" (a line; "LINIEX": a broken line) or
//                    "BOX" (a rectangle outline between the two points);
//                    width in pixels; colour a form colour number
//
// The key's value is a line width (colour 10), {width, colour}, or
// {width, colour, from, to} with the mask author's own points.  A whole frame
// is moved inwards the wider its line, so the line stays inside the element;
// single sides (letters L, O, R, U) follow a table of their own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/value.h"

namespace qx::figures {

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct Figure {
  std::string kind;
  double width = 0;
  double colour = 0;
  Point from;
  Point to;
  bool operator==(const Figure&) const = default;
};

// The evaluated key value: width, colour and, when the author gave them,
// the two points.
struct LineValue {
  double width = 0;
  double colour = 10;
  std::optional<Point> from, to;
};

struct Figures {
  std::vector<Figure> figures;
  // The points a whole frame or a line without points appends to the value.
  std::vector<Point> appended;
  // The one figure takes the value's own points (from and to of the value).
  bool ownPoints = false;
};

// The figures of kind `kind` ("LINIE..." or "BOX...") with the value v on an
// element of width b and height h; `sides` holds the side letters of a
// partial frame ("" for the whole frame).  A kind of neither family, a width
// of 0 given as a number (the caller's matter), a frame width outside 1 to 9
// and a line value with points missing give no figures.
Figures sectionFigures(std::string_view kind, const LineValue& v, double b, double h, std::string_view sides);

}  // namespace qx::figures

namespace qx {

// Appends the figure entries of a LINIE, BOX or GRA BOX key to the paint
// list aPaint (nil: the list of the running form's main dialog,
// oProjekt:HauptDialog:aPaint).  xWert is a number or an array as above; the
// points computed for it are appended to the array itself.  Only the size
// {b, h} of aPosSize = {position, size} is read.  A value outside these forms
// adds nothing.
void Projekt_DefGRA(const lang::Value& oObj, std::string_view cArt, const lang::Value& xWert,
                    const lang::Value& aPosSize, std::string_view cPara, const lang::Value& aPaint);

}  // namespace qx
