#include "basics/masken/layout/resize.h"

#include <cmath>
#include <string>
#include <vector>

#include "basics/masken/builders/possize_fn.h"
#include "basics/masken/forms/farben.h"
#include "basics/masken/layout/objects.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"

namespace qx {

using lang::Value;
using layout::itemOr;
using layout::Pair;

namespace layout {

double cellsOf(double pixels, double cell) {
  if (cell == 0) return 0;
  double cells = pixels / cell;
  // The round trip is compared with a tolerance far below a pixel.
  constexpr double kTolerance = 1e-6;
  const double back = cells * cell;
  if (back < pixels && pixels - back < kTolerance) cells = (pixels + kTolerance) / cell;
  return cells;
}

}  // namespace layout

namespace {

constexpr double kNone = 99999;

struct Extent {
  double right = 0, lowest = kNone;
  void measure(const Value& child) {
    const Pair p = layout::posOf(child), s = layout::sizeOf(child);
    if (p.b < lowest) lowest = p.b;
    if (p.a + s.a > right) right = p.a + s.a;
  }
};

// The background: the colour cMacroFarbe names, else form colour 6.
void repaintBackground(const Value& o) {
  const Value macro = layout::memberOr(o, "cMacroFarbe");
  Value number(6);
  std::string where = "FARBE";
  if (macro.isText() && !macro.text().empty()) number = lang::eval(macro.text());
  const Value rubric = layout::memberOr(o, "cRubrik");
  if (rubric.isText()) where += " in " + rubric.text();
  if (const auto code = forms::maskColour(number, where)) layout::call(o, "setColorBG", {Value(*code)});
}

}  // namespace

void Projekt_ObjektResize(const Value& oParent, const Value& oObj, const Value& aPosInfo, const Value& aSchrift,
                          const Value& oObjDavor, const Value& oProjekt) {
  const std::vector<Value> children = layout::childrenOf(oObj);
  std::vector<Value> inner;
  const Pair current = layout::sizeOf(oObj);
  const double plusH = lang::args::numberOr(itemOr(aPosInfo, 1), 0);
  const double plusW = lang::args::numberOr(itemOr(aPosInfo, 2), 0);
  Pair cell;
  layout::pairOf(aSchrift, cell);

  Extent ext;
  for (const Value& c : children)
    if (!layout::isInnerWindow(c)) ext.measure(c);
  if (!children.empty() && layout::isInnerWindow(children.front())) {
    inner = layout::childrenOf(children.front());
    for (const Value& c : inner) ext.measure(c);
  }
  if (ext.right == 0 && ext.lowest == kNone) return;

  const double dif = plusH * cell.b - ext.lowest;
  const double newW = ext.right + plusW * cell.a, newH = current.b + dif;
  layout::setSize(oObj, newW, newH);
  for (const Value& c : children) {
    const Pair p = layout::posOf(c);
    layout::setPos(c, p.a, p.b + dif);
  }
  for (const Value& c : inner) {
    const Pair p = layout::posOf(c);
    layout::setPos(c, p.a, p.b + dif);
    layout::call(c, "setParent", {oObj});
  }

  const Value place = itemOr(aPosInfo, 0);
  const Pair size = layout::sizeOf(oObj);
  Value triple;
  if (place.isArray()) {
    triple = Value::array({itemOr(place, 0),
                           layout::pair(layout::cellsOf(size.a, cell.a), layout::cellsOf(size.b, cell.b)),
                           itemOr(place, 1).isText() ? itemOr(place, 1) : Value("")});
  } else {
    triple = Value::array({layout::pair(0, 0), layout::pair(size.a, size.b),
                           Value("/D " + (place.isText() ? place.text() : std::string()))});
  }
  const Value placed = Projekt_PosSize(oParent, triple, aSchrift, oObjDavor, oProjekt);
  repaintBackground(oObj);
  Pair pos;
  if (layout::pairOf(itemOr(placed, 0), pos)) layout::setPos(oObj, pos.a, pos.b);
}

QX_FUNCTION(Projekt_ObjektResize) {
  Projekt_ObjektResize(args[0], args[1], args[2], args[3], args[4], args[5]);
  return Value();
}

}  // namespace qx
