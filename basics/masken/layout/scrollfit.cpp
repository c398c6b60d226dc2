/*
 * Shifts a form's registered elements up into a scroll area when at least one of them lies below
 * 0. A first pass collects the movable elements and finds the lowest y, and a second pass
 * reparents and shifts them, because the shift depends on all of them.
 */
#include "basics/masken/layout/scrollfit.h"

#include <algorithm>
#include <string>
#include <vector>

#include "basics/masken/layout/objects.h"
#include "platform/lang/registry.h"

namespace qx {

using lang::Value;
using layout::Pair;

namespace {

// oDialog and every window above it: moving one of them into oDialog would
// make a window its own child.
bool isAreaOrAncestor(const Value& o, const Value& area) {
  for (Value a = area; a.isObject(); a = layout::parentOf(a))
    if (a.object() == o.object()) return true;
  return false;
}

}  // namespace

void Projekt_Scrollfenster(const Value& oDialog, std::string_view cFilterRubrik) {
  const Value form = layout::runningForm();
  const Value main = layout::memberOr(form, "HauptDialog");
  const Value all = layout::memberOr(form, "aAlleObjekte");
  if (!oDialog.isObject() || !all.isArray()) return;

  std::vector<Value> elements;
  // Stays at this start value when nothing qualifies, so an empty selection also ends at the check
  // below without resizing oDialog.
  double lowest = 99999;
  for (const Value& entry : all.arr().items) {
    if (!entry.isArray() || entry.arr().items.size() < 2) continue;
    const Value& name = entry.arr().items[0];
    const Value& o = entry.arr().items[1];
    // The name is looked up inside the filter, so "KOPF" is held back by "KOPF,FUSS"; an entry
    // without a name is not filtered.
    if (!o.isObject() || (name.isText() && !name.textView().empty() && cFilterRubrik.find(name.textView()) != std::string_view::npos)) continue;
    if (isAreaOrAncestor(o, oDialog)) continue;
    elements.push_back(o);
    lowest = std::min(lowest, layout::posOf(o).b);
  }
  if (lowest >= 0) return;

  const double d = -lowest;
  layout::setSize(oDialog, layout::sizeOf(oDialog).a, layout::sizeOf(main).b + d);
  for (const Value& o : elements) {
    // Read before setParent, so the shift starts from the coordinates under the old parent.
    const Pair p = layout::posOf(o);
    layout::call(o, "setParent", {oDialog});
    layout::setPos(o, p.a, p.b + d);
  }
}

QX_FUNCTION(Projekt_Scrollfenster) {
  Projekt_Scrollfenster(args[0], args[1].isText() ? args[1].textView() : std::string_view());
  return Value();
}

}  // namespace qx
