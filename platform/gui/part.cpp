/*
 * Implements the state, tree and event delivery shared by all parts. create links a part into its
 * parent's child list and binds it to the calling thread; destroy undoes this from the leaves up.
 * Setters change fields under the part's mutex, and most then notify the backend after releasing
 * it. Events travel from post through the owning thread's queue to handleEvent, which turns the
 * code into a slot and calls the method of that name; the default onRole runs the slot's block
 * through fire. Parents hold their children strongly, while links to parent, owner and thread are
 * weak.
 */
#include "platform/gui/part.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/lang/error.h"

namespace qx::gui {

using lang::Value;

namespace {
// Atomic, so parts constructed in different threads at once still get distinct ids.
std::atomic<int> nextPartId{1};

// Indexed by the Slot value, so the order must match the enum. The assertion below checks only the
// count; two swapped names would compile and call the wrong method.
const char* const kSlotNames[] = {
    "keyboard", "setInputFocus", "killInputFocus", "lbClick", "lbDblClick", "lbDown", "lbUp",
    "rbDown", "rbUp", "rbClick", "rbDblClick", "motion", "wheel", "paint", "activate", "resize",
    "move", "selected", "scroll", "itemMarked", "itemSelected", "close", "quit", "dataLink",
    "gesture", "dragEnter", "dragDrop", "dropZone", "draw", "navigateComplete", "selChange",
    "measureItem", "drawItem", "HandleOSEvent"};
static_assert(sizeof kSlotNames / sizeof *kSlotNames == static_cast<int>(Slot::Count));

}  // namespace

bool readPair(const Value& v, double& a, double& b) {
  // On failure a and b stay untouched. Elements after the second are ignored.
  if (!v.isArray() || v.arr().items.size() < 2) return false;
  const auto& it = v.arr().items;
  if (!it[0].isNumber() || !it[1].isNumber()) return false;
  a = it[0].asDouble();
  b = it[1].asDouble();
  return true;
}

int toPixel(double v) noexcept {
  // NaN is the one value unequal to itself. It and huge values are caught first because converting
  // them to int is undefined. The limit of 1e9 also lets the difference of two clamped values, at
  // most 2e9, fit a 32-bit int. Fractions go toward zero: -3.7 gives -3.
  if (!(v == v)) return 0;
  if (v > 1e9) return 1000000000;
  if (v < -1e9) return -1000000000;
  return static_cast<int>(std::trunc(v));
}

const char* slotName(Slot s) noexcept { return kSlotNames[static_cast<int>(s)]; }

PartRef partOf(const Value& v) {
  if (!v.isObject()) return nullptr;
  return std::dynamic_pointer_cast<Part>(v.object());
}

Part::Part() : id(nextPartId++) {}
Part::~Part() = default;

std::string_view Part::className() const {
  const lang::ClassDef* c = classDef();
  return c ? std::string_view(c->name()) : std::string_view("GuiPart");
}

Value Part::self() { return Value(std::static_pointer_cast<lang::Object>(shared_from_this())); }

// ---- protocol -------------------------------------------------------------------

void Part::init(lang::Args& a) {
  // The arguments are parent, owner, position, size, presentation parameters and visibility. One
  // that is nil or of the wrong type leaves the present value alone, so a later call can fill in
  // just some of them.
  std::lock_guard lock(mutex);
  inited_ = true;
  if (PartRef p = partOf(a[0])) parent_ = p;
  if (PartRef o = partOf(a[1])) owner_ = o;
  double x, y;
  if (readPair(a[2], x, y)) rect_.x = toPixel(x), rect_.y = toPixel(y);
  if (readPair(a[3], x, y)) rect_.w = toPixel(x), rect_.h = toPixel(y);
  if (a[4].isArray()) ppValue = a[4];
  if (a[5].isLogical()) visible_ = a[5].logical();
}

bool Part::create() {
  lang::ArgList none{};
  return create(none.args());
}

bool Part::create(lang::Args& a) {
  bool given = false;
  // The six arguments init reads. If all are nil, init is not called, and values from an earlier
  // init stand.
  for (std::size_t i = 0; i < 6; ++i) given = given || !a[i].isNil();
  if (given) init(a);
  PartRef par;
  {
    std::lock_guard lock(mutex);
    // A second create stops here, so the part is not linked into its parent's list twice.
    if (status_ == 1) return true;
    par = parent_.lock();
    if (!par) {
      par = desktop();
      // A part without a living parent goes onto the desktop. The desktop must not become its own
      // parent, or walks up the tree would never end.
      if (par.get() != this) parent_ = par;
    }
    if (par.get() == this) par = nullptr;  // the desktop itself
    if (owner_.expired() && par && par == desktop())
      if (PartRef o = GuiThread::current().defaultOwner(); o && o.get() != this) owner_ = o;
    // From here on, post delivers this part's events to the creating thread.
    thread_ = GuiThread::currentRef();
    // Presentation parameters: 4 background colour, 15 compound font name.
    if (ppValue.isArray())
      for (const Value& e : ppValue.arr().items) {
        if (!e.isArray() || e.arr().items.size() < 2) continue;
        const Value& id = e.arr().items[0];
        const Value& v = e.arr().items[1];
        // A colour or font set beforehand wins over the presentation parameters, and of two
        // entries with the same id the first usable one wins.
        if (id.isNumber() && id.asInt() == 4 && colorBG_.isNil()) colorBG_ = v;
        if (id.isNumber() && id.asInt() == 15 && v.isText() && font_.empty()) font_ = v.text();
      }
    status_ = 1;
  }
  // Done after the part's own mutex is released, since addChild locks the parent's.
  if (par) par->addChild(ref());
  layout();
  onCreate();
  // The window it is shown over is known before its peer shows it.
  const bool shown = isWindow() && isTopLevel() && visibleFlag();
  if (shown) noteShownOver();
  backend().notify(*this, "create");
  if (shown) {
    // Must follow noteShownOver, which reads the active window to find the one this part covers;
    // activating first would make it find itself.
    setActiveWindow(ref());
    if (std::string title = captionText(); !title.empty()) logShown(std::move(title));
  }
  return true;
}

void Part::configure(lang::Args& a) {
  bool given = false;
  for (std::size_t i = 0; i < 6; ++i) given = given || !a[i].isNil();
  if (given) init(a);
  // The backend is told even when no argument was given.
  backend().notify(*this, "configure");
}

namespace {

struct DestroyHooks {
  std::mutex mutex;
  std::vector<void (*)(Part&)> hooks;
};
DestroyHooks& destroyHooks() {
  // Never deleted, so parts destroyed during program exit can still reach the hooks.
  static DestroyHooks* h = new DestroyHooks;
  return *h;
}

void runDestroyHooks(Part& p) {
  std::vector<void (*)(Part&)> hooks;
  {
    std::lock_guard lock(destroyHooks().mutex);
    // The hooks run from a copy with the lock released, so a hook may register another without
    // blocking; the new one first runs for the next part.
    hooks = destroyHooks().hooks;
  }
  for (auto* hook : hooks) hook(p);
}

}  // namespace

void addDestroyHook(void (*hook)(Part&)) {
  std::lock_guard lock(destroyHooks().mutex);
  // There is no way to take a hook back, and one added twice runs twice, so the function must stay
  // valid for the life of the program.
  destroyHooks().hooks.push_back(hook);
}

void Part::destroy() {
  std::vector<PartRef> kids;
  PartRef par;
  {
    std::lock_guard lock(mutex);
    if (status_ != 1) return;
    // Cleared before anything else happens, so a second destroy, or one reached again from
    // onDestroy or a hook, returns at once.
    status_ = 0;
    // The copy keeps the children alive while they are destroyed, although each removes itself
    // from children_ on the way.
    kids = children_;
    par = parent_.lock();
  }
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) (*it)->destroy();
  onDestroy();
  runDestroyHooks(*this);
  {
    std::lock_guard lock(mutex);
    // A child that was not live returned early from destroy without unlinking itself; this drops
    // it.
    children_.clear();
  }
  if (par) par->removeChild(this);
  removeModal(this);
  if (auto t = thread())
    if (t->focus().get() == this) t->setFocus(nullptr);
  activeWindowGone(this);
  backend().notify(*this, "destroy");
}

