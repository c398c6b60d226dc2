// The spreadsheet output of a print: the print's positions go into a data
// table in the temp folder (one column per printable position field), and a
// command script beside it loads the table, titles it, sums the numeric
// columns, sets the title and sum rows bold, fits the widths and saves it;
// the script is run by the spreadsheet-script interpreter qxexcelausgabe.
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx {

lang::Value LL_ExcelDBFCreate();
std::string openExcelTemp();
void LL_ExcelFelder(const lang::Value& aFelder);
void LL_ExcelPos();
bool LL_ExcelRun(const lang::Value& aFelder);
std::string LL_ExcelRange(int n);

// Runs a spreadsheet command script: USE (a data table as the workbook, field
// names in row 1), RANGE {"cell","VALUE"|"Value","value"} (a text beginning
// with "=" is a formula; SUMME is written as SUM), RANGE {"range","FONT",
// "Bold",.t.}, AUTOFIT {"A:C"}, SAVEAS name (an .XLS, .XLSX or .DBF name
// is saved as XLSX, a .CSV name as CSV).  A script without SAVEAS saves
// beside the script.  0 when done, else -1 (the reason in a message box).
int qxexcelausgabe(const std::string& scriptFile);

}  // namespace qx
