// Files claimed for a writer that opens them again by name.
//
// A print file, an error report: made now, in a folder others may write
// into as well, and filled later by a writer that knows only its name (the
// PDF writer, a copy, Qt's printer).  In between, a link or another file
// may be laid at the name to turn the writing elsewhere.  A claimed file is
// made exclusively and empty at the Linux path, with kCreateMode, never
// through a link laid at the name, and the process remembers what it made
// there (its device and inode).  From then on every open of that path
// through File (file.h) and writeFileNative (fileops.h) opens it without
// following a link, and only as the very file made: a link laid at the
// name is refused with too_many_symbolic_link_levels, another file (moved
// or hard-linked there) with file_exists, and the writing never turns
// elsewhere.  Where the file made is gone, an open that may create makes
// it anew the same exclusive way, and that file is the claimed one.
// Deleting or renaming the file through this layer forgets it; of very
// many, the oldest are forgotten first (kClaimedKept).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

namespace qx::os {

inline constexpr std::size_t kClaimedKept = 4096;

// Makes and claims the file at a Linux path.  False and ec where the name
// is taken (file_exists, also for a link) or the file cannot be made.
bool claimNewFileNative(const std::string& nativePath, std::error_code& ec);
// The same for a file named by a Windows path text.
bool claimNewFile(std::string_view windowsPath, std::error_code& ec);
bool isClaimedFile(const std::string& nativePath);
void forgetClaimedFile(const std::string& nativePath);

}  // namespace qx::os
