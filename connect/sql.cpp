// The SQL session of a connect client: the ODBC connection text of its
// [SQL] settings and the session opened with it into the run's oSession.
// Neither the password nor the connection text is shown or logged.
#include <string>

#include "basics/function/ini/ini.h"
#include "connect/connect.h"
#include "platform/odbc/odbc.h"
#include "platform/lang/registry.h"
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
  return t + ";OPTION=3";
}

int QxCo_SQLConnect() {
  Value ini;
  lang::tryGetVariable("aMandantINI", ini);
  const Value keys = INIFindAlle(ini, "SQL");
  if (!keys.isArray() || keys.arr().items.empty()) {
    QxCo_LogEintrag("QXCO_FEHLER", "SQL: Keine SQL-Daten hinterlegt");
    return 1;
  }
  std::string text = verbindungsText(ini);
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
