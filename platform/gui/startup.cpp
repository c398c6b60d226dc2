#include "platform/gui/startup.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/driver.h"
#include "platform/gui/queue.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/os/library.h"
#include "platform/os/path.h"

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

// The backend's file beside the program, then beside the library holding
// this code, then by the loader's own search path.  The full paths come
// first because a dlopen that runs through an interceptor (the sanitizer
// build's) no longer searches the run path of the library that called it.
std::vector<std::string> backendFiles() {
  std::vector<std::string> out;
  const std::string places[] = {os::programNativePath(),
                                os::objectPathOf(reinterpret_cast<const void*>(&chosenBackend))};
  for (const std::string& path : places) {
    const auto slash = path.rfind('/');
    if (path.empty() || path[0] != '/' || slash == std::string::npos) continue;
    std::string file = path.substr(0, slash + 1) + kQtBackendLibrary;
    bool seen = false;
    for (const std::string& o : out) seen = seen || o == file;
    if (!seen && os::nativeFileExists(file)) out.push_back(std::move(file));
  }
  out.emplace_back(kQtBackendLibrary);
  return out;
}

BackendEntry loadBackend(std::string& error) {
  for (const std::string& file : backendFiles()) {
    std::string why;
    if (!lang::loadLibrary(file, &why)) {
      error += (error.empty() ? "" : "; ") + why;
      continue;
    }
    // The library is loaded now; its entry is looked up in it.
    if (auto entry = reinterpret_cast<BackendEntry>(os::loadedSymbol(file, kQtBackendEntry))) return entry;
    error = file + ": no entry " + std::string(kQtBackendEntry);
    return nullptr;
  }
  return nullptr;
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
  // This thread's tables are closed here: the thread that ends the
  // process may be another one.
  lang::runProcessEndWork();
  std::fflush(nullptr);
  if (hook && hook(exitCode)) {
    // The backend's thread ends the process; this thread only waits.
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
  lang::exitProcess(exitCode);
}

namespace {
int runChosenBackend(int argc, char** argv, StartWork startWork) {
  if (chosenBackend() != "qt") {
    if (startWork) startWork();
    return withStartScript(argc, argv);
  }
  std::string error;
  BackendEntry entry = loadBackend(error);
  // Begun only now: threads running beside the loading of the library and
  // Qt behind it slow it down by more than they gain.
  if (startWork) startWork();
  if (entry) {
    // On a display without a start script a person answers the forms.
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    const std::string platform = qpa ? qpa : "";
    const bool screen = platform.rfind("offscreen", 0) != 0 && platform.rfind("minimal", 0) != 0;
    const char* script = std::getenv("QX_GUI_SCRIPT");
    setUserPresent(screen && !(script && *script));
    return entry(argc, argv, withStartScript);
  }
  std::fprintf(stderr, "GUI: the Qt backend cannot be loaded (%s); running headless\n", error.c_str());
  return withStartScript(argc, argv);
}
}  // namespace

int runWithBackend(int argc, char** argv, ProgramMain programMain, StartWork startWork) {
  gProgramMain = programMain;
  // The program's end: threads it started may still run.
  lang::exitProcess(runChosenBackend(argc, argv, startWork));
}

}  // namespace qx::gui
