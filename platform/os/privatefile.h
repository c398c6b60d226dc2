// One-time files that only the account running this process can read: the
// hand-over proof between two instances of the program started for the same
// clerk.  Linux paths (these files never leave the machine's own folders).
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace qx::os {

// The folder for such files: $XDG_RUNTIME_DIR when it is a folder owned by
// this account and closed to others, else the system's temp folder.
std::string privateFileFolder();
// Creates the file exclusively (it must not exist) with mode 0600 and
// writes the content; false on any failure (nothing is left behind).
bool createPrivateFile(const std::string& nativePath, const std::string& content);
// Reads and removes the file when it is a regular file (no link), owned by
// this account, mode 0600 exactly and not older than maxAge; nullopt
// otherwise.  A file that fails the checks is left where it is.
std::optional<std::string> takePrivateFile(const std::string& nativePath, std::chrono::seconds maxAge);
// Removes the files of the folder whose names begin with prefix that are
// regular files of this account older than maxAge: no taker accepts them
// any more, so a file whose taker never came would otherwise stay for good.
// Returns how many were removed.
std::size_t removeExpiredPrivateFiles(const std::string& folder, const std::string& prefix,
                                      std::chrono::seconds maxAge);
// Random bytes of the system as lowercase hex (2 characters per byte); ""
// when the system gives none.
std::string randomHex(std::size_t bytes);

}  // namespace qx::os
