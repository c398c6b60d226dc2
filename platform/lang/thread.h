// Threads of the runtime, the signal they wait on, and the clock behind
// every sleep and wait.
//
// A Thread runs a body in a std::thread of its own: a C++ callable, a code
// block or a registered function named by text, or, when none is given, the
// object's own methods atStart, execute and atEnd (classes derived from
// "Thread" declare them).  The new thread starts with a copy of the settings
// of the thread that starts it, its own (empty) privates inside a scope that
// lasts as long as the thread, the default error block, and a thread id of
// its own.  With an interval the body runs again every interval until quit.
//
// Expressions see the class "Thread" (Thread():new(), :start(block or name,
// args...), :quit(), :setInterval(n), :setPriority(n), :synchronize(n),
// :active, :threadID, :cargo, :result, :interval, :priority) and "Signal"
// (Signal():new(), :wait(n), :signal()), and the function THREADID().
//
// Every time given here counts hundredths of a second (negative: no limit),
// measured by the replaceable clock, so tests can run on virtual time.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/lang/classes.h"
#include "platform/lang/settings.h"
#include "platform/lang/value.h"

namespace qx::lang {

// ---- time ------------------------------------------------------------------

// The time source of sleeps and waits, in milliseconds, and of the date and
// time of day that DATE(), TIME() and SECONDS() read.  The process has one
// clock: DATE(), TIME(), SECONDS(), SLEEP, the millisecond counter, thread
// waits and every GUI fetch limit use it.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t nowMs() = 0;
  // Seconds since local midnight, to hundredths (37230.25 = 10:20:30.25).
  virtual double secondsSinceMidnight();
  // Today's local date as a julian day number.
  virtual std::int32_t todayJulian();
  // Sleeps until the clock reaches the deadline.
  virtual void sleepUntil(std::int64_t deadlineMs) = 0;
  // Waits on cv (lock held) until pred() holds or the clock reaches the
  // deadline (negative: no deadline).  Returns pred().
  virtual bool waitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                         std::int64_t deadlineMs, const std::function<bool()>& pred) = 0;
};

// The clock in use (the real monotonic clock unless replaced) and replacing
// it (nullptr: the real clock again).  Replace it only while no thread waits.
Clock& clock();
void setClock(Clock* c);

// A clock that moves only when told: waits and sleeps on it end when a test
// advances it past their deadline.  Its time of day starts at the seconds
// after midnight it was given (0 unless told) and moves with it.  Given a
// start date (a julian day number above 0), its date starts there and turns
// over at every midnight the clock passes; without one its date is the real
// one.
//
// With auto-advance on (scripted program runs, where nobody else moves the
// clock), a sleep moves the clock to its end at once, and a wait with a
// deadline whose condition stays false while the clock stands still for a
// short real moment moves the clock to its deadline: time passes instantly.
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(double startSecondsAfterMidnight = 0, std::int32_t startJulian = 0)
      : start_(startSecondsAfterMidnight), startJulian_(startJulian) {}
  std::int64_t nowMs() override;
  double secondsSinceMidnight() override;
  std::int32_t todayJulian() override;
  void setAutoAdvance(bool on) noexcept { auto_ = on; }
  bool autoAdvance() const noexcept { return auto_.load(); }
  // Moves the clock forward to the deadline (never back).
  void advanceTo(std::int64_t deadlineMs);
  void sleepUntil(std::int64_t deadlineMs) override;
  bool waitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                 std::int64_t deadlineMs, const std::function<bool()>& pred) override;
  void advance(std::int64_t ms);
  // Number of threads sleeping or waiting with a deadline on this clock now.
  int sleepers() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable moved_;
  std::atomic<std::int64_t> now_{0};
  std::atomic<int> sleepers_{0};
  std::atomic<bool> auto_{false};
  double start_;
  std::int32_t startJulian_;
  // Hundredths since the start day's midnight.
  std::int64_t hundredthsSinceStartDay() const;
};

