// The idle rule with several GUI threads: a script step runs only when every
// thread has handled what the step before caused.  Two threads that find
// everybody idle at the same moment run one step between them, not one
// each; and a thread whose time limit the clock has passed (another thread
// slept on the virtual clock) counts as busy until it has woken and run
// its time-out, so the next step never overtakes a due refresh.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gui/gui_testutil.h"
#include "platform/lang/thread.h"

namespace qx::gui {
namespace {


constexpr int kEnde = ev::kUser + 1;
constexpr int kMeldung = ev::kUser + 2;

// Steps as C++ functions, installed in place of the script for one test.
// The first look at the steps waits (bounded) until `treffen` threads look
// at once, so that they have all found everybody idle together.
class Schritte : public IdleDriver {
 public:
  Schritte(int treffen, std::vector<std::function<void()>> schritte)
      : treffen_(treffen), schritte_(std::move(schritte)) {
    alt_ = setIdleDriver(this);
  }
  ~Schritte() override { setIdleDriver(alt_); }
  bool hasSteps() override {
    {
      std::unique_lock lock(mutex_);
      if (!getroffen_) {
        ++da_;
        cv_.notify_all();
        cv_.wait_for(lock, std::chrono::seconds(5), [&] { return da_ >= treffen_; });
        getroffen_ = true;
      }
    }
    return naechster_.load() < static_cast<int>(schritte_.size());
  }
  void runNextStep() override {
    const int i = naechster_++;
    if (i < static_cast<int>(schritte_.size())) schritte_[static_cast<std::size_t>(i)]();
  }

 private:
  IdleDriver* alt_;
  const int treffen_;
  std::vector<std::function<void()>> schritte_;
  std::atomic<int> naechster_{0};
  std::mutex mutex_;
  std::condition_variable cv_;
  int da_ = 0;
  bool getroffen_ = false;
};

// Fetches (without limit) until the end event; fetching the message sets
// the flag.
void schleife(GuiThread& t, std::atomic<bool>& gemeldet) {
  for (int i = 0; i < 100; ++i) {
    const Event e = t.fetch(0);
    if (e.code == kMeldung) gemeldet = true;
    if (e.code == kEnde) return;
  }
}

class IdleClaim : public test::GuiTest {};

// The first step posts a message to the thread that does not run it; the
// second looks whether that thread has fetched it.  Run by both threads at
// once, the second step would run while the message still waits in the
// other thread's queue (or in the thread that is itself running the step).
TEST_F(IdleClaim, TwoThreadsIdleAtOnceRunOneStepBetweenThem) {
  GuiThreadRef haupt = GuiThread::currentRef();
  std::atomic<GuiThread*> neben{nullptr};
  std::atomic<bool> gemeldet{false};
  std::atomic<int> vorDemZweiten{-1};
  auto anDenAnderen = [&] {
    GuiThread* ich = &GuiThread::current();
    GuiThread* anderer = ich == haupt.get() ? neben.load() : haupt.get();
    anderer->post(Event{kMeldung, {}, {}, nullptr});
  };
  auto nachsehen = [&] {
    vorDemZweiten = gemeldet.load() ? 1 : 0;
    haupt->post(Event{kEnde, {}, {}, nullptr});
    neben.load()->post(Event{kEnde, {}, {}, nullptr});
  };
  Schritte schritte(2, {anDenAnderen, nachsehen});
  // The other thread's queue is held here to the test's end: the last post
  // to it may still be waking it when it has fetched its end and gone.
  GuiThreadRef nebenHalten;
  std::thread zweiter([&] {
    nebenHalten = GuiThread::currentRef();
    neben = nebenHalten.get();
    schleife(GuiThread::current(), gemeldet);
  });
  while (!neben.load()) std::this_thread::yield();
  schleife(*haupt, gemeldet);
  zweiter.join();
  EXPECT_EQ(vorDemZweiten.load(), 1) << "the second step ran before the first one's message was fetched";
}

// The steps of the next test all run in the main thread.  The other thread
// waits with a time limit; when it looks at the steps first it is held
// there, still counted as waiting, until the first step has moved the clock
// past its limit and the main thread has looked at the steps again (or a
// moment has passed).  So the thread whose limit has passed is still asleep
// when the main thread decides on the next step.
class SchritteImHaupt : public IdleDriver {
 public:
  explicit SchritteImHaupt(std::vector<std::function<void()>> schritte) : schritte_(std::move(schritte)) {
    haupt_ = &GuiThread::current();
    alt_ = setIdleDriver(this);
  }
  ~SchritteImHaupt() override { setIdleDriver(alt_); }
  bool hasSteps() override {
    std::unique_lock lock(mutex_);
    if (&GuiThread::current() != haupt_) {
      if (!gehalten_) {
        gehalten_ = true;
        cv_.notify_all();
        cv_.wait_for(lock, std::chrono::seconds(5), [&] { return ersterGelaufen_; });
        cv_.wait_for(lock, std::chrono::milliseconds(50), [&] { return wiederGesehen_; });
      }
      return false;
    }
    const int n = naechster_.load();
    if (n == 0) cv_.wait_for(lock, std::chrono::seconds(5), [&] { return gehalten_; });
    if (n > 0) {
      wiederGesehen_ = true;
      cv_.notify_all();
    }
    return n < static_cast<int>(schritte_.size());
  }
  void runNextStep() override {
    const int i = naechster_++;
    if (i < static_cast<int>(schritte_.size())) schritte_[static_cast<std::size_t>(i)]();
    std::lock_guard lock(mutex_);
    ersterGelaufen_ = true;
    cv_.notify_all();
  }

