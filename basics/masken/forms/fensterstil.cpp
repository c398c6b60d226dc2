// Window style words behind window handles.  The form runtime of the
// original switched Windows style bits of its windows (GetWindowLongA,
// SetWindowLongA, SetWindowPos of USER32); here a window handle is the
// part's id, and each handle keeps its two style words (index -16 the
// style, -20 the extended style) for as long as the part lives.  The one
// style bit that changes what is shown, the layered bit 524288 of the
// extended style, is paired with the opacity set by
// SetLayeredWindowAttributes.
#include <map>
#include <mutex>

#include "basics/masken/forms/objekt.h"
#include "platform/gui/part.h"
#include "platform/gui/window.h"
#include "platform/lang/registry.h"

namespace qx::forms {

using lang::Value;

namespace {

constexpr long long kStyle = -16, kExStyle = -20;

struct Handle {
  std::weak_ptr<gui::Part> part;
  long long style = 0, exStyle = 0;
};

std::mutex& tableMutex() {
  static std::mutex m;
  return m;
}
std::map<long long, Handle>& table() {
  static std::map<long long, Handle> t;
  return t;
}

// The entry of a live window; nullptr for an unknown or ended one.
// REQUIRES: tableMutex held.
Handle* entry(long long hwnd) {
  auto it = table().find(hwnd);
  if (it == table().end()) return nullptr;
  if (it->second.part.expired()) {
    table().erase(it);
    return nullptr;
  }
  return &it->second;
}

long long number(const Value& v) { return v.isNumber() ? static_cast<long long>(v.asDouble()) : 0; }

}  // namespace

// The window handle of a part (made on first request; 0 for no part).
long long windowHandle(const Value& window) {
  gui::PartRef p = gui::partOf(window);
  if (!p) return 0;
  std::lock_guard lock(tableMutex());
  Handle& h = table()[p->id];
  if (h.part.expired()) h = Handle{p, 0, 0};
  return p->id;
}

long long GetWindowLongA(long long hwnd, long long index) {
  std::lock_guard lock(tableMutex());
  Handle* h = entry(hwnd);
  if (!h) return 0;
  return index == kStyle ? h->style : index == kExStyle ? h->exStyle : 0;
}

long long SetWindowLongA(long long hwnd, long long index, long long value) {
  std::lock_guard lock(tableMutex());
  Handle* h = entry(hwnd);
  if (!h || (index != kStyle && index != kExStyle)) return 0;
  long long& word = index == kStyle ? h->style : h->exStyle;
  long long before = word;
  word = value;
  return before;
}

// The frame change is the part's own business here: nothing to announce.
long long SetWindowPos(long long hwnd) {
  std::lock_guard lock(tableMutex());
  return entry(hwnd) ? 1 : 0;
}

long long XbpSetOSWindowStyle(long long hwnd, long long style, bool set, bool extended) {
  const long long index = extended ? kExStyle : kStyle;
  const long long current = GetWindowLongA(hwnd, index);
  const long long result = SetWindowLongA(hwnd, index, set ? (current | style) : (current & ~style));
  SetWindowPos(hwnd);
  return result;
}

// Opacity of a layered window: alpha 0-255 when flag 2 is given.
bool SetLayeredWindowAttributes(long long hwnd, long long alpha, long long flags) {
  gui::PartRef p;
  {
    std::lock_guard lock(tableMutex());
    Handle* h = entry(hwnd);
    if (!h || !(h->exStyle & 524288)) return false;
    p = h->part.lock();
  }
  auto dlg = std::dynamic_pointer_cast<gui::Dialog>(p);
  if (!dlg || !(flags & 2)) return false;
  lang::objectSet(dlg->self(), "opacity", Value(static_cast<double>(std::clamp(alpha, 0LL, 255LL)) / 255.0));
  return true;
}

QX_FUNCTION(GetWindowLongA) { return Value(GetWindowLongA(number(args[0]), number(args[1]))); }
QX_FUNCTION(SetWindowLongA) { return Value(SetWindowLongA(number(args[0]), number(args[1]), number(args[2]))); }
QX_FUNCTION(SetWindowPos) { return Value(SetWindowPos(number(args[0]))); }
QX_FUNCTION(XbpSetOSWindowStyle) {
  return Value(XbpSetOSWindowStyle(number(args[0]), number(args[1]), !(args[2].isLogical() && !args[2].logical()),
                                   args[3].isLogical() && args[3].logical()));
}
QX_FUNCTION(SetLayeredWindowAttributes) {
  return Value(SetLayeredWindowAttributes(number(args[0]), number(args[2]), number(args[3])));
}

}  // namespace qx::forms
