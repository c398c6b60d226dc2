// The cell grid in a form run headless through QXPROJEKT (real builders,
// scripted driver, virtual clock):
//   BM_GridOpen10000Cells: a form whose grid has 100 row groups of 100
//     columns, shown with its cells, data and cursor, then ended by Esc.
//   BM_GridOpen10000CellsAnd1000Moves: the same with 1,000 cursor moves
//     (Right, Down, Left, Up by tens) through Steuerung.
//   BM_GridOpen1000Entries / ...And10Redraws: a grid of 100 x 20 cells whose
//     load callback gives 1,000 entries, opened, and with ten clearing
//     redraws (DisplayDaten()).
//   BM_CalendarOpen / BM_CalendarOpenAnd10Turns: the month calendar
//     QxKalender on the installation's mask and holiday file, opened and
//     ended by Esc, and with ten month turns (V) before.
//   BM_TreeOpen10000Rows: a form whose tree field shows 100 items of 99
//     children each from a TAB= array, opened and ended by Esc.
//   BM_TileMasks21 / BM_TileMasks21Unattended: the tile view's generator
//     writing all 21 masks (forms 0 to 20, each with the demo's two pages of
//     three tiles and their parts) from the installation's QXVORLAGE.MV2,
//     with the small progress window "Aktualisiere Masken" (its thread and
//     form included) and without it (a run without a person at the screen).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/versionen.h"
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


// ---- the month calendar -------------------------------------------------------------------

// An installation in the temp folder (drive C: is the root): the program
// folder PROG with the calendar's mask beside the program, the company
// folder FIRMA1 with the holidays.
void calendarSetUp(qx::benchutil::TempDir& dir) {
  setUp(dir);
  namespace fs = std::filesystem;
  fs::create_directories(dir.native() + "/PROG");
  fs::create_directories(dir.native() + "/FIRMA1");
  // The demo's text sources with CR LF, as the installation writes them.
  auto install = [&](const std::string& from, const std::string& to) {
    std::ifstream in(std::string(QX_SOURCE_DIR) + "/demo/QX5/" + from, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
      out += text[i];
    }
    std::ofstream(dir.native() + "/" + to, std::ios::binary) << out;
  };
  install("QXPROJEKT_KALENDER.MSK", "PROG/QXPROJEKT_KALENDER.MSK");
  install("FIRMA1/QXTERMIN_FEIERTAGE.ADM", "FIRMA1/QXTERMIN_FEIERTAGE.ADM");
  const std::string w = dir.windows();  // "C:\\tmp\\..."
  const std::string drive = w.substr(0, 2), folder = w.substr(2);
  qx::setProgramFile(w + "\\PROG\\QXFWIN.EXE");
  qx::setPublic("CP_START", Value(""));
  qx::setPublic("cQXLaufwerk", Value(drive));
  qx::setPublic("cQXVerzeichniss", Value(folder + "\\FIRMA1\\"));
  qx::setPublic("cQXExeVerzeichniss", Value(folder + "\\PROG\\"));
  qx::setPublic("cQXExeLaufwerk", Value(drive));
  qx::setPublic("cQXFirma", Value("FIRMA1"));
  qx::setPublic("aINIFirma", Value());
}

void calendar(int turns) {
  std::vector<Value> steps(static_cast<std::size_t>(turns), Value(static_cast<long long>('V')));
  steps.push_back(Value(27));
  qx::gui::driver::script(Value::array(steps));
  benchmark::DoNotOptimize(qx::lang::eval("QxKalender(STOD('20260515'))"));
}

