// Temporary tables: created in the user's temp folder (or a folder given),
// under a name no other process holds (the name itself, then _1 ... _98),
// opened exclusively in a new work area, optionally filled from another
// table file and indexed on one or more key expressions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

using lang::Value;

// 0 when created and opened (the new area current), 1 when none of the 99
// names could be used.  cDatei receives the name used, in the form passed
// (folder and ".DBF" kept when they were given).  aDBF: a structure array,
// or the alias of an open table whose structure is copied.  xIndex: one key
// expression or an array of them.
int CreateDBFTemp(std::string& cDatei, std::optional<std::string> cAlias, const Value& aDBF,
                  const Value& xIndex = Value(""), std::string_view cTempDir = {}, std::string_view cAppendDBF = {});

}  // namespace qx
