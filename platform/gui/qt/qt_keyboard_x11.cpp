// The keyboard on an X server: the lock keys' states from the keyboard's
// indicators (XKB), the down states from the server's keyboard map, and
// key events sent through the XTest extension, so a program switching
// Caps Lock switches it on the screen the user sees.  A connection of its
// own, used under one lock, keeps it apart from Qt's.
#include <QGuiApplication>
#include <memory>
#include <mutex>

#include "platform/gui/keyboard.h"
#include "platform/gui/qt/qt_app.h"

// Xlib's macros (None, Bool, Status, ...) come last, after every Qt header.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace qx::gui::qt {

namespace {

KeySym keysymOf(int vk) {
  if (vk >= 'A' && vk <= 'Z') return XK_a + (vk - 'A');
  if (vk >= '0' && vk <= '9') return XK_0 + (vk - '0');
  if (vk >= 112 && vk <= 123) return XK_F1 + (vk - 112);
  if (vk >= 96 && vk <= 105) return XK_KP_0 + (vk - 96);
  switch (vk) {
    case 8: return XK_BackSpace;
    case 9: return XK_Tab;
    case 13: return XK_Return;
    case 16: return XK_Shift_L;
    case 17: return XK_Control_L;
    case 18: return XK_Alt_L;
    case kVkCapital: return XK_Caps_Lock;
    case 27: return XK_Escape;
    case 32: return XK_space;
    case 33: return XK_Prior;
    case 34: return XK_Next;
    case 35: return XK_End;
    case 36: return XK_Home;
    case 37: return XK_Left;
    case 38: return XK_Up;
    case 39: return XK_Right;
    case 40: return XK_Down;
    case 45: return XK_Insert;
    case 46: return XK_Delete;
    case kVkNumLock: return XK_Num_Lock;
    case kVkScroll: return XK_Scroll_Lock;
    default: return NoSymbol;
  }
}

const char* indicatorOf(int vk) {
  switch (vk) {
    case kVkCapital: return "Caps Lock";
    case kVkNumLock: return "Num Lock";
    case kVkScroll: return "Scroll Lock";
    default: return nullptr;
  }
}

class X11Keyboard : public KeyboardSource {
 public:
  explicit X11Keyboard(Display* d) : display_(d) {}
  ~X11Keyboard() override { XCloseDisplay(display_); }

  int state(int vk) override {
    const KeySym sym = keysymOf(vk);
    if (sym == NoSymbol) return -1;
    std::lock_guard lock(mutex_);
    const KeyCode code = XKeysymToKeycode(display_, sym);
    if (code == 0) return -1;
    int st = 0;
    char keys[32];
    XQueryKeymap(display_, keys);
    if (keys[code / 8] & (1 << (code % 8))) st |= kKeyDown;
    if (const char* name = indicatorOf(vk)) {
      Bool on = False;
      const Atom atom = XInternAtom(display_, name, False);
      if (!XkbGetNamedIndicator(display_, atom, nullptr, &on, nullptr, nullptr)) return -1;
      if (on) st |= kKeyToggled;
    }
    return st;
  }

  bool send(int vk, bool release) override {
    // Print Screen is the program's own: the server has no use for it,
    // and a press without its release would leave the key held there.
    if (vk == kVkSnapshot) return false;
    const KeySym sym = keysymOf(vk);
    if (sym == NoSymbol) return false;
    std::lock_guard lock(mutex_);
    const KeyCode code = XKeysymToKeycode(display_, sym);
    if (code == 0) return false;
    XTestFakeKeyEvent(display_, code, release ? False : True, CurrentTime);
    XSync(display_, False);
    return true;
  }

 private:
  Display* display_;
  std::mutex mutex_;
};

}  // namespace

void installWindowSystemKeyboard() {
  if (QGuiApplication::platformName() != "xcb") return;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return;
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
    XCloseDisplay(d);
    return;
  }
  setKeyboardSource(std::make_shared<X11Keyboard>(d));
}

}  // namespace qx::gui::qt
