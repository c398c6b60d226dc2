// The socket server's access list: one row per clerk and client computer
// that logged on, in XP_SocketServer:aListeSocketZugriffe.
//
//   col  content                                          written by
//   1    clerk number (/SB= of the logon)                 logon
//   2    clerk name "/" client computer: the row's key    logon
//   3    logon "DD.MM HH:MM"                              logon
//   4    running time ("2.5 Std", "12.0 min", "45.3 sec") QxSocket_Meldung
//   5    last progress message                            QxSocket_Meldung
//   6    commands done (number)                           QxSocket_Meldung
//   7    errors (number)                                  QxSocket_Meldung, abnormal end
//   8    logon stamp YYYYMMDDHH:MM:SS                     logon
//   9    stamp of the last warning mail                   user e-mail check
//   10   receive status ("<step>", " ok", " *Fehler*")    QxSocket_StatusMeldung
//
// The connection a thread serves is its private nNr (row number, 0 before
// the logon) with nStartSeconds (seconds of the day its loop began); outside
// a connection thread the writers do nothing.  Every read and write of the
// list takes the server object's list lock (qxsocket.h).
#pragma once

#include <optional>
#include <string>

#include "basics/function/socket/qxsocket.h"
#include "platform/lang/value.h"

namespace qx::socket {

// Column 4's text for a running time in seconds.
std::string laufzeitText(double seconds);

// text: nullopt when called without arguments (only the running time and
// the display are renewed).
void QxSocket_Meldung(std::optional<lang::Value> text, double count = 0, double errors = 0);
// The same for row `nr` of the list (a connection thread's member nNr,
// when the caller is not that thread); nothing for 0 or a row beyond it.
void ZeileMelden(long long nr, std::optional<lang::Value> text, double count = 0, double errors = 0);
void QxSocket_StatusMeldung(const std::string& text);
// Column `column` of the row shown by the current record of SOCKETLOG.
lang::Value Socket_disp(int column);

}  // namespace qx::socket
