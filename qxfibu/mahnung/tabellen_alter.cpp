// The receivables ageing list's tables in the company folder: the
// definitions QXLFSYS and the column template QXLFJ, whose structure every
// definition's column table QXLFJ<nr> copies (its rows with a number
// beginning with "1" are the first definition's default columns).  The
// list opens them by path; they come with the installation.
#include "qxfibu/common/tabdef.h"

namespace qx::fibu {
namespace {

using namespace felder;

const TabellenRegistrar reg([]() -> std::vector<TabellenDef> { return {
    {"QXLFSYS", "QXLFSYS.DBF", "LFSYS", "", false,
     {c("NR", 3), c("ART", 1), c("ZEILENART", 1), n("SORT", 2), c("BEZEICH", 30)},
     {},
     "Listen 30",
     "Definitions of the receivables ageing list, one record per definition"},
    {"QXLFJ", "QXLFJ.DBF", "LFJ", "", false,
     {c("NR", 3), c("SPALTE", 2), c("TEXT", 20), n("VTAGE", 6), n("BTAGE", 6), c("VDATUM", 8), c("BDATUM", 8),
      c("VSPALTE", 2), c("BSPALTE", 2), c("OP_JN", 1), c("FRIST_JN", 1)},
     {},
     "Listen 30",
     "Column template of the receivables ageing list's column tables QXLFJ<nr>"},
}; });

}  // namespace
}  // namespace qx::fibu
