/*
 * Runs the bodies of runtime threads, wakes whoever waits on them and supplies the real or virtual
 * time behind those waits. start() marks the object active, gives it an id and hands it to a
 * detached std::thread, whose run() goes through atStart, the body with its interval pauses, and
 * atEnd. After that it publishes the result and clears the active flag, which wait() watches.
 * Waits go through clock(), so setClock() moves them to another time source. A list of weak
 * references lets exitProcess() see whether threads still run.
 */
#include "platform/lang/thread.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/lang/classes_deferred.h"
#include "platform/lang/dates.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/clock.h"

namespace qx::lang {

// ---- clocks ----------------------------------------------------------------

namespace {

using Steady = std::chrono::steady_clock;

class RealClock final : public Clock {
 public:
  std::int64_t nowMs() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now().time_since_epoch())
        .count();
  }
  void sleepUntil(std::int64_t deadlineMs) override {
    std::int64_t left = deadlineMs - nowMs();
    if (left > 0) std::this_thread::sleep_for(std::chrono::milliseconds(left));
  }
  bool waitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                 std::int64_t deadlineMs, const std::function<bool()>& pred) override {
    if (deadlineMs < 0) {
      cv.wait(lock, pred);
      return true;
    }
    auto until = Steady::now() + std::chrono::milliseconds(deadlineMs - nowMs());
    return cv.wait_until(lock, until, pred);
  }
};

// The real clock is never destroyed: a thread still running while the
// process exits (a watcher that only looks and sleeps) asks the clock after
// the static objects are gone.  nullptr in currentClock stands for it.
Clock& realClock() {
  static Clock* const c = new RealClock;
  return *c;
}
std::atomic<Clock*> currentClock{nullptr};

}  // namespace

Clock& clock() {
  Clock* c = currentClock.load();
  return c ? *c : realClock();
}

double Clock::secondsSinceMidnight() { return os::secondsSinceMidnight(); }
std::int32_t Clock::todayJulian() { return realToday(); }
void setClock(Clock* c) { currentClock.store(c); }

std::int64_t VirtualClock::nowMs() { return now_.load(); }

std::int64_t VirtualClock::hundredthsSinceStartDay() const {
  // The start is rounded to whole hundredths and the elapsed milliseconds are cut down to them:
  // 37230.25 s plus 1999 ms gives 3723025 + 199 = 3723224.
  return static_cast<std::int64_t>(start_ * 100 + 0.5) + now_.load() / 10;
}

// A day has 8640000 hundredths. Started at 86399.5 and moved by 1000 ms, the count is 8640050:
// this returns 0.5 and todayJulian() the start day plus one.
double VirtualClock::secondsSinceMidnight() {
  // Whole hundredths, wrapping at midnight.
  return static_cast<double>(hundredthsSinceStartDay() % 8640000) / 100.0;
}

std::int32_t VirtualClock::todayJulian() {
  if (startJulian_ <= 0) return realToday();
  return startJulian_ + static_cast<std::int32_t>(hundredthsSinceStartDay() / 8640000);
}

void VirtualClock::advanceTo(std::int64_t deadlineMs) {
  {
    std::lock_guard lock(mutex_);
    // Test and store share the mutex, so an earlier deadline can't set the clock back, and a
    // sleeper can't miss the change between testing its condition and blocking.
    if (now_.load() >= deadlineMs) return;
    now_ = deadlineMs;
  }
  moved_.notify_all();
}

void VirtualClock::sleepUntil(std::int64_t deadlineMs) {
  if (auto_.load()) {
    advanceTo(deadlineMs);
    return;
  }
  std::unique_lock lock(mutex_);
  // Counted with the mutex held and the deadline already fixed: whoever sees the count and then
  // advances the clock can't slip in before the wait.
  ++sleepers_;
  moved_.wait(lock, [&] { return now_.load() >= deadlineMs; });
  --sleepers_;
}

