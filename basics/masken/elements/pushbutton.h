// QxPushButton: the push button of forms.  Its caption and visibility follow
// expressions of the mask; a press runs the command expression
// cMacroGedrueckt (or ends the form as F10 does when there is none).
//
// Members in declaration order, with init's values: nNr 0, cMacro "",
// cMacroFarbe "", cMacroFarbeSchrift "", cMacroSchrift "", cRubrik "",
// currdata nil, nFocusRand 0, cMacroGedrueckt "", cMacroVisible "",
// aPaint {} (a fresh array per button).  The colour and font expressions are
// carried for the masks; the refresh does not evaluate them.
//
// ReFresh: visibility from cMacroVisible (when set); a button with a paint
// list is painted by Obj_paint(self, 1, NIL) and shows no caption; otherwise
// cMacro's value becomes the caption.
// Gedrueckt: the command's result R goes through PROJEKT_keyboard: a number
// becomes n_lkey (-9 and 27 also end the form), "EMASK REFRESH" refreshes
// the form's entry mask; the button is repainted in every case.
#pragma once

#include "platform/gui/controls.h"

namespace qx::elements {

class QxPushButton : public gui::PushButton {
 public:
  void reFresh();
  void gedrueckt();
};

// The class, registered on first use; QxPushButton() answers from the start.
const lang::ClassDef& qxPushButtonClass();

}  // namespace qx::elements
