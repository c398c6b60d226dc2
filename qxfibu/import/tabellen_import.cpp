// The booking import's own company table: the log of posted import rows
// (QXIMPLOG), one record per row of a source file that the import posted,
// written with the row's journal line as one unit.  A row is known by
// SCHLUESSEL, a digest of the source file's name, the row's place in it
// and its content, so a file imported and posted again after a kill (its
// work table is the clerk's temporary one and gone) posts none of its rows
// a second time.
#include "qxfibu/common/tabdef.h"

namespace qx::fibu {
namespace {

using namespace felder;

const TabellenRegistrar reg([]() -> std::vector<TabellenDef> { return {
    {"QXIMPLOG", "QXIMPLOG.DBF", "IMPLOG", "", false,
     {c("SCHLUESSEL", 16), c("DATEI", 60), n("SATZ", 7), c("PERIODE", 6), c("BELEGNR", 15), n("BETRAG", 14, 2),
      c("DATUM", 8), c("SACHBE", 5), n("BUCHSNR", 7)},
     {{"QXIMPLOG.NTX", "SCHLUESSEL"}},
     "Import 48",
     "Rows of booking-import files that were posted: digest of file, row and content, the period and journal line"},
}; });

}  // namespace
}  // namespace qx::fibu
