// The position language on the runtime's values: the functions the element
// builders, the form controller, mask expressions and application code call
// (also by name).  They read what the arithmetic in possize.h needs from the
// objects they are given:
//
//   parent     `clientsize` (member or method) when it has one, else
//              `currentSize()`; the flow cursors `nPosObjektOben` and
//              `nPosObjektUnten` (added to the object when it lacks them);
//              the guide-line list `aSonstiges` ({name, value} entries, the
//              first six built in)
//   previous   `currentPos()` and `currentSize()`
//   form       `Schrift()`, whose element 2 is the character cell, when no
//              cell is passed; the PRIVATE `oProjekt` when no form is passed
//
// A value that is neither of the documented forms is not an error (it stands
// for the whole area); an array form whose pairs are not two numbers each, or
// whose flags are not a text, raises the runtime's argument error naming the
// function.
#pragma once

#include <string_view>

#include "basics/masken/builders/possize.h"
#include "platform/lang/value.h"

namespace qx {

// Evaluates a POSSIZE value and returns {{x, y}, {w, h}, flags[, margins]}
// in pixels of oParent.  An array value is changed in place and returned (a
// two-element value gains "" as its flags); a rubric name returns a new
// array with the named element's current place (looked up with
// Projekt_SucheObjekt); any other value the whole area.
lang::Value Projekt_PosSize(const lang::Value& oParent, const lang::Value& aPosSize, const lang::Value& aRaster,
                            const lang::Value& oObjDavor, const lang::Value& oProjekt);

// Row placement (POSSIZEX): returns aPosSize, changed in place.
lang::Value Projekt_PosSizeX(const lang::Value& oParent, const lang::Value& aPosSize, const lang::Value& aRaster,
                             const lang::Value& oObjDavor, const lang::Value& oProjekt);

// A painted item's rectangle inside the painted element oParent, relative to
// aLastPosSize (nil: the empty rectangle).  An array value is changed in
// place and returned; any other value gives a new array of the whole area.
lang::Value Projekt_PosSizeGra(const lang::Value& oParent, const lang::Value& aPosSize,
                               const lang::Value& aLastPosSize, const lang::Value& aRaster,
                               const lang::Value& oGraProjekt);

// Shared by the builders' value functions: a pixel number as a value (whole
// pixels as integers, fractions kept) and the two numbers of a pair {a, b}
// (false when v is no array beginning with two numbers).
lang::Value pixelValue(double v);
bool numberPairOf(const lang::Value& v, double& a, double& b);

// The guide line `kind` + `name` of a guide-line list {{name, value}, ...}:
// the first entry whose name equals it exactly; for a named line (after the
// six built-in entries) also the thicknesses held in entries 5 and 6.  Zeros
// when the list is no array or has no such line.
possize::GuideLine guideLineOf(const lang::Value& aSonstiges, std::string_view kind, std::string_view name);

}  // namespace qx
