// The turnover-refund statement of a refund run (URV_Excel): the item RECH
// stands on is made into, shown or printed from its customer's workbook by
// the statement writer the SEPA refund orders share (sepa::urvStatement),
// with the run's folders cURVDir and cURVQxDir completed in place.  The
// batch print URV_ExcelStapeldruck prints the statements of the run's
// proposal lines after passing over the number the clerk gives.
#include <string>

#include "basics/function/helpers/fortschritt.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"
#include "qxfibu/zahlung/zahlmedien.h"

namespace qx::fibu::zahlmedien {

using lang::Value;

int URV_Excel(bool lDruck) {
  table::WorkArea* rech = table::areaByAlias("RECH");
  const bool da = rech && !rech->eof();
  const std::string nummer = da ? feld(*rech, "NUMMER") : std::string();
  const std::string samm = da ? feld(*rech, "SAMMKENN") : std::string();
  if (leer(samm)) return sepa::meldung("Nicht als Einmal-Beleg definiert oder Adresse fehlt !"), 0;
  varSetzen("cURVDir", Value(sepa::urvOrdner(textVar("cURVDir"))));
  varSetzen("cURVQxDir", Value(sepa::urvOrdner(textVar("cURVQxDir"))));
  table::KeepArea keep;
  return sepa::urvStatement(nummer, samm, lDruck, textVar("cURVDir"), textVar("cURVQxDir"));
}

int URV_ExcelStapeldruck() {
  lang::PrivateScope scope;
  lang::declarePrivate("nUspring", Value(0));
  lang::setVariable("n_lkey", Value(0));
  if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("FI URV DRUCK"), Value("Q=27 Q=-9")});
  if (lkey() != -9) return 0;
  table::WorkArea& sz = satz::areaOf("SZAHL", "URV_EXCELSTAPELDRUCK");
  QxProgressStart("FI KZ PROGRESS", "Druck URV");
  QxProgressSet(static_cast<double>(sz.lastRec()), "Druck URV \x81" "ber Excel");
  int uspring = static_cast<int>(varZahl("nUspring"));
  table::selectArea(sz.number());
  for (sz.goTop(); !sz.eof(); sz.skip(1)) {
    QxProgressLauf();
    if (zahl(sz, "ZAHLUNG") == 0 || leer(feld(sz, "SATZNR"))) continue;
    if (uspring > 0) {
      --uspring;
      continue;
    }
    if (lang::isFunction("go_krech")) lang::callFunction("go_krech", {});
    URV_Excel(true);
    table::selectArea(sz.number());
  }
  QxProgressENDE();
  return 0;
}

}  // namespace qx::fibu::zahlmedien

namespace {

using qx::lang::Value;
namespace zm = qx::fibu::zahlmedien;

}  // namespace

QX_FUNCTION(URV_Excel) { return Value(zm::URV_Excel(args.size() > 0 && args[0].isLogical() && args[0].logical())); }
QX_FUNCTION(URV_ExcelStapeldruck) { return Value(zm::URV_ExcelStapeldruck()); }
