// Event queues and the GUI context of a thread.
//
// Every thread that creates windows has a GuiThread: its event queue, its
// focus part, its application window, its default owner of new windows and
// its timers.  Any thread may post into any queue; only the owning thread
// fetches from it, and the fetched event is dispatched (callback slots run)
// in the fetching thread.
//
// Fetching waits on the runtime's one clock (lang::clock()): a limit in
// hundredths (0 = no limit).  Timers of the thread run their blocks inside
// the fetch when due.  When a thread is about to wait on an empty queue the
// idle rule applies (see IdleDriver): a scripted step runs, or on a virtual
// clock with auto-advance the time jumps to the earliest deadline of the
// waiting threads, or, when every GUI thread waits without limit and
// nothing is left to happen, the wait ends with the runtime error "GUI waits
// for input" instead of hanging; so does a wait once the idle rule has moved
// the virtual clock past a bound with no step left (setIdleAdvanceLimitMs).
// Of several threads that find everybody idle at once only one acts (runs
// the step, moves the clock); a thread whose limit or timer the clock has
// passed is not idle but about to wake.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gui/event.h"

namespace qx::gui {

class GuiThread;
using GuiThreadRef = std::shared_ptr<GuiThread>;

// What the scripted driver offers a waiting thread.
class IdleDriver {
 public:
  virtual ~IdleDriver() = default;
  // Steps the calling thread may run now.
  virtual bool hasSteps() = 0;
  // Steps are left, whoever may run them: while a thread runs a step that
  // waits for input (a form opened by it), the steps after it are that
  // thread's, and the others only wait for it.
  virtual bool stepsLeft() { return hasSteps(); }
  // Runs the next step in the calling (waiting) thread.
  virtual void runNextStep() = 0;
};
// Returns the driver it replaces.
IdleDriver* setIdleDriver(IdleDriver* d);
// For a wait that watches its queue without fetching from it (a record
// lock's wait, which looks for the clerk's Esc): runs the next scripted
// step when the calling thread may run one; false when there is none.
bool runIdleStep();

class GuiThread {
 public:
  explicit GuiThread(int threadId);

  // The calling thread's context, made on first use.
  static GuiThread& current();
  static GuiThreadRef currentRef();
  // The context of a thread by its runtime id (nullptr when it has none).
  static GuiThreadRef find(int threadId);
  static std::vector<GuiThreadRef> all();

  int threadId() const noexcept { return threadId_; }

  // ---- the queue --------------------------------------------------------
  // Any thread.  An event posted to a thread that has ended is dropped.
  void post(Event e);
  // Any thread.  Puts the events, in their order, in front of every event
  // already queued: the next ones fetched are these.
  void postNext(std::vector<Event> events);
  // The owning thread: the next event, or code 0 with no target when the
  // limit (hundredths, 0 = none) runs out.
  Event fetch(std::int64_t limitHundredths);
  // The next event's code without removing it (0 when none is pending).
  int peekCode() const;
  // Removes pending keyboard events; returns how many.
  int clearKeyboard();
  // Removes the pending events the test picks (those of a window that has
  // ended, say); returns how many.
  int discardIf(const std::function<bool(const Event&)>& pick);
  std::size_t pending() const;
  // The last event this thread fetched (readable from any thread).  Its
  // target is named weakly: the record must not keep a part alive (the
  // field that got the key ending its form, say) after its window ended;
  // such an event comes back without a target.
  Event lastFetched() const;

  // ---- context ----------------------------------------------------------
  PartRef focus() const;
  // Moves the focus; the old part gets kill-focus and the new one set-focus
  // through their queues.  False when the part is disabled or hidden.
  bool setFocus(const PartRef& p);
  PartRef appWindow() const;
  void setAppWindow(const PartRef& p);
  PartRef defaultOwner() const;
  void setDefaultOwner(const PartRef& p);

  // ---- timers ---------------------------------------------------------------
  // Calls block every interval hundredths while this thread fetches.
  int addTimer(std::int64_t hundredths, lang::Value block);
  bool removeTimer(int id);

  bool ended() const noexcept { return ended_.load(); }
  void markEnded();
  // Waiting on an empty queue now?  Its wake-up deadline (-1: none).
  bool idle(std::int64_t* deadline) const;

 private:
  struct Timer {
    int id;
    std::int64_t intervalMs, dueMs;
    lang::Value block;
  };
  void runDueTimers();
  std::int64_t nextTimerDue() const;  // -1 when none

  const int threadId_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Event> queue_;
  struct LastFetched {
    int code = ev::kNone;
    lang::Value mp1, mp2;
    std::weak_ptr<Part> target;
  } last_;
  std::weak_ptr<Part> focus_, appWindow_, defaultOwner_;
  std::vector<Timer> timers_;
  int nextTimerId_ = 1;
  std::atomic<std::size_t> size_{0};  // the queue's length, read without the lock
  int waiters_ = 0;                     // threads in the condition wait (under mutex_)
  std::atomic<bool> ended_{false};
  std::atomic<bool> idle_{false};
  std::atomic<std::int64_t> idleDeadline_{-1};

  friend void wakeAll();
};

// Wakes every waiting thread to look at its queue, the clock and the script.
void wakeAll();

// Dispatches an event to its target's handleEvent in the calling thread.
void dispatch(const Event& e);

// How long (real milliseconds) every GUI thread must have been idle without
// limit, with nothing left to happen, before the wait fails.
void setIdleGraceMs(int ms);

// How far (virtual milliseconds) the idle rule moves a virtual clock with no
// script step run since, when nobody sits at the screen: a timed loop that
// waits on (a progress window's refresh) would move it on for ever.  Past
// the bound the wait fails with "GUI waits for input" (default one hour).
void setIdleAdvanceLimitMs(std::int64_t ms);
std::int64_t idleAdvanceLimitMs();
// Counts that bound from now (steps were queued).
void restartIdleAdvance();

// Whether a person sits at the screen (a program showing its windows on a
// display): then waiting for input is what a form does, and the idle wait
// never fails.  Headless, offscreen and scripted runs keep the failure, so
// a form nobody can answer ends with an error instead of hanging.
void setUserPresent(bool present);
bool userPresent();

}  // namespace qx::gui
