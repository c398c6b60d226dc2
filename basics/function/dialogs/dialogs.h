// The standard dialogs the base library's helpers use: the shared text
// display box (CRTBOX), the message box (QxMsgBox), the classic menu masks
// (QXMENU), task starts (QxTaskCreate), pauses and tones.
//
// Until the GUI layer exists these run headless: every text shown is kept in
// a record that tests and the command-text tool can read, the answers of
// modal boxes come from a script (an unscripted box is confirmed with its
// first button, as a user pressing Enter), and pauses, tones and program
// starts go through replaceable actions.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/lang/value.h"

namespace qx {

using lang::Value;

// One message box as it was shown.
struct MsgBoxShown {
  std::string text;
  Value buttons;
};

// One task start as QxTaskCreate was asked for it.
struct TaskStart {
  std::string startLine;
  std::string program;
  bool noWait = false;
  std::string maskFile;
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
std::vector<std::string> menuMasks();  // QXMENU names shown
std::vector<TaskStart> taskStarts();
// Tones asked for: {frequency, duration}.
std::vector<std::pair<double, double>> tones();
// Pauses asked for, in seconds.
std::vector<double> pauses();

// Answers for the next modal boxes, first in first out.
void scriptMsgBoxAnswer(Value answer);
void scriptMenuAnswer(Value answer);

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

// Pauses the calling thread (recorded, then the pause action).
void Pause(double seconds);
// Sounds a tone (recorded, then the tone action).
void Tone(double frequency, double duration);

}  // namespace dialogs

// CRTBOX(value, rows, columns, title, position): writes the value as a new
// line of the shared display box, opening it when needed.  Without any
// argument (closeBox) the box is destroyed.
Value CRTBOX(const Value& value, int rows = 40, int columns = 110, std::string_view title = "Display-Box ");
void CRTBOXClose();

// QxMsgBox(text [, buttons]): the modal message box; returns the answer.
Value QxMsgBox(std::string_view text, const Value& buttons = {});

// QXMENU(mask name): the classic menu or message mask of that name; returns
// the value of the pressed button.
Value QXMENU(std::string_view maskName);

// QxTaskCreate(start line, program, no wait, -, mask file): starts the
// program function of the start line as a task of the program instance.
// A task of the same start line that still runs is not started again.
bool QxTaskCreate(std::string_view startLine, std::string_view program, bool noWait,
                  std::string_view maskFile = {});

}  // namespace qx
