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

#include <atomic>
#include <functional>
#include <string>

#include "monitor/socket/server.h"
#include "platform/lang/value.h"

namespace qx::monitor::socket {

using lang::Value;

// Starts the client task of entry n (1-based) of aSocketThreads, task
// number n, starting with entry portNr (n when 0) of CLIENT-PORTS; a
// `server` given takes that entry's place.  When n is the active entry its
// client object becomes oAktiverSocket.  The client object, nil when there
// is no entry.  The task runs QxMoSocket_Update again and again until its
// window ends (the stop flag, or clientsBeenden).  By name:
// QxMoSocket_Start(nPortNr, nThreadNr).
Value clientStarten(const Value& mon, int n, const std::string& server = {}, int port = 0, int portNr = 0);

// One pass of a task's body over its cargo: an empty queue gives 0 and
// leaves everything as it is; a set stop flag with a queued request ends
// the task's window (`ende`) and gives 0; otherwise the sign of life is
// set, the first request runs (`ausfuehren`), and unless the stop flag was
// set meanwhile (0, the request stays queued) it is removed, the sign of
// life set again, and the result is 1.
int QxMoSocket_Update(const Value& mon, Value& cargo, std::atomic<bool>& ende,
                      const std::function<void(const Value& job)>& ausfuehren);
// The same for the task this thread runs; 0 outside a task.
int QxMoSocket_Update();

// Sets every started task's end flag and waits (bounded) until they ended.
void clientsBeenden();

}  // namespace qx::monitor::socket
