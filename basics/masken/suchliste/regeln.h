// The text rules of a search list: its parameter string, the keys and
// return texts of its buttons, the marks of cells, the composed column and
// header line of its records, the heading sort markers and the colour
// codes.  Pure functions, so each rule is tested as a table of cases.
//
// Parameter strings are texts of switches found by case-sensitive substring
// tests; a switch with a value takes its first occurrence, so the caller's
// switches, placed first, win over those of the header record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/browse.h"
#include "platform/lang/value.h"

namespace qx::suchliste {

// CHR(242): stands for "=" in button keys and return texts.
inline constexpr char kTastenZeichen = static_cast<char>(242);

// ---- the parameter string ----------------------------------------------------

// The caller's switches, the trimmed header text and one blank; then " Q=27 "
// when neither "Q=" nor "E=" occurs, then " /KEY=28 " when "/KEY=" does not.
std::string ParameterVervollstaendigen(std::string_view cParameter, std::string_view cKopfText);

// The digit after the first occurrence of the switch ("/K", "/F", "/A"), 0
// when the switch is absent or no digit follows it; "/MF" takes two digits.
int ErsteZiffern(std::string_view cParameter, std::string_view cSchalter, int nStellen = 1);

// The number in the two characters after the first occurrence of the switch
// ("/DCLICKL=", "/START="); nullopt when the switch is absent.
std::optional<long long> ZweiStellen(std::string_view cParameter, std::string_view cSchalter);

// The window title: "QX5-Auflistung", or the text between "/T<" and "/T>"
// (or the first ">"); empty when "/T<" has no end.
std::string Titel(std::string_view cParameter, std::string_view cStandard = "QX5-Auflistung");

// The header text with every "/DCLICKL=" and "/DCLICKR=" switch removed (the
// blank before it and its two-character value with it) and the new ones
// appended: " /DCLICKL=" + nL and " /DCLICKR=" + nR, each right-aligned in
// two characters.  nullopt when the result does not fit nBreite characters.
std::optional<std::string> DoppelklickTastenSetzen(std::string_view cText, long long nL, long long nR,
                                                   std::size_t nBreite);

// ---- keys and buttons ----------------------------------------------------------

// A number as STR(n, nBreite) without leading blanks ("***" when it does not fit).
std::string ZahlKurz(long long n, int nBreite);

// The pattern a key is matched with: "," + CHR(242) + the number + ","; for
// numbers up to 999 also the upper-case character of that code and ",".
std::string TastenMuster(long long nTaste);
// The first button (1-based) whose key text, enclosed in commas, occurs in
// the pattern of the key; 0 for none.
int KnopfZurTaste(const std::vector<std::string>& aTastenTexte, long long nTaste);

// The key number of a return text: the number in the two characters after a
// leading CHR(242), else the code of its first character (0 for "").
long long RueckgabeTaste(std::string_view cRueckgabe);
// Is the return text a function call (holds "(" and does not begin with
// "CHR(" in any case)?
bool IstFunktionsaufruf(std::string_view cRueckgabe);

enum class Ende { Nein, Quit, Eintritt };
// "Q=" + key + " " ends the list; else "E=" + key + " " ends it on the entry record.
Ende EndeDurchTaste(std::string_view cParameter, long long nTaste);

// The call text with the column number appended as its last argument
// (right-aligned in ten characters).
std::string MitSpalte(std::string_view cAufruf, long long nSpalte);

// ---- marks ----------------------------------------------------------------------

// Week, record and column, each with three digits and leading zeros; a
// record number from 1000 on takes as many digits as it needs (week and
// column keep three, so keys stay distinct).
std::string MarkenSchluessel(long long nWoche, long long nSatz, long long nSpalte);

// Toggles the marks of the block: every record of aSaetze with every column
// from nVon to nBis.  A key present is removed, a key absent is appended as
// {key, "X", cDatum}.
void MarkenUmschalten(lang::Value& aMarkierung, long long nWoche, const std::vector<std::uint32_t>& aSaetze,
                      long long nVon, long long nBis, std::string_view cDatum);
// The colour code of the mark of that key, nullopt when the cell has none.
std::optional<std::string> MarkenFarbe(const lang::Value& aMarkierung, std::string_view cSchluessel);

// ---- records of the mask -----------------------------------------------------------

// A number right-aligned in two characters, as many as it needs from 100 on.
std::string ZweiStellig(long long n);

struct SpaltenSatz {
  long long y = 0, flg = 0;
  std::string text;
};
// The composed column of the SP records: each value at its column y, padded
// and cut to its width, blank runs between; {expression, width}.
std::pair<std::string, long long> ZusammengesetzteSpalte(const std::vector<SpaltenSatz>& saetze);

// Inserts the caption into the header line at column y (the rest moves right).
void KopfLeisteEinfuegen(std::string& cKopfLeiste, long long y, std::string_view cText);

// ---- heading sort ----------------------------------------------------------------------

// What a heading right click makes of the column's heading expression h and
// the sort: {new heading expression, cSort before completion}.
struct SortSchritt {
  std::string kopf, sort;
  bool absteigendAus = false;  // the descending sort was switched off
};
SortSchritt SortKopfWechsel(std::string_view h, std::string_view e);
// Removes every marker "CHR(174)+" and "CHR(175)+".
std::string OhneSortMarke(std::string_view h);
// Completes a sort expression: DATLANG( sorts by the stored date text, the
// first column's expression runs first when it is a call (and nColPos > 1),
// all inside QXSORT_OHNE_LEER.
std::string SortVervollstaendigen(std::string cSort, long long nColPos, std::string_view cErsteSpalte);

// ---- colours -------------------------------------------------------------------------

// {foreground, background} of the last character of the code; nil when none
// applies.  MVSucheFarbe's table has no "9" and gives "B" background 3.
lang::Value MVSucheFarbe(std::string_view cText);
lang::Value Farbe(std::string_view cCode);

// The look of the list's browse.  The plain look: rows on pale grey (15),
// the heading in the window-text colour on the dialog background, rows and
// heading as high as the row height setting (this library's rule for both).
// The picture look ("/BMP" or "/ICO"): window-text colour on the window
// background, the cursor in the highlight colours, heights left to the
// toolkit.  Then, each overriding: "/P=WHITE" rows on white (0), "/K=WHITE"
// heading on white (0), "/K=DARK" heading on dark grey (8), "/L=OFF" no grid.
struct ListenAussehen {
  lang::Value datenFG, datenBG;
  gui::BrowseLook browse;
};
ListenAussehen Aussehen(std::string_view cParameter, bool bilder, int zeilenHoehe);

// 510 (bitmap) or 601 (icon) for a text in "J,JA,OK", 0 for other text, the
// value itself otherwise.
lang::Value HakenBild(const lang::Value& v, long long nBild);

// QXSORT_OHNE_LEER: CHR(255) for a blank value or a lone ",", else the value.
std::string SortOhneLeer(std::string_view cWert);

}  // namespace qx::suchliste
