// The drawing list of gra_paint_bench (1,000 commands) rasterised by the Qt
// backend under QT_QPA_PLATFORM=offscreen: the recorded operations drawn
// into an 800 x 600 image, and the element painter with the Qt backend
// until the part's backing image holds the new paint.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/gra_paint_list.h"
#include "platform/gui/qt/qt_app.h"

namespace {

using qx::gui::qt::QtBackend;

void BM_Rasterise1000Commands(benchmark::State& state) {
  bench::GraList list;
  qx::Obj_paint(list.element(), qx::lang::Value(1), qx::lang::Value());
  const auto ops = list.part()->drawOps();
  for (auto _ : state) {
    QImage img = qx::gui::qt::rasterise(ops, 800, 600, "10.Fixedsys");
    benchmark::DoNotOptimize(img.constBits());
  }
  state.counters["ops"] = static_cast<double>(ops.size());
}
BENCHMARK(BM_Rasterise1000Commands)->Unit(benchmark::kMillisecond);

void BM_ObjPaint1000CommandsUntilRasterised(benchmark::State& state) {
  QtBackend& b = *QtBackend::instance();
  bench::GraList list;
  b.sync();
  for (auto _ : state) {
    qx::Obj_paint(list.element(), qx::lang::Value(1), qx::lang::Value());
    b.sync();
  }
}
BENCHMARK(BM_ObjPaint1000CommandsUntilRasterised)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  return qx::gui::qt::runQtApp(argc, argv, [] {
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  });
}
