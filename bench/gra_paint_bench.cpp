// Painting a drawing list of 1,000 commands (200 each of filled boxes,
// lines, circles, centred texts and arrows) into a static: the element
// painter, which evaluates and places every command, and the window
// repaint, which paints the kept values; both into the headless backend's
// recording presentation space.  gra_raster_bench rasterises the same list.
#include <benchmark/benchmark.h>

#include "bench/gra_paint_list.h"

namespace {

void BM_ObjPaint1000Commands(benchmark::State& state) {
  bench::GraList list;
  for (auto _ : state) qx::Obj_paint(list.element(), qx::lang::Value(1), qx::lang::Value());
  state.counters["ops"] = static_cast<double>(list.ops());
}
BENCHMARK(BM_ObjPaint1000Commands)->Unit(benchmark::kMillisecond);

void BM_GraPaintAll1000Commands(benchmark::State& state) {
  bench::GraList list;
  qx::Obj_paint(list.element(), qx::lang::Value(1), qx::lang::Value());
  for (auto _ : state) qx::Gra_paintAll(list.element());
  state.counters["ops"] = static_cast<double>(list.ops());
}
BENCHMARK(BM_GraPaintAll1000Commands)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
