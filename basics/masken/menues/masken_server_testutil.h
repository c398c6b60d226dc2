// The installation's two mask tables as the server tests of the mask tools
// make them: the menu table and the entry-mask table with the fields those
// tools read, their clerk orders and a catalogue naming both.
#pragma once

#include "platform/table/dbf_format.h"

namespace qx::test::masken {

inline const table::Structure kMenuFelder = {
    {"ART", 'C', 1, 0}, {"FART", 'C', 1, 0}, {"MENU", 'C', 15, 0}, {"SEITE", 'C', 1, 0}, {"POS", 'C', 3, 0},
    {"TEXT", 'C', 20, 0}};
inline const table::Structure kEmaskFelder = {
    {"ART", 'C', 1, 0}, {"EMASK", 'C', 15, 0}, {"SEITE", 'C', 1, 0}, {"POS", 'C', 3, 0}, {"NAME", 'C', 60, 0}};
inline constexpr const char* kMenuKey = "ART+FART+MENU+SEITE+POS";
inline constexpr const char* kEmaskKey = "ART+EMASK+SEITE+POS";
inline constexpr const char* kKatalog =
    "[PARAMETER]\n"
    "[QXMENU]\nDATEI=\"QXMENU.DBF\"\nALIAS=\"MENU\"\nINDEX-01={\"QXMENU.NTX\",\"ART+FART+MENU+SEITE+POS\"}\n"
    "[QXEMASK]\nDATEI=\"QXEMASK.DBF\"\nALIAS=\"EMASK\"\nINDEX-01={\"QXEMASK.NTX\",\"ART+EMASK+SEITE+POS\"}\n";

}  // namespace qx::test::masken
