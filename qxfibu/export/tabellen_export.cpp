// The tables of the other exports in the installation's catalogue.  The
// connect library's client table CONNECTSYS lies in the installation's
// main folder beside the company table: the delete run of the transfer to
// Quarn reaches Quarn's database through one of its clients.  A handful
// of records, found by reading them, so it has no index.  The group
// consolidation's table QXKONSO lies in the company folder.
#include "qxfibu/common/tabdef.h"

namespace qx::fibu {
namespace {

using namespace felder;

const TabellenRegistrar reg([]() -> std::vector<TabellenDef> { return {
    {"QXCO_SYS", "QXCO_SYS.DBF", "CONNECTSYS", "cQXLaufwerk+cQXHauptVerzeichnis", false,
     {c("MANDANTNR", 10), c("NAME", 40), c("HAUPTVERZ", 100), table::FieldDef{"INI", 'M', 10, 0}},
     {},
     "Export 47",
     "Connect clients of the installation: number (its folder), name, main folder, settings ([SQL], [FTP])"},
    // The group consolidation's lines of one year: every field as wide as
    // the field it is copied from (BUCH_TEXT holds the journal's two texts,
    // BUCHSNR the line's record number); the spreadsheet export indexes it
    // for itself, the values run builds it beside and moves it over.
    {"QXKONSO", "QXKONSO.DBF", "KONSO", "", false,
     {c("KONSONR", 10), c("KONSOBER", 10), c("SART", 1), c("HART", 1), c("PERIODE", 6), c("BEL_NR", 15),
      c("BEL_DAT", 8), c("SOLL", 7), c("HABEN", 7), n("BETRAG", 14, 2), c("ST_SCHL", 3), c("ST_SH", 1),
      n("ST_BETRAG", 14, 2), n("BUCHSNR", 8, 0), c("BUCH_TEXT", 60), c("KONTONR", 7), c("GKONTONR", 7)},
     {},
     "Export 47",
     "Group consolidation lines of a year: group company, area, both accounts and kinds, the journal line"},
}; });

}  // namespace
}  // namespace qx::fibu
