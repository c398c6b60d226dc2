// A timed loop (a progress window refreshing every half second) keeps
// waiting with a limit; once the script is used up, the idle rule must not
// move the virtual clock on for ever: past the bound the run fails with
// "GUI waits for input", first where a thread waits without limit (a box
// nobody answers), else in the loop itself.  Before the bound these tests
// hung; ctest runs them with a short time-out of their own.
#include <atomic>
#include <future>
#include <thread>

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
    // The step's tenth of a second, then half-second rounds up to the bound.
    EXPECT_GT(moved, c.limitMs - 500);
    EXPECT_LE(moved, c.limitMs + 100);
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

}  // namespace
}  // namespace qx::gui
