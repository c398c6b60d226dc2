/*
 * Compares by recursion: the kind first, then plain values exactly and arrays element by element,
 * with a depth counter that ends the walk through cyclic arrays.
 */
#include "basics/masken/builders/vargleich.h"

#include "platform/lang/eval.h"
#include "platform/lang/registry.h"

namespace qx {

using lang::Value;

namespace {

bool sameKind(const Value& a, const Value& b) {
  // Text and memo are one kind for every operation of the runtime.
  return a.type() == b.type() || (a.isText() && b.isText());
}

bool equal(const Value& a, const Value& b, int depth) {
  if (!sameKind(a, b)) return false;
  if (!a.isArray()) return lang::valueExactEquals(a, b);
  // Must stand before the depth test, so that a shared array is equal even at the limit.
  if (a.sameReference(b)) return true;
  if (depth >= kVarGleichMaxDepth) return false;
  const auto& x = a.arr().items;
  const auto& y = b.arr().items;
  // Keeps y[i] below in range.
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (!equal(x[i], y[i], depth + 1)) return false;
  return true;
}

}  // namespace

bool Projekt_VarGleich(const Value& xWert1, const Value& xWert2) { return equal(xWert1, xWert2, 0); }

QX_FUNCTION(Projekt_VarGleich) { return Value(Projekt_VarGleich(args[0], args[1])); }

}  // namespace qx
