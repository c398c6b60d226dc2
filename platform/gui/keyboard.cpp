#include "platform/gui/keyboard.h"

#include <array>
#include <mutex>

#include "platform/gui/controls.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"

namespace qx::gui {

namespace {

struct Model {
  std::mutex mutex;
  std::array<std::uint8_t, 256> states{};
  std::array<bool, 256> pressedSinceAsked{};
  std::shared_ptr<KeyboardSource> source;
};
Model& model() {
  static auto* m = new Model;
  return *m;
}

bool isLockKey(int vk) { return vk == kVkCapital || vk == kVkNumLock || vk == kVkScroll; }
std::size_t slot(int vk) { return static_cast<std::size_t>(vk & 0xFF); }

std::shared_ptr<KeyboardSource> source() {
  std::lock_guard lock(model().mutex);
  return model().source;
}

}  // namespace

int keyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  if (auto s = source()) {
    const int st = s->state(vk);
    if (st >= 0) return st;
  }
  std::lock_guard lock(model().mutex);
  return model().states[slot(vk)];
}

bool asyncKeyDown(int vk) {
  if (vk < 0 || vk > 255) return false;
  bool pressed;
  {
    std::lock_guard lock(model().mutex);
    pressed = model().pressedSinceAsked[slot(vk)];
    model().pressedSinceAsked[slot(vk)] = false;
  }
  return pressed || (keyState(vk) & kKeyDown) != 0;
}

std::string keyboardState() {
  std::string s(256, '\0');
  for (int vk = 0; vk < 256; ++vk) s[static_cast<std::size_t>(vk)] = static_cast<char>(keyState(vk) & 0xFF);
  return s;
}

bool setKeyboardState(const std::string& states) {
  if (states.size() < 256) return false;
  std::lock_guard lock(model().mutex);
  for (std::size_t i = 0; i < 256; ++i) model().states[i] = static_cast<std::uint8_t>(states[i]);
  return true;
}

void keyEvent(int vk, int scan, int flags) {
  if (vk < 0 || vk > 255) return;
  const bool release = (flags & kKeyEventUp) != 0;
  // The picture is on the clipboard before the press can be seen, so a
  // watcher that sees the key finds the picture.
  if (!release && vk == kVkSnapshot) screenPictureToClipboard(scan != 0);
  if (auto s = source(); s && s->send(vk, release)) {
    std::lock_guard lock(model().mutex);
    if (!release) model().pressedSinceAsked[slot(vk)] = true;
  } else {
    std::lock_guard lock(model().mutex);
    std::uint8_t& st = model().states[slot(vk)];
    if (release) {
      st = static_cast<std::uint8_t>(st & ~kKeyDown);
    } else if (vk == kVkSnapshot) {
      // Print Screen acts on its press and is never held: it counts as
      // pressed until asked, without a down state a missing release would
      // leave behind.
      model().pressedSinceAsked[slot(vk)] = true;
    } else {
      if (isLockKey(vk) && !(st & kKeyDown)) st ^= kKeyToggled;
      st |= kKeyDown;
      model().pressedSinceAsked[slot(vk)] = true;
    }
  }
}

void setModelKeyState(int vk, int state) {
  if (vk < 0 || vk > 255) return;
  std::lock_guard lock(model().mutex);
  model().states[slot(vk)] = static_cast<std::uint8_t>(state & 0xFF);
  if (state & kKeyDown) model().pressedSinceAsked[slot(vk)] = true;
}

void setKeyboardSource(std::shared_ptr<KeyboardSource> s) {
  std::lock_guard lock(model().mutex);
  model().source = std::move(s);
}

// GuiTestKeyState(nVirtKey, nState): the model's state of the key (bits 1
// toggled, 128 down), as a test or a command text sets it.  Returns the
// state the program now reads.
QX_FUNCTION(GuiTestKeyState) {
  const int vk = static_cast<int>(lang::args::intOr(args[0], -1));
  if (vk < 0 || vk > 255) lang::args::argError("GuiTestKeyState", args);
  setModelKeyState(vk, static_cast<int>(lang::args::intOr(args[1], 0)));
  return lang::Value(static_cast<long long>(keyState(vk)));
}

}  // namespace qx::gui
