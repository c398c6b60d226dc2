// The progress bar of the classic menus: see fortschrittsbalken.h.
#include "basics/masken/menues/fortschrittsbalken.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/presspace.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"

namespace qx::menues {

using lang::Value;

namespace {

// Draws a bar whose fill follows drawn_, while current_ keeps the value last assigned. Assignments
// only change these numbers; increment, execute and a paint request lead to display, which clears
// the unfilled part and then paints the squares. The numbers are guarded by the part's mutex, and
// it is released before another locking method is called, since display reads them back through
// getters that lock again. The signal has a mutex of its own, so waiting does not block readers.
// registerProgressBar makes all this reachable by name from the runtime.
constexpr long kLeer = -2;  // the colour of the cleared inside

// Whole numbers go out as integers, so 40.0 becomes 40 and 2.5 stays as it is. The limit of 1e15
// keeps the cast within range; infinity and NaN fail the tests and stay doubles.
Value zahl(double d) {
  if (d == std::floor(d) && std::abs(d) < 1e15) return Value(static_cast<long long>(d));
  return Value(d);
}

// A number member of the bar, or the default when it holds none.
double zahlMember(gui::Part& p, const char* name, double dflt) {
  const Value v = lang::objectGet(p.self(), name);
  return v.isNumber() ? v.asDouble() : dflt;
}

// The area colour holds for the boxes drawn after it, so it has to be set again before each change
// between clearing and filling.
void flaeche(gui::PresSpace& ps, long farbe) { ps.setAttr(gui::PresSpace::kArea, Value::array({Value(farbe)})); }

}  // namespace

double ProgressBar::minimum() const {
  std::lock_guard lock(mutex);
  return minimum_;
}
double ProgressBar::maximum() const {
  std::lock_guard lock(mutex);
  return maximum_;
}
Value ProgressBar::current() const {
  std::lock_guard lock(mutex);
  return current_;
}
double ProgressBar::drawnPosition() const {
  std::lock_guard lock(mutex);
  return drawn_;
}
int ProgressBar::squares() const {
  std::lock_guard lock(mutex);
  return squares_;
}
double ProgressBar::span() const {
  std::lock_guard lock(mutex);
  return maximum_ - minimum_;
}

// A minimum above the maximum turns the range round: with 0 to 40, assigning 60 gives 40 to 60,
// and the value goes to 40, not to the 60 assigned.
void ProgressBar::setMinimum(double n) {
  double neu;
  {
    std::lock_guard lock(mutex);
    if (n > maximum_) {
      minimum_ = maximum_;
      maximum_ = n;
    } else {
      minimum_ = n;
    }
    neu = minimum_;
  }
  setCurrent(zahl(neu));
}

// Mirror of setMinimum: with 40 to 60, assigning 10 gives 10 to 40 and the value 10. Even a plain
// change of the maximum resets the value to the minimum.
void ProgressBar::setMaximum(double n) {
  double neu;
  {
    std::lock_guard lock(mutex);
    if (n < minimum_) {
      maximum_ = minimum_;
      minimum_ = n;
    } else {
      maximum_ = n;
    }
    neu = minimum_;
  }
  setCurrent(zahl(neu));
}

// The number is not held to the range: 1 is accepted in a range of 20 to 40. Nothing is redrawn
// here; that is left to the caller.
void ProgressBar::setCurrent(const Value& n) {
  if (!n.isNumber()) return;
  std::lock_guard lock(mutex);
  current_ = n;
  drawn_ = n.asDouble();
}

// current_ stays as it was, so after steps current and _current differ.
void ProgressBar::increment(double n) {
  {
    std::lock_guard lock(mutex);
    drawn_ += n;
  }
  display();
}

void ProgressBar::display() {
  auto ps = std::make_shared<gui::PresSpace>();
  ps->setDevice(ref());
  ps->lock();
  const gui::Rect r = rect();
  const int w = r.w - 2, h = r.h - 2;
  // Strictly wider than high: a square bar fills from the bottom.
  if (w > h) displayHoriz(*ps, w, h);
  else displayVert(*ps, w, h);
  ps->unlock();
}

// The filled length along the bar; a range of zero or less fills nothing.
void ProgressBar::displayHoriz(gui::PresSpace& ps, int w, int h) {
  const double range = span();
  if (range <= 0) {
    flaeche(ps, kLeer);
    ps.box(1, 1, w, h, 2);
    return;
  }
  const double nX = std::min<double>(w, w * drawnPosition() / range);
  flaeche(ps, kLeer);
  // Cleared before the squares are drawn, because the last square may reach past nX into this area
  // and would be wiped out otherwise.
  ps.box(1 + nX, 1, w, h, 2);
  flaeche(ps, std::lround(zahlMember(*this, "color", 2)));
  // Integer division: one square of h - 1 pixels and its gap take h + 1.
  const int n = w / (h + 1);
  {
    std::lock_guard lock(mutex);
    squares_ = n;
  }
  // Half of the space left over goes in front. With w = 58 and h = 10 five squares take 55, so the
  // first starts at 2 + 3 / 2.0 = 3.5.
  double x1 = std::max(2.0, 2 + (w - n * (h + 1)) / 2.0), y1 = 2;
  double x2 = x1 + h - 2, y2 = h - 1;
  while (x2 < nX) {
    ps.box(x1, y1, x2, y2, 2);
    x1 += h + 1;
    x2 += h + 1;
  }
  // The square in which nX ends is drawn whole if it fits inside, so position 0 already shows one
  // square. At the full length the next one would lie outside and is left out.
  if (x2 < w) ps.box(x1, y1, x2, y2, 2);
}

void ProgressBar::displayVert(gui::PresSpace& ps, int w, int h) {
  const double range = span();
  if (range <= 0) {
    flaeche(ps, kLeer);
    ps.box(1, 1, w, h, 2);
    return;
  }
  const double nY = std::min<double>(h, h * drawnPosition() / range);
  flaeche(ps, kLeer);
  ps.box(1, nY, w, h, 2);
  flaeche(ps, std::lround(zahlMember(*this, "color", 2)));
  const int n = h / (w + 1);
  {
    std::lock_guard lock(mutex);
    squares_ = n;
  }
  // With w = 10 and h = 32 two squares take 22 of the 32, so the first starts at 2 + 10 / 2.0 = 7
  // and ends at 15.
  double x1 = 2, y1 = std::max(2.0, 2 + (h - n * (w + 1)) / 2.0);
  double x2 = w - 1, y2 = y1 + w - 2;
  while (y2 < nY) {
    ps.box(x1, y1, x2, y2, 2);
    y1 += w + 1;
    y2 += w + 1;
  }
  if (y2 < h) ps.box(x1, y1, x2, y2, 2);
}

void ProgressBar::resize(double w, double h) {
  auto ps = std::make_shared<gui::PresSpace>();
  ps->setDevice(ref());
  ps->lock();
  const gui::Rect r = rect();
  // Must come before setSize, while rect still gives the old size; afterwards squares outside a
  // smaller bar could not be reached. The squares are not drawn anew here.
  flaeche(*ps, kLeer);
  ps->box(1, 1, r.w - 2, r.h - 2, 2);
  ps->unlock();
  setSize(w, h);
}

void ProgressBar::signal() {
  {
    std::lock_guard lock(signalMutex_);
    // Set under the lock, so a waiter cannot miss it between its test and its sleep. A signal
    // given before execute is kept and lets the next execute pass at once.
    signalled_ = true;
  }
  signalCv_.notify_all();
}

void ProgressBar::execute() {
  const double hundredths = zahlMember(*this, "maxWait", 100);
  {
    std::unique_lock lock(signalMutex_);
    lang::Clock& c = lang::clock();
    // Hundredths times 10 are milliseconds: the default of 100 waits one second at most.
    c.waitUntil(signalCv_, lock, c.nowMs() + static_cast<std::int64_t>(hundredths * 10),
                [this] { return signalled_; });
    // Using up the signal makes the next call wait again; several signals given before one execute
    // count as one.
    signalled_ = false;
  }
  display();
}

void ProgressBar::onRole(gui::Slot s, const Value& mp1, const Value& mp2) {
  // The base class handles the event first, so the squares are drawn over whatever it paints.
  gui::Part::onRole(s, mp1, mp2);
  if (s == gui::Slot::Paint) display();
}

// ---- the class ----------------------------------------------------------------

void registerProgressBar() {
  lang::ClassBuilder<ProgressBar> b("ProgressBar");
  b.parent("GuiStatic");
  b.var("maxWait", Value(100)).var("color", Value(2)).var("nStep", Value(1)).var("nZZ", Value(0));
  b.var("cStartTime", Value(""));
  b.property("squares", [](ProgressBar& p) { return Value(p.squares()); });
  // Assigning _current moves the fill alone and leaves current untouched, unlike an assignment to
  // current.
  b.property("_current", [](ProgressBar& p) { return zahl(p.drawnPosition()); },
             [](ProgressBar& p, const Value& v) {
               if (!v.isNumber()) return;
               std::lock_guard lock(p.mutex);
               p.drawn_ = v.asDouble();
             });
  b.property("minimum", [](ProgressBar& p) { return zahl(p.minimum()); },
             [](ProgressBar& p, const Value& v) {
               if (v.isNumber()) p.setMinimum(v.asDouble());
             });
  b.property("maximum", [](ProgressBar& p) { return zahl(p.maximum()); },
             [](ProgressBar& p, const Value& v) {
               if (v.isNumber()) p.setMaximum(v.asDouble());
             });
  b.property("current", [](ProgressBar& p) { return p.current(); },
             [](ProgressBar& p, const Value& v) { p.setCurrent(v); });
  b.method("init", [](ProgressBar& p, lang::Args& a) {
    p.init(a);
    {
      std::lock_guard lock(p.mutex);
      p.type = 12;
    }
    lang::objectSet(p.self(), "cStartTime", lang::callFunction("TIME"));
    return p.self();
  });
  b.method("create", [](ProgressBar& p, lang::Args& a) {
    p.create(a);
    const gui::Rect r = p.rect();
    {
      std::lock_guard lock(p.mutex);
      // Counted from the outer size, so a bar of 112 x 12 reports 112 / 13 = 8 until the first
      // drawing replaces this with the count for the inside, 110 / 11 = 10.
      p.squares_ = r.w / (r.h + 1);
    }
    p.show();
    return p.self();
  });
  b.method("destroy", [](ProgressBar& p, lang::Args&) {
    p.destroy();
    return p.self();
  });
  b.method("setSize", [](ProgressBar& p, lang::Args& a) {
    double w, h;
    if (gui::readPair(a[0], w, h)) p.resize(w, h);
    return p.self();
  });
  b.method("display", [](ProgressBar& p, lang::Args&) {
    p.display();
    return p.self();
  });
  b.method("increment", [](ProgressBar& p, lang::Args& a) {
    // A missing or non-numeric step counts as 1.
    p.increment(a[0].isNumber() ? a[0].asDouble() : 1);
    return p.self();
  });
  b.method("execute", [](ProgressBar& p, lang::Args&) {
    p.execute();
    return p.self();
  });
  b.method("signal", [](ProgressBar& p, lang::Args&) {
    p.signal();
    return p.self();
  });
  b.build();
}

const lang::ClassDef& progressBarClass() {
  static std::once_flag once;
  // Threads asking for the class at the same time wait for a single registration, so the lookup
  // below finds it complete.
  std::call_once(once, registerProgressBar);
  return *lang::findClass("ProgressBar");
}

}  // namespace qx::menues

QX_FUNCTION(ProgressBar) { return qx::menues::progressBarClass().classObject(); }
