// Lock markers and the right-mouse menus of masks.
//
// Lock marker: a caption or item text may end in "/SRR-" plus a lock
// identifier.  When the mask's HAUPTMASKE has the key SRR-SPERREN, the form
// runner sets the privates okSRR_MaskenSperren (the mask uses markers) and
// okSRR_UserSperren (the clerk has locks for this mask file); a marked text
// is then tested with Passw_Sperre("P", "F", <mask file>, "", <identifier>)
// and any code but " " counts as locked.  The marker is always cut off the
// text that stays.
//
// Right-mouse menu: the raw text of the key RECHTEMAUSMENU of the element's
// section (or of HAUPTMASKE), with key names converted and evaluated, gives
// one array per item:
//   1 caption (may carry a lock marker)
//   2 action: a number is a key for the element's KeyboardSteuerung, a text
//     an expression evaluated when the item is chosen
//   3 optional: an expression; true at pop-up time checks the item
//   4 optional: a lock identifier tested before a text action runs
// The form's member aRechteMausMenu holds {element, section, menu object,
// position} of the menu last opened; the next one destroys that menu.
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::service {

using lang::Value;

// A text: true when it carries a marker and the clerk is locked for it; the
// marker is cut off.  An array: the items whose first element is a text
// marked locked are dropped (the array is replaced by the new list), the
// others keep their texts without markers; the result is false.  Any other
// value: false.
bool Projekt_Gesperrt(Value& xWert);

// Pops up the context menu of the element at the position.
void Projekt_RechteMausMenuGesamt(const Value& oObj, const Value& aPos);
// Runs item nNr of the menu last opened, for the element.
void Projekt_RechteMausMenuFunction(int nNr, const Value& oObj);

// Are lock markers in use in the running form (okSRR_MaskenSperren)?
bool markerLocksOn();

}  // namespace qx::service
