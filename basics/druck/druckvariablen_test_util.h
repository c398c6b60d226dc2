// Test scaffolding for the printers' print variables: the code table INFO
// (QXINFO in the temp folder, with its two orders) holding a print
// variable's expression under "D" + its marker.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/lang/value.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx::test {

// {marker, expression} pairs, e.g. {"<ANREDE>", "'Herr'"}.
inline void druckVariablen(const std::vector<std::pair<std::string, std::string>>& v) {
  using lang::Value;
  const std::string datei = "C:\\QX5\\TEMP\\QXINFO.DBF";
  table::createTable(datei, {{"ART", 'C', 2, 0}, {"KEY1", 'C', 15, 0}, {"KEY2", 'C', 10, 0}, {"TEXT", 'C', 70, 0}});
  table::WorkArea* a = table::useArea(true, "", datei, "INFO", false);
  for (const auto& [marke, ausdruck] : v) {
    const std::string k = "D" + marke;  // ART 2, then one character of KEY2, then KEY1
    a->append();
    a->put("ART", Value(k.substr(0, 2)));
    a->put("KEY2", Value(k.substr(2, 1)));
    a->put("KEY1", Value(k.substr(3)));
    a->put("TEXT", Value(ausdruck));
  }
  a->commit();
  a->orderCreate("C:\\QX5\\TEMP\\QXINFO1", "ART+KEY1+KEY2", Value(), false);
  a->orderCreate("C:\\QX5\\TEMP\\QXINFO2", "ART+LEFT(KEY2,1)+KEY1", Value(), false);
}

}  // namespace qx::test
