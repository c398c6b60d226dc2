// The form thread runs a real form headless on the virtual clock: the form
// hands itself over, sees the thread's members and its own privates, and
// ends on stop, also when the stop comes before the hand-over.
#include "basics/function/dialogs/projektthread.h"

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/dialogs/dialogs_testutil.h"
#include "basics/masken/forms/formular_testutil.h"
#include "platform/gui/part.h"
#include "platform/gui/queue.h"
#include "platform/lang/eval.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"

namespace qx::dialogs {
namespace {

using lang::Value;
using test::eventually;

// A form that hands itself over, refreshes every half second and records
// what it sees of its thread and of its own last key.
const std::string kMask = forms::test::crlf(
    "[HAUPTMASKE]\n"
    "Start = {50, oThread:oProjekt := oProjekt, oThread:Cargo := {oThread:cTitel, oThread:nMaxZZ, n_lkey}}\n"
    "INIT = oSelf:cargo := {\"nSchritt * 2\", NIL}\n");

class FormThread : public forms::test::FormRunTest {
 protected:
  void SetUp() override {
    FormRunTest::SetUp();
    registerProjektThreadClass();
    setPublic("n_lkey", Value(77));
  }
  static std::shared_ptr<ProjektThread> threadOf(const Value& v) {
    return std::dynamic_pointer_cast<ProjektThread>(v.object());
  }
  static void start(const Value& t) {
    lang::ArgList none{};
    ASSERT_TRUE(lang::objectCall(t, "start", none.args()).isTrue());
  }
};

TEST_F(FormThread, FormSeesItsThreadAndEndsOnStop) {
  const Value haupt = Value("Hauptfenster");
  setPublic("oQXHaupt", haupt);
  Value t = newProjektThread(Value(kMask), Value("Titel"), Value(5), Value(), Value(), Value(""));
  auto pt = threadOf(t);
  ASSERT_TRUE(pt);
  EXPECT_TRUE(lang::objectGet(t, "okAbbruch").isTrue());
  EXPECT_EQ(lang::objectGet(t, "cMSK").text(), kMask);
  EXPECT_EQ(lang::objectGet(t, "oQXHauptSic").object(), gui::desktop()) << "a text is no window";
  start(t);
  ASSERT_TRUE(eventually([&] { return pt->form().isObject(); }));
  EXPECT_EQ(Variable2Text(lang::objectGet(t, "Cargo")), "{\"Titel\",5,0}") << "the form's own n_lkey";

  lang::PrivateScope scope;
  lang::declarePrivate("nSchritt", Value(21));
  EXPECT_TRUE(pt->ok());
  EXPECT_TRUE(pt->ok());
  EXPECT_EQ(lang::objectGet(t, "nZZ").asInt(), 2);
  EXPECT_EQ(lang::objectGet(lang::objectGet(t, "oProjekt"), "cargo").arr().items[1].asInt(), 42);

  pt->stop();
  // The waits of stop pass at once on the virtual clock; the thread ends in
  // real time.
  ASSERT_TRUE(eventually([&] { return !pt->active(); }));
  EXPECT_FALSE(pt->form().isObject());
  EXPECT_FALSE(pt->ok());
  EXPECT_EQ(lang::objectGet(t, "nZZ").asInt(), 3);
  // Nothing program-wide was changed or put back by the thread.
  EXPECT_EQ(publicValue("n_lkey").asInt(), 77);
  EXPECT_EQ(publicValue("oQXHaupt").text(), "Hauptfenster");
  EXPECT_TRUE(gui::desktop()->childList().empty());
}

TEST_F(FormThread, WithoutAMaskTheThreadEndsAndOkSaysStop) {
  Value t = newProjektThread(Value("FEHLT.MSK"));
  auto pt = threadOf(t);
  start(t);
  ASSERT_TRUE(eventually([&] { return !pt->active(); }));
  EXPECT_FALSE(pt->ok());
  EXPECT_EQ(lang::objectGet(t, "nZZ").asInt(), 1);
  pt->stop();  // returns at once: nothing to end
  EXPECT_FALSE(pt->form().isObject());
}

TEST_F(FormThread, StopBeforeTheHandOverStillEndsTheForm) {
  // The form hands itself over only after its first half second.
  const std::string late = forms::test::crlf(
      "[HAUPTMASKE]\n"
      "Start = {50, \"oThread:oProjekt := oProjekt\"}\n");
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Value t = newProjektThread(Value(late));
    auto pt = threadOf(t);
    start(t);
    pt->stop();
    ASSERT_TRUE(eventually([&] { return !pt->active(); })) << "a form outlived its stop";
    EXPECT_FALSE(lang::objectGet(t, "okAbbruch").isTrue());
    EXPECT_FALSE(pt->form().isObject());
  }
}

TEST_F(FormThread, TheWindowIsMarkedOpenOnceItIsShown) {
  Value t = newProjektThread(Value(kMask));
  auto pt = threadOf(t);
  EXPECT_FALSE(pt->fensterGemeldet());
  start(t);
  ASSERT_TRUE(eventually([&] { return pt->fensterGemeldet(); })) << "the form runtime never marked the window";
  const gui::PartRef w = gui::partOf(lang::objectGet(pt->form(), "HauptDialog"));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->status(), 1);
  EXPECT_TRUE(w->visibleFlag());
  pt->stop();
  ASSERT_TRUE(eventually([&] { return !pt->active(); }));
}

