// Small tables for the tests of the helpers that read work areas.
#pragma once

#include <string>
#include <vector>

#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx::test {

// Creates a table with text fields of the given names and widths, fills it
// with the rows and opens it under the alias in a new work area.
inline table::WorkArea* openTestTable(const std::string& path, const std::string& alias,
                                      const std::vector<std::pair<std::string, int>>& fields,
                                      const std::vector<std::vector<std::string>>& rows) {
  table::Structure s;
  for (const auto& [name, len] : fields) s.push_back({name, 'C', len, 0});
  table::Table::create(path, s);
  table::WorkArea* area = table::useArea(true, "", path, alias, false);
  for (const auto& row : rows) {
    area->append();
    for (std::size_t i = 0; i < row.size(); ++i) area->put(static_cast<int>(i) + 1, lang::Value(row[i]));
    area->commit();
  }
  if (!rows.empty()) area->goTop();
  return area;
}

// Closes the work area of the alias, when one is open.
inline void closeTestTable(const std::string& alias) {
  if (table::selectArea(alias)) table::closeArea();
}

}  // namespace qx::test
