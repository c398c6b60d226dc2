// XbpSplitbar: a splitter bar between two neighbouring windows, dragged with
// the left mouse button along one axis (Orientation 0: a horizontal bar,
// moved up and down; any other value: a vertical bar, moved left and right).
// While the button is down the bar holds the mouse capture, shows
// background colour 8 and follows the mouse; the grab point is fixed by the
// first motion of a drag.  The movement is handed on to the neighbours by
// AdjustClients: the Predecessor (below or left of the bar) grows by it, the
// Successor moves and shrinks by it, neither below zero size; a movement
// beyond a neighbour's extent is cut before the bar moves.  With Liveredraw
// (the default) every move of a drag adjusts the neighbours at once (SetPos
// keeps the position before the move in aOldPos; a SetPos outside a drag
// moves the bar alone); without it the bar moves alone,
// clamped against the neighbours, and they follow once at the release.
#include <cmath>

#include "platform/gui/capture.h"
#include "platform/gui/controls.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"

namespace qx::tabbrowser {

namespace {

using lang::Args;
using lang::Value;

Value pair(double a, double b) { return Value::array({Value(a), Value(b)}); }
double coord(const Value& v, std::size_t i) {
  return v.isArray() && v.arr().items.size() > i && v.arr().items[i].isNumber() ? v.arr().items[i].asDouble() : 0;
}
Value copyPair(const Value& v) { return v.isArray() ? pair(coord(v, 0), coord(v, 1)) : Value(); }

class Splitbar : public gui::Static {
 public:
  bool horizontal() {
    const Value o = var("Orientation");
    return o.isNumber() && o.asDouble() == 0;
  }
  // The axis the bar moves along: 0 x (a vertical bar), 1 y (a horizontal one).
  std::size_t axis() { return horizontal() ? 1 : 0; }

  // The movement cut so that neither neighbour's extent gets negative.
  double clamped(double delta) {
    const std::size_t k = axis();
    const gui::PartRef pre = gui::partOf(var("Predecessor")), suc = gui::partOf(var("Successor"));
    if (delta < 0 && pre) {
      const gui::Rect r = pre->rect();
      const double extent = k ? r.h : r.w;
      if (-delta > extent) delta = -extent;
    }
    if (delta > 0 && suc) {
      const gui::Rect r = suc->rect();
      const double extent = k ? r.h : r.w;
      if (delta > extent) delta = extent;
    }
    return delta;
  }

  // Hands the movement from aOldPos to the new position on to the
  // neighbours; the new position is corrected in place when it is cut.
  void adjustClients(Value& newPos) {
    const std::size_t k = axis();
    const Value old = var("aOldPos");
    if (!newPos.isArray() || newPos.arr().items.size() < 2 || !old.isArray()) return;
    // The bar stores whole pixels (cut toward zero); the neighbours move by
    // what the bar will move, or a fraction lost on one side shifts the
    // successor's far edge.
    const double delta = clamped(gui::toPixel(coord(newPos, k)) - gui::toPixel(coord(old, k)));
    newPos.arr().items[k] = Value(coord(old, k) + delta);
    if (const gui::PartRef pre = gui::partOf(var("Predecessor"))) {
      const gui::Rect r = pre->rect();
      if (k) pre->setSize(r.w, r.h + delta);
      else pre->setSize(r.w + delta, r.h);
    }
    if (const gui::PartRef suc = gui::partOf(var("Successor"))) {
      const gui::Rect r = suc->rect();
      if (k) {
        suc->setPosAndSize(r.x, r.y + delta, r.w, r.h - delta);
      } else {
        suc->setPosAndSize(r.x + delta, r.y, r.w - delta, r.h);
        if (const gui::PartRef parent = suc->parent()) parent->invalidate();
      }
    }
  }

  void setPosition(Value to) {
    if (!to.isArray() || to.arr().items.size() < 2) return;
    const gui::Rect r = rect();
    if (var("Liveredraw").isTrue()) {
      setVar("aOldPos", pair(r.x, r.y));
      // Only a drag moves the neighbours: a form that places the bar (and
      // its neighbours) itself would otherwise move them twice.
      if (var("lHasCapture").isTrue()) adjustClients(to);
    } else if (const Value start = var("aOldPos"); start.isArray() && var("lHasCapture").isTrue()) {
      // Without live redraw the neighbours follow at the release: the bar
      // goes no further than they can follow.
      const std::size_t k = axis();
      to.arr().items[k] = Value(coord(start, k) + clamped(coord(to, k) - coord(start, k)));
    }
    setPos(coord(to, 0), coord(to, 1));
  }

