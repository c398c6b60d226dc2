// The open items of the open-item ledger accounts (OP) and their archive
// QXALTOP: one record per journal line on a listed ledger account that is
// not matched yet; the archive adds the journal line it was cleared against.
#include "qxfibu/common/tabdef.h"

namespace qx::fibu {
namespace {

using namespace felder;

// The fields follow the journal's fields of the same names.
table::Structure opFelder() {
  return {c("PERIODE", 6), c("KONTONR", 7),  c("GKONTONR", 7), c("S_H", 1),       {"BETRAG", 'N', 14, 2},
          c("BUCH_TEXT", 30), c("BEL_NR", 15), c("BEL_DAT", 8),  c("BUCH_SNR", 5)};
}

// The line of a standard template, also the first part of a recurring one.
table::Structure stdbuFelder() {
  return {c("SOLL", 7),      c("HABEN", 7),  {"BETRAG", 'N', 14, 2}, {"ST_BETRAG", 'N', 14, 2}, c("ST_SCHL", 3),
          c("ST_SH", 1),     c("BUCH_TEXT", 30), c("BEL_NR", 15),   c("KST", 8),               c("MERKER", 1),
          c("PERIODE", 6),   c("SACHBE", 5), c("BEL_DAT", 8)};
}

const TabellenRegistrar reg([]() -> std::vector<TabellenDef> { return {
    {"OP", "QXOPSACH.DBF", "OP", "", true, opFelder(),
     {{"QXOPSACH1.NTX", "KONTONR+PERIODE+BUCH_SNR"}, {"QXOPSACH2.NTX", "BUCH_SNR"}},
     "Kasse 41",
     "Open items of the open-item ledger accounts (INFO records OP), one per journal line not matched yet"},
    // The cash accounts of the cash book, read in record order only.
    {"QXKASSYS", "QXKASSYS.DBF", "KASSYS", "", false, {c("KONTONR", 7), c("NAME", 30)}, {}, "Kasse 41",
     "Cash accounts of the cash book"},
    {"QXALTOP", "QXALTOP.DBF", "ALTOP", "", false, mitFeldern(opFelder(), {c("ZBUCH_SNR", 5)}),
     {{"QXALTOP.NTX", "KONTONR+PERIODE+BUCH_SNR"}},
     "Kasse 41",
     "Cleared open items of the ledger accounts, with the journal line each was cleared against"},
    // Standard booking templates; KST takes a cost centre (8 wide).
    {"QXSTDBU", "QXSTDBU.DBF", "STDBU", "", false,
     stdbuFelder(),
     {},
     "Kasse 41",
     "Standard booking templates, in record order"},
    // The run log of the templates' posting run: one note per template line
    // (its record number) written before the first journal line, marked done
    // by the line's own booking, removed when the run ends.
    {"QXSTDLAUF", "QXSTDLAUF.DBF", "STDLAUF", "", false, {n("SATZ", 7), c("PERIODE", 6), c("FERTIG", 1)}, {},
     "Kasse 41",
     "Run log of the standard templates' posting run: the lines not posted yet of a run cut short"},
    // The heads of the recurring templates (file named by cDateiWieder while
    // the heads list is open), in record order.
    {"QXWIEDER", "QXWIEDER.DBF", "WIEKOPF", "", false,
     {c("KENNUNG", 8), c("POSNR", 3), c("BEZEICH", 40), c("ZUGANG", 8), c("SACHBE", 5)}, {}, "Kasse 41",
     "Heads of the recurring booking templates", "cDateiWieder"},
    // The lines of one head: QX + its KENNUNG in the company folder (named by
    // cWiePos while the head is open); KTRAEGER is made as wide as the
    // company's cost units.  Ordered by the end of validity, newest first.
    {"QXWIEDERPOS", "QXWIEDERPOS.DBF", "STDBU", "", false,
     mitFeldern(stdbuFelder(),
                {c("KTRAEGER", 10), c("LZ_START", 8), c("LZ_ENDE", 8), c("LZ_DSC", 8), c("BUCH_2TEXT", 30)}),
     {{"*.NTX", "LZ_DSC"}}, "Kasse 41", "Lines of a recurring booking head", "cWiePos"},
    // The run log of the recurring runs, as QXSTDLAUF, shared by the heads:
    // each note with its head's KENNUNG and the line's composed number
    // (FERTIG "J" posted, "X" refused; a posted line is stamped after).
    {"QXWIELAUF", "QXWIELAUF.DBF", "STDLAUF", "", false,
     {c("KENNUNG", 8), n("SATZ", 7), c("PERIODE", 6), c("FERTIG", 1), c("BEL_NR", 15)}, {}, "Kasse 41",
     "Run log of the recurring templates' posting run: the lines not posted yet of a run cut short"},
}; });

}  // namespace
}  // namespace qx::fibu
