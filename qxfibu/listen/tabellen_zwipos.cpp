// The row table QXZWIPOS in the company folder: numbered records whose
// record number n stands for row n of a list over computed rows (the report
// variants of the list frame, the chosen companies of a consolidated run).
// The session opens it with the standard tables under the alias ZWIPOS; the
// installation ships it with one record per report variant.
#include "qxfibu/common/tabdef.h"

namespace qx::fibu {
namespace {

const TabellenRegistrar reg([]() -> std::vector<TabellenDef> { return {
    {"QXZWIPOS", "QXZWIPOS.DBF", "ZWIPOS", "", false,
     {{"NR", 'N', 4, 0}},
     {},
     "Listen 29",
     "Row table of lists over computed rows: record n = row n (report variants, chosen companies)"},
}; });

}  // namespace
}  // namespace qx::fibu
