// The standard dialogs headless: a message box opened (as a plain window of
// the GUI layer and as a form) and answered by the scripted driver, the display box taking
// lines, and a progress object counted by a worker while it is read.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/dialogs/msgbox.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "platform/gui/driver.h"
#include "platform/lang/eval.h"
#include "platform/lang/value.h"
#include "platform/lang/vars.h"

namespace {

using qx::lang::Value;

// Opens the "JN" box and answers it with a click on "Nein": as the plain
// dialog of the GUI layer (0) and as the form the form runtime runs (1),
// which every caller gets.
void BM_MessageBoxOpenedAndAnswered(benchmark::State& state) {
  const bool form = state.range(0) == 1;
  qx::dialogs::setFormBoxes(form);
  qx::gui::driver::useVirtualClock(36000);
  Value step = Value::array({Value::array({Value("CLICK"), Value("Nein")})});
  for (auto _ : state) {
    qx::gui::driver::script(step);
    Value answer = qx::QxMsgBox("Wirklich l\xF6schen ?", Value("JN"));
    if (!answer.isText() || answer.text() != "N") {
      state.SkipWithError("the box did not answer \"N\"");
      break;
    }
  }
  qx::gui::driver::useRealClock();
  qx::dialogs::setFormBoxes(true);
  qx::dialogs::reset();
  state.SetLabel(form ? "form" : "plain dialog");
}
BENCHMARK(BM_MessageBoxOpenedAndAnswered)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A worker counts 100,000 units on a progress object while another thread
// reads it as the window's refresh does (count line, estimate, every
// millisecond).  The figure is the worker's time per unit.
void BM_ProgressUpdatedFromWorker(benchmark::State& state) {
  for (auto _ : state) {
    Value p = qx::NewQxProgress("Lauf");
    auto o = qx::progressOf(p);
    o->wechsel(Value(100000), Value("Buchungen"), true, Value());
    std::atomic<bool> done{false};
    std::thread window([&] {
      while (!done) {
        benchmark::DoNotOptimize(o->vonZustand());
        benchmark::DoNotOptimize(o->dauer(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 100000; ++i) o->weiter();
    auto end = std::chrono::steady_clock::now();
    done = true;
    window.join();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    o->ende();
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_ProgressUpdatedFromWorker)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same count written by an expression, as the index run's key block
// raises XP_PROGRESSINDEX:nAnz2.
void BM_ProgressCountedByExpression(benchmark::State& state) {
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("oBenchP", qx::NewQxProgress("Lauf"));
  auto expr = qx::lang::compile("oBenchP:nAnz2 := oBenchP:nAnz2 + 1");
  for (auto _ : state) benchmark::DoNotOptimize(expr->eval());
}
BENCHMARK(BM_ProgressCountedByExpression);

void BM_DisplayBoxLine(benchmark::State& state) {
  Value line("Satz 4711 gesperrt von 007");
  for (auto _ : state) qx::CRTBOX(line);
  qx::CRTBOXClose();
  qx::dialogs::reset();
}
BENCHMARK(BM_DisplayBoxLine);

}  // namespace

BENCHMARK_MAIN();
