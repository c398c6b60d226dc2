// The rights lookup of the logged-in clerk as far as the base library's
// helpers ask it: the lock of one item in the rights table CP_TAB_SPERREN
// (sperren.h has the rest of the lookup).
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// " " when the item is free, else its lock kind ("1" locked, "2" locked but
// shown, "3" invisible).  Fewer than five arguments (argCount) answer " ".
// With useCompanyTables false the classic rights file answers even where
// the company rights tables are in use.
std::string Passw_Sperre(std::string_view kind, std::string_view subKind, std::string_view thing,
                         const lang::Value& page, const lang::Value& item, int argCount = 5,
                         bool useCompanyTables = true);

}  // namespace qx
