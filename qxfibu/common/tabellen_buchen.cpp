// The tables of a booking period (journal, account totals, cross-reference
// lines) and the open items with their split lines, one-time addresses and
// archive twins.  The booking subsystem owns the period tables and the open items; the archive
// QXALTR/QXALTS is generated from the open items' own lists, so the copy of
// a record by field name always finds every field.
#include "qxfibu/common/tabdef.h"

namespace qx::fibu {
namespace {

using namespace felder;

table::Structure rechFelder() {
  return {c("ART", 1),       c("FART", 1),      c("KONTONR", 7),    c("NUMMER", 15),    c("DATUM", 8),
          c("SACHBE", 5),    c("ZKODE", 3),     c("SUCHKODE", 15),  c("GKONTONR", 7),   c("ST_SCHL", 3),
          c("FREMDNR", 15),  c("PERIODE", 6),   n("BETRAG", 14, 2), n("ST_BETRAG", 14, 2), c("FW_KODE", 3),
          n("FW_BETRAG", 14, 2), c("VNR", 5),   c("GESPERRT", 1),   n("SK_PROZ", 6, 2), n("SK_TAGE", 3),
          c("SK_DAT", 8),    n("SK_BETRAG", 14, 2), c("VALUTA", 8), c("FRIST", 8),      c("SAMMKENN", 20),
          c("BANKEINZUG", 1), n("BIS_ZAHL", 14, 2), n("BIS_SKONTO", 14, 2), n("BIS_GUT", 14, 2),
          n("BIS_SONS", 14, 2), n("BIS_SEPA", 14, 2), n("FW_BIS_ZAH", 14, 2), n("FW_BIS_SKO", 14, 2),
          n("FW_BIS_SON", 14, 2), c("RSACHBE", 5), c("MSPERRE", 1), n("MAHN_STUFE", 1), c("MAHN_DAT", 8),
          c("INFOTEXT", 40), c("OBJNR", 10), c("VERBAND", 7)};
}

table::Structure splitFelder() {
  return {c("ART", 1), c("FART", 1), c("NUMMER", 15), c("ST_SCHL", 3), c("KST", 8), n("BETRAG", 14, 2)};
}

// The fields of a period's journal, shared by its two catalogue entries.
table::Structure buchFelder() {
  return {c("ART", 2),        c("SACHBE", 5),    c("EIN_DAT", 8),     c("EIN_UHR", 6),     c("PERIODE", 6),
          c("BUCH_ART", 3),   c("BUCH_TEXT", 30), c("BEL_NR", 15),    c("BEL_DAT", 8),     c("SOLL", 7),
          c("HABEN", 7),      n("BETRAG", 14, 2), c("ST_SCHL", 3),    c("ST_SH", 1),       n("ST_BETRAG", 14, 2),
          c("RECH_NR", 15),   c("KST", 8),        c("FW_KODE", 3),    n("FW_BETRAG", 14, 2), c("SPLITNR", 5),
          c("FIL_NR", 3),     c("SNR", 5),        c("KST2", 8),       c("BUCH_2TEXT", 30), c("KTRAEGER", 10),
          c("DATUM_DSC", 13), c("USTID", 14), c("FIB_DAT", 8)};
}

const TabellenRegistrar reg([]() -> std::vector<TabellenDef> { return {
    {"QXBUCH", "QXBUCH.DBF", "BUCH", "cDirPeriode", false,
     buchFelder(),
     // a clerk's newest lines first (DATUM_DSC: the entry date and record
     // number descending); the lines of an open item by kind
     {{"QXBUCH.NTX", "SACHBE+DATUM_DSC"}, {"QXBUCH1.NTX", "ART+RECH_NR"}},
     "Buchen 24",
     "Journal of a booking period, one table in each period folder"},
    // The same journal as the branch exchange works on it: ordered by the
    // key of its change-journal entries first (built by the exchange's
    // journal hook each time it opens a period).
    {"QXFILB", "QXBUCH.DBF", "BUCH", "cDirPeriode", false, buchFelder(),
     {{"QXBUCHF.NTX", "periode+fil_nr+snr+ein_uhr"}, {"QXBUCH.NTX", "SACHBE+DATUM_DSC"}, {"QXBUCH1.NTX", "ART+RECH_NR"}},
     "Kasse 41",
     "Journal of a booking period for the branch exchange, by period, branch, record and entry time"},
    {"QXKTOSUM", "QXKTOSUM.DBF", "KTOSUM", "cDirPeriode", false,
     {c("PERIODE", 6), c("KONTONR", 7), n("E_SALDO", 14, 2), n("SOLL", 14, 2), n("HABEN", 14, 2), n("BEW_ANZ", 6),
      n("FW_E_SALDO", 14, 2), n("FW_SOLL", 14, 2), n("FW_HABEN", 14, 2)},
     {{"QXKTOSUM.NTX", "PERIODE+KONTONR"}},
     "Buchen 24",
     "Account totals of a booking period"},
    {"QXKTO_X", "QXKTO_X.DBF", "KTO_X", "cDirPeriode", false,
     {c("KONTONR", 7), c("PERIODE", 6), c("S_H", 1), c("ST_JN", 1), n("SATZNR", 7), n("EUBETRAG", 12, 2)},
     {{"QXKTOX1.NTX", "PERIODE+KONTONR"}, {"QXKTOX2.NTX", "STR(SATZNR,7)"}},
     "Buchen 24",
     "Cross-reference lines of a booking period: which journal line posted which account"},
    {"QXRECH", "QXRECH.DBF", "RECH", "", true, rechFelder(),
     // every order begins with the partner kind: number, account, search
     // code, amount, due date, discount date, external number
     {{"QXRECH1.NTX", "ART+NUMMER+FART+KONTONR"}, {"QXRECH2.NTX", "ART+KONTONR+FART+NUMMER"},
      {"QXRECH3.NTX", "ART+SUCHKODE"}, {"QXRECH4.NTX", "ART+STR(BETRAG,12,2)"}, {"QXRECH5.NTX", "ART+FRIST"},
      {"QXRECH6.NTX", "ART+SK_DAT"}, {"QXRECH7.NTX", "ART+FREMDNR"}},
     "Buchen 24",
     "Open items of debtors and creditors"},
    {"QXSPLIT", "QXSPLIT.DBF", "SPLIT", "", true, splitFelder(),
     {{"QXSPLIT.NTX", "ART+FART+NUMMER+ST_SCHL+KST"}},
     "Buchen 24",
     "Split lines of the open items by tax key and cost centre"},
    {"QXBZAHL", "QXBZAHL.DBF", "BZAHL", "", true,
     {c("ART", 1), c("FART", 1), c("NUMMER", 15), c("KONTONR", 7), c("DATUM", 8), c("PERIODE", 6),
      n("BETRAG", 14, 2), n("SKONTO", 14, 2), n("GUTSCHRIFT", 14, 2), n("SONSTIGES", 14, 2), c("BUCHSNR", 8),
      c("BEL_NR", 15), c("GKONTONR", 7)},
     {{"QXBZAHL1.NTX", "ART+FART+NUMMER"}, {"QXBZAHL2.NTX", "BUCHSNR"}},
     "Buchen 24",
     "Payment history of the open items: one line per settlement step, BUCHSNR the journal line"},
    // one-time addresses of the open items of collective accounts (RECH->SAMMKENN = KENNUNG):
    // KENNUNG is the record number (6 digits) and the seconds and minutes of
    // its creation; a record with every field blank counts as deleted
    {"QXSAMM", "QXSAMM.DBF", "SAMM", "", true,
     {c("SUCHKODE", 15), c("NAME1", 40), c("NAME2", 40), c("STRASSE", 40), c("PLZORT", 40), c("BLZ", 8),
      c("BANKKONTO", 10), c("BANKNAME", 40), c("IBAN", 34), c("BIC", 11), c("LAND_KBEZ", 20), c("LAND_ISO", 2),
      c("KENNUNG", 10), c("ZUGANG", 8), c("ZULETZT", 8)},
     {{"QXSAMM1.NTX", "KENNUNG"}, {"QXSAMM2.NTX", "SUCHKODE"}},
     "Buchen 24",
     "One-time addresses with bank details of the open items of collective accounts"},
    {"QXALTR", "QXALTR.DBF", "ALTR", "", true, mitFeldern(rechFelder(), {c("AUSBUCHDAT", 8)}),
     {{"QXALTR1.NTX", "ART+NUMMER+FART+KONTONR"}, {"QXALTR2.NTX", "ART+KONTONR"}},
     "Fibu 22",
     "Archive of settled open items: the fields of QXRECH and the settling date"},
    {"QXALTS", "QXALTS.DBF", "ALTS", "", true, splitFelder(),
     {{"QXALTS.NTX", "ART+FART+NUMMER+ST_SCHL+KST"}},
     "Fibu 22",
     "Archive of the split lines of settled open items: the fields of QXSPLIT"},
    // The open items as they stood at a past date, rebuilt by the periods'
    // retro-dated log into the clerk's temp folder and listed in place of
    // QXRECH; its order as QXRECH's first.
    {"OPKONSOL", "OPKONSOL.DBF", "RECH", "cQXTemp", false, rechFelder(),
     {{"OPKONSOL.NTX", "ART+NUMMER+FART+KONTONR"}},
     "Perioden 25",
     "Open items at a past date: the fields of QXRECH, rebuilt in the temp folder"},
}; });

}  // namespace
}  // namespace qx::fibu
