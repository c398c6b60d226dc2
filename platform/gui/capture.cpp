/*
 * Keeps one weak reference to the part that holds the mouse and redirects motion and button-up
 * events to it. captureMouse sets or clears the reference, mouseCapture drops it once the holder
 * is unusable, and routedByCapture answers a changed copy of the event.
 */
#include "platform/gui/capture.h"

#include <mutex>

#include "platform/gui/runtime.h"

namespace qx::gui {

using lang::Value;

namespace {
std::mutex captureMutex;
std::weak_ptr<Part> holder;
}  // namespace

bool captureMouse(Part& p, bool on) {
  std::lock_guard lock(captureMutex);
  if (!on) {
    if (holder.lock().get() == &p) holder.reset();
    return true;
  }
  if (!acceptsInput(p)) return false;
  holder = p.ref();
  return true;
}

PartRef mouseCapture() {
  PartRef h;
  {
    std::lock_guard lock(captureMutex);
    h = holder.lock();
  }
  if (h && (h->status() != 1 || !h->isVisible())) {
    std::lock_guard lock(captureMutex);
    // The holder is compared again because the lock was released for the checks, and another part
    // may have taken the capture since.
    if (holder.lock() == h) holder.reset();
    return nullptr;
  }
  return h;
}

Event routedByCapture(const Event& e) {
  if (e.code != ev::kMotion && e.code != ev::kLbUp) return e;
  const PartRef h = mouseCapture();
  if (!h || !e.target || h == e.target) return e;
  Event r = e;
  r.target = h;
  // The position from the part it was meant for into the holder's.
  if (e.mp1.isArray() && e.mp1.arr().items.size() >= 2 && e.mp1.arr().items[0].isNumber() &&
      e.mp1.arr().items[1].isNumber()) {
    int tx = 0, ty = 0, hx = 0, hy = 0;
    e.target->desktopPos(tx, ty);
    h->desktopPos(hx, hy);
    r.mp1 = Value::array({Value(e.mp1.arr().items[0].asDouble() + tx - hx), Value(e.mp1.arr().items[1].asDouble() + ty - hy)});
  }
  return r;
}

}  // namespace qx::gui
