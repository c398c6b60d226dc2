// Dates and calendar weeks as texts.
//
// Dates travel as 8-character key texts YYYYMMDD and show as DD.MM.YYYY;
// calendar weeks travel as YYYYWW and show as WW/YYYY.  Every function here
// takes and gives texts; an empty (blank) input gives a blank result of the
// output's width.
#pragma once

#include <string>
#include <string_view>

namespace qx {

std::string datkurz(std::string_view display);   // DD.MM.YYYY -> YYYYMMDD
std::string datlang(std::string_view key);       // YYYYMMDD   -> DD.MM.YYYY
std::string datklang(std::string_view key);      // YYYYMMDD   -> DD.MM.YY
std::string KWLang(std::string_view key);        // YYYYWW     -> WW/YYYY
std::string KWKurz(std::string_view display);    // WW/YYYY    -> YYYYWW

// The last `length` characters of the 21-character time stamp
// YYYYMMDD + HHMMSS + hundredths of a second since midnight (7 digits).
std::string QxZufall(int length = 21);

}  // namespace qx
