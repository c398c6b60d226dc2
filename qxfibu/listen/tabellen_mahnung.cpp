// The dunning's template table QXMAHN (each dunning entry copies its
// structure to the work table QXAKTMA of the company folder) and the tables
// of the merchandise-management program that the dunning and the open-item
// lists only read: its invoices (factoring mark, representatives, customer),
// main representatives, customers, codes (representative names) and contact
// persons.
#include "qxfibu/common/tabdef.h"

namespace qx::fibu {
namespace {

using F = table::FieldDef;

F c(const char* n, int len) { return {n, 'C', len, 0}; }
F n(const char* n, int len, int dec = 0) { return {n, 'N', len, dec}; }

const TabellenRegistrar reg({
    {"QXMAHN", "QXMAHN.DBF", "QXMAHN", "", false,
     {c("KONTONR", 7), c("SUCHKODE", 15), c("VERNR", 5), c("VNR", 5), c("DRUCK", 1), n("SALDO", 14, 2),
      n("FSALDO", 14, 2), n("FW_SALDO", 14, 2), n("FW_FSALDO", 14, 2), c("MAHN_STUFE", 1), c("MAHN_DAT", 8),
      n("ZINSEN", 14, 2), c("VERJAEHRT", 1), n("STUFE1", 14, 2), n("STUFE2", 14, 2), n("STUFE3", 14, 2),
      n("STUFE4", 14, 2), c("SPRACHE", 2)},
     {},
     "Mahnwesen 30",
     "Template of the dunning work table QXAKTMA: one proposal row per debtor account"},
    {"QXDRECH", "QXDRECH.DBF", "DRECH", "", false,
     {c("FART", 1), c("NUMMER", 15), c("KNR", 10), c("VNR", 5), c("VNR2", 5), c("FACT", 1)},
     {{"QXDRECH1.NTX", "FART+LEFT(NUMMER,7)"}},
     "Warenwirtschaft QXWIN",
     "Invoices of the merchandise-management program (read only)"},
    {"QXDHVERT", "QXDHVERT.DBF", "DHVERT", "", false,
     {c("VNR", 5), c("UVNR", 5)},
     {{"QXDHVERT1.NTX", "VNR+UVNR"}, {"QXDHVERT2.NTX", "UVNR"}},
     "Warenwirtschaft QXWIN",
     "Main representative (VNR) of each representative (UVNR) of the merchandise program (read only)"},
    {"QXKUNDE", "QXKUNDE.DBF", "KUNDE", "", false,
     {c("KNR", 10), c("NAME", 40), c("SUCHKODE", 15), c("PLZ", 10), c("FIBU_KONTO", 7), c("VERNR", 5),
      c("VERBAND", 7)},
     {{"QXKUNDE1.NTX", "KNR"}, {"QXKUNDE2.NTX", "SUCHKODE"}, {"QXKUNDE3.NTX", "PLZ"},
      {"QXKUNDE4.NTX", "FIBU_KONTO"}},
     "Warenwirtschaft QXWIN",
     "Customers of the merchandise-management program (read only)"},
    {"QXDINFO", "QXDINFO.DBF", "DINFO", "", false,
     {c("ART", 1), c("KEY", 15), c("TEXT", 70)},
     {{"QXDINFO1.NTX", "ART+KEY"}},
     "Warenwirtschaft QXWIN",
     "Codes of the merchandise-management program: kind p representative names, kind A forms of address (read only)"},
    {"QXPERS", "QXPERS.DBF", "PERS", "", false,
     {c("ART", 1), c("KNR", 10), c("ABTEILUNG", 30), c("TITEL", 20), c("VNAME", 30), c("NAME", 40),
      c("H_F", 2)},
     {{"QXPERS1.NTX", "ART+KNR"}},
     "Warenwirtschaft QXWIN",
     "Contact persons of the merchandise program's customers (read only)"},
});

}  // namespace
}  // namespace qx::fibu
