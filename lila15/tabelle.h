// The rows from which the binding of engine versions 15 and 11 makes its
// frames and functions (tabelle.cpp holds them).  Both versions' tables are
// in every build; each library binds its own.
#pragma once

#include <span>
#include <vector>

#include "basics/listlabel/binding_tabelle.h"

namespace qx::lila {

// Version 15's rows of one library, in slot order (the first row slot 2).
std::span<const bindung::Zeile> version15(bindung::Bibliothek b);
// The rows of version 15 or 11 of one library in slot order; empty for
// another version.
std::vector<bindung::Zeile> zeilen(int version, bindung::Bibliothek b);
// The engine library's file name ("CMLL15.DLL"); nullptr for another version.
const char* dateiName(int version, bindung::Bibliothek b);

}  // namespace qx::lila
