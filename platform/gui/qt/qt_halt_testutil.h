// The Qt thread held by a call of a test's own: what the program thread
// posts meanwhile waits behind it, as it would behind a long paint.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/gui/qt/qt_backend.h"

namespace qx::gui::test {

class QtHalt {
 public:
  explicit QtHalt(qt::QtBackend& b) : b_(b) {}
  QtHalt(const QtHalt&) = delete;
  QtHalt& operator=(const QtHalt&) = delete;
  ~QtHalt() { release(); }

  // Posts the holding call and waits (at most 30 s) until the Qt thread
  // runs it; false when it did not.
  bool hold() {
    {
      std::lock_guard lk(m_);
      held_ = released_ = false;
      running_ = true;
    }
    b_.postToQt([this] {
      std::unique_lock lk(m_);
      held_ = true;
      cv_.notify_all();
      cv_.wait_for(lk, std::chrono::seconds(30), [&] { return released_; });
      running_ = false;
      cv_.notify_all();
    });
    std::unique_lock lk(m_);
    return cv_.wait_for(lk, std::chrono::seconds(30), [&] { return held_; });
  }
  // Lets the Qt thread go on and waits until the holding call has
  // returned (it uses this object).
  void release() {
    std::unique_lock lk(m_);
    released_ = true;
    cv_.notify_all();
    if (held_) cv_.wait_for(lk, std::chrono::seconds(30), [&] { return !running_; });
  }

 private:
  qt::QtBackend& b_;
  std::mutex m_;
  std::condition_variable cv_;
  bool held_ = false, released_ = false, running_ = false;
};

}  // namespace qx::gui::test
