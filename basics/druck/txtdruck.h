// The raw print of a printer text file (LLTxTDruck's DOS-DRUCKER target),
// shared by the text prints of the report printing and of the binding
// libraries of older engine versions.
#pragma once

#include <string>

namespace qx {

// Sends the file's bytes unchanged to the target, shown meanwhile in the
// text window "Etikettendruck Version 2004.01" when textfenster is set.  A
// target file is written whole beside its name and then renamed over it,
// so a broken write never leaves half a file; a device is written as it
// is.  A target that cannot be written is reported.
void LLTxTRohDruck(const std::string& datei, const std::string& ziel, bool textfenster);

}  // namespace qx
