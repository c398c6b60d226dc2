/*
 * Exercises starting, repeating, signalling, quitting and failing threads on a virtual clock that
 * stands still until a test moves it. The fixture installs that clock for each test and then puts
 * the real one back, so a thread waiting on it must have ended by then. Where time matters, a test
 * first polls until sleepers() shows a waiting thread and then advances the clock; moved earlier,
 * it would shift the deadline as well.
 */
#include "platform/lang/thread.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::lang {
namespace {

// Waits (really, briefly) until cond holds; the tests' own clock is virtual.
template <class F>
bool eventually(F cond) {
  // At most 20000 pauses of 250 microseconds, so a condition that never holds fails its test after
  // 5 s or somewhat more.
  for (int i = 0; i < 20000; ++i) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(250));
  }
  return cond();
}

// Made through the runtime class, so the object is held by a shared pointer, as start() requires,
// and knows its class.
std::shared_ptr<Thread> newThread() {
  ArgList none{};
  Value t = objectCall(callFunction("Thread", {}), "new", none.args());
  return std::static_pointer_cast<Thread>(t.object());
}

class LangThreads : public ::testing::Test {
 protected:
  void SetUp() override { setClock(&clock_); }
  void TearDown() override { setClock(nullptr); }
  VirtualClock clock_;
};

TEST_F(LangThreads, RunsBodyWithOwnIdPrivatesAndCopiedSettings) {
  declarePublic("ltShared", Value("public"));
  PrivateScope scope;
  declarePrivate("ltCreatorsPrivate", Value(1));
  ThreadSettings saved = threadSettings();
  threadSettings().decimals = 4;
  threadSettings().dateFormat = "YYYY-MM-DD";

  auto t = newThread();
  struct Seen {
    int id = 0;
    // Starts out as the wrong answer, so the check below fails if the body never wrote it.
    bool creatorsPrivate = true;
    int decimals = 0;
    std::string dateFormat;
    int scopes = 0;
  } seen;
  ASSERT_TRUE(t->start([&] {
    seen.id = threadId();
    seen.creatorsPrivate = variableExists("ltCreatorsPrivate");
    seen.decimals = threadSettings().decimals;
    seen.dateFormat = threadSettings().dateFormat;
    seen.scopes = privateScopeDepth();
    threadSettings().decimals = 9;  // its own copy
    setVariable("ltShared", Value("set by thread"));
    setVariable("ltThreadsOwn", Value(1));  // undeclared: a private of the thread
    return Value("done");
  }));
  ASSERT_TRUE(t->wait());
  EXPECT_EQ(t->result().text(), "done");
  EXPECT_NE(seen.id, threadId());
  EXPECT_EQ(seen.id, t->id());
  EXPECT_FALSE(seen.creatorsPrivate);
  EXPECT_EQ(seen.decimals, 4);
  EXPECT_EQ(seen.dateFormat, "YYYY-MM-DD");
  EXPECT_EQ(seen.scopes, 1);
  EXPECT_EQ(threadSettings().decimals, 4);
  EXPECT_EQ(getVariable("ltShared").text(), "set by thread");
  // Gone with the scope that run() held, while ltShared, a public, keeps the thread's value.
  EXPECT_FALSE(variableExists("ltThreadsOwn"));
  EXPECT_EQ(callFunction("THREADID", {}).asInt(), threadId());
  threadSettings() = saved;
}

TEST_F(LangThreads, IntervalRepeatsOnTheClockUntilQuit) {
  auto t = newThread();
  std::atomic<int> runs{0};
  t->setInterval(50);  // every half second of the clock
  ASSERT_TRUE(t->start([&] {
    ++runs;
    return Value();
  }));
  // A count of 1 shows that the pause has fixed its deadline, 500 ms on; 400 leaves it waiting and
  // another 100 ends it.
  ASSERT_TRUE(eventually([&] { return runs.load() == 1 && clock_.sleepers() == 1; }));
  clock_.advance(400);  // not yet due
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(runs.load(), 1);
  clock_.advance(100);
  ASSERT_TRUE(eventually([&] { return runs.load() == 2 && clock_.sleepers() == 1; }));
  EXPECT_TRUE(t->active());
  EXPECT_EQ(runningThreads().size() >= 1, true);
  // The clock stands still from here, so it is quit() that ends the second pause, without a third
  // run.
  t->quit();
  EXPECT_TRUE(t->wait());
  EXPECT_EQ(runs.load(), 2);
  EXPECT_EQ(t->startCount(), 2);
}

TEST_F(LangThreads, WaitTimesOutOnTheClockAndSignalWakes) {
  auto t = newThread();
  auto sig = std::make_shared<Signal>();
  std::atomic<int> answer{-1};
  ASSERT_TRUE(t->start([&] {
    // 100 hundredths are 1000 ms. The timeout makes answer 0, and the later signal makes it 0 * 10
    // + 1 = 1.
    answer = sig->wait(100) ? 1 : 0;  // times out: nobody signals
    answer = answer * 10 + (sig->wait() ? 1 : 0);
    return Value();
  }));
  ASSERT_TRUE(eventually([&] { return clock_.sleepers() == 1; }));
  clock_.advance(1000);
  ASSERT_TRUE(eventually([&] { return answer.load() == 0; }));
  // The thread now waits without limit; the creator's wait on it times out.
  std::thread creator([&] { EXPECT_FALSE(t->wait(20)); });
  // The thread's unlimited wait isn't counted, so the 1 is the creator's wait, whose 200 ms the
  // step of 300 passes.
  ASSERT_TRUE(eventually([&] { return clock_.sleepers() == 1; }));
  clock_.advance(300);
  creator.join();
  // Signals again and again, because one given before the thread has entered its second wait is
  // lost.
  ASSERT_TRUE(eventually([&] {
    sig->signal();
    return answer.load() == 1;
  }));
  EXPECT_TRUE(t->wait());
  EXPECT_FALSE(t->active());
}

