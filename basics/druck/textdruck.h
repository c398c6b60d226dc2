// The dot-command text printer and its line print frame.
//
// A memo text is printed line by line: the markers of a line are expanded
// (LOAD_MVTEXTD), a line beginning with "." steers the print, every other
// line goes through the dispatch functions of the line print
// (basics/function/helpers/zeilendruck.h) to the print work file or into
// the caller's v_dtext.
//
// Markers in a line (texts are held in the DOS code page):
//   char 242 + nn      the character with code nn
//   char 240 + nn      printer control code nn (pr_code[nn])
//   "<." + nnn         field number nnn of the customer record (alias KUNDE)
//   "<#" expr "#>"     the value of the expression (text)
//   "<" name ">"       print variable: QXINFO (alias INFO, order 2) under
//                      "D" + the marker in upper case holds its expression
// A value a marker is replaced by is inserted as text: markers inside it
// are printed, never expanded, so a customer field holding "<#...#>" runs
// nothing.  Angle brackets to be printed are typed as the characters 174
// and 175.
//
// Text attributes: the characters 2, 19, 5, 25, 20, 22 switch attributes 1
// to 6 on and off alternately; they become pr_code 51/52, 53/54, 55/56,
// 57/58, 59/62 and 61/62.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// The job frame: "D" start, "P" page feed, "E" end (the first of the three
// letters the text contains decides).  0, or .F. when the end found that the
// print work file could not be written (reported, nothing printed).
lang::Value qxdkey(std::string_view schritt);

// Expands the markers of the variable c_zeile in place; true.
bool LOAD_MVTEXTD();
// The expansion of one line as a function: kind 2 keeps the characters 242
// and 240 with their digits.  An expression that fails gives the error line.
std::string zeileErweitern(std::string_view zeile, int drArt);
// The text attributes of a text turned into the printer's codes (kind 2:
// the text unchanged).
std::string attributeWandeln(std::string_view text, int drArt);

// The expression of the print variable marke ("<NAME>" in upper case): the
// trimmed text of QXINFO (alias INFO, order 2) under "D" + marke; false when
// there is none (the area's order and record are kept).
bool druckVariable(const std::string& marke, std::string& ausdruckText);

// The text of a failing expression in a line.
inline constexpr std::string_view kZeilenFehler = "*** FEHLER ***  Falsche Variable/Befehl";

// mvtextd(c_mdat, f_rund, A_FI, me_para): prints the text (or collects it
// into v_dtext with DR=2 / DR=3).
void mvtextd(const std::string& cMdat, const std::string& fRund, const std::string& aFi, const std::string& mePara);
// The page-overflow check of the running print.
void memokopf();
// Header ("V"), footer ("N") or closing footer ("L") of the running print.
bool fr_druck(std::string_view art);

// The customer list dot commands (.APARTNER, .NOTIZEN, .DRUCK G) for the
// line in rd_zeile.
void me_pvar();

}  // namespace qx
