// The search of a record key in the saved exchange sets (see
// filkennsuch.cpp).
#pragma once

#include <string>

namespace qx::filial {

// The search dialog: 1 when cancelled or it cannot start, 0 after the
// result list was shown.
int FilKennSuch();
// Appends to zwfilchk the hits of the dated sets in the save folder cLw.
int FilSuchLw(const std::string& lw);
// Creates the result table ZWFILCHK (cDatei) open as zwfilchk; 0 done.
int kennSuchErgebnis();

}  // namespace qx::filial
