// Projekt_QxOkCheckBox: a CHECKBOX section becomes a QxOkCheckBox.  The keys
// shared with the radio button builder (control_builder.h), then
//   MACRO    cMacro; a value "-1" hides the box at once
//   ZUSTAND  a value beginning "BROWSER" makes the box the browser's
//            selection column (selection .F.; cZustand, cOn and cOff the
//            text "BROWSER" in double quotes); any other value is the
//            initial state and cZustand its text; either way oBrowser is
//            the form's current browser when nNrAktBrowser lies in aBrowser
//   VAR      oSelf := the box, the value through PROJEKT_keyboard (only the
//            key VAR itself; VAR1 is ignored)
#pragma once

#include "platform/lang/value.h"

namespace qx {

lang::Value Projekt_QxOkCheckBox(const lang::Value& aProjINI, const lang::Value& cRubrik, const lang::Value& nTabPos,
                                 const lang::Value& oParent, const lang::Value& oOwner, const lang::Value& aPosSize,
                                 const lang::Value& oObjDavor, const lang::Value& oProjekt);

}  // namespace qx
