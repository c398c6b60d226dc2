/*
 * Decides whether period tables are looked for on the database server or in the folder, and opens
 * them there. The free functions read the work area INFO at each call, while FirmenAblage settles
 * the place once in its constructor and its methods follow that choice.
 */
#include "basics/function/helpers/pfad.h"
#include "qxfibu/common/ablage.h"

#include "basics/function/catalogue/qxads_server.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/qxopen_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "platform/os/fileops.h"
#include "platform/table/workarea.h"

namespace qx::fibu {

// Without an open INFO the answer is false, so the folder is used.
bool amServer() {
  const table::WorkArea* info = table::areaByAlias("INFO");
  return info && info->server();
}

std::string periodenEngine() {
  const table::WorkArea* info = table::areaByAlias("INFO");
  return info && info->server() ? info->engine().name : std::string("DBFNTX");
}

bool vorhanden(const std::string& datei) { return vorhanden(datei, amServer()); }

// (on the server one question to its catalogue: opening the table to see
// whether it is there costs a round of statements and the catalogue's copy)
bool vorhanden(const std::string& datei, bool server) {
  if (!server) return Qxfile(datei);
  return QxADSAktiv() ? QxServerHatTabelle(datei) : Qxfile(datei, true);
}

FirmenAblage::FirmenAblage(const std::string& firmenDir, bool eigene) : eigene_(eigene) {
  if (eigene_) {
    server_ = amServer();
    // ini_ stays empty here; the methods use it only for another company.
    return;
  }
  const std::string ini = PruefBackSlash(firmenDir) + "QXFIRMA.INI";
  // Without the settings file server_ stays false and the company is read from its folder.
  if (!os::exists(QxGetDir(ini))) return;
  ini_ = INIRead(ini);
  server_ = ini_.isArray() && ads::ServerCompany(ini_);
}

bool FirmenAblage::vorhanden(const std::string& datei) const {
  if (eigene_) return fibu::vorhanden(datei, server_);
  return server_ ? ads::ServerExistsFor(ini_, QxGetDir(datei)) : Qxfile(datei);
}

table::WorkArea* FirmenAblage::oeffnen(const std::string& datei, const std::string& alias) const {
  if (server_ && !eigene_) return ads::ServerOpenFor(ini_, QxGetDir(datei), alias);
  // Only the own company on the server gets the register's engine, so INFO has to be open still.
  return table::useArea(true, server_ ? periodenEngine() : std::string("DBFNTX"), datei, alias, true, true);
}

}  // namespace qx::fibu
