#include "platform/gui/startup.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "platform/lang/registry.h"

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

int runWithBackend(int argc, char** argv, ProgramMain programMain) {
  if (chosenBackend() != "qt") return programMain(argc, argv);
  std::string error;
  if (lang::loadLibrary(kQtBackendLibrary, &error)) {
    // The library is loaded now; find its entry among the loaded objects.
    for (const std::string& file : lang::libraryCandidates(kQtBackendLibrary)) {
      void* h = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
      if (!h) continue;
      auto entry = reinterpret_cast<BackendEntry>(dlsym(h, kQtBackendEntry));
      if (entry) return entry(argc, argv, programMain);
    }
    error = "no entry " + std::string(kQtBackendEntry);
  }
  std::fprintf(stderr, "GUI: the Qt backend cannot be loaded (%s); running headless\n", error.c_str());
  return programMain(argc, argv);
}

}  // namespace qx::gui
