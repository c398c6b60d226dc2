// The file-ready check of the watch library: a file is ready when it can be
// opened exclusively for reading and writing and its size has stopped
// changing and is not 0.
#pragma once

#include <string_view>

namespace qx {

// QxOkFile(cFile, nWait): false when the exclusive open fails; otherwise
// the size is read again after nWait hundredths of a second (on the clock)
// until two readings agree; true when that size is not 0.
bool QxOkFile(std::string_view file, long long waitHundredths);

}  // namespace qx