int Part::status() const {
  std::lock_guard lock(mutex);
  return status_;
}

// ---- tree ---------------------------------------------------------------------------

PartRef Part::parent() const {
  std::lock_guard lock(mutex);
  return parent_.lock();
}
PartRef Part::owner() const {
  std::lock_guard lock(mutex);
  return owner_.lock();
}

PartRef Part::shownOver() const {
  std::lock_guard lock(mutex);
  return shownOver_.lock();
}

void Part::noteShownOver() {
  PartRef before = activeWindow();
  // Only another live, visible top-level window can be the one beneath.
  bool take = before && before.get() != this && before->status() == 1 && before->isWindow() &&
              before->isTopLevel() && before->visibleFlag();
  // Not over a window that is (through owners or the windows it was shown
  // over) above this one already.
  int hops = 0;
  for (PartRef w = before; take && w && hops < 256; ++hops) {
    // Example: B was shown over A, and A is now shown again while B is active. The walk goes from
    // B to A, finds this window, and takes nothing, so the two do not end up over each other. The
    // hop limit ends the walk if a ring exists all the same.
    if (w.get() == this) take = false;
    PartRef o = w->owner();
    w = o ? o : w->shownOver();
  }
  if (take) {
    std::lock_guard lock(mutex);
    // A window noted earlier is kept as long as it exists.
    if (shownOver_.expired()) shownOver_ = before;
  }
}

