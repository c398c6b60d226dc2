#include "platform/gui/input.h"

#include "platform/gui/capture.h"
#include "platform/gui/controls.h"
#include "platform/gui/lists.h"
#include "platform/gui/menus.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/gui/window.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/os/codepage.h"

namespace qx::gui::input {

using lang::Value;

namespace {
Value middle(const PartRef& p, Value pos) {
  if (!pos.isNil()) return pos;
  Rect r = p->rect();
  return Value::array({Value(r.w / 2), Value(r.h / 2)});
}

void activate(const PartRef& p) {
  PartRef top = p->topLevel();
  if (top && top != activeWindow()) {
    setActiveWindow(top);
    top->post(ev::kActivate);
  }
}

void focusOn(const PartRef& p) {
  if (!p->acceptsFocus()) return;
  if (auto t = p->thread()) t->setFocus(p);
}
}  // namespace

PartRef keyTarget() {
  PartRef w = topModal();
  if (!w) w = activeWindow();
  if (!w) return nullptr;
  if (auto t = w->thread())
    if (PartRef f = t->focus(); f && f->status() == 1 && f->topLevel() == w) return f;
  return w;
}

bool keyTo(const PartRef& p, int code) {
  if (!p || !acceptsInput(*p)) return false;
  p->post(ev::kKeyboard, Value(code));
  return true;
}

bool key(int code) { return keyTo(keyTarget(), code); }

bool type(const std::string& modelText) {
  for (unsigned char c : modelText) {
    int k = os::fromUnicode(os::CodePage::Cp1252, os::toUnicode(os::CodePage::Cp850, c));
    if (!key(k)) return false;
  }
  return true;
}

bool press(const PartRef& p, Value pos) {
  if (!p || !acceptsInput(*p)) return false;
  pos = middle(p, pos);
  activate(p);
  p->post(ev::kLbDown, pos);
  focusOn(p);
  return true;
}

// Motion and button-up: refused only when neither the part nor the part
// holding the capture takes input.
namespace {
bool takesMouse(const PartRef& p) {
  if (!p) return false;
  if (acceptsInput(*p)) return true;
  const PartRef h = mouseCapture();
  return h && acceptsInput(*h);
}
}  // namespace

bool release(const PartRef& p, Value pos) {
  if (!takesMouse(p)) return false;
  pos = middle(p, pos);
  p->post(ev::kLbUp, pos);
  p->post(ev::kLbClick, pos);
  return true;
}

bool motion(const PartRef& p, Value pos) {
  if (!takesMouse(p)) return false;
  p->post(ev::kMotion, middle(p, pos));
  return true;
}

bool click(const PartRef& p, Value pos) {
  if (!p || !acceptsInput(*p)) return false;
  pos = middle(p, pos);
  press(p, pos);
  p->post(ev::kLbUp, pos);
  p->post(ev::kLbClick, pos);
  return true;
}

bool doubleClickOnly(const PartRef& p, Value pos) {
  if (!p || !acceptsInput(*p)) return false;
  p->post(ev::kLbDblClick, middle(p, pos));
  return true;
}

bool doubleClick(const PartRef& p, Value pos) {
  if (!click(p, pos)) return false;
  return doubleClickOnly(p, pos);
}

bool rightClick(const PartRef& p, Value pos) {
  if (!p || !acceptsInput(*p)) return false;
  pos = middle(p, pos);
  activate(p);
  p->post(ev::kRbDown, pos);
  p->post(ev::kRbUp, pos);
  p->post(ev::kRbClick, pos);
  return true;
}

bool wheel(const PartRef& p, int delta) {
  if (!p || !acceptsInput(*p)) return false;
  p->post(ev::kWheel, middle(p, {}), Value::array({Value(0), Value(delta)}));
  return true;
}

bool close(const PartRef& w) {
  if (!w || !acceptsInput(*w)) return false;
  w->post(ev::kClose);
  return true;
}

bool move(const PartRef& w, double x, double y) {
  if (!w || !acceptsInput(*w)) return false;
  Rect old = w->rect();
  w->setPos(x, y);
  Rect now = w->rect();
  w->post(ev::kWindowChanged, Value::array({Value(old.x), Value(old.y)}), Value::array({Value(now.x), Value(now.y)}));
  return true;
}

// A drag of the window's frame, as the window system reports one: the frame
// is grabbed (the window changed; moving an edge may move the model's
// lower-left origin), the button goes down on it, the size changes while
// the border moves, and the mouse moves on after the button is released.
// Forms lay themselves out again on that sequence.  A window with a fixed
// frame has no border to drag.
bool resize(const PartRef& w, double width, double height) {
  if (!w || !acceptsInput(*w)) return false;
  if (auto* d = dynamic_cast<Dialog*>(w.get()); d && !d->userSizable()) return false;
  Rect old = w->rect();
  w->setSize(width, height);
  Rect now = w->rect();
  const Value corner = Value::array({Value(now.w > 0 ? now.w - 1 : 0), Value(0)});
  w->post(ev::kWindowChanged, Value::array({Value(old.x), Value(old.y)}), Value::array({Value(now.x), Value(now.y)}));
  w->post(ev::kLbDown, corner);
  w->post(ev::kResize, Value::array({Value(old.w), Value(old.h)}), Value::array({Value(now.w), Value(now.h)}));
  w->post(ev::kMotion, corner);
  return true;
}

bool frameState(const PartRef& w, int state) {
  auto* d = dynamic_cast<Dialog*>(w.get());
  if (!d || !acceptsInput(*w)) return false;
  Rect old = w->rect();
  d->setFrameState(state);
  Rect now = w->rect();
  w->post(ev::kWindowChanged, Value(state));
  if (old.w != now.w || old.h != now.h)
    w->post(ev::kResize, Value::array({Value(old.w), Value(old.h)}), Value::array({Value(now.w), Value(now.h)}));
  return true;
}

bool scroll(const PartRef& bar, int command, int pos) {
  auto* sb = dynamic_cast<ScrollBar*>(bar.get());
  if (!sb || !acceptsInput(*bar)) return false;
  sb->userScroll(command, pos);
  return true;
}

bool selectItem(const PartRef& p, int n, bool doubleClick) {
  if (!p || !acceptsInput(*p)) return false;
  if (auto* l = dynamic_cast<ListBox*>(p.get())) {
    if (n < 1 || n > l->count()) return false;
    focusOn(p);
    l->userSelect(n, doubleClick);
    return true;
  }
  if (auto* c = dynamic_cast<ComboBox*>(p.get())) {
    if (n < 1 || n > c->list()->count()) return false;
    c->userPick(n);
    return true;
  }
  return false;
}

bool selectTreePath(const PartRef& tree, const std::string& path) {
  auto* t = dynamic_cast<TreeView*>(tree.get());
  if (!t || !acceptsInput(*tree)) return false;
  auto item = t->findPath(path);
  if (!item) return false;
  focusOn(tree);
  t->markItem(item);
  return true;
}

bool toolButton(const PartRef& bar, const std::string& key) {
  auto* t = dynamic_cast<ToolBar*>(bar.get());
  return t && t->userClick(key);
}

namespace {

// Checks a {format, data} pair.
bool formatPaar(const Value& e) {
  return e.isArray() && e.arr().items.size() == 2 && e.arr().items[0].isNumber();
}

// The pairs of the data object (a copy made when it was built).
const Value* paarFuer(const lang::Object& o, const Value& format) {
  const Value& formate = o.var("aFormate");
  if (!formate.isArray() || !format.isNumber()) return nullptr;
  for (const Value& e : formate.arr().items)
    if (formatPaar(e) && e.arr().items[0].asInt() == format.asInt()) return &e.arr().items[1];
  return nullptr;
}

const lang::ClassDef& dragDataKlasse() {
  static const lang::ClassDef& klasse = [&]() -> const lang::ClassDef& {
    lang::ClassBuilder<lang::Object> b("GuiDragData");
    b.var("aFormate");
    b.method("QueryGetFormat", [](lang::Object& o, lang::Args& a) { return Value(paarFuer(o, a[0]) != nullptr); });
    b.method("GetData", [](lang::Object& o, lang::Args& a) {
      const Value* d = paarFuer(o, a[0]);
      return d ? *d : Value();
    });
    return b.build();
  }();
  return klasse;
}

}  // namespace

Value dragData(const Value& formate) {
  Value kopie = Value::newArray();
  if (formate.isArray())
    for (const Value& e : formate.arr().items)
      if (formatPaar(e)) kopie.arr().items.push_back(Value::array({e.arr().items[0], e.arr().items[1]}));
  lang::ObjectRef o = dragDataKlasse().instantiate();
  o->setVar("aFormate", kopie);
  return Value(o);
}

bool dragDrop(const PartRef& p, const Value& formate, Value pos) {
  if (!p || !acceptsInput(*p)) return false;
  const Value daten = dragData(formate);
  const Value& paare = daten.object()->var("aFormate");
  if (paare.arr().items.empty()) return false;
  pos = middle(p, std::move(pos));
  p->post(ev::kDragEnter, pos, daten);
  p->post(ev::kDrop, paare.arr().items[0].arr().items[1], pos);
  return true;
}

bool drop(const PartRef& p, const Value& files) {
  return dragDrop(p, Value::array({Value::array({Value(drop::kFiles), files})}));
}

}  // namespace qx::gui::input

// GuiDragDrop(oPart, aFormate): a user's drag of the data onto the part, for
// scripts (aFormate: {{nFormat, xData}, ...}, the first format offered
// first).  True when the part took it.
QX_FUNCTION(GuiDragDrop) {
  const qx::gui::PartRef p = qx::gui::partOf(args.size() > 0 ? args[0] : qx::lang::Value());
  return qx::lang::Value(qx::gui::input::dragDrop(p, args.size() > 1 ? args[1] : qx::lang::Value()));
}
