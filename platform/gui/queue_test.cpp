// The event model: fetch limits on the virtual clock, timers, cross-thread
// posts, peek, keyboard discard, the last fetched event, focus events, modal
// refusal, the no-hang rule, and a dialog loop driven from another thread.
#include <future>
#include <thread>

#include "platform/gui/controls.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/input.h"
#include "platform/gui/window.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"

namespace qx::gui {
namespace {

using lang::Value;
using test::GuiTest;
using test::make;
using test::xy;

// Exercises a GUI thread's event queue from outside: a test posts events, or lets input calls,
// setFocus or a second thread cause them, then takes them with fetch or runs them with test::drain
// and checks what came out. Fetch limits and timer intervals are in hundredths of a second, while
// the clock is read in milliseconds. Slots report to a test::SlotLog, whose take also empties it
// for the next check. Where a second thread takes part, it is joined before its results are
// compared.
class EventModel : public GuiTest {};

// The limit and the timer run on one virtual clock, so the expected times are exact. With limit 50
// and timer 20 the ticks fall at 200 and 400 ms; a third would be due at 600 ms, past the limit at
// 500, hence two ticks and kNone.
TEST_F(EventModel, FetchLimitsAndTimersRunOnTheVirtualClock) {
  struct Case {
    const char* name;
    std::int64_t limit;     // hundredths
    bool postFirst;         // an event waits already
    std::int64_t timer;     // timer interval in hundredths (0: none)
    int wantCode;
    std::int64_t wantMs;    // virtual time that passed
    int wantTicks;
  };
  const Case cases[] = {
      {"times out at its limit", 50, false, 0, ev::kNone, 500, 0},
      {"a waiting event comes at once", 50, true, 0, ev::kUser, 0, 0},
      {"timers fire on the way", 50, false, 20, ev::kNone, 500, 2},
      {"a timer longer than the limit does not fire", 30, false, 40, ev::kNone, 300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    driver::useVirtualClock(0);
    GuiThread& t = GuiThread::current();
    int ticks = 0;
    // 0 stands for no timer, so cases without one skip the removal at the end of the round.
    int timer = 0;
    if (c.timer) timer = t.addTimer(c.timer, Value(lang::makeBlock([&](lang::Args&) { ++ticks; return Value(); })));
    if (c.postFirst) t.post(Event{ev::kUser, Value("REFRESH"), {}, nullptr});
    std::int64_t start = lang::clock().nowMs();
    Event e = t.fetch(c.limit);
    EXPECT_EQ(e.code, c.wantCode);
    EXPECT_EQ(lang::clock().nowMs() - start, c.wantMs);
    EXPECT_EQ(ticks, c.wantTicks);
    // The block holds ticks by reference. A timer left running would fire in a later case and
    // write to a variable that is gone.
    if (timer) t.removeTimer(timer);
    driver::useRealClock();
  }
}

TEST_F(EventModel, SecondsAndSleepFollowTheVirtualClock) {
  lang::ArgList clockArgs{Value(36000)};
  lang::callFunction("GuiTestClock", clockArgs.args());
  EXPECT_DOUBLE_EQ(lang::callFunction("SECONDS", {}).asDouble(), 36000.0);
  // SLEEP counts hundredths: 250 of them move the clock from 36000 to 36002.5 seconds.
  lang::callFunction("SLEEP", {Value(250)});  // passes at once
  EXPECT_DOUBLE_EQ(lang::callFunction("SECONDS", {}).asDouble(), 36002.5);
  // A fetch that finds nothing moves the same clock: its limit of 100 adds one second.
  EXPECT_EQ(GuiThread::current().fetch(100).code, ev::kNone);
  EXPECT_DOUBLE_EQ(lang::callFunction("SECONDS", {}).asDouble(), 36003.5);
  // Counts from where the test clock was set, not from zero: 2500 ms of sleep plus 1000 ms of
  // fetch.
  EXPECT_EQ(lang::callFunction("GuiMilliseconds", {}).asInt(), 3500);
  // A NIL argument ends the virtual clock, which the failed cast below confirms.
  lang::ArgList nil{Value()};
  lang::callFunction("GuiTestClock", nil.args());
  EXPECT_EQ(dynamic_cast<lang::VirtualClock*>(&lang::clock()), nullptr);
}

TEST_F(EventModel, PostsFromAnotherThreadArriveInOrderWithTheirTargets) {
  auto target = make("GuiStatic");
  target->create();
  // Taken here because currentRef called inside the poster would name the poster's own thread.
  GuiThreadRef me = GuiThread::currentRef();
  std::thread poster([&] {
    for (int i = 1; i <= 3; ++i) target->post(ev::kUser, Value(i));
    me->post(Event{ev::kQuit, {}, {}, nullptr});
  });
  std::vector<int> got;
  // Four rounds: three user events and the closing kQuit, which has no target and is not
  // collected.
  for (int i = 0; i < 4; ++i) {
    Event e = me->fetch(500);
    ASSERT_NE(e.code, ev::kNone);
    if (e.code == ev::kUser) {
      EXPECT_EQ(e.target, target);
      got.push_back(static_cast<int>(e.mp1.asInt()));
    }
  }
  poster.join();
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
}

TEST_F(EventModel, PeekDiscardKeysAndLastFetchedFromAnotherThread) {
  GuiThread& t = GuiThread::current();
  t.post(Event{ev::kKeyboard, Value(65), {}, nullptr});
  t.post(Event{ev::kLbClick, xy(1, 1), {}, nullptr});
  t.post(Event{ev::kKeyboard, Value(66), {}, nullptr});
  // Peeking leaves the event in place, so all three are still pending afterwards.
  EXPECT_EQ(t.peekCode(), ev::kKeyboard);
  EXPECT_EQ(t.pending(), 3u);
  // Returns how many keys it removed. The click between them stays and becomes the head of the
  // queue.
  EXPECT_EQ(t.clearKeyboard(), 2);
  EXPECT_EQ(t.peekCode(), ev::kLbClick);
  Event e = t.fetch(10);
  EXPECT_EQ(e.code, ev::kLbClick);
  // GuiLastEvent is asked by thread id, because the reader thread has fetched nothing itself.
  int id = t.threadId();
  Value seen;
  std::thread reader([&] {
    lang::ArgList a{Value(id)};
    seen = lang::callFunction("GuiLastEvent", a.args());
  });
  // The join also orders the write to seen before the reads below.
  reader.join();
  ASSERT_TRUE(seen.isArray());
  EXPECT_EQ(seen.arr().items[0].asInt(), ev::kLbClick);
  EXPECT_EQ(t.peekCode(), ev::kNone);
}

// The record of the last fetched event keeps its code and parameters but
// does not keep its target: a part that has gone (a form's field that got
// the key ending the form) is not held by it.
TEST_F(EventModel, TheLastFetchedEventDoesNotKeepItsTarget) {
  GuiThread& t = GuiThread::current();
  auto part = make("GuiSle");
  part->create();
  // Watches the part without owning it, so the test can tell whether anything else still does.
  std::weak_ptr<Part> watch = part;
  part->post(ev::kKeyboard, Value(27));
  EXPECT_EQ(t.fetch(10).target, part);
  // While the part lives, the record still reports it as the target.
  EXPECT_EQ(t.lastFetched().target, part);
  part->destroy();
  // Drops the test's own reference. If the record held a strong one, watch would not expire here.
  part.reset();
  EXPECT_TRUE(watch.expired());
  Event last = t.lastFetched();
  EXPECT_EQ(last.code, ev::kKeyboard);
  EXPECT_EQ(last.mp1.asInt(), 27);
  EXPECT_EQ(last.target, nullptr);
}

TEST_F(EventModel, FocusChangesReachOldAndNewPartsThroughTheQueue) {
  test::SlotLog log;
  auto dlg = make<Dialog>("GuiDialog", {}, xy(0, 0), xy(200, 100));
  dlg->create();
  auto a = make("GuiSle", dlg->self(), xy(1, 1), xy(50, 20));
  auto b = make("GuiSle", dlg->self(), xy(1, 30), xy(50, 20));
  a->create();
  b->create();
  for (auto [p, n] : {std::pair{a, "a"}, std::pair{b, "b"}}) {
    p->setSlot(Slot::SetInputFocus, log.block(std::string(n) + ":set"));
    p->setSlot(Slot::KillInputFocus, log.block(std::string(n) + ":kill"));
  }
  GuiThread& t = GuiThread::current();
  // Both calls queue their events before any is dispatched, so the log shows a gaining and losing
  // the focus although b has already replaced it.
  EXPECT_TRUE(t.setFocus(a));
  EXPECT_TRUE(t.setFocus(b));
  EXPECT_TRUE(log.take().empty());  // nothing runs before the thread dispatches
  test::drain();
  EXPECT_EQ(log.take(), (std::vector<std::string>{"a:set", "a:kill", "b:set"}));
  b->disable();
  // A disabled part is refused the focus, but b got it before it was disabled, and the refusal
  // does not take it away.
  EXPECT_FALSE(t.setFocus(b));
  EXPECT_EQ(t.focus(), b);
}

TEST_F(EventModel, AnApplicationModalWindowRefusesInputBehindIt) {
  auto behind = make<Dialog>("GuiDialog", {}, xy(0, 0), xy(200, 100));
  behind->create();
  auto btnBehind = make("GuiPushButton", behind->self(), xy(1, 1), xy(50, 20));
  btnBehind->create();
  auto modal = make<Dialog>("GuiDialog", {}, xy(10, 10), xy(200, 100));
  modal->create();
  auto btnModal = make("GuiPushButton", modal->self(), xy(1, 1), xy(50, 20));
  btnModal->create();
  auto owned = make<Dialog>("GuiDialog", {}, xy(20, 20), xy(100, 50));
  owned->setOwner(modal);
  owned->create();

  // From here input is judged by ownership: a window is served when it is the modal one or its
  // owner chain leads there. btnBehind's dialog has no such owner, while the owned dialog does.
  modal->setModalState(Dialog::kAppModal);
  EXPECT_FALSE(input::click(btnBehind));
  EXPECT_FALSE(input::close(behind));
  EXPECT_TRUE(input::click(btnModal));
  EXPECT_TRUE(input::close(owned));  // owned by the modal window
  modal->setModalState(Dialog::kModeless);
  EXPECT_TRUE(input::click(btnBehind));
  // A destroyed modal window releases the others.
  modal->setModalState(Dialog::kAppModal);
  // The test still holds a reference to modal, so the release must come from destroy itself, not
  // from the object going away.
  modal->destroy();
  EXPECT_TRUE(input::click(btnBehind));
}

TEST_F(EventModel, WaitingForInputWithNothingLeftFailsInsteadOfHanging) {
  // Shortens the wait before the fetch gives up, so the test ends quickly.
  setIdleGraceMs(20);
  try {
    // With a limit of 0 the fetch does not come back with kNone; with no event to come it throws.
    GuiThread::current().fetch(0);
    FAIL() << "the fetch returned";
  } catch (const lang::RuntimeError& e) {
    EXPECT_STREQ(e.what(), "GUI waits for input");
  }
}

TEST_F(EventModel, ADialogLoopInOneThreadTakesInputFromAnother) {
  // Filled by the form thread before it fulfils the promise and read here after waiting on it, so
  // the pointers are complete when the input starts.
  struct Shared {
    std::shared_ptr<Dialog> dlg;
    std::shared_ptr<Sle> sle;
    PartRef ok;
    std::atomic<bool> done{false};
  } s;
  std::promise<void> built;
  std::string typed;
  std::thread form([&] {
    s.dlg = make<Dialog>("GuiDialog", {}, xy(100, 100), xy(300, 200));
    s.dlg->setCaption(Value("Eingabe"));
    s.dlg->create();
    s.sle = make<Sle>("GuiSle", s.dlg->drawingArea()->self(), xy(10, 10), xy(100, 20));
    s.sle->create();
    s.ok = make("GuiPushButton", s.dlg->drawingArea()->self(), xy(10, 50), xy(80, 24));
    s.ok->setCaption(Value("OK"));
    s.ok->create();
    s.ok->setSlot(Slot::Activate, Value(lang::makeBlock([&](lang::Args&) {
      s.done = true;
      typed = s.sle->editBuffer();
      return Value();
    })));
    GuiThread::current().setFocus(s.sle);
    built.set_value();
    // Both bounds keep the test finite: each fetch waits at most one second, and the loop ends
    // after 200 rounds even if OK is never pressed.
    for (int i = 0; i < 200 && !s.done; ++i) {
      Event e = GuiThread::current().fetch(100);
      dispatch(e);
    }
  });
  built.get_future().wait();
  // Wait until the form has taken the focus event, then type as a user.
  for (int i = 0; i < 500 && GuiThread::find(s.dlg->thread()->threadId())->pending() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_TRUE(input::type("12,50"));
  // Removes the final 0, so "12,50" becomes the "12,5" the OK block copies.
  EXPECT_TRUE(input::key(key::kBackspace));
  EXPECT_TRUE(input::click(s.ok));
  // typed is written in the form thread by the Activate block; it may be read after this join.
  form.join();
  EXPECT_TRUE(s.done);
  EXPECT_EQ(typed, "12,5");
  s.dlg->destroy();
}

}  // namespace
}  // namespace qx::gui

namespace qx::gui {
namespace {

// The roles of the window events, decided once: which role method (and so
// which slot) each code reaches.
TEST_F(EventModel, WindowEventCodesReachTheirRoles) {
  auto d = make<Dialog>("GuiDialog", {}, xy(0, 0), xy(100, 100));
  d->create();
  test::SlotLog log;
  for (Slot s : {Slot::Resize, Slot::Paint, Slot::Activate, Slot::Move, Slot::Close, Slot::Quit})
    d->setSlot(s, log.block(slotName(s)));
  // A null role means that none of the slots set above may run for that code.
  const std::pair<int, const char*> cases[] = {{ev::kResize, "resize"},  {ev::kNeutral, "paint"},
                                               {ev::kActivate, "activate"}, {ev::kWindowChanged, "move"},
                                               {ev::kClose, "close"},   {ev::kQuit, "quit"},
                                               {ev::kUser, nullptr}};
  for (auto [code, role] : cases) {
    d->post(code);
    test::drain();
    // Emptied after each code, so a slot run for one event cannot be counted for the next.
    std::vector<std::string> got = log.take();
    if (role)
      EXPECT_EQ(got, std::vector<std::string>{role}) << code;
    else
      EXPECT_TRUE(got.empty()) << code;  // the application's handleEvent decides
  }
  // invalidateRect from another thread paints in the owning thread.
  int paintedIn = 0;
  d->setSlot(Slot::Paint, Value(lang::makeBlock([&](lang::Args&) { paintedIn = lang::threadId(); return Value(); })));
  std::thread other([&] { d->invalidate(); });
  // The request must be in the queue before the drain, or the drain could finish without painting.
  other.join();
  test::drain();
  EXPECT_EQ(paintedIn, lang::threadId());
}

TEST_F(EventModel, OwnedWindowsMoveWithTheirOwnerAndStayAboveIt) {
  auto owner = make<Dialog>("GuiDialog", {}, xy(100, 100), xy(300, 200));
  auto follower = make<Dialog>("GuiDialog", {}, xy(150, 120), xy(100, 50));
  auto stayer = make<Dialog>("GuiDialog", {}, xy(10, 10), xy(100, 50));
  owner->create();
  for (auto& w : {follower, stayer}) {
    w->setOwner(owner);
    w->create();
  }
  {
    // The flag is part of the window's shared state, so it is set under the part's mutex.
    std::lock_guard l(follower->mutex);
    follower->moveWithOwner = true;
  }
  EXPECT_FALSE(owner->setOwner(follower));  // no ownership cycle
  // The owner goes from x 100 to 130.5 and from y 100 to 90. The follower moves by whole pixels,
  // 30 and -10, from 150,120 to 180,110; the stayer lacks the flag and keeps its place.
  EXPECT_TRUE(input::move(owner, 130.5, 90));
  EXPECT_EQ(follower->rect().x, 180);
  EXPECT_EQ(follower->rect().y, 110);
  EXPECT_EQ(stayer->rect().x, 10);
  owner->toFront();
  // The child list runs from bottom to top, so a larger index means nearer the front.
  std::vector<PartRef> z = desktop()->childList();
  auto at = [&](const PartRef& p) { return std::find(z.begin(), z.end(), p) - z.begin(); };
  EXPECT_GT(at(follower), at(owner));
  EXPECT_GT(at(stayer), at(owner));
  // Being lowest of the three does not matter: the window brought to the front is the active one.
  EXPECT_EQ(activeWindow(), owner);
}

}  // namespace
}  // namespace qx::gui