bool Part::setParent(const PartRef& p) {
  // Refuses the part itself and any of its descendants as parent, which would close a loop in the
  // tree. A null parent is accepted and leaves the part without one.
  for (PartRef q = p; q; q = q->parent())
    if (q.get() == this) return false;
  PartRef old = parent();
  if (old == p) return true;
  bool live = status() == 1;
  // Only a created part stands in a child list; for one not yet created, changing parent_ is
  // enough, as create does the linking.
  if (old && live) old->removeChild(this);
  {
    std::lock_guard lock(mutex);
    parent_ = p;
  }
  if (p && live) p->addChild(ref());
  backend().notify(*this, "parent");
  return true;
}

bool Part::setOwner(const PartRef& o) {
  // Refuses a ring of owners, on which the recursion in toFront through owned windows would not
  // end.
  for (PartRef q = o; q; q = q->owner())
    if (q.get() == this) return false;
  std::lock_guard lock(mutex);
  owner_ = o;
  return true;
}

std::vector<PartRef> Part::childList() const {
  std::lock_guard lock(mutex);
  // Callers get a copy, so they can loop without the mutex while children come and go.
  return children_;
}

// A part is linked into its parent's list only by create and setParent,
// each once (a created part is never created again, setParent to the same
// parent does nothing), so the list needs no search for a duplicate: with
// thousands of children (a cell grid) that search made building quadratic.
void Part::addChild(const PartRef& c) {
  std::lock_guard lock(mutex);
  children_.push_back(c);
}

// From the back: destroy takes the children last to first, so each is found
// at once.
void Part::removeChild(const Part* c) {
  std::lock_guard lock(mutex);
  for (auto it = children_.rbegin(); it != children_.rend(); ++it)
    if (it->get() == c) {
      // erase needs a forward iterator, and base() points one element further on. In {a, b, c}
      // with it at c, it.base() is the end, while next(it).base() is c.
      children_.erase(std::next(it).base());
      return;
    }
}