  Value setPosMethod(const Value& to) {
    setPosition(copyPair(to));
    return Value(true);
  }

  Value lbDown(const Value& mp1, const Value& mp2) {
    if (gui::captureMouse(*this, true)) {
      setVar("lHasCapture", Value(true));
      toFront();
      setVar("aStartPos", Value());
      Value before = setColorBG(Value(8));
      setVar("ColorBG", before.isNil() ? Value(-15) : before);
      if (!var("Liveredraw").isTrue()) {
        const gui::Rect r = rect();
        setVar("aOldPos", pair(r.x, r.y));
      }
    }
    gui::Static::onRole(gui::Slot::LbDown, mp1, mp2);
    return self();
  }

  Value motion(const Value& at) {
    if (!var("lHasCapture").isTrue() || !at.isArray()) return self();
    if (!var("aStartPos").isArray()) setVar("aStartPos", copyPair(at));
    const bool live = var("Liveredraw").isTrue();
    if (live) gui::captureMouse(*this, false);
    const Value start = var("aStartPos");
    const gui::Rect r = rect();
    const std::size_t k = axis();
    Value to = pair(r.x, r.y);
    to.arr().items[k] = Value((k ? r.y : r.x) + coord(at, k) - coord(start, k));
    callSetPos(to);
    if (live) gui::captureMouse(*this, true);
    return self();
  }

  Value lbUp() {
    if (var("lHasCapture").isTrue()) {
      gui::captureMouse(*this, false);
      setVar("lHasCapture", Value(false));
      setVar("aStartPos", Value());
      setColorBG(var("ColorBG"));
      if (!var("Liveredraw").isTrue() && var("aOldPos").isArray()) {
        const gui::Rect r = rect();
        Value now = pair(r.x, r.y);
        adjustClients(now);
        setPos(coord(now, 0), coord(now, 1));
      }
    }
    return self();
  }

  // SetPos through the method table, so a subclass's replacement is reached.
  void callSetPos(const Value& to) {
    Value a1 = to, a2(true);
    Value* slots[] = {&a1, &a2};
    Args args(slots, 2);
    lang::objectCall(self(), "setPos", args);
  }
};

const lang::ClassDef& buildSplitbar() {
  lang::ClassBuilder<Splitbar> b("XbpSplitbar");
  b.parent("GuiStatic");
  for (const char* n : {"aSize", "lHasCapture", "ColorBG", "aStartPos", "aOldPos", "aPos1", "aPos2", "Predecessor",
                        "Successor", "Orientation", "Liveredraw"})
    b.var(n);
  b.method("init", [](Splitbar& s, Args& a) {
    s.init(a);
    s.setVar("aSize", a[3].isArray() ? copyPair(a[3]) : pair(0, 0));
    s.setVar("Orientation", Value(1));
    s.setVar("Liveredraw", Value(true));
    s.setVar("lHasCapture", Value(false));
    return s.self();
  });
  b.method("create", [](Splitbar& s, Args& a) {
    if (a[3].isArray()) s.setVar("aSize", copyPair(a[3]));
    Value size = s.var("aSize");
    if (!size.isArray()) size = pair(0, 0);
    size.arr().items[s.horizontal() ? 1 : 0] = Value(8);
    s.setVar("aSize", size);
    lang::ArgList c{a[0], a[1], a[2], size, a[4], a[5]};
    s.create(c.args());
    s.setPointer(s.horizontal() ? 9 : 8);
    return s.self();
  });
  b.method("lbDown", [](Splitbar& s, Args& a) { return s.lbDown(a[0], a[1]); });
  b.method("lbUp", [](Splitbar& s, Args&) { return s.lbUp(); });
  b.method("lbClick", [](Splitbar& s, Args&) { return s.lbUp(); });
  b.method("lbDblClick", [](Splitbar& s, Args&) { return s.lbUp(); });
  b.method("motion", [](Splitbar& s, Args& a) { return s.motion(a[0]); });
  b.method("setPos", [](Splitbar& s, Args& a) { return s.setPosMethod(a[0]); });
  // AdjustClients(@aNewPos): the array is corrected in place when cut.
  b.method("AdjustClients", [](Splitbar& s, Args& a) {
    Value& to = a.ref(0);
    s.adjustClients(to);
    return s.self();
  });
  return b.build();
}

const lang::ClassDef& splitbarClass() {
  static const lang::ClassDef& c = buildSplitbar();
  return c;
}

}  // namespace

}  // namespace qx::tabbrowser

QX_FUNCTION(XbpSplitbar) { return qx::tabbrowser::splitbarClass().classObject(); }
