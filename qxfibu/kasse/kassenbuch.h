// The cash book's lines (see kassenbuch.cpp, abgleich.cpp): the steps the
// benchmarks run without the window.
#pragma once

#include <string>

namespace qx::fibu::kasse {

// Opening balance, sums and next running number of the cash account on
// which KASSYS stands in the period cPeriode.
int KASSE_BESTAND();
// The account's lines of the period renumbered in voucher-date order, the
// numbers carried into the journal (KASBU open exclusively).
void umnummerieren();
// The journal lines of the account the book lacks taken over, the lines of
// blanked journal lines dropped (KASBU open exclusively).
void abgleichUebernehmen(const std::string& konto);

}  // namespace qx::fibu::kasse