TEST_F(LangThreads, SleepRunsOnTheClock) {
  std::atomic<bool> woke{false};
  std::thread sleeper([&] {
    sleepHundredths(200);
    woke = true;
  });
  ASSERT_TRUE(eventually([&] { return clock_.sleepers() == 1; }));
  // 200 hundredths are 2000 ms: 1999 must not wake the sleeper, the last one must.
  clock_.advance(1999);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(woke.load());
  clock_.advance(1);
  sleeper.join();
  EXPECT_TRUE(woke.load());
}

// log has no lock of its own: it is read after synchronize has seen the thread end.
struct Worker : Thread {
  std::vector<std::string> log;
};

TEST_F(LangThreads, DerivedClassRunsItsHooksAndQuitEndsExecute) {
  static bool declared = [] {
    ClassBuilder<Worker>("LtWorker")
        .parent("Thread")
        .var("oProjekt")
        .method("atStart", [](Worker& w, Args&) { w.log.push_back("atStart"); return Value(); })
        .method("execute",
                [](Worker& w, Args&) {
                  w.log.push_back("execute " + std::string(objectGet(currentSelf(), "oProjekt").isNil() ? "nil" : "set"));
                  // Throws inside the thread, so "after quit" is never logged, yet atEnd follows
                  // and the result is the value given here.
                  w.quit(Value("quit"));
                  w.log.push_back("after quit");
                  return Value();
                })
        .method("atEnd", [](Worker& w, Args&) { w.log.push_back("atEnd"); return Value(); })
        .build();
    return true;
  }();
  (void)declared;
  ArgList none{};
  Value obj = objectCall(callFunction("LtWorker", {}), "new", none.args());
  EXPECT_TRUE(isDerivedFrom(obj, Value("Thread")));
  ASSERT_TRUE(objectCall(obj, "start", none.args()).isTrue());
  ArgList forever{Value(-1)};
  EXPECT_TRUE(objectCall(obj, "synchronize", forever.args()).isTrue());
  auto& w = static_cast<Worker&>(*obj.object());
  EXPECT_EQ(w.log, (std::vector<std::string>{"atStart", "execute nil", "atEnd"}));
  EXPECT_EQ(objectGet(obj, "result").text(), "quit");
  EXPECT_FALSE(objectGet(obj, "active").logical());
  EXPECT_GT(objectGet(obj, "threadID").asInt(), 1);
}

Value addArgs(Args& a) { return Value(a[0].asInt() + a[1].asInt()); }

TEST_F(LangThreads, StartsBlocksAndFunctionsByNameFromExpressions) {
  registerFunction("LT_ADD", &addArgs, "PLATFORM");
  ArgList none{};
  Value t = objectCall(callFunction("Thread", {}), "new", none.args());
  ArgList byName{Value("lt_add"), Value(2), Value(3)};
  ASSERT_TRUE(objectCall(t, "start", byName.args()).isTrue());
  ArgList forever{};
  objectCall(t, "synchronize", forever.args());
  EXPECT_EQ(objectGet(t, "result").asInt(), 5);

  Value block(makeBlock([](Args& a) { return Value(a[0].text() + "!"); }));
  ArgList byBlock{block, Value("hi")};
  ASSERT_TRUE(objectCall(t, "start", byBlock.args()).isTrue());  // ended: may start again
  objectCall(t, "synchronize", forever.args());
  EXPECT_EQ(objectGet(t, "result").text(), "hi!");
  ArgList prio{Value(-2)};
  objectCall(t, "setPriority", prio.args());
  EXPECT_EQ(objectGet(t, "priority").asInt(), -2);
}

TEST_F(LangThreads, ErrorsInTheBodyEndOnlyTheThread) {
  auto t = newThread();
  ASSERT_TRUE(t->start([]() -> Value { raiseError(kGenArg, "failing body"); }));
  EXPECT_TRUE(t->wait());
  // The exception left nothing to store, so the result stays the nil that start() put there.
  EXPECT_TRUE(t->result().isNil());
  auto u = newThread();
  ASSERT_TRUE(u->start([]() -> Value { throw BreakSignal(Value(1)); }));
  EXPECT_TRUE(u->wait());
}

TEST_F(LangThreads, SecondStartWhileRunningIsRefused) {
  auto t = newThread();
  auto sig = std::make_shared<Signal>();
  std::atomic<bool> waiting{false};
  ASSERT_TRUE(t->start([&] {
    waiting = true;
    sig->wait();
    return Value();
  }));
  // Needs no wait for the body to begin: start() has set the active flag before returning.
  EXPECT_FALSE(t->start([] { return Value(); }));
  ASSERT_TRUE(eventually([&] {
    // waiting is set just before the wait is entered, so a single signal could come too early;
    // hence one per poll.
    if (waiting.load()) sig->signal();
    return !t->active();
  }));
}

}  // namespace
}  // namespace qx::lang
