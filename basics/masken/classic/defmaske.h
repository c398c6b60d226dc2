// Changing the background texts and button texts of a running classic mask
// (group "A" only); see defmaske.cpp for the shared private variables.
#pragma once

#include "platform/gui/part.h"
#include "platform/lang/value.h"

namespace qx::classic {

// Runs the editing in the set-up mask "S-UP DEFMASKE 1"; returns 0 and
// leaves n_lkey at 0.
int QXDefMaske(const lang::Value& cFArt, const lang::Value& cMenu, const lang::Value& cSeite,
               const lang::Value& aHintergrundFelder, const lang::Value& aPushButton);
// One step (show, check, store, move); 3, or 9 when code -3 meets buttons
// given as an object.
int QxDefM_Get(int nPara);
// Shows the element highlighted (1) or normal (0).
void QxDefM_Say(int nPara, gui::Part& feld);
// The element being edited; nMaxAnz the number of elements of its kind.
gui::PartRef QxDefM_AktFeld(int& nMaxAnz);

}  // namespace qx::classic
