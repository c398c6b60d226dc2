// Projekt_QxRadioButton: a RADIOBUTTON section becomes a QxRadioButton.  The
// keys shared with the check box builder (control_builder.h), then MACRO
// (cMacro only: the first refresh sets the caption, "-1" included) and
// ZUSTAND (cZustand, the state now and at every refresh).  VAR is ignored.
#pragma once

#include "platform/lang/value.h"

namespace qx {

lang::Value Projekt_QxRadioButton(const lang::Value& aProjINI, const lang::Value& cRubrik, const lang::Value& nTabPos,
                                  const lang::Value& oParent, const lang::Value& oOwner, const lang::Value& aPosSize,
                                  const lang::Value& oObjDavor, const lang::Value& oProjekt);

}  // namespace qx
