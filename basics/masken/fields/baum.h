// The tree element's helpers: the folder the explorer command opens and the
// four list callbacks the tree applies while it loads, refreshes and writes.
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::fields {

using lang::Value;

// The folder EMASK_Tree_Explorer opens for a tree element: the selected item
// when it has children, else its parent, the root when nothing is selected
// or the item has no parent.  An item's cargo holds its folder in element 2
// as a value (never as an expression text, so any character of a folder
// name is safe); the result always ends with a backslash.
std::string treeExplorerFolder(const Value& tree);

// A folder-listing entry {name, ..., attributes}: an entry that is no folder
// (no "D" among its attribute letters) gets the name ".".
void markNonFolder(Value& entry);
// Appends a sub-row to the private aRet2: a list unchanged, a text wrapped
// in a list of one element.
void wrapSubRow(Value& aRet2, const Value& row);
// Is the section ({name, ...}) the placeholder "NEUER_EINTRAG" (any case,
// nothing more)?
bool isPlaceholderSection(const Value& section);

}  // namespace qx::fields
