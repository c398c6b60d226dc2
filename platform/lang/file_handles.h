// Reaching the open file behind a low-level handle (FOPEN, FCREATE) from
// functions registered elsewhere, for example the file-time calls.
#pragma once

#include <functional>

#include "platform/lang/value.h"
#include "platform/os/file.h"

namespace qx::lang {

// Runs `use` on the file of an open handle, the handle held against FREAD,
// FWRITE and FCLOSE meanwhile, and gives its result; false without calling
// it when the value names no open handle.  `canWrite` tells whether the
// handle was opened for writing.
bool withFileHandle(const Value& handle, const std::function<bool(const os::File& file, bool canWrite)>& use);

}  // namespace qx::lang
