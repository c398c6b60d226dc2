// The keyboard state functions: thin wrappers in the Windows names the
// definition data and expressions call (GetKeyState, GetAsyncKeyState,
// GetKeyboardState, SetKeyboardState, keybd_event, SendInput), the lock
// keys Caps Lock, Num Lock and Scroll Lock read or switched, and the test
// whether a key is held down.  The states come from the GUI layer's
// keyboard (gui/keyboard.h): the X server's where the program runs on one,
// otherwise the process's own model.
#include <cstdint>
#include <string>

#include "basics/function/helpers/dialog_hooks.h"
#include "platform/gui/keyboard.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"

namespace qx {

using lang::Value;

namespace {

int zahl(const Value& v) { return v.isNumber() ? static_cast<int>(v.asInt()) : 0; }

// The lock key's toggle state before the call; lOn switches it when it
// differs (a press and a release).
bool sperrTaste(lang::Args& args, int vk, int scan) {
  const bool an = (gui::keyState(vk) & gui::kKeyToggled) != 0;
  if (args.size() == 0 || !args[0].isLogical()) return an;
  const bool soll = args[0].logical();
  if (soll == an) return an;
  // Caps Lock is read once more before it is switched on: a switch made
  // meanwhile is not undone.
  if (vk == gui::kVkCapital && soll && (gui::keyState(vk) & gui::kKeyToggled)) return an;
  gui::keyEvent(vk, scan, gui::kKeyEventExtended);
  gui::keyEvent(vk, scan, gui::kKeyEventExtended | gui::kKeyEventUp);
  return an;
}

std::uint32_t le(const std::string& s, std::size_t at, std::size_t width) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < width; ++i)
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
  return v;
}

}  // namespace

QX_FUNCTION(GetKeyState) { return Value(static_cast<long long>(gui::keyState(zahl(args[0])))); }

QX_FUNCTION(GetAsyncKeyState) { return Value(gui::asyncKeyDown(zahl(args[0])) ? 1LL : 0LL); }

// GetKeyboardState(@cKeyState): 256 characters, one per virtual key.  A
// text passed by value leaves the caller's variable as it was.
QX_FUNCTION(GetKeyboardState) {
  const std::string s = gui::keyboardState();
  if (args.size() > 0 && args.isByRef(0)) args.ref(0) = Value(s);
  return Value(1LL);
}

QX_FUNCTION(SetKeyboardState) {
  const Value& v = args[0];
  return Value(v.isText() && gui::setKeyboardState(v.text()) ? 1LL : 0LL);
}

QX_FUNCTION(keybd_event) {
  gui::keyEvent(zahl(args[0]), zahl(args[1]), zahl(args[2]));
  return Value();
}

// SendInput(nInputs, cInputs, nSize): keyboard input records of nSize
// bytes each (input type 1 in 4 bytes, virtual key and scan code in 2 bytes
// each, the flags in 4 bytes, then time and extra information).  Records of
// another type, or that do not fit the text, are not sent; the result is
// the number of events inserted.
QX_FUNCTION(SendInput) {
  const int n = zahl(args[0]);
  const int groesse = zahl(args[2]);
  const std::string s = args[1].isText() ? args[1].text() : std::string();
  if (n <= 0 || groesse < 12) return Value(0LL);
  long long gesendet = 0;
  for (int i = 0; i < n; ++i) {
    const std::size_t at = static_cast<std::size_t>(i) * static_cast<std::size_t>(groesse);
    if (at + static_cast<std::size_t>(groesse) > s.size()) break;
    if (le(s, at, 4) != 1) continue;
    gui::keyEvent(static_cast<int>(le(s, at + 4, 2)), static_cast<int>(le(s, at + 6, 2)),
                  static_cast<int>(le(s, at + 8, 4)));
    ++gesendet;
  }
  return Value(gesendet);
}

QX_FUNCTION(Capslock) { return Value(sperrTaste(args, gui::kVkCapital, 58)); }
QX_FUNCTION(Numlock) { return Value(sperrTaste(args, gui::kVkNumLock, 69)); }
QX_FUNCTION(ScrollLock) { return Value(sperrTaste(args, gui::kVkScroll, 70)); }

QX_FUNCTION(KeyState) {
  if (args.size() == 0 || args[0].isNil()) {
    QxMsgBox("No key was specified");
    return Value();
  }
  return Value((gui::keyState(zahl(args[0])) & gui::kKeyDown) != 0);
}

}  // namespace qx
