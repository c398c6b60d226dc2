#include "platform/gui/queue.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <thread>

#include "platform/gui/capture.h"
#include "platform/gui/part.h"
#include "platform/gui/runtime.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/thread.h"

namespace qx::gui {

namespace {

std::mutex registryMutex;
std::vector<std::weak_ptr<GuiThread>>& registry() {
  static auto* r = new std::vector<std::weak_ptr<GuiThread>>;
  return *r;
}

// The calling thread's context; marked ended when the thread ends, so posts
// to it are dropped and the idle rule no longer waits for it.
struct Holder {
  GuiThreadRef ref;
  ~Holder() {
    if (ref) ref->markEnded();
  }
};
thread_local Holder tlsHolder;

std::atomic<IdleDriver*> idleDriver{nullptr};
std::atomic<int> idleGraceMs{1000};
std::atomic<bool> userPresentFlag{false};
std::atomic<std::int64_t> idleAdvanceLimit{3600 * 1000};

// Counts every event posted and every thread that stops waiting.  The idle
// rule looks at the threads one after the other: a thread that takes an
// event (or gets one) while the others are looked at would otherwise count
// as waiting, and a script step would run before that thread has handled
// the step before it (the key reaches the window only after the next step
// has looked at the form).
std::atomic<std::uint64_t> activity{0};

// Where the idle rule began to move the virtual clock with no script step
// run since (virtual ms of that clock; -1: it has not moved since the last
// step).  A timed loop (a progress window's refresh) would otherwise move
// the clock on for ever once the script is used up.
struct IdleAdvance {
  std::mutex mutex;
  const lang::Clock* clock = nullptr;
  std::int64_t fromMs = -1;
};
IdleAdvance& idleAdvance() {
  static auto* a = new IdleAdvance;
  return *a;
}
// The virtual time the idle rule has advanced the clock since the last step
// if it now moved it to the deadline.
std::int64_t advancedSinceStep(const lang::VirtualClock& vc, std::int64_t nowMs, std::int64_t deadlineMs) {
  IdleAdvance& a = idleAdvance();
  std::lock_guard lock(a.mutex);
  if (a.clock != &vc || a.fromMs < 0) {
    a.clock = &vc;
    a.fromMs = nowMs;
  }
  return deadlineMs - a.fromMs;
}

std::int64_t realMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Every GUI thread waits on an empty queue and no other runtime thread runs:
// nothing but the script or the clock can make anything happen.  Tells
// whether one of them waits without a limit, and the activity count the
// look was taken at (for claimIdle).
bool allIdle(std::int64_t* minDeadline, bool* anyUnlimited = nullptr, std::uint64_t* seen = nullptr) {
  const std::uint64_t before = activity.load();
  std::int64_t best = -1;
  bool unlimited = false;
  std::vector<int> idleIds, watcherIds;
  const std::vector<lang::ThreadRef> running = lang::runningThreads();
  for (const lang::ThreadRef& t : running)
    if (t->watcher()) watcherIds.push_back(t->id());
  auto isWatcher = [&](int id) { return std::find(watcherIds.begin(), watcherIds.end(), id) != watcherIds.end(); };
  const std::int64_t now = lang::clock().nowMs();
  for (const GuiThreadRef& t : GuiThread::all()) {
    if (isWatcher(t->threadId())) continue;
    std::int64_t d;
    if (!t->idle(&d) || t->pending() > 0) return false;
    // Its time limit or a timer of it is due (the clock has moved past it,
    // by a step or a sleep in another thread): it is about to wake and run
    // it, and a script step taken before would meet what the due refresh
    // has not yet done, or it done after the step.
    if (d >= 0 && d <= now) return false;
    if (d >= 0 && (best < 0 || d < best)) best = d;
    if (d < 0) unlimited = true;
    idleIds.push_back(t->threadId());
  }
  for (const lang::ThreadRef& t : running)
    if (!t->watcher() && std::find(idleIds.begin(), idleIds.end(), t->id()) == idleIds.end()) return false;
  if (activity.load() != before) return false;
  *minDeadline = best;
  if (anyUnlimited) *anyUnlimited = unlimited;
  if (seen) *seen = before;
  return true;
}

// Several threads may find everybody idle at the same moment.  Only one of
// them may act on it (run a script step, move the clock): the one that moves
// the activity count on from the value all of them saw.  The others' look is
// then out of date, and they look again once the acting thread's work is
// done.  Without this two threads would each run a step, the second before
// anybody has handled the first (a key meant for the window after a message
// box reaching the box behind the key that closes it).
// REQUIRES: the caller no longer counts as idle (others see it busy).
bool claimIdle(std::uint64_t seen) { return activity.compare_exchange_strong(seen, seen + 1); }

[[noreturn]] void failWaitingForInput() {
  lang::raise(lang::makeError(lang::kGenUnsupported, "GUI waits for input", "fetch", "GUI"));
}

}  // namespace

bool runIdleStep() {
  IdleDriver* driver = idleDriver.load();
  if (!driver || !driver->hasSteps()) return false;
  driver->runNextStep();
  return true;
}

IdleDriver* setIdleDriver(IdleDriver* d) {
  IdleDriver* was = idleDriver.exchange(d);
  wakeAll();
  return was;
}

void setIdleGraceMs(int ms) { idleGraceMs.store(ms); }

void setIdleAdvanceLimitMs(std::int64_t ms) { idleAdvanceLimit.store(ms); }
void restartIdleAdvance() {
  IdleAdvance& a = idleAdvance();
  std::lock_guard lock(a.mutex);
  a.fromMs = -1;
}
std::int64_t idleAdvanceLimitMs() { return idleAdvanceLimit.load(); }

void setUserPresent(bool present) { userPresentFlag.store(present); }
bool userPresent() { return userPresentFlag.load(); }

GuiThread::GuiThread(int threadId) : threadId_(threadId) {}

GuiThread& GuiThread::current() { return *currentRef(); }

GuiThreadRef GuiThread::currentRef() {
  if (!tlsHolder.ref) {
    tlsHolder.ref = std::make_shared<GuiThread>(lang::threadId());
    std::lock_guard lock(registryMutex);
    auto& r = registry();
    r.erase(std::remove_if(r.begin(), r.end(), [](auto& w) { return w.expired(); }), r.end());
    r.push_back(tlsHolder.ref);
  }
  return tlsHolder.ref;
}

GuiThreadRef GuiThread::find(int threadId) {
  std::lock_guard lock(registryMutex);
  for (auto& w : registry())
    if (auto t = w.lock(); t && t->threadId_ == threadId && !t->ended()) return t;
  return nullptr;
}

std::vector<GuiThreadRef> GuiThread::all() {
  std::lock_guard lock(registryMutex);
  std::vector<GuiThreadRef> out;
  for (auto& w : registry())
    if (auto t = w.lock(); t && !t->ended()) out.push_back(std::move(t));
  return out;
}

void GuiThread::markEnded() {
  ended_ = true;
  idle_ = false;
  {
    std::lock_guard lock(mutex_);
    queue_.clear();
    size_.store(0);
    timers_.clear();
  }
  wakeAll();
}

bool GuiThread::idle(std::int64_t* deadline) const {
  if (!idle_.load()) return false;
  *deadline = idleDeadline_.load();
  return true;
}

void wakeAll() {
  for (const GuiThreadRef& t : GuiThread::all()) {
    std::lock_guard lock(t->mutex_);
    t->cv_.notify_all();
  }
}

// ---- the queue --------------------------------------------------------------

void GuiThread::post(Event e) {
  if (ended_.load()) return;
  bool wake;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(e));
    ++activity;
    size_.store(queue_.size(), std::memory_order_release);
    wake = waiters_ > 0;
  }
  if (wake) cv_.notify_one();
}

