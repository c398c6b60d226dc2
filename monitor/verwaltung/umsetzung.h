// Conversion of the older watch program's settings (umsetzung.cpp).
#pragma once

#include <string>
#include <vector>

#include "platform/lang/value.h"

namespace qx::monitor {

using lang::Value;

// The monitor's name of an old command name (trimmed, upper case).
std::string QxMo_ersetzeBefehl(const std::string& alt);
// The first CDOW(DATE()) of a parameter text as the weekday placeholder.
std::string QxMo_ErsetzeFunktionen(const std::string& para);
// An old batch run as the monitor's command and parameter text; false, with
// both unchanged, when the old parameter text is more than literals.
bool QxMo_ersetzeRunBatch(std::string& befehl, std::string& para, const Value& aWatchINI);
// Appends the watch INI's sections at the positions (1-based) to the
// accounts, except those whose name is in use in any case; gives the
// refusals.
std::vector<std::string> kontenUebernehmen(Value& konten, const Value& watch, const std::vector<std::size_t>& sektionen);

// Converts the old command table at the path (its parameter texts in
// QXMONITOR_.DBF beside it) into the empty command table MONITOR and the
// host list of aMonitorDBI, which it stores.  Under MONITOR's file lock;
// nothing happens when the table holds records under the lock.
int dbfUmsetzen(const std::string& altDatei);

}  // namespace qx::monitor
