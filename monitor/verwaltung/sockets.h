// The socket settings file QxSocket.DBI (the client's section PARAMETER,
// the template DEFAULT, one section per socket server) and the checks of
// its editors: ports, address lists and the form of an e-mail address.
#pragma once

#include <string>
#include <vector>

#include "platform/lang/value.h"

namespace qx::monitor::sockets {

using lang::Value;

// A port entry: an optional address, a colon and the port, or the port
// alone.  The port is read as a decimal number (blanks around it allowed,
// nothing else), never evaluated; valid from 1025 to 65535.
bool portGueltig(const Value& eintrag);
// The port text alone (after the first colon, else the whole text).
bool portTextGueltig(const std::string& port);
// A list typed as one text split at every comma; blanks stay part of the
// entries (an empty text gives one empty entry).
std::vector<std::string> kommaListe(const std::string& text);
// The form of an e-mail address as the monitor accepts it.
bool emailGueltig(const std::string& adresse);

}  // namespace qx::monitor::sockets