bool Part::isTopLevel() const {
  PartRef p = parent();
  // The desktop has no parent and so is not top-level itself.
  return p && p == desktop();
}

PartRef Part::topLevel() {
  PartRef p = ref();
  PartRef d = desktop();
  for (;;) {
    PartRef up = p->parent();
    // Stops just below the desktop, or at the root of a tree that is not attached to it.
    if (!up || up == d) return p;
    p = up;
  }
}

std::shared_ptr<GuiThread> Part::thread() const {
  std::lock_guard lock(mutex);
  return thread_.lock();
}

// ---- geometry ------------------------------------------------------------------------

Rect Part::rect() const {
  std::lock_guard lock(mutex);
  return rect_;
}

void Part::setPos(double x, double y) {
  int dx, dy, nx = toPixel(x), ny = toPixel(y);
  // snapPos may adjust the position, so the shift below is worked out from its result, not from
  // the arguments.
  snapPos(nx, ny);
  {
    std::lock_guard lock(mutex);
    dx = nx - rect_.x;
    dy = ny - rect_.y;
    rect_.x += dx;
    rect_.y += dy;
  }
  backend().notify(*this, "geometry");
  // Owned windows that move with their owner keep their distance to it.
  if ((dx || dy) && isTopLevel())
    for (const PartRef& w : desktop()->childList())
      if (w.get() != this && w->owner().get() == this && w->movesWithOwner()) {
        Rect r = w->rect();
        // Moving the owner from (100, 100) to (130, 90) shifts by 30 and -10, so an owned window
        // at (200, 150) goes to (230, 140). The call recurses, so windows owned by that one follow
        // as well.
        w->setPos(r.x + dx, r.y + dy);
      }
}

void Part::setSize(double w, double h) {
  {
    std::lock_guard lock(mutex);
    // A negative size becomes 0.
    rect_.w = std::max(0, toPixel(w));
    rect_.h = std::max(0, toPixel(h));
  }
  layout();
  backend().notify(*this, "geometry");
}

void Part::setPosAndSize(double x, double y, double w, double h) {
  setPos(x, y);
  setSize(w, h);
}

void Part::clientSize(int& w, int& h) const {
  std::lock_guard lock(mutex);
  w = rect_.w;
  h = rect_.h;
}

void Part::desktopPos(int& x, int& y) const {
  Rect r = rect();
  x = r.x;
  y = r.y;
  for (PartRef p = parent(); p && p != desktop(); p = p->parent()) {
    Rect pr = p->rect();
    // Each rectangle is relative to its parent. A part at (10, 5) in a panel at (20, 30) in a
    // window at (100, 200) gives (130, 235).
    x += pr.x;
    y += pr.y;
  }
}

// ---- state ---------------------------------------------------------------------------

bool Part::show() {
  bool was;
  {
    std::lock_guard lock(mutex);
    // Only the change from hidden to visible activates and logs the window; showing a visible one
    // again just notifies the backend.
    was = visible_;
    visible_ = true;
  }
  const bool shown = !was && status() == 1 && isWindow() && isTopLevel();
  if (shown) noteShownOver();
  backend().notify(*this, "visible");
  if (shown) {
    setActiveWindow(ref());
    if (std::string title = captionText(); !title.empty()) logShown(std::move(title));
  }
  return true;
}

bool Part::hide() { return setFlag(&Part::visible_, false, "visible"); }

bool Part::setFlag(bool Part::*flag, bool on, const char* what) {
  {
    std::lock_guard lock(mutex);
    // The member pointer chooses the field, which lets hide, enable and disable share the locking
    // and notification.
    this->*flag = on;
  }
  backend().notify(*this, what);
  return true;
}

bool Part::visibleFlag() const {
  std::lock_guard lock(mutex);
  return visible_;
}

bool Part::isVisible() const {
  if (!visibleFlag()) return false;
  PartRef d = desktop();
  // One hidden ancestor hides the part. The desktop's own flag is not looked at.
  for (PartRef p = parent(); p && p != d; p = p->parent())
    if (!p->visibleFlag()) return false;
  return true;
}

