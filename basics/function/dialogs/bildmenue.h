// The owner-drawn image menu XbpImageMenu of the drawing demo and the
// painting of an owner-drawn menu bar (MeasureMenubarItem, DrawMenubarItem).
//
// An image menu has a coloured bar down its left side with a title that
// reads upwards, an optional bitmap per item, captions with their mnemonic
// and a shortcut text (after a tab) at the right end, thin separators and a
// light-blue box on the selected item.  Its methods MeasureItem and
// DrawItem size and paint one item into a presentation space; a caption is
// written from its box's left edge at the box's vertical middle without its
// "~".  Fill modes in the presentation space: 1 outline, 2 filled, 3 both.
#pragma once

#include "platform/gui/menus.h"
#include "platform/lang/value.h"

namespace qx::dialogs {

class XbpImageMenu : public gui::Menu {
 public:
  lang::Value ItemImages, ItemWidth{0}, FontWidth{0}, FontHeight{0}, BarFont, BarWidth{0}, BarText{""};
  void createMenu(lang::Args& a);
  lang::Value addImageItem(const lang::Value& item, const lang::Value& imageNumber);
  void measureItem(long long n, lang::Value& dims);
  void drawItem(const lang::Value& presSpace, const lang::Value& info);
};

// Declares the class (once, on first use: its parent is the GUI layer's).
void registerImageMenu();

}  // namespace qx::dialogs
