// The branch exchange's error file QXFILERR.LOG (see filfehler.cpp).
#pragma once

#include <string>
#include <string_view>

namespace qx::filial {

// The line of the next error (CR LF at the end); counts it in nAnzahlFehler.
std::string fehlerZeile(std::string_view text);
// Appends the error line to QXFILERR.LOG; 0.
int FIL_FEHLER(std::string_view text);

}  // namespace qx::filial
