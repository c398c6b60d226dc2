// The watch library's folder walk and safe file copy.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qx {

// Copies a file with its time stamp: the content goes to a file beside the
// target first, which then takes the target's place, so a failed copy
// leaves the old target whole.  True when the target is the copy.
bool QxWatchSichCopy(std::string_view source, std::string_view target);

// The folder (with its backslash) and its subfolders, depth first in name
// order, at most maxEbene levels below it (0: all).
std::vector<std::string> QxSubDirListe(std::string_view folder, int maxEbene);

}  // namespace qx

namespace qx {

// Runs a batch file (a shell script on this system) with its arguments,
// each handed over as it is, and waits for its end unless `warten` is
// false.  False when it could not be started.
bool QxRunBatchDatei(std::string_view datei, const std::vector<std::string>& argumente, bool warten = true);

}  // namespace qx
