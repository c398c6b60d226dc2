// The database server's client on PostgreSQL: the client behind the
// session object QxADS when a company works through the server.
//
// A company switches to the server with PARAMETER/ADS ("ON" or "DEF") and
// names its server in the company INI, section PARAMETER:
//   ADS-HOST       the server's name or address (without it the company
//                  has no server here and the start stops with its message)
//   ADS-PORT       the port ("" = the server's default, 5432)
//   ADS-DATENBANK  the database
//   ADS-BENUTZER   the server's user for the company
//   ADS-PASSDATEI  optional: the server's password file to use (else the
//                  PGPASSFILE environment variable or ~/.pgpass); the INI
//                  never holds the password itself
// The connection uses TLS when the server offers it.  The start of table
// access installs this client (installServerClientFor) before it makes the
// session object, when ADS is on and ADS-HOST is set.
//
// Sessions open the catalogue's tables by path: the folder is a schema on
// the server, the file's base name the table (platform/server/session.h).
// Management calls answer from the server's lock and activity views: a
// lock's owner is the clerk (cp_sbnr, else the system user) and the program
// instance (process id) the connection is named after.
#pragma once

#include <memory>
#include <string>

#include "basics/function/catalogue/qxads.h"
#include "platform/lang/value.h"

namespace qx::ads {

// Result codes of the server client (0 = success).
inline constexpr int kServerUnreachable = 7000;   // no connection to the server
inline constexpr int kServerLoginRefused = 7001;  // the server refused the user or password
inline constexpr int kServerNotConfigured = 7002; // the company INI names no server
inline constexpr int kServerNoLock = 7010;        // nobody holds the lock asked for
inline constexpr int kServerQueryFailed = 7011;   // the server refused a query
inline constexpr int kServerNoHandle = 7012;      // an unknown connection handle
inline constexpr int kServerUnsupported = 7013;   // no server counterpart (data dictionaries)

// A new client; its sessions read the connection settings from the company
// INI (the public aINIFirma) when they are made.
std::shared_ptr<Client> newServerClient();

// Installs the server client when the company INI switches the server on
// and names it (and the installed client is not already a server client or
// one a test installed); true when the server client is in use afterwards.
bool installServerClientFor(const lang::Value& firmaIni);

}  // namespace qx::ads
