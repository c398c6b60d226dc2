// The payment run's tables: QXSZAHL, the template of the work tables of
// payment lines (ZWIKZ, ZWILD, ZWIGD, ZWIGDURV, ZWIKZAZV, per clerk ZWIKZ12,
// per association ZW<clerk><code>), which a run copies when its table is
// missing and against which an old table's structure is upgraded.
//
// One line per open item chosen for payment.  SATZNR is the item's record
// number in QXRECH as a right-aligned six-place text (the index key);
// KONTONR, SUCHKODE, RECH_NR (NUMMER), SAMMKENN have the widths of the
// open item's fields.  ZAHLUNG and SKONTO are signed (the kind the run pays
// positive); AUSGL 999999999.99 marks a line, it is no amount, so AUSGL has
// room for twelve digits.  SCHECKUEB is the cheque overflow of the
// collective cheque print (old tables may lack it).
#include "qxfibu/common/tabdef.h"

namespace qx::fibu {
namespace {

using namespace felder;

const TabellenRegistrar reg({
    {"QXSZAHL", "QXSZAHL.DBF", "SZAHL", "", false,
     {c("SATZNR", 6),       c("KONTONR", 7),       c("SUCHKODE", 15),     c("RECH_NR", 15),      c("RECHART", 1),
      c("SAMMKENN", 20),    c("BANK_KTO", 7),      c("UML_KTO", 7),       c("VERBAND", 3),       n("ZAHLUNG", 14, 2),
      n("SKONTO", 14, 2),   n("FW_ZAHLUNG", 14, 2), n("FW_SKONTO", 14, 2), n("RABATT", 14, 2),   n("FW_RABATT", 14, 2),
      n("KURSDIF", 14, 2),  n("AUSGL", 14, 2),     n("FW_AUSGL", 14, 2),  c("LFDNR", 12),       n("SCHECKUEB", 14, 2)},
     {{"QXSZAHL.NTX", "SATZNR"}},
     "Zahlung 35",
     "Template of the payment run's work tables: one payment line per open item"},
});

}  // namespace
}  // namespace qx::fibu
