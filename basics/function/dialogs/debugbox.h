// The developer's command box: QXDebugBox hands over to the maker's database
// utility library when it lies in the program folder (only there: a library
// from any other folder is never loaded), else runs the classic mask
// DEBUGBOX in a loop, in which a developer types an expression or a table
// check (cBefehl) and reads the results (cAusgabe, newest block first).
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::dialogs {

lang::Value QXDebugBox();
// Runs the command in cBefehl: 0 when it is empty, else 3 (the classic
// masks' "accepted, show all fields again").
int QXDebugBox_Befehl();

}  // namespace qx::dialogs
