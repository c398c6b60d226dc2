// The period tables of this subsystem: the bank statement lines QXBVK and
// the cash book QXKASBU that a new period receives beside the journal, the
// totals and the cross-reference lines, the carried balances QXSALDO and
// the findings of the booking check QXBPRUEF.
// A new period copies the structures of QXBUCH and QXKASBU from the
// templates of the same name in the company folder; these definitions make
// the templates (and stand in when a template is missing).
#include "qxfibu/common/tabdef.h"

namespace qx::fibu {
namespace {

using namespace felder;

const TabellenRegistrar reg([]() -> std::vector<TabellenDef> { return {
    {"QXBVK", "QXBVK.DBF", "BVK", "cDirPeriode", false,
     {c("PERIODE", 6), c("KONTONR", 7), c("TAG", 2), c("LFDNR", 3), c("TEXT", 27), c("PNNR", 6), c("VALUTA", 8),
      n("UMSATZ", 12, 2), n("SALDO", 12, 2), c("GKONTONR", 7), n("BUCH_SNR", 6), n("AGEBER_SNR", 7), c("BLZ", 8),
      c("BANKKONTO", 10), c("SACHBE", 5), c("AUSZUGNR", 10), c("UPDATE", 8)},
     {{"QXBVK.NTX", "PERIODE+KONTONR+TAG+LFDNR"}},
     "Perioden 25",
     "Bank statement lines of a booking period"},
    {"QXKASBU", "QXKASBU.DBF", "KASBU", "cDirPeriode", false,
     // VZ "-" an expense, anything else a receipt; BETRAG gross and positive;
     // BUCH_SNR the journal line the cash line was posted as (0 open).
     {c("PERIODE", 6), c("KONTONR", 7), c("BEL_NR", 5), c("SORT_NR", 5), c("BEL_DAT", 8), c("VZ", 1),
      n("BETRAG", 14, 2), c("ST_SCHL", 3), n("ST_BETRAG", 14, 2), c("GKONTONR", 7), c("BUCH_ART", 3),
      c("BUCH_TEXT", 30), c("KST", 8), c("KST2", 8), c("KTRAEGER", 10), c("SACHBE", 5), c("EIN_DAT", 8),
      c("EIN_UHR", 6), n("BUCH_SNR", 7), c("DATUM_DSC", 13)},
     {{"QXKASBU.NTX", "PERIODE+KONTONR+UPPER(BEL_NR)"}},
     "Kassenbuch 41",
     "Cash book of a booking period"},
    {"QXSALDO", "QXSALDO.DBF", "SALDO", "cDirPeriode", false,
     {c("PERIODE", 6), c("ART", 1), c("KONTONR", 7), n("E_SALDO", 14, 2), n("SOLL", 14, 2), n("HABEN", 14, 2),
      n("FW_E_SALDO", 14, 2), n("FW_SOLL", 14, 2), n("FW_HABEN", 14, 2)},
     {{"QXSALDO.NTX", "PERIODE+KONTONR+ART"}},
     "Perioden 25",
     "Carried balances of the receiving period: A rows of the carry-forward, E rows entered by hand"},
    // The findings of the booking check, each with the journal line's
    // fields of the same names (PERIODE "......" for an account finding).
    {"QXBPRUEF", "QXBPRUEF.DBF", "BPRUEF", "", false,
     {c("PERIODE", 6), c("FEHLERTEXT", 30), c("ART", 2), c("SACHBE", 5), c("EIN_DAT", 8), c("BUCH_ART", 3),
      c("BUCH_TEXT", 30), c("BEL_NR", 15), c("BEL_DAT", 8), c("SOLL", 7), c("HABEN", 7), n("BETRAG", 14, 2),
      c("ST_SCHL", 3), c("ST_SH", 1), n("ST_BETRAG", 14, 2), c("SPLITNR", 5), c("FIL_NR", 3), c("SNR", 5)},
     {{"QXBPRUEF.NTX", "PERIODE+SPLITNR"}},
     "Perioden 25",
     "Findings of the booking check run"},
    // The accounts on the balance confirmation lists, one record each:
    // DRUCKDAT the day of the last print, SALDODAT its balance date
    // (blank: not printed), ERLEDIGT "J" when the confirmation came back.
    {"QXSALDENB", "QXSALDENB.DBF", "SALDENB", "", false,
     {c("ART", 1), c("KONTONR", 7), c("DRUCKDAT", 8), c("SALDODAT", 8), c("ERLEDIGT", 1)},
     {{"QXSALDENB1.NTX", "ART+KONTONR"}, {"QXSALDENB2.NTX", "ART+DRUCKDAT"}},
     "Perioden 25",
     "Balance confirmations: the accounts of each kind's list and their last print"},
    // The committed copy of a period's journal: one transfer record per
    // journal line, in the journal's record order (the company folder holds
    // the template the commitment copies the structure from).
    {"QXBUCH_TRA", "QXBUCH_TRA.DBF", "BUCH_TRA", "cDirPeriode", false, {{"TRADATEI", 'M', 10, 0}}, {},
     "Perioden 25",
     "Committed copy of a period's journal: the transfer record of every line"},
}; });

}  // namespace
}  // namespace qx::fibu
