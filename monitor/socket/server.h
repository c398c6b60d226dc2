// The monitor's socket server process and its server object.
//
// One process per server section of QxSocket.DBI (QXMO_DBI).  The section
// becomes the [SOCKET] section of the process, so the base library's socket
// server does the listening, the connection threads, the requests and the
// connection supervision (qxsocket.h, anfrage.h, ueberwachung.h).  The
// section's PORT is "address:port" or the port alone: the server listens on
// that address (loopback without one).  TIMEOUT-SEKUNDEN (60 when missing
// or 0) is the longest pending receive, RESET-LOOP the restart in minutes.
//
// On top of it the public oSocketServer (class QxMonitorSocketServer) holds
// the supervised hosts of CONTROL (aMonitorHosts, twelve columns: 1 name,
// 2 quiet minutes after an alarm, 3 time-out minutes, 4 mail account, 5
// recipients, 6 subject, 7 text with "<CR>" line marks, 8/9 the last alarm
// (date, seconds since midnight), 10/11 the last sign of life), the e-mail
// accounts (QxMKonten.DBI), and writes the server log
// <log folder>QxMonitor_SocketServer<day>.LOG (one file per day of the
// month, started afresh on its first line of a new day).
//
// The process shows the window QxMo_SocketServer.MSK (the connections in
// the row slots of TEMPZWIPOS, the last lines of the server log, the log
// window); its START runs the supervision (Control) every 30 seconds.
//
// A supervised host reports through a FUNCT call of
// QxMoSocket_ControlMeldung('<host>') (admitted on every monitor server);
// the name must match an entry exactly.  A host silent longer than its
// time-out raises an alarm: a log line, mail requests in EMAIL\OUT\ (per
// recipient <nnn><mmm><ms>.INI and .TXT) and send commands for the host
// instance SOFORTEMAIL, which a new process starts; the alarm is stamped,
// so the next one comes only after the quiet interval.  Times that began on
// an earlier day are counted across midnight.
#pragma once

#include <string>
#include <vector>

#include "platform/lang/value.h"

namespace qx::monitor::socket {

using lang::Value;

// The server object of the section (not started); nil without the section.
Value neuerServer(const std::string& section, const std::string& logDir);

// One supervision pass over the supervised hosts: the alarms raised
// (names), mails and commands written, stamps set.
std::vector<std::string> hostsPruefen(const Value& server);

// Runs the socket server named `name` in this process until its form ends.
// "" when the server ran, else the reason it did not.
std::string QxMoSocket_ServerStart(const std::string& name, const std::string& logDir);

}  // namespace qx::monitor::socket
