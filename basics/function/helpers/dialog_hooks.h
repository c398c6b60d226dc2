// How the base library reaches whatever shows its standard dialogs.
//
// Every folder of the base library may show a message box, ask for a value,
// run a classic menu mask, write to the shared display box (CRTBOX), start
// a task window, pause or sound a tone.  They call the functions below; the
// functions hand each request to the one installed DialogHooks.  The
// implementation lives above every caller: today the headless dialogs of
// basics/function/dialogs (a record of everything shown and answers from a
// script), later the GUI layer's windows.  An implementation installs itself
// once at start, before any thread shows a dialog.
//
// Without an installed implementation nothing is shown: the display box and
// tones are dropped, a box or menu answers as a user pressing Enter would
// (the first button, the value unchanged, ""), a pause sleeps and a task
// start fails.
//
// The calls concern the calling thread; an implementation must accept them
// from any thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// One task start as QxTaskCreate was asked for it.
struct TaskStart {
  std::string startLine;
  std::string program;
  bool noWait = false;
  std::string maskFile;
};

// What QXMENU answers where it shows no mask (none stored, no mask table
// open, nobody to answer): one blank, so a caller asking for "J" reads No.
inline constexpr std::string_view kMenuOhneMaske = " ";

class DialogHooks {
 public:
  virtual ~DialogHooks() = default;

  // Writes the value as a new line of the shared display box, opening the
  // box with that size, title and desktop position (pixels, lower left)
  // when it is not open.
  virtual void crtBoxWrite(const lang::Value& value, int rows, int columns, std::string_view title, int x,
                           int y) = 0;
  // Destroys the display box (nothing when it is not open).
  virtual void crtBoxClose() = 0;

  // The modal message box; returns the answer (a button's value).
  virtual lang::Value messageBox(std::string_view text, const lang::Value& buttons) = 0;

  // The same with the colour numbers, the wait time (seconds) and the wait
  // function QxMsgBox also takes; by default the text and buttons alone.
  virtual lang::Value messageBoxFull(std::string_view text, const lang::Value& buttons, const lang::Value& colour,
                                     const lang::Value& textColour, const lang::Value& waitTime,
                                     const lang::Value& waitFunction);

  // The modal input box: one value under a label; returns the value as
  // entered (the given one when the user changes nothing).
  virtual lang::Value inputBox(const lang::Value& value, std::string_view label, std::string_view title) = 0;
  // The same with the nine arguments of QxEingabe (value, label, length,
  // decimals, width, title, font, text colour, picture; fewer count as
  // NIL); by default the value, the label and the title alone.
  virtual lang::Value inputBoxFull(const lang::Values& args);

  // The classic menu or message mask of that name; returns the value of the
  // pressed button, kMenuOhneMaske when there is no mask to show.
  virtual lang::Value menu(std::string_view maskName) = 0;

  // Starts the program function of the start line as a task of the program
  // instance; false when it could not be started.
  virtual bool taskCreate(const TaskStart& task) = 0;

  // Pauses the calling thread; called for every request, also for 0 or
  // fewer seconds (which pause nothing).
  virtual void pause(double seconds) = 0;
  // Sounds a tone of the frequency (hertz) and duration the caller gives.
  virtual void tone(double frequency, double duration) = 0;
};

// Installs the implementation (nullptr removes it).  The object must outlive
// every dialog shown through it.
void installDialogHooks(DialogHooks* hooks) noexcept;
DialogHooks* dialogHooks() noexcept;

// CRTBOX(value, rows, columns, title, position): writes the value as a new line of the
// shared display box, opening it when needed.
lang::Value CRTBOX(const lang::Value& value, int rows = 40, int columns = 110,
                   std::string_view title = "Display-Box ", int x = 55, int y = 100);
// CRTBOX() without arguments: the box is destroyed.
void CRTBOXClose();

// QxMsgBox(text [, buttons]): the modal message box; returns the answer.
lang::Value QxMsgBox(std::string_view text, const lang::Value& buttons = {});
// The message box for a notice that reports work done (a file written,
// where a print lies): the same box in the dialog colours (colour numbers
// 20, the dialog background, and 16, black text), not in the red of the
// box's defaults, which stays with refusals and faults.
inline constexpr int kHinweisFarbe = 20, kHinweisSchrift = 16;
lang::Value QxMsgBoxHinweis(std::string_view text);

// The modal input box for one value (see DialogHooks::inputBox).
lang::Value InputBox(const lang::Value& value, std::string_view label, std::string_view title);

// QXMENU(mask name): the classic menu or message mask of that name; returns
// the value of the pressed button.
lang::Value QXMENU(std::string_view maskName);

// QxTaskCreate(start line, program, no wait, -, mask file): starts the
// program function of the start line as a task of the program instance.
// A task of the same start line that still runs is not started again.
bool QxTaskCreate(std::string_view startLine, std::string_view program, bool noWait,
                  std::string_view maskFile = {});

namespace dialogs {
// Pauses the calling thread for the seconds given (nothing for 0 or less).
void Pause(double seconds);
// Sounds a tone.
void Tone(double frequency, double duration);
}  // namespace dialogs

}  // namespace qx
