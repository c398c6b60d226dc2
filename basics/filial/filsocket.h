// Socket commands of the branch exchange: the route through the monitor's
// socket task or the base library's own socket client, the exchange's
// failure handling, the connection test, the look-up in a clerk's monitor
// command file, and the set transports to and from a socket server.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::filial {

using lang::Value;

// Sends a command list (or one command): through the monitor when its
// object oQxMonitor holds an active socket connection, else through the
// socket client of XP_SocketServer.  result gets the per-command results.
bool Fil_QxSocketBefehl(const Value& befehle, Value* result = nullptr, bool anzeige = true);
// The same with the exchange's failure handling: the socket error form
// (unless the instance was started with a menu code), the socket's error
// text in the error file, fehler 1.
bool Fil_QxSocketBefehlFehler(const Value& befehle, Value* result, bool anzeige, int& fehler);

// The connection test with the server of the company INI's [SOCKET]
// DATEI_SERVERNAME; the outcome in a message box.
int FIL_SocketTest();

// The first non-empty raw value of the entry in a BEFEHLE... section of the
// clerk's monitor command file.
bool QxIfMonitorParameter(std::string_view sbnr, std::string_view eintrag, std::string& wert);

// A set folder pushed to a server folder (the counts table last, then the
// extra commands): 0 done, 1 empty folder or the list failed.
int FIL_EXP_SOCKET(std::string_view folder, std::string_view server, const Value& extra);
// A set fetched from a server folder: 0 fetched, 1 a list failed, 2 the
// server listed no file.
int FIL_IMP_SOCKET(std::string_view server, std::string_view folder, const Value& vorher);
// The fetched files removed on the server: 0 done, 1 failed.
int FIL_IMP_SOCKET_DELFILE(std::string_view folder, std::string_view server);

}  // namespace qx::filial
