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

// The rights as committed now, for a check that guards a write (a run's
// start, a command that writes, an export): the clerk's rights table
// (CP_TAB_SPERREN) is read again when a rights file it was read from has
// changed since, so that a right the administrator took away in another
// program counts at once.  What tells a change is the files' versions (one
// look-up each, no read; a version too young to be trusted counts as
// changed) and the INI table's change mark where rights texts are kept
// there.  A table the lookup did not read itself (put in by an editor) is
// left as it is.  Menus and masks already drawn keep what they showed.
void Passw_RechteJetzt();
// Passw_Sperre on the rights as committed now.
std::string Passw_SperreJetzt(std::string_view kind, std::string_view subKind, std::string_view thing,
                              const lang::Value& page, const lang::Value& item, int argCount = 5,
                              bool useCompanyTables = true);

}  // namespace qx
