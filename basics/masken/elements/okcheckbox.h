// QxOkCheckBox: the row check box of forms, built to stand in the rows of a
// list browser.  Two modes, chosen by cZustand:
//   browser marking ("BROWSER" in cZustand): the box shows and switches
//     whether its row's record is in the browser's aMarkierung (the record
//     number of cAlias; for a full-text search result browser the source
//     record, SNR field / cSicAlias);
//   state expression: the box shows cZustand's value and a switch runs cOn
//     or cOff, which change the data; the next refresh shows the result.
//
// Members in declaration order, with init's values: nNr 0, cOn "", cOff "",
// cZustand "", cMacro "", cMacroFarbe "", cMacroFarbeSchrift "",
// cMacroSchrift "", cRubrik "", currdata nil, nFocusRand 0,
// ReFreshAttribute .T., oBrowser nil, aBrowserPos nil, oProjekt (the
// running form).  The box's own keys do nothing (keyboard is replaced); the
// space bar reaches the row's boxes through Projekt_LeerTasteCheckBox.
#pragma once

#include "platform/gui/controls.h"

namespace qx::elements {

class QxOkCheckBox : public gui::CheckBox {
 public:
  void reFresh();
  void set(const lang::Value& newState);
};

const lang::ClassDef& qxOkCheckBoxClass();

// Switches the row check boxes of the current browser's cursor row; 0.
lang::Value Projekt_LeerTasteCheckBox();

}  // namespace qx::elements
