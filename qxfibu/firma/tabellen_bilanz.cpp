// The positions of the balance-sheet (B) and profit-and-loss (G) layouts:
// one record per position of a layout (kind + layout number), its number of
// up to ten characters and its text.  The accounts are placed on them by
// QXBZKTO (an account, or a collective entry of an account kind).
#include "qxfibu/common/tabdef.h"

namespace qx::fibu {
namespace {

const TabellenRegistrar reg({
    {"QXBZPOS", "QXBZPOS.DBF", "BZ_POS", "", true,
     {{"ART", 'C', 1, 0}, {"NR", 'C', 1, 0}, {"POSITION", 'C', 10, 0}, {"TEXT", 'C', 60, 0}},
     {{"QXBZPOS.NTX", "ART+NR+POSITION"}},
     "Bilanz 32",
     "Positions of the balance-sheet (B) and profit-and-loss (G) layouts 1 to 9"},
});

}  // namespace
}  // namespace qx::fibu
