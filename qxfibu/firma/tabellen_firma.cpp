// The company level: the company table QXFIRMA, one record per client
// company and shared by all companies of the installation (it lies in the
// main data folder, beside the company folders FIRMA1, FIRMA2 ...), and the
// system record QXSYSDAT, one table with one record in each company folder,
// and the pair table of the key exchange QXTAUSCH.
//
// The record number of QXFIRMA is the company number; the company's folder
// is the data drive followed by VERZEICH.  FIRMA_NAME and NAME are entered
// with 30 characters, FIRMA_DISP with 9; the stored widths are wider where
// older tables already were.
#include "qxfibu/common/tabdef.h"

namespace qx::fibu {
namespace {

using namespace felder;

const TabellenRegistrar reg([]() -> std::vector<TabellenDef> { return {
    {"QXFIRMA", "QXFIRMA.DBF", "FIRMA", "cQXLaufwerk+cQXHauptVerzeichnis", false,
     {c("NAME", 30), c("VERZEICH", 60), c("AKTIV", 1), c("GRP_SPERRE", 26), c("ABSCHLUSS", 1),
      c("TAUSCHLAUF", 1)},
     {},
     "Stammdaten 23",
     "Client companies of the installation: record number = company number, folder = drive + VERZEICH"},
    {"QXSYSDAT", "QXSYSDAT.DBF", "SYSDAT", "", true,
     {c("FIL_NR", 3), c("FIRMA", 30), c("FIRMA_NAME", 40), c("FW_AKTFW", 3), c("FIRMA_DISP", 9),
      c("LW_QX", 60), c("FW_AKTKODE", 3), n("SVOR_LETZT", 2), c("AMT", 5), c("MO_PORT", 20),
      c("PFAD_EXCEL", 80)},
     {},
     "Stammdaten 23",
     "The company's system record (one record): name, branch number, home currency, data folder"},
    {"QXTAUSCH", "QXTAUSCH.DBF", "TAUSCH", "", false,
     {c("NR", 2), c("ALT", 15), c("NEU", 15), c("ERLEDIGT", 1), c("SB", 5), n("ANZAHL", 10), c("DATUM", 8),
      c("DATUM_DSC", 8)},
     {{"QXTAUSCH.NTX", "ERLEDIGT+NR"}},
     "Stammdaten 23",
     "Key exchange pairs: kind NR, old key ALT, new key NEU; ERLEDIGT blank = pending, J = done"},
}; });

}  // namespace
}  // namespace qx::fibu
