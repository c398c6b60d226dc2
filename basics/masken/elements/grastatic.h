// QxGraStatic: the painted static.  A GUI static with drawMode 1 whose
// drawing is its drawing list aGraPaint: element 1 the paint state, then
// drawing entries in painting order.
//
//   paint state   0 up to date (Draw paints) | -1 not refreshed yet or being
//                 recomputed | -(k + 1) collapsed by the hide entry at index k
//   entry         {kind, value expression, paint data, colour number,
//                  rectangle {{x, y}, {w, h}, letters} (boxes: two corners),
//                  font number[, size before the hide entry collapsed it]}
//   kinds         1 text, 2 box, 5 check mark, 6 circle, 8 frame, 9 arrow,
//                 -1 hide (value .T. collapses the element to 1 x 1)
//
// ReFresh evaluates every value expression again and turns it into paint
// data; Draw paints the data: frames with a face in form colour 7 while a
// click runs (lPush), texts through Gra_PaintString and arrows through
// Gra_Pfeil (painted graphics, by name), the rest with the presentation
// space's boxes, lines and circles.  A colour number outside the mask
// colour table logs a mask error and its entry paints nothing.
//
// Members in declaration order, with init's values: nNr 0, cMacro "",
// cMacroFarbe "", cMacroFarbeSchrift "", cMacroSchrift "", cRubrik "",
// currdata nil, ReFreshAttribute .F., nPosObjektOben 0, nPosObjektUnten 0,
// aGraPaint {-1}, aPaint {}, nInverse 0, aClick nil, nFarbe 6, aPos nil,
// aSize nil, aSchrift nil, oProjekt (the running form), cSetPosSize "",
// aSetPosSizeAlt {}, lPush .F., oItemParent nil.
#pragma once

#include "platform/gui/controls.h"
#include "platform/gui/presspace.h"

namespace qx::elements {

class QxGraStatic : public gui::Static {
 public:
  // Returns false when a hide entry collapsed the element (ReFresh then
  // returns nil).
  bool reFresh();
  void draw(gui::PresSpace& ps);
};

const lang::ClassDef& qxGraStaticClass();

// The standard frame {1, 10, 2, 7, 6} that a number as frame value stands for.
lang::Value standardFrame();

}  // namespace qx::elements