void GuiThread::postNext(std::vector<Event> events) {
  if (ended_.load() || events.empty()) return;
  bool wake;
  {
    std::lock_guard lock(mutex_);
    queue_.insert(queue_.begin(), std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
    ++activity;
    size_.store(queue_.size(), std::memory_order_release);
    wake = waiters_ > 0;
  }
  if (wake) cv_.notify_one();
}

int GuiThread::peekCode() const {
  std::lock_guard lock(mutex_);
  return queue_.empty() ? ev::kNone : queue_.front().code;
}

int GuiThread::clearKeyboard() {
  return discardIf([](const Event& e) { return e.code == ev::kKeyboard; });
}

int GuiThread::discardIf(const std::function<bool(const Event&)>& pick) {
  std::lock_guard lock(mutex_);
  auto it = std::remove_if(queue_.begin(), queue_.end(), pick);
  int n = static_cast<int>(queue_.end() - it);
  queue_.erase(it, queue_.end());
  size_.store(queue_.size(), std::memory_order_release);
  return n;
}

std::size_t GuiThread::pending() const { return size_.load(std::memory_order_acquire); }

Event GuiThread::lastFetched() const {
  std::lock_guard lock(mutex_);
  return Event{last_.code, last_.mp1, last_.mp2, last_.target.lock()};
}

std::int64_t GuiThread::nextTimerDue() const {
  std::int64_t best = -1;
  for (const Timer& t : timers_)
    if (best < 0 || t.dueMs < best) best = t.dueMs;
  return best;
}

void GuiThread::runDueTimers() {
  for (;;) {
    lang::Value block;
    {
      std::lock_guard lock(mutex_);
      if (timers_.empty()) return;
      std::int64_t now = lang::clock().nowMs();
      Timer* due = nullptr;
      for (Timer& t : timers_)
        if (t.dueMs <= now && (!due || t.dueMs < due->dueMs)) due = &t;
      if (!due) return;
      idle_ = false;  // the block runs: this thread no longer waits
      ++activity;
      due->dueMs += due->intervalMs;
      if (due->dueMs <= now) due->dueMs = now + due->intervalMs;  // missed ticks fire once
      block = due->block;
    }
    if (block.isBlock()) {
      lang::ArgList none{};
      block.block()->call(none.args());
    }
  }
}

Event GuiThread::fetch(std::int64_t limitHundredths) {
  lang::Clock& clock = lang::clock();
  const std::int64_t deadline = limitHundredths > 0 ? clock.nowMs() + limitHundredths * 10 : -1;
  std::int64_t idleSince = -1;  // real ms since every thread has been idle without limit
  bool spun = false;
  struct Busy {
    std::atomic<bool>& flag;
    ~Busy() { flag = false; }
  } busy{idle_};
  for (;;) {
    runDueTimers();
    std::unique_lock lock(mutex_);
    if (!queue_.empty()) {
      // Busy before the queue looks empty to the idle rule.
      idle_ = false;
      ++activity;
      Event e = std::move(queue_.front());
      queue_.pop_front();
      size_.store(queue_.size(), std::memory_order_release);
      if (e.code == ev::kScriptEval) {
        idle_ = false;
        lock.unlock();
        lang::evalCommand(e.mp1.isText() ? e.mp1.text() : std::string());
        continue;
      }
      last_ = {e.code, e.mp1, e.mp2, e.target};
      idle_ = false;
      return e;
    }
    const std::int64_t now = clock.nowMs();
    if (deadline >= 0 && now >= deadline) {
      idle_ = false;
      ++activity;
      return Event{};
    }
    if (!spun) {
      // An answer from another thread often comes within microseconds:
      // look for it a short while before going to sleep.
      spun = true;
      lock.unlock();
      auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
      for (unsigned i = 1; size_.load(std::memory_order_acquire) == 0; ++i) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
        if (i % 64 == 0 && std::chrono::steady_clock::now() >= until) break;
      }
      continue;
    }
    std::int64_t timer = nextTimerDue();
    std::int64_t wake = deadline < 0 ? timer : timer < 0 ? deadline : std::min(deadline, timer);
    idleDeadline_ = wake;
    idle_ = true;
    lock.unlock();

    std::int64_t minDeadline = -1;
    bool anyUnlimited = false;
    std::uint64_t seen = 0;
    if (allIdle(&minDeadline, &anyUnlimited, &seen)) {
      IdleDriver* driver = idleDriver.load();
      if (driver && driver->hasSteps()) {
        idle_ = false;
        if (claimIdle(seen)) {
          restartIdleAdvance();
          driver->runNextStep();
        }
        idleSince = -1;
        continue;
      }
      // The steps left belong to the thread running a step that waits
      // (a form it opened): that thread takes the next one when it looks.
      // Until then neither the clock moves (a timed loop beside it would
      // move it past the bound) nor does anybody fail for want of steps.
      const bool othersSteps = driver && driver->stepsLeft();
      if (othersSteps) idleSince = -1;
      auto* vc = dynamic_cast<lang::VirtualClock*>(&clock);
      if (!othersSteps && vc && vc->autoAdvance() && minDeadline >= 0) {
        // Nobody at the screen and no step left: the clock moves on only so
        // far.  Past the bound the wait fails as a wait without limit does,
        // first in a thread that waits without a limit (a box nobody
        // answers), else in the timed one.
        if (!userPresentFlag.load() && advancedSinceStep(*vc, vc->nowMs(), minDeadline) > idleAdvanceLimit.load()) {
          if (deadline < 0 || !anyUnlimited) {
            idle_ = false;
            failWaitingForInput();
          }
        } else {
          idle_ = false;
          if (claimIdle(seen)) {
            vc->advanceTo(minDeadline);
            wakeAll();
          }
          continue;
        }
      }
      if (!othersSteps && minDeadline < 0 && !userPresentFlag.load()) {
        std::int64_t r = realMs();
        if (idleSince < 0) idleSince = r;
        if (r - idleSince >= idleGraceMs.load()) {
          idle_ = false;
          failWaitingForInput();
        }
      }
    } else {
      idleSince = -1;
    }
    lock.lock();
    if (!queue_.empty()) continue;
    bool virtualClock = dynamic_cast<lang::VirtualClock*>(&clock) != nullptr;
    std::int64_t slice = virtualClock ? 1 : 20;
    if (!virtualClock && wake >= 0) slice = std::max<std::int64_t>(0, std::min(slice, wake - clock.nowMs()));
    ++waiters_;
    cv_.wait_for(lock, std::chrono::milliseconds(slice));
    --waiters_;
    spun = false;
  }
}

