#include "basics/masken/builders/defgra.h"

#include <cmath>

#include "basics/masken/builders/possize_fn.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::figures {

namespace {

// One coordinate of a table: `size` times the element's width (or height)
// plus `off` pixels; {0, 2} is 2, {1, -1} is b - 1.
struct C {
  int size;
  int off;
};
struct P {
  C x, y;
};
constexpr C Z(int n) { return {0, n}; }
constexpr C S(int n) { return {1, n}; }

// Whole frame by line width 1 to 9: lower-left and upper-right corner.
constexpr P kFrame[9][2] = {
    {{Z(0), Z(0)}, {S(-1), S(-1)}},  // 1
    {{Z(1), Z(0)}, {S(-1), S(-2)}},  // 2
    {{Z(1), Z(1)}, {S(-2), S(-2)}},  // 3
    {{Z(2), Z(1)}, {S(-2), S(-3)}},  // 4
    {{Z(2), Z(2)}, {S(-3), S(-3)}},  // 5
    {{Z(3), Z(2)}, {S(-3), S(-4)}},  // 6
    {{Z(3), Z(3)}, {S(-4), S(-4)}},  // 7
    {{Z(4), Z(3)}, {S(-4), S(-5)}},  // 8
    {{Z(4), Z(3)}, {S(-5), S(-5)}},  // 9
};

// Single sides by line width (6 to 9 share the last row): from and to of
// the left (L), top (O), right (R) and bottom (U) side.
constexpr char kSideLetters[4] = {'L', 'O', 'R', 'U'};
constexpr P kSides[6][4][2] = {
    // 1
    {{{Z(0), Z(0)}, {Z(0), S(-1)}},
     {{Z(0), S(-1)}, {S(-1), S(-1)}},
     {{S(-1), Z(0)}, {S(-1), S(-2)}},
     {{Z(1), Z(0)}, {S(-2), Z(0)}}},
    // 2
    {{{Z(1), Z(-1)}, {Z(1), S(-1)}},
     {{Z(0), S(-2)}, {S(0), S(-2)}},
     {{S(-1), Z(-1)}, {S(-1), S(-1)}},
     {{Z(0), Z(0)}, {S(0), Z(0)}}},
    // 3
    {{{Z(1), Z(-1)}, {Z(1), S(-1)}},
     {{Z(0), S(-2)}, {S(0), S(-2)}},
     {{S(-2), Z(-1)}, {S(-2), S(-1)}},
     {{Z(0), Z(1)}, {S(0), Z(1)}}},
    // 4
    {{{Z(2), Z(-1)}, {Z(2), S(-1)}},
     {{Z(0), S(-3)}, {S(0), S(-3)}},
     {{S(-2), Z(-1)}, {S(-2), S(-1)}},
     {{Z(0), Z(0)}, {S(0), Z(0)}}},
    // 5
    {{{Z(2), Z(-1)}, {Z(2), S(-1)}},
     {{Z(0), S(-3)}, {S(0), S(-3)}},
     {{S(-3), Z(-1)}, {S(-3), S(-1)}},
     {{Z(0), Z(2)}, {S(0), Z(2)}}},
    // 6 to 9
    {{{Z(3), Z(-1)}, {Z(3), S(-1)}},
     {{Z(0), S(-4)}, {S(0), S(-4)}},
     {{S(-3), Z(-1)}, {S(-3), S(-1)}},
     {{Z(0), Z(2)}, {S(0), Z(2)}}},
};

Point at(P p, double b, double h) { return {p.x.size * b + p.x.off, p.y.size * h + p.y.off}; }

// The table row of a frame width, or -1 outside 1 to 9.
int row(double width) {
  if (width != std::trunc(width) || width < 1 || width > 9) return -1;
  return static_cast<int>(width) - 1;
}

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

Figures sectionFigures(std::string_view kind, const LineValue& v, double b, double h, std::string_view sides) {
  Figures out;
  const bool own = v.from && v.to;
  if (startsWith(kind, "BOX")) {
    const int r = row(v.width);
    if (r < 0) return out;
    if (!sides.empty()) {
      const int s = r < 5 ? r : 5;
      for (int side = 0; side < 4; ++side) {
        if (sides.find(kSideLetters[side]) == std::string_view::npos) continue;
        out.figures.push_back(
            {"BOX", v.width, v.colour, at(kSides[s][side][0], b, h), at(kSides[s][side][1], b, h)});
      }
      return out;
    }
    out.appended = {at(kFrame[r][0], b, h), at(kFrame[r][1], b, h)};
  } else if (startsWith(kind, "LINIE")) {
    if (!own) {
      // Negative width: up the left edge; else along the bottom edge.
      out.appended = {{0, 0}, v.width < 0 ? Point{0, h} : Point{b, 0}};
    }
  } else {
    return out;
  }
  out.ownPoints = own;
  const Point from = own ? *v.from : out.appended[0];
  const Point to = own ? *v.to : out.appended[1];
  out.figures.push_back({std::string(kind), std::fabs(v.width), v.colour, from, to});
  return out;
}

}  // namespace qx::figures

