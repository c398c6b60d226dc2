// The monitor's socket client task and the socket server start.
//
// A client task serves one entry of oQxMonitor:aSocketThreads.  Element 1 of
// the entry is the task's shared state {end flag, job queue, last sign of
// life (SECONDS()), wait list}; the commands of the accounting program
// append jobs {kind, arguments} and wait-list entries {thread id, answer},
// the task takes the jobs from the front.  Both sides touch the shared state
// only under the monitor object's lock (its recursive mutex; the accounting
// takes it through oQxMonitor:Gesperrt).
//
// Jobs:
//   "BEFEHL"      {command(s), thread id}  runs the command on the server
//                 (QxSocketBefehl); for a thread id other than 0 the answer
//                 {result, returned values...} goes into that caller's
//                 wait-list entry
//   "COPYTO"      {files, target, ...}     QxSocketCopyTO (list or one file)
//   "COPYFROM"    {source, target, ...}    QxSocketCopyFrom
//   "ADRCHANGE"   {address, port}          the server the task talks to; an
//                 empty address: its first server again
//   "SERVERCHECK" {key}                    probes the server; on an answer
//                 the key's entry in aPruefSocketServer gets today and now
// The task talks through the program's socket client (XP_SocketServer):
// before every connection it points the client at its own server.
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::monitor::socket {

using lang::Value;

// Starts the client task of entry n (1-based) of aSocketThreads; its
// first server is `server`:`port` (empty: the company INI's [SOCKET]
// server).  When n is the active entry the task's object becomes
// oAktiverSocket.  The task object, nil when there is no such entry.
Value clientStarten(const Value& mon, int n, const std::string& server = {}, int port = 0);

// Sets every started task's end flag and waits (bounded) until they ended.
void clientsBeenden();

// Runs the socket server named `name` in this process: its settings are
// the section of that name in QxSocket.DBI (QXMO_DBI), which become the
// [SOCKET] section the server reads.  "" when the server ran, else the
// reason it did not.  The log folder is the monitor's; the server keeps
// its own logs where its settings name them.
std::string QxMoSocket_ServerStart(const std::string& name, const std::string& logDir);

}  // namespace qx::monitor::socket
