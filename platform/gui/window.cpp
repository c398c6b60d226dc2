/*
 * Derives a dialog's client area from its outer rectangle and keeps the inner drawing area matched
 * to it when the menu bar or frame state changes. frame() gets the border sizes from the backend,
 * clientSize() subtracts them and layout() writes the result into the drawing area. State changes
 * set their fields in a short block under the mutex; layout() and the notices to the backend
 * follow once it is released, because layout() takes the same mutex again through drawingArea()
 * and frame().
 */
#include "platform/gui/window.h"

#include <algorithm>

#include "platform/gui/on_the_screen.h"

#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"

namespace qx::gui {

Desktop::Desktop() {
  int w, h;
  backend().desktopSize(w, h);
  rect_ = {0, 0, w, h};
  status_ = 1;
}

// y counts from the bottom, so for a window larger than the desktop the order of min and max
// decides which edge stays visible: the left one for x, the top one for y. With dh = 600, a height
// of 700 and y = 50, y becomes min(50, -100) = -100, which puts the top edge at 600.
Rect onTheScreen(Rect r, int dw, int dh) {
  r.x = std::max(0, std::min(r.x, dw - r.w));
  r.y = std::min(std::max(0, r.y), dh - r.h);
  return r;
}

bool keepOnTheScreen(Part& window) {
  int dw = 0, dh = 0;
  backend().desktopSize(dw, dh);
  if (dw <= 0 || dh <= 0) return false;
  const Rect r = window.rect();
  const Rect p = onTheScreen(r, dw, dh);
  if (p.x == r.x && p.y == r.y) return false;
  window.setPos(p.x, p.y);
  return true;
}

void DrawingArea::dumpState(std::string& out) const {
  if (clipChildren) out += " clipChildren";
}

std::shared_ptr<DrawingArea> Dialog::drawingArea() {
  std::lock_guard lock(mutex);
  if (!area_) {
    area_ = std::make_shared<DrawingArea>();
    // The cast below is unchecked: this class has to instantiate a DrawingArea or a type derived
    // from it.
    if (const lang::ClassDef* c = lang::findClass("GuiDrawingArea")) {
      // Made through its class, so expressions reach its members by name.
      area_ = std::static_pointer_cast<DrawingArea>(c->instantiate());
    }
    // Sets only the link to the parent; onCreate() enters the area in the child list.
    area_->parent_ = ref();
  }
  return area_;
}

bool Dialog::userSizable() const {
  std::lock_guard lock(mutex);
  return border != 1 && border != 4;
}

FrameMetrics Dialog::frame() const {
  std::lock_guard lock(mutex);
  bool top = !parent_.expired() && parent_.lock() == desktop();
  bool hasTitle = titleBar && border != 1 && (top || titleBar);
  return backend().frame(border, hasTitle, menuBar_ != nullptr);
}

void Dialog::clientSize(int& w, int& h) const {
  FrameMetrics f = frame();
  Rect r = rect();
  // A window smaller than its frame has an empty client area: width 5 with sides of 4 and 4 gives
  // 0, not -3.
  w = std::max(0, r.w - f.left - f.right);
  h = std::max(0, r.h - f.top - f.bottom);
}

Rect Dialog::calcFrameRect(const Rect& c) const {
  FrameMetrics f = frame();
  return {c.x, c.y, c.w + f.left + f.right, c.h + f.top + f.bottom};
}

Rect Dialog::calcClientRect(const Rect& o) const {
  FrameMetrics f = frame();
  return {o.x, o.y, std::max(0, o.w - f.left - f.right), std::max(0, o.h - f.top - f.bottom)};
}

void Dialog::layout() {
  std::shared_ptr<DrawingArea> a = drawingArea();
  int w, h;
  clientSize(w, h);
  std::lock_guard lock(a->mutex);
  a->rect_ = {0, 0, w, h};
}

void Dialog::onCreate() {
  bool grow;
  {
    std::lock_guard lock(mutex);
    grow = clientSizeGiven;
  }
  if (grow) {
    // The size given was the client area's: the outer size adds the frame.
    Rect r = calcFrameRect(rect());
    {
      std::lock_guard lock(mutex);
      rect_ = r;
      // Cleared so that a second call does not add the frame again.
      clientSizeGiven = false;
    }
    layout();
  }
  std::shared_ptr<DrawingArea> a = drawingArea();
  {
    std::lock_guard lock(a->mutex);
    a->thread_ = GuiThread::currentRef();
    a->status_ = 1;
  }
  // The drawing area is the first child.
  std::lock_guard lock(mutex);
  // An existing entry is taken out first, so that moving the area to the front does not list it
  // twice.
  for (auto it = children_.begin(); it != children_.end(); ++it)
    if (it->get() == a.get()) {
      children_.erase(it);
      break;
    }
  children_.insert(children_.begin(), a);
}

void Dialog::onDestroy() { removeModal(this); }

void Dialog::setModalState(int state) {
  {
    std::lock_guard lock(mutex);
    modal_ = state == kAppModal ? kAppModal : kModeless;
  }
  if (state == kAppModal)
    pushModal(ref());
  else
    removeModal(this);
  backend().notify(*this, "modal");
}

int Dialog::modalState() const {
  std::lock_guard lock(mutex);
  return modal_;
}

int Dialog::frameState() const {
  std::lock_guard lock(mutex);
  return frameState_;
}

void Dialog::setFrameState(int state) {
  if (state < kMinimized || state > kNormal) return;
  {
    std::lock_guard lock(mutex);
    if (state == frameState_) return;
    // The normal rectangle is kept whenever the window leaves the normal
    // state, so that minimized -> maximized -> normal comes back to it.
    if (frameState_ == kNormal) restore_ = rect_;
    // Minimizing has no branch here: rect_ keeps its last value.
    if (state == kMaximized) {
      int w, h;
      backend().desktopSize(w, h);
      rect_ = {0, 0, w, h};
    } else if (state == kNormal) {
      rect_ = restore_;
    }
    frameState_ = state;
  }
  layout();
  backend().notify(*this, "framestate");
}

void Dialog::setMenuBar(const PartRef& m) {
  {
    std::lock_guard lock(mutex);
    menuBar_ = m;
  }
  // frame() depends on whether a menu bar is set, so the client area is measured anew.
  layout();
}

PartRef Dialog::menuBar() const {
  std::lock_guard lock(mutex);
  return menuBar_;
}

void Dialog::dumpState(std::string& out) const {
  std::lock_guard lock(mutex);
  out += " border=" + std::to_string(border);
  if (modal_ == kAppModal) out += " modal";
  if (frameState_ != kNormal) out += frameState_ == kMinimized ? " minimized" : " maximized";
}

}  // namespace qx::gui
