// Amount texts and small text, array and value helpers.
//
// Amounts show in a fixed width with a decimal comma and thousands points;
// an amount that equals 0 shows as blanks.  All of them start from the
// runtime's fixed-width number conversion (STR with length and decimals).
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

std::string DZ(double n, int length, int decimals);   // at most one thousands point
std::string DZO(double n, int length, int decimals);  // comma always at length - decimals
std::string DZM(double n, int length, int decimals);  // thousands and millions points
std::string DZ1(double n, int length, int decimals);  // trailing zero decimals blanked

// The quotient, 0 when the divisor is 0.
double div(double dividend, double divisor);
// The trimmed text padded on the left with "0" up to the length (never cut).
std::string fnull(std::string_view text, int length);
// The number in the runtime's default text form without surrounding blanks;
// "" for 0 when blankWhenZero.
std::string StrTrim(const lang::Value& number, bool blankWhenZero = false);
// The text padded with blanks or cut to exactly the length.
std::string leftSpace(std::string_view text, int length);
// The text up to its first CHR(0).
std::string ZTrim(std::string_view text);
// Part 1 or the rest of a text wrapped at the last blank at or before pos.
std::string qxteilstr(std::string_view text, int pos, int part);
// Each from-character replaced by the to-character at the same place, one
// replacement after the other over the whole text.
std::string QxStrTau(std::string_view from, std::string_view to, std::string_view text);
// The value named by a variable name or expression text, as text.
std::string GetStr(std::string_view nameOrExpression, int length = 0, int decimals = 0);
// Guarded element access (row, column -1 for the row element itself).
lang::Value GetArrayWert(const lang::Value& array, const lang::Value& row, const lang::Value& column = lang::Value(-1),
                         const lang::Value& dflt = lang::Value(""), const lang::Value& prefix = {},
                         const lang::Value& suffix = {});
// Appends the source (each element of an array source, else the value)
// count times or up to the maximum length; returns the target.
lang::Value aAddReplicate(const lang::Value& target, const lang::Value& source, double count = 0,
                          double maxLength = 0);

}  // namespace qx
