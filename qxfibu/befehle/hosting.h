// The clerk's side of the spreadsheet hosting (hosting.cpp).
#pragma once

#include <string>

namespace qx::fibu::befehle {

// The shared hosting folder: the data drive, the program's folder without
// its drive (a program copy's folder "...__X\" counts as the main one),
// and "HOSTING\".
std::string hostingOrdner(const std::string& programm, const std::string& laufwerk);

}  // namespace qx::fibu::befehle
