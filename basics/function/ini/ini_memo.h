// Writing a clerk's remembered entries: the memory of a list's or a
// dialog's last selection, written on every run of it.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// Writes the INI array to the file as INIWrite does (a temporary file in
// the same folder that replaces the target, so that a program killed at
// any write leaves the old or the new text whole), but without waiting for
// the bytes to reach the disk: after a crash of the system itself the worst
// is a lost memory of the last selection.  Returns 0.
lang::Value INIWriteMemo(const lang::Value& aIni, std::string_view file);

// INI writes of this process that waited for their bytes to reach the disk.
std::uint64_t INIDiskWaits();

}  // namespace qx
