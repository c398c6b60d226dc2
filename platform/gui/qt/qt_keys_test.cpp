// Qt key events to the layer's key codes.
#include <gtest/gtest.h>

#include "platform/gui/qt/qt_keys.h"

namespace qx::gui::qt {
namespace {

// The expected codes are written out as numbers instead of being built from the layer's constants,
// so a changed constant or offset shows up here. Ctrl+F1, for example, is 65536 + 112 + 524288 =
// 589936.
TEST(QtKeys, QtKeysGiveTheLayersCodes) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    const char* text;  // UTF-8
    int code;
  };
  // A default-constructed modifier set is empty, so none means no modifier held.
  const Qt::KeyboardModifiers none, shift(Qt::ShiftModifier), ctrl(Qt::ControlModifier), alt(Qt::AltModifier);
  const Case cases[] = {
      {Qt::Key_A, none, "a", 'a'},
      {Qt::Key_A, shift, "A", 'A'},
      {Qt::Key_Adiaeresis, none, "\xc3\xa4", 228},  // ä in the Windows code page
      {Qt::Key_Adiaeresis, shift, "\xc3\x84", 196},
      {Qt::Key_ssharp, none, "\xc3\x9f", 223},
      {Qt::Key_Space, none, " ", 32},
      {Qt::Key_F1, none, "", 65648},
      {Qt::Key_F12, none, "", 65659},
      {Qt::Key_F1, ctrl, "", 589936},
      {Qt::Key_F1, alt, "", 327792},
      {Qt::Key_PageUp, none, "", 65569},
      {Qt::Key_PageDown, none, "", 65570},
      {Qt::Key_End, none, "", 65571},
      {Qt::Key_Home, none, "", 65572},
      {Qt::Key_Left, none, "", 65573},
      {Qt::Key_Up, none, "", 65574},
      {Qt::Key_Right, none, "", 65575},
      {Qt::Key_Down, shift, "", 65576 + 131072},
      {Qt::Key_Insert, none, "", 65581},
      {Qt::Key_Delete, none, "", 65582},
      {Qt::Key_Return, none, "\r", 13},
      {Qt::Key_Enter, none, "\r", 13},
      {Qt::Key_Escape, none, "\x1b", 27},
      {Qt::Key_Tab, none, "\t", 9},
      {Qt::Key_Backtab, shift, "", 131081},
      {Qt::Key_Backspace, none, "\b", 8},
      {Qt::Key_A, ctrl, "\x01", 1},
      {Qt::Key_Z, ctrl, "\x1a", 26},
      {Qt::Key_A, alt, "a", 327745},
      {Qt::Key_Z, alt, "z", 327770},
      {Qt::Key_Shift, shift, "", 0},  // a lone modifier is no key
      {Qt::Key_Control, ctrl, "", 0},
  };
  // The text is decoded from UTF-8 first: the two bytes of ä become one QChar, as keyCode takes
  // only text of length one. EXPECT_EQ lets the remaining rows run after a mismatch, and the
  // message names the row's key.
  for (const Case& c : cases)
    EXPECT_EQ(keyCode(c.key, c.mods, QString::fromUtf8(c.text)), c.code) << "key " << c.key << " text " << c.text;
}

// Checks both edges of a part 20 high: the top row 0 becomes 20 - 1 - 0 = 19 and the bottom row 19
// becomes 0, so rows inside the part stay within 0 to 19.
TEST(QtKeys, MouseRowsCountUpFromTheBottomEdge) {
  EXPECT_EQ(modelY(0, 20), 19);
  EXPECT_EQ(modelY(19, 20), 0);
}

}  // namespace
}  // namespace qx::gui::qt
