// The cost accounting's tables: the four master tables (cost types, cost
// centres, cost groups, cost units), the members of the cost groups, the
// note texts of the master records and the cost journal of one booking
// period.  The master tables share NUMMER, BEZEICH, SNRTEXT (head of the
// record's note chain in KODBT), ZUGANG and ZULETZT (YYYYMMDD each).
//
// The cost journal lies in the folder the private cKLRDirPeriode names:
// a period folder that holds its own QXK_BU.DBF, or else the company
// folder, whose journal is the template the first posting into a period
// copies (the closing and index runs set the variable per period folder).
#include "qxfibu/common/tabdef.h"

namespace qx::fibu {
namespace {

using namespace felder;

table::Structure stamm(int nummer, table::Structure mitte) {
  table::Structure s = {c("NUMMER", nummer), c("BEZEICH", 30), n("SNRTEXT", 10)};
  s.insert(s.end(), mitte.begin(), mitte.end());
  s.push_back(c("ZUGANG", 8));
  s.push_back(c("ZULETZT", 8));
  return s;
}

// The fields of a cost-journal line.
table::Structure journal() {
  return {c("ART", 2),       c("SACHBE", 5),     c("EIN_DAT", 8),    c("EIN_UHR", 6), c("PERIODE", 6),
          c("BUCH_ART", 3),  c("BUCH_TEXT", 30), c("BUCH_2TEXT", 30), c("BEL_NR", 15), c("BEL_DAT", 8),
          c("HABEN", 7),     c("SOLL", 7),       n("BETRAG", 14, 2), n("BEZUG", 14, 2), c("KST", 8),
          c("KTRAEGER", 10), c("SPLITNR", 5),    c("FIL_NR", 3),     c("SNR", 5),     c("DATUM_DSC", 13)};
}

const TabellenRegistrar reg([]() -> std::vector<TabellenDef> { return {
    {"QXK_ART", "QXK_ART.DBF", "KOART", "", false,
     stamm(7, {c("PRI_SEK", 1), c("TYPE", 4), c("GRUPPE", 4), c("VONDAT", 8), c("BISDAT", 8)}),
     {{"QXK_ART.NTX", "NUMMER"}}, "Kostenrechnung 43",
     "Cost types (P primary = a ledger account, S secondary)"},
    {"QXK_ST", "QXK_ST.DBF", "KOSTELLE", "", false, stamm(8, {c("KSTART", 4), c("VONDAT", 8), c("BISDAT", 8)}),
     {{"QXK_ST.NTX", "NUMMER"}}, "Kostenrechnung 43", "Cost centres of the cost accounting"},
    {"QXK_GR", "QXK_GR.DBF", "KOGRUPPE", "", false,
     mitFeldern({c("ART", 1)}, stamm(15, {c("VONDAT", 8), c("BISDAT", 8)})), {{"QXK_GR.NTX", "ART+NUMMER"}},
     "Kostenrechnung 43", "Cost groups (A of cost types, S of cost centres)"},
    {"QXK_TR", "QXK_TR.DBF", "KOTRAEGER", "", false,
     stamm(10, {c("VONDAT", 8), c("BISDAT", 8), n("BUDGET", 14, 2)}), {{"QXK_TR.NTX", "NUMMER"}},
     "Kostenrechnung 43", "Cost units with their budget"},
    {"QXK_ZU", "QXK_ZU.DBF", "ZUORD", "", false, {c("ART", 1), c("KEY1", 15), c("KEY2", 15)},
     {{"QXK_ZU.NTX", "ART+KEY1+KEY2"}, {"QXK_ZU2.NTX", "ART+KEY2+KEY1"}}, "Kostenrechnung 43",
     "Members of the cost groups (group KEY1, member KEY2)"},
    {"QXK_DBT", "QXK_DBT.DBF", "KODBT", "", false, {n("DATSVOR", 10), n("DATSZUR", 10), c("INHALT", 100)}, {},
     "Kostenrechnung 43", "Note texts of the cost-accounting master records (memo chains)"},
    {"QXK_BU", "QXK_BU.DBF", "BUCH", "cKLRDirPeriode", false, journal(), {{"QXK_BU.NTX", "SACHBE+DATUM_DSC"}},
     "Kostenrechnung 43", "Cost journal of one period (lines of one allocation share SPLITNR)"},
    // The cost-allocation sheets: a head per definition and its positions,
    // the columns (ART "S", cost centres) and rows ("A", cost types).
    {"QXK_BABK", "QXK_BABK.DBF", "BABKOPF", "", false,
     {c("KENNUNG", 9), c("POSNR", 3), c("BEZEICH", 40), c("ZUGANG", 8), c("SACHBE", 5)}, {{"QXK_BABK.NTX", "POSNR"}},
     "Kostenrechnung 43", "Heads of the cost-allocation sheet definitions"},
    {"QXK_BABP", "QXK_BABP.DBF", "BABPOS", "", false, {c("BABKENN", 9), c("ART", 1), c("NUMMER", 15)},
     {{"QXK_BABP.NTX", "BABKENN+ART+NUMMER"}}, "Kostenrechnung 43",
     "Columns (S, cost centres) and rows (A, cost types) of a cost-allocation sheet"},
    // The heads of the recurring cost bookings (file named by cDateiWieder
    // while the heads list is open), ascending by position.
    {"QXK_WIE", "QXK_WIE.DBF", "WIEKOPF", "", false,
     {c("KENNUNG", 8), c("POSNR", 3), c("BEZEICH", 40), c("ZUGANG", 8), c("SACHBE", 5)}, {{"QXK_WIE.NTX", "POSNR"}},
     "Kostenrechnung 43", "Heads of the recurring cost bookings", "cDateiWieder"},
    // The lines of one head: QXK_ + its KENNUNG in the company folder (named
    // by cWiePos while the head is open), journal lines with their validity
    // and the posting run's mark, in the order they were entered.
    {"QXK_WIEPOS", "QXK_WIEPOS.DBF", "BUCH", "", false,
     mitFeldern(journal(), {c("LZ_START", 8), c("LZ_ENDE", 8), c("MERKER", 1)}), {{"*.NTX", "SNR"}},
     "Kostenrechnung 43", "Lines of a recurring cost booking head", "cWiePos"},
}; });

}  // namespace
}  // namespace qx::fibu