bool Part::enable() { return setFlag(&Part::enabled_, true, "enabled"); }

bool Part::disable() { return setFlag(&Part::enabled_, false, "enabled"); }

bool Part::isEnabled() const {
  std::lock_guard lock(mutex);
  return enabled_;
}

void Part::moveInParent(bool front) {
  PartRef p = parent();
  if (!p) return;
  // The list belongs to the parent, so it is the parent's mutex that guards the reordering.
  std::lock_guard lock(p->mutex);
  auto& k = p->children_;
  for (auto it = k.begin(); it != k.end(); ++it)
    if (it->get() == this) {
      PartRef me = *it;
      k.erase(it);
      // The end of the list is the front, its beginning the back.
      k.insert(front ? k.end() : k.begin(), me);
      return;
    }
}

void Part::toFront() {
  moveInParent(true);
  if (isWindow() && isTopLevel()) {
    // Owned windows stay above their owner.
    for (const PartRef& w : desktop()->childList())
      if (w.get() != this && w->owner().get() == this) w->toFront();
    // Comes after the loop because an owned window may have made itself active in its own toFront;
    // this makes the raised window the active one again.
    setActiveWindow(ref());
  }
  backend().notify(*this, "front");
}

void Part::toBack() {
  moveInParent(false);
  backend().notify(*this, "back");
}

void Part::setCaption(Value c) {
  {
    std::lock_guard lock(mutex);
    caption_ = std::move(c);
  }
  backend().notify(*this, "caption");
}

Value Part::caption() const {
  std::lock_guard lock(mutex);
  return caption_;
}

std::string Part::captionText() const {
  Value c = caption();
  if (c.isText()) return c.text();
  if (c.isNumber()) return numText(c.asDouble());
  return {};
}

Value Part::exchangeColour(Value Part::*field, Value code) {
  Value old;
  {
    std::lock_guard lock(mutex);
    // The old colour is handed back, so a caller can restore it later.
    old = std::exchange(this->*field, std::move(code));
  }
  backend().notify(*this, "colour");
  return old;
}

Value Part::setColorFG(Value code) { return exchangeColour(&Part::colorFG_, std::move(code)); }

Value Part::setColorBG(Value code) { return exchangeColour(&Part::colorBG_, std::move(code)); }

Value Part::colorFG() const {
  std::lock_guard lock(mutex);
  return colorFG_;
}
Value Part::colorBG() const {
  std::lock_guard lock(mutex);
  return colorBG_;
}

void Part::setFontName(std::string compound) {
  {
    std::lock_guard lock(mutex);
    font_ = std::move(compound);
  }
  backend().notify(*this, "font");
}

std::string Part::fontName() const {
  std::lock_guard lock(mutex);
  return font_;
}

std::string Part::effectiveFont() const {
  std::string f = fontName();
  if (!f.empty()) return f;
  for (PartRef p = parent(); p; p = p->parent()) {
    f = p->fontName();
    if (!f.empty()) return f;
    // The desktop's font has been tried by now, so it serves as the default for the parts on it
    // before the fixed fallback.
    if (p == desktop()) break;
  }
  return "8.Helv";
}

