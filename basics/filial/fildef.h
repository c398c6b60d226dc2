// Table functions that the exchange and re-setup definitions call by name.
#pragma once

#include <string_view>

#include "platform/lang/value.h"

namespace qx::filial {

// Opens cDir + cDatei under the alias (default engine and share mode),
// once more with the database server's engine when the first open is
// refused; true whatever came of it (the caller tests the work area).
bool Fil_AufSetzOpendbf(std::string_view dir, std::string_view datei, std::string_view alias);
// The structure of the table cOriAlias (made current) after the field
// rules cNurFelder / cExFelder: {name, type, length, decimals} per field.
lang::Value Fil_NeuFeldFilter();

}  // namespace qx::filial
