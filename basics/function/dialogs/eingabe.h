// The input box as a form: QxEingabe asks for one value (a number or a
// text) in a small modal form run by the form runtime QXPROJEKT (by name):
// a label, a single-line entry field or, with a height, a multi-line one,
// and the painted buttons "Abbruch" (Esc) and "Ende" (F10).  The field is
// bound to the private xFeld, which is returned; n_lkey tells how the box
// ended (Return 0, F10 or "Ende" -9, Esc or "Abbruch" 27; in a multi-line
// field F10 gives 0 and Return stays in the field).
//
// The installation may supply the form: when "QXPROJEKT_EINGABE.MSK" and
// "QXPROJEKT_EINGABE_VORLAGE.MSK" are both there (beside the masks or in
// ..\PUBLIC_MSK\), that mask runs instead of the generated text.
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::dialogs {

using lang::Value;

// QxEingabe(xFeld, cFeldText, nFeldLaenge, nNachKomma, nMaskenBreite,
// cTitel, nSchrift, nFarbeSchrift, cP_Pict); NIL for a value that is
// neither a number nor a text (after the message "Falsche Variable (Num
// oder Char) !").
Value QxEingabe(Value xFeld, Value cFeldText = {}, Value nFeldLaenge = {}, Value nNachKomma = {},
                Value nMaskenBreite = {}, Value cTitel = {}, Value nSchrift = {}, Value nFarbeSchrift = {},
                Value cP_Pict = {});

// The generated mask text.
const std::string& eingabeMaskText();

// The window width QxEingabe computes: label column (label + 2) + field + 2,
// at least 40; a width given (not 0) stays.
int eingabeWidth(int labelLength, int fieldLength, int given);

}  // namespace qx::dialogs