// ---- context ------------------------------------------------------------------

PartRef GuiThread::focus() const {
  std::lock_guard lock(mutex_);
  return focus_.lock();
}

bool GuiThread::setFocus(const PartRef& p) {
  if (p && (!p->isEnabled() || !p->isVisible() || !p->acceptsFocus())) return false;
  PartRef old;
  {
    std::lock_guard lock(mutex_);
    old = focus_.lock();
    if (old == p) return true;
    focus_ = p;
  }
  if (old) old->post(ev::kKillInputFocus);
  if (p) p->post(ev::kSetInputFocus);
  // The peers show the focus mark (the old part's peer repaints too).
  if (old) backend().notify(*old, "focus");
  if (p) backend().notify(*p, "focus");
  return true;
}

PartRef GuiThread::appWindow() const {
  std::lock_guard lock(mutex_);
  return appWindow_.lock();
}
void GuiThread::setAppWindow(const PartRef& p) {
  std::lock_guard lock(mutex_);
  appWindow_ = p;
}
PartRef GuiThread::defaultOwner() const {
  std::lock_guard lock(mutex_);
  return defaultOwner_.lock();
}
void GuiThread::setDefaultOwner(const PartRef& p) {
  std::lock_guard lock(mutex_);
  defaultOwner_ = p;
}

int GuiThread::addTimer(std::int64_t hundredths, lang::Value block) {
  if (hundredths <= 0) return 0;
  std::lock_guard lock(mutex_);
  int id = nextTimerId_++;
  timers_.push_back({id, hundredths * 10, lang::clock().nowMs() + hundredths * 10, std::move(block)});
  cv_.notify_all();
  return id;
}

bool GuiThread::removeTimer(int id) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
  if (it == timers_.end()) return false;
  timers_.erase(it);
  return true;
}

void dispatch(const Event& event) {
  if (!event.target) return;
  // Motion and button-up go to the part holding the mouse capture.
  const Event e = routedByCapture(event);
  // Through the method table, so an application class's handleEvent wins.
  lang::Value code(e.code), mp1 = e.mp1, mp2 = e.mp2;
  lang::Value* slots[] = {&code, &mp1, &mp2};
  lang::Args args(slots, 3);
  lang::objectCall(e.target->self(), "handleEvent", args);
}

}  // namespace qx::gui
