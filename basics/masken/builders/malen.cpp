// Painting the paint list of a window (see malen.h).
#include "basics/masken/builders/malen.h"

#include "basics/masken/builders/builder.h"
#include "basics/masken/elements/element.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"

namespace qx::builders {

namespace {

bool beginsWith(const Value& v, std::string_view prefix) { return v.isText() && v.text().starts_with(prefix); }

// The line attributes of a figure {kind, width, colour, from, to}.
Value lineAttributes(const Value& figure) {
  Value attrs = Value::newArray(12);
  if (!figure.isArray() || figure.arr().items.size() < 3) return attrs;
  const auto& f = figure.arr().items;
  if (beginsWith(f[0], "LINIE") || beginsWith(f[0], "BOX")) {
    attrs.arr().items[2] = f[1];
    if (std::optional<long> c = elements::formColour(f[2], "LINIE/BOX"))
      attrs.arr().items[0] = Value(static_cast<long long>(*c));
  }
  if (beginsWith(f[0], "LINIEX")) attrs.arr().items[3] = Value(3);
  return attrs;
}

// entry {element or nil, attributes, figure}: nil is the list's owner.
void paintFigure(const Value& entry, const Value& owner) {
  auto& e = entry.arr().items;
  if (e.size() < 3 || !e[2].isArray()) return;
  const Value on = e[0].isObject() ? e[0] : owner;
  if (!on.isObject()) return;
  if (e[1].isNil()) e[1] = lineAttributes(e[2]);
  const auto& f = e[2].arr().items;
  if (f.size() < 5) return;
  Value ps = callMethod(on, "lockPS", {Value(), Value(true)});
  lang::callFunction("GraSetAttrLine", {ps, e[1]});
  if (beginsWith(f[0], "LINIE")) lang::callFunction("GraLine", {ps, f[3], f[4], Value(1)});
  else if (beginsWith(f[0], "BOX")) lang::callFunction("GraBox", {ps, f[3], f[4]});
  callMethod(on, "unlockPS", {ps});
}

}  // namespace

void Projekt_paint(const Value& oObj, const Value& aPaint) {
  Value list = aPaint.isArray() ? aPaint : Value::newArray();
  Value owner = oObj;  // the element whose list this is
  if (list.arr().items.empty()) {
    // A message box shown over the form runs with an oProjekt of its own,
    // which has no main window: the form's areas then have nothing to paint.
    Value form = elements::runningForm();
    if (!form.isObject() || !lang::isMemberVar(form, "HauptDialog")) return;
    Value main = getMember(form, "HauptDialog");
    if (!main.isObject()) return;
    list = getMember(main, "aPaint");
    if (!list.isArray()) return;
    owner = main;
  }
  // Entries may be added while painting (a function call text): walk by index.
  for (std::size_t i = 0; i < list.arr().items.size(); ++i) {
    Value entry = list.arr().items[i];
    // A nil entry stands for the list's owner: an element never names
    // itself in its own list (it would keep itself alive for good).
    if (entry.isObject() || entry.isNil()) {
      elements::callNeighbour("Gra_paintAll", {entry.isNil() ? owner : entry});
    } else if (entry.isText() && !entry.text().empty() && entry.text().back() == ')') {
      lang::eval(entry.text());
    } else if (entry.isArray()) {
      paintFigure(entry, owner);
    }
  }
}

}  // namespace qx::builders

QX_FUNCTION(Projekt_paint) {
  qx::builders::Projekt_paint(args[0], args[1]);
  return qx::lang::Value();
}
