// Parameter strings: switches such as "/TEMP=C:\TMP\" written one after
// another in command lines, message headers and option texts.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// The value of the switch `key` (found in any letter case) in `params`: the
// characters after the key up to the first of `endChars` or the end of the
// text, unchanged.  "" when the key is missing, ends the text or is followed
// at once by an end character.  When a value is found the switch is cut out
// of `params` (the end character that closed the value stays).
std::string GetParameterWert(std::string& params, std::string_view key, std::string_view endChars = "/");
// The same without touching the caller's text.
std::string GetParameterWertVon(std::string_view params, std::string_view key, std::string_view endChars = "/");

// The list value of the switch `key`: the text after the key up to the first
// `endMarker` (a whole text), cut at each `separator`.  A text "" (not an
// array) when the key is missing, ends the text or is followed at once by
// the end marker.
lang::Value GetParameterTab(std::string_view params, std::string_view key, std::string_view endMarker = "/",
                            std::string_view separator = ",");

// The switches a newly started program instance takes over from the start
// text `cpStart`; `tempDir` is the current temp directory.
std::string WeitereStartParameter(std::string_view cpStart, std::string_view tempDir);
// The same from the variables CP_START and cQXTemp of the running instance.
std::string WeitereStartParameter();

}  // namespace qx
