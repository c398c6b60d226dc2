// The machine under load as the tests put it there: a busy thread on every
// processor beside the program, and what the screen shows of a window,
// asked of the Qt thread with a bounded wait (a stalled Qt thread fails the
// test within its limit instead of hanging it).
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gui/part.h"
#include "platform/gui/qt/qt_backend.h"

namespace qx::gui::test {

// One thread per processor that only computes, until the object goes: the
// program's thread and the Qt thread get their share of the processors as
// beside a virus scan or a build.
class CpuHogs {
 public:
  CpuHogs() {
    const unsigned n = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < n; ++i)
      threads_.emplace_back([this] {
        volatile unsigned long x = 1;
        while (!stop_.load(std::memory_order_relaxed))
          for (int k = 0; k < 100000; ++k) x = x * 6364136223846793005UL + 1442695040888963407UL;
      });
  }
  CpuHogs(const CpuHogs&) = delete;
  CpuHogs& operator=(const CpuHogs&) = delete;
  ~CpuHogs() {
    stop_ = true;
    for (std::thread& t : threads_) t.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

// Runs f on the Qt thread and waits at most the limit for it; false when
// the Qt thread did not get to it in time (f then runs later or never, and
// must own what it uses).
inline bool onQtWithin(qt::QtBackend& b, std::function<void()> f, std::chrono::milliseconds limit) {
  struct State {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
  };
  auto s = std::make_shared<State>();
  b.postToQt([s, f = std::move(f)] {
    f();
    std::lock_guard lk(s->m);
    s->done = true;
    s->cv.notify_all();
  });
  std::unique_lock lk(s->m);
  return s->cv.wait_for(lk, limit, [&] { return s->done; });
}

// Calls run on the Qt thread ahead of the backend's queued commands: an
// event of Qt's normal priority to an object of the Qt thread, which takes
// the call under a lock of its own (the thread checker sees that lock, not
// Qt's queue).  For a test whose program thread keeps the backend's queue
// full.  Made and put away on a thread beside the Qt thread.
class QtAhead {
 public:
  explicit QtAhead(qt::QtBackend& b) : b_(b) {
    b_.runOnQt([this] { target_ = new Target(*this); });
  }
  QtAhead(const QtAhead&) = delete;
  QtAhead& operator=(const QtAhead&) = delete;
  ~QtAhead() {
    b_.runOnQt([this] { delete target_; });
  }
  // Runs f on the Qt thread before the queued commands and waits at most
  // the limit; false when the Qt thread did not get to it in time (then
  // the call is dropped, or f runs while this waits no more: f owns what it
  // uses).
  bool run(std::function<void()> f, std::chrono::milliseconds limit) {
    {
      std::lock_guard lk(m_);
      call_ = std::move(f);
      done_ = false;
    }
    QCoreApplication::postEvent(target_, new QEvent(kEvent));
    std::unique_lock lk(m_);
    if (cv_.wait_for(lk, limit, [&] { return done_; })) return true;
    call_ = nullptr;
    return false;
  }

 private:
  static constexpr QEvent::Type kEvent = static_cast<QEvent::Type>(QEvent::User + 77);
  class Target : public QObject {
   public:
    explicit Target(QtAhead& a) : a_(a) {}
    void customEvent(QEvent*) override {
      std::function<void()> f;
      {
        std::lock_guard lk(a_.m_);
        f.swap(a_.call_);
      }
      if (!f) return;
      f();
      std::lock_guard lk(a_.m_);
      a_.done_ = true;
      a_.cv_.notify_all();
    }
    QtAhead& a_;
  };
  qt::QtBackend& b_;
  QObject* target_ = nullptr;
  std::mutex m_;
  std::condition_variable cv_;
  std::function<void()> call_;
  bool done_ = false;
};

// What the screen shows of a top-level window: the window system's pixels
// of its client area (on an X server the server's own, offscreen what Qt
// flushed to the window), not a fresh rendering of the widgets.  A null
// image when the window has no peer or the Qt thread did not answer within
// the limit.
inline QImage onTheScreen(qt::QtBackend& b, const PartRef& top, std::chrono::milliseconds limit) {
  auto shot = std::make_shared<QImage>();
  auto* backend = &b;
  const bool answered = onQtWithin(
      b,
      [backend, top, shot] {
        QWidget* w = backend->widget(*top);
        if (!w || !w->isVisible()) return;
        QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
        if (!screen) return;
        *shot = screen->grabWindow(w->winId()).toImage();
      },
      limit);
  return answered ? *shot : QImage();
}

// How many pixels of the picture are not black, and how many colours it
// shows: a window never painted is black (or empty) on the screen.
struct Painted {
  long long lit = 0;
  int colours = 0;
};
inline Painted paintedPixels(const QImage& img) {
  Painted p;
  std::vector<QRgb> seen;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y) | 0xff000000u;
      if (c != 0xff000000u) ++p.lit;
      if (seen.size() < 64 && std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
  p.colours = static_cast<int>(seen.size());
  return p;
}

}  // namespace qx::gui::test
