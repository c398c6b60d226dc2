// Number, date and picture formatting of the runtime.
//
// Numbers carry a display width and decimals (see value.h); STR() shows a
// number right-aligned in its width, and a number too wide for the width it
// is given shows as asterisks.  Rounding is half away from zero and works on
// the decimal form of the number (the shortest decimal text that reads back
// as the same double), so ROUND(2.675, 2) is 2.68 and ROUND(-1.005, 2) is
// -1.01 although neither has an exact binary form.
//
// Dates show in the calling thread's date format (settings.h: dateFormat,
// century), by default DD.MM.YYYY; the empty date shows as the format with
// its letters blanked ("  .  .    ").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/value.h"

namespace qx::lang {

// Rounds half away from zero to the given decimals (negative decimals round
// to tens, hundreds, ...).
double roundHalfAway(double v, int decimals);

// The number as text with exactly `decimals` decimals (rounded half away from
// zero), no padding: "-12.50".  NaN and infinities give "".
std::string decimalText(double v, int decimals);

// STR(n, width, decimals) of a plain double or integer: right-aligned in
// width; width asterisks when the text does not fit.
std::string formatNumber(double v, int width, int decimals);
std::string formatInteger(std::int64_t n, int width);

// STR(n): the number in its own width and decimals (the runtime's default
// number-to-text form).  A number wider than its width gets the wide default
// width (20 integer places) instead of asterisks.
std::string numberToText(const Value& n);
// STR(n, width) and STR(n, width, decimals) of a number value.
std::string numberToText(const Value& n, int width, int decimals);
// The default form without surrounding blanks ("12", "-0.50"), as value
// literals and messages show numbers.
std::string numberToTrimmedText(const Value& n);

// A number value with the runtime's default width for a computed number:
// 10 integer places (20 from 10^10 on) plus the decimals and their point.
Value numberValue(double v, int decimals);
// A key code, count or element number that C++ code holds as a double: an
// integer (no decimals) when it is whole, else a number with the default
// decimals, as Value(double) makes it.
Value wholeNumberValue(double v);
// The width of the integer places of a number value (its width without the
// decimals and their point).
int integerWidth(const Value& n);

// VAL(text): reads blanks, a sign, digits, a point and digits, up to the first
// character that does not fit; the result has as many decimals as digits
// followed the point, and the text's length as its width.
Value valueOfText(std::string_view text);

// TRANSFORM(value, picture).  The picture is an optional function part "@..."
// (E European separators, Z blank when zero, R insert template literals,
// ! upper case, B left-justified, ( negative in brackets, C / X " CR" / " DB"
// after positive / negative numbers, S<n> ignored) followed by a blank and a
// template of 9 # X A N L Y ! * $ . , and literal characters.
std::string transform(const Value& v, std::string_view picture);

// The lines of a memo text as MEMOLINE and MLCOUNT count them (see there).
std::vector<std::string> memoLines(std::string_view text, int width, int tab, bool wrap);

// German day and month names in code page 850 (CDOW, CMONTH); "" for the
// empty date.
std::string dayName(std::int32_t julian);
std::string monthName(std::int32_t julian);
// A time of day as TIME() gives it: "HH:MM:SS" (hundredths dropped).
std::string timeOfDayText(double secondsAfterMidnight);

// DTOC / CTOD in the calling thread's date format.
std::string dateToText(std::int32_t julian);
std::int32_t textToDate(std::string_view text);

// Upper and lower case of the system's texts: ASCII and the letters of code
// page 850 (the code page of the tables, their keys and indexes), through the
// case tables of platform/os.
std::string upperText(std::string_view text);
std::string lowerText(std::string_view text);
char upperChar(char c);
char lowerChar(char c);

}  // namespace qx::lang
