// The open-item ledger's test texts: an account's code-table record, the
// open items and the archived ones as one text each.
#pragma once

#include <string>

namespace qx::fibu::test {

// The code-table record of an open-item ledger account (the demo's 1590 is replaced).
inline std::string opKonto(const std::string& nr, const std::string& fenster, const std::string& auto_) {
  return "QXSEEK('INFO', 1, 'OP' + PADR('" + nr + "', 15)), IF(INFO->(EOF()), INFO->(DBAPPEND()), INFO->(RLOCK())), "
         "INFO->ART := 'OP', INFO->KEY1 := '" + nr + "', INFO->TEXT1 := '" + fenster + "', INFO->TEXT2 := '" + auto_ +
         "', INFO->(DBUNLOCK())";
}
inline const char* kOpOffen =
    "cO := '', OP->(DBGOTOP(), DBEVAL({|| cO := cO + TRIM(KONTONR) + S_H + TRIM(GKONTONR) + ' ' + "
    "LTRIM(STR(BETRAG, 14, 2)) + ' ' + PERIODE + BUCH_SNR + TRIM(BEL_NR) + ';'}, {|| !EMPTY(KONTONR)})), cO";
inline const char* kOpArchiv =
    "opendbf('QXALTOP'), cA := '', ALTOP->(DBGOTOP(), DBEVAL({|| cA := cA + TRIM(KONTONR) + S_H + ' ' + "
    "LTRIM(STR(BETRAG, 14, 2)) + BUCH_SNR + '[' + ZBUCH_SNR + '];'})), closedbf('ALTOP'), cA";

}  // namespace qx::fibu::test
