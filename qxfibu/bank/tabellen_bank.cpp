// The tables of the statement processing, each defined once here (the
// statement lines QXBVK live with the period tables, as every new period
// receives them):
//   QXBVALLE  the statement bank accounts of every client company of the
//             installation, with the company's folder (DIRBANK, relative to
//             the data drive) and the result of the last import; record 1
//             also carries the period the overview opens with
//   QXBVSYS   one company's statement bank accounts; the record number is
//             the booking form's bank tab (tab n + 1 = record n)
//   QXBVZWI   the import's work table in the clerk's temp folder, one record
//             per turnover read from a statement file; its dates are
//             "DD.MM.YY" texts, ordered through datkkurz (YYMMDD); the
//             payer's account AGEBERKTO holds a whole IBAN (34).  The
//             carry-over file SIC\QXBVZWI.DBF has the same fields (one of
//             an older, narrower layout is read by field name and written
//             back in this one).
#include "qxfibu/common/tabdef.h"

namespace qx::fibu {
namespace {

using namespace felder;

table::Structure zwiFelder() {
  table::Structure s = {c("BANKBLZ", 12),    c("BANKKTO", 15),   c("INHABER", 1),    n("UPDATE", 8),
                        c("AUSZUG", 10),     c("AUSZUG_DAT", 8), n("ANF_SALDO", 15, 2), n("END_SALDO", 15, 2),
                        n("ANZ_UMSATZ", 5),  c("VALUTA", 8),     c("BUCH_DAT", 8),   n("PNNR", 6),
                        n("UMSATZ", 15, 2),  c("UHRZEIT", 15),   c("VZWECK", 27),    n("TEXT_SCHL", 3),
                        c("BUCHTEXT", 27),   c("G_CODE", 3),     c("AGEBER", 27),    c("AGEBER2", 27),
                        c("AGEBERBANK", 12), c("AGEBERKTO", 34)};
  for (int i = 2; i <= 19; ++i) s.push_back({"VZ" + std::to_string(i), 'C', 27, 0});
  return s;
}

const TabellenRegistrar reg([]() -> std::vector<TabellenDef> { return {
    {"QXBVALLE", "QXBVALLE.DBF", "BVALLE", "cQXLaufwerk+cQXHauptVerzeichnis", false,
     {c("KONTONR", 7), c("BANKKTO", 15), c("BANKNAME", 30), c("DIRBANK", 60), c("STA_DIR", 60), n("L_SALDO", 14, 2),
      c("L_PERIODE", 6), c("L_DATUM", 8), n("L_ANZBUCH", 7), n("ANZBUCH", 9)},
     {},
     "Kontoauszug 37",
     "Statement bank accounts of all client companies: company folder, statement folder, last import"},
    {"QXBVSYS", "QXBVSYS.DBF", "BVSYS", "", false,
     {c("KONTONR", 7), c("BANKKTO", 15), c("BANKNAME", 30), c("DATEI", 60), n("DRUCK_VTAG", 2), n("DRUCK_BTAG", 2)},
     {{"QXBVSYS.NTX", "KONTONR"}},
     "Kontoauszug 37",
     "Statement bank accounts of the company; record order = the booking form's bank tabs"},
    {"QXBVZWI", "QXBVZWI.DBF", "BVZWI", "cQXTemp", false,
     zwiFelder(),
     {{"QXBVZWI.NTX", "BANKKTO+DATKKURZ(buch_dat)+datkkurz(valuta)"}},
     "Kontoauszug 37",
     "Work table of the statement import: one record per turnover read; SIC\\QXBVZWI.DBF carries the rest over"},
}; });

}  // namespace
}  // namespace qx::fibu
