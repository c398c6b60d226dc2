// The base Latin letters of a letter, for a text whose character set lacks
// it (a SEPA file, a table's code page 850): accents, strokes and cedillas
// taken off, ligatures and the letters without a base letter spelled out
// (Ç "C", é "e", ø "o", Ł "L", ß "ss", Æ "AE", Þ "TH"), as the EPC's
// conversion recommendation for SEPA texts maps them.
#pragma once

#include <string_view>

namespace qx::os {

// The letters of U+00C0 to U+017F and the Romanian Ș ș Ț ț; an ASCII
// character is itself; "" for any other character (symbols, other
// scripts, × and ÷).
std::string_view latinBase(char32_t codePoint);

}  // namespace qx::os
