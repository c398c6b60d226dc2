// The account re-mapping table QXFUMDEF of the classic DATEV export: the
// DATEV number of an account (DatevSetUmdef), the table made when the
// company has none, completed from the chart of accounts and maintained in
// the search list "FI DATEV UMD" with the entry mask "FI DATEV UMDEF".
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/datev/klassisch.h"
#include "qxfibu/datev/datev_intern.h"

namespace qx::fibu::datev {

using lang::Value;

namespace {

// Calls a function by its registered name; a name that is not registered is passed over silently,
// and the result is dropped either way.
void rufe(const char* name, std::initializer_list<Value> args) {
  if (lang::isFunction(name)) lang::callFunction(name, args);
}

}  // namespace

// A filled DATEV field replaces the account, a blank one falls back to cKonto. Only leading digits
// count: 8400 mapped to 8401 gives 8401, a DATEV text of 12A gives 12, and ABC without a mapping
// gives 0.
long long DatevSetUmdef(const std::string& cKonto) {
  const std::string datev = textVon(QXSEEK("UMDEF", 1, Value(cKonto), Value("UMDEF->DATEV")));
  return static_cast<long long>(zahlVon(val(leer(datev) ? cKonto : datev)));
}

void umdefPruefen() {
  const std::string dir = firmaVerzeichnis();
  if (!Qxfile(dir + "QXFUMDEF.DBF")) {
    if (const TabellenDef* d = tabelle("QXFUMDEF")) tabelleAnlegen(*d, dir);
    rufe("QxIndex", {Value("QXFUMDEF"), Value(false)});
  }
  // Catches a table that is there while its index file is gone.
  if (!Qxfile(dir + "QXUMDEF.NTX")) rufe("QxIndex", {Value("QXFUMDEF")});
}

// Needs KTO and UMDEF open already; without either it returns 0 and shows no list.
int DatevUmdef() {
  table::WorkArea* kto = table::areaByAlias("KTO");
  table::WorkArea* umdef = table::areaByAlias("UMDEF");
  if (!kto || !umdef) return 0;
  // The loop ends at the first record whose ART is not S, so it relies on order 2 keeping these
  // accounts together.
  QXSEEK("KTO", 2, Value("S"), Value(""), 2);
  table::selectArea(kto->number());
  for (; !kto->eof() && feld(*kto, "ART") == "S"; kto->skip(1)) {
    const std::string nr = feld(*kto, "KONTONR");
    const Value r = QXSEEK("UMDEF", 1, Value(nr));
    // Accounts that already have a record are skipped, so their values stay and a repeated run
    // adds no duplicates.
    if (!(r.isText() && r.text() == kEofMarker)) continue;
    table::selectArea(umdef->number());
    umdef->append();
    // DATEV stays blank here, so DatevSetUmdef still yields the account's own number.
    umdef->put("KONTONR", Value(nr));
    table::selectArea(kto->number());
  }
  rufe("QxIndex", {Value("QXFUMDEF"), Value(false)});
  opendbf("QXFUMDEF", "UMDEF", "UMDEF", true, "", false);
  // Fetched anew by alias, since the table has just been reopened.
  if (table::WorkArea* u = table::areaByAlias("UMDEF")) {
    u->setOrder(1);
    u->goTop();
  }
  rufe("QXSUCHE", {Value("FI DATEV UMD"), Value("UMDEF")});
  return 0;
}

int DatevDefUmdef() {
  rufe("QXEMASK", {Value("FI DATEV UMDEF"), Value("/Q=27 /Q=-9")});
  // The key left here moves the search list one row down after the mask.
  lang::setVariable("aFuncTastaturFolge", Value::array({Value(65576LL)}));
  return 1;
}

}  // namespace qx::fibu::datev

namespace {
namespace dv = qx::fibu::datev;
using qx::lang::Value;
using qx::lang::args::textOr;
QX_FUNCTION(DatevSetUmdef) { return Value(dv::DatevSetUmdef(textOr(args[0], ""))); }
QX_FUNCTION(DatevUmdef) { return Value(static_cast<long long>(dv::DatevUmdef())); }
QX_FUNCTION(DatevDefUmdef) { return Value(static_cast<long long>(dv::DatevDefUmdef())); }
}  // namespace