bool VirtualClock::waitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                             std::int64_t deadlineMs, const std::function<bool()>& pred) {
  if (deadlineMs < 0) {
    // Without a deadline the clock's movement doesn't matter, so such a waiter isn't counted in
    // sleepers().
    cv.wait(lock, pred);
    return true;
  }
  // The waiter holds the caller's lock, not ours: it looks at the virtual
  // time between short real waits on the caller's condition.
  ++sleepers_;
  bool ok = false;
  std::int64_t seen = now_.load();
  int still = 0;  // real milliseconds the clock stood still
  for (;;) {
    if (pred()) {
      ok = true;
      break;
    }
    if (now_.load() >= deadlineMs) break;
    cv.wait_for(lock, std::chrono::milliseconds(1));
    if (now_.load() != seen) {
      seen = now_.load();
      still = 0;
    } else if (auto_.load() && ++still >= 50) {
      // Takes the clock's mutex while the caller's lock is held, so code holding the clock's mutex
      // must never take a caller's lock.
      advanceTo(deadlineMs);
    }
  }
  --sleepers_;
  return ok;
}

void VirtualClock::advance(std::int64_t ms) {
  {
    std::lock_guard lock(mutex_);
    now_ += ms;
  }
  moved_.notify_all();
}

int VirtualClock::sleepers() const { return sleepers_.load(); }

void sleepHundredths(std::int64_t hundredths) {
  if (hundredths <= 0) return;
  Clock& c = clock();
  c.sleepUntil(c.nowMs() + hundredths * 10);
}

// ---- thread ids --------------------------------------------------------------

namespace {
std::atomic<int> lastThreadId{0};
thread_local int tlsThreadId = 0;
// The program's first thread takes number 1 while the library loads.
[[maybe_unused]] const int firstThreadId = threadId();

std::mutex listMutex;
// Callers must hold listMutex. The references are weak, so the list keeps no finished Thread
// object alive.
std::vector<std::weak_ptr<Thread>>& threadList() {
  static auto* l = new std::vector<std::weak_ptr<Thread>>;
  return *l;
}
thread_local std::weak_ptr<Thread> tlsThread;

// quit() inside the thread unwinds the body with this.
struct QuitSignal {};
}  // namespace

int threadId() noexcept {
  // 0 means no number yet. run() sets this before the body, so a started thread reports the id
  // start() gave it instead of drawing another.
  if (tlsThreadId == 0) tlsThreadId = ++lastThreadId;
  return tlsThreadId;
}

// ---- Thread ------------------------------------------------------------------

Thread::Thread() = default;
Thread::~Thread() = default;

bool Thread::start(Value blockOrName, Values args) {
  if (blockOrName.isBlock()) {
    BlockRef b = blockOrName.block();
    return start([b, args = std::move(args)]() mutable {
      ArgList list(args);
      return b->call(list.args());
    });
  }
  if (blockOrName.isText()) {
    std::string name = blockOrName.text();
    // The name is looked up by the new thread when it runs, not here: start() can return true for
    // a name that no function has.
    return start([name, args = std::move(args)]() mutable {
      ArgList list(args);
      return callFunction(name, list.args());
    });
  }
  return start(std::function<Value()>());
}

bool Thread::start(std::function<Value()> body) {
  std::shared_ptr<Thread> self = std::static_pointer_cast<Thread>(shared_from_this());
  {
    std::lock_guard lock(mutex_);
    // Test and set happen under one lock, so of two simultaneous calls just one starts. A quit()
    // given before the start is forgotten here, along with the earlier result.
    if (active_.load()) return false;
    active_ = true;
    quit_ = false;
    result_ = Value();
  }
  // Set before the new thread exists, so id() is valid once start() has returned true; each start
  // draws a new number.
  id_ = ++lastThreadId;
  {
    std::lock_guard lock(listMutex);
    auto& l = threadList();
    l.erase(std::remove_if(l.begin(), l.end(), [](auto& w) { return w.expired(); }), l.end());
    l.push_back(self);
  }
  ThreadSettings settings = threadSettings();  // the creator's, copied
  // Nobody joins the thread. The captured reference keeps the object alive until run() returns,
  // even if the creator drops its own.
  std::thread([self, body = std::move(body), settings = std::move(settings)]() mutable {
    self->run(std::move(body), std::move(settings));
  }).detach();
  return true;
}

