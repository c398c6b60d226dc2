// Tool tips: the watcher MagicHelp and the help label MagicHelpLabel.
//
// One watcher serves one GUI thread, its producer (the thread that made it).
// It runs in a thread of its own: every tenth of a second it reads the last
// event the producer fetched and from that event alone decides whether to
// show, keep or remove its tip, a small static on the desktop beside the
// pointer.  The producer pays nothing and needs no hook in its loop.
//
// A pass over the last event:
//   no element, or an element not created (destroyed)   skip
//   the element is a dialog's drawing area              take the dialog
//   the element is blocked                              skip
//   mouse motion on the tracked element                 rest long enough
//                                                       (> 1 s): show
//   mouse motion on a sibling of the last tip's element hide; show at
//                                                       once when the last
//                                                       tip went <= 0.5 s ago
//   mouse motion elsewhere                              track it; hide
//   event 1048626                                       nothing
//   any other event                                     hide; block the
//                                                       element of the tip
//
// Parts the producer destroys stay readable (the event holds them) and are
// skipped by their status, so the watcher never reads freed memory.  When the
// watcher stops (Aktiv set to false by any thread) it hides a tip it shows.
// Times are the runtime's clock in milliseconds (monotonic, a virtual clock
// in tests), kept in seconds; the watcher only reads that clock and never
// moves a virtual one.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/gui/part.h"
#include "platform/lang/thread.h"
#include "platform/lang/value.h"

namespace qx::dialogs {

using lang::Value;

class MagicHelp : public lang::Thread {
 public:
  MagicHelp();

  // init: sensitivity 1 s, the calling thread as producer.
  void initWatcher();
  // atStart: nothing shown, nothing tracked, active.
  void atStart();
  // The watch loop: sleep 0.1 s, pass, until Aktiv is false; then the tip
  // goes.
  void execute();
  // One pass over the producer's last event (steps after the sleep).
  void pass();
  void showTip();
  void hideTip();

  bool aktiv() const;
  void setAktiv(bool on);
  bool tipShown() const;
  // The tip window (nullptr while none is shown).
  gui::PartRef tip() const;
  // Passes the watch loop has made.
  int passCount() const noexcept { return passes_.load(); }
  // Whether the watch loop sleeps between two passes now.
  bool napping() const noexcept { return napping_.load(); }
  // Waits, in real time and at most `limit`, until the watch loop has left
  // (its tip gone) or the thread is not running: true when so.
  bool waitLeft(std::chrono::milliseconds limit);

  // Members by name, as expressions read and set them.
  Value get(const char* name) const;
  void set(const char* name, const Value& v);

 private:
  // A tenth of a second on the runtime's clock, ended early by a stop.  On
  // a virtual clock the watcher never moves time itself: it waits in short
  // real slices for the threads it watches (or a test) to move it, since a
  // watcher that moved it would run out every count-down beside it at once.
  void nap();
  bool displayToolTip(const gui::PartRef& element);
  void paintTheTip(const std::string& text);
  static double now();

  mutable std::recursive_mutex mu_;
  std::mutex napMu_;
  std::condition_variable napCv_;
  int producerID_ = 0;
  gui::PartRef lastMotion_, lastTip_, blocked_, tip_;
  Value lastMotionPos_;
  Value lastTipTime_;  // nil until a tip was hidden once
  bool tipIsShown_ = false;
  double sensitivity_ = 1;
  Value sensitivityValue_{1};  // as set: a whole number stays without decimals
  bool aktiv_ = false;
  bool stopped_ = false;  // Aktiv was set to false once: atStart keeps it off
  double restStart_ = 0;
  std::atomic<int> passes_{0};
  std::atomic<bool> napping_{false};
  bool left_ = false;  // the watch loop has left (under napMu_)
  std::condition_variable leftCv_;
};

// The desktop position of a point given relative to the element: the
// positions of the element and its parents up to the desktop added (frames
// and title bars not counted).  aPos is not changed.
Value calcAbsolutePosition(const Value& aPos, const gui::PartRef& element);

// The text a tip of the element shows: a MagicHelpLabel help link's
// identifier (even when empty), else a non-empty toolTipText, else "".
std::string tipTextOf(const gui::PartRef& element);

// Makes sure the classes MagicHelp and MagicHelpLabel are declared.
void registerToolTipClasses();

}  // namespace qx::dialogs
