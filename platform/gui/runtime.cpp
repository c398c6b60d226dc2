#include "platform/gui/runtime.h"

#include <algorithm>
#include <atomic>

#include "platform/gui/window.h"

namespace qx::gui {

// ---- backends ----------------------------------------------------------------

void HeadlessBackend::notify(Part& p, const std::string& what) {
  std::lock_guard lock(mutex_);
  // Only the newest calls are kept: a long run must not grow without bound.
  if (calls_.size() >= 100000) calls_.erase(calls_.begin(), calls_.begin() + 50000);
  calls_.emplace_back(p.id, what);
}

std::vector<std::string> HeadlessBackend::calls(int partId) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& [id, what] : calls_)
    if (id == partId) out.push_back(what);
  return out;
}

namespace {
std::atomic<Backend*> currentBackend{nullptr};

struct State {
  std::mutex mutex;
  std::weak_ptr<Part> active;
  bool activeByDefault = false;
  // The last window that took the activity from another one, and that one.
  std::weak_ptr<Part> taker, takenFrom;
  std::vector<std::weak_ptr<Part>> modal;
  std::vector<std::string> shown;
};
State& state() {
  static auto* s = new State;
  return *s;
}
}  // namespace

HeadlessBackend& headlessBackend() {
  static auto* b = new HeadlessBackend;
  return *b;
}

Backend& backend() {
  Backend* b = currentBackend.load();
  return b ? *b : headlessBackend();
}

void setBackend(Backend* b) { currentBackend.store(b); }

PartRef desktop() {
  static PartRef d = [] {
    PartRef p;
    if (const lang::ClassDef* c = lang::findClass("GuiDesktop")) p = std::static_pointer_cast<Part>(c->instantiate());
    return p ? p : std::make_shared<Desktop>();
  }();
  return d;
}

// ---- active and modal windows ------------------------------------------------

PartRef activeWindow() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.active.lock();
}

void setActiveWindow(const PartRef& p) {
  // A window nobody sees takes no keys: a window made active while it was
  // shown for a moment (a background task's form built and hidden again)
  // and given the activity back later stays behind, the activity stays
  // where it is.
  if (p && p->isWindow() && p->isTopLevel() && !p->visibleFlag()) return;
  State& s = state();
  std::lock_guard lock(s.mutex);
  PartRef before = s.active.lock();
  if (p && before && before != p) {
    s.taker = p;
    s.takenFrom = before;
  }
  s.active = p;
  s.activeByDefault = false;
}

PartRef activeWindowTakenFrom(const Part* p) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.taker.lock().get() == p ? s.takenFrom.lock() : nullptr;
}

void activeWindowGone(const Part* p) {
  if (activeWindow().get() != p) return;
  auto open = [](const PartRef& w) { return w && w->status() == 1 && w->visibleFlag() && w->isWindow(); };
  PartRef next;
  for (PartRef o = p->owner(); o && !next; o = o->owner()) {
    if (open(o)) next = o;
    if (o.get() == p) break;
  }
  if (!next) {
    const std::vector<PartRef> all = desktop()->childList();
    for (auto it = all.rbegin(); it != all.rend() && !next; ++it)
      if (it->get() != p && open(*it)) next = *it;
  }
  State& s = state();
  std::lock_guard lock(s.mutex);
  // Another thread may have activated a window meanwhile: that one stays.
  if (s.active.lock().get() != p) return;
  s.active = next;
  s.activeByDefault = next != nullptr;
}

bool activeWindowByDefault() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.activeByDefault && s.active.lock();
}

void pushModal(const PartRef& p) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  for (auto& w : s.modal)
    if (w.lock() == p) return;
  s.modal.push_back(p);
  s.active = p;
  s.activeByDefault = false;
}

void removeModal(const Part* p) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.modal.erase(std::remove_if(s.modal.begin(), s.modal.end(),
                               [p](auto& w) { auto q = w.lock(); return !q || q.get() == p; }),
                s.modal.end());
}

PartRef topModal() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  for (auto it = s.modal.rbegin(); it != s.modal.rend(); ++it)
    if (auto p = it->lock(); p && p->status() == 1) return p;
  return nullptr;
}

bool acceptsInput(Part& p) {
  for (PartRef q = p.ref(); q && q != desktop(); q = q->parent())
    if (!q->isEnabled() || !q->visibleFlag() || q->status() != 1) return false;
  PartRef m = topModal();
  if (!m) return true;
  PartRef top = p.topLevel();
  // The modal window itself and the windows it owns (directly or through
  // others) take input; everything behind it is refused.
  for (PartRef w = top; w; w = w->owner())
    if (w == m) return true;
  return false;
}

// ---- log ---------------------------------------------------------------------------

void logShown(std::string text) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (s.shown.size() >= 10000) s.shown.erase(s.shown.begin());
  s.shown.push_back(std::move(text));
}

std::vector<std::string> takeShownLog() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  std::vector<std::string> out;
  out.swap(s.shown);
  return out;
}

// The runtime's version text names the backend that shows the windows, so
// an error log written under Qt does not claim a headless run.
std::string versionText() { return std::string("Version 2.00 (") + backend().name() + ")"; }

}  // namespace qx::gui
