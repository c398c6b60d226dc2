// Where the period tables live: the period folders, or the database server
// when the company has been switched to it (see intern.h).
#include "basics/function/helpers/dateiart.h"
#include "basics/function/records/dbfclose.h"
#include "platform/lang/error.h"
#include "platform/table/error.h"
#include "qxfibu/perioden/intern.h"
#include "qxfibu/perioden/perioden.h"

namespace qx::fibu::perioden {

bool amServer() {
  const table::WorkArea* info = table::areaByAlias("INFO");
  return info && info->server();
}

std::string periodenEngine() {
  const table::WorkArea* info = table::areaByAlias("INFO");
  return info && info->server() ? info->engine().name : std::string("DBFNTX");
}

bool vorhanden(const std::string& datei) { return amServer() ? Qxfile(datei, true) : Qxfile(datei); }

table::WorkArea* alleinOeffnen(const std::string& datei, const char* alias) {
  if (table::areaByAlias(alias)) closedbf(alias);
  const bool server = amServer();
  if (!vorhanden(datei) || (!server && !QxIfOpenExclusive(datei))) return nullptr;
  table::KeepArea keep;
  try {
    // (on the server the exclusive open itself is the check: nullptr when
    // another clerk uses the table)
    return table::useArea(true, periodenEngine(), datei, alias, false);
  } catch (const lang::RuntimeError&) {
    return nullptr;
  } catch (const table::TableError&) {
    return nullptr;
  }
}

bool frei(const std::string& datei) {
  if (!amServer()) return Qxfile(datei) && QxIfOpenExclusive(datei);
  if (!alleinOeffnen(datei, "QXFREIPRUEF")) return false;
  closedbf("QXFREIPRUEF");
  return true;
}

}  // namespace qx::fibu::perioden
