// The period comparison: the print run ListePerVer_Druck and the
// computation of one company ListePerVer_Ermitteln into ZWIWERTE
// (KONTONR, ART, KONTOBEZ, BETRAG_1 over the first range, BETRAG_2 over
// the second).
#pragma once

#include <string>

namespace qx::fibu::listen {

// The value a totals row adds by the variant's side: "H..." the credits,
// "S..." the debits, anything else credits minus debits.
double perVerWert(const std::string& cSaldo, double soll, double haben);

// One company's lines (one per number and kind, summed over companies; the
// collective accounts of a general-ledger variant merged by number, on the
// variant's side).  A range start the register lacks begins at the next
// registered period, which the clerk is told.  Result 0.
int ListePerVer_Ermitteln(long long nFirma, const std::string& cName, const std::string& cVerzeich);

// The print run of the key in nPerVerWahl for the variant cPerVerNr.
int ListePerVer_Druck();

// The spreadsheet output of ZWIWERTE by QXEXCEL_PERVER.INI (data table,
// script, subtotals for a general-ledger variant).  Result 0.
int ListePerVer_excel();

}  // namespace qx::fibu::listen