namespace qx {

using lang::Value;

namespace {

bool pointOf(const Value& v, figures::Point& p) { return numberPairOf(v, p.x, p.y); }

Value pointValue(figures::Point p) { return Value::array({pixelValue(p.x), pixelValue(p.y)}); }

// The key value as data; false for a value outside its forms: a width and a
// colour, and with more than two entries two points.
bool lineValueOf(const Value& x, figures::LineValue& v) {
  const auto& i = x.arr().items;
  if (i.size() < 2 || i.size() == 3 || !i[0].isNumber() || !i[1].isNumber()) return false;
  v.width = i[0].asDouble();
  v.colour = i[1].asDouble();
  if (i.size() >= 4) {
    figures::Point from, to;
    if (!pointOf(i[2], from) || !pointOf(i[3], to)) return false;
    v.from = from;
    v.to = to;
  }
  return true;
}

Value mainPaintList() {
  const Value form = lang::getVariable("oProjekt");
  return lang::objectGet(lang::objectGet(form, "HauptDialog"), "aPaint");
}

}  // namespace

void Projekt_DefGRA(const Value& oObj, std::string_view cArt, const Value& xWert, const Value& aPosSize,
                    std::string_view cPara, const Value& aPaint) {
  Value value = xWert;
  if (value.isNumber()) {
    if (value.asDouble() == 0) return;
    value = Value::array({value, Value(10)});
  }
  figures::LineValue line;
  if (!value.isArray() || !lineValueOf(value, line)) return;
  double b = 0, h = 0;
  if (aPosSize.isArray() && aPosSize.arr().items.size() >= 2) numberPairOf(aPosSize.arr().items[1], b, h);
  const figures::Figures made = figures::sectionFigures(cArt, line, b, h, cPara);
  if (made.figures.empty()) return;
  const Value list = aPaint.isArray() ? aPaint : mainPaintList();
  if (!list.isArray()) return;
  // An element drawing on itself is named by nil in its own list: the list
  // holding the element would keep it (and its form) alive for good.  The
  // paint (Projekt_paint) draws such entries on the list's owner.
  const bool ownList = oObj.isObject() && lang::isMemberVar(oObj, "aPaint") &&
                       lang::objectGet(oObj, "aPaint").sameReference(list);
  const Value target = ownList ? Value() : oObj;
  for (const figures::Point& p : made.appended) value.arr().items.push_back(pointValue(p));
  const auto& items = value.arr().items;
  for (const figures::Figure& f : made.figures) {
    // The value's own points stay the values they were; computed ones are new.
    const Value from = made.ownPoints ? items[2] : pointValue(f.from);
    const Value to = made.ownPoints ? items[3] : pointValue(f.to);
    Value figure = Value::array({Value(f.kind), pixelValue(f.width), items[1], from, to});
    list.arr().items.push_back(Value::array({target, Value(), figure}));
  }
}

QX_FUNCTION(Projekt_DefGRA) {
  const std::string kind = args[1].isText() ? args[1].text() : std::string();
  const std::string sides = args[4].isText() ? args[4].text() : std::string();
  Projekt_DefGRA(args[0], kind, args[2], args[3], sides, args[5]);
  return Value();
}

}  // namespace qx
