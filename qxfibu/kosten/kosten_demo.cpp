// The demo company's cost accounting: the company folder's empty cost
// journal (the template each period's own journal is copied from on its
// first posting) and the master set with its take-over from the ledger's
// cost centres, cost units and cost-centre accounts (QxKostenDemo, run by
// the demo generator).
#include "platform/lang/registry.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/kosten/klr.h"

QX_FUNCTION(QxKostenDemo) {
  const qx::fibu::TabellenDef* d = qx::fibu::tabelle("QXK_BU");
  const bool ok = d && qx::fibu::tabelleAnlegen(*d, qx::fibu::firmaVerzeichnis());
  if (ok) qx::fibu::kosten::KLR_OpenDBF();
  return qx::lang::Value(ok);
}
