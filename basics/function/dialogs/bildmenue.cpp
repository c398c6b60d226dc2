// The owner-drawn image menu and menu bar (see bildmenue.h).
#include "basics/function/dialogs/bildmenue.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/gui/graphics.h"
#include "platform/gui/presspace.h"
#include "platform/gui/runtime.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"

namespace qx::dialogs {

using lang::Value;

namespace {

// Fill modes handed to PresSpace::box; the selected item's box uses 3 to get its frame and its
// filling in one call.
constexpr int kOutline = 1, kFilled = 2, kOutlinedFilled = 3;
// A bit within an item's style, so it is tested with a mask and may stand beside other bits.
constexpr int kSeparatorStyle = 4;
// The first two are bits of the draw action, the third is a bit of the item state. Action and
// state are separate numbers, so the equal values of kDrawEntire and kSelected do not clash.
constexpr long long kDrawEntire = 1, kSelectionChanged = 2, kSelected = 1;
const long kPage = gui::makeRgbCode(245, 245, 255), kBar = gui::makeRgbCode(200, 200, 255),
           kFrame = gui::makeRgbCode(124, 124, 255);
constexpr long kShortcutText = -17, kBarItemSelected = -20, kBarItem = -53;

// Anything that is not a number counts as 0, so sizes never set and malformed draw information do
// not stop the measuring or painting.
double num(const Value& v) { return v.isNumber() ? v.asDouble() : 0; }
// The index counts from 0, and a missing element or a value that is no array gives 0.
double at(const Value& a, std::size_t i) {
  return a.isArray() && i < a.arr().items.size() ? num(a.arr().items[i]) : 0;
}

// Item widths and bar titles are measured with this font, so the measuring code has to keep using
// the same one.
std::string desktopFont() { return gui::desktop()->effectiveFont(); }

std::string without(std::string s, char c) {
  s.erase(std::remove(s.begin(), s.end(), c), s.end());
  return s;
}

// An item's caption: its text, or its submenu's title; none otherwise.
bool captionOf(const gui::Menu::Item& item, std::string& out) {
  // A submenu wins over the item's own caption. It counts as captioned even when its title is no
  // text; out is then emptied. When the function returns false, out is left as it was, so callers
  // start with an empty string.
  if (item.submenu) {
    out = item.submenu->title.isText() ? item.submenu->title.text() : std::string();
    return true;
  }
  if (item.caption.isText()) {
    out = item.caption.text();
    return true;
  }
  return false;
}

// Either mark is enough: the item's separator flag or the style bit. An item of style 4 is thus a
// separator even if it has a caption.
bool isSeparator(const gui::Menu::Item& item) { return item.separator || (item.style & kSeparatorStyle) != 0; }

// A caption written into its box: from the left edge at the vertical
// middle, the mnemonic mark not shown.
void writeCaption(gui::PresSpace& ps, double x1, double y1, double y2, const std::string& text) {
  // Only "~" is taken out here. A tab with its shortcut has to be cut off by the caller, as
  // drawItem does.
  ps.string(x1, y1 + (y2 - y1) / 2, without(text, '~'));
}

// Passes an attribute array with the colour as its only element.
void setColour(gui::PresSpace& ps, gui::PresSpace::Family f, long colour) {
  ps.setAttr(f, Value::array({Value(colour)}));
}

}  // namespace

// Takes the metrics and then creates the menu. BarText must be set before this runs: drawItem
// reads the title anew at each page painting, but the bar's width and font are fixed here. Without
// a title BarWidth and ItemWidth keep their values, 0 after Init, and no bar is laid out.
void XbpImageMenu::createMenu(lang::Args& a) {
  const gui::FontMetrics fm = gui::backend().metrics(desktopFont());
  FontWidth = Value(fm.width);
  FontHeight = Value(fm.height);
  const std::string bar = BarText.isText() ? BarText.text() : std::string();
  if (!bar.empty()) {
    auto font = std::make_shared<gui::Font>();
    font->create("20.Arial");
    BarFont = Value(std::static_pointer_cast<lang::Object>(font));
    // The title runs upwards, so the height of its font is what it takes up in width.
    BarWidth = Value(font->metrics.height);
    int w = 0, h = 0;
    gui::textExtent(desktopFont(), bar, w, h);
    // First value for the widest item, which measureItem may raise. With a bar of 30, a title 60
    // wide and a font width of 7 it is 30 + 60 + 56 + 15 = 161.
    ItemWidth = Value(num(BarWidth) + w + 8 * fm.width + 15);
  }
  create(a);
}

// Adds the item and its image in step. ItemImages runs parallel to the item list, so an item
// without an image gets an empty entry too; otherwise drawItem would show later images beside the
// wrong items.
Value XbpImageMenu::addImageItem(const Value& item, const Value& imageNumber) {
  Value image;
  if (imageNumber.isNumber()) {
    auto bitmap = std::make_shared<gui::Bitmap>();
    // A resource that does not load leaves the item without an image.
    if (bitmap->loadResource(static_cast<int>(imageNumber.asInt())) && bitmap->info.width > 0)
      image = Value(std::static_pointer_cast<lang::Object>(bitmap));
  }
  if (!ItemImages.isArray()) ItemImages = Value::newArray();
  ItemImages.arr().items.push_back(image);
  return Value(addItem(item));
}

// Fills dims with width and height for item n, counted from 1. An n outside the list leaves the
// values in dims alone, though dims is made an array of at least two elements first.
void XbpImageMenu::measureItem(long long n, Value& dims) {
  if (!dims.isArray()) dims = Value::array({Value(0), Value(0)});
  // A longer array keeps its length and its further elements; only a shorter one grows.
  dims.arr().items.resize(std::max<std::size_t>(dims.arr().items.size(), 2));
  const auto list = items();
  if (n < 1 || n > static_cast<long long>(list.size())) return;
  const Item& item = list[static_cast<std::size_t>(n - 1)];
  if (isSeparator(item)) {
    // A separator takes the widest width known so far, so its result depends on which items were
    // measured before it.
    dims.arr().items[0] = ItemWidth;
    dims.arr().items[1] = Value(5);
    return;
  }
  std::string text;
  double width;
  if (!captionOf(item, text)) {
    // An item with neither caption nor separator mark is sized from ItemWidth itself, plus the bar
    // and some room.
    width = num(BarWidth) + num(ItemWidth) + 20 + 8 * num(FontWidth);
  } else {
    int w = 0, h = 0;
    // Both marks are removed but the shortcut stays, so "~Open...\tCtrl+O" is measured as
    // "Open...Ctrl+O" and the width has room for caption and shortcut.
    gui::textExtent(desktopFont(), without(without(text, '~'), '\t'), w, h);
    width = num(BarWidth) + w + 8 * num(FontWidth) + 20;
  }
  dims.arr().items[0] = Value(width);
  dims.arr().items[1] = Value(num(FontHeight) + 10);
  // Only captioned items raise the maximum. The width of an item without caption already contains
  // ItemWidth, so storing it would make the menu wider with every measuring.
  if (captionOf(item, text) && width > num(ItemWidth)) ItemWidth = Value(width);
}

// Paints one item from info, which holds the item number from 1, the action bits, the state bits
// and the box {x1, y1, x2, y2}. The order is page and bar, bitmap, selection box, then text or
// line, since later steps paint over earlier ones. Incomplete information or an unknown number
// paints nothing.
void XbpImageMenu::drawItem(const Value& presSpace, const Value& info) {
  auto ps = std::dynamic_pointer_cast<gui::PresSpace>(presSpace.object());
  if (!ps || !info.isArray() || info.arr().items.size() < 4) return;
  const auto& it = info.arr().items;
  const long long n = static_cast<long long>(num(it[0]));
  long long action = static_cast<long long>(num(it[1]));
  const long long state = static_cast<long long>(num(it[2]));
  const double x1 = at(it[3], 0), y1 = at(it[3], 1), x2 = at(it[3], 2), y2 = at(it[3], 3);
  const double bar = num(BarWidth);
  // boxLeft moves right by 26 when a bitmap is present, while textLeft already includes these 26.
  // Captions therefore line up whether or not their item has an image.
  double boxLeft = x1 + bar + 5;
  const double textLeft = x1 + bar + 31, right = x2 - 5, top = y2 - 1;
  const auto list = items();
  if (n < 1 || n > static_cast<long long>(list.size())) return;
  const Item& item = list[static_cast<std::size_t>(n - 1)];
  // The image list may be shorter than the item list; such an item is drawn without an image.
  Value image = ItemImages.isArray() && n <= static_cast<long long>(ItemImages.arr().items.size())
                    ? ItemImages.arr().items[static_cast<std::size_t>(n - 1)]
                    : Value();
  auto bitmap = image.isObject() ? std::dynamic_pointer_cast<gui::Bitmap>(image.object()) : nullptr;

  // The first item also paints the background of the whole menu. This covers everything drawn
  // earlier, so in a full repaint item 1 has to come before the others.
  if ((action & kDrawEntire) && n == 1) {
    gui::PartRef device = ps->device();
    const gui::Rect page = device ? device->rect() : gui::Rect{};
    setColour(*ps, gui::PresSpace::kArea, kPage);
    ps->box(0, 0, page.w, page.h, kFilled);
    setColour(*ps, gui::PresSpace::kArea, kBar);
    ps->box(0, 0, bar, page.h, kFilled);
    const std::string barText = BarText.isText() ? BarText.text() : std::string();
    if (!barText.empty()) {
      // String attributes and font belong to the presentation space, not to this call. They are
      // kept and put back, or the captions that follow would also be written upwards in the bar's
      // font.
      const Value before = ps->attr(gui::PresSpace::kString);
      const std::string fontBefore = ps->font();
      if (auto f = BarFont.isObject() ? std::dynamic_pointer_cast<gui::Font>(BarFont.object()) : nullptr)
        ps->setFont(f->compoundName);
      // Upwards: the direction vector (0, 10).
      ps->setAttr(gui::PresSpace::kString,
                  Value::array({Value(kPage), Value(), Value(), Value(), Value::array({Value(0), Value(10)})}));
      ps->string(0, 5, barText);
      ps->setAttr(gui::PresSpace::kString, before);
      ps->setFont(fontBefore);
    }
    // The page filling has just wiped the item's box, so it is painted again even if only a full
    // drawing was asked for: action 1 becomes 3.
    action |= kSelectionChanged;
  }
  if (bitmap) {
    const double h = bitmap->info.height;
    // Centres the image between y1 and top. With y1 = 100, top = 119 and an image 16 high, it
    // starts at 100 + (19 - 16) / 2 = 101.5.
    ps->bitmap(bitmap->source, x1 + bar + 10, y1 + (top - y1 - h) / 2, x1 + bar + 10 + bitmap->info.width,
               y1 + (top - y1 - h) / 2 + h);
  }
  if (action & kSelectionChanged) {
    int fill;
    if (state & kSelected) {
      setColour(*ps, gui::PresSpace::kLine, kFrame);
      if (bitmap) {
        // Only an outline goes around the image, because the bitmap is already drawn and a filled
        // box would cover it. The filled box then starts to the right of it.
        ps->box(boxLeft, y1, boxLeft + 26, top, kOutline);
        boxLeft += 26;
      }
      setColour(*ps, gui::PresSpace::kArea, kBar);
      fill = kOutlinedFilled;
    } else {
      if (bitmap) {
        setColour(*ps, gui::PresSpace::kLine, kPage);
        // Redraws the same outline in the page colour, which removes the frame left from an
        // earlier selection.
        ps->box(boxLeft, y1, boxLeft + 26, top, kOutline);
        boxLeft += 26;
      }
      setColour(*ps, gui::PresSpace::kArea, kPage);
      fill = kFilled;
    }
    ps->box(boxLeft, y1, right, top, fill);
  }
  std::string text;
  if (captionOf(item, text) && !isSeparator(item)) {
    // Text after the first tab is the shortcut. It is written near the right edge with attributes
    // of its own, which are put back before the caption follows.
    if (const std::size_t tab = text.find('\t'); tab != std::string::npos) {
      const std::string shortcut = text.substr(tab + 1);
      text = text.substr(0, tab);
      const Value before = ps->attr(gui::PresSpace::kString);
      ps->setAttr(gui::PresSpace::kString, Value::array({Value(kShortcutText), Value(), Value(2), Value(-1),
                                                         Value::array({Value(1), Value(0)})}));
      ps->string(right - 5, y1 + (top - y1) / 2, shortcut);
      ps->setAttr(gui::PresSpace::kString, before);
    }
    writeCaption(*ps, textLeft + 5, y1, top, text);
  } else {
    // Reached by separators and also by items without any caption; both show a thin line at
    // mid-height.
    setColour(*ps, gui::PresSpace::kLine, kFrame);
    ps->line(boxLeft + 5, y1 + (top - y1) / 2, x2 - 15, y1 + (top - y1) / 2);
  }
}

namespace {

// The submenu of a menu-bar item and its title without "~".
std::string barTitle(const Value& menuBar, long long n) {
  auto bar = std::dynamic_pointer_cast<gui::Menu>(menuBar.object());
  if (!bar) return {};
  const auto list = bar->items();
  if (n < 1 || n > static_cast<long long>(list.size())) return {};
  std::string text;
  // The result can be ignored because text starts empty and stays so when the item has no caption.
  captionOf(list[static_cast<std::size_t>(n - 1)], text);
  return without(text, '~');
}

bool declareClass() {
  lang::ClassBuilder<XbpImageMenu> b("XbpImageMenu");
  b.parent("GuiMenu");
  b.member("ItemImages", &XbpImageMenu::ItemImages);
  b.member("ItemWidth", &XbpImageMenu::ItemWidth);
  b.member("FontWidth", &XbpImageMenu::FontWidth);
  b.member("FontHeight", &XbpImageMenu::FontHeight);
  b.member("BarFont", &XbpImageMenu::BarFont);
  b.member("BarWidth", &XbpImageMenu::BarWidth);
  b.member("BarText", &XbpImageMenu::BarText);
  // Resets the fields before the base class initialises, so that createMenu starts from zero sizes
  // and an empty title.
  b.method("Init", [](XbpImageMenu& m, lang::Args& a) {
    m.ItemImages = Value::newArray();
    m.ItemWidth = m.BarWidth = m.FontWidth = m.FontHeight = Value(0);
    m.BarText = Value("");
    m.init(a);
    return m.self();
  });
  b.method("Create", [](XbpImageMenu& m, lang::Args& a) {
    m.createMenu(a);
    return m.self();
  });
  // Lets go of the font and the bitmaps before the menu itself is destroyed. Items added
  // afterwards start a new image list.
  b.method("Destroy", [](XbpImageMenu& m, lang::Args&) {
    m.BarFont = Value();
    m.ItemImages = Value::newArray();
    m.destroy();
    return m.self();
  });
  b.method("AddItem", [](XbpImageMenu& m, lang::Args& a) { return m.addImageItem(a[0], a[1]); });
  b.method("MeasureItem", [](XbpImageMenu& m, lang::Args& a) {
    // An item number that is no number becomes 0, which measureItem passes over. The second
    // argument is taken by reference so that the sizes reach the caller's array.
    m.measureItem(a[0].isNumber() ? a[0].asInt() : 0, a.ref(1));
    return m.self();
  });
  b.method("DrawItem", [](XbpImageMenu& m, lang::Args& a) {
    m.drawItem(a[0], a[1]);
    return m.self();
  });
  b.build();
  return true;
}

}  // namespace

void registerImageMenu() {
  // The local static lets the declaration run once, however often this is called.
  static const bool declared = declareClass();
  (void)declared;
}

}  // namespace qx::dialogs

