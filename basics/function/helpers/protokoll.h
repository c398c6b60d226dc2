// Protocol files with the year in their name, the trace of the test mode and
// the rolling in-memory log of the last forms, menus and work-area states.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// Writes a dated protocol line; returns the resolved file name written.
std::string QxProtokoll(std::string_view text, std::string_view fileName, bool withDate = true,
                        bool withLineEnd = true);
// The file name with the two-digit year put in front of its last dot.
std::string ProtokollDateiName(std::string_view fileName, std::string_view yearDigits);
// A trace line in TESTMODUS.TXT when the program runs in test mode.
bool Qx_TestModus(const lang::Value& value);
// Adds a line to CP_QXLOGEINTRAG (when logging is on).
void QxLogEintrag(std::string_view kind, std::string_view name, std::string_view alias, std::string_view extra);

inline constexpr std::size_t kLogEintragMax = 500;

}  // namespace qx
