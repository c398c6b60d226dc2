// A timed loop (a progress window refreshing every half second) keeps
// waiting with a limit; once the script is used up, the idle rule must not
// move the virtual clock on for ever: past the bound the run fails with
// "GUI waits for input", first where a thread waits without limit (a box
// nobody answers), else in the loop itself.  Before the bound these tests
// hung; ctest runs them with a short time-out of their own.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gui/gui_testutil.h"
#include "platform/lang/error.h"

namespace qx::gui {
namespace {

using lang::Value;

class IdleBound : public test::GuiTest {
 protected:
  void TearDown() override {
    setIdleAdvanceLimitMs(kDefault);
    GuiTest::TearDown();
  }
  static constexpr std::int64_t kDefault = 3600 * 1000;
};

// Runs f; the text of the runtime error it raised ("" when none).
template <class F>
std::string failure(F f) {
  try {
    f();
  } catch (const lang::RuntimeError& e) {
    return e.what();
  }
  return "";
}

TEST_F(IdleBound, TheDefaultIsAnHourOfVirtualTime) { EXPECT_EQ(idleAdvanceLimitMs(), kDefault); }

TEST_F(IdleBound, ABoxBesideATimedLoopFailsOnceTheScriptIsUsedUp) {
  struct Case {
    const char* what;
    std::int64_t limitMs;
  } cases[] = {{"ten minutes", 10 * 60 * 1000}, {"the default", kDefault}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setIdleAdvanceLimitMs(c.limitMs);
    driver::useVirtualClock(36000);
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::promise<GuiThreadRef> made;
    std::thread loop([&] {
      GuiThread& t = GuiThread::current();
      made.set_value(GuiThread::currentRef());
      while (!stop) {
        t.fetch(50);
        ++rounds;
      }
    });
    const GuiThreadRef loopThread = made.get_future().get();
    // One step, then nothing: the box (a wait without limit) is left alone.
    driver::script(Value::array({Value::array({Value("WAIT"), Value(10)})}));
    const std::int64_t start = lang::clock().nowMs();
    const std::string seen = failure([] { GuiThread::current().fetch(0); });
    const std::int64_t moved = lang::clock().nowMs() - start;
    stop = true;
    loopThread->post(Event{ev::kUser, Value("STOP"), {}, nullptr});
    loop.join();
    EXPECT_EQ(seen, "GUI waits for input");
    // The step's tenth of a second, then half-second rounds up to the bound;
    // the timed loop, left alone once the box has failed, may take one more
    // round before the clock is read here.
    EXPECT_GT(moved, c.limitMs - 500);
    EXPECT_LE(moved, c.limitMs + 100 + 500);
    EXPECT_GT(rounds.load(), 0);
    driver::useRealClock();
  }
}

TEST_F(IdleBound, ATimedLoopAloneFailsItself) {
  setIdleAdvanceLimitMs(10 * 60 * 1000);
  driver::useVirtualClock(36000);
  driver::script(Value::array({Value::array({Value("WAIT"), Value(10)})}));
  int rounds = 0;
  const std::string seen = failure([&] {
    GuiThread& t = GuiThread::current();
    for (;;) {
      t.fetch(50);
      ++rounds;
    }
  });
  EXPECT_EQ(seen, "GUI waits for input");
  // Ten minutes of half-second rounds, the step's tenth of a second first.
  EXPECT_GE(rounds, 1199);
  EXPECT_LE(rounds, 1201);
}

// Queued steps count the bound afresh: a loop that the script feeds now and
// then runs as long as it is fed.
TEST_F(IdleBound, QueuedStepsCountTheBoundAfresh) {
  setIdleAdvanceLimitMs(60 * 1000);
  driver::useVirtualClock(36000);
  GuiThread& t = GuiThread::current();
  int rounds = 0;
  // Five times fifty seconds of waiting, each after a step: 250 s in all,
  // more than the bound, but never 60 s without a step.
  const std::string seen = failure([&] {
    for (int i = 0; i < 5; ++i) {
      driver::script(Value::array({Value::array({Value("EVAL"), Value("NIL")})}));
      for (int k = 0; k < 100; ++k) {
        t.fetch(50);
        ++rounds;
      }
    }
  });
  EXPECT_EQ(seen, "");
  EXPECT_EQ(rounds, 500);
  EXPECT_EQ(driver::stepsLeft(), 0);
}


// Steps that only the main thread runs, as the script leaves the steps after
// a step that opened a form to the thread running it.  Before the main
// thread may take the second step (it is then inside the first, waiting in
// a form's timed loop), the other thread has looked at the idle rule once
// more, so the test sees what that thread does meanwhile.
class StepsOfTheMainThread : public IdleDriver {
 public:
  explicit StepsOfTheMainThread(std::vector<std::function<void()>> steps) : steps_(std::move(steps)) {
    main_ = &GuiThread::current();
    old_ = setIdleDriver(this);
  }
  ~StepsOfTheMainThread() override { setIdleDriver(old_); }
  bool hasSteps() override {
    std::unique_lock lock(mutex_);
    if (&GuiThread::current() != main_) {
      ++othersLooked_;
      cv_.notify_all();
      return false;
    }
    if (next_ == 1) {
      const int seen = othersLooked_;
      cv_.wait_for(lock, std::chrono::seconds(2), [&] { return othersLooked_ > seen + 1; });
    }
    return next_ < static_cast<int>(steps_.size());
  }
  bool stepsLeft() override {
    std::lock_guard lock(mutex_);
    return next_ < static_cast<int>(steps_.size());
  }
  void runNextStep() override {
    std::function<void()> step;
    {
      std::lock_guard lock(mutex_);
      if (next_ >= static_cast<int>(steps_.size())) return;
      step = steps_[static_cast<std::size_t>(next_++)];
    }
    step();
  }

