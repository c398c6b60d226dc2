// Helpers shared by the INI functions alone: evaluation of value texts and
// the file services the INI functions use (the text and section helpers are
// in ini_text.h).
#pragma once

#include <string>
#include <string_view>

#include "basics/function/ini/ini_text.h"
#include "platform/lang/value.h"

namespace qx::ini {

using lang::Value;

// Evaluates an expression text with the platform's evaluator.  Errors are
// raised as runtime errors.
Value evaluate(std::string_view expression);

// File services of the helpers, so that each resolves a bare file name
// through the file-kind directories.
std::string memoRead(std::string_view fileName);   // QxMemoRead: "" when missing
std::string fullPath(std::string_view fileName);   // QxGetDir
// Writes the text as the whole content of the file (strfile); false on failure.
bool writeFile(std::string_view fileName, std::string_view text);
// Deletes the file named as given; false when it could not be deleted.
bool removeFile(std::string_view fileName);
// Does the file exist (Qxfile)?
bool fileExists(std::string_view fileName);
// The text of a value literal (Variable2Text).
std::string literal(const Value& v);

// Raises the runtime error of a value of the wrong type in an INI directive.
[[noreturn]] void wrongType(std::string_view directive, std::string_view expected);

}  // namespace qx::ini
