// The monitor's socket client tasks.
//
// A client task serves one entry of oQxMonitor:aSocketThreads.  Element 1 of
// the entry is the task's cargo {stop flag, request queue, sign of life
// (seconds since midnight), result list}; the commands of the accounting
// program append requests {mode, arguments} and result entries {id,
// result}, the task runs the request at the head of the queue and removes
// it when it ran to its end (a request interrupted by the stop flag stays
// for the task that takes the queue over).  Both sides touch the cargo only
// under the monitor object's lock (its recursive mutex; the accounting
// takes it through oQxMonitor:Gesperrt).
//
// Each task has its own client object (QxClientSocket, klient.h), visible
// in the task as oClientSocket.  Modes:
//   "BEFEHL"      {request list, id}   QxMoSocket_Befehl; for an id other
//                 than 0 the results go into that caller's result entry
//   "ADRCHANGE"   {address, port}      SetServerAdresse (empty: back to the
//                 configured list)
//   "SERVERCHECK" {key}                probes the server; on an answer the
//                 key's entry in aPruefSocketServer gets today and now
//   "COPYTO"      the eight arguments of QxMoSocket_DateiCopyTo (klient.h)
//   "COPYFROM"    {source, target, ...} QxSocketCopyFrom through the
//                 program's socket client pointed at the task's server
// Any other mode is removed without effect.
#pragma once

#include <string>

#include "monitor/socket/server.h"
#include "platform/lang/value.h"

namespace qx::monitor::socket {

using lang::Value;

// Starts the client task of entry n (1-based) of aSocketThreads, task
// number n, starting with entry n of CLIENT-PORTS; a `server` given takes
// that entry's place.  When n is the active entry its client object
// becomes oAktiverSocket.  The client object, nil when there is no entry.
Value clientStarten(const Value& mon, int n, const std::string& server = {}, int port = 0);

// Sets every started task's end flag and waits (bounded) until they ended.
void clientsBeenden();

}  // namespace qx::monitor::socket