void Thread::run(std::function<Value()> body, ThreadSettings settings) {
  tlsThreadId = id_.load();
  tlsThread = std::static_pointer_cast<Thread>(shared_from_this());
  threadSettings() = std::move(settings);
  Value self(shared_from_this());
  Value result;
  {
    PrivateScope privates;  // the thread's own privates live as long as it runs
    // A class without the method gives nil, so each hook is optional.
    auto hook = [&](const char* name) {
      const ClassDef* c = classDef();
      if (c && c->findMethod(name)) {
        ArgList none{};
        return objectCall(self, name, none.args());
      }
      return Value();
    };
    // Errors that nobody handles end the thread, not the process.
    auto protect = [&](auto&& fn) {
      try {
        fn();
      } catch (const QuitSignal&) {
      } catch (const BreakSignal&) {
      } catch (const RuntimeError&) {
      } catch (const std::exception&) {
      } catch (...) {
      }
    };
    // Each stage has its own guard: a throw, quit() included, skips the rest of that stage but not
    // atEnd.
    protect([&] { hook("atStart"); });
    for (;;) {
      ++startCount_;
      protect([&] { result = body ? body() : hook("execute"); });
      if (quit_.load() || interval_ <= 0) break;
      std::unique_lock lock(mutex_);
      Clock& c = clock();
      // The pause starts when the body has finished: an interval of 50 puts 500 ms between the end
      // of one run and the start of the next. Waiting on ended_ lets quit() cut it short.
      if (c.waitUntil(ended_, lock, c.nowMs() + std::int64_t(interval_) * 10,
                      [&] { return quit_.load(); }))
        break;
    }
    protect([&] { hook("atEnd"); });
  }
  {
    std::lock_guard lock(mutex_);
    // A value given to quit() wins over the body's. Storing it before active_ goes false, under
    // the same lock, lets a caller back from wait() read the final result.
    if (result_.isNil()) result_ = std::move(result);
    active_ = false;
  }
  ended_.notify_all();
  tlsThread.reset();
}

void Thread::quit(Value result) {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    if (!result.isNil()) result_ = std::move(result);
  }
  ended_.notify_all();
  // For other callers quit() returns and the running body finishes by itself. QuitSignal is no
  // std::exception, but a catch (...) in body code that doesn't rethrow would stop the unwinding.
  if (tlsThread.lock().get() == this) throw QuitSignal{};
}

bool Thread::wait(std::int64_t hundredths) {
  std::unique_lock lock(mutex_);
  Clock& c = clock();
  // Zero makes the deadline the present moment, so the call just reports whether the thread has
  // ended. A thread never started is inactive and gives true at once.
  return c.waitUntil(ended_, lock, hundredths < 0 ? -1 : c.nowMs() + hundredths * 10,
                     [&] { return !active_.load(); });
}

Value Thread::result() const {
  std::lock_guard lock(mutex_);
  return result_;
}

std::vector<ThreadRef> runningThreads() {
  std::lock_guard lock(listMutex);
  std::vector<ThreadRef> r;
  for (auto& w : threadList())
    if (auto t = w.lock(); t && t->active()) r.push_back(std::move(t));
  return r;
}

ThreadRef currentThread() { return tlsThread.lock(); }

// ---- the end of the process ---------------------------------------------------

namespace {
std::mutex endWorkMutex;
std::vector<std::function<void()>>& endWork() {
  static auto* w = new std::vector<std::function<void()>>;  // never destroyed: used while the process ends
  return *w;
}
}  // namespace

