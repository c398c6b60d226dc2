// The scripted driver: input steps that run when a GUI thread would wait on
// an empty queue, the switch to a virtual clock, the dump of the window tree
// and the log of what was shown.  Registered as GuiTestScript, GuiTestClock,
// GuiTestDump and GuiTestLog, so command texts drive dialogs as C++ tests do.
//
// Steps: a number is a key; a text is typed; {"CLICK"|"DBLCLICK"|"RCLICK",
// cName}; {"CLOSE"}; {"WAIT", nHundredths}; {"EVAL", cText[, cMask]};
// {"MOVE", cName, {x, y}}; {"RESIZE", cName, {w, h}}; {"SCROLL", cName,
// nCommand[, nPos]}; {"MENUBAR", cSubmenu, cItem}; {"MENU", n}; {"FILE",
// cPath} answers the open file dialog, {"FILE"} cancels it.  Names are
// found by rubric, else by caption (without "~" and "&"), in the active
// window first, then in every window.  A part that paints its caption
// instead of holding it (a painted push button) is found by the caption the
// shown-caption lookup gives for it.
//
// The third value of {"EVAL", cText, cMask} names a running form by its
// mask file ("QXPROJEKT_DESIGNER.MSK"; compared without case and without a
// folder, so "c:\qx5\x.msk" and "X.MSK" are one mask): the text is
// evaluated in the thread that runs that form, with the form's privates.
// The windows are searched in the order a key would reach them: the modal
// window, the active one, then the others from the last opened back, each
// with the windows inside it (a form shown in an element of another) before
// the next.  So among several forms of one mask the step takes the one on
// top: the one that has the input, else the one opened last.  A name that
// is no running form's mask is looked up as a part (rubric, else caption)
// and the text goes to the thread of that part's window.
//
// With QX_GUI_SCRIPT_TRACE naming a file, every step run is appended to it
// with the windows and threads it met (a trace of a run that fails now and
// then).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/part.h"

namespace qx::gui::driver {

// Queues steps (an array of steps); returns how many were queued.  Queued
// steps mark a scripted run: nobody is taken to sit at the screen any more
// (setUserPresent(false)), so a wait with no step left fails.
int script(const lang::Value& steps);
void clearScript();
int stepsLeft();
// Is the next step the calling thread may run the key `code` (a number)?
bool nextStepIsKey(int code);
// Virtual clock at that many seconds after midnight, time passing instantly
// when everybody waits; with a start date (julian day number above 0)
// DATE() follows it too, else DATE() stays the real date.
void useVirtualClock(double secondsAfterMidnight, std::int32_t startJulian = 0);
void useRealClock();
// Advances the virtual clock (or sleeps on the real one) by hundredths.
void wait(std::int64_t hundredths);

// Finds a part by rubric, else caption, under the root (nullptr: every
// window, the active one first).
PartRef find(const std::string& name, const PartRef& root = nullptr);
// The caption a part shows without holding it as its caption ("" when it
// shows none).  The layer that paints such parts registers it, since this
// layer does not know them; nullptr: none.  Captions of painted parts are
// compared without "~", "&" and the blanks around them.
using ShownCaptionLookup = std::function<std::string(Part&)>;
// Returns the lookup it replaces.
ShownCaptionLookup setShownCaptionLookup(ShownCaptionLookup lookup);

// The mask file of the form a window runs ("" when it runs none).  The form
// layer registers it, since this layer does not know forms; nullptr: none.
using FormMaskLookup = std::function<std::string(Part&)>;
// Returns the lookup it replaces.
FormMaskLookup setFormMaskLookup(FormMaskLookup lookup);
// The window of the running form of that mask on top (see the file
// comment); nullptr when no form of the mask runs.
PartRef findForm(const std::string& mask);

// The deterministic dump: one line per part, two blanks per level, the
// recorded drawing operations below their part.
std::string dump(const PartRef& root = nullptr);

// Start-up scripting: when QX_GUI_SCRIPT names a file (a path of this
// system), evaluates its lines as command texts, one a line, blank lines
// skipped.  Every program calls this before anything else.  Returns the
// number of lines run; a line's runtime error propagates.
int runStartScript();
int runScriptFile(const std::string& nativePath);

// Runs one step (what the idle hook does); raises a runtime error for an
// unknown step or a part that is not found.
void runStep(const lang::Value& step);

}  // namespace qx::gui::driver