// MeasureMenubarItem(dialog, menu bar, item number, @dimensions).
QX_FUNCTION(MeasureMenubarItem) {
  const std::string title = qx::dialogs::barTitle(args[1], args[2].isNumber() ? args[2].asInt() : 0);
  int w = 0, h = 0;
  const std::string font = qx::gui::desktop()->effectiveFont();
  qx::gui::textExtent(font, title, w, h);
  qx::lang::Value& dims = args.ref(3);
  // Replaces the caller's array as a whole, so unlike in measureItem its former length does not
  // matter.
  dims = qx::lang::Value::array({qx::lang::Value(w), qx::lang::Value(qx::gui::backend().metrics(font).width + 10)});
  return args[1];
}

// DrawMenubarItem(dialog, menu bar, presentation space, draw information).
QX_FUNCTION(DrawMenubarItem) {
  auto ps = std::dynamic_pointer_cast<qx::gui::PresSpace>(args[2].object());
  const qx::lang::Value& info = args[3];
  // Without a presentation space or with incomplete information nothing is painted, and the menu
  // bar is returned as in the normal case.
  if (!ps || !info.isArray() || info.arr().items.size() < 4) return args[1];
  const auto& it = info.arr().items;
  const long long state = it[2].isNumber() ? it[2].asInt() : 0;
  const double x1 = qx::dialogs::at(it[3], 0), y1 = qx::dialogs::at(it[3], 1), x2 = qx::dialogs::at(it[3], 2),
               y2 = qx::dialogs::at(it[3], 3);
  qx::dialogs::setColour(*ps, qx::gui::PresSpace::kArea,
                         (state & qx::dialogs::kSelected) ? qx::dialogs::kBarItemSelected : qx::dialogs::kBarItem);
  // Visual themes are not a thing of this desktop: the whole box is filled.
  ps->box(x1, y1, x2, y2, qx::dialogs::kFilled);
  ps->setAttr(qx::gui::PresSpace::kString,
              qx::lang::Value::array({qx::lang::Value(), qx::lang::Value(), qx::lang::Value(), qx::lang::Value(-1)}));
  // Uses the same title function as MeasureMenubarItem, so the text painted is the one that was
  // measured.
  qx::dialogs::writeCaption(*ps, x1 + 5, y1, y2, qx::dialogs::barTitle(args[1], it[0].isNumber() ? it[0].asInt() : 0));
  return args[1];
}
