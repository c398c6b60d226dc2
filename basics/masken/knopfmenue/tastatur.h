// Posting keys to the focused element (QxProjekt_PostAppEvent, registered
// by name): an ordinary element gets a keyboard event addressed to the
// target; the host of components (the rich-text control) gets the key as
// the installation's key table (QXPROJEKT.MSK [KEYBELEGUNG] TAB, rows
// {key, virtual-key expression, scan-code expression [, shift]}) types it,
// and keys without a row scroll, zoom or type into the control of the
// rich-text element held in the variable oText.
#pragma once

#include <vector>

namespace qx::knopfmenue {

// One simulated key stroke: virtual key, scan code, 0 down or 2 up.
struct KeyStroke {
  int vk = 0, scan = 0, flags = 0;
  bool operator==(const KeyStroke&) const = default;
};

// The strokes typed since the last call (tests check the key table's use).
std::vector<KeyStroke> takeKeyStrokes();

}  // namespace qx::knopfmenue