void Part::setPointer(int n) {
  std::lock_guard lock(mutex);
  pointer_ = n;
}
int Part::pointer() const {
  std::lock_guard lock(mutex);
  return pointer_;
}
Value Part::cargo() const {
  std::lock_guard lock(mutex);
  if (ownerCargo_) {
    // An owner held as cargo is only a weak link; once it is gone, the cargo reads as nil.
    if (lang::ObjectRef o = cargoOwner_.lock()) return Value(std::move(o));
    return Value();
  }
  return cargo_;
}
void Part::setCargo(Value v) {
  Value old;  // the previous value dies outside the lock
  // Declared after old, so it is released first. Destroying the old value may run other code,
  // which then finds the mutex free.
  std::lock_guard lock(mutex);
  ownerCargo_ = false;
  cargoOwner_.reset();
  old = std::exchange(cargo_, std::move(v));
}
void Part::setOwnerCargo(const Value& owner) {
  if (!owner.isObject()) {
    setCargo(owner);
    return;
  }
  Value old;
  std::lock_guard lock(mutex);
  old = std::exchange(cargo_, Value());
  // Kept weakly so that a part and an owner that refer to each other do not keep each other alive.
  // A value that is no object cannot form such a ring and is stored as normal cargo.
  cargoOwner_ = owner.object();
  ownerCargo_ = true;
}
std::string Part::rubric() const {
  std::lock_guard lock(mutex);
  return rubric_;
}
void Part::setRubric(std::string r) {
  std::lock_guard lock(mutex);
  rubric_ = std::move(r);
}

Value Part::member(const char* name) const { return var(name); }

// ---- slots and dispatch ------------------------------------------------------------

Value Part::slot(Slot s) const {
  std::lock_guard lock(mutex);
  return slots_[static_cast<int>(s)];
}

void Part::setSlot(Slot s, Value block) {
  std::lock_guard lock(mutex);
  slots_[static_cast<int>(s)] = std::move(block);
}

Value Part::fire(Slot s, const Value& mp1, const Value& mp2) {
  // Works on a copy of the block, so the block may replace or clear its own slot while it runs.
  Value b = slot(s);
  if (!b.isBlock()) return {};
  // Args points at these locals, so a block that assigns to its parameters does not change the
  // caller's values.
  Value a1 = mp1, a2 = mp2, a3 = self();
  Value* slots[] = {&a1, &a2, &a3};
  lang::Args args(slots, 3);
  return b.block()->call(args);
}

void Part::onRole(Slot s, const Value& mp1, const Value& mp2) { fire(s, mp1, mp2); }

void Part::callRole(Slot s, const Value& mp1, const Value& mp2) {
  Value a1 = mp1, a2 = mp2;
  Value* slots[] = {&a1, &a2};
  lang::Args args(slots, 2);
  // Goes by method name on the object rather than straight to onRole.
  lang::objectCall(self(), slotName(s), args);
}

void Part::handleEvent(int code, const Value& mp1, const Value& mp2) {
  Slot s;
  switch (code) {
    case ev::kKeyboard: s = Slot::Keyboard; break;
    case ev::kLbDown: s = Slot::LbDown; break;
    case ev::kLbUp: s = Slot::LbUp; break;
    case ev::kRbDown: s = Slot::RbDown; break;
    case ev::kRbUp: s = Slot::RbUp; break;
    case ev::kLbClick: s = Slot::LbClick; break;
    case ev::kRbClick: s = Slot::RbClick; break;
    case ev::kLbDblClick: s = Slot::LbDblClick; break;
    case ev::kRbDblClick: s = Slot::RbDblClick; break;
    case ev::kMotion: s = Slot::Motion; break;
    case ev::kWheel: s = Slot::Wheel; break;
    case ev::kPaint:
    // Both codes lead to the paint slot.
    case ev::kNeutral: s = Slot::Paint; break;
    case ev::kSetInputFocus: s = Slot::SetInputFocus; break;
    case ev::kKillInputFocus: s = Slot::KillInputFocus; break;
    case ev::kSelected: s = Slot::Selected; break;
    case ev::kScroll: s = Slot::Scroll; break;
    case ev::kItemMarked: s = Slot::ItemMarked; break;
    case ev::kItemSelected: s = Slot::ItemSelected; break;
    case ev::kResize: s = Slot::Resize; break;
    case ev::kActivate: s = Slot::Activate; break;
    case ev::kWindowChanged: s = Slot::Move; break;
    case ev::kClose: s = Slot::Close; break;
    case ev::kQuit: s = Slot::Quit; break;
    case ev::kDragEnter: s = Slot::DragEnter; break;
    case ev::kDrop: s = Slot::DragDrop; break;
    default: return;  // user and notification events: the application's handleEvent
  }
  callRole(s, mp1, mp2);
}

