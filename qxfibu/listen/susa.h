// The totals-and-balances list's computation: ListeSuSa_Ermitteln adds one
// company's accounts to the intermediate table ZWIWERTE (open, exclusive)
// from the period totals of the period and year ranges in the privates
// cVPeriode/cBPeriode and cVJahr/cBJahr (texts YYYYMM), with the records of
// the collective accounts of debtors and creditors.
#pragma once

#include <string>

namespace qx::fibu::listen {

// One record per account number and kind; a consolidated evaluation sums
// an account over the companies (name and consolidation key of the first).
// A range start that the period register lacks begins at the next
// registered period, which the clerk is told.  An account's opening
// balance comes from its first totals row in a range.  Result 0.
int ListeSuSa_Ermitteln(long long nFirmaRec, const std::string& cFirmaName, const std::string& cVerzeich);

}  // namespace qx::fibu::listen
