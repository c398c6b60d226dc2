// The print function LiLaDruck, through which every list and form prints,
// the hook runner of the print definitions and the print test.
#pragma once

#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// Prints by the definition (a file name, or the text itself when it holds
// CR LF) with the switches ("/START", "/WRITE", "/ENDE", "/DESI", "/EXCEL",
// "/LABEL" ...).  Nil, or 0 after the designer.
lang::Value LiLaDruck(const lang::Value& cINIDatei, const lang::Value& cLiLaPara);
// A hook of the definition's [PARAMETER]: a number unchanged, true 0,
// false 1, anything else 9.
int LL_Function(std::string_view key);
// Shows the text in the display box for the users named in the company
// INI's DRUCKTEST; a text beginning with "9" closes the box afterwards.
void LiLaTest(const lang::Value& text);

}  // namespace qx
