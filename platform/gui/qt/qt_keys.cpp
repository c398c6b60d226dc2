/*
 * Sorts a key press by kind, and the first match decides: special keys, then the fixed control
 * keys, then letters with Ctrl or Alt, and last the typed text. Only that last step reads the
 * text, so a plain or shifted letter gets its case from there.
 */
#include "platform/gui/qt/qt_keys.h"

#include "platform/gui/event.h"
#include "platform/os/codepage.h"

namespace qx::gui::qt {

namespace {
constexpr int kShift = 131072, kAlt = 262144, kCtrl = 524288;

// The virtual key of a special key (0: not a special key).
int virtualKey(int k) {
  if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return 112 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
  }
}

// The three values are distinct bits, so sums stay unambiguous: Shift+Ctrl gives 655360.
int offsets(Qt::KeyboardModifiers m) {
  int o = 0;
  if (m & Qt::ShiftModifier) o += kShift;
  if (m & Qt::AltModifier) o += kAlt;
  if (m & Qt::ControlModifier) o += kCtrl;
  return o;
}
}  // namespace

int keyCode(int k, Qt::KeyboardModifiers mods, const QString& text) {
  mods &= (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
  if (int vk = virtualKey(k)) return key::kVirtual + vk + offsets(mods);
  switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return key::kEnter;
    case Qt::Key_Escape: return key::kEsc;
    case Qt::Key_Backspace: return key::kBackspace;
    case Qt::Key_Tab: return key::kTab + offsets(mods);
    // Qt reports Shift+Tab as a key of its own; Shift is forced in, giving 9 + 131072 = 131081
    // even if the modifiers lack it.
    case Qt::Key_Backtab: return key::kTab + offsets(mods | Qt::ShiftModifier);
    default: break;
  }
  if (k >= Qt::Key_A && k <= Qt::Key_Z) {
    // Tested before Alt, so Ctrl+Alt+A gives 1.
    if (mods & Qt::ControlModifier) return k - Qt::Key_A + 1;
    if (mods & Qt::AltModifier) return kAlt + key::kVirtual + k;
  }
  // Empty text, or a character needing two UTF-16 units, ends as 0.
  if (text.size() == 1) {
    char32_t u = text.at(0).unicode();
    if (u >= 32 && u != 127) {
      int c = os::fromUnicode(os::CodePage::Cp1252, u);
      if (c > 0) return c;
    }
  }
  return 0;
}

}  // namespace qx::gui::qt
