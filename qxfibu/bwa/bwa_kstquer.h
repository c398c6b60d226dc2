// The cost-centre cross report of an evaluation without columns.
#pragma once

#include <string>

namespace qx::fibu::bwa {

// The whole report: periods and cost centres from the mask, prints of at
// most twelve cost centres and "Gesamt" in one print stack.  0 when it
// stops before printing.
int z28_KSTQuer();
// The choice of cost centres behind the mask's lists (modes 0, 1, -6, -8).
int z28_AuswKST(int modus);
// "ok" when the current cost centre of INFO is chosen.
std::string z28_AuswKSTMarke();
// Computes and prints one batch of the temporary column table.
int z28_DruckKSTQuer();
// The batch's values into the line table and its account listing.
void z28_KSTBerech();
// Adds the period totals of the account and cost centre to the current line
// and its listing line in the current column.
void z28_KSTSetz(const std::string& konto, const std::string& kst);

}  // namespace qx::fibu::bwa
