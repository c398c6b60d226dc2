// The other payments of the payment runs: QXSONSZ, the template of each
// clerk's work table of payments to free recipients (ZWSONSZ<clerk> in the
// company folder, copied from the template when missing), and QXALTSO, the
// archive of the posted payments with the same fields.
//
// The recipient's fields have the widths of the recipient register QXSONSE;
// SOLL and HABEN are accounts, RECH_NR and BEL_NR the widths of the open
// items' numbers.  The purpose lines have the width of a payment file's
// purpose line (27).  KONTONR ("x" + the record number as five digits) is
// the payment's key for the payment media, LFDNR its running number there,
// SAMMKENN the collective mark they read.  BUCHRECNO and BUCHKENN are the
// posting's mark of a payment: 0 not posted, -1 its posting under way (with
// the identity its bookings carry in BUCHKENN, written before the first
// booking), else the journal line of its booking.
#include "qxfibu/common/tabdef.h"

namespace qx::fibu {
namespace {

using namespace felder;

const table::Structure kZahlung = {
    c("SUCHKODE", 15),  c("NAME1", 30),      c("NAME2", 30),   c("STRASSE", 30),  c("PLZORT", 30),
    c("BLZ", 8),        c("BANKKONTO", 10),  c("BANKNAME", 30), c("IBAN", 34),    c("BIC", 11),
    c("SOLL", 7),       c("HABEN", 7),       n("ZAHLUNG", 14, 2), c("ST_SCHL", 3), n("ST_BETRAG", 14, 2),
    c("KST", 8),        c("BEL_NR", 15),     c("RECH_NR", 15), c("VZWECK1", 27),  c("VZWECK2", 27),
    c("VZWECK3", 27),   c("KONTONR", 7),     c("SAMMKENN", 20), c("LFDNR", 12),   n("BUCHRECNO", 10),
    c("BUCHKENN", 20)};

const TabellenRegistrar reg([]() -> std::vector<TabellenDef> { return {
    {"QXSONSZ", "QXSONSZ.DBF", "SONSZ", "", false, kZahlung, {}, "Zahlung 35",
     "Template of the clerks' work tables of other payments"},
    {"QXALTSO", "QXALTSO.DBF", "ALTSO", "", false, kZahlung, {}, "Zahlung 35",
     "The posted other payments of the payment runs"},
}; });

}  // namespace
}  // namespace qx::fibu
