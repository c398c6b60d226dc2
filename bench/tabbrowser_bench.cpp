// The cell grid in a form run headless through QXPROJEKT (real builders,
// scripted driver, virtual clock):
//   BM_GridOpen10000Cells: a form whose grid has 100 row groups of 100
//     columns, shown with its cells, data and cursor, then ended by Esc.
//   BM_GridOpen10000CellsAnd1000Moves: the same with 1,000 cursor moves
//     (Right, Down, Left, Up by tens) through Steuerung.
//   BM_GridOpen1000Entries / ...And10Redraws: a grid of 100 x 20 cells whose
//     load callback gives 1,000 entries, opened, and with ten clearing
//     redraws (DisplayDaten()).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/masken/forms/runner.h"
#include "basics/masken/tabbrowser/tabbrowser.h"
#include "platform/gui/driver.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace {

using qx::lang::Value;

std::string gridMask(int rows, int cols, const std::string& load) {
  return "GRIDBENCH\r\n[HAUPTMASKE]\r\nPOSSIZE = {{0,0},{120,60}}\r\nKEYBOARD = {xbeK_ESC, 'oProjekt:Ende := .T.'}\r\n[GRID]\r\nPOSSIZE = {{0,0},{110,50}}\r\n"
         "TABBROWSER-NR = 1\r\nVAR-1 = nZeilen := " + std::to_string(rows) + "\r\nVAR-1 = aSpalten := AFILL(ARRAY(" +
         std::to_string(cols) + "), 1)\r\nVAR-1 = cFunctionLoad := '" + load +
         "'\r\nTABBROWSER-START = 1\r\nTABBROWSER-LOADSTRUKTUR = 1\r\n[ENDE]\r\n[CURSOR]\r\nOBJEKT = \"STATIC\"\r\n"
         "POSSIZE = {{0,0},{1,1}}\r\nCAPTION = \"\"\r\n[ELEMENT]\r\nOBJEKT = \"STATIC\"\r\nPOSSIZE = {{0,0},{1,1}}\r\n"
         "CAPTION = \"x\"\r\n";
}

Value entries(qx::lang::Args&) {
  Value out = Value::newArray();
  for (int i = 0; i < 1000; ++i) {
    const int r = 1 + i % 100, c = 1 + i / 100;
    out.arr().items.push_back(Value::array({Value::array({Value(c), Value(r)}), Value::array({Value(c), Value(r)}),
                                            Value(i)}));
  }
  return out;
}

Value moves(qx::lang::Args&) {
  Value form;
  qx::lang::tryGetVariable("oProjekt", form);
  const Value g = qx::lang::objectGet(form, "aFocusObjekte").arr().items[0];
  const int keys[4] = {65575, 65576, 65573, 65574};
  for (int i = 0; i < 1000; ++i) {
    qx::lang::ArgList a{Value(keys[(i / 10) % 4])};
    qx::lang::objectCall(g, "Steuerung", a);
  }
  return Value();
}

Value redraw(qx::lang::Args&) {
  Value form;
  qx::lang::tryGetVariable("oProjekt", form);
  const Value g = qx::lang::objectGet(form, "aFocusObjekte").arr().items[0];
  qx::lang::ArgList a{};
  qx::lang::objectCall(g, "DisplayDaten", a);
  return Value();
}

void setUp(qx::benchutil::TempDir& dir) {
  std::filesystem::create_directories(dir.native() + "/DBI");
  qx::setPublic("cQXTemp", Value(dir.windows() + "\\"));
  qx::setPublic("n_lkey", Value(0));
  qx::setPublic("c_hwahl", Value(""));
  qx::lang::registerFunction("BenchEntries", entries, "QXBENCH");
  qx::lang::registerFunction("BenchMoves", moves, "QXBENCH");
  qx::lang::registerFunction("BenchRedraw", redraw, "QXBENCH");
  qx::gui::setIdleGraceMs(60000);
  qx::gui::driver::useVirtualClock(36000);
}

void run(const std::string& mask, std::vector<Value> steps) {
  steps.push_back(Value(27));
  qx::gui::driver::script(Value::array(steps));
  benchmark::DoNotOptimize(qx::forms::QXPROJEKT(Value(mask)));
}

void BM_GridOpen10000Cells(benchmark::State& state) {
  qx::benchutil::TempDir dir("qxgridbench");
  setUp(dir);
  const std::string mask = gridMask(100, 100, "{}");
  for (auto _ : state) run(mask, {});
}
BENCHMARK(BM_GridOpen10000Cells)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same form with 1,000 cursor moves: the difference to the open alone,
// divided by 1,000, is the cost of one move.
void BM_GridOpen10000CellsAnd1000Moves(benchmark::State& state) {
  qx::benchutil::TempDir dir("qxgridbench");
  setUp(dir);
  const std::string mask = gridMask(100, 100, "{}");
  for (auto _ : state) run(mask, {Value::array({Value("EVAL"), Value("BenchMoves()")})});
}
BENCHMARK(BM_GridOpen10000CellsAnd1000Moves)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A grid of 2,000 cells with 1,000 entries, opened, without and with ten
// clearing redraws: the difference, divided by ten, is one redraw.
void BM_GridOpen1000Entries(benchmark::State& state) {
  qx::benchutil::TempDir dir("qxgridbench");
  setUp(dir);
  const std::string mask = gridMask(100, 20, "BenchEntries()");
  for (auto _ : state) run(mask, {});
}
BENCHMARK(BM_GridOpen1000Entries)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_GridOpen1000EntriesAnd10Redraws(benchmark::State& state) {
  qx::benchutil::TempDir dir("qxgridbench");
  setUp(dir);
  const std::string mask = gridMask(100, 20, "BenchEntries()");
  std::vector<Value> steps;
  for (int i = 0; i < 10; ++i) steps.push_back(Value::array({Value("EVAL"), Value("BenchRedraw()")}));
  for (auto _ : state) run(mask, steps);
}
BENCHMARK(BM_GridOpen1000EntriesAnd10Redraws)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
