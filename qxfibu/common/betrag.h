// Money of the accounting: the rounding to cents that every stored or
// compared amount goes through (chck, the expression language's own ROUND
// with 2 decimals, half away from zero on the decimal form), the paid part of
// an open item, the debit/credit letter of an amount, and number texts that
// stay blank for zero.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::fibu {

using lang::Value;

// ROUND(n, 2) of the runtime: the one rounding of money.
double chck(double n);
Value round2(const Value& n);
// Are two amounts equal to the cent?  Their rounded difference is zero.
bool gleich(double a, double b);
// BIS_ZAHL + BIS_SKONTO + BIS_GUT + BIS_SONS of the current record of the
// alias, unrounded; the foreign form FW_BIS_ZAH + FW_BIS_SKO + FW_BIS_SON.
double SumRBuch(std::string_view alias = "RECH");
double SumRBuchFwr(std::string_view alias = "RECH");
// Is the open item of the alias settled: its amount minus its paid parts
// is zero to the cent (home and foreign).
bool ausgeglichen(std::string_view alias = "RECH");
// " " for a zero amount (rounded), "S" below zero, "H" otherwise.
std::string ermSH(double n);
// STR(n, len, dec), or len blanks for 0.
std::string StrSpace(double n, int len, int dec);
// The percentage of part in base as StrSpace text plus "%" (a blank for 0).
std::string StrProz(double basis, double teil, int len, int dec);

}  // namespace qx::fibu
