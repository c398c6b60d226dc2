// The new company and the copy of a folder's files it is made with.
#pragma once

#include <string_view>

namespace qx::fibu::firma {

// Copies the files of folder von fitting the DOS mask into folder nach; the
// number copied.  Each file that could not be copied adds one to *fehler.
int VerwCopy(std::string_view von, std::string_view nach, std::string_view maske, std::string_view text = {},
             int* fehler = nullptr);

}  // namespace qx::fibu::firma