void onProcessEnd(std::function<void()> work) {
  std::lock_guard lock(endWorkMutex);
  endWork().push_back(std::move(work));
}

void runProcessEndWork() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(endWorkMutex);
    // Run from a copy without the lock, so a piece of work may call onProcessEnd() itself. The
    // list is kept, so a second call runs all of it again.
    work = endWork();
  }
  for (auto& w : work) {
    try {
      w();
    } catch (...) {
    }
  }
}

void exitProcess(int code) {
  runProcessEndWork();
  std::fflush(nullptr);
  const ThreadRef self = currentThread();
  bool others = self != nullptr;
  for (const ThreadRef& t : runningThreads()) others = others || t != self;
  if (others) std::_Exit(code);
  std::exit(code);
}

// ---- Signal ------------------------------------------------------------------

bool Signal::wait(std::int64_t hundredths) {
  std::unique_lock lock(mutex_);
  // Read under the lock that signal() takes: with 4 seen here, the next signal makes it 5 and
  // wakes everyone who saw 4, while a spurious wake-up finds 4 and waits on.
  std::uint64_t seen = generation_;
  Clock& c = clock();
  return c.waitUntil(cv_, lock, hundredths < 0 ? -1 : c.nowMs() + hundredths * 10,
                     [&] { return generation_ != seen; });
}

void Signal::signal() {
  {
    std::lock_guard lock(mutex_);
    ++generation_;
  }
  cv_.notify_all();
}

// ---- classes and functions for expressions ----------------------------------------

namespace {

std::int64_t hundredthsArg(const Value& v) { return v.isNumber() ? v.asInt() : -1; }

void declareThreadClass() {
  ClassBuilder<Thread> b("Thread", "PLATFORM");
  b.member("cargo", &Thread::cargo);
  b.property("active", [](Thread& t) { return Value(t.active()); });
  b.property("threadID", [](Thread& t) { return Value(t.id()); });
  b.property("result", [](Thread& t) { return t.result(); });
  b.property("interval", [](Thread& t) { return Value(t.interval()); });
  b.property("priority", [](Thread& t) { return Value(t.priority()); });
  b.property("startCount", [](Thread& t) { return Value(t.startCount()); });
  b.method("start", [](Thread& t, Args& a) {
    Values rest;
    for (std::size_t i = 1; i < a.size(); ++i) rest.push_back(a[i]);
    return Value(t.start(a[0], std::move(rest)));
  });
  b.method("quit", [](Thread& t, Args& a) {
    t.quit(a[0]);
    return Value();
  });
  b.method("setInterval", [](Thread& t, Args& a) {
    // Taken before the change, as the old value is returned. An argument that is no number changes
    // nothing, which makes the call a query.
    Value old(t.interval());
    if (a[0].isNumber()) t.setInterval(static_cast<int>(a[0].asInt()));
    return old;
  });
  b.method("setPriority", [](Thread& t, Args& a) {
    Value old(t.priority());
    if (a[0].isNumber()) t.setPriority(static_cast<int>(a[0].asInt()));
    return old;
  });
  b.method("synchronize", [](Thread& t, Args& a) { return Value(t.wait(hundredthsArg(a[0]))); });
  b.build();
}

void declareSignalClass() {
  ClassBuilder<Signal> b("Signal", "PLATFORM");
  b.method("wait", [](Signal& s, Args& a) { return Value(s.wait(hundredthsArg(a[0]))); });
  b.method("signal", [](Signal& s, Args&) {
    s.signal();
    return Value();
  });
  b.build();
}

// (built when first asked for)
[[maybe_unused]] const bool classesDeclared = (deferClasses({"Thread", "Signal"},
                                                            [] {
                                                              declareThreadClass();
                                                              declareSignalClass();
                                                            },
                                                            "PLATFORM"),
                                               true);

}  // namespace

QX_FUNCTION(THREADID) { return Value(threadId()); }

}  // namespace qx::lang
