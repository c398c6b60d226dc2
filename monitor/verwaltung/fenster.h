// The monitor administration window (QxMo_Eigenschaften.MSK) and the
// services its action routines share: the window's PRIVATE variables, the
// refresh of its lists, the activity states of the targets in
// QxMonitor.DBI and the command editor's store.
//
// Lists of the window (oProjekt:aBrowser): 1 users (PW), 2 the user's
// commands (MONITOR), 3 hosts (ZWIPOS rows = positions in aHosts), 4 the
// host's commands (MOHOST), 5 the all-users commands (MOALLE).
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::table {
class WorkArea;
}

namespace qx::monitor {

using lang::Value;

// The sort key of a command with the time clause and company.
std::string QxMo_getKey(const std::string& zeit, int firma);
// The display text of a time clause.
std::string QxMo_GetZeit(const std::string& zeit);
// Colour number of the current user row (cArtWahl "U") or host row.
int QxMo_GetAktivFarbe();
// Removes the rows of users that no longer exist from the command table
// and their states from aMonitorDBI, which it writes back.
void QxMo_DBFUpdate();

// The kind list of a command definition ("ALLE" without a form or MO_ART).
std::string QxMo_GetBefehlsArt(const std::string& name);
// A key of [HAUPTMASKE] of the definition's parameter form (nil without one).
Value QxMo_GetMSKWert(const std::string& name, const std::string& key);
// True for "ALLE", a user number of PW or a host of aHosts.
bool QxMo_pruefeUser(const std::string& kenn);
// Sets the target's activity state in aMonitorDBI and writes it back.
void QxMo_UpdateAktiv(const std::string& art, const std::string& kenn, const std::string& status = "U");
void QxMo_UpdateAktivAlle(const std::string& art = "U");
// True when a user of PW or a host of aHosts has the state "U".
bool QxMo_AenderungenVorhanden();
// Every user of PW off ("N", command file removed) or on (then one
// write-all run), by the window's switch (element 4 of aMSKVariablen).
void QxMo_DeaktiviereAlleUser();
// cHostBrowserArtKenn from the host list's cursor row (20 blanks beyond
// the hosts); reloads the host's command list.
void QxMo_HostBrowserRefresh();
// Appends (neu) or rewrites the current MONITOR record.
void QxMo_BefehlEdit(bool neu, const std::string& name, const std::string& art, const std::string& kenn,
                     const std::string& befehl, const std::string& para, const std::string& zeit = "",
                     const std::string& bez = "", int firma = 0, int aktiv = 1, const std::string& kat = "");

namespace fenster {

// Declares the administration's PRIVATE state shared by the window and
// the batch write: the four settings texts (with the loaded copies of
// QxMonitor.DBI and QxSocket.DBI), aHosts, the flags and tfKat.  Returns
// the host list.
Value verwaltungPrivate();
// A text field of the current record ("" for a field the table lacks).
std::string feldText(table::WorkArea& a, const char* name);
// A variable of the window (nil when it is not declared).
Value var(const char* name);
std::string text(const char* name);
// Reloads list n of the window with the action text; refreshes a named
// element of the window.
void laden(int n, const char* action);
void element(const char* name);
// The alias of the list in front (cArtWahl).
std::string listAlias();
// The key of the target of the list in front, padded to 20; empty with no
// host row.
std::string zielKenn(const std::string& art);
// The host at the host list's cursor; empty with no host row.
std::string hostAmCursor();
// The kind check of a command definition against a target kind: empty
// when allowed, else the refusal.
std::string artFehler(const std::string& name, const std::string& art);
// Whether the clerk may change the commands of the target: administrators
// every target, other clerks only their own.  Shows the refusal.
bool darfAendern(const std::string& art, const std::string& kenn);
// The lists' refresh after an add ("add"), a change ("change") or a
// switch, delete or paste, by the target kind.
void auffrischen(const std::string& wie, const std::string& art);
// The message box.
void meldung(const std::string& text);
std::string pad20(const std::string& s);
// QxMonitor.DBI written back from aMonitorDBI.
// Stores aMonitorDBI.  With aMonitorDBIGeladen (the text as the window
// loaded or last stored it) only what changed since is applied to the text
// as stored now, so changes another instance made meanwhile stay; both
// variables then hold the stored text.
void monitorDbiSchreiben();

}  // namespace fenster

}  // namespace qx::monitor
