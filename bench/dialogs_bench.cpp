// The standard dialogs headless: a message box opened as a window of the
// GUI layer and answered by the scripted driver, and the display box taking
// lines.
#include <benchmark/benchmark.h>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "platform/gui/driver.h"
#include "platform/lang/value.h"

namespace {

using qx::lang::Value;

// Opens the "JN" box and answers it with a click on "Nein".
void BM_MessageBoxOpenedAndAnswered(benchmark::State& state) {
  qx::gui::driver::useVirtualClock(36000);
  Value step = Value::array({Value::array({Value("CLICK"), Value("Nein")})});
  for (auto _ : state) {
    qx::gui::driver::script(step);
    benchmark::DoNotOptimize(qx::QxMsgBox("Wirklich l\xF6schen ?", Value("JN")));
  }
  qx::gui::driver::useRealClock();
  qx::dialogs::reset();
}
BENCHMARK(BM_MessageBoxOpenedAndAnswered)->Unit(benchmark::kMicrosecond);

void BM_DisplayBoxLine(benchmark::State& state) {
  Value line("Satz 4711 gesperrt von 007");
  for (auto _ : state) qx::CRTBOX(line);
  qx::CRTBOXClose();
  qx::dialogs::reset();
}
BENCHMARK(BM_DisplayBoxLine);

}  // namespace

BENCHMARK_MAIN();
