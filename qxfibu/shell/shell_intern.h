// What the files of the shell share among themselves.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/value.h"

namespace qx::shell {

using lang::args::textOr;

inline Value callMethod(const Value& object, std::string_view method, std::initializer_list<Value> args = {}) {
  lang::ArgList list(args);
  return lang::objectCall(object, method, list.args());
}

// The running program file's name begins with QXFWIN.
bool ownProgramName();
// The session's in-memory settings of a program run under its own name.
void maskTablesFromProgramFolder();
// One line to the error log QXERROR.LOG.
void logLine(const std::string& text);
// Shows a classic entry mask for viewing (the text of cVersionText in a
// message box when the mask tables have no such mask).
void showClassicMask(const std::string& mask);
// The plain message box.
void message(const std::string& text);
// Do the clerk's rights lock the menu choice?  Asked of the rights lookup
// for the code itself (any lock kind) and, for a code of the menu file
// QXWAHL.INI, for the submenus holding it: a code that stands only in
// submenus the menu bar leaves out ("1" or "3") is locked too.
bool menuChoiceLocked(const std::string& code);

}  // namespace qx::shell
