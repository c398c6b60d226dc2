// The socket client's command function: one call connects to the server of
// XP_SocketServer, logs the clerk on (START with a one-time proof, see
// anfrage.h), runs a list of commands and logs off (ENDE).
//
// The command list: a text (one FUNCT call), one command array
// {word, parameters...}, or an array of command arrays and texts.  Words:
//   COPY, COPYFROM        {word, source, target}          plain transfer
//   COPYZIP, COPYFROMZIP  {word, source, target}          packed (gepackt.h)
//   DIR_COPYFROMZIP[ options] {word, folders, server base, local base}
//   anything else         {word, payload}: answered by "Ret"
// aReturn gets one entry per command started ("no" until it completes).
// A fetched file is written to the target this call names, never to a name
// the server's answer gives.  Errors: nFehlerStatus/cFehlerText of
// XP_SocketServer (1 client switched off, 2 no connection, 4 a command or
// the logon/logoff failed: "ERROR: Kopierfehler ").
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::socket {

// The transfer window (the form QXSOCKET_TRANSFER.MSK in a form thread of
// its own, when the form is installed); its cargo is the text it shows.
struct TransferFenster {
  lang::Value thread;
  void start();
  void text(const std::string& t, bool ok = false);
  void stop();
};

bool QxSocketBefehl(const lang::Value& xBefehl, lang::Value& aReturn, bool okWarten = true, int nWartezyklus = 5);

}  // namespace qx::socket
