// Text and section helpers of the INI dialect, for every reader of INI-form
// texts (the INI functions, mask files): case mapping of the INI code page,
// blank trimming, key and section matching.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::ini {

using lang::Value;

// Upper case in the Windows code page 1252, in which INI files are stored.
char up(char c) noexcept;
std::string upper(std::string_view text);

// Blanks are spaces; tabs and other characters are kept.
std::string_view ltrim(std::string_view s) noexcept;
std::string_view rtrim(std::string_view s) noexcept;
std::string_view trim(std::string_view s) noexcept;

// Compares a text with an already upper-cased one without regard to case.
bool equalsUpper(std::string_view text, std::string_view upperText) noexcept;
bool startsWithUpper(std::string_view text, std::string_view upperPrefix) noexcept;
// Case-insensitive search of an upper-cased needle; npos when missing.
std::size_t findUpper(std::string_view text, std::string_view upperNeedle, std::size_t from = 0) noexcept;

// Does the entry line carry the key?  After its leading blanks the line
// begins with the key (any case) followed by a blank, "=" or the line's end.
bool lineHasKey(std::string_view line, std::string_view upperKey) noexcept;

// The name of a section (its first element) when it is a text.
const std::string* sectionName(const Value& section) noexcept;
// Does the section's stored name, upper-cased, equal the upper-cased name?
bool sectionIs(const Value& section, std::string_view upperName) noexcept;
// The wanted section name as the lookups compare it: right-trimmed, upper case.
std::string sectionKey(std::string_view name);
// The sections of an INI array; nullptr when the value is no array.
lang::Array* sections(const Value& aIni) noexcept;

}  // namespace qx::ini
