// Work tables of a run (split lines being entered, journal lines a reversal
// touches): created under a free name and opened exclusively.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::fibu {

// Creates the table under cDatei (in cQXTemp when the name has no folder;
// then cDatei1 ... cDatei98 while a name is held elsewhere) with the
// structure aDBF (an array of {name, type, len, dec}, or the alias of an
// open table whose structure is copied) and opens it exclusively under
// cAlias.  Returns the name used, upper case, without ".DBF"; "" after the
// message "Dateifehler: <name>.DBF".
std::string openTemp(std::string_view cDatei, std::string_view cAlias, const lang::Value& aDBF);

}  // namespace qx::fibu
