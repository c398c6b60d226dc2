// How a thread that runs a form (the form thread of the dialogs) tells the
// threads that wait for it that something changed: the form handed itself
// over, its window opened, the form ended, the thread's body ended.  A waiter names its own
// condition and wakes at once on every change instead of sleeping in steps.
//
// The progress window (this folder) waits through it for a thread it only
// knows by name; the form thread (above this folder) has the signal and
// gives it at each change.
//
// Waits are bounded.  They count on the program's clock when a test moves
// it (a virtual clock without auto-advance), else in real time: a scripted
// run's virtual clock moves on after a short still moment, so a wait counted
// on it would not wait for the other thread at all.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/lang/value.h"

namespace qx {

class FormSignal {
 public:
  virtual ~FormSignal() = default;

  // Wakes the waiters; call after the change, holding no lock they take.
  void melden();
  // The thread's body has ended (its last change): marks it and wakes the
  // waiters.
  void endeMelden();
  bool endeGemeldet() const;
  // The form's window is open (shown, modal when it is to be) and its
  // event loop about to begin: the form runtime marks it and wakes the
  // waiters.
  void fensterMelden();
  bool fensterGemeldet() const;

  // Waits until done() holds, at most `ms` milliseconds; true when it does.
  // done() is checked at every signal, and also every `nachsehenMs` (> 0)
  // for a part of the condition that nobody signals.  done() runs without
  // the signal's lock.
  bool warten(const std::function<bool()>& done, std::int64_t ms, std::int64_t nachsehenMs = 0);

 private:
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::uint64_t gen_ = 0;
  bool ende_ = false, fenster_ = false;
};

// The signal of a thread object that has one; nullptr for any other value.
FormSignal* formSignalOf(const lang::Value& thread);

}  // namespace qx