void Part::post(int code, Value mp1, Value mp2) {
  std::shared_ptr<GuiThread> t;
  bool hadThread;
  {
    std::lock_guard lock(mutex);
    t = thread_.lock();
    const std::weak_ptr<GuiThread> none;
    // lock() gives null both for a thread that has ended and for one never set. Comparing
    // ownership with an empty weak_ptr tells them apart: neither orders before the other only when
    // thread_ was never assigned.
    hadThread = thread_.owner_before(none) || none.owner_before(thread_);
  }
  if (!t) {
    // A part created in a thread that has ended takes no events, as the
    // queue of an ended thread drops them: handed to the caller's thread
    // instead, a command meant for a closing side window ("end the form")
    // would run in the caller's own loop, outside its form.
    if (hadThread) return;
    // A part not yet created has no thread, so its event goes to the caller's.
    t = GuiThread::currentRef();
  }
  t->post(Event{code, std::move(mp1), std::move(mp2), ref()});
}

void Part::invalidate() { post(ev::kPaint); }

// ---- drawing ---------------------------------------------------------------------------

std::vector<DrawOp> Part::drawOps() const {
  std::lock_guard lock(mutex);
  return ops_;
}

void Part::publishOps(std::vector<DrawOp> ops) {
  {
    std::lock_guard lock(mutex);
    // The list is replaced as a whole, so drawOps returns either the old picture or the new one,
    // not a mixture.
    ops_ = std::move(ops);
  }
  backend().notify(*this, "draw");
}

// ---- read-back -----------------------------------------------------------------------------

std::string Part::numText(double v) {
  char buf[32];
  // Six significant digits at most: 2.50 gives "2.5" and 1000000 gives "1e+06".
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

namespace {
std::string valueText(const Value& v) {
  if (v.isNil()) return "NIL";
  if (v.isText()) return "\"" + v.text() + "\"";
  if (v.isNumber()) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v.asDouble());
    return buf;
  }
  if (v.isLogical()) return v.logical() ? ".T." : ".F.";
  if (v.isArray()) {
    std::string s = "{";
    // Nested arrays recurse, so an array of 1, the text a and true prints as {1, "a", .T.}. Types
    // not handled above print as their type letter.
    for (std::size_t i = 0; i < v.arr().items.size(); ++i) s += (i ? ", " : "") + valueText(v.arr().items[i]);
    return s + "}";
  }
  return std::string(1, v.typeLetter());
}
}  // namespace

std::string Part::dumpLine() const {
  // Builds one line such as "GuiDialog #main pos=100,380 size=400x700 hidden". Unset properties
  // are left out, and the subclass adds its own state at the end through dumpState.
  std::string s(className());
  std::string r = rubric();
  if (!r.empty()) s += " #" + r;
  Rect g = rect();
  s += " pos=" + std::to_string(g.x) + "," + std::to_string(g.y) + " size=" + std::to_string(g.w) + "x" +
       std::to_string(g.h);
  if (!isVisible()) s += " hidden";
  if (!isEnabled()) s += " disabled";
  if (auto t = thread())
    if (t->focus().get() == this) s += " focus";
  Value c = caption();
  if (!c.isNil()) s += " caption=" + valueText(c);
  Value fg = colorFG(), bg = colorBG();
  if (!fg.isNil()) s += " fg=" + valueText(fg);
  if (!bg.isNil()) s += " bg=" + valueText(bg);
  std::string f = fontName();
  if (!f.empty()) s += " font=" + f;
  dumpState(s);
  return s;
}

void Part::dumpState(std::string&) const {}

// Exposed for the dump of subclasses.
std::string dumpValue(const Value& v) { return valueText(v); }

}  // namespace qx::gui