 private:
  IdleDriver* alt_;
  GuiThread* haupt_;
  std::vector<std::function<void()>> schritte_;
  std::atomic<int> naechster_{0};
  std::mutex mutex_;
  std::condition_variable cv_;
  bool gehalten_ = false, ersterGelaufen_ = false, wiederGesehen_ = false;
};

// One thread waits with a time limit, the other without.  The first step
// moves the virtual clock past the limit without waking anybody, as a
// SLEEP in another thread does; every later step must find the limited
// wait ended (its time-out returned), not still counted as waiting.
TEST_F(IdleClaim, AWaitWhoseLimitHasPassedIsNoLongerIdle) {
  driver::useVirtualClock(36000);
  GuiThreadRef haupt = GuiThread::currentRef();
  std::atomic<GuiThread*> neben{nullptr};
  std::atomic<bool> abgelaufen{false}, unbenutzt{false};
  std::atomic<int> zuFrueh{0};
  std::vector<std::function<void()>> folge;
  folge.push_back([] {
    auto& vc = dynamic_cast<lang::VirtualClock&>(lang::clock());
    vc.advanceTo(vc.nowMs() + 2000);
  });
  for (int i = 0; i < 5; ++i)
    folge.push_back([&] {
      if (!abgelaufen.load()) ++zuFrueh;
    });
  folge.push_back([&] {
    haupt->post(Event{kEnde, {}, {}, nullptr});
    neben.load()->post(Event{kEnde, {}, {}, nullptr});
  });
  SchritteImHaupt schritte(std::move(folge));
  GuiThreadRef nebenHalten;  // (held to the test's end, as above)
  std::thread zweiter([&] {
    nebenHalten = GuiThread::currentRef();
    neben = nebenHalten.get();
    const Event e = GuiThread::current().fetch(100);  // one second
    if (e.code == ev::kNone) abgelaufen = true;
    if (e.code != kEnde) schleife(GuiThread::current(), unbenutzt);
  });
  while (!neben.load()) std::this_thread::yield();
  schleife(*haupt, unbenutzt);
  zweiter.join();
  EXPECT_TRUE(abgelaufen.load());
  EXPECT_EQ(zuFrueh.load(), 0) << "steps ran while the limited wait was due but still counted as idle";
}

}  // namespace
}  // namespace qx::gui
