// The GUI layer's hot paths: an event posted to another thread and answered
// back (the round trip of two queues), dispatch of an event to a callback
// block, a member set by name on a part, and making and destroying a dialog
// with 200 statics.
#include <benchmark/benchmark.h>

#include <thread>

#include "platform/gui/part.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/gui/window.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"

namespace {

using qx::gui::Event;
using qx::gui::GuiThread;
using qx::lang::Value;
namespace ev = qx::gui::ev;

std::shared_ptr<qx::gui::Part> makePart(const char* cls, Value parent = {}) {
  auto p = qx::gui::newOf<qx::gui::Part>(cls);
  qx::lang::ArgList a{parent, Value(), Value::array({Value(1), Value(1)}), Value::array({Value(40), Value(20)})};
  p->init(a.args());
  return p;
}

void BM_EventRoundTripBetweenThreads(benchmark::State& state) {
  qx::gui::setIdleGraceMs(60000);
  std::shared_ptr<GuiThread> me = GuiThread::currentRef();
  std::shared_ptr<GuiThread> echo;
  std::atomic<bool> ready{false};
  std::thread t([&] {
    echo = GuiThread::currentRef();
    ready = true;
    for (;;) {
      Event e = GuiThread::current().fetch(0);
      if (e.code == ev::kQuit) break;
      me->post(std::move(e));
    }
  });
  while (!ready) std::this_thread::yield();
  for (auto _ : state) {
    echo->post(Event{ev::kUser, Value(1), {}, nullptr});
    benchmark::DoNotOptimize(me->fetch(0));
  }
  echo->post(Event{ev::kQuit, {}, {}, nullptr});
  t.join();
  qx::gui::setIdleGraceMs(1000);
}
BENCHMARK(BM_EventRoundTripBetweenThreads)->UseRealTime();

// The same post and fetch within one thread: the queue's own cost, without
// waking another thread.
void BM_PostAndFetchOneThread(benchmark::State& state) {
  GuiThread& me = GuiThread::current();
  for (auto _ : state) {
    me.post(Event{ev::kUser, Value(1), {}, nullptr});
    benchmark::DoNotOptimize(me.fetch(0));
  }
}
BENCHMARK(BM_PostAndFetchOneThread);

void BM_DispatchToCallbackBlock(benchmark::State& state) {
  auto p = makePart("GuiPushButton");
  p->create();
  p->setSlot(qx::gui::Slot::Keyboard, Value(qx::lang::compileBlock("{|k, mp2, o| k}")));
  Event e{ev::kKeyboard, Value(65), {}, p};
  for (auto _ : state) qx::gui::dispatch(e);
  p->destroy();
}
BENCHMARK(BM_DispatchToCallbackBlock);

void BM_MemberSetByName(benchmark::State& state) {
  auto p = makePart("GuiStatic");
  Value self = p->self();
  Value v(42);
  for (auto _ : state) qx::lang::objectSet(self, "CARGO", v);
}
BENCHMARK(BM_MemberSetByName);

void BM_MemberSetByNameOnDialog(benchmark::State& state) {
  auto d = qx::gui::newOf<qx::gui::Dialog>("GuiDialog");
  Value self = d->self();
  Value v(4);
  for (auto _ : state) qx::lang::objectSet(self, "border", v);
}
BENCHMARK(BM_MemberSetByNameOnDialog);

void BM_DialogWith200Statics(benchmark::State& state) {
  for (auto _ : state) {
    auto d = makePart("GuiDialog");
    d->setSize(800, 600);
    d->create();
    Value area = std::static_pointer_cast<qx::gui::Dialog>(d)->drawingArea()->self();
    for (int i = 0; i < 200; ++i) {
      auto s = makePart("GuiStatic", area);
      s->setCaption(Value("Feld"));
      s->create();
    }
    d->destroy();
  }
}
BENCHMARK(BM_DialogWith200Statics)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
