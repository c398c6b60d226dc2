// The payment run's tables: QXSZAHL, the template of the work tables of
// payment lines (ZWIKZ, ZWILD, ZWIGD, ZWIGDURV, ZWIKZAZV, per clerk ZWIKZ12,
// per association ZW<clerk><code>), which a run copies when its table is
// missing and against which an old table's structure is upgraded; and
// QXUML, the posted payment lines.
//
// One line per open item chosen for payment.  SATZNR is the item's record
// number in QXRECH as a right-aligned six-place text (the index key);
// KONTONR, SUCHKODE, RECH_NR (NUMMER), SAMMKENN have the widths of the
// open item's fields.  ZAHLUNG and SKONTO are signed (the kind the run pays
// positive); AUSGL 999999999.99 marks a line, it is no amount, so AUSGL has
// room for twelve digits.  SCHECKUEB is the cheque overflow of the
// collective cheque print (old tables may lack it).  BUCHRECNO is the
// posting's mark of the line: 0 not posted, -1 its posting under way
// (written before its first booking), else the journal line of its
// bookings (999999 when it booked none).
//
// QXUML receives each posted line with a payment, as it stood after its
// posting (the offset taken off ZAHLUNG), with the period, the run's kind,
// the clerk and the day of the posting.
#include "qxfibu/common/tabdef.h"

namespace qx::fibu {
namespace {

using namespace felder;

const table::Structure kZeile = {
    c("SATZNR", 6),       c("KONTONR", 7),       c("SUCHKODE", 15),     c("RECH_NR", 15),      c("RECHART", 1),
    c("SAMMKENN", 20),    c("BANK_KTO", 7),      c("UML_KTO", 7),       c("VERBAND", 3),       n("ZAHLUNG", 14, 2),
    n("SKONTO", 14, 2),   n("FW_ZAHLUNG", 14, 2), n("FW_SKONTO", 14, 2), n("RABATT", 14, 2),   n("FW_RABATT", 14, 2),
    n("KURSDIF", 14, 2),  n("AUSGL", 14, 2),     n("FW_AUSGL", 14, 2),  c("LFDNR", 12),       n("SCHECKUEB", 14, 2),
    n("BUCHRECNO", 10)};

const TabellenRegistrar reg([]() -> std::vector<TabellenDef> { return {
    {"QXSZAHL", "QXSZAHL.DBF", "SZAHL", "", false, kZeile,
     {{"QXSZAHL.NTX", "SATZNR"}},
     "Zahlung 35",
     "Template of the payment run's work tables: one payment line per open item"},
    {"QXUML", "QXUML.DBF", "UML", "", false,
     mitFeldern(kZeile, {c("PERIODE", 6), c("BUCHART", 2), c("SACHBE", 3), c("BUCH_DAT", 8)}),
     {{"QXUML.NTX", "KONTONR+RECH_NR"}},
     "Zahlung 35",
     "The posted lines of the payment runs"},
}; });

}  // namespace
}  // namespace qx::fibu
