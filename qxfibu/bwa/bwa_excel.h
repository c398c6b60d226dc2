// The spreadsheet output of a computed evaluation.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/lang/value.h"

namespace qx::fibu::bwa {

// A line of the spreadsheet script: the command, a blank and the values
// as literals in braces ({"B1","FONT","Size",16}), CR LF.
std::string skriptZeile(const std::string& befehl, std::initializer_list<lang::Value> werte);
// The data table, the script and its run by the bridge program.  0.
int z28_excel();
// The formulas of the current sum line into the sheet columns 2 to
// bisSpalte of row cZeile; 1 when it refers to no existing line.
int z28_SumExc(const std::string& cZeile, const std::string& cArt, int bisSpalte);

}  // namespace qx::fibu::bwa
