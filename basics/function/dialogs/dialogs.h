// The headless standard dialogs: the implementation of the dialog seam
// (helpers/dialog_hooks.h) that the base library installs at load until a
// GUI layer installs its own.
//
// Every text shown is kept in a record that tests and the command-text tool
// can read, the answers of modal boxes come from a script or the scripted
// driver's steps (an unscripted input box is confirmed as a user pressing
// Enter would; a message box waits for input like any dialog), and
// pauses, tones and program starts go through replaceable actions.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "basics/function/helpers/dialog_hooks.h"
#include "platform/lang/value.h"

namespace qx {

using lang::Value;

// One message box as it was shown.
struct MsgBoxShown {
  std::string text;
  Value buttons;
  Value colour;  // the window's colour number; NIL: the box's default
};

// One input box as it was shown.
struct InputBoxShown {
  Value value;
  std::string label;
  std::string title;
};

namespace dialogs {

// The display box's state: open, its title and the lines written to it.
struct CrtBoxState {
  bool open = false;
  std::string title;
  int rows = 0, columns = 0;
  std::vector<std::string> lines;
};

// A copy of the display box as it is now (lines since it was opened) and of
// every line any box showed since the last reset (boxes come and go).
CrtBoxState crtBox();
std::vector<std::string> crtHistory();
std::vector<std::string> crtTitles();  // titles of the boxes opened
std::vector<MsgBoxShown> messageBoxes();
std::vector<InputBoxShown> inputBoxes();
std::vector<std::string> menuMasks();  // QXMENU names shown
std::vector<TaskStart> taskStarts();
// Tones asked for: {frequency, duration}.
std::vector<std::pair<double, double>> tones();
// Pauses asked for, in seconds.
std::vector<double> pauses();

// Notes a box shown by another standard dialog (the error window) in the
// record of message boxes.
void noteMessageBox(std::string text, Value buttons);

// Answers for the next modal boxes, first in first out.
void scriptMsgBoxAnswer(Value answer);
void scriptMenuAnswer(Value answer);
void scriptInputAnswer(Value answer);

// Tests of code that shows message boxes in passing: while on, a message
// box with no scripted answer and nobody to answer it (no steps queued, no
// backend of real windows) is confirmed at once with its first button and
// answers what that button answers ("J" for "JN", "N" for "NJ" and "DRUCK",
// "" otherwise).  Off by default: such a box waits for input like any
// dialog and ends with "GUI waits for input".
void setConfirmBoxesAtOnce(bool on);

// Forgets everything recorded and scripted (tests).
void reset();

// Replaceable actions.  Defaults: a real sleep; a bell on the terminal; a
// new process of the program with the start line as its one argument.
using PauseAction = std::function<void(double seconds)>;
using ToneAction = std::function<void(double frequency, double duration)>;
using TaskAction = std::function<bool(const TaskStart&)>;
void setPauseAction(PauseAction a);
void setToneAction(ToneAction a);
void setTaskAction(TaskAction a);
// Where a headless program shows its boxes to a person (none by default):
// called with the kind ("CRTBOX", "QxMsgBox", "QXMENU") and the text shown.
using ShowAction = std::function<void(std::string_view kind, std::string_view text)>;
void setShowAction(ShowAction a);
// Hands a box that another standard dialog shows without a window (the
// error window) to the show action; false when none is set (nobody reads
// what the headless program shows).
bool showHeadless(std::string_view kind, std::string_view text);

// Makes the headless dialogs the installed ones again (after a test
// installed other hooks).
void installHeadless();

}  // namespace dialogs

}  // namespace qx
