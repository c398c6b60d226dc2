/*
 * Moves an element horizontally to line up with a column found by name, and switches the pointer
 * over a tree of windows. The column lookup goes through the registered function
 * Projekt_SucheObjekt, so that must be callable by name. The functions at the end make both
 * available to the language.
 */
#include "basics/masken/layout/browsercol.h"

#include "basics/masken/layout/objects.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"

namespace qx {

using lang::Value;
using layout::Pair;

namespace {

constexpr int kSystemPointers = 2, kWaitPointer = 3, kNormalPointer = 0;

}  // namespace

Value Projekt_SetBrowserSpalte(const Value& cRubrik, const Value& nSpalte, const Value& oObj, std::string_view cPara) {
  const Value found = lang::callFunction("Projekt_SucheObjekt", {layout::runningForm(), cRubrik});
  if (!found.isArray() || !nSpalte.isNumber() || !oObj.isObject()) return oObj;
  const double n = nSpalte.asDouble();
  // Positions count from 1 and are checked before the cast; an entry out of range leaves oObj
  // where it is.
  if (n < 1 || n > static_cast<double>(found.arr().items.size())) return oObj;
  const Value column = found.arr().items[static_cast<std::size_t>(n) - 1];
  if (!column.isObject()) return oObj;
  const Pair at = layout::posOf(column), size = layout::sizeOf(column);
  const Pair pos = layout::posOf(oObj), own = layout::sizeOf(oObj);
  double x = pos.a;
  // "/R" wins if both are given. For "/L", a column at 100 that is 80 wide puts an element 50 wide
  // at 130.
  if (cPara.find("/R") != std::string_view::npos)
    x = at.a;
  else if (cPara.find("/L") != std::string_view::npos)
    x = at.a + size.a - own.a;
  layout::setPos(oObj, x, pos.b);
  return oObj;
}

void QxSandUhr(const Value& oObj, bool lAn) {
  if (!oObj.isObject()) return;
  const Value target = layout::hasMember(oObj, "drawingArea") ? lang::objectGet(oObj, "drawingArea") : oObj;
  if (layout::hasMethod(target, "setPointer"))
    layout::call(target, "setPointer", {Value(), Value(lAn ? kWaitPointer : kNormalPointer), Value(kSystemPointers)});
  // The descent starts from oObj itself, not from its drawing area, and a non-object ends it.
  for (const Value& c : layout::childrenOf(oObj)) QxSandUhr(c, lAn);
}

QX_FUNCTION(Projekt_SetBrowserSpalte) {
  return Projekt_SetBrowserSpalte(args[0], args[1], args[2], args[3].isText() ? args[3].textView() : std::string_view());
}

QX_FUNCTION(QxSandUhr) {
  QxSandUhr(args[0], args[1].isTrue());
  return Value();
}

}  // namespace qx
