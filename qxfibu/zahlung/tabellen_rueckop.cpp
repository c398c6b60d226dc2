// The return table of returned direct debits: one record per invoice that a
// returned debit reopened (written only with "ROP=on" in the installation's
// switches), read and emptied by the merchandise-management transfer.
#include "qxfibu/common/tabdef.h"

namespace qx::fibu {
namespace {

using namespace felder;

const TabellenRegistrar reg([]() -> std::vector<TabellenDef> { return {
    {"QXROP", "QXROP.DBF", "ROP", "", false, {c("ART", 1), c("FART", 1), c("NUMMER", 15), c("KONTONR", 7)}, {},
     "Zahlung 36", "Invoices reopened by a returned direct debit, for the merchandise-management transfer"},
}; });

}  // namespace
}  // namespace qx::fibu