// SLEEP(n): sleeps n hundredths of a second on the clock.
void sleepHundredths(std::int64_t hundredths);

// ---- thread ids -------------------------------------------------------------

// The runtime's number of the calling thread: 1 for the program's first
// thread, then counted up for every thread that asks or is started.
int threadId() noexcept;

// ---- Thread -----------------------------------------------------------------

class Thread : public Object {
 public:
  Thread();
  ~Thread() override;

  // Starts the thread.  Returns false when it is already running.  Objects
  // must be held by a shared pointer (every object made by a class is).
  bool start(std::function<Value()> body);
  // Starts with a code block or the name of a registered function and its
  // arguments; with nil, runs the object's methods atStart/execute/atEnd.
  bool start(Value blockOrName, Values args);

  // Repeat the body every n hundredths until quit (0: run once).
  void setInterval(int hundredths) noexcept { interval_ = hundredths; }
  int interval() const noexcept { return interval_; }
  // A watcher (a tool-tip watcher, a clock) only looks and sleeps; it
  // never waits for input, so it does not count when the GUI decides that
  // every thread of the process waits for input.
  void setWatcher(bool on) noexcept { watcher_.store(on); }
  bool watcher() const noexcept { return watcher_.load(); }
  // Recorded for the runtime's interface; Linux threads keep their priority.
  void setPriority(int priority) noexcept { priority_ = priority; }
  int priority() const noexcept { return priority_; }

  // Asks the thread to end: the interval loop stops.  Called inside the
  // thread it ends the body at once (atEnd still runs), with the result.
  void quit(Value result = {});
  // Waits until the thread has ended: true when it has (or never ran),
  // false when the time ran out.
  bool wait(std::int64_t hundredths = -1);
  bool active() const noexcept { return active_.load(); }
  // The runtime's id of the thread while and after it runs (0 before).
  int id() const noexcept { return id_.load(); }
  Value result() const;
  // How often the body has started.
  int startCount() const noexcept { return startCount_.load(); }

  Value cargo;

 private:
  void run(std::function<Value()> body, ThreadSettings settings);

  mutable std::mutex mutex_;
  std::condition_variable ended_;
  std::atomic<bool> active_{false};
  std::atomic<bool> quit_{false};
  std::atomic<int> id_{0};
  std::atomic<int> startCount_{0};
  std::atomic<bool> watcher_{false};
  int interval_ = 0;
  int priority_ = 0;
  Value result_;
};
using ThreadRef = std::shared_ptr<Thread>;

// The Thread objects of the process that are running now.
std::vector<ThreadRef> runningThreads();
// The Thread object the calling thread runs in (nullptr in threads not
// started by the class, such as the first thread).
ThreadRef currentThread();

// ---- the end of the process ---------------------------------------------------

// Work to do on the ending thread when the process ends through
// exitProcess or runProcessEndWork (the table layer closes that thread's
// tables there, so that no pending write is lost).  Kept for the process.
void onProcessEnd(std::function<void()> work);
// Runs that work on the calling thread now (each piece guarded: a failure
// does not keep the rest from running).
void runProcessEndWork();
// Ends the process with `code` after the process-end work of the calling
// thread and with standard output and error flushed.  While other threads
// of the runtime still run (a monitor task, a form in a thread of its own),
// or when the caller is one of them, the process ends at once, as ending a
// process cuts its threads: the destructors of static objects, which those
// threads may still be using, are not run.  Otherwise it ends normally.
[[noreturn]] void exitProcess(int code);

// ---- Signal -----------------------------------------------------------------

// Wakes the threads waiting on it.  A signal given while nobody waits is not
// kept: wait() waits for the next signal after it was called.
class Signal : public Object {
 public:
  // true when signalled, false when the time ran out.
  bool wait(std::int64_t hundredths = -1);
  void signal();

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::uint64_t generation_ = 0;
};

}  // namespace qx::lang
