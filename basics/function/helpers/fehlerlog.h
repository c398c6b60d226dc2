// The error log QXERROR.LOG, the log of missing write rights, the call stack
// as text, a runtime error on request and the tone the company INI can
// switch off.
//
// Stack lines list the calling levels from the caller of the function that
// called the logging function outwards: "   NAME(LINE)".
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// Writes an entry to QXERROR.LOG (shown in the display box meanwhile); "".
std::string QxError(std::string_view text, double waitSeconds = 0);
// Reports a file without write rights and logs it; "".
std::string QxKeineRechte(std::string_view fileName = {});
// Shows the stack lines and then the value in the display box.
lang::Value CrtBoxProcLine(const lang::Value& value);
// The names of the calling levels 1..levels, one per line, then 30 "-".
std::string GetProcname(int levels = 5);
// Raises the runtime error of an undefined variable (QXERRORTEST_CHECK).
void QxErrorTest();
// Sounds a tone unless PARAMETER / BEEP of the company INI begins with OFF.
std::string beep(double frequency, double duration);

// The text of the entry QxError writes, without the trailing CR LF, for a
// stack whose level 0 is the logging function.
std::string FehlerEintrag(std::string_view text);
// The stack lines (each CR LF + "   NAME(LINE)") from the given level out.
std::string StackZeilen(int fromLevel);
// Sends the notices of the path mapping and of the table engine (a repair
// made, a side file set aside) to QXERROR.LOG as well as to the error
// channel; a program calls it once at its start.
void NotizenInsFehlerlog();

}  // namespace qx
