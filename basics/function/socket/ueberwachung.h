// The supervision of a socket server: one pass over its connection threads
// (Socket_Control, run by the server form's timed program and by the logon
// check), the restart of the instance and the user e-mail check.
//
// A pass:
// - writes one line per connection thread: clerk, cQxClient, " aktiv " or
//   " inaktiv ", the start time, the age HH:MM:SS (and the start date when
//   it is not today);
// - cuts a connection whose receive has waited longer than [SOCKET]
//   GET-TIMEOUT-SEKUNDEN (only values above 10): only shuts its socket down
//   (its own thread closes it), logs the line with " Timeout <waited>
//   **ABBRUCH**" in QXSOCKET_FEHLER.LOG and puts "ABBRUCH Zeitueberlauf" at
//   the top of the connection's own log;
// - overwrites the status file [SOCKET] PROTOKOLL-SERVER ("003,017,2 User
//   Online am 16.12.2026 / 10:15");
// - ages and hung receives that began before midnight count across it;
// - when no connection is younger than 600 seconds (none at all when the
//   server object's lNeustartNurOhneVerbindung is true, the monitor's
//   servers): restarts the instance
//   on its exit ticket (<RESET-DIR><ticket>.EXIT, logged in
//   QXSOCKET_RESET.LOG) or after [SOCKET] RESET-LOOP minutes of running
//   time; a pass restarts at most once and then ends;
// - every 10 minutes checks the watched clients of [SOCKET]
//   USER-CHECK-EMAIL (Socket_PruefUserEmail), whose state lives in
//   QXSOCKET_CHECK_MAIL.ADM; warnings leave through the outside function
//   QxEmail_SendSofort(account, recipient, subject), called by name.
// Only the server runs passes: the tickets are its own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/lang/value.h"

namespace qx::socket {

// The connection text; `logged` (when given) receives {clerk + " " +
// cQxClient, thread} per connection that stays.
std::string Socket_Control(lang::Value* logged = nullptr);
void Socket_PruefUserEmail(const lang::Value& entry);

// How the instance is started again (the program file with the start
// switches of CP_START, not waiting); tests install a recorder.
using Neustart = std::function<void(const std::vector<std::string>& args)>;
void setNeustart(Neustart start);
// Starts the program file again with these start switches, not waiting
// (through the recorder when one is installed).
void starteInstanz(const std::vector<std::string>& args);

}  // namespace qx::socket
