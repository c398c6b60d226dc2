// The company rights tables as the tests make them: the fields the code
// reads, in widths of a usual installation.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "basics/function/rights/rechte_literal.h"
#include "platform/lang/eval.h"
#include "platform/os/os_testutil.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx::test {

inline table::Structure spKopfFields() {
  return {{"ART", 'C', 1, 0}, {"FART", 'C', 1, 0}, {"NAME", 'C', 20, 0}, {"BEZEICH", 'C', 30, 0}};
}

inline table::Structure spPosFields() {
  return {{"FIRMA", 'C', 2, 0}, {"KEY1", 'C', 1, 0},   {"KEY2", 'C', 3, 0},     {"ART", 'C', 1, 0},
          {"NAME", 'C', 20, 0}, {"FART", 'C', 1, 0},   {"BEFEHL", 'C', 10, 0},  {"GESPERRT", 'C', 1, 0},
          {"NURSICHT", 'C', 1, 0}, {"UNSICHT", 'C', 1, 0}, {"BEFEHLTEXT", 'C', 30, 0}, {"ZULETZT", 'C', 15, 0},
          {"SORT", 'C', 3, 0},     {"NAVIBEFEHL", 'C', 1, 0}};
}

inline table::Structure spGrFields() {
  return {{"KEY1", 'C', 1, 0}, {"KEY2", 'C', 3, 0}, {"NAME", 'C', 20, 0}, {"GEAENDERT", 'C', 1, 0}};
}

// The rows of SPPOS that are not blank, in table order: firma key1 key2
// (with " " and the trimmed command when withCommand), ":", the three lock
// flags, ":", the trimmed zuletzt.
inline std::vector<std::string> commandRows(bool withCommand) {
  std::vector<std::string> out;
  table::WorkArea* p = table::areaByAlias("SPPOS");
  p->setOrder(0);
  for (p->goTop(); !p->eof(); p->skip(1)) {
    if (rights::trimmed(p->get("KEY1").text()).empty()) continue;
    std::string row = p->get("FIRMA").text() + p->get("KEY1").text() + rights::trimmed(p->get("KEY2").text());
    if (withCommand) row += " " + rights::trimmed(p->get("BEFEHL").text());
    out.push_back(row + ":" + p->get("GESPERRT").text() + p->get("NURSICHT").text() + p->get("UNSICHT").text() + ":" +
                  rights::trimmed(p->get("ZULETZT").text()));
  }
  return out;
}

// The demo installation's classic mask tables (QXMENU and QXEMASK with their
// indexes and settings) in the test's company folder, opened as MENU and
// EMASK.  write(path below the test's root, content) writes a file there.
template <class Write>
void openDemoMaskTables(Write write) {
  for (const char* datei : {"QXMENU.DBF", "QXMENU.NTX", "QXEMASK.DBF", "QXEMASK.NTX", "QXMENU.INI"})
    write(std::string("k/QX5/FIRMA1/") + datei,
          os::test::readFile(std::string(QX_BINARY_DIR) + "/demo/QX5/FIRMA1/" + datei));
  for (const char* t : {"QXMENU:MENU", "QXEMASK:EMASK"}) {
    const std::string datei(t, std::strchr(t, ':')), alias(std::strchr(t, ':') + 1);
    lang::eval("DBUSEAREA(.T., , 'K:\\QX5\\FIRMA1\\" + datei + "', '" + alias + "', .T.)");
    lang::eval(alias + "->(ORDLISTADD('K:\\QX5\\FIRMA1\\" + datei + ".NTX'))");
  }
}

}  // namespace qx::test
