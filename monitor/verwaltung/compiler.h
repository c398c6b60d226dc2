// The command file compiler: the rows of one target in the command table
// QXMONITOR become that target's command file in QXMO_DBI.
//
// File QXMONITOR-<U|H>-<target>.DBI, sections in this order:
//   [PARAMETER]                 the previous file's, VERSION set
//   [BEFEHLE]                   lines of the rows of every company (firma 0)
//   [BEFEHLE-FIRMA<n>]          a copy of [BEFEHLE] then company n's lines
//   [BEFEHLE-ZUSATZ-<nnnn>]     a line's first ZUSATZ section (by position,
//   [BEFEHLE-ZUSATZ-<befehl>]   or by command for once-only commands)
//   [<account>] ...             the mail accounts used, from QxMKonten.DBI
//   [EMAIL] [ADMIN]             from QxMonitor.DBI
//   [SOCKET]                    [PARAMETER] of QxSocket.DBI
//   [PLAN-<name>] ...           the plans used, from QXMPLAENE.DBI
//   [EMAIL-SPERRE]              from QxMonitor.DBI when its AKTIV is "J"
// Line: <befehl> = <parameter list> <<<category>>> [<clause>]
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::monitor {

using lang::Value;

// The version of the monitor's settings the compiler writes.
inline constexpr const char* kMonitorVersion = "201402";

// Compiles (and unless nichtSchreiben stores) the target's command file.
// REQUIRES: the tables QXMO_EIG (MONITOR, DBTMONITOR) and QXMO_DBI (MO_DBI,
// DBTMO_DBI) open in the calling thread.
Value QxMo_SchreibeDBI(const std::string& art, const std::string& artKenn, bool nichtSchreiben = false);
// The command file of a user who has none yet (NIL for a user switched
// off); REQUIRES: MO_DBI and DBTMO_DBI open.
Value QxMo_CreateUser(const std::string& user);
// The command files of all users and hosts not switched off; the message
// "Alle Änderungen übernommen" at the end.  Returns 0.
int QxMo_SchreibeDBIAlle();
// The same run without the closing message.
void alleSchreiben();
// Removes the target's command file from QXMO_DBI (a missing one is no error).
int QxMo_LoescheDBI(const std::string& art, const std::string& artKenn);

}  // namespace qx::monitor
