// The owner-drawn colour list box (see farbliste.h).
#include "basics/function/dialogs/farbliste.h"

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

// System colours of the items: selected background, unselected background
// (and selected text), disabled text.
constexpr long kSelectedBack = -32, kBack = -20, kDisabledText = -29;
constexpr int kSelected = 1, kDisabled = 4, kFocus = 16;
// The layer's box fill modes.
constexpr int kFilled = 2, kOutlinedFilled = 3;

Value palette() {
  lang::Values colours;
  for (int i = 0; i < 6; ++i) {
    const int rg = 200 - 40 * i;
    colours.push_back(Value::array({Value(gui::makeRgbCode(rg, rg, 255)), Value("Blue #" + std::to_string(i + 1))}));
  }
  return Value::array(std::move(colours));
}

double at(const Value& a, std::size_t i) {
  return a.isArray() && i < a.arr().items.size() && a.arr().items[i].isNumber() ? a.arr().items[i].asDouble() : 0;
}

}  // namespace

void XbpColorListbox::measureItem(Value& dims) {
  auto ps = std::make_shared<gui::PresSpace>();
  ps->setDevice(gui::desktop());
  ps->lock();
  if (!fontName().empty()) ps->setFont(fontName());
  int w = 0, h = 0;
  ps->textBox(aColors.arr().items[0].arr().items[1].text(), w, h);
  ps->unlock();
  const int height = h + 8;
  if (!dims.isArray()) dims = Value::array({Value(), Value()});
  dims.arr().items.resize(std::max<std::size_t>(dims.arr().items.size(), 2));
  dims.arr().items[0] = Value(2 * height);
  dims.arr().items[1] = Value(height);
}

void XbpColorListbox::drawItem(const Value& presSpace, const Value& info) {
  auto ps = std::dynamic_pointer_cast<gui::PresSpace>(presSpace.object());
  if (!ps || !info.isArray() || info.arr().items.size() < 4) return;
  const auto& it = info.arr().items;
  const long long n = it[0].isNumber() ? it[0].asInt() : 0;
  const long long state = it[2].isNumber() ? it[2].asInt() : 0;
  const Value& r = it[3];
  const double x1 = at(r, 0), y1 = at(r, 1), x2 = at(r, 2), y2 = at(r, 3);
  const double s = (y2 - y1) - 4;
  ps->setAttr(gui::PresSpace::kArea, Value::array({Value((state & kSelected) ? kSelectedBack : kBack)}));
  ps->box(x1, y1, x2, y2, kFilled);
  if (state & kFocus) ps->focusRect(x1, y1, x2, y2);
  if (n < 1 || n > static_cast<long long>(aColors.arr().items.size())) return;
  const Value& entry = aColors.arr().items[static_cast<std::size_t>(n - 1)];
  const double px = x1 + 2, py = y1 + 2, qx = px + 2 * s, qy = py + s;
  ps->setAttr(gui::PresSpace::kArea, Value::array({entry.arr().items[0]}));
  ps->box(px, py, qx, qy, kOutlinedFilled);
  Value textColour = (state & kDisabled) ? Value(kDisabledText) : (state & kSelected) ? Value(kBack) : Value();
  ps->setAttr(gui::PresSpace::kString, Value::array({textColour, Value(), Value(), Value(-1)}));
  if (!fontName().empty()) ps->setFont(fontName());
  ps->string(qx + 8, py + (qy - py) / 2, entry.arr().items[1].text());
}

namespace {

bool declareClass() {
  lang::ClassBuilder<XbpColorListbox> b("XbpColorListbox");
  b.parent("GuiListBox");
  b.member("aColors", &XbpColorListbox::aColors);
  b.method("init", [](XbpColorListbox& l, lang::Args& a) {
    l.init(a);
    {
      std::lock_guard lock(l.mutex);
      l.ownerDraw = true;
    }
    l.aColors = palette();
    std::weak_ptr<XbpColorListbox> self = std::static_pointer_cast<XbpColorListbox>(l.shared_from_this());
    // The layer asks for an item's height and has it drawn through the
    // slots; the state bits become the ones DrawItem reads.
    l.setSlot(gui::Slot::MeasureItem, Value(lang::makeBlock([self](lang::Args&) {
                auto box = self.lock();
                if (!box) return Value();
                Value dims = Value::array({Value(0), Value(0)});
                box->measureItem(dims);
                return dims.arr().items[1];
              })));
    l.setSlot(gui::Slot::DrawItem, Value(lang::makeBlock([self](lang::Args& args) {
                auto box = self.lock();
                if (!box || !args[1].isArray() || args[1].arr().items.size() < 4) return Value();
                const auto& it = args[1].arr().items;
                const long long layer = it[2].isNumber() ? it[2].asInt() : 0;
                const long long bits = ((layer & gui::ListBox::kStateMarked) ? kSelected : 0) |
                                       ((layer & gui::ListBox::kStateFocus) ? kFocus : 0) |
                                       (box->isEnabled() ? 0 : kDisabled);
                box->drawItem(args[0], Value::array({it[0], it[1], Value(bits), it[3]}));
                return Value();
              })));
    return l.self();
  });
  b.method("create", [](XbpColorListbox& l, lang::Args& a) {
    l.create(a);
    for (const Value& e : l.aColors.arr().items) l.addItem(e.arr().items[1].text());
    l.setMark(1, true);
    return l.self();
  });
  b.method("MeasureItem", [](XbpColorListbox& l, lang::Args& a) {
    l.measureItem(a.ref(1));
    return Value();
  });
  b.method("DrawItem", [](XbpColorListbox& l, lang::Args& a) {
    l.drawItem(a[0], a[1]);
    return l.self();
  });
  b.build();
  return true;
}

}  // namespace

void registerColorListbox() {
  static const bool declared = declareClass();
  (void)declared;
}

}  // namespace qx::dialogs
