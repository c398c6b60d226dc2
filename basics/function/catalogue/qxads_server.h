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
//
// A data dictionary is the server schema of its folder (its tables and
// their catalogue): the dictionary connection logs in as the dictionary's
// administrator (the installation's settings) into that schema, a table is
// in it when it is on the server.  Replication (publication, articles,
// subscription) has no counterpart here and answers kServerUnsupported: the
// server's own replication is set up on the target server with the
// source's login kept in its catalogue, and the target is named by a share
// path, not by a server.
#pragma once

#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "basics/function/catalogue/qxads.h"
#include "platform/lang/value.h"

namespace qx::table {
class WorkArea;
}

namespace qx::ads {

// Result codes of the server client (0 = success).
inline constexpr int kServerUnreachable = 7000;   // no connection to the server
inline constexpr int kServerLoginRefused = 7001;  // the server refused the user or password
inline constexpr int kServerNotConfigured = 7002; // the company INI names no server
inline constexpr int kServerNoDatabase = 7003;    // the server answered: it has no database of that name
inline constexpr int kServerNoLock = 7010;        // nobody holds the lock asked for
inline constexpr int kServerQueryFailed = 7011;   // the server refused a query
inline constexpr int kServerNoHandle = 7012;      // an unknown connection handle
inline constexpr int kServerUnsupported = 7013;   // no server counterpart (replication, dictionary files)
inline constexpr int kServerNoTable = 7014;       // the table (or a dictionary's folder) is not on the server

// A new client; its sessions read the connection settings from the company
// INI (the public aINIFirma) when they are made.
std::shared_ptr<Client> newServerClient();

// Installs the server client when the company INI switches the server on
// and names it (and the installed client is not already a server client or
// one a test installed); true when the server client is in use afterwards.
bool installServerClientFor(const lang::Value& firmaIni);

// The transfer tool (platform/server/transfer.h) through the connected
// company's session, else one made from the company INI for the call: a
// DBF table with its index files up to the server, a server table down to
// a DBF table with NTX files.  The record count; failures raise runtime
// errors naming the table.  By name: QxADSUpload(cDBF, aNTX, lReplace),
// QxADSDownload(cServerPfad, cZielDBF).  withOrders false: the DBF table
// alone, without its NTX files (a working copy read through, or given
// orders of its own).
std::uint32_t ServerUpload(const std::string& dbf, const std::vector<std::string>& ntx, bool replace);
std::uint32_t ServerDownload(const std::string& serverPath, const std::string& targetDbf, bool withOrders = true);
// The server table of successorPath put in the place of the table of path
// in one server transaction, the table kept as backupPath's
// (server::exchange), through the connected company's session.
void ServerExchange(const std::string& path, const std::string& successorPath, const std::string& backupPath);
// The change stamp of a table on the server (seconds since 1970 UTC, to
// the minute: the last append, write, pack or zap, an uploaded table's file
// date) through the connected company's session; nullopt when there is no
// session, the table is not on the server or keeps no stamp.  Failures
// raise runtime errors naming the table.  settled, when given: the stamp's
// minute is over, so any later change of the table moves it.
std::optional<std::int64_t> ServerChanged(const std::string& path, bool* settled = nullptr);
// Another company's tables, by that company's own INI (its aINIFirma as
// read from its folder): does it work on a database server (ADS "ON" or
// "DEF" with ADS-HOST named)?  Its table by path opened on its server, in
// a new work area under the alias, shared and read-only (nullptr when
// another session's exclusive use refuses it), or asked for there.  The
// connected company's session serves when it is the same server, database
// and user; else a session of the other company's own settings.  A refused
// connection raises the server's message naming the table, never a
// fallback to the company's folder.
bool ServerCompany(const lang::Value& firmaIni);
table::WorkArea* ServerOpenFor(const lang::Value& firmaIni, const std::string& path, const std::string& alias);
bool ServerExistsFor(const lang::Value& firmaIni, const std::string& path);
// Every table of the catalogue that lies in a folder of the company, with
// the index files its entry names (those that exist), uploaded (a table
// already on the server is replaced); each table's path and record count.
// By name: QxADSUploadFirma().
std::vector<std::pair<std::string, std::uint32_t>> ServerUploadFirma();

}  // namespace qx::ads
