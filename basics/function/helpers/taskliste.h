// The list of loaded programs, bringing windows forward, the record-transfer
// commands and the hand-over to the update library.
#pragma once

#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// Empties aPublicGeladeneProgramme; 0.
int QxTaskWrite();
void QxTaskClose();
// Brings the window object to the foreground; anything else is ignored.
void WinToFront(const lang::Value& window);
// Runs a command on the transfer object of the rubric (see the definition).
lang::Value QxTransfer_Befehl(std::string_view command, std::string_view rubric);
// Calls "updm_start" of the update library QXVYKUPD.DLL with the argument; 0.
int QxUpdate(const lang::Value& arg);

}  // namespace qx
