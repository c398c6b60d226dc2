// The installed window layer: see fenster.h.
#include "basics/masken/forms/fenster.h"

#include <mutex>

namespace qx::forms {

namespace {
// Built on first use, whatever the order of static initialisation.
std::mutex& layerMutex() {
  static std::mutex m;
  return m;
}
WindowLayer& installed() {
  static WindowLayer l;
  return l;
}
}  // namespace

void installWindowLayer(WindowLayer layer) {
  std::lock_guard lock(layerMutex());
  installed() = std::move(layer);
}

WindowLayer windowLayer() {
  std::lock_guard lock(layerMutex());
  // Copied under the lock; the caller then runs the functions without holding it.
  return installed();
}

}  // namespace qx::forms
