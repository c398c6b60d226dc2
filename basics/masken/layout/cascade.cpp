/*
 * Refreshes lists or trees of parts, builds a block that sends a command to the current browser,
 * and reorders a table by a list of positions. Browsers and table entries are both picked by the
 * same 1-based lookup, which answers nil for a position out of range. The running form is looked
 * up on each call and not kept.
 */
#include "basics/masken/layout/cascade.h"

#include <cmath>
#include <vector>

#include "basics/masken/layout/objects.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"

namespace qx {

using lang::Value;

namespace {

void refresh(const Value& o) { layout::callIfMethod(o, "Refresh"); }

// Entry n (1-based, whole) of a list, or nil.
Value entryOf(const Value& list, const Value& n) {
  if (!list.isArray() || !n.isNumber()) return Value();
  const double i = n.asDouble();
  if (i < 1 || i > static_cast<double>(list.arr().items.size())) return Value();
  return list.arr().items[static_cast<std::size_t>(i) - 1];
}

Value cascade(const Value& o, bool firstParent) {
  // The children are collected before any refresh, so the loop runs over a fixed list. For A
  // holding B holding C, firstParent gives A, C, B; without it the order is C, B, A. An object
  // without children is refreshed once and returns nil.
  const std::vector<Value> children = layout::childrenOf(o);
  if (children.empty()) {
    refresh(o);
    return Value();
  }
  if (firstParent) refresh(o);
  for (const Value& c : children) cascade(c, false);
  if (!firstParent) refresh(o);
  return Value(true);
}

}  // namespace

Value Projekt_RefreshCursorObjekte(const Value& nNr) {
  const Value browser = entryOf(layout::memberOr(layout::runningForm(), "aBrowser"), nNr);
  const Value list = layout::memberOr(browser, "aRefreshCursorObjekte");
  if (list.isArray()) {
    // Works on a copy, so a Refresh that changes the browser's list cannot disturb the loop.
    const std::vector<Value> items = list.arr().items;
    for (const Value& o : items) refresh(o.isNil() ? browser : o);  // nil: the browser itself
  }
  return list;
}

Value Projekt_RefreshAlleUnterObjekte(const Value& oObj, bool lFirstParent) {
  Value o = oObj;
  if (o.isText()) {
    const Value found = lang::callFunction("Projekt_SucheObjekt", {layout::runningForm(), o});
    // A name that finds nothing returns false, which callers can tell from the nil for a
    // non-object or a childless one; of several matches only the first is used.
    if (!found.isArray() || found.arr().items.empty()) return Value(false);
    o = found.arr().items[0];
  }
  if (!o.isObject()) return Value();
  return cascade(o, lFirstParent);
}

Value Projekt_BrowserBefehl(const Value& nNr) {
  // Only nNr is fixed when the block is made. The browser is looked up at each run, so the command
  // goes to whichever is current then.
  return Value(lang::makeBlock([nNr](lang::Args&) -> Value {
    const Value form = layout::runningForm();
    const Value browser = entryOf(layout::memberOr(form, "aBrowser"), layout::memberOr(form, "nNrAktBrowser"));
    if (!browser.isObject()) return Value();
    return layout::call(browser, "Befehle", {nNr});
  }));
}

Value Projekt_SpaltenReihenfolge(const Value& aReihe, const Value& aTab) {
  if (!aReihe.isArray() || aReihe.arr().items.empty() || !aTab.isArray()) return aTab;
  Value out = Value::newArray();
  // Positions may repeat or be left out, and an invalid one gives nil: {3, 1, 9} on {a, b, c}
  // gives {c, a, nil}. aTab itself is not changed.
  for (const Value& p : aReihe.arr().items) out.arr().items.push_back(entryOf(aTab, p));
  return out;
}

QX_FUNCTION(Projekt_RefreshCursorObjekte) { return Projekt_RefreshCursorObjekte(args[0]); }
QX_FUNCTION(Projekt_RefreshAlleUnterObjekte) { return Projekt_RefreshAlleUnterObjekte(args[0], args[1].isTrue()); }
QX_FUNCTION(Projekt_BrowserBefehl) { return Projekt_BrowserBefehl(args[0]); }
QX_FUNCTION(Projekt_SpaltenReihenfolge) { return Projekt_SpaltenReihenfolge(args[0], args[1]); }

}  // namespace qx
