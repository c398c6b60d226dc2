#include "platform/gui/startup.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/gui/driver.h"
#include "platform/gui/queue.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/os/library.h"

namespace qx::gui {

namespace {
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}
}  // namespace

std::string chosenBackend() {
  std::string forced = env("QX_GUI");
  if (forced == "qt" || forced == "headless") return forced;
  return env("DISPLAY").empty() && env("WAYLAND_DISPLAY").empty() ? "headless" : "qt";
}

namespace {
// The program's own main, run by withStartScript.
ProgramMain gProgramMain = nullptr;

// Every program first runs the command texts of the file QX_GUI_SCRIPT
// names (a scripted run: the virtual clock, the input steps), then itself.
int withStartScript(int argc, char** argv) {
  try {
    driver::runStartScript();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "QX_GUI_SCRIPT: %s\n", e.what());
    return 1;
  }
  return gProgramMain(argc, argv);
}
}  // namespace

namespace {
std::mutex endMutex;
ProcessEndHook& endHook() {
  static ProcessEndHook h;
  return h;
}
}  // namespace

void setProcessEndHook(ProcessEndHook hook) {
  std::lock_guard lock(endMutex);
  endHook() = std::move(hook);
}

void endProcess(int exitCode) {
  ProcessEndHook hook;
  {
    std::lock_guard lock(endMutex);
    hook = endHook();
  }
  std::fflush(nullptr);
  if (hook && hook(exitCode)) {
    // The backend's thread ends the process; this thread only waits.
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
  std::exit(exitCode);
}

int runWithBackend(int argc, char** argv, ProgramMain programMain) {
  gProgramMain = programMain;
  if (chosenBackend() != "qt") return withStartScript(argc, argv);
  std::string error;
  if (lang::loadLibrary(kQtBackendLibrary, &error)) {
    // The library is loaded now; find its entry among the loaded objects.
    for (const std::string& file : lang::libraryCandidates(kQtBackendLibrary)) {
      auto entry = reinterpret_cast<BackendEntry>(os::loadedSymbol(file, kQtBackendEntry));
      if (entry) {
        // On a display without a start script a person answers the forms.
        const char* qpa = std::getenv("QT_QPA_PLATFORM");
        const std::string platform = qpa ? qpa : "";
        const bool screen = platform.rfind("offscreen", 0) != 0 && platform.rfind("minimal", 0) != 0;
        const char* script = std::getenv("QX_GUI_SCRIPT");
        setUserPresent(screen && !(script && *script));
        return entry(argc, argv, withStartScript);
      }
    }
    error = "no entry " + std::string(kQtBackendEntry);
  }
  std::fprintf(stderr, "GUI: the Qt backend cannot be loaded (%s); running headless\n", error.c_str());
  return withStartScript(argc, argv);
}

}  // namespace qx::gui
