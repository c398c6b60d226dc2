// Opening period tables alone through the company's engine (the folder or
// the database server, see qxfibu/common/ablage.h).
#include "basics/function/helpers/dateiart.h"
#include "basics/function/records/dbfclose.h"
#include "platform/lang/error.h"
#include "platform/table/error.h"
#include "qxfibu/perioden/intern.h"
#include "qxfibu/perioden/perioden.h"

namespace qx::fibu::perioden {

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
