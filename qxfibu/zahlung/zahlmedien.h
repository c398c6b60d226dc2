// The payment media of the payment runs: what a run produces that leaves
// the house (cheques, carriers, payment files, lists).  Every function is
// registered under its name and called by name from print layouts and the
// print dialog.
#pragma once

#include <string>
#include <string_view>

namespace qx::fibu::zahlmedien {

// ---- the amount in words and the recipients' names ------------------------------
// The whole-currency digits of the amount as German digit names, each
// followed by "/", filled with "X" to the width (a longer text is not
// cut).  An amount below 0 or above 999,999,999.99 has no words: the text
// is the filler alone and the error log names the amount.
std::string zwort(double nWert, int nBreite);
// Its first half (nBreite / 2 characters, rounded down) and the rest.
std::string zwort1(double nWert, int nBreite);
std::string zwort2(double nWert, int nBreite);
// Is the amount one a cheque can carry in words?
bool wortBetrag(double nWert);
// The text letter-spaced: every character followed by one blank.
std::string gp(std::string_view text);
// The name of the address ADR stands on, exactly nLaenge characters.
std::string ADRNAME(int nLaenge);
// The name of the one-time address SAMM stands on, at most nLaenge characters.
std::string SAMM_ADRNAME(int nLaenge);

}  // namespace qx::fibu::zahlmedien
