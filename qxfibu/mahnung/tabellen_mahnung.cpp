// The dunning's template table QXMAHN: each dunning entry copies its
// structure to the work table QXAKTMA of the company folder.  (The
// merchandise program's tables that the dunning reads, QXDRECH, QXDHVERT,
// QXKUNDE, QXDINFO and QXPERS, are that program's: their catalogue entries
// come with its installation.)
#include "qxfibu/common/tabdef.h"

namespace qx::fibu {
namespace {

using namespace felder;

const TabellenRegistrar reg([]() -> std::vector<TabellenDef> { return {
    {"QXMAHN", "QXMAHN.DBF", "QXMAHN", "", false,
     {c("KONTONR", 7), c("SUCHKODE", 15), c("VERNR", 5), c("VNR", 5), c("DRUCK", 1), n("SALDO", 14, 2),
      n("FSALDO", 14, 2), n("FW_SALDO", 14, 2), n("FW_FSALDO", 14, 2), c("MAHN_STUFE", 1), c("MAHN_DAT", 8),
      n("ZINSEN", 14, 2), c("VERJAEHRT", 1), n("STUFE1", 14, 2), n("STUFE2", 14, 2), n("STUFE3", 14, 2),
      n("STUFE4", 14, 2), c("SPRACHE", 2), c("GEDRUCKT", 1)},
     {},
     "Mahnwesen 30",
     "Template of the dunning work table QXAKTMA: one proposal row per debtor account"},
}; });

}  // namespace
}  // namespace qx::fibu
