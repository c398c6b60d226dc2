// The merchandise program's tables that the dunning and the open-item lists
// read, for tests: the catalogue entries of the representatives, the
// information and the contact persons appended to the demo company's
// QXOPEN.INI (the customers and invoices are the demo's own, of their one
// definition), and a command text that makes all five empty with their
// indexes.
#pragma once

#include <string>

#include "platform/os/os_testutil.h"

namespace qx::fibu::listen::test {

inline std::string warenKatalog() {
  auto e = [](const char* name, const char* alias, const char* indexe, const char* felder) {
    return std::string("\r\n[") + name + "]\r\nDATEI=\"" + name + ".DBF\"\r\nALIAS=\"" + alias +
           "\"\r\nPERMANENT-OFFEN=\"OFF\"\r\n" + indexe + "FELD-CHECK=" + felder + "\r\n";
  };
  return e("QXDHVERT", "DHVERT", "INDEX-01={\"QXDHVERT1.NTX\",\"VNR+UVNR\"}\r\nINDEX-02={\"QXDHVERT2.NTX\",\"UVNR\"}\r\n",
           "{{\"VNR\",\"C\",5,0},{\"UVNR\",\"C\",5,0}}") +
         e("QXDINFO", "DINFO", "INDEX-01={\"QXDINFO1.NTX\",\"ART+KEY\"}\r\n",
           "{{\"ART\",\"C\",1,0},{\"KEY\",\"C\",15,0},{\"TEXT\",\"C\",70,0}}") +
         e("QXPERS", "PERS", "INDEX-01={\"QXPERS1.NTX\",\"ART+KNR\"}\r\n",
           "{{\"ART\",\"C\",1,0},{\"KNR\",\"C\",5,0},{\"ABTEILUNG\",\"C\",30,0},{\"TITEL\",\"C\",20,0},"
           "{\"VNAME\",\"C\",30,0},{\"NAME\",\"C\",30,0},{\"H_F\",\"C\",2,0}}");
}

// Appends the entries to the company's catalogue file.
inline void warenKatalogAnlegen(const std::string& qxopenIni) {
  os::test::writeFile(qxopenIni, os::test::readFile(qxopenIni) + warenKatalog());
}

// Makes the empty tables of the entries with their indexes.
constexpr const char* kWarenTabellen =
    "AEVAL({'QXDRECH', 'QXDHVERT', 'QXKUNDE', 'QXDINFO', 'QXPERS'}, {|t| CreateDbf('QXOPEN=' + t, "
    "INIFind(aINIQxDateien, t, 'FELD-CHECK')), DBUSEAREA(.T., 'DBFNTX', DirDbf(t) + t + '.DBF', 'NEU', .F.), "
    "AEVAL({'01', '02', '03', '04'}, {|n| aQxI := INIFind(aINIQxDateien, t, 'INDEX-' + n), "
    "IF(VALTYPE(aQxI) == 'A', ORDCREATE(DirDbf(t) + aQxI[1], , aQxI[2]), nil)}), DBCLOSEAREA()})";

}  // namespace qx::fibu::listen::test
