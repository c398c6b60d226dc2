// The demo company's DATEV settings (QxDatevDemo, run by the demo
// generator): DATEV's automatic accounts of QXDATEV.INI marked in the
// chart, and the reverse-charge key R19 (DATEV code 94) given the L+L
// situation 190.  QXDATEV.INI, the settings QxVerarbeitungDATEV.DBI and
// the forms are text files of the demo installation.
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/datev/datev.h"

namespace {

using qx::lang::Value;

bool demo() {
  if (!qx::table::areaByAlias("KTO")) qx::opendbf("QXKTO");
  if (!qx::table::areaByAlias("INFO")) qx::opendbf("QXINFO");
  if (!qx::table::areaByAlias("KTO") || !qx::table::areaByAlias("INFO")) return false;
  qx::fibu::datev::DATEV_SetKtoAuto();
  qx::table::KeepArea keep;
  const Value r = qx::QXSEEK("INFO", 1, Value("ST" + qx::fibu::pad("R19", 15)));
  if (r.isText() && r.text() == qx::kEofMarker) return true;
  qx::table::WorkArea& info = *qx::table::areaByAlias("INFO");
  qx::table::selectArea(info.number());
  if (!qx::satzlock()) return false;
  info.put("TEXT8", Value(qx::fibu::pad(qx::fibu::feld(info, "TEXT8").substr(0, 3), 3) + "190"));
  info.unlock();
  return true;
}

}  // namespace

QX_FUNCTION(QxDatevDemo) { return Value(demo()); }