 private:
  IdleDriver* old_;
  GuiThread* main_;
  std::vector<std::function<void()>> steps_;
  std::mutex mutex_;
  std::condition_variable cv_;
  int next_ = 0, othersLooked_ = 0;
};

// A step opens a form whose loop waits with a limit, beside a timed loop in
// another thread (the monitor's cycle).  While the form's thread has not yet
// taken the next step, the other thread must neither move the clock on nor
// fail: the steps are there, only not its own.  It used to move the clock
// round after round and, past the bound, fail with "GUI waits for input"
// with steps still queued (seen under load, where the form's thread looks
// late).
TEST_F(IdleBound, StepsLeftToAFormsThreadHoldTheClockBesideATimedLoop) {
  setIdleAdvanceLimitMs(50);
  driver::useVirtualClock(36000);
  constexpr int kEnd = ev::kUser + 1;
  GuiThread& t = GuiThread::current();
  const std::int64_t start = lang::clock().nowMs();
  std::atomic<bool> stop{false};
  std::string besideFailed;
  std::atomic<bool> formEnded{false};
  // The steps are in place before the timed loop starts, and the last one is
  // never taken: the test ends the loop while steps are still queued.  With
  // none queued the loop would rightly move the clock on and fail, so a
  // loop started before the steps, or still running after the last one was
  // taken, would fail the test by its own timing, not by the rule tested.
  StepsOfTheMainThread steps({
      [&] {  // the form: a loop with a tenth of a second as its limit
        for (;;)
          if (t.fetch(10).code == kEnd) break;
        formEnded = true;
      },
      [&] { t.post(Event{kEnd, {}, {}, nullptr}); },
      [&] { t.post(Event{kEnd, {}, {}, nullptr}); },
      [] { ADD_FAILURE() << "the step kept back was taken"; },
  });
  std::promise<GuiThreadRef> made;
  std::thread beside([&] {
    GuiThread& b = GuiThread::current();
    made.set_value(GuiThread::currentRef());
    besideFailed = failure([&] {
      while (!stop) b.fetch(50);
    });
  });
  const GuiThreadRef besideThread = made.get_future().get();
  const std::string mainFailed = failure([&] {
    for (;;)
      if (t.fetch(0).code == kEnd) break;
  });
  stop = true;
  besideThread->post(Event{ev::kUser, Value("STOP"), {}, nullptr});
  beside.join();
  EXPECT_EQ(besideFailed, "");
  EXPECT_EQ(mainFailed, "");
  EXPECT_TRUE(formEnded.load());
  EXPECT_EQ(lang::clock().nowMs(), start);
  driver::useRealClock();
}

}  // namespace
}  // namespace qx::gui
