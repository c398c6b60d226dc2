// File dialogs, starting programs and documents, installation queries.
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::fibu {

lang::Value FileBrowser_Save(const std::string& muster, const std::string& titel, bool mehrere, bool speichern);
lang::Value FileBrowser_Open(const std::string& muster, const std::string& titel, bool mehrere);
// False (and a line in the error log) when nothing could be started.
bool QxRunStart(const std::string& pfad);
std::string LaufwerkFirma1();

}  // namespace qx::fibu