// On a clock that moves only when the test moves it, so every wait of the
// form thread that counts on the clock shows: the form thread's own signals
// end its waits, the clock only their bounds and the fixed pauses.
class FormThreadOnTheTestClock : public FormThread {
 protected:
  // The object is made on the fixture's clock; from then on the test's
  // clock counts.
  Value make(const std::string& mask) {
    Value t = newProjektThread(Value(mask), Value("Titel"), Value(5));
    uhr();
    threads_.push_back(threadOf(t));
    return t;
  }
  // The test's clock from now on.
  void uhr() {
    if (clock_) return;
    clock_ = std::make_unique<lang::VirtualClock>(36000);
    lang::setClock(clock_.get());
  }
  void TearDown() override {
    // Whatever still sleeps on the test clock wakes (a test that failed),
    // and the form threads end before the clock they look at goes.
    auto laeuft = [&] {
      if (stopped_.valid() && !ready(stopped_)) return true;
      for (const auto& t : threads_)
        if (t && t->active()) return true;
      return false;
    };
    for (int i = 0; clock_ && i < 5000 && (clock_->sleepers() > 0 || laeuft()); ++i) {
      clock_->advance(1000);
      if (i % 100 == 99 && (!stopped_.valid() || ready(stopped_)))
        for (const auto& t : threads_)
          if (t && t->active()) {
            stopAsync(t);
            break;
          }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (stopped_.valid()) stopped_.wait();
    gui::driver::useVirtualClock(36000);
    threads_.clear();
    clock_.reset();
    FormThread::TearDown();
  }
  // Runs stop in a thread of its own; the test moves the clock meanwhile.
  std::future<void>& stopAsync(const std::shared_ptr<ProjektThread>& pt) {
    stopped_ = std::async(std::launch::async, [pt] { pt->stop(); });
    return stopped_;
  }
  static bool waitsForInput(const std::shared_ptr<ProjektThread>& pt) {
    gui::GuiThreadRef g = gui::GuiThread::find(pt->id());
    std::int64_t deadline;
    return g && g->idle(&deadline);
  }
  // Stops the form thread, moving the clock for stop's waits.
  void beenden(const std::shared_ptr<ProjektThread>& pt) {
    auto& stopped = stopAsync(pt);
    for (int i = 0; i < 2000 && !ready(stopped); ++i) {
      clock_->advance(100);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(ready(stopped));
    for (int i = 0; i < 2000 && pt->active(); ++i) {
      clock_->advance(100);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(pt->active());
  }
  static bool ready(std::future<void>& f) {
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }
  std::unique_ptr<lang::VirtualClock> clock_;
  std::vector<std::shared_ptr<ProjektThread>> threads_;
  std::future<void> stopped_;
};

// Making and starting the object pause nowhere while nobody sits at the
// screen: the whole start runs without the test's clock moving.
TEST_F(FormThreadOnTheTestClock, NobodyAtTheScreenMakingAndStartingDoNotPause) {
  uhr();
  const std::int64_t t0 = clock_->nowMs();
  auto gemacht = std::async(std::launch::async, [&] {
    Value t = newProjektThread(Value(kMask), Value("Titel"), Value(5));
    threads_.push_back(threadOf(t));
    lang::ArgList none{};
    return lang::objectCall(t, "start", none.args()).isTrue();
  });
  const bool fertig = gemacht.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  EXPECT_TRUE(fertig) << "a pause on the clock";
  for (int i = 0; !fertig && i < 100 && gemacht.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready; ++i)
    clock_->advance(100);
  EXPECT_TRUE(gemacht.get());
  if (fertig) {
    EXPECT_EQ(clock_->nowMs(), t0);
  }
  beenden(threads_.back());
}

// With somebody at the screen the start waits for the form's hand-over, at
// most 20 hundredths: a form that hands itself over later holds the start
// for those, one that does so at once ends the wait at once.
TEST_F(FormThreadOnTheTestClock, AtTheScreenTheStartWaitsForTheHandOverAtMostTwentyHundredths) {
  struct Anwesend {
    Anwesend() { gui::setUserPresent(true); }
    ~Anwesend() { gui::setUserPresent(false); }
  } anwesend;
  // (this one hands itself over a second on)
  const std::string nie =
      forms::test::crlf("[HAUPTMASKE]\nStart = {50, SLEEP(100), oThread:oProjekt := oProjekt}\n");
  for (const std::string* maske : {&nie, &kMask}) {
    Value t = make(*maske);
    auto pt = threadOf(t);
    const std::int64_t t0 = clock_->nowMs();
    auto gestartet = std::async(std::launch::async, [&] {
      lang::ArgList none{};
      return lang::objectCall(t, "start", none.args()).isTrue();
    });
    if (maske == &nie) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      EXPECT_NE(gestartet.wait_for(std::chrono::seconds(0)), std::future_status::ready) << "no wait for the hand-over";
      clock_->advance(199);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      EXPECT_NE(gestartet.wait_for(std::chrono::seconds(0)), std::future_status::ready) << "gave up before 20 hundredths";
      clock_->advance(1);
    }
    ASSERT_EQ(gestartet.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(gestartet.get());
    EXPECT_EQ(clock_->nowMs() - t0, maske == &nie ? 200 : 0);
    if (maske == &kMask) {
      EXPECT_TRUE(pt->form().isObject());
    }
    beenden(pt);
  }
}

TEST_F(FormThreadOnTheTestClock, StopReturnsAsSoonAsTheFormHasGone) {
  Value t = make(kMask);
  auto pt = threadOf(t);
  start(t);
  ASSERT_TRUE(eventually([&] { return pt->form().isObject() && waitsForInput(pt); }));
  const int s0 = clock_->sleepers();
  const std::int64_t t0 = clock_->nowMs();
  auto& stopped = stopAsync(pt);
  // stop's pause of 10 hundredths before it ends the form
  ASSERT_TRUE(eventually([&] { return clock_->sleepers() > s0; }));
  clock_->advance(100);
  ASSERT_TRUE(eventually([&] { return ready(stopped); })) << "stop waited on the clock after the form had gone";
  EXPECT_EQ(clock_->nowMs() - t0, 100) << "only the pause";
  EXPECT_FALSE(pt->form().isObject());
  EXPECT_FALSE(pt->ok());
  ASSERT_TRUE(eventually([&] { return !pt->active(); }));
}

TEST_F(FormThreadOnTheTestClock, TheUserEndsTheFormAndStopThenReturnsAtOnce) {
  lang::PrivateScope scope;
  lang::declarePrivate("nSchritt", Value(1));  // the form's progress expression
  Value t = make(kMask);
  auto pt = threadOf(t);
  start(t);
  ASSERT_TRUE(eventually([&] { return pt->form().isObject(); }));
  EXPECT_TRUE(pt->ok());
  // The clerk closes the window.
  gui::PartRef w = gui::partOf(lang::objectGet(pt->form(), "HauptDialog"));
  ASSERT_TRUE(w);
  w->post(gui::ev::kClose);
  ASSERT_TRUE(eventually([&] { return !lang::objectGet(t, "okAbbruch").isTrue(); }));
  EXPECT_FALSE(pt->ok()) << "ok tells the run that the clerk cancelled";
  // Whoever sees the form ended finds it gone, and stop has nothing to wait for.
  EXPECT_FALSE(pt->form().isObject());
  const std::int64_t t0 = clock_->nowMs();
  auto& stopped = stopAsync(pt);
  ASSERT_TRUE(eventually([&] { return ready(stopped); })) << "stop waited for a form that had ended";
  EXPECT_EQ(clock_->nowMs(), t0);
  EXPECT_EQ(lang::objectGet(t, "nZZ").asInt(), 2);
}

TEST_F(FormThreadOnTheTestClock, StopGivesUpOnAFormThatDoesNotEndAfterFortySeconds) {
  // The form hands itself over and then sleeps for 1,000 seconds: its loop
  // does not see the end event before that.
  const std::string stuck = forms::test::crlf(
      "[HAUPTMASKE]\n"
      "Start = {50, oThread:oProjekt := oProjekt, SLEEP(100000)}\n");
  Value t = make(stuck);
  auto pt = threadOf(t);
  start(t);
  ASSERT_TRUE(eventually([&] { return pt->form().isObject() && clock_->sleepers() >= 1; }));
  const std::int64_t t0 = clock_->nowMs();
  auto& stopped = stopAsync(pt);
  ASSERT_TRUE(eventually([&] { return clock_->sleepers() >= 2; }));  // the pause
  clock_->advance(100);
  // the end flag set, stop waits for the form
  const Value form = pt->form();
  ASSERT_TRUE(eventually([&] { return lang::objectGet(form, "Ende").isTrue() && clock_->sleepers() >= 2; }));
  clock_->advance(39900);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(ready(stopped)) << "gave up before 40 s";
  clock_->advance(100);
  ASSERT_TRUE(eventually([&] { return ready(stopped); })) << "stop waited longer than 40 s";
  EXPECT_EQ(clock_->nowMs() - t0, 40100);
  EXPECT_TRUE(pt->form().isObject()) << "the form is left running";
  // Its sleep over, the form sees its end flag at its next event.
  clock_->advance(1000000);
  ASSERT_TRUE(eventually([&] { return !pt->active(); }));
}

TEST_F(FormThread, ExpressionsMakeAndDriveTheThread) {
  lang::PrivateScope scope;
  lang::declarePrivate("oT", lang::eval("ProjektThread():new('FEHLT.MSK', 'T', 3)"));
  EXPECT_EQ(Variable2Text(lang::eval("{oT:cTitel, oT:nMaxZZ, oT:Cargo, oT:nZZ, oT:ok(), oT:nZZ}")),
            "{\"T\",3,\"\",0,.t.,1}");
  EXPECT_TRUE(lang::eval("oT:isDerivedFrom('Thread')").isTrue());
}

}  // namespace
}  // namespace qx::dialogs
