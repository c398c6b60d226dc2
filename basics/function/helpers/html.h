// Texts as HTML fragments (mail bodies, shop texts).
#pragma once

#include <string>
#include <string_view>

namespace qx {

// The text with &, <, >, line breaks, the acute accent and the apostrophe
// escaped and, when `entities`, the accented letters and symbols of code
// page 850 written as named entities.  With `toOem` the result is converted
// from code page 1252 to code page 850 at the end.
std::string TXT2HTML(std::string_view text, bool entities = true, bool toOem = false);

}  // namespace qx
