#include "qxfibu/common/ablage.h"

#include "basics/function/helpers/dateiart.h"
#include "platform/table/workarea.h"

namespace qx::fibu {

bool amServer() {
  const table::WorkArea* info = table::areaByAlias("INFO");
  return info && info->server();
}

std::string periodenEngine() {
  const table::WorkArea* info = table::areaByAlias("INFO");
  return info && info->server() ? info->engine().name : std::string("DBFNTX");
}

bool vorhanden(const std::string& datei) { return vorhanden(datei, amServer()); }

bool vorhanden(const std::string& datei, bool server) { return server ? Qxfile(datei, true) : Qxfile(datei); }

}  // namespace qx::fibu
