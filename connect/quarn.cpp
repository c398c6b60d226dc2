// The delete run of the Quarn transfer in Quarn's SQL database: the
// accounting program calls it by name with the connect client's number and
// the cut-off day; it opens the client itself and closes everything it
// opened on every path, the caller's work area current again.
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/records/dbfclose.h"
#include "connect/connect.h"
#include "platform/odbc/odbc.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::connect {

namespace {

bool achtZiffern(std::string_view s) {
  if (s.size() != 8) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

int QxCo_QuarnLoeschLauf(std::string_view mandantNr, std::string_view datum) {
  const int vorher = table::currentAreaNumber();
  // The cut-off day is checked before anything is opened; it goes into the
  // statement only as a bound value.
  if (!achtZiffern(datum)) {
    QxMsgBox("Quarn-L\x94schlauf: ung\x81ltiger Stichtag \"" + std::string(datum) + "\"");
    return 1;
  }
  odbc::odbcEngine();

  lang::PrivateScope scope;
  lang::declarePrivate("cMandantVerz", Value(""));
  lang::declarePrivate("oSession", Value());
  auto schliessen = [&] {
    if (auto s = sessionOf(lang::getVariable("oSession"))) s->disconnect();
    QxCo_CloseMandant();
    closedbf("CONNECTSYS");
    table::selectArea(vorher);
  };

  try {
  // A client table that cannot be opened (or a client whose tables
  // cannot) finds no client.
  bool offen = false;
  try {
    opendbf("QXCO_SYS", "CONNECTSYS", {}, false);
    if (table::WorkArea* s = table::areaByAlias("CONNECTSYS")) s->goTop();
    offen = QxCo_OpenMandant(mandantNr);
  } catch (const std::exception&) {
    offen = false;
  }
  if (!offen) {
    schliessen();
    QxMsgBox("Konfiguration: Mandantennummer ung\x81ltig");
    return 1;
  }
  lang::setVariable("cMandantVerz", Value(mandantVerz()));
  if (QxCo_SQLConnect() == 1) {
    schliessen();
    QxMsgBox("Fehler beim Verbinden mit dem SQL Server");
    return 1;
  }
  auto session = sessionOf(lang::getVariable("oSession"));
  const bool ok = session && session->execute("DELETE FROM buch WHERE fif0rf2 < ?", {std::string(datum) + "000000"});
  if (!ok) {
    // The server's reason into the client's error log (it holds no password).
    QxCo_LogEintrag("QXCO_FEHLER", "Quarn-L\x94schlauf: " + (session ? session->lastError() : std::string()));
    schliessen();
    QxMsgBox("Quarn-L\x94schlauf: die Buchungen konnten nicht gel\x94scht werden");
    return 1;
  }
  schliessen();
  return 0;
  } catch (...) {
    schliessen();
    throw;
  }
}

}  // namespace qx::connect

namespace {
using qx::lang::args::textOr;
QX_FUNCTION(QxCo_QuarnLoeschLauf) {
  return qx::lang::Value(static_cast<long long>(qx::connect::QxCo_QuarnLoeschLauf(textOr(args[0]), textOr(args[1]))));
}
}  // namespace
