// The key handling of a classic entry field applied to a single-line entry
// part of the GUI layer.
#pragma once

#include "basics/masken/classic/tastatur.h"
#include "platform/gui/controls.h"

namespace qx::classic {

// The entry field of a classic mask (class "xbpGET"): its own key method
// does nothing, every key goes to the handler the mask installs.
class XbpGet : public gui::Sle {
 public:
  void onRole(gui::Slot s, const lang::Value& mp1, const lang::Value& mp2) override;
  // The text the last load from the data link showed; a field whose buffer
  // differs from it counts as changed.
  std::string geladen;
  bool veraendert() const { return editBuffer() != geladen; }
  // The field's key context (from its mask record) and its edit state.
  TastenKontext kontext;
  EditFeld feld;
  // The edit element's own processing of a key the mask hands on.
  void eigeneTaste(int nKey);
  // The field's own edit menu (right mouse button): paste, copy, cut, mark
  // all, mark all and copy or cut, undo (only with an undo history) and
  // cancel; each entry posts the keys of its shortcut to the field.
  // Returns the number of the entry chosen, 0 when cancelled.
  int RechteMausMenu();
};

// Registers the class "xbpGET" (below "GuiSle") once.
void XbpGetRegistrieren();

// Runs one key through the edit machine on the part's buffer and marks and
// carries out what needs no mask area: the buffer and marks, posted keys,
// beep, clipboard, the public n_lkey, insert mode (public CP_INSERT and the
// marker file cQXTemp + "QXINSERT.ON" holding "An").  Focus changes,
// storing, the calendar, hot characters and keys to pass on come back to the
// mask area in the result.
TastenErgebnis TasteAnFeld(gui::Sle& sle, int nKey, const TastenKontext& k, EditFeld& feld, TastenBereich& bereich);

}  // namespace qx::classic
