// Deep comparison of two values of the expression evaluator, as the form
// controller uses it to tell whether a form's user variables changed.
#pragma once

#include "platform/lang/value.h"

namespace qx {

// How deep nested arrays are followed; a pair of arrays nested deeper (only
// arrays that contain themselves get there) compares unequal.
inline constexpr int kVarGleichMaxDepth = 1000;

// True when both values have the same type and are equal: texts exactly
// (length and every byte), numbers numerically, dates, logicals, two nils;
// arrays of the same length whose elements are pairwise equal in this sense.
// The same array is equal to itself without being walked, so an array that
// contains itself compares equal to itself.  Objects and code blocks are
// equal only as the same reference.  Changes neither value.
bool Projekt_VarGleich(const lang::Value& xWert1, const lang::Value& xWert2);

}  // namespace qx
