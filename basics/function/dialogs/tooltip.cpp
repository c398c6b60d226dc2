// Tool tips (see tooltip.h).
#include "basics/function/dialogs/tooltip.h"

#include <chrono>
#include <memory>
#include <string>

#include "basics/function/dialogs/gui_boxes.h"
#include "platform/gui/controls.h"
#include "platform/gui/event.h"
#include "platform/gui/presspace.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/gui/window.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/classes_deferred.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"

namespace qx::dialogs {

namespace {

// A watcher thread turns the last event of another GUI thread into a tip window. execute()
// alternates nap() and pass(); pass() decides and calls showTip() or hideTip(), and showTip() has
// displayToolTip() find the text, place the window and paint it before it becomes visible. The
// tracked elements, the tip and the flags are shared with other threads under mu_, which is
// recursive because pass() holds it while calling showTip() and hideTip(). napMu_ serves the two
// condition variables, one to cut a nap short and one to announce the loop's end. The classes are
// declared to the expression runtime at the end.
constexpr int kTipArea = -57, kTipText = -56;  // system colours of the tip
constexpr double kSiblingGrace = 0.5;           // seconds a sibling shows at once

// The help label an element carries as its help link; its identifier is
// what the tip shows.
class MagicHelpLabel : public lang::Object {
 public:
  // Kept as given, whatever its type; tipTextOf makes a tip of text and of numbers.
  Value nID;
  static inline int nLangID = 1;
};

// Anything but two arrays starting with two numbers counts as different, even nil against nil, so
// a position that cannot be read restarts the rest time instead of showing a tip.
bool samePos(const Value& a, const Value& b) {
  if (!a.isArray() || !b.isArray() || a.arr().items.size() < 2 || b.arr().items.size() < 2) return false;
  const auto& x = a.arr().items;
  const auto& y = b.arr().items;
  return x[0].isNumber() && y[0].isNumber() && x[1].isNumber() && y[1].isNumber() &&
         x[0].asDouble() == y[0].asDouble() && x[1].asDouble() == y[1].asDouble();
}

// Builds a new array from the items, so that the remembered position is independent of the event's
// own array.
Value copyOf(const Value& pos) {
  if (!pos.isArray()) return pos;
  return Value::array(pos.arr().items);
}

Value partValue(const gui::PartRef& p) { return p ? p->self() : Value(); }

}  // namespace

// ---- the watcher --------------------------------------------------------------

MagicHelp::MagicHelp() = default;

// The fraction is kept: 1500 ms gives 1.5.
double MagicHelp::now() { return static_cast<double>(lang::clock().nowMs()) / 1000.0; }

void MagicHelp::initWatcher() {
  // It only watches the pointer: a form waiting for input is not kept
  // waiting by it.
  setWatcher(true);
  std::lock_guard lock(mu_);
  sensitivity_ = 1;
  sensitivityValue_ = Value(1);
  // init runs in the thread that creates the watcher, so its id is the producer's; asked from
  // execute(), the id would be the watcher's own.
  producerID_ = lang::threadId();
}

void MagicHelp::atStart() {
  std::lock_guard lock(mu_);
  tipIsShown_ = false;
  lastMotion_.reset();
  lastMotionPos_ = Value();
  // A stop that came before the thread got here wins: the watcher of a form
  // that ended at once must not start watching for good.
  aktiv_ = !stopped_;
}

bool MagicHelp::aktiv() const {
  std::lock_guard lock(mu_);
  return aktiv_;
}

// A stop is remembered in stopped_, which switching on again does not clear. Both waits in nap()
// are timed, so a notify that arrives just before the wait begins delays the stop by no more than
// that wait.
void MagicHelp::setAktiv(bool on) {
  {
    std::lock_guard lock(mu_);
    aktiv_ = on;
    if (!on) stopped_ = true;
  }
  napCv_.notify_all();
}

void MagicHelp::nap() {
  // The clock is asked anew each time: a test may replace (and free) its
  // clock once the form it watched has ended.
  const std::int64_t until = lang::clock().nowMs() + 100;
  // aktiv() takes mu_ while napMu_ is held here. Code that holds mu_ must therefore never wait for
  // napMu_, or the two threads could block each other.
  std::unique_lock lock(napMu_);
  napping_ = true;
  if (dynamic_cast<lang::VirtualClock*>(&lang::clock())) {
    while (aktiv() && lang::clock().nowMs() < until) napCv_.wait_for(lock, std::chrono::milliseconds(5));
  } else {
    napCv_.wait_for(lock, std::chrono::milliseconds(100), [&] { return !aktiv(); });
  }
  napping_ = false;
}

bool MagicHelp::tipShown() const {
  std::lock_guard lock(mu_);
  return tipIsShown_;
}

gui::PartRef MagicHelp::tip() const {
  std::lock_guard lock(mu_);
  return tip_;
}

// The condition is tested before the first wait, so a thread that is not running returns at once.
// active() is the thread's state, aktiv() the switch of the watch loop; on a timeout the result is
// false.
bool MagicHelp::waitLeft(std::chrono::milliseconds limit) {
  std::unique_lock lock(napMu_);
  return leftCv_.wait_for(lock, limit, [&] { return left_ || !active(); });
}

void MagicHelp::execute() {
  // However the loop ends (a stop, an error, the quit below), whoever waits
  // for it hears so.
  struct Left {
    MagicHelp& m;
    ~Left() {
      {
        // Set under the mutex waitLeft() waits with; otherwise the notify could fall between its
        // test and its wait and be lost.
        std::lock_guard lock(m.napMu_);
        m.left_ = true;
      }
      m.leftCv_.notify_all();
    }
  } left{*this};
  while (aktiv()) {
    nap();
    // A stop during the nap must not lead to one more pass, which could put up a new tip.
    if (!aktiv()) break;
    pass();
    // Counted after the pass, so whoever sees the number rise knows that pass is finished; passes
    // that returned early count too.
    ++passes_;
  }
  // A tip left standing would stay on the desktop for good: nobody else
  // removes it.
  hideTip();
  quit();
}

void MagicHelp::pass() {
  gui::GuiThreadRef producer;
  {
    std::lock_guard lock(mu_);
    producer = gui::GuiThread::find(producerID_);
  }
  if (!producer) return;
  const gui::Event e = producer->lastFetched();
  // The stop may have come while the event was being read.
  if (!aktiv()) return;
  gui::PartRef element = e.target;
  if (!element || element->status() != 1) return;
  if (dynamic_cast<gui::DrawingArea*>(element.get())) {
    gui::PartRef up = element->parent();
    if (up) element = up;
  }

  std::lock_guard lock(mu_);
  // Motion on the blocked element ends here as well. The block goes when the pointer moves over
  // another element or when showTip() succeeds.
  if (blocked_ && blocked_ == element) return;
  const double t = now();
  if (e.code == gui::ev::kMotion) {
    blocked_.reset();
    if (lastMotion_ && lastMotion_ == element) {
      if (samePos(e.mp1, lastMotionPos_)) {
        // A resting pointer produces no new event, so the same motion is read again on each pass.
        // With sensitivity 1 and restStart_ 10.0, a pass at 11.0 does nothing and one at 11.1
        // shows the tip.
        if (t - restStart_ > sensitivity_) showTip();
      } else {
        // A tip already shown stays where it is while the pointer moves within its element; only
        // the rest time starts over.
        lastMotionPos_ = copyOf(e.mp1);
        restStart_ = t;
      }
    } else if (lastTip_ && lastTip_ != element && element->parent() == lastTip_->parent()) {
      // Must precede the time test: hiding a visible tip sets lastTipTime_ to now, so the
      // sibling's tip follows at once. If the tip went earlier, at 20.0, a pass at 20.4 still
      // shows the next one, while at 20.6 the pointer has to rest first.
      hideTip();
      lastMotion_ = element;
      lastMotionPos_ = copyOf(e.mp1);
      restStart_ = t;
      if (lastTipTime_.isNumber() && lastTipTime_.asDouble() > 0 && t - lastTipTime_.asDouble() <= kSiblingGrace)
        showTip();
    } else {
      lastMotion_ = element;
      lastMotionPos_ = copyOf(e.mp1);
      restStart_ = t;
      hideTip();
    }
  } else if (e.code != gui::ev::kNeutral) {
    // Compares with the element that had the last tip, even if that tip is gone by now. An event
    // on some other element hides the tip but blocks nothing.
    if (element == lastTip_) blocked_ = element;
    lastMotion_.reset();
    hideTip();
  }
}

void MagicHelp::showTip() {
  std::lock_guard lock(mu_);
  // displayToolTip creates the window and returns false without a text. lastTip_ is then left
  // alone, so an element without a tip never gives its siblings the quick display.
  if (tipIsShown_ || !displayToolTip(lastMotion_)) return;
  tip_->show();
  tipIsShown_ = true;
  lastTip_ = lastMotion_;
  blocked_.reset();
}

void MagicHelp::hideTip() {
  std::lock_guard lock(mu_);
  // pass() calls this again and again while nothing is shown; setting lastTipTime_ each time would
  // keep the siblings' grace from running out.
  if (!tipIsShown_) return;
  // The flag and the window can be set separately by name, so a set flag does not prove that there
  // is a window.
  if (tip_) {
    tip_->hide();
    tip_->destroy();
    tip_.reset();
  }
  tipIsShown_ = false;
  lastTipTime_ = Value(now());
}

bool MagicHelp::displayToolTip(const gui::PartRef& element) {
  if (!element) return false;
  Value pos = calcAbsolutePosition(lastMotionPos_, element);
  const std::string text = tipTextOf(element);
  // Left before a window is created, so an element without text costs nothing on the desktop.
  if (text.empty()) return false;
  double x = 0, y = 0;
  if (pos.isArray() && pos.arr().items.size() >= 2) {
    x = pos.arr().items[0].asDouble();
    y = pos.arr().items[1].asDouble();
  }
  // Made with size 0 by 0, since the text is measured later. A pointer at 125, 215 on the desktop
  // puts the tip at 131, 185.
  auto tip = newPart<gui::Static>("GuiStatic", gui::desktop()->self(), static_cast<int>(x + 6),
                                  static_cast<int>(y - 30), 0, 0);
  tip->options = 8;
  tip->setOwner(gui::desktop());
  {
    lang::ArgList none{Value(), Value(), Value(), Value(), Value(false)};
    tip->create(none.args());
  }
  // paintTheTip() draws on and resizes tip_, so it has to be set first.
  tip_ = tip;
  paintTheTip(text);
  return true;
}

// Measures the text, fits the window to it and then draws. A text of 60 by 14 gives a window of 68
// by 18, and the box runs from 0, 0 to 67, 17 because its far corner is part of it.
void MagicHelp::paintTheTip(const std::string& text) {
  auto ps = std::make_shared<gui::PresSpace>();
  ps->setDevice(tip_);
  int tw = 0, th = 0;
  ps->lock();
  ps->textBox(text, tw, th);
  ps->unlock();
  const int w = tw + 8, h = th + 4;
  tip_->setSize(w, h);
  ps->lock();
  ps->setAttr(gui::PresSpace::kArea, Value::array({Value(kTipArea)}));
  ps->box(0, 0, w - 1, h - 1, 3);
  ps->setAttr(gui::PresSpace::kString, Value::array({Value(kTipText)}));
  ps->string(4, 4, text);
  ps->unlock();
}

// The name is compared in upper case, so any spelling finds its member and the literals below must
// be upper case. An unknown name gives nil.
Value MagicHelp::get(const char* name) const {
  std::lock_guard lock(mu_);
  const std::string n = textutil::upperAscii(name);
  if (n == "PRODUCERID") return Value(producerID_);
  if (n == "OLASTMOTIONXBP") return partValue(lastMotion_);
  if (n == "ALASTMOTIONPOS") return lastMotionPos_;
  if (n == "OLASTTIPXBP") return partValue(lastTip_);
  if (n == "OBLOCKEDXBP") return partValue(blocked_);
  if (n == "NLASTTIPTIME") return lastTipTime_;
  if (n == "OTIP") return partValue(tip_);
  if (n == "LTIPISSHOWN") return Value(tipIsShown_);
  if (n == "NTIPSENSITIVITY") return sensitivityValue_;
  if (n == "AKTIV") return Value(aktiv_);
  return Value();
}

// An unknown name, or a value that is no number for producerID or nTipSensitivity, is ignored
// without notice. lTipIsShown and oTip change the stored member only; no window is shown or hidden
// by them. Any value but true for Aktiv stops the watcher and is remembered like a stop by
// setAktiv().
void MagicHelp::set(const char* name, const Value& v) {
  std::lock_guard lock(mu_);
  const std::string n = textutil::upperAscii(name);
  if (n == "PRODUCERID" && v.isNumber()) producerID_ = static_cast<int>(v.asInt());
  else if (n == "OLASTMOTIONXBP") lastMotion_ = gui::partOf(v);
  else if (n == "ALASTMOTIONPOS") lastMotionPos_ = v;
  else if (n == "OLASTTIPXBP") lastTip_ = gui::partOf(v);
  else if (n == "OBLOCKEDXBP") blocked_ = gui::partOf(v);
  else if (n == "NLASTTIPTIME") lastTipTime_ = v;
  else if (n == "OTIP") tip_ = gui::partOf(v);
  else if (n == "LTIPISSHOWN") tipIsShown_ = v.isTrue();
  else if (n == "NTIPSENSITIVITY" && v.isNumber()) sensitivity_ = v.asDouble(), sensitivityValue_ = v;
  else if (n == "AKTIV") aktiv_ = v.isTrue(), stopped_ = stopped_ || !aktiv_;
  if (n == "AKTIV") napCv_.notify_all();
}

// ---- helpers ----------------------------------------------------------------

Value calcAbsolutePosition(const Value& aPos, const gui::PartRef& element) {
  double x = 0, y = 0;
  if (aPos.isArray() && aPos.arr().items.size() >= 2) {
    x = aPos.arr().items[0].asDouble();
    y = aPos.arr().items[1].asDouble();
  }
  const gui::PartRef top = gui::desktop();
  // The desktop's own position is not added, and a chain that ends without reaching it ends the
  // loop too. Point 5, 5 in a button at 20, 10 of a dialog at 100, 200 gives 125, 215.
  for (gui::PartRef p = element; p && p != top; p = p->parent()) {
    const gui::Rect r = p->rect();
    x += r.x;
    y += r.y;
  }
  return Value::array({Value(x), Value(y)});
}

std::string tipTextOf(const gui::PartRef& element) {
  if (!element) return {};
  const Value self = element->self();
  const Value link = lang::objectGet(self, "helpLink");
  // Once the help link is a label or derived from one, its identifier decides alone; toolTipText
  // is not asked, even if the identifier is empty.
  if (link.isObject() && lang::isDerivedFrom(link, Value("MagicHelpLabel"))) {
    lang::ArgList none{};
    const Value id = lang::objectCall(link, "getID", none.args());
    if (id.isText()) return id.text();
    if (id.isNumber()) return lang::numberToTrimmedText(id);
    return {};  // another kind of identifier has no text to show
  }
  const Value text = lang::objectGet(self, "toolTipText");
  return text.isText() ? text.text() : std::string();
}

// ---- classes ----------------------------------------------------------------

namespace {

void propertyOf(lang::ClassBuilder<MagicHelp>& b, const char* name) {
  // The lambdas keep the bare pointer, so the name must live as long as the class; the string
  // literals in declareClasses() do.
  b.property(
      name, [name](MagicHelp& m) { return m.get(name); }, [name](MagicHelp& m, const Value& v) { m.set(name, v); });
}

bool declareClasses() {
  lang::ClassBuilder<MagicHelp> b("MagicHelp");
  b.parent("Thread");
  for (const char* n : {"producerID", "oLastMotionXBP", "aLastMotionPos", "oLastTipXBP", "oBlockedXBP",
                        "nLastTipTime", "oTip", "lTipIsShown", "nTipSensitivity", "Aktiv"})
    propertyOf(b, n);
  b.method("init", [](MagicHelp& m, lang::Args&) {
    m.initWatcher();
    return Value();
  });
  b.method("atStart", [](MagicHelp& m, lang::Args&) {
    m.atStart();
    return Value();
  });
  b.method("execute", [](MagicHelp& m, lang::Args&) {
    m.execute();
    return Value();
  });
  b.method("atEnd", [](MagicHelp&, lang::Args&) { return Value(); });
  b.method("showTip", [](MagicHelp& m, lang::Args&) {
    m.showTip();
    // Returns the watcher itself, so an expression can chain further calls.
    return Value(m.shared_from_this());
  });
  b.method("hideTip", [](MagicHelp& m, lang::Args&) {
    m.hideTip();
    return Value(m.shared_from_this());
  });
  b.build();

  lang::ClassBuilder<MagicHelpLabel>("MagicHelpLabel")
      .method("init",
              [](MagicHelpLabel& l, lang::Args& a) {
                l.nID = a[0];
                return Value();
              })
      .method("getID", [](MagicHelpLabel& l, lang::Args&) { return l.nID; })
      .classMethod("setLanguage",
                   [](lang::Args& a) {
                     // One number shared by all labels; an argument that is no number leaves it as
                     // it is.
                     if (a[0].isNumber()) MagicHelpLabel::nLangID = static_cast<int>(a[0].asInt());
                     return Value();
                   })
      .build();
  return true;
}

}  // namespace

void registerToolTipClasses() {
  // The static makes repeated calls harmless: the classes are declared by the first one, whether
  // it comes from the deferred registration or directly.
  static const bool declared = declareClasses();
  (void)declared;
}

namespace {
// (built when first asked for)
const bool kDeclared = (lang::deferClasses({"MagicHelp", "MagicHelpLabel"}, &registerToolTipClasses), true);
}

}  // namespace qx::dialogs
