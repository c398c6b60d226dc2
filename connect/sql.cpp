// The SQL session of a connect client: the ODBC connection text of its
// [SQL] settings and the session opened with it into the run's oSession.
// Neither the password nor the connection text is shown or logged.
#include <string>

#include "basics/function/ini/ini.h"
#include "connect/connect.h"
#include "platform/odbc/odbc.h"
#include "platform/lang/registry.h"
#include "platform/server/settings.h"
#include "platform/table/error.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::connect {

namespace {

const char* const kStandardTreiber = "DRIVER={MySQL ODBC 5.1 Driver}";

std::string sqlWert(const Value& ini, const char* key) {
  const Value v = INIFind(ini, Value("SQL"), key);
  if (v.isText()) return v.text();
  if (v.isNumber()) return textutil::trim(lang::callFunction("STR", {v}).text());
  return {};
}

// The password in plain text for the login: a protected value opened
// with the connect key, a plain one as it stands.
std::string passwort(const Value& ini) {
  std::string klar;
  passwortKlar(sqlWert(ini, "PASSWORT"), klar);
  return klar;
}

// TLS to the SQL server by the rules of the company's database server
// (server::sslModeFor over the [SQL] keys SSLMODE, libpq's modes, and
// SSLROOTCERT, the CA file): on loopback the driver's default, elsewhere
// TLS required, with the certificate and host name checked where there
// is a CA file (the setting's, else the system's store).  In the driver's
// words: psqlODBC takes the mode as SSLmode and the CA file through libpq's
// sslrootcert (pqopt); the MariaDB/MySQL driver FORCETLS=1 for TLS and
// SSLVERIFY=1 with SSLCA for the check (certificate and host name).
std::string tlsText(const Value& ini, const std::string& treiber) {
  server::ConnectSettings s;
  s.host = sqlWert(ini, "SERVERNAME");
  s.sslMode = textutil::trim(sqlWert(ini, "SSLMODE"));
  s.sslRootCert = textutil::trim(sqlWert(ini, "SSLROOTCERT"));
  const std::string mode = server::sslModeFor(s);
  // (on loopback the driver's own default)
  if (mode == "prefer" && s.sslMode.empty()) return {};
  const bool pruefen = mode == "verify-ca" || mode == "verify-full";
  const std::string ca = pruefen ? server::sslRootCertFor(s) : s.sslRootCert;
  if (textutil::upperAscii(treiber).find("POSTGRESQL") != std::string::npos) {
    std::string t = ";SSLmode=" + mode;
    // (libpq's conninfo quoting inside the driver's braces)
    if (!ca.empty()) {
      std::string wert;
      for (char c : ca) wert += (c == '\\' || c == '\'') ? std::string("\\") + c : std::string(1, c);
      t += ";pqopt=" + odbc::odbcValue("sslrootcert='" + wert + "'");
    }
    return t;
  }
  if (mode == "disable" || mode == "allow" || mode == "prefer") return {};
  std::string t = ";FORCETLS=1";
  if (pruefen) t += ";SSLVERIFY=1";
  if (!ca.empty()) t += ";SSLCA=" + odbc::odbcValue(ca);
  return t;
}

}  // namespace

bool postgresMandant(const Value& mandantIni) {
  return INIFindUpper(mandantIni, Value("SQL"), "TREIBER").find("POSTGRESQL") != std::string::npos;
}

std::string verbindungsText(const Value& ini) {
  std::string treiber = sqlWert(ini, "TREIBER");
  if (treiber.empty()) treiber = kStandardTreiber;
  const std::string port = sqlWert(ini, "PORT");
  std::string t = "DBE=ODBCDBE;" + treiber + ";SERVER=" + sqlWert(ini, "SERVERNAME");
  if (!port.empty()) t += ";PORT=" + port;
  t += ";DATABASE=" + sqlWert(ini, "DATENBANK");
  if (textutil::upperAscii(treiber).find("MYSQL ODBC 5.1") != std::string::npos)
    t += ";UID=" + sqlWert(ini, "BENUTZERNAME") + ";PWD=" + odbc::odbcValue(passwort(ini));
  else
    t += ";USER=" + sqlWert(ini, "BENUTZERNAME") + ";PASSWORD=" + odbc::odbcValue(passwort(ini));
  return t + tlsText(ini, treiber) + ";OPTION=3";
}

int QxCo_SQLConnect() {
  Value ini;
  lang::tryGetVariable("aMandantINI", ini);
  const Value keys = INIFindAlle(ini, "SQL");
  if (!keys.isArray() || keys.arr().items.empty()) {
    QxCo_LogEintrag("QXCO_FEHLER", "SQL: Keine SQL-Daten hinterlegt");
    return 1;
  }
  std::string text;
  try {
    text = verbindungsText(ini);
  } catch (const table::TableError& e) {
    // an unknown TLS mode of the settings
    QxCo_LogEintrag("QXCO_FEHLER", std::string("SQL: ") + e.what());
    return 1;
  }
  auto session = std::make_shared<OdbcSession>(text);
  for (char& c : text) c = '\0';
  lang::setVariable("oSession", sessionValue(session));
  if (!session->isConnected()) {
    QxCo_LogEintrag("QXCO_FEHLER", "SQL: Verbindung zum SQL-Server konnte nicht hergestellt werden!");
    // The driver's reason on the same line (it holds no password).
    if (!session->lastError().empty()) QxCo_LogEintrag("QXCO_FEHLER", "; " + session->lastError());
    session->disconnect();
    return 1;
  }
  return 0;
}

}  // namespace qx::connect

namespace {
QX_FUNCTION(QxCo_SQLConnect) { return qx::lang::Value(static_cast<long long>(qx::connect::QxCo_SQLConnect())); }
}  // namespace
