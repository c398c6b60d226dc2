// A file as the clerk's notices and prints name it.
#pragma once

#include <string>
#include <string_view>

#include "platform/os/path.h"

namespace qx::fibu {

// The file's real path on this system: the system's path text ("C:\...",
// a mapped drive or share) given as the Linux path it names; a text that
// names no file of this system is shown as given.
inline std::string dateiFuerHinweis(std::string_view pfad) {
  if (pfad.empty()) return {};
  const os::MappedPath n = os::toNativePath(pfad);
  return n ? n.path : std::string(pfad);
}

}  // namespace qx::fibu
