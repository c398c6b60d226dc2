// The tables of the fixed-asset register: the register record QXAFASYS, the
// asset master QXAFA, one year table per valuation (QXAFAJAHR commercial,
// QXAFA2JAHR tax; one structure), the movements QXAFATZUGANG and the
// cost-centre split QXAFAKST.  SNR, the asset number right-aligned in five
// characters, links an asset to all its dependent records.
//
// Record kinds of a year table: the years in ascending JAHR ("2020", POS
// " 1" ...), then one total record (JAHR "GESAMT" or "GESA", POS "XX"),
// which sorts behind every four-digit year.
#include "qxfibu/common/tabdef.h"

namespace qx::fibu {
namespace {

using namespace felder;

table::Structure jahrFelder() {
  return {c("SNR", 5),          c("JAHR", 6),         c("POS", 2),           n("BETRAG", 12, 2),
          n("PROZ", 6, 2),      n("BUCH_WERT", 12, 2), n("BUCH_PROZ", 6, 2), c("LINEAR", 1),
          n("AFA_MONAT", 4, 1), n("SON_PROZ", 6, 2),  n("SON_BETRAG", 12, 2), n("SON_BWERT", 12, 2),
          n("SON_BWPROZ", 6, 2)};
}

table::Structure afaFelder() {
  return {c("SNR", 5),         c("INVENTARNR", 15),  c("BEZEICH1", 30),    c("BEZEICH2", 30),
          c("BEZEICH3", 30),   c("BEZEICH4", 30),    c("KONTONR", 7),      c("KST", 8),
          c("LIEF_KODE", 15),  c("LIEF_KTONR", 7),   c("LIEF_NAME", 30),   c("ZUGANG", 8),
          n("BETRAG", 12, 2),  c("AFA_ART", 10),     n("AFA_JAHRE", 2),    n("AFA_PROZ", 6, 2),
          c("AFA_SCHUTZ", 1),  c("AFA_2ART", 10),    n("AFA_2JAHRE", 2),   n("AFA_2PROZ", 6, 2),
          c("AFA_2SCHUT", 1),  c("ABGANG", 8),       n("ABBETRAG", 12, 2), n("ABMONAT", 4, 1),
          c("ABBERART", 1),    n("ABAFA", 12, 2),    c("ABMAN_JN", 1),     n("ABMAN_AFA", 12, 2)};
}

const TabellenRegistrar reg([]() -> std::vector<TabellenDef> { return {
    // LFDNR the last asset number given out; SORTART + the list's suffix
    // the sort order chosen for a list of the register form.
    {"QXAFASYS", "QXAFASYS.DBF", "AFASYS", "", false, {n("LFDNR", 5), c("SORTART1", 2), c("SORTART2", 2)}, {},
     "Anlagen 42", "Register record of the fixed assets (last asset number, sort choices)"},
    {"QXAFA", "QXZ2AFA.DBF", "AFA", "", false, afaFelder(),
     {{"QXZ2AFA1.NTX", "INVENTARNR"}, {"QXZ2AFA2.NTX", "AFA_ART"}, {"QXZ2AFA3.NTX", "SNR"}},
     "Anlagen 42", "Fixed assets: acquisition, commercial and tax valuation, disposal"},
    {"QXAFAJAHR", "QXZ2AJJ.DBF", "AFAJJ", "", false, jahrFelder(), {{"QXZ2AJJ.NTX", "SNR+JAHR+POS"}},
     "Anlagen 42", "Yearly depreciation of the assets, commercial valuation, with a total record per asset"},
    {"QXAFA2JAHR", "QXZ2ATJJ.DBF", "AFAJJ", "", false, jahrFelder(), {{"QXZ2ATJJ.NTX", "SNR+JAHR+POS"}},
     "Anlagen 42", "Yearly depreciation of the assets, tax valuation, with a total record per asset"},
    {"QXAFATZUGANG", "QXZ2AT.DBF", "TZUGANG", "", false,
     {c("SNR", 5), c("ART", 1), c("POS", 2), c("DATUM", 8), c("ZU_AB", 1), n("BETRAG", 12, 2), n("AFA_MONAT", 4, 1),
      n("PROZ", 6, 2), n("BUCH_WERT", 12, 2), c("BEMERK", 40)},
     {{"QXZ2AT.NTX", "SNR+ART+POS+DATUM"}},
     "Anlagen 42", "Partial additions and disposals of the assets, their yearly values, ancillary costs"},
    {"QXAFAKST", "QXAFAKST.DBF", "AFAKST", "", false, {c("SNR", 5), c("KST", 8), n("PROZ", 6, 2)},
     {{"QXAFAKST.NTX", "SNR+KST"}}, "Anlagen 42", "Cost-centre shares of the assets"},
}; });

}  // namespace
}  // namespace qx::fibu
