// Second-language texts of the classic mask table: the records of QXMENU.DBF
// (work area "menu") may carry their texts and commands in two further
// languages (fields text1/eingabe1 and text2/eingabe2).  The chosen language
// is kept per Windows user in QXSPRACHE.TXT in the temp folder and held in
// the public CP_FREMDSPRACHE (0 default, 1 the first, 2 the second).
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// Sets CP_FREMDSPRACHE from QXSPRACHE.TXT (0 when the menu table has no
// second-language fields).
void QxFremdSpracheInit();
// The caption / command of the current menu record in the chosen language.
std::string QxFremdSpracheText(const std::string& defaultText);
std::string QxFremdSpracheBefehl(const std::string& defaultCommand);
// "J" when the language of that letter (D, E, F) is the chosen one, else "N".
std::string QxFremdSpracheOk(std::string_view letter);
// Switches the language to the one the current record of work area "info"
// names in its field knr; always 6.
int QxFremdSpracheSet();

}  // namespace qx
