// The message box and the input box as dialogs of the GUI layer, run
// modally by a fetch loop in the calling thread.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/gui/part.h"
#include "platform/lang/value.h"

namespace qx::dialogs {

// A new part of the layer's class, initialised with the parent and the
// place (an error when the class is missing).
std::shared_ptr<gui::Part> newGuiPart(std::string_view cls, const lang::Value& parent, int x, int y, int w, int h);
template <class T>
std::shared_ptr<T> newPart(std::string_view cls, const lang::Value& parent, int x, int y, int w, int h) {
  return std::dynamic_pointer_cast<T>(newGuiPart(cls, parent, x, y, w, h));
}
// A code block that runs the function.
lang::Value block(std::function<void(lang::Args&)> f);

// Can a person (or the scripted driver) answer a real dialog now?  True
// while the driver has steps queued or a backend with real windows runs;
// otherwise a box is answered at once, as a user pressing Enter would.
bool guiBoxesShown();

// The message box: one static per text line ("; " separates up to three),
// one push button per button of the buttons argument ("JN", "NJ", "DRUCK",
// any other text as the caption of one button, an array of rows {caption,
// width, key[, action]}).  Returns the answer the pressed button left in
// cRet; n_lkey holds the key that ended the box (27 for Esc or a close).
// The colour numbers (farbnummern.h; NIL: 1 and 6) colour the box and its
// text.  A wait time above 0 seconds shows a count-down and ends the box
// with n_lkey 27 when it has run out; until then the wait function (an
// expression text) is evaluated every 30 hundredths and may end the box
// through oProjekt:Ende.
lang::Value runMessageBox(std::string_view text, const lang::Value& buttons, const lang::Value& colour = {},
                          const lang::Value& textColour = {}, const lang::Value& waitTime = {},
                          const lang::Value& waitFunction = {});

// The input box: a label, an entry holding the value's text, "Ende" and
// "Abbruch".  Return and "Ende" (F10) give the typed text converted to the
// value's type; Esc, "Abbruch" and a close give the value unchanged.  Only
// numbers, texts, dates and logical values are edited (others come back as
// they are, without a dialog).
lang::Value runInputBox(const lang::Value& value, std::string_view label, std::string_view title);

// The GUI runtime's plain message box: the text (CR LF or LF break lines)
// above one "OK" button.  OK, Enter, Esc and a close end it; it answers
// nothing and leaves n_lkey as it was.
void runPlainMessageBox(std::string_view text);

}  // namespace qx::dialogs
