// The client's side of the server's supervision: the alive check, which
// mails a warning when the server does not answer, and the reset request,
// which answers each server ticket in the shared reset directory ([SOCKET]
// RESET-DIR) with an exit ticket, so the server's next supervision pass
// restarts it.  Also the year entries of a company's STAT file.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::socket {

// Runs "Socket_pruef(.t.)" on the server; anything but true back calls
// QxEmail_SendSofort(account, recipient, subject).  "ok" always.
std::string Socket_AktivEmail(const lang::Value& konto, const lang::Value& empfaenger, const lang::Value& betreff);
// Writes "<name>.EXIT" beside every SOCKET*.SERVER of the reset directory
// (date, time, clerk number and name) and gives the number of tickets.
long long Socket_Reset();
// The clerk's reset request: five tries of Socket_Reset with a transfer
// window; true when a server ticket was answered.
bool Socket_PruefReset();

// [DATEI] ZUSATZ-<year> of the file [PARAMETER] STAT-DATEI of the company
// INI; "" without such a file.
lang::Value Stat_Zusatz(std::string_view jahr);

}  // namespace qx::socket
