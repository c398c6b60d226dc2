// QxRadioButton: the display radio button of forms.  Caption, colours, font,
// visibility and selection follow expressions of the mask; the user's
// selection runs the command text(s) of cSet.
//
// Members in declaration order, with init's values: nNr 0, cSet "",
// cZustand "", cMacro "", cMacroFarbe "", cMacroFarbeSchrift "",
// cMacroSchrift "", cRubrik "", currdata nil, nFocusRand 0,
// ReFreshAttribute .T.
//
// ReFresh: caption value, colours, font; caption "-1" hides (and ends the
// refresh), else shows with the trimmed caption; then cZustand's value is
// set as the selection.  Set refuses while the form, or its first list
// browser, is deactivated (DeAktiv); otherwise each non-empty entry of cSet
// (a text or an array of texts) is evaluated in order.
#pragma once

#include "platform/gui/controls.h"

namespace qx::elements {

class QxRadioButton : public gui::RadioButton {
 public:
  void reFresh();
  void set();
};

const lang::ClassDef& qxRadioButtonClass();

// True while the running form or its first list browser runs a command
// (their DeAktiv), when clicks and selections are refused.
bool formDeactivated(const lang::Value& form);

// Evaluates each non-empty text of a command (a text or an array of texts).
void runCommands(const lang::Value& commands);

}  // namespace qx::elements
