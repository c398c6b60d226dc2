// Placement keys "POS-..." of element sections: the element just created is
// moved or sized to line up with a reference element.
//
// The value (an expression) names the reference: a text is a rubric of the
// form (Projekt_SucheObjekt), a number n > 0 the n-th child of the element's
// parent, n < 0 the child at (number of children + n); anything else none.
// With R at Rx, Ry of size Rw, Rh and the element's x, y, w, h in aPosSize:
//
//   POS-UNTEN            t := Ry + Rh; h := h - t; y := t
//   POS-UNTEN-OHNE       t := Ry + Rh; h := h - Rh; y := t
//   POS-OBEN             h := Ry - y
//   POS-RECHTS           w := Rx - x
//   POS-RECHTS-DANEBEN   x := Rx + Rw + 1 + x     (also POS-RECHTS-DANABEN)
//   POS-RECHTS-GROESSE   d := x - Rx - Rw; x := x - d; w := w + d
//   POS-UNTERDEM         y := Ry - h
//
// aPosSize is changed in place and the element is set to it in every case
// that gets that far (also for an unknown POS- key or no reference).
#pragma once

#include <string_view>

#include "platform/lang/value.h"

namespace qx::builders {

// False when the value names a rubric that finds no element (nothing is
// touched then); true otherwise.
bool Projekt_POS(const lang::Value& oObj, std::string_view cLinksWert, std::string_view cRechtsWert,
                 const lang::Value& aPosSize, const lang::Value& oProjekt);

}  // namespace qx::builders
