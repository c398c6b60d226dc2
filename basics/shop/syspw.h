// The system password that guards dangerous runs (the Quarn delete run):
// asked in the classic entry mask "SYSTEMPASSWORT", whose one field is
// bound to the private cSysPw.
#pragma once

#include <string_view>

namespace qx::shop {

// 0 when the entry (trailing blanks removed) is the code passed; 1 when
// the mask ends with Esc, the entry is empty or differs, or the mask runner
// is not in the program.  An empty code refuses every entry.
int QXSysPw(std::string_view cCode);

}  // namespace qx::shop
