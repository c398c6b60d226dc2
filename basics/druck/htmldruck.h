// The HTML print: a list printed as HTML pages from a definition file and
// an HTML template.
//
// The print keeps its state in run variables seen by name by every function
// below and by every expression a template or definition evaluates:
//   aINI                  the definition record {NAME, PARAMETER,
//                         MACROAUFRUF, HTMLDATEI IN, HTMLDATEI OUT}
//   aWinVar, aWinInhalt   markers ("<NAME>") and their replacement texts
//   aHTMLTab              the template's tables {part, block number,
//                         CR LF + table + CR LF, PA number}; the first is
//                         the page head "HTMLHEAD"
//   cHTMLPara             the run's option text
//   nSeiMax, nSeiAbMax, nZHoehe, nLRand, nTabAbstand, nEleAbstand, lFuss
//                         page geometry set by the template's setting parts
//   aHTMLZZ, aSumSeite, aSumZWI
//                         row buffer, sums per written page, running
//                         intermediate sums of the levels 1 to 7
//
// Definition file: lines ending in CR LF, read up to a line ".ENDE" (or
// while more than 10 characters remain).  From column 3 the keys NAME,
// PARAMETER, MACROAUFRUF, "HTMLDATEI IN", "HTMLDATEI OUT"; from column 1
// "WINVAR <NAME> = text" and ranges "WINVAR <POS??> = <#aPos[??]#> MIN=01
// MAX=12 [STRZERO]".  The copy in C:\QXWIN\ is read instead only on a
// developer's installation.
//
// Template: the head through the "<body ...>" tag, then parts opened by
// paragraphs "<p>.qx.NAME ...".  The parts PL, LR, ZEILENHOEHE, TABABSTAND
// and TABZABSTAND set the geometry, ENDE ends the template, every other part
// (SET FUSS OFF too) gives its tables.  Dot commands before a table (.IF.,
// .FF., .TABHOEHE., .MEMO., .VARLEER. and .PA.) become attributes of its
// start tag; .BL.ON / .BL.OFF number the tables of a block.
//
// Markers in template texts are written with encoded brackets, "&lt;NAME&gt;";
// one whose inner text holds "(" and no "#" is an expression.  Markers
// missing from aWinVar are print variables of the code table (alias INFO,
// order 2, key "D<NAME>").  Nested markers are replaced innermost first; an
// outer marker is formed from a replaced value only when that value is made
// of name characters, so data never becomes a marker or an expression.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// ---- definition and template --------------------------------------------
lang::Value H_DEFINI(std::string_view cIniDatei);
void H_DefHTML(std::string_view cTemplate);
bool H_DefTeil(std::string_view cTeilArt, std::string_view cPartText);
std::string H_ZuBefehl(std::string_view cOri, std::string_view cErsetz, std::string_view cSuch, std::size_t nStart);
std::string H_CellSPace(std::string_view cTable);
std::string H_SubStr(std::string_view cTabInfo, std::string_view cName);
std::string H_Sub1Str(std::string_view cTabInfo, std::string_view cName);

// ---- expressions, markers and text conversion ---------------------------
// The value of the first "<#" expression "#>" of the text, trimmed (the text
// itself, trimmed, without one).  A failing expression gives "*Variable?*",
// one whose value is no text "*KeinString " + expression + "*".
std::string H_Macro(std::string_view cMacroAufruf);
std::string h_DefVar(std::string_view meText);
std::string h_DefEleVar(std::string_view meText);
std::string H_leerzeilen(std::string_view cErsetz);
std::string DOS2DHTML(std::string_view cZeile);
std::string HTML2DOS(std::string_view cZeile);
std::string h_mvtextd(std::string_view cMemo);

inline constexpr std::string_view kVariableFehlt = "*Variable?*";
inline constexpr std::string_view kMemoPlatz = "--QxMemo--";

// ---- row buffer -------------------------------------------------------------
// Loads every table of the part into aHTMLZZ and aHTMLDruck; 1 when a table
// asked for a page break (PA=1 carries it to the next page, PA=2 ends the
// page after it), else 0.
long long H_TabLoad(std::string_view cTeil);
// One table {part, block, text, PA} filled (empty when it is left out);
// sets nTabZeiZae to its height.
std::string HTMLZeile(const lang::Value& aTab);
// One row "<tr ...>...</tr>" filled, with its height "<tr AnzZ=000041 ";
// empty when it is left out.
std::string HTMLElement(std::string_view cZeile);
// The height of a filled cell in pixels, and whether a text still shows
// something without its tags (1 or 0).
double HTMLAnzZeilen(std::string_view cElement);
double HTMLRestBR(std::string_view cWert);
// The continuation rows of a filled row holding "--QxMemo--", one per
// further pending line of aMemoTab ("-QxLz-" for an empty one).
std::string h_MemoSet(std::string_view cTab);

// ---- page and intermediate sums ------------------------------------------
lang::Value H_SumLoad(std::string_view cTeil, long long nNr);
double H_SumGet(long long nSeiZae, long long nNr);
double H_SumAll(long long nNr);
void H_SumLoesch(long long nNr);
double H_GetZwiSum(std::string_view cTeil);
// The sums of the page just settled: the row sums of the buffer's POS rows
// added element by element, appended to aSumSeite.
void seitenSummeAnhaengen();

}  // namespace qx
