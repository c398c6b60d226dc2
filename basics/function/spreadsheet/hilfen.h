// The small functions of the spreadsheet output: column letters, the text
// form of sheet values, one cell's value for script expressions, guarded
// evaluation, the import of a delimited or fixed-width text into a table,
// the line templates of script writers, the code-page conversion of sheet
// texts and the module's version.  All are registered under their names.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::spreadsheet {

// Column letters of a column number (1 "A", 27 "AA", 702 "ZZ").
std::string Zahl2BuchStabe(int n);
std::string ExcelSpalte(int n);
// The text of a sheet value (number or date), for the export files.
std::string strExcel(const lang::Value& x);
// The trimmed text of one cell's value of the workbook in oStrFileExcel.
std::string ExcelGet(std::string_view ref);
// The value of an expression text, "*Variable?*" when evaluating it fails.
lang::Value ExcelMacro(std::string_view cMacroAufruf);
// Appends the lines of a text file as records to the work area of the
// alias (separator "" for fixed-width fields).
void QxAppendTXT(std::string_view alias, std::string_view file, std::string_view separator);

// The line template of script writers: row markers relative to the record
// count of the work area excel, "~" for an apostrophe, "CrLf", and the
// caller's values p1 to p4 (each inserted once: a value holding "p2" stays
// as it is); the result in the Windows code page.
// The accounting's lines (mitCrLf false) keep "CrLf" as it stands.
std::string ExcelDefZeile(std::string_view cZeile, std::string_view p1 = {}, std::string_view p2 = {},
                          std::string_view p3 = {}, std::string_view p4 = {}, bool mitCrLf = true);

// The German letters of a sheet text from the Windows into the DOS code page.
std::string ExcelOEM2DOS(std::string_view cZeile);
std::string QXExcel_Version();

}  // namespace qx::spreadsheet