void BM_CalendarOpen(benchmark::State& state) {
  qx::benchutil::TempDir dir("qxkalbench");
  calendarSetUp(dir);
  // The calendar must really run: two turns on and Enter give a day of
  // July 2026 (the cursor keeps its cell: Friday of the third week).
  qx::gui::driver::script(Value::array({Value(86LL), Value(86LL), Value(13LL)}));
  const Value picked = qx::lang::eval("QxKalender('15.05.2026')");
  if (!picked.isText() || picked.text() != "17.07.2026") {
    state.SkipWithError(("the calendar did not run: " + (picked.isText() ? picked.text() : std::string("?"))).c_str());
    return;
  }
  for (auto _ : state) calendar(0);
}
BENCHMARK(BM_CalendarOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The difference to the open alone, divided by ten, is one month turn.
void BM_CalendarOpenAnd10Turns(benchmark::State& state) {
  qx::benchutil::TempDir dir("qxkalbench");
  calendarSetUp(dir);
  for (auto _ : state) calendar(10);
}
BENCHMARK(BM_CalendarOpenAnd10Turns)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// ---- the tree field ---------------------------------------------------------------------

Value treeRows(qx::lang::Args&) {
  Value rows = Value::newArray();
  for (int i = 0; i < 100; ++i) {
    Value row = Value::array({Value("Ordner " + std::to_string(i))});
    for (int k = 0; k < 99; ++k) row.arr().items.push_back(Value::array({Value("Eintrag " + std::to_string(k))}));
    rows.arr().items.push_back(row);
  }
  return rows;
}

void BM_TreeOpen10000Rows(benchmark::State& state) {
  qx::benchutil::TempDir dir("qxtreebench");
  setUp(dir);
  qx::lang::registerFunction("BenchTreeRows", treeRows, "QXBENCH");
  const std::string mask =
      "TREEBENCH\r\n[HAUPTMASKE]\r\nPOSSIZE = {{0,0},{80,30}}\r\nKEYBOARD = {xbeK_ESC, 'oProjekt:Ende := .T.'}\r\n"
      "[T]\r\nOBJEKT = \"EM_TREE\"\r\n"
      "POSSIZE = {{1,1},{60,25}}\r\nSET = \"TAB=BenchTreeRows()\"\r\n";
  for (auto _ : state) run(mask, {});
}
BENCHMARK(BM_TreeOpen10000Rows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// ---- the tile view's masks -------------------------------------------------------------

// The demo's definitions with the page list of form 5 given to every form
// number 0 to 20.
void tileSetUp(qx::benchutil::TempDir& dir) {
  calendarSetUp(dir);
  auto read = [](const std::string& f) {
    std::ifstream in(std::string(QX_SOURCE_DIR) + "/demo/QX5/FIRMA1/" + f, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  auto crlf = [](const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
      out += text[i];
    }
    return out;
  };
  std::string info = read("QXMVDEMO.MV2");
  const std::size_t at = info.find("MV-FORM-5");
  const std::size_t end = info.find('\n', at);
  const std::string value = info.substr(info.find('=', at), end - info.find('=', at));
  std::string forms;
  for (int n = 0; n <= 20; ++n) forms += "MV-FORM-" + std::to_string(n) + " " + value + "\n";
  info.replace(at, end + 1 - at, forms);
  std::ofstream(dir.native() + "/FIRMA1/QXMVDEMO.MV2", std::ios::binary) << crlf(info);
  std::ofstream(dir.native() + "/FIRMA1/QXVORLAGE.MV2", std::ios::binary) << crlf(read("QXVORLAGE.MV2"));
  qx::lang::eval("oBenchMv2 := MV2():New()");
}

void tileMasks(benchmark::State& state, bool attended) {
  qx::benchutil::TempDir dir("qxmv2bench");
  tileSetUp(dir);
  qx::setOhneBenutzer(attended ? std::optional<bool>(false) : std::optional<bool>(true));
  // Masks go to the mask folder.
  const std::string mask = dir.native() + "/PROG/QXMVDEMO_MV2_FORM5.MSK";
  for (auto _ : state) {
    std::filesystem::remove(mask);
    qx::lang::eval("oBenchMv2:createMSK('QXMVDEMO', 'QXVORLAGE', 'QXMVDEMO_MV2_FORM5.MSK')");
  }
  int written = 0;
  for (int n = 0; n <= 20; ++n)
    written += std::filesystem::exists(dir.native() + "/PROG/QXMVDEMO_MV2_FORM" + std::to_string(n) + ".MSK");
  if (written != 21) state.SkipWithError(("masks written: " + std::to_string(written)).c_str());
  qx::setOhneBenutzer(std::nullopt);
}

void BM_TileMasks21(benchmark::State& state) { tileMasks(state, true); }
BENCHMARK(BM_TileMasks21)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_TileMasks21Unattended(benchmark::State& state) { tileMasks(state, false); }
BENCHMARK(BM_TileMasks21Unattended)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
