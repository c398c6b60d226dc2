// The accounting program's start on the demo company, as whole process runs
// driven by a start script: start -> login prompt (answered with Esc, so the
// program ends there) and start -> login -> main window with its menu bar
// ready (then ended from the menu).  The difference of the two is the time
// from the login to the main window.  Headless, and with the Qt backend
// offscreen.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_util.h"
#include "platform/os/process.h"

namespace {

namespace fs = std::filesystem;

struct Setup {
  qx::benchutil::TempDir dir{"qxfwin_bench"};
  std::string program;
  Setup() {
    const fs::path build = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
    program = (build / "demo/QX5/qxfwin").string();
    fs::create_directories(fs::path(dir.native()) / "QX5");
    fs::copy(build / "demo/QX5/FIRMA1", fs::path(dir.native()) / "QX5/FIRMA1", fs::copy_options::recursive);
    ::setenv("QX_DRIVE_Q", (build / "demo").c_str(), 1);
    ::setenv("QX_DRIVE_R", dir.native().c_str(), 1);
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

void runWith(benchmark::State& state, const char* gui, const std::string& steps) {
  Setup& s = setup();
  const std::string script = s.dir.native() + "/SKRIPT.TXT";
  std::ofstream(script) << "GuiTestClock(36000)\nGuiTestScript({" << steps << "})\n";
  ::setenv("QX_GUI_SCRIPT", script.c_str(), 1);
  ::setenv("QX_GUI", gui, 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  for (auto _ : state) {
    qx::os::ProcessResult r = qx::os::startProgram(s.program, {"/D=R:/TEMP=R:\\TEMP\\"}, true);
    if (!r.started || r.exitCode != 0) state.SkipWithError("qxfwin did not end normally");
  }
}

void BM_StartToLoginPrompt(benchmark::State& state, const char* gui) { runWith(state, gui, "27"); }
void BM_StartToMainWindow(benchmark::State& state, const char* gui) {
  runWith(state, gui, "\"demo\", 13, {\"MENUBAR\", \"System\", \"Ende\"}");
}

}  // namespace

BENCHMARK_CAPTURE(BM_StartToLoginPrompt, headless, "headless")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_StartToMainWindow, headless, "headless")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_StartToLoginPrompt, qt_offscreen, "qt")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_StartToMainWindow, qt_offscreen, "qt")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
