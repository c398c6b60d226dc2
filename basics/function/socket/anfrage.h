// The socket server's request handler: the body of every connection
// thread (CLIENTTHREAD:execute).
//
// Logon: the first message must be START with "/SB=" clerk number, "/SN="
// clerk name, "/SE=" client computer and, unless [SOCKET] START-NACHWEIS of
// the company INI begins with "OFF", "/UEB=" naming a one-time hand-over
// proof made for that clerk number (Passw_Uebergabe; anmeldeText below).
// Anything else closes the connection without an answer or a row; a START
// without a fitting proof also writes a line to QXSOCKET_FEHLER.LOG.  The
// clerk's row in the access list is the one whose column 2 equals
// "<clerk name>/<client>" exactly, else a new one.  With [SOCKET]
// LOGIN-CHECK "ON" an older connection of the same clerk from the same
// client is shut down (logged " Doppel-Locked "); its own thread closes it.
//
// Then one request after another until ENDE:
//   LOG-DATEI, LOG-DATEI-DEL, LOG-WRITE, other LOG*   Ret "ok"
//   FUNCT        Ret + the value of an allowed call (zulassung.h), else
//                "ERROR: Befehl konnte nicht ausgeführt werden !"
//   COPYINHALT   Ret "ok"; the payload is the content the connection's next
//                Socket_CopyWrite writes (fernkopie.h)
//   COPY         receives a file (/FZIP=ON: zipped), transfer.h; a sender's
//                notice "/ERROR=1/NOFILE=<path>" is noted and not answered
//   COPYFROM     sends a file (/FZIP=ON or RAR: packed, gepackt.h)
//   FILECHECK    READYCHECK "VORHANDEN" / "NICHTVORH"
//   FILEINFO     READINFO "/FDATE=../FTIME=../FSIZE=.." ("/F=NO" first when
//                missing)
//   ENDE         no answer; the user protocol line ([SOCKET] PROTOKOLL-USER)
//   SPEED        Ret "ok"; the thread's priority by the level 1..7
//   anything else ends the connection (status text "<word> Befehl unbekannt")
// Every file a request names (log files, copies, checks) must lie under the
// roots of zulassung.h: a refused one is treated as missing (COPYFROM
// answers "/ERROR=1/NOFILE=", FILECHECK "NICHTVORH", FILEINFO "/F=NO"), a
// refused COPY target as one that cannot be created, a refused log file as
// no log file.  A receive waits at most empfangsTimeout() (qxsocket.h) for
// the next byte.
// A program's own connection (a class of declareServerThreadClasses, made
// with the program's server object) waits by its members nTimeOutRecv and
// nTimeOutSend instead, reports its transfer errors through its Meldung
// (its row, marked failed) and notes the action of every FUNCT, COPY,
// COPYFROM, FILECHECK and FILEINFO also as a line of the server object's
// Aufzeichnung (when it has one) under the row's client.
#pragma once

#include <string>

namespace qx::socket {

// The START payload of this program instance: clerk, client computer and a
// fresh hand-over proof for the clerk (cp_sbnr, cp_sbname, CP_SBGruppe).
std::string anmeldeText();

}  // namespace qx::socket
