// The SEPA order tables: head QXSEPA_K, positions QXSEPA_P and item lines
// QXSEPA_S, and their archive twins QXALTSE_K/_P/_S made from the same field
// lists (the archive head has INFO more), so an order is copied field by
// field into the archive and back.
//
// Widths: an order number is 8 characters, an archive copy of a deleted
// order 8 + "-" + two digits (11); positions and lines count to 9999 (four
// digits); money fields are N 14.2 as in the journal; the holder takes the
// 70 characters of a SEPA name, the mandate reference the 35 of a MndtId.
// Order 4 of the item lines keeps the lines of one account and one
// one-time address (collective accounts) together for the position run.
#include "qxfibu/common/tabdef.h"

namespace qx::fibu {
namespace {

using F = table::FieldDef;

F c(const char* n, int len) { return {n, 'C', len, 0}; }
F n(const char* n, int len, int dec = 0) { return {n, 'N', len, dec}; }

table::Structure kopfFelder() {
  return {c("ART", 2),        c("NUMMER", 11),    n("ZART", 1),        c("ABDATUM", 8),     c("KONTONR", 7),
          c("UMLKONTO", 7),   c("VERBAND", 7),    c("VERBANDKTO", 7),  c("URV", 1),         c("DATUM", 8),
          c("UHRZEIT", 8),    c("SB_NR", 5),      c("SB_NAME", 30),    c("ERSTDAT", 8),     c("ERSTZEIT", 8),
          c("ERSTSB", 5),     n("ABBETRAG", 14, 2), n("ABANZAHL", 6),  c("BPERIODE", 6)};
}

table::Structure posFelder() {
  return {c("NUMMER", 11),    c("POSNR", 4),      c("KONTONR", 7),     c("SUCHKODE", 15),   c("IBAN", 34),
          c("BIC", 11),       c("INHABER", 70),   c("SP_MANNR", 35),   c("SP_UDAT", 8),     c("SP_LDAT", 8),
          c("SP_MANART", 1),  n("BETRAG", 14, 2), n("RBETRAG", 14, 2), n("GBETRAG", 14, 2), n("SKBETRAG", 14, 2),
          n("ANZ", 6),        c("SB_NR", 5),      c("SB_NAME", 30),    c("DATUM", 8),       c("UHRZEIT", 8)};
}

table::Structure splitFelder() {
  return {c("NUMMER", 11),    c("ART", 1),        c("KONTONR", 7),     c("FART", 1),        c("BEL_NR", 15),
          c("FREMDNR", 15),   c("SAMMKENN", 20),  c("SONSZNR", 10),    n("BETRAG", 14, 2),  n("SKONTO", 14, 2),
          n("AUSGL", 14, 2),  c("POSNR", 4),      c("SPLITNR", 4),     n("BUCHRECNO", 10)};
}

std::vector<Ordnung> kopfOrdnungen(const char* p) {
  return {{std::string(p) + "1.NTX", "ART+NUMMER"}, {std::string(p) + "2.NTX", "NUMMER"}};
}
std::vector<Ordnung> posOrdnungen(const char* p) {
  return {{std::string(p) + "1.NTX", "NUMMER+POSNR"}, {std::string(p) + "2.NTX", "NUMMER+KONTONR+POSNR"}};
}
std::vector<Ordnung> splitOrdnungen(const char* p) {
  return {{std::string(p) + "1.NTX", "NUMMER+POSNR"},
          {std::string(p) + "2.NTX", "ART+BEL_NR+FART+KONTONR"},
          {std::string(p) + "3.NTX", "NUMMER+KONTONR+FART+BEL_NR"},
          {std::string(p) + "4.NTX", "NUMMER+KONTONR+SAMMKENN+FART+BEL_NR"}};
}

const TabellenRegistrar reg([]() -> std::vector<TabellenDef> { return {
    {"QXSEPA_K", "QXSEPA_K.DBF", "SEPAKOPF", "", false, kopfFelder(), kopfOrdnungen("QXSEPAK"), "SEPA 38",
     "SEPA order heads: kind, number, own bank, transit account, dates, totals"},
    {"QXSEPA_P", "QXSEPA_P.DBF", "SEPAPOS", "", false, posFelder(), posOrdnungen("QXSEPAP"), "SEPA 38",
     "SEPA order positions: one transfer or direct debit per payee, built from the item lines"},
    {"QXSEPA_S", "QXSEPA_S.DBF", "SEPASPLIT", "", false, splitFelder(), splitOrdnungen("QXSEPAS"), "SEPA 38",
     "SEPA order item lines: one per open item settled by an order"},
    {"QXALTSE_K", "QXALTSE_K.DBF", "SEPAALTK", "", false, mitFeldern(kopfFelder(), {c("INFO", 40)}),
     kopfOrdnungen("QXALTSEK"), "SEPA 38", "Archive of SEPA order heads: the fields of QXSEPA_K and how it got there"},
    {"QXALTSE_P", "QXALTSE_P.DBF", "SEPAALTP", "", false, posFelder(), posOrdnungen("QXALTSEP"), "SEPA 38",
     "Archive of SEPA order positions: the fields of QXSEPA_P"},
    {"QXALTSE_S", "QXALTSE_S.DBF", "SEPAALTS", "", false, splitFelder(), splitOrdnungen("QXALTSES"), "SEPA 38",
     "Archive of SEPA order item lines: the fields of QXSEPA_S"},
}; });

}  // namespace
}  // namespace qx::fibu
