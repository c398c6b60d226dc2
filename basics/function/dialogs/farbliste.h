// The owner-drawn colour list box XbpColorListbox of the drawing demo: a
// list box of six blue tones, each item a colour swatch followed by its
// name.  The GUI layer asks for each item's height and has each item drawn
// through the list box's measure and draw slots; the class answers them with
// its methods MeasureItem and DrawItem.  The layer's item states (bit 1
// marked, bit 2 focus) are handed to DrawItem in the bits of the Windows
// owner-draw notification the class reads: 1 selected, 4 disabled, 16 focus.
#pragma once

#include "platform/gui/lists.h"
#include "platform/lang/value.h"

namespace qx::dialogs {

class XbpColorListbox : public gui::ListBox {
 public:
  lang::Value aColors;
  // Fills dims {width, height} in place: height = text height of the first
  // name + 8, width = twice the height.
  void measureItem(lang::Value& dims);
  // Paints one item: info {item, action, state bits, {x1, y1, x2, y2}}.
  void drawItem(const lang::Value& presSpace, const lang::Value& info);
};

// Declares the class (once).  The GUI layer's classes must be declared
// first, so it is declared on first use, not as the library loads.
void registerColorListbox();

}  // namespace qx::dialogs
