// The demo's masks of the other payments: the posting mask "FI SONSZ BUCH"
// (booking period and voucher date of the posting, F10 posts), written
// afresh into the mask tables by the demo generator (QxSonsZDemo).
#include "platform/lang/registry.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu {

void QxSonsZDemo() {
  definition::maskenOeffnen();
  definition::eingabe("FI SONSZ BUCH", "Sonstige Zahlungen verbuchen",
                      {{"Buchungsperiode", {"  1", "cPeriode", 6, 1, 22, "999999"}},
                       {"Belegdatum", {"  2", "cBelDat", 8, 2, 22, "99999999"}}});
  definition::maskenSchliessen();
}

}  // namespace qx::fibu

QX_FUNCTION(QxSonsZDemo) {
  qx::fibu::QxSonsZDemo();
  return qx::lang::Value();
}
