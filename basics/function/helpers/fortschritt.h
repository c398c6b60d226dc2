// Progress displays of long runs: the progress window object (class
// QxProgress, also the small window of QxProgressMini) and the stack of
// classic progress displays (QxProgressStart / Set / Lauf / ENDE).  They sit
// among the helpers so that every folder of the base library may update
// them; the standard dialogs show them once the GUI layer draws them.
//
// The classic displays record their starts, texts and ends for tests and
// the command-text tool.
//
// QxOhneBenutzer tells the runs whether a person sits at the screen: a
// night or command-line run (the start line names the index run) or a
// process switched to unattended never shows a dialog that waits.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/classes.h"
#include "platform/lang/value.h"

namespace qx {

using lang::Value;

// A progress window (class QxProgress): a small form run in a thread of its
// own by the form thread ProjektThread (reached by name: it lives with the
// dialogs above this folder).  The worker announces phases (wechsel), counts
// (nAnz2, or the size of a growing file) and ends the display (ende); the
// form's captions read the object at each refresh and call dauer and
// vonZustand, and dauer redraws the bar (the form's two elements
// "PROGRESSBAR-...": bar and percentage) and the percentage in the title.
//
// Members as expressions see them: oThread, cStartTime, nStartSeconds,
// nStartGesamtSeconds, cTextGross, cTextMittel, cTextKlein (also cText),
// cTextZeile, nAnz, nAnz2, nMax, nRot, cVersion, nFarbe, nFarbeSchrift, cLOG,
// cBisher, aProgressbar, okLOG, cFileNachGroesse, nProgrammSeconds,
// nProgrammAbbruchMinuten, aProgrammRunShell, nTabNr; every one is read and
// written under the object's lock, so the worker and the window thread may
// touch them at any time.  Elapsed times are measured on the runtime's
// monotonic clock, so a run across midnight shows its real duration.
//
// The window is started on every backend (headless it is a form of the
// model like any other) unless the program runs unattended; then the object
// counts and logs without a window.
class QxProgress : public lang::Object {
 public:
  QxProgress();
  Value oThread, cStartTime, nStartSeconds, nStartGesamtSeconds, cTextGross{""}, cTextMittel{""}, cText{""},
      cTextZeile{""}, nAnz{0}, nAnz2{0}, nMax{0}, nRot{0}, cVersion{""}, nFarbe{1}, nFarbeSchrift{6}, cLog{""},
      cBisher{""}, aProgressbar, lLog{false}, cFileNachGroesse, nProgrammSeconds, nProgrammAbbruchMinuten,
      aProgrammRunShell, nTabNr{0}, cMaske{""};

  // Starts the window's form thread on the mask (file name or mask text).
  void start(const std::string& mask);
  // Begins a new phase: maximum, text, log the finished phase, followed file.
  void wechsel(const Value& max, const Value& text, bool log, const Value& file);
  // The same without a log line of the finished phase (the index run's).
  void Wechsel(const Value& max, const Value& text, const Value& file = {});
  // Adds n to the counter nAnz2.
  void weiter(long long n = 1);
  // The elapsed time of the run (0) or the estimate of the phase (other).
  std::string dauer(double which);
  std::string vonZustand() const;
  void bar();
  // Waits (at most about 5 s) until the window's form runs.
  void waitAnzeige();
  // Writes the log to the file (when named), closes the window, stops the
  // thread and frees the slot of the small window.
  void ende(const std::string& logFile = {});
  bool beendet() const;
  void appendLog(std::string_view text);
  std::mutex& mutex() const { return mu_; }

 private:
  void timeLimit();
  double elapsed(bool phase) const;

  mutable std::mutex mu_;
  bool ende_ = false;
  std::int64_t runStartMs_ = 0, phaseStartMs_ = 0;
};

// Whether a progress object opens its window: whenever the program does not
// run unattended and the form runner is there, on every backend.
bool progressWindowsShown();

// What the time limit does when it runs out: starts the program with its
// arguments and ends the program instance (replaceable for tests).
using ProgrammAbbruch = std::function<void(const std::string& program, const std::vector<std::string>& args,
                                           bool noWait)>;
void setProgrammAbbruch(ProgrammAbbruch action);

// A new progress window object (QxProgress():new(headline, middle, version,
// log flag)); it is shown by its method start(mask file).
Value NewQxProgress(std::string_view headline = {}, std::string_view middle = {}, std::string_view version = {},
                    bool logFlag = false);
std::shared_ptr<QxProgress> progressOf(const Value& v);

// The mask text of the small progress window (61 lines, CR LF).
std::string miniMaskText();

// Adds one to the counter of the window held in the variable of that name
// (a step of a copy run); true.
bool weiterIn(std::string_view variable);

// The small progress window: a progress object in the first free slot of the
// public list XP_PROGRESSMINI (nTabNr), its window started on the built-in
// mask (or the mask file named), its first phase begun.
Value QxProgressMini(double max, std::string_view text, std::string_view maskFile = {});

// The classic progress displays, a stack.
// The stack aQxProgress (found by name, so a caller's private array takes
// the public's place) holds five levels; an entry is {window, run name,
// number of stretches, number of the overall bar, -, text}.  The window is
// a classic menu mask opened with "/OBJ"; its bars (aProgress) count in
// display steps of a tenth of their maximum, the last of several bars being
// the overall bar.  A level out of 1-5, a level without a window and a bar
// the window does not have are left alone.
void QxProgressStart(std::string_view mask, std::string_view title, std::string_view run = {},
                     double overallMax = 5000, long long level = 1);
void QxProgressSet(double max, std::string_view text, long long bar = 1, long long level = 1);
void QxProgressLauf(long long bar = 1, long long level = 1);
void QxProgressENDE(long long level = 1);
// Opens the window of a level: (mask name, title) -> the window object.
// The default calls the classic menu function QXMENU by name.
using ProgressMenuOpener = std::function<Value(const std::string& mask, const std::string& title)>;
void setProgressMenuOpener(ProgressMenuOpener opener);

// Is the program running without a person at the screen?
bool QxOhneBenutzer();
// Sets the process unattended (true), attended (false), or back to the
// start line's answer (nullopt).
void setOhneBenutzer(std::optional<bool> value);

namespace fortschritt {
// What the classic displays did since the last reset: "START mask|text",
// "SET max|text", "ENDE"; steps are counted, not listed.
std::vector<std::string> klassisch();
long klassischeSchritte();
int klassischeTiefe();
void reset();
// The object the last QxProgressMini made (tests: its slot is freed by ende).
Value letzteMini();
}  // namespace fortschritt

}  // namespace qx
