// Export of a form's list browser to a spreadsheet.
//
// Projekt_Browser_ExcelExport copies the records of a browser's range into a
// work table in the clerk's temp folder and writes a spreadsheet command
// script (cQXTemp + "ZWMSKExcel.SCR") that loads it, titles it and adds the
// column captions, sums and number formats; the script runner
// qxexcelausgabe runs it.
//
// Column list (one entry per spreadsheet column, in order):
//
//   element  content
//   1        title of the column's header cell
//   2        expression text evaluated per record, or an array of such texts
//            (nested allowed) whose results are joined into one text
//   3        "C" text or "N" number: the work-table field's type
//   4, 5     length and decimals of the work-table field (named F001, F002 ...)
//
// It is key STRUKTUR of the export's mask section, or else derived from the
// browser: the captions of its header elements matched by position with the
// expressions of the elements of its first row, the widths from the header
// definition (CAPTION of section <browser rubric>-DISPLAY-DATEN-KOPF; a width
// below 1 drops the column).  A derived column showing a number through a
// formatting call (STR, DZ ..., evaluated once with the call made NOTHING)
// becomes a number column.
//
// Work table: two empty records, SATZADD more, then one record per exported
// browser record, so the spreadsheet's row k + 1 is record k: the captions
// stand in row nAnzKopfZeilen - 1 and the first record in nAnzKopfZeilen.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::service {

using lang::Value;

// The script file name within the clerk's temp folder.
inline constexpr std::string_view kExcelScript = "ZWMSKExcel.SCR";

// Exports browser nBrNr (default 1) of the running form; the keys of the
// export stand in mask section cRubrik (default "EXCELEXPORT"),
// cBrowserRubrik (default "BROWSER") names the header section, a non-empty
// cXLSDatei saves the sheet there with the program hidden.  0 after an
// export or a refusal by a lock; 1 when the work table cannot be created.
int Projekt_Browser_ExcelExport(const Value& cRubrik, const Value& nBrNr, const Value& cBrowserRubrik,
                                const Value& cXLSDatei);

// The column list of the export (see above).  Declares the privates aKopf,
// aFelder, aRet, aIniKopf, cTitel and nLg for the expressions it evaluates.
Value exportColumns(const Value& form, std::string_view cRubrik, const Value& browser,
                    std::string_view cBrowserRubrik);

// The expressions of a row element and its children: false for no object;
// okUnter: the flat list; else the field entries the element gives (one per
// "LeftSpace(" part of a single expression joining several, else one).
Value Projekt_Browser_ExcelExport_Pos(const Value& xWert, bool okUnter);

// The cell value of a column expression (or list of them) for the current
// record: a value of type cType, or the joined text of the results (yes and
// no pictures as "J" and "N", other non-texts as "").
Value Projekt_Browser_ExcelExport_Feld(const Value& xWert, const Value& cType);

// Spreadsheet column letters of column n: "A" .. "Z", then "AA" ...
std::string ExcelSpalte(int n);

// The script text with "~" made an apostrophe, "##+1".."##+7", "##-1"..
// "##-7" and "##" made the record count of the current work area plus or
// minus that number, and "CrLf" a line break.
std::string ExcelDefZeile(std::string_view text);

}  // namespace qx::service
