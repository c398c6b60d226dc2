// What the application shell provides to the base library's helpers: the
// start text and the directory variables of the program instance (publics
// declared by the program's start), today's date and time as the program
// writes them, and the end of the program instance.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// A visible variable's value; nil when no variable of that name exists.
lang::Value publicValue(std::string_view name);
// A visible variable's text; "" when it is missing or holds no text.
std::string publicText(std::string_view name);
// Declares the public when missing and assigns it.
void setPublic(std::string_view name, lang::Value v);

// Today's date in the program's date format, the time of day "HH:MM:SS".
std::string todayText();
std::string timeText();

// Ends the program instance (QUIT).  Tests replace the action, which then
// must not return normally (it may throw).
using QuitHandler = std::function<void(int exitCode)>;
void setQuitHandler(QuitHandler h);
[[noreturn]] void QuitProgram(int exitCode = 0);

}  // namespace qx
