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
// Does a write of the INI file wait for its bytes to reach the disk before
// the new file takes the old one's place?  A settings file does; a clerk's
// remembered entries (a ".DBI", written on every run of its dialog or list)
// do not: the rename still leaves the old or the new text whole when the
// program dies, and after a crash of the system itself the worst is a lost
// memory of the last entries.
bool writeWaitsForDisk(std::string_view path);
// Deletes the file named as given; false when it could not be deleted.
bool removeFile(std::string_view fileName);
// Does the file exist (Qxfile)?
bool fileExists(std::string_view fileName);
// The text of a value literal (Variable2Text).
std::string literal(const Value& v);

// Raises the runtime error of a value of the wrong type in an INI directive.
[[noreturn]] void wrongType(std::string_view directive, std::string_view expected);

}  // namespace qx::ini
