// The dunning recording's kill trials (on folder tables and on the
// server): the items of three accounts, the clock of the run's day, the
// proposals printed and kept, the recording, and every item's level.
#pragma once

#include <string>
#include <vector>

namespace qx::fibu::listen::test {

inline std::string posten(const char* nummer, const char* konto, const char* frist, double betrag, int stufe,
                          const char* mahnDat = "") {
  return std::string("RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', RECH->NUMMER := '") + nummer +
         "', RECH->KONTONR := '" + konto + "', RECH->SUCHKODE := 'S" + konto +
         "', RECH->DATUM := '20240101', RECH->FRIST := '" + frist + "', RECH->BETRAG := " + std::to_string(betrag) +
         ", RECH->MAHN_STUFE := " + std::to_string(stufe) + ", RECH->MAHN_DAT := '" + mahnDat +
         "', RECH->(DBCOMMIT()), RECH->(DBUNLOCK())";
}

inline constexpr const char* kUhr =
    "GuiTestClock(36000, STOD('20240315')), cp_datum := '15.03.2024', cMahnAusgabe := 'DATEI'";

// Every item and address of the three accounts as level/date.
inline constexpr const char* kStufen =
    "aS := {}, RECH->(DBSETORDER(0)), RECH->(DBGOTOP()), RECH->(DBEVAL({|| AADD(aS, TRIM(NUMMER) + ':' + "
    "STR(MAHN_STUFE, 1) + ':' + TRIM(MAHN_DAT))}, {|| LEFT(NUMMER, 1) == 'M'})), "
    "AEVAL({'10000', '10001', '10002'}, {|k| ADR->(DBSEEK(k)), AADD(aS, k + ':' + TRIM(ADR->MAHN_DAT))}), aS";

// The five items, the proposals printed and kept (BELASSEN), not yet
// recorded; the last text gives kStufen.
inline std::vector<std::string> vorschlaege() {
  return {kUhr,
          posten("M1", "10000", "20240115", 1000, 0), posten("M2", "10000", "20240201", 300, 1, "20240210"),
          posten("M3", "10001", "20240201", 1200, 1, "20240220"), posten("M4", "10002", "20240110", 900, 0),
          posten("M5", "10002", "20240120", 90, 2, "20240225"),
          "QxStrfile('[SELEKTION]' + CHR(13) + CHR(10) + 'DRUCK = \"J\"' + CHR(13) + CHR(10) + '[WERTE]' + "
          "CHR(13) + CHR(10) + 'BELASSEN = \"J\"' + CHR(13) + CHR(10), cQXLaufwerk + cQXVerzeichniss + "
          "'QxMahnung.DBI', .F.)",
          "GuiTestScript({{'CLICK', 'Ermitteln'}, {'CLICK', 'Starten'}, {'CLICK', 'Drucken'}, "
          "{'CLICK', 'Alle'}, 27}), QxMahnung()",
          kStufen};
}
inline constexpr const char* kVorgeschlagen =
    "{\"M1:0:\",\"M2:1:20240210\",\"M3:1:20240220\",\"M4:0:\",\"M5:2:20240225\",\"10000:\",\"10001:\",\"10002:\"}";

// The recording confirmed; the last text gives kStufen.
inline std::vector<std::string> verbuchen() {
  return {kUhr, "GuiTestScript({{'CLICK', 'Verbuchen'}, {'CLICK', 'Ja'}, 27}), QxMahnung()", kStufen};
}
// Each item one level up, every item and address with the run's date.
inline constexpr const char* kVerbucht =
    "{\"M1:1:20240315\",\"M2:2:20240315\",\"M3:2:20240315\",\"M4:1:20240315\",\"M5:3:20240315\","
    "\"10000:20240315\",\"10001:20240315\",\"10002:20240315\"}";

}  // namespace qx::fibu::listen::test
