// Bar codes as module widths: EAN-13 and GS1-128 (Code 128 with FNC1).
// The widths alternate bar and space, starting with a bar; the quiet zones
// are not included.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qx::pdf {

struct Balkencode {
  std::vector<int> module;  // widths in modules; empty: the value cannot be encoded
  std::string klartext;     // the text printed under the bars
  int ruheLinks = 10, ruheRechts = 10;  // quiet zones in modules
};

// 12 digits (the check digit is added) or 13 digits with a right check
// digit; blanks around are ignored.  Anything else gives no modules.
Balkencode ean13(std::string_view digits);
// A GS1-128 value: application identifiers in parentheses as printed
// ("(01)04012345678901(10)A1"), or the bare data.  Printable ASCII only;
// digit pairs go in code set C, the rest in code set B.
Balkencode gs1_128(std::string_view value);

}  // namespace qx::pdf
