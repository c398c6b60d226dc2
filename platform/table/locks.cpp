#include "platform/table/locks.h"

#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "platform/table/error.h"

namespace qx::table {

FileRangeLock::FileRangeLock(os::File& f, std::int64_t offset, std::int64_t length,
                             const std::string& file, os::LockKind kind)
    : f_(f), offset_(offset), length_(length) {
  if (offset_ < 0) return;
  if (!f_.lock(offset_, length_, kind, true)) fail(ErrorKind::Lock, "cannot lock", file, errno);
}

FileRangeLock::~FileRangeLock() {
  if (offset_ >= 0) f_.unlock(offset_, length_);
}

// ---- parked locks ----------------------------------------------------------

// The process's parked locks and the thread that releases them at their
// time.  It sleeps without a time while none is parked (the first park
// wakes it) and otherwise until the earliest one's time, so that a writer
// that keeps taking its parked lock back wakes it once per moment, not per
// change.  Never destroyed: handles closed at the process's end still
// reach it.
struct ParkedLocks {
  std::mutex mu;
  std::condition_variable cv;
  std::vector<ParkedLock*> parked;
  bool running = false;
  bool sleeping = false;  // waiting without a time: a park must wake it
  std::chrono::steady_clock::time_point wakeAt{};  // the time it waits for
  unsigned generation = 1;

  static ParkedLocks& get();

  std::atomic<std::size_t> count{0};  // parked.size(), read without mu

  void drop(ParkedLock* l) {
    auto it = std::find(parked.begin(), parked.end(), l);
    if (it != parked.end()) parked.erase(it);
    count = parked.size();
  }

