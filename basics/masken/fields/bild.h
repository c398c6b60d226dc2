// Pictures and formats of the single-line entry field, as plain rules on
// texts and numbers (no parts, no bindings), so the tables of cases test
// them directly.
//
// Picture vocabulary: template characters "?", "X", "9", "0", "!" and blank
// (one per position); any other character is a fixed character.  Markers,
// tried in this order, at most one rewriting the picture:
//
//   "@!"   begins   nFlg times "!", a blank, the old picture   (upper case)
//   "J()"  begins   nFlg 1, "! J() "                           (yes / no)
//   "D()"  contains nFlg 10, "99.99.9999 " + the old picture   (date)
//   "KW()" begins   nFlg 7, "99/9999 KW()"                     (week)
//   "P()"  begins   nFlg times "!" (blank when exact), " P()"  (password)
//   "/+"   ends     picture filled or cut to nFlg, then "/+"   (increment)
//   "Z()"  exactly  lZeit, nFlg 5, nKomma 2                    (time)
//   "@E"   begins   nFlg blanks, a blank, the old picture      (German amount)
//
// Held forms: dates YYYYMMDD shown DD.MM.YYYY, weeks YYYYWW shown WW/YYYY,
// times a number h.mm or a text HHMM shown HH:MM with the hour right-aligned.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::fields {

using lang::Value;

// What Eigenschaften derives for a field.
struct Format {
  std::optional<int> nFlg, nKomma;  // the mask's values (or the table's) on entry
  std::string cPict;
  bool lNummerisch = false, lZeit = false, lFestWert = false;
  int bufferLength = 0;  // > 0: the entry part's buffer length is set to it
};

// A table field's length and decimals, when the binding names one.
struct FieldShape {
  int length = 0, decimals = 0;
};

// Derives the format from the bound value, the table field (when the
// binding names one that exists), the length from the element's size (0:
// none) and the company's "PASSWORT-EXACT" switch.
void deriveFormat(Format& f, const Value& value, std::optional<FieldShape> table, int nFeldLaenge, bool passwordExact);

// Is `c` a template character of the pictures ("?X90! ")?
bool isTemplateChar(char c);

// ---- shown text -------------------------------------------------------------

// STR(n, width, decimals) with VAL's reading of texts.
std::string numberText(double v, int width, int decimals);
double numberOf(std::string_view text);

// The shown form " H:MM" / "HH:MM" of a held time (number h.mm, text HHMM
// or HH:MM).
std::string timeShown(const Value& held);
// The held form of a shown time for a 4-character text: "HHMM", the hour
// filled with a leading zero (" 8:30" -> "0830", "9:4  " -> "0904").
std::string timeHeldText(std::string_view shown);
// The number a shown time stands for (" 8:30" -> 8.3).
double timeHeldNumber(std::string_view shown);

// The largest absolute value a numeric field of nFlg places and nKomma
// decimals shows: (nFlg - nKomma - 1) nines, a point, five nines.
double largestNumber(int nFlg, int nKomma);

// ---- German amounts (picture "@E") -------------------------------------------

// Does the picture ask for German amounts (it holds the marker "@E", which
// Eigenschaften keeps behind the template)?  A number field with it shows 1190 as "1.190,00" and reads what the clerk types the
// same way.
bool germanAmount(std::string_view pict);
// The number with `decimals` decimals, a decimal comma and a point between
// each group of three digits, right-aligned in `width` (longer when the
// number needs more: an amount is never cut).
std::string germanAmountText(double v, int width, int decimals);
// The number a typed German amount stands for: an optional minus, digits
// with points only between groups of three ("1.190"), an optional decimal
// comma with the decimals after it; blanks around it do not count and a
// blank text is 0.  Anything else is no amount (nullopt), never guessed: a
// decimal point ("1190.00"), a point out of place ("1.19"), letters.
std::optional<double> germanAmountOf(std::string_view text);
// A typed German amount as the plain number text the length check reads
// (the points dropped, the comma a decimal point): "1.190,5" -> "1190.5".
std::string plainAmountText(std::string_view text);

// ---- completion ---------------------------------------------------------------

// A typed time completed: "830" -> " 8:30", "25" -> " 2:50", ":15" -> " 0:15".
std::string completeTime(std::string_view typed);
// A typed date completed to its held form YYYYMMDD with the working date
// (DD.MM.YYYY); `invalid` tells whether a non-blank result is no calendar
// date.
std::string completeDate(std::string_view typed, std::string_view workingDate, bool& invalid);
// A typed week (WW/YYYY) completed to its held form YYYYWW.
std::string completeWeek(std::string_view typed, std::string_view workingDate);
// Does a number typed so far no longer fit nFlg places with nKomma decimals?
bool lengthExceeded(std::string_view text, int nFlg, int nKomma);
// Is YYYYMMDD a calendar date?
bool validDate(std::string_view held);

// The first run of digits counted up ("+") or down (anything else), the
// text keeping its length: "R-0099 " -> "R-0100 ", "A9" -> "A1".
std::string StringPlus(std::string_view text, std::string_view op);

// One day added to or taken from a shown date DD.MM.YYYY; an empty or
// impossible date stays as it is.
std::string dateStep(std::string_view shown, int days);

}  // namespace qx::fields
