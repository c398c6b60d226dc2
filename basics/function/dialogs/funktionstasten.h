// Key codes of the classic masks, the umlaut keys, the side-button markers
// and the menu texts read by name.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// The classic key code of a key code of the GUI layer: cursor keys, F1 to
// F12, Ctrl+F1 to Ctrl+F12 and Esc get their old numbers; every other value
// (also one that is no number) comes back unchanged.
lang::Value AlteFunktionsTasten(const lang::Value& taste);
long long AlteFunktionsTasten(long long taste);

// The GUI key code of a classic key code: F1 to F12 (and the classic codes
// -12 to -41 beyond them), Esc and cursor up and down; 0 for a value that is
// no number; every other number unchanged.  The two maps are inverse only
// for F1 to F12, Esc and cursor up and down.
lang::Value NeueFunktionsTasten(const lang::Value& taste);
long long NeueFunktionsTasten(long long taste);

// The DOS code-page code of an umlaut or sharp s typed in the Windows code
// page; every other value unchanged (NIL stays NIL).
lang::Value TastUMLAUT(const lang::Value& wert);

// The text record "TT" + name of the classic mask table (work area "MENU")
// in the current language, trimmed; a text beginning with "&" is evaluated
// and its value returned.  A name without a record gives "".  The work area
// "menu" keeps its record and the caller's work area stays selected.
lang::Value qxsay(std::string_view name);

}  // namespace qx
