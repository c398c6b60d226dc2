// The work tables of the classic DATEV export in the company folder: the
// header values QXFVORL (one record), the folder and date record QXFKONTO,
// the booking work table QXFDATEN, the master-data selection QXFTXT and the
// account re-mapping table QXFUMDEF (order KONTONR in QXUMDEF.NTX).  They
// are opened exclusively by the export window only.
//
// QXFDATEN keeps beside each record the journal line it came from (SATZNR,
// the line's record number, and PERIODE) and its payment group's main line
// (HAUPTNR): a determination that was never
// written to a data carrier can then give its lines' marks back before the
// next one takes the period again.
#include "qxfibu/common/tabdef.h"

namespace qx::fibu {
namespace {

using namespace felder;

const TabellenRegistrar reg([]() -> std::vector<TabellenDef> { return {
    {"QXFVORL", "QXFVORL.DBF", "VORL", "", false,
     {n("PER_JAHR", 4),   n("PER_MONAT", 2), c("NUR_SALDO", 1), c("NUR_VORZ", 1),  n("NUR_BELNR", 6),
      c("NUR_KTOS", 7),   c("NUR_KTOD", 7),  c("NUR_KTOK", 7),  c("ART", 10),      c("BERNRNEU", 7),
      c("BERNAME", 9),    c("DTRNR", 3),     n("ANWNR", 2),     c("DFV", 2),       n("MANNR", 5),
      n("ABRNR", 6),      n("PRIMA", 3),     c("PASSWORT", 4),  c("DATEV", 1),     c("PNDRUCK", 1)},
     {}, "DATEV 45", "Header values of the classic DATEV export (one record)"},
    {"QXFKONTO", "QXFKONTO.DBF", "FKONTO", "", false, {c("DNAME", 60), c("BUCH_DAT", 8)}, {}, "DATEV 45",
     "Target folder of the DATEV data carrier and date of the last determination (one record)"},
    {"QXFDATEN", "QXFDATEN.DBF", "DATEN", "", false,
     {n("UMSATZ", 11, 2), c("VORZ", 1),      n("KONTO", 7),  n("GKONTO", 7), n("BELEGNR", 7), n("BELEGNR2", 7),
      c("DATUM", 4),      c("TEXT", 30),     c("ID_NR", 15), n("KOST1", 4),  n("KOST2", 4),   n("SKONTO", 11, 2),
      n("SATZNR", 10),    c("PERIODE", 6),   n("HAUPTNR", 10)},
     {}, "DATEV 45", "Bookings of the DATEV data carrier (with the journal line each came from)"},
    {"QXFTXT", "QXFTXT.DBF", "TXT", "", false, {c("KNR", 10), n("KONTO", 7), c("NEU_JN", 1)}, {}, "DATEV 45",
     "Accounts whose master data go to the DATEV data carrier"},
    {"QXFUMDEF", "QXFUMDEF.DBF", "UMDEF", "", false,
     {c("KONTONR", 7), c("DATEV", 7), c("DATEVGKTO", 7), c("AUSGRENZEN", 1)}, {{"QXUMDEF.NTX", "KONTONR"}},
     "DATEV 45", "Account re-mapping of the DATEV export (DATEV number, balance counter account, exclusion)"},
}; });

}  // namespace
}  // namespace qx::fibu
