// Value lists of entry fields kept in the code table INFO: records of kind
// "}" with the list code in KNR, the value in RECHNR and its description in
// TEXT, found in order 1 by "}" + list code + value.
//
// FSI gives the description of a field's value, FGI (the field's F7
// action) lets the user pick a value from the list "INFO FELD GET", and
// FeldDefInfo serves the keys of that list (new entry, change, delete).
// FSI and FGI keep the list code and the field reference in the privates
// cKode and cFeld while they run, for FeldDefInfo called from the list.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

using lang::Value;

// cFeld: a field reference "alias->field".
Value FSI(std::string_view cKode, std::string_view cFeld);
int FGI(std::string_view cKode, std::string_view cFeld);
int FeldDefInfo(int key);

}  // namespace qx
