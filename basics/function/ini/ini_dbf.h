// INI texts kept as records of a table shared by all program instances
// instead of files: the INI table (alias "INI", fields name and snrtext,
// order 1 on name) links each name to a record chain of the memo side table
// (alias "DBTINI") that holds the text INIWrite produces.  When the INI
// table is not open in the calling thread, the file itself is used.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// Reads the INI text stored under the name (default: the file name without
// its directory) or, without table or record, the file.
lang::Value INIReadDBF(std::string_view file, std::string_view name = {}, std::string_view alias = "INI",
                       std::string_view memoAlias = "DBTINI");
// Stores the array's text under the name; true when it went to the table,
// false when the file was written instead.
bool INIWriteDBF(const lang::Value& aIni, std::string_view file, std::string_view name = {},
                 std::string_view alias = "INI", std::string_view memoAlias = "DBTINI");
// As INIWriteDBF, for a text that only remembers a clerk's preference (a
// form's saved layout): without the table the file is written as
// INIWriteMemo writes it, whole under a kill but without waiting for the
// disk.
bool INIWriteMemoDBF(const lang::Value& aIni, std::string_view file, std::string_view name = {});
// Changes the stored text under the lock of its record: the change gets the
// text as stored now (an empty array when none) and gives the array to
// store, so that nothing another writer stored since the caller's read is
// lost.  Returns the array stored.  Without the table, the file.
lang::Value INIChangeDBF(std::string_view file, const std::function<lang::Value(const lang::Value&)>& change,
                         std::string_view name = {}, std::string_view alias = "INI",
                         std::string_view memoAlias = "DBTINI");
// Removes the stored text (the record keeps its place with a blank name);
// true when the table was open, false when the file was deleted instead.
bool INIDelDBF(const lang::Value& unused, std::string_view file, std::string_view name = {});

}  // namespace qx
