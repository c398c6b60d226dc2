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
// The same as values of the runtime: a sum shows the decimals of its parts
// (a count is a whole number, amounts keep their cents).
lang::Value htmlSumGet(long long nSeiZae, long long nNr);
lang::Value htmlSumAll(long long nNr);
lang::Value htmlGetZwiSum(std::string_view cTeil);
// The sums of the page just settled: the row sums of the buffer's POS rows
// added element by element, appended to aSumSeite.
void seitenSummeAnhaengen();

// ---- page writer ----------------------------------------------------------------
// Writes one page from the row buffer; tfEnde asks for the last page.  Gives
// tfEnde, false when rows were carried to the next page.  erzwingen writes
// every buffered row on this page, carried ones too, without settling (the
// driver's way out when carrying makes no progress).
bool H_Write(bool tfEnde, bool erzwingen = false);
// Settles the page break for the rows of the part and of the intermediate
// sums: rows that do not fit get "X" in front of their name, a table that
// straddles the page end is split between its rows.
bool H_SWECHSEL(std::string_view cTeil);
// Splits a filled table between its rows: what fits into nRaum pixels and
// the rest, each with the table's head and closing, and their heights.
bool H_Aufteil(std::string_view cTab, double nRaum, std::string& cErst, std::string& cZweit, double& nErst,
               double& nZweit);
// One part of the buffer appended to the page text (as tables, or with
// "/TABFIX" as bare cell contents).
bool H_TeilWrite(std::string_view cTeil, std::string& seite);
bool H_FIXWrite(std::string_view cTeil, std::string& seite);
// Debug dumps of the row buffer and of the definition tables.
bool Test1Write(const lang::Value& aTab, std::string_view cDat);
bool TestWrite(const lang::Value& aTab, std::string_view cDat);
// Whether a page file of the running print could not be written.
bool htmlSeitenFehler();
void htmlSeitenFehlerZuruecksetzen();

// ---- driver -------------------------------------------------------------------------
// The print: definition, print window, record loop and end phase (see
// htmldruck.cpp).  True when the call completed.
bool HTMLDruck(std::string_view cINIDatei, std::string_view cPosFunc, std::string_view cPosNFunc,
               std::string_view cKopfFunc, std::string_view cHTMLPara, std::string_view cZWIFunct,
               std::string_view cSeiteFunct);
// The end phase: page range, the links of page 1, the index page, the viewer.
bool H_RUN(const lang::Value& aINI);
std::string H_DateiName();
std::string H_DateiNr();
bool H_DruckAbb();
bool h_prcode();

}  // namespace qx
