// The spreadsheet output of a print: the print's positions go into a data
// table in the temp folder (one column per printable position field), and a
// command script beside it loads the table, titles it, sums the numeric
// columns, sets the title and sum rows bold, fits the widths and saves it;
// the script is run by the spreadsheet-script interpreter qxexcelausgabe
// (basics/function/spreadsheet).
#pragma once

#include <string>

#include "basics/function/spreadsheet/lauf.h"
#include "platform/lang/value.h"

namespace qx {

lang::Value LL_ExcelDBFCreate();
std::string openExcelTemp();
void LL_ExcelFelder(const lang::Value& aFelder);
void LL_ExcelPos();
bool LL_ExcelRun(const lang::Value& aFelder);
std::string LL_ExcelRange(int n);


}  // namespace qx
