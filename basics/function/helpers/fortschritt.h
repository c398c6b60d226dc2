// Progress displays of long runs: the progress window object (class
// QxProgress, also the small window of QxProgressMini) and the stack of
// classic progress displays (QxProgressStart / Set / Lauf / ENDE).  They sit
// among the helpers so that every folder of the base library may update
// them; the standard dialogs show them once the GUI layer draws them.
//
// Headless stand-ins: nothing is drawn and nothing ever waits.  A window
// keeps what it would show (headline, current step, counter, log text) in
// its members, under a lock so that a drawing thread may read them later;
// the classic displays record their starts, texts and ends for tests and
// the command-text tool.
//
// QxOhneBenutzer tells the runs whether a person sits at the screen: a
// night or command-line run (the start line names the index run) or a
// process switched to unattended never shows a dialog that waits.
#pragma once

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

// A progress window.  Members as the runs use them: cTextGross (headline),
// cTextMitte, cVersion, cLog (the report text shown), cText and nMax (the
// current step), nAnz2 (the step's counter), cFileNachGroesse (a file whose
// growth the window follows), cMaske (the mask it was started from).
class QxProgress : public lang::Object {
 public:
  Value cTextGross{""}, cTextMitte{""}, cVersion{""}, cLog{""}, cText{""}, nMax{0}, nAnz2{0},
      cFileNachGroesse{""}, cMaske{""}, lLog{false};

  // Begins a new step: maximum, text, counter 0, followed file.
  void Wechsel(const Value& max, const Value& text, const Value& file = {});
  // Adds n to the counter nAnz2.
  void weiter(long long n = 1);
  // Closes the window; a second call does nothing.
  void ende();
  bool beendet() const;
  void appendLog(std::string_view text);
  std::mutex& mutex() const { return mu_; }

 private:
  mutable std::mutex mu_;
  bool ende_ = false;
};

// A new progress window object (QxProgress():new(headline, middle, version,
// log flag)); it is shown by its method start(mask file).
Value NewQxProgress(std::string_view headline = {}, std::string_view middle = {}, std::string_view version = {},
                    bool logFlag = false);
std::shared_ptr<QxProgress> progressOf(const Value& v);

// Adds one to the counter of the window held in the variable of that name
// (a step of a copy run); true.
bool weiterIn(std::string_view variable);

// The small progress window: registered in the public list XP_PROGRESSMINI.
Value QxProgressMini(double max, std::string_view text, std::string_view maskFile = {});

// The classic progress displays, a stack.
void QxProgressStart(std::string_view mask, std::string_view text);
void QxProgressSet(double max, std::string_view text);
void QxProgressLauf();
void QxProgressENDE();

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
}  // namespace fortschritt

}  // namespace qx