  // The locks another handle of this process has parked on the same
  // file's range as `self`, released now: the system would make self's
  // take or read lock wait for them, although nobody's change is under
  // way (two work areas of one table in one program, written by turns).
  // REQUIRES: mu held.
  void releaseOthers(const ParkedLock* self) {
    for (std::size_t i = 0; i < parked.size();) {
      ParkedLock* l = parked[i];
      if (l != self && l->offset_ == self->offset_ && l->length_ == self->length_ && &l->f_ != &self->f_ &&
          l->f_.nativePath() == self->f_.nativePath()) {
        l->writePutOffNow();  // (what the lock kept from the file first)
        l->f_.unlock(l->offset_, l->length_);  // (before it is free, as in run())
        l->state_ = ParkedLock::State::Free;
        parked.erase(parked.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
    count = parked.size();
  }

  // False when no thread can be started to release it (the caller
  // releases it itself).
  // REQUIRES: mu held.
  bool add(ParkedLock* l) {
    if (!running) {
      try {
        std::thread([this] { run(); }).detach();
      } catch (...) {
        return false;
      }
      running = true;
    } else if (sleeping || l->until_ < wakeAt) {
      sleeping = false;
      cv.notify_one();
    }
    parked.push_back(l);
    count = parked.size();
    return true;
  }

  void run() {
    std::unique_lock lk(mu);
    const unsigned mine = generation;
    for (;;) {
      if (generation != mine) return;  // (a forked copy never runs this)
      const auto now = std::chrono::steady_clock::now();
      auto next = std::chrono::steady_clock::time_point::max();
      for (std::size_t i = 0; i < parked.size();) {
        ParkedLock* l = parked[i];
        if (l->until_ <= now) {
          // (unlocked before it is marked free: an owner that sees it free
          // without taking mu may close its file at once; whoever else
          // looks takes mu); a write it kept from the file goes first
          l->writePutOffNow();
          l->f_.unlock(l->offset_, l->length_);
          l->state_ = ParkedLock::State::Free;
          parked.erase(parked.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
          next = std::min(next, l->until_);
          ++i;
        }
      }
      count = parked.size();
      if (parked.empty()) {
        sleeping = true;
        cv.wait(lk, [&] { return !sleeping; });
      } else {
        wakeAt = next;
        cv.wait_until(lk, next);
      }
    }
  }
};

namespace {
ParkedLocks* gParked = nullptr;
void beforeFork() { gParked->mu.lock(); }
void afterForkParent() { gParked->mu.unlock(); }
void afterForkChild() {
  // The child has no releasing thread and shares the parent's locks: its
  // handles take theirs anew and never release the parent's.
  gParked->parked.clear();
  gParked->count = 0;
  // (the condition's state is the parent's, its waiter the parent's
  // thread, which the child does not have: a signal would wait for it)
  new (&gParked->cv) std::condition_variable;
  gParked->running = false;
  gParked->sleeping = false;
  ++gParked->generation;
  gParked->mu.unlock();
}
}  // namespace

ParkedLocks& ParkedLocks::get() {
  static const bool made = [] {
    gParked = new ParkedLocks;
    pthread_atfork(beforeFork, afterForkParent, afterForkChild);
    return true;
  }();
  (void)made;
  return *gParked;
}

unsigned ParkedLock::generationNow() {
  ParkedLocks& p = ParkedLocks::get();
  std::lock_guard lk(p.mu);
  return p.generation;
}

std::chrono::microseconds ParkedLock::defaultParkFor() {
  static const std::chrono::microseconds v = [] {
    const char* e = std::getenv("QX_TEST_PARK_FOR");
    if (!e || !*e) return kParkFor;
    char* end = nullptr;
    const long us = std::strtol(e, &end, 10);
    return *end == 0 && us >= 0 ? std::chrono::microseconds(us) : kParkFor;
  }();
  return v;
}

ParkedLock::~ParkedLock() { releaseNow(); }

bool ParkedLock::take() {
  ParkedLocks& p = ParkedLocks::get();
  {
    std::lock_guard lk(p.mu);
    if (generation_ != p.generation) {
      // forked: the parent's release (and the write it kept) is its own
      state_ = State::Free;
      forgetPutOff();
      putOffErr_ = 0;
    }
    generation_ = p.generation;
    if (state_ == State::Parked) {
      p.drop(this);
      state_ = State::Held;
      return true;
    }
    if (!p.parked.empty()) p.releaseOthers(this);
  }
  if (!f_.lock(offset_, length_, os::LockKind::Write, true)) return false;
  until_ = std::chrono::steady_clock::now() + parkFor_;
  state_ = State::Held;
  return true;
}

void ParkedLock::release() {
  if (state_ != State::Held) return;
  if (std::chrono::steady_clock::now() >= until_) {
    writePutOffNow();
    state_ = State::Free;
    f_.unlock(offset_, length_);
    return;
  }
  ParkedLocks& p = ParkedLocks::get();
  std::lock_guard lk(p.mu);
  if (generation_ != p.generation || born_ != p.generation) {
    writePutOffNow();
    state_ = State::Free;
    f_.unlock(offset_, length_);
    return;
  }
  state_ = State::Parked;
  if (!p.add(this)) {
    writePutOffNow();
    state_ = State::Free;
    f_.unlock(offset_, length_);
  }
}

void ParkedLock::releaseNow() {
  if (state_ == State::Free) return;
  ParkedLocks& p = ParkedLocks::get();
  std::lock_guard lk(p.mu);
  if (state_ == State::Free) return;  // released at its time meanwhile
  if (state_ == State::Parked) p.drop(this);
  if (generation_ == p.generation) {
    writePutOffNow();
    state_ = State::Free;
    f_.unlock(offset_, length_);
  } else {
    state_ = State::Free;
    forgetPutOff();  // (the parent's)
  }
}

void ParkedLock::unpark() {
  if (state_ == State::Parked) releaseNow();
  ParkedLocks& p = ParkedLocks::get();
  if (p.count.load() == 0) return;
  std::lock_guard lk(p.mu);
  p.releaseOthers(this);
}

bool ParkedLock::parked() const { return state_ == State::Parked; }

bool ParkedLock::putOff(const void* data, std::size_t len, std::int64_t off) {
  // (the lock is held: no release looks at the write meanwhile)
  if (putOffHeld_.load(std::memory_order_relaxed) && putOffAt_ != off && !writePutOffNow()) {
    errno = putOffErr_.exchange(0);
    return false;
  }
  if (!putOffHeld_.load(std::memory_order_relaxed) && watch_ && !watch_->putOffBegun()) {
    // (no hold of the table's mark: nothing may wait, the write goes now)
    return f_.writeAt(data, len, off) == static_cast<std::int64_t>(len);
  }
  putOffData_.assign(static_cast<const char*>(data), len);
  putOffAt_ = off;
  putOffHeld_.store(true, std::memory_order_release);
  return true;
}

void ParkedLock::forgetPutOff() {
  if (putOffHeld_.exchange(false) && watch_) watch_->putOffForgotten();
}

bool ParkedLock::writePutOff() {
  if (!putOffHeld_.load(std::memory_order_acquire)) return true;
  bool ok;
  {
    // (a parked lock's write is also the releasing thread's to do)
    std::lock_guard lk(ParkedLocks::get().mu);
    ok = writePutOffNow();
  }
  if (!ok) errno = putOffErr_.exchange(0);
  return ok;
}

bool ParkedLock::writePutOffNow() {
  if (!putOffHeld_.load(std::memory_order_relaxed)) return true;
  if (f_.writeAt(putOffData_.data(), putOffData_.size(), putOffAt_) != static_cast<std::int64_t>(putOffData_.size())) {
    putOffErr_ = errno ? errno : EIO;
    return false;
  }
  putOffHeld_.store(false, std::memory_order_release);
  if (watch_) watch_->putOffWritten();  // (after the write: the mark closes on the file as it is)
  return true;
}

}  // namespace qx::table
