// The settings of a connection to the database server and the TLS they
// ask for.  Without libpq: the connect library's SQL sessions, which reach
// their servers through ODBC drivers, follow the same TLS rules.
#pragma once

#include <string>
#include <string_view>

namespace qx::server {

struct ConnectSettings {
  std::string host;      // name or address of the server
  std::string port;      // "" = the server's default
  std::string database;
  std::string user;
  std::string passFile;  // the password file; "" = libpq's default
  // Who works through the connection: the server's activity view shows
  // "qx <clerk> <instance>" as the session's application, so lock and user
  // queries name the clerk and the program instance.
  std::string clerk;
  std::string instance;
  int timeoutSeconds = 10;
  // TLS to the server, in libpq's terms: "disable", "allow", "prefer",
  // "require", "verify-ca" or "verify-full" (the last two check the
  // server's certificate against the CA file, verify-full its name too);
  // "": the environment's PGSSLMODE, else see sslModeFor.  "require" is the
  // setting that relaxes the default check of a server elsewhere (TLS
  // without a certificate check).
  std::string sslMode;
  // The CA file the server's certificate is checked against; "": see
  // sslRootCertFor.
  std::string sslRootCert;
};

// The system's store of trusted CAs as one file (Debian's ca-certificates
// bundle), when it is there and readable; else "".
std::string systemCaFile();
// The CA file a connection with these settings checks the server against:
// the setting, else PGSSLROOTCERT, else libpq's ~/.postgresql/root.crt when
// it exists, else the system's store (systemCaFile); "" when there is none.
std::string sslRootCertFor(const ConnectSettings& s);
// The TLS mode a connection with these settings asks for: the setting,
// else PGSSLMODE, else "prefer" for a server on this machine (a local
// socket, localhost, 127.0.0.0/8, ::1; every host of a list, and
// PGHOSTADDR when it is set) and, for a server elsewhere, "verify-full"
// (certificate and host name checked) when there is a CA file to check it
// against (sslRootCertFor), else "require".  A mode libpq does not know
// throws TableError(Open) naming it.
std::string sslModeFor(const ConnectSettings& s);
// Is the host (a name, an address, a socket folder; "" libpq's default,
// PGHOST or the local socket) this machine?  An address in PGHOSTADDR,
// which libpq connects to instead of the host's address, must be too.
bool loopbackHost(std::string_view host);
// What a refused connection's message says of its TLS, in a few words
// ("" when the refusal is none of TLS): the server's certificate not signed
// by the CA file caFile, not naming the host, or no TLS on the server.
std::string tlsRefusal(const std::string& message, const std::string& mode, const std::string& caFile,
                       const std::string& host);

}  // namespace qx::server
