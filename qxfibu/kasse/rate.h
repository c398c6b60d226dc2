// The instalment plans (rate.cpp): the amounts and due dates of a plan and
// its posting, beside the callbacks the plan's forms call by name.
#pragma once

#include <string>
#include <vector>

#include "platform/lang/value.h"

namespace qx::fibu::kasse {

// A plan has 1 to 99 instalments (their numbers are two digits).
inline constexpr long kRatenHoechstens = 99;

// The due date of instalment i (YYYYMMDD): the day of the document date in
// the month of the document date + 30 x i days, the month's last day when
// it lacks that day.
std::string rateFrist(const std::string& belegDatum, int i);
// The instalments of a total: the rounded equal share, the last one the
// rest (unless the others reach the total already).
std::vector<double> rateBetraege(double gesamt, int anzahl);
// The split lines of an instalment by the tax keys' percentages, rounded
// to the cent; the last one takes the rest, so they add up to it.
std::vector<double> splitBetraege(double rate, const std::vector<double>& prozente);

// Posts the plan of the privates (aRg, the parameters, RATE): 7 when
// posted, 0 when refused (nothing written).
int ratePosten();

int QxZusatzpaketeRaten();
int Rate_Def();
lang::Value Rate_SetRg(int nMode);
double Rate_GesamtBetrag();
std::string Rate_RechNr();
double Rate_Summe();
int RATE_ZKODE();
int RATE_Aendern();
int Rate_Druck();

}  // namespace qx::fibu::kasse
