// The other payments of SEPA orders of kind SZ: QXSEPA_SZ, one record per
// payment to a free recipient (NUMMER + SONSZNR, the number within the
// order), and templates that belong to no order (NUMMER "ALT").  The order
// number has the width of the order table's; the recipient's name lines,
// holder and remittance lines have the widths a SEPA file takes (70 for the
// holder, 35 for each remittance line: four lines are its 140 characters);
// the invoice number has the width of the open items' number.  SONSZNR
// holds the payment's four digits in the width of the item lines' SONSZNR
// (QXSEPA_S), so the key of a payment is the order number and the item
// line's SONSZNR as they stand.
#include <string>
#include <vector>

#include "qxfibu/common/tabdef.h"

namespace qx::fibu {
namespace {

using F = table::FieldDef;

F c(const char* n, int len) { return {n, 'C', len, 0}; }
F n(const char* n, int len, int dec = 0) { return {n, 'N', len, dec}; }

// The fields of a payment that a proposal holds as well (records are copied
// field by field between the two tables, both ways).
std::vector<F> zahlungsFelder() {
  return {c("DATUM", 8),       c("ZEIT", 8),       c("SOLL", 7),       c("FART", 1),       n("BETRAG", 14, 2),
          c("ST_SCHL", 3),     n("ST_BETRAG", 14, 2), c("SUCHKODE", 15), c("NAME1", 30),   c("NAME2", 30),
          c("STRASSE", 30),    c("PLZORT", 30),    c("IBAN", 34),      c("BIC", 11),       c("INHABER", 70),
          c("RECH_NR", 15),    c("BEL_NR", 15),    c("KST", 8),        c("LOHN", 1),       c("VZWECK1", 35),
          c("VZWECK2", 35),    c("VZWECK3", 35),   c("VZWECK4", 35)};
}

// A payment of an order: its order and number, the counter account, and
// the fields it shares with the proposals (in their order).
std::vector<F> sonszFelder() {
  std::vector<F> f = {c("NUMMER", 11), c("SONSZNR", 10)};
  for (F x : zahlungsFelder()) {
    f.push_back(x);
    if (std::string(x.name) == "SOLL") f.push_back(c("HABEN", 7));
  }
  return f;
}

const TabellenRegistrar reg([]() -> std::vector<TabellenDef> { return {
    {"QXSEPA_SZ", "QXSEPA_SZ.DBF", "SEPASONSZ", "", false,
     sonszFelder(),
     // the payments of an order by number; the recipients; an order's
     // payments by the account they are booked on (the list)
     {{"QXSEPASZ1.NTX", "NUMMER+SONSZNR"}, {"QXSEPASZ2.NTX", "SUCHKODE+DATUM"}, {"QXSEPASZ3.NTX", "NUMMER+SOLL"}},
     "SEPA 39",
     "Other payments of SEPA orders of kind SZ and their templates"},
    // Proposals of other payments: stored templates that belong to no
    // order, taken over into any number of orders; by account and by
    // recipient (the proposals' list).
    {"QXSEPA_SV", "QXSEPA_SV.DBF", "SEPASONSV", "", false,
     zahlungsFelder(),
     {{"QXSEPASV1.NTX", "SOLL+SUCHKODE"}, {"QXSEPASV2.NTX", "SUCHKODE+SOLL"}},
     "SEPA 39",
     "Proposals of other payments"},
    // The recipient register of the other payments, by search code: the
    // recipient's address and bank account and the account last paid.  The
    // older other-payments run of the payment runs keeps its German bank
    // details (BLZ, BANKKONTO, BANKNAME) beside them.
    {"QXSONSE", "QXSONSE.DBF", "EMPF", "", false,
     {c("SUCHKODE", 15), c("SOLL", 7),   c("NAME1", 30),     c("NAME2", 30),    c("STRASSE", 30),
      c("PLZORT", 30),   c("IBAN", 34),  c("BIC", 11),       c("INHABER", 70),  c("BLZ", 8),
      c("BANKKONTO", 10), c("BANKNAME", 30)},
     {{"QXSONSE1.NTX", "SUCHKODE"}},
     "SEPA 39",
     "Recipients of other payments"},
}; });

}  // namespace
}  // namespace qx::fibu
