// The export of the attachments of an attachment table (anhang.cpp).
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::monitor::email {

using lang::Value;

// The attachment of the current record of the table under the alias
// (default ATTACH) written into the folder; the file's full path, empty
// when the name is empty or refused or the file could not be written.
std::string E1_AnhangExport(const std::string& cDir, bool lLog = true, const std::string& cAlias = {},
                            const std::string& cName = {});
// Every attachment of the table file into the folder (the HTML body's parts
// into the folder's first HTML, HTML1, ... that could be emptied, given in
// cHtmlDir); aFiles and cFiles ("," between) list the exported files.
// False when the table does not open or an attachment could not be written.
bool Watch_AnhangExportAlle(const std::string& cTable, const std::string& cDir, Value& aFiles, std::string& cFiles,
                            std::string& cHtmlDir, const std::string& cTemp = {});

}  // namespace qx::monitor::email
