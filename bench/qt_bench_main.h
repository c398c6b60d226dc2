// The main of a benchmark program that needs the Qt backend: Qt runs on the
// first thread, the benchmarks beside it; without a screen they render
// offscreen.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/gui/qt/qt_app.h"

namespace qx::bench {

inline int runQtBenchmarks(int argc, char** argv) {
  if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  // A flag it could not read is left over: said, and the program ends, as
  // BENCHMARK_MAIN does (before Qt starts, so nothing runs beside it).
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  return qx::gui::qt::runQtApp(argc, argv, [] {
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  });
}

}  // namespace qx::bench
