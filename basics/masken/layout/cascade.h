// Refresh cascades and column order: small services that mask expressions,
// the list browser and the cell grid call by name.
//
// "Refresh" is the element's own Refresh method, which evaluates its
// expressions again; objects without one (plain GUI parts) are passed over,
// their children still visited.
#pragma once

#include "platform/lang/value.h"

namespace qx {

// Refreshes the elements browser nNr of the running form names as
// depending on its cursor row (aRefreshCursorObjekte) and returns that list.
lang::Value Projekt_RefreshCursorObjekte(const lang::Value& nNr);

// Refreshes oObj (an element, or a rubric name of the running form) with
// its whole subtree: with lFirstParent the element before its subtree (its
// descendants each after their own), else every element after its subtree.
// True for an element with children, nil for a leaf or a value that is no
// element, false for a rubric name no element carries.
lang::Value Projekt_RefreshAlleUnterObjekte(const lang::Value& oObj, bool lFirstParent = false);

// A block that runs command nNr on whichever browser is current in the form
// running when the block is called.
lang::Value Projekt_BrowserBefehl(const lang::Value& nNr);

// The entries of aTab in the order of the positions aReihe (a new list; a
// position outside aTab leaves its entry nil).  aTab itself when aReihe is
// no list, or empty, or aTab is no list.
lang::Value Projekt_SpaltenReihenfolge(const lang::Value& aReihe, const lang::Value& aTab);

}  // namespace qx
