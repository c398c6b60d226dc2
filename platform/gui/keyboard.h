// The keyboard's key states, in the Windows virtual-key numbering the
// programs use (20 Caps Lock, 144 Num Lock, 145 Scroll Lock, 44 Print
// Screen, 65-90 the letters, 112-123 F1-F12, ...).  A key's state is a
// number: bit 1 is the toggle state of a lock key, bit 128 is set while the
// key is held down.
//
// Without a window system the states are a model of the process: a key
// event sent by the program presses or releases the key there (a press of
// a lock key that is up switches its toggle), and a test sets a state with
// GuiTestKeyState.  On an X server the Qt backend installs a source of its
// own: the lock keys' states come from the keyboard's indicators, the down
// states from the keyboard map, and key events go to the server as if
// typed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qx::gui {

inline constexpr int kVkCapital = 20, kVkSnapshot = 44, kVkNumLock = 144, kVkScroll = 145;
inline constexpr int kKeyToggled = 1, kKeyDown = 128;
// Flags of a key event: the extended-key flag and the release.
inline constexpr int kKeyEventExtended = 1, kKeyEventUp = 2;

// Where key states come from and key events go.
class KeyboardSource {
 public:
  virtual ~KeyboardSource() = default;
  // The key's state (bits kKeyToggled, kKeyDown); -1 when this source
  // does not know the key, which then answers from the process's model.
  virtual int state(int vk) = 0;
  // Sends a press or release; false when the key cannot be sent here.
  virtual bool send(int vk, bool release) = 0;
};

// The key's state as the program sees it.
int keyState(int vk);
// Nonzero when the key is down now or was pressed since the last ask.
bool asyncKeyDown(int vk);
// The states of all 256 keys, one character each in code order.
std::string keyboardState();
// Sets the states of all keys from 256 characters (fewer: false).  On an
// X server only the model changes; the server's own state stays.
bool setKeyboardState(const std::string& states);
// A key event: a press (a lock key that is up switches its toggle) or a
// release (flags with kKeyEventUp).  Print Screen is never held: its press
// only counts as pressed for asyncKeyDown, and puts the screen's picture on
// the clipboard as the window system does (scan code 0 the whole screen,
// otherwise the active window).  The scan code is carried for the
// record; the key is named by its virtual-key code.
void keyEvent(int vk, int scan, int flags);

// The model's state of a key, as a test sets it (headless).
void setModelKeyState(int vk, int state);
// Installs the window system's source (nullptr: the model alone).
void setKeyboardSource(std::shared_ptr<KeyboardSource> source);

}  // namespace qx::gui
