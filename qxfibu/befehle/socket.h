// The socket commands: the socket server start, remote commands with and
// without waiting, file copies and the server address of the monitor's
// socket client, and the supervision of the clients and the servers.
//
// The socket client tasks (the monitor's) share their state with these
// commands: per entry of oQxMonitor:aSocketThreads {end flag, job queue,
// last sign of life, wait list}.  Every read and change of it runs under the
// monitor object's lock (oQxMonitor:Gesperrt), which the tasks take too.
#pragma once

#include <cstdint>
#include <string>

#include "platform/lang/value.h"

namespace qx::fibu::befehle {

using lang::Value;

// The message of a failed remote command's first returned value.
std::string socketFehlerText(const Value& code);

// How long a waiting remote command polls for its answer: twice the
// monitor's client time-out (seconds), 600 when the monitor has none.
int socketWarteGrenze(const Value& mon);

// The server check's judgement: is a last answer of day `d` (julian) at
// `t` seconds still within `minuten` when it is `s` seconds into day
// `heute`?
bool serverAntwortFrisch(std::int32_t d, double t, std::int32_t heute, double s, double minuten);

// Seconds since a sign of life at `letzte`, now being `s` (across midnight
// when s < letzte).
double sekundenSeit(double letzte, double s);

// The folder of the socket server X (upper-cased), with its backslash.
std::string socketOrdner(const std::string& socket);

// The waiting remote command: the result, `daten` the returned values
// (or {"noClient"}, {"noActive"}, {"no"}).
Value socketBefehl(const Value& befehl, Value& daten);

// The base names of the alarm mail files of recipient n (1-based).
std::string alarmName(int n, double port, std::int64_t ms);

// The socket settings text QxSocket.DBI of the monitor's INI table.
Value socketDbi();

}  // namespace qx::fibu::befehle
