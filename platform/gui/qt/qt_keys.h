// Qt key and mouse input turned into the key codes and positions of the
// GUI layer: printable keys give their Windows-1252 code, special keys
// 65536 + their virtual key, with +131072 Shift, +262144 Alt, +524288 Ctrl;
// Ctrl+A..Z give 1..26 and Alt+A..Z 327745..327770.
#pragma once

#include <QString>
#include <Qt>

namespace qx::gui::qt {

// The key code for a Qt key event; 0 for keys that are no input of their
// own (a lone modifier, an unknown key).
int keyCode(int qtKey, Qt::KeyboardModifiers mods, const QString& text);

// A mouse position inside a part of height h (Qt: y down from the top) as
// the model sees it (y up from the bottom edge).
inline int modelY(int qtY, int h) { return h - 1 - qtY; }

}  // namespace qx::gui::qt
