// Command texts: expressions held as text in INI files, mask files, table
// records or socket requests, run so that a failing text cannot end the
// program.
#pragma once

#include <functional>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// Runs the command text; true when it ran to its end, false when it raised a
// runtime error (nothing is shown or logged).  result receives its value,
// nil when it failed.
bool QxBefehlok(std::string_view command, lang::Value* result = nullptr);

// Runs f under an error trap that shows nothing: false when a runtime error
// (or a BREAK) ended it.  The error block in force before is put back.
bool unterFalle(const std::function<void()>& f);

}  // namespace qx
