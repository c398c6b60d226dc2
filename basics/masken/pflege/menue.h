// The maintenance window's right-mouse menu.  An entry is {item text,
// value}: no value for the copy items (positions 1 and 2), a menu code of
// three characters with "/" in the middle ("4/1", started as a task), or a
// command text; an empty item text is a separator line (it still counts).
#pragma once

#include "platform/lang/value.h"

namespace qx::pflege {

using lang::Value;

// The entries used when neither the command file nor the company INI's
// PARAMETER / MV-RECHTEMAUS gives any.
Value RechteMausStandard();

// The entry field under the mouse: the clicked element itself when it is a
// classic entry field without children, else the field of the first
// classic entry area among its children whose rectangle (bounds included)
// holds the position; nil when none.
Value FeldUnterMaus(const Value& oObj, const Value& aObjPos);

// Builds the menu of the window oInfo over oObj and pops it up.
void MV_RechteMausMenuGesamt(const Value& oObj, const Value& aObjPos, const Value& oInfo);

// Carries out item nNr of the running window's (oQXHaupt) menu: 1 copies the
// field to the clipboard, 2 adds it on a new line; a menu code starts a task
// (1 when the code is locked for the clerk; the clerk is handed over with a
// one-time proof, never by his number alone); other texts run as commands.
int Mv_RechteMausMenuFunction(int nNr);

}  // namespace qx::pflege
