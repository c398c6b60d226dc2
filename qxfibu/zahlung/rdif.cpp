// DZ_RDIF, FwDZ_RDIF, DZ_BEZ and FwDZ_BEZ by name work on the current record of the current
// work area when it is a table of open items (it has BETRAG and BIS_ZAHL:
// QXRECH under any alias, its archive twin), else on the work area RECH.
#include "qxfibu/zahlung/rdif.h"

#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::zahlung {

double DZ_RDIF(table::WorkArea& r) {
  return chck(zahl(r, "BETRAG") - zahl(r, "BIS_ZAHL") - zahl(r, "BIS_SKONTO") - zahl(r, "BIS_GUT") - zahl(r, "BIS_SONS"));
}

double FwDZ_RDIF(table::WorkArea& r) {
  return zahl(r, "FW_BETRAG") - zahl(r, "FW_BIS_ZAH") - zahl(r, "FW_BIS_SKO") - zahl(r, "FW_BIS_SON");
}

double DZ_BEZ(table::WorkArea& r) {
  return zahl(r, "BIS_ZAHL") + zahl(r, "BIS_SKONTO") + zahl(r, "BIS_GUT") + zahl(r, "BIS_SONS");
}

double FwDZ_BEZ(table::WorkArea& r) { return zahl(r, "FW_BIS_ZAH") + zahl(r, "FW_BIS_SKO") + zahl(r, "FW_BIS_SON"); }

namespace {

table::WorkArea& posten(const char* name) {
  table::WorkArea* a = table::currentArea();
  if (a && a->fieldPos("BETRAG") > 0 && a->fieldPos("BIS_ZAHL") > 0) return *a;
  return satz::areaOf("RECH", name);
}

}  // namespace
}  // namespace qx::fibu::zahlung

namespace {
using qx::lang::Value;
namespace z = qx::fibu::zahlung;
QX_FUNCTION(DZ_RDIF) { return qx::fibu::geldWert(z::DZ_RDIF(z::posten("DZ_RDIF"))); }
QX_FUNCTION(FwDZ_RDIF) { return Value(z::FwDZ_RDIF(z::posten("FwDZ_RDIF"))); }
QX_FUNCTION(DZ_BEZ) { return Value(z::DZ_BEZ(z::posten("DZ_BEZ"))); }
QX_FUNCTION(FwDZ_BEZ) { return Value(z::FwDZ_BEZ(z::posten("FwDZ_BEZ"))); }
}  // namespace
