// The tables of the other exports in the installation's catalogue.  The
// connect library's client table CONNECTSYS lies in the installation's
// main folder beside the company table: the delete run of the transfer to
// Quarn reaches Quarn's database through one of its clients.  A handful
// of records, found by reading them, so it has no index.
#include "qxfibu/common/tabdef.h"

namespace qx::fibu {
namespace {

using namespace felder;

const TabellenRegistrar reg({
    {"QXCO_SYS", "QXCO_SYS.DBF", "CONNECTSYS", "cQXLaufwerk+cQXHauptVerzeichnis", false,
     {c("MANDANTNR", 10), c("NAME", 40), c("HAUPTVERZ", 100), table::FieldDef{"INI", 'M', 10, 0}},
     {},
     "Export 47",
     "Connect clients of the installation: number (its folder), name, main folder, settings ([SQL], [FTP])"},
});

}  // namespace
}  // namespace qx::fibu
