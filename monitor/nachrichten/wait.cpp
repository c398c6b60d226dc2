// The user's message table QXWait_<user>.DBF with its text store
// QXWait_<user>_.DBF, beside the monitor's table QXMO_DBI: opened for the
// monitor's message box, made when missing.
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx::monitor {

namespace {

std::string waitOrdner() {
  return DirDbf("QXMO_DBI");
}

}  // namespace

// -1 when the table cannot be opened or made, else its work area number.
int QxWait_OpenDBF(const std::string& user) {
  if (user.empty() || user.find_first_of("\\/:*?\"<>|") != std::string::npos) return -1;
  const std::string base = waitOrdner() + "QXWait_" + user;
  table::KeepArea keep;
  try {
    if (!Qxfile(base + "_.DBF"))
      table::createTable(base + "_.DBF", {{"DATSVOR", 'N', 10, 0}, {"DATSZUR", 'N', 10, 0}, {"INHALT", 'C', 64, 0}});
    if (!Qxfile(base + ".DBF"))
      table::createTable(base + ".DBF", {{"VON", 'C', 5, 0},
                                         {"DATUM", 'C', 8, 0},
                                         {"ZEIT", 'C', 8, 0},
                                         {"BETREFF", 'C', 60, 0},
                                         {"SNRTEXT", 'N', 10, 0},
                                         {"GELESEN", 'L', 1, 0}});
    if (!table::areaByAlias("DBTWAIT")) table::useArea(true, "", base + "_.DBF", "DBTWAIT", true);
    table::WorkArea* a = table::areaByAlias("WAIT");
    if (!a) a = table::useArea(true, "", base + ".DBF", "WAIT", true);
    return a ? a->number() : -1;
  } catch (const std::exception&) {
    return -1;
  }
}

}  // namespace qx::monitor

QX_FUNCTION(QxWait_OpenDBF) { return qx::Value(qx::monitor::QxWait_OpenDBF(qx::lang::args::textOr(args[0]))); }
