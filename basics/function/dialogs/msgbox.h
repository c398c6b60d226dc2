// The message box as a form: QxMsgBox writes a mask text (the form
// "QxMsgBox2": a head of the message's lines centred, one static a line, a
// bar of painted push buttons, a countdown line) and runs it modally through the form
// runtime QXPROJEKT, which lives above this folder and is called by name.
// The answer is the private cRet the pressed button's action left; n_lkey
// tells the key.
//
//   buttons     what the user does              n_lkey   answer
//   a text      click, Esc or Return            13       ""
//   "JN"/"NJ"   Ja or j / F10 / Nein or n / Esc  106/-9/110/27  J/J/N/N
//   "DRUCK"     Abbruch or Esc / Drucken or Return / F10   27/13/-9  N/D/D
//   an array    as the row's action sets it
//   texts       click one, or Return for the first  13     its caption
//   ({"Ja","Nein"})  Esc                              27     ""
//   any         the wait time runs out          27       cRet unchanged
//
// Button captions go into the button table as text literals in a delimiter
// they do not contain; a caption that has none free is shown empty, so no
// caption text ever runs as code.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/part.h"
#include "platform/lang/value.h"

namespace qx::dialogs {

using lang::Value;

// Runs the form; the arguments as QxMsgBox takes them (NIL: the default).
Value QxMsgBoxForm(Value cMsgText, Value aMsgButton, Value nMsgFarbe = {}, Value nMsgFarbeSchrift = {},
                   Value nMsgWaitTime = {}, Value cMsgWaitFunction = {});

// The pieces of the form, for the form and its tests.
Value msgBoxButtonTable(const Value& aMsgButton, bool touch);
int msgBoxWidth(const std::string& text);
// The message's lines as the box shows them, each on its own row: its
// line breaks (CR LF or LF) and "; " separators end a line, and a line
// longer than the box takes comfortably (a folder in a print message) is
// broken after a blank or a folder separator; the box widens to keep a
// message on three lines, never beyond screenCells (0: no screen bound),
// and a message that needs more lines gets more rows.
std::vector<std::string> msgBoxLines(const std::string& text, std::size_t screenCells);
// The characters of the box's font that fit the screen's width, less the
// frame (0 without a desktop).
int msgBoxScreenCells();
// The form's mask text for a message of that many lines (their texts in
// the private aMsgZeilen).
std::string msgBoxMaskText(std::size_t rows);

// Whether QxMsgBox and QxEingabe show their forms (when the form runtime
// is there) or the plain dialogs of the GUI layer.  On by default, headless
// runs too; off only where the plain dialogs themselves are meant.
void setFormBoxes(bool on);
bool formBoxes();

// A box's form is application-modal wherever it is called from, as the
// plain box is (a form called from the main window is not): while a
// BoxFormRun lives, the next form run the thread starts takes the mark
// (takeBoxFormRun), so the box takes the keys also while another
// application-modal window (a progress window) is open.
class BoxFormRun {
 public:
  BoxFormRun();
  ~BoxFormRun();
  BoxFormRun(const BoxFormRun&) = delete;
  BoxFormRun& operator=(const BoxFormRun&) = delete;
};
// True once for the form run a BoxFormRun of this thread announced.
bool takeBoxFormRun();

// The program's publics n_lkey and c_hwahl, made when missing, so the key
// a box's form leaves in n_lkey outlives the form (the form runtime keeps
// the last key in a private of its own when c_hwahl is no text).
void ensureLastKeyPublic();

// Gives the active window back when a box's form ends, however it ends: the
// box's window was the active one, and the window the user came from is
// active again, as it is after the plain dialogs.
class ActiveWindowBack {
 public:
  ActiveWindowBack();
  ~ActiveWindowBack();
  ActiveWindowBack(const ActiveWindowBack&) = delete;
  ActiveWindowBack& operator=(const ActiveWindowBack&) = delete;

 private:
  std::shared_ptr<gui::Part> before_;
};

}  // namespace qx::dialogs
