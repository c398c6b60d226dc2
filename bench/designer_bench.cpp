// The form designer run headless through QXPROJEKT_DESIGNER (real builders,
// the installation's designer masks, scripted driver, virtual clock) on a
// mask of 300 elements (100 areas with two statics each):
//   BM_DesignerOpen300: the designer opened on the mask, its boxes built,
//     the property window started in its thread, then ended by Esc.
//   BM_DesignerOpen300And10Changes: the same with ten property changes
//     (a caption stored through Desg_GetWert, as the property window's
//     field stores it, and the area rebuild the window asks for): the
//     difference to the open alone, divided by ten, is one change with its
//     rebuild (the rebuild of a top-level element's area is the whole
//     display, 300 boxes).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/versionen.h"
#include "platform/gui/driver.h"
#include "platform/gui/queue.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace {

using qx::lang::Value;

std::string mask300() {
  std::string m = "[HAUPTMASKE]\r\nPOSSIZE = {{0,0},{100,40}}\r\n";
  for (int i = 1; i <= 100; ++i) {
    const std::string n = "B" + std::to_string(i);
    const int x = (i - 1) % 10 * 10, y = (i - 1) / 10 * 4;
    m += "[" + n + "]\r\nPOSSIZE = {{" + std::to_string(x) + "," + std::to_string(y) + "},{9,3},\"/O\"}\r\nFARBE = 7\r\n";
    for (int k = 1; k <= 2; ++k)
      m += "[" + n + "-" + std::to_string(k) + "]\r\nOBJEKT = \"STATIC\"\r\nPOSSIZE = {{0," + std::to_string(k - 1) +
           "},{8,1},\"/O\"}\r\nCAPTION = \"Feld " + std::to_string(k) + "\"\r\n";
  }
  return m;
}

// Ten caption changes of the focused element, each stored as the property
// window stores it and followed by the rebuild of its area.
Value changes(qx::lang::Args&) {
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("oThread", qx::lang::eval("DsgBenchCaller():new()"));
  qx::lang::eval("oThread:oAufruf := oProjekt");
  for (int i = 0; i < 10; ++i) {
    qx::lang::declarePrivate("Puffer", Value("\"Neu " + std::to_string(i) + "\""));
    qx::lang::eval("Desg_GetWert('CAPTION')");
    qx::lang::setVariable("Puffer", Value());
    qx::lang::eval("Desg_Maske_RefreshBereich(NIL, .T., .F.)");
  }
  return Value();
}

void setUp(qx::benchutil::TempDir& dir) {
  namespace fs = std::filesystem;
  fs::create_directories(dir.native() + "/DBI");
  fs::create_directories(dir.native() + "/PROG");
  auto install = [&](const std::string& from) {
    std::ifstream in(std::string(QX_SOURCE_DIR) + "/demo/QX5/" + from, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
      out += text[i];
    }
    std::ofstream(dir.native() + "/PROG/" + from, std::ios::binary) << out;
  };
  for (const char* m : {"QXPROJEKT_DESIGNER.MSK", "QXPROJEKT_DESIGNER_SLE.MSK"}) install(m);
  std::ofstream(dir.native() + "/PROG/BENCH300.MSK", std::ios::binary) << mask300();
  const std::string w = dir.windows();
  const std::string drive = w.substr(0, 2), folder = w.substr(2);
  qx::setProgramFile(w + "\\PROG\\QXFWIN.EXE");
  qx::setPublic("cQXTemp", Value(w + "\\"));
  qx::setPublic("CP_START", Value(""));
  qx::setPublic("cQXLaufwerk", Value(drive));
  qx::setPublic("cQXVerzeichniss", Value(folder + "\\"));
  qx::setPublic("cQXExeVerzeichniss", Value(folder + "\\PROG\\"));
  qx::setPublic("cQXExeLaufwerk", Value(drive));
  qx::setPublic("aINIFirma", Value());
  qx::setPublic("n_lkey", Value(0));
  qx::setPublic("c_hwahl", Value(""));
  qx::lang::registerFunction("BenchDesignerChanges", changes, "QXBENCH");
  static bool built = false;
  if (!built) {
    qx::lang::ClassBuilder<qx::lang::Object>("DsgBenchCaller").var("oAufruf").build();
    built = true;
  }
  qx::gui::setIdleGraceMs(60000);
  qx::gui::driver::useVirtualClock(36000);
}

void run(std::vector<Value> steps) {
  steps.insert(steps.begin(), Value::array({Value("WAIT"), Value(50)}));
  steps.push_back(Value::array({Value("EVAL"), Value("GuiPostEvent(1048580, 27, NIL, oMaske)"), Value("DISPLAY-MASKE")}));
  qx::gui::driver::script(Value::array(steps));
  benchmark::DoNotOptimize(qx::lang::eval("QXPROJEKT_DESIGNER('BENCH300.MSK')"));
}

bool check(benchmark::State& state) {
  // The designer must really show the mask: 100 boxes in the display area.
  qx::setPublic("nBenchBoxen", Value(0));
  run({Value::array({Value("EVAL"), Value("nBenchBoxen := LEN(oMaske:childList()) - 1"), Value("DISPLAY-MASKE")})});
  if (qx::lang::getVariable("nBenchBoxen").asInt() != 100) {
    state.SkipWithError("the designer did not show the mask");
    return false;
  }
  return true;
}

void BM_DesignerOpen300(benchmark::State& state) {
  qx::benchutil::TempDir dir("qxdesgbench");
  setUp(dir);
  if (!check(state)) return;
  for (auto _ : state) run({});
}
BENCHMARK(BM_DesignerOpen300)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_DesignerOpen300And10Changes(benchmark::State& state) {
  qx::benchutil::TempDir dir("qxdesgbench");
  setUp(dir);
  if (!check(state)) return;
  for (auto _ : state)
    run({Value::array({Value("EVAL"), Value("BenchDesignerChanges()"), Value("DISPLAY-MASKE")})});
}
BENCHMARK(BM_DesignerOpen300And10Changes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
