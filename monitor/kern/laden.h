// The command list of the monitor: one line of a command section split into
// its parts, and the stamp by which a refresh sees that QXMO_DBI changed.
#pragma once

#include <string>
#include <string_view>

namespace qx::monitor {

// One line of a command section, split.
//   line    -> [REM ... | //...]                      skipped
//   line    -> key "=" value ["[" clause "]"] ["<<" category ">>"] ["// " comment]
struct BefehlsZeile {
  bool skip = false;
  std::string key, value, clause, category;
};
BefehlsZeile befehlsZeile(std::string_view line);

// Date, time and size of a file as one text ("" when it is missing): the
// stamp of QXMO_DBI.DBF kept in cDBIFileTime; one stat.
std::string dateiStempel(const std::string& windowsPath);

// The placeholders <TAG>, <DATKURZ>, <DATKURZGESTERN>, <LAPTOP> of a
// parameter text replaced.
std::string platzhalter(std::string value);

}  // namespace qx::monitor
