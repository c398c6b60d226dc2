// One drawing command into a presentation space: Gra_Paint and the arrow
// and shape painter Gra_Pfeil.  The caller has locked the space.
#include <algorithm>
#include <cmath>

#include "basics/masken/paint/gra.h"
#include "basics/masken/paint/gra_intern.h"
#include "platform/gui/part.h"
#include "platform/lang/registry.h"

namespace qx {

using gra::at;
using gra::contains;
using gra::Geometry;
using gui::PresSpace;
using lang::Value;

namespace {

// INT(): cut toward zero.
double intOf(double v) { return std::trunc(v); }

// The attribute array is changed in place through put although A is a const reference, so
// alignment codes must be written before setAttributes hands the array to the space, and the
// string is drawn last.
void paintText(PresSpace& s, const Value& ps, const Value& values, const Value& font, const Geometry& g,
               const Value& A) {
  // A fifth value is an optional font. It is selected ahead of both the plain text path and the
  // "/gra" path, so it is in place for either.
  if (gra::lengthOf(values) > 4) gra::setFont(ps, at(values, 5), gra::runningForm());
  // With "/gra" the whole drawing goes to Gra_PaintString, and the alignment options below are not
  // looked at.
  if (contains(g.options, "/gra")) {
    Gra_PaintString(ps, at(values, 3), values, font, 0);
    return;
  }
  const std::string text = gra::displayText(at(values, 2));
  double anchor = g.y;
  if (contains(g.options, "/gV")) {
    gra::put(A, 10, Value(24));
    anchor = g.y + g.h / 2;  // the middle of the box
  }
  if (contains(g.options, "/gH")) {
    gra::put(A, 9, Value(6));
    gra::setAttributes(s, PresSpace::kString, A);
    s.string(g.x + intOf(g.w / 2), anchor, text);
  } else if (contains(g.options, "/gR")) {
    gra::put(A, 9, Value(2));
    gra::setAttributes(s, PresSpace::kString, A);
    s.string(g.w - g.x, g.y, text);
  } else {
    gra::setAttributes(s, PresSpace::kString, A);
    s.string(g.x, g.y, text);
  }
}

// The three-line frame of an element: from the origin, by size.
void paintFrame(PresSpace& s, const Value& values, Geometry g, const Value& A) {
  // Element 1 is a style here, not just a colour: nil, zero or a negative number draws no frame,
  // and 3 adds a filled strip to the two outlines.
  const double style = gra::numberOr(at(values, 1), 0);
  if (style <= 0) return;
  // An array in element 2 is a geometry that replaces the placed one when it can be read. Only its
  // width and height count, because the frame starts at the origin. A size of 200 by 100 gives
  // outlines from (1,1) to (199,99) and from (2,2) to (198,98).
  if (gra::lengthOf(values) > 1 && at(values, 2).isArray()) {
    Geometry other;
    if (gra::readGeometry(at(values, 2), other)) g = other;
  }
  // Element 3 is the line width. It is overwritten for each outline, so whatever the element
  // painter stored there has no effect on a frame.
  gra::put(A, 3, Value(1));
  gra::setAttributes(s, PresSpace::kLine, A);
  s.setColor(gra::maskColourOrNone(Value(10)));
  s.box(1, 1, g.w - 1, g.h - 1, 1);
  gra::put(A, 3, Value(2));
  gra::setAttributes(s, PresSpace::kLine, A);
  s.setColor(gra::maskColourOrNone(Value(7)));
  s.box(2, 2, g.w - 2, g.h - 2, 1);
  if (style == 3) {
    s.setColor(gra::maskColourOrNone(Value(6)));
    s.box(3, 0, g.w - 4, 4, 2);
  }
}

}  // namespace

// Paints one completed command and returns nil in every case. The meaning of the geometry's second
// pair depends on the kind: a size for filled boxes, check marks, arcs and markers, but an end
// point for lines and outlined boxes.
Value Gra_Paint(const Value& ps, const Value& kind, const Value& values, const Value& fill, const Value& font) {
  PresSpace* s = gra::presSpaceOf(ps);
  Geometry g;
  // The element painter hands complete values; a repaint of a list that was
  // never painted, or a malformed one, paints nothing.
  if (!s || !kind.isNumber() || gra::lengthOf(values) < 4 || !gra::readGeometry(at(values, 3), g)) return Value();
  // Obj_paint extends a "paint nothing" value of -1 to four elements and keeps it in the entry. It
  // then passes the length test above when Gra_paintAll repaints the list, and is stopped here.
  if (at(values, 1).isNumber() && at(values, 1).asDouble() == -1) return Value();
  const Value A = gra::attributeArray(values);
  // The fill colour comes from field 6 of the entry and is used by boxes without a line width and
  // by arcs; a value that is no number becomes kNoColour.
  const long fillColour = fill.isNumber() ? static_cast<long>(fill.asInt()) : gra::kNoColour;
  switch (static_cast<int>(kind.asDouble())) {
    case gra::kString:
      paintText(*s, ps, values, font, g, A);
      break;
    case gra::kBox:
      if (gra::numberOr(at(values, 2), 0) == 0) {
        s->setColor(fillColour);
        gra::setAttributes(*s, PresSpace::kArea, A);
        s->box(g.x, g.y, g.x + g.w, g.y + g.h, 2);
      } else {
        // Obj_paint has already turned an outlined box into two corners, moved inwards so that the
        // line stays inside. Width 3 on a 10 by 10 box at the origin gives (1,1) and (8,8), so g.w
        // and g.h are the far corner here and must not be added to x and y.
        gra::setAttributes(*s, PresSpace::kLine, A);
        gra::setAttributes(*s, PresSpace::kArea, A);
        s->box(g.x, g.y, g.w, g.h, 1);
      }
      break;
    case gra::kLine:
      gra::setAttributes(*s, PresSpace::kLine, A);
      // The end point is absolute. From (10,20) to (50,60), "/X" draws to (50,20) and "/Y" draws
      // to (10,60).
      if (contains(g.options, "/X"))
        s->line(g.x, g.y, g.w, g.y);
      else if (contains(g.options, "/Y"))
        s->line(g.x, g.y, g.x, g.h);
      else
        s->line(g.x, g.y, g.w, g.h);
      break;
    case gra::kXLine:
      gra::setAttributes(*s, PresSpace::kLine, A);
      s->line(g.x, g.y, g.w, g.h);
      s->line(g.x, g.h, g.w, g.y);
      break;
    case gra::kOk:
      gra::setAttributes(*s, PresSpace::kLine, A);
      // True draws a check mark in two strokes, in a 20 by 20 box at the origin (0,7) to (10,0) to
      // (20,20). Any other value draws a cross.
      if (at(values, 2).isTrue()) {
        s->line(g.x, g.y + 0.35 * g.h, g.x + 0.5 * g.w, g.y);
        s->line(g.x + 0.5 * g.w, g.y, g.x + g.w, g.y + g.h);
      } else {
        s->line(g.x, g.y, g.x + g.w, g.y + g.h);
        s->line(g.x, g.y + g.h, g.x + g.w, g.y);
      }
      break;
    case gra::kArc: {
      s->setColor(fillColour);
      gra::setAttributes(*s, PresSpace::kArea, A);
      const double d = gra::numberOr(at(values, 2), 0);
      // The radius gives up half the line width and one more unit to stay inside the shorter side:
      // 20 by 30 with width 4 gives 10 - 2 - 1 = 7.
      const double r = std::min(g.w, g.h) / 2 - d / 2 - 1;
      if (d == 0) {
        s->arc(g.x + g.w / 2, g.y + g.h / 2, r, 3);
      } else {
        gra::setAttributes(*s, PresSpace::kLine, A);
        s->arc(g.x + g.w / 2, g.y + g.h / 2, r);
      }
      break;
    }
    case gra::kMarker:
      gra::setAttributes(*s, PresSpace::kMarker, A);
      s->marker(g.x + g.w / 2, g.y + g.h / 2);
      break;
    case gra::kRahmen:
      paintFrame(*s, values, g, A);
      break;
    case gra::kPfeil:
      Gra_Pfeil(ps, at(values, 2), at(values, 3), A);
      break;
    default:
      break;
  }
  return Value();
}

// ---- arrows and shapes ---------------------------------------------------------------

namespace {

// Builds the arrow parts as polygons from flat x, y lists. It only refers to the space, so it must
// not outlive it. The bar's corners run round the rectangle in order, which keeps its edges from
// crossing.
struct Shapes {
  PresSpace& s;
  void triangle(double x1, double y1, double x2, double y2, double x3, double y3) {
    s.polygon({x1, y1, x2, y2, x3, y3});
  }
  void bar(double x1, double y1, double x2, double y2) { s.polygon({x1, y1, x2, y1, x2, y2, x1, y2}); }
};

}  // namespace

Value Gra_Pfeil(const Value& ps, const Value& number, const Value& geometry, const Value& attrs) {
  PresSpace* s = gra::presSpaceOf(ps);
  if (!s) return Value();
  gra::setAttributes(*s, PresSpace::kArea, attrs);
  Geometry g;
  if (!number.isNumber() || !gra::readGeometry(geometry, g)) return Value();
  // A number with a fraction becomes 0, which matches no shape, so nothing is drawn.
  const int n = number.asDouble() == std::trunc(number.asDouble()) ? static_cast<int>(number.asDouble()) : 0;
  const double x = g.x, y = g.y, w = g.w, h = g.h;
  Shapes f{*s};
  const double q = w / 4;
  // Shapes 11 to 19 lie from the origin: head size s, offsets l and b.
  double hs = 0, l = 0, b = 0;
  if (n == 11 || n == 12) {
    // The offsets centre a head and a shaft of equal length. With w = 40 and h = 20, hs is 6.6, l
    // is 13.4 and b is 6.7, so shape 11 has its shaft from 13.4 to 20 and its head from 20 to
    // 26.6.
    hs = 0.33 * h, l = (w - 2 * hs) / 2, b = (h - hs) / 2;
  } else if (n >= 13 && n <= 16) {
    hs = 0.33 * h, l = (w - hs) / 2, b = 0.15 * h;
  } else if (n == 17 || n == 18) {
    hs = h > w ? 0.2 * w : 0.2 * h, l = (w - 2 * hs) / 2, b = (h - hs) / 3.5;
  } else if (n == 19) {
    hs = 0.2 * h, l = (w - 3 * hs) / 2, b = (h - hs) / 3.5;
  }
  // The middle of the head across its width, used by the upright shapes 13 to 16 for the tip and
  // the shaft.
  const double c = l + hs / 2;
  switch (n) {
    case 1: f.triangle(x, y, x, y + h, x + w, y + h / 2); break;
    case 2: f.triangle(x + w, y, x + w, y + h, x, y + h / 2); break;
    case 3: f.triangle(x, y + h, x + w, y + h, x + w / 2, y); break;
    case 4: f.triangle(x, y, x + w, y, x + w / 2, y + h); break;
    case 5:
      f.triangle(x + w / 2 + 1, y, x + w / 2 + 1, y + h, x + w, y + h / 2);
      f.triangle(x + w / 2 - 1, y, x + w / 2 - 1, y + h, x, y + h / 2);
      break;
    case 6:
      f.triangle(x, y + h / 2 - 1, x + w, y + h / 2 - 1, x + w / 2, y);
      f.triangle(x, y + h / 2 + 1, x + w, y + h / 2 + 1, x + w / 2, y + h);
      break;
    case 7:
      // The head starts a quarter of the width in and the bar ends two units before it: at w = 40
      // the bar covers 0 to 8 and the head 10 to 40, both counted from x.
      f.triangle(x + q, y, x + q, y + h, x + w, y + h / 2);
      f.bar(x, y, x + q - 2, y + h);
      break;
    case 8:
      f.triangle(x + w - q, y, x + w - q, y + h, x, y + h / 2);
      f.bar(x + w - q + 2, y, x + w, y + h);
      break;
    case 9:
      f.triangle(x, y + h - q, x + w, y + h - q, x + w / 2, y);
      f.bar(x, y + h - q + 2, x + w, y + h);
      break;
    case 10:
      f.triangle(x, y + q, x + w, y + q, x + w / 2, y + h);
      f.bar(x, y, x + w, y + q - 2);
      break;
    case 11:
    case 17:
      f.triangle(l + hs, b, l + hs, b + hs, l + 2 * hs, b + hs / 2);
      f.bar(l, b + hs / 2 - 3, l + hs, b + hs / 2 + 1);
      break;
    case 12:
    case 18:
      f.triangle(l + hs, b, l + hs, b + hs, l, b + hs / 2);
      f.bar(l + hs, b + hs / 2 - 3, l + 2 * hs, b + hs / 2 + 1);
      break;
    case 13:
    case 15:
      f.triangle(l, b + hs, l + hs, b + hs, c, b);
      // Shape 15 is the head alone; 13 adds a shaft that widens with the height, one unit below
      // 22, two from 22 and four from 26.
      if (n == 13) {
        const double half = h < 22 ? 0 : h < 26 ? 1 : 2;
        f.bar(half == 0 ? c : c - half, b + hs, half == 0 ? c + 1 : c + half, b + 2 * hs);
      }
      break;
    case 14:
    case 16:
      f.triangle(l, b + hs, l + hs, b + hs, c, b + 2 * hs);
      if (n == 14) {
        const double half = h < 22 ? 0 : h < 27 ? 1 : 2;
        f.bar(half == 0 ? c : c - half, b, half == 0 ? c + 1 : c + half, b + hs);
      }
      break;
    case 19:
      // A head pointing to low x with a shaft that runs to w - 10, where a post four units wide
      // rises to b + 3 * hs and gives the arrow its bend.
      f.triangle(l + hs, b, l + hs, b + hs, l, b + hs / 2);
      f.bar(l + hs, b + hs / 2 - 3, w - 10, b + hs / 2 + 1);
      f.bar(w - 10, b + hs / 2 - 3, w - 6, b + 3 * hs);
      break;
    default:
      break;
  }
  return Value();
}

}  // namespace qx

QX_FUNCTION(Gra_Paint) { return qx::Gra_Paint(args[0], args[1], args[2], args[3], args[4]); }
QX_FUNCTION(Gra_Pfeil) { return qx::Gra_Pfeil(args[0], args[1], args[2], args[3]); }
