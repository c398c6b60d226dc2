// Table check and repair: text fields holding the character of code 0 are
// emptied, in place (DBFCHECK) or in a checked copy (DBFCOPYCHECK).  Every
// faulty record is listed with its content line (SATZINHALT) in
// c:\dbfcheck.txt or c:\dbfcopycheck.txt; the result is a one-line summary.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qx {

// cVon: a catalogue name (no backslash) or a table path (".DBF" optional).
// nullopt arguments stand for arguments not given (the usage text).
std::string DBFCHECK(std::optional<std::string> cVon, bool okAds = false);
std::string DBFCOPYCHECK(std::optional<std::string> cVon, std::optional<std::string> cNach, bool okAds = false);
std::string SATZINHALT(std::string_view cDatei, std::string_view cTrenn = ";", std::string_view cTrenn2 = ",");

}  // namespace qx
