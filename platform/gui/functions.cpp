// Functions of the GUI layer callable by name: the event loop primitives
// (fetch, dispatch, post, peek, discard keys, the last event of a thread),
// focus and window context, timers, the clock's millisecond counter, and
// the drawing functions on presentation spaces.
#include "platform/gui/classes_util.h"
#include "platform/gui/presspace.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/lang/classes_deferred.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"

namespace qx::gui {

using lang::Value;
using namespace detail;

namespace {

// The classes (parents before children), built when one of them is first
// asked for; their names are declared as the library loads.
void registerClasses() {
  registerCoreClasses();
  registerListClasses();
  registerMenuClasses();
  registerContentClasses();
}
struct Registration {
  Registration() {
    lang::deferClasses({"GuiPart", "GuiDesktop", "GuiDrawingArea", "GuiDialog", "GuiStatic", "GuiPushButton",
                        "GuiCheckBox", "GuiRadioButton", "GuiSle", "GuiMle", "GuiScrollBar", "GuiPresSpace",
                        "GuiFont", "GuiBitmap", "GuiClipBoard", "GuiListBox", "GuiComboBox", "GuiTreeItem",
                        "GuiTreeView", "GuiMenu", "GuiMenuBar", "GuiToolBar", "GuiStatusBar", "GuiTabPage",
                        "GuiBrowseColumn", "GuiBrowse", "GuiHtmlView", "GuiRichText", "GuiActiveXHost",
                        "GuiCrtWindow"},
                       &registerClasses);
  }
} registration;

Value partValue(const PartRef& p) { return p ? p->self() : Value(); }

Value eventValue(const Event& e) {
  return Value::array({Value(e.code), e.mp1, e.mp2, partValue(e.target)});
}

PresSpace* ps(const Value& v) { return dynamic_cast<PresSpace*>(v.isObject() ? v.object().get() : nullptr); }

}  // namespace

// GuiEvent(@mp1, @mp2, @oPart, nLimit): fetches the calling thread's next
// event (waiting at most nLimit hundredths; 0 or nil: no limit) and returns
// its code; 0 when the limit ran out.
QX_FUNCTION(GuiEvent) {
  Event e = GuiThread::current().fetch(args[3].isNumber() ? args[3].asInt() : 0);
  args.ref(0) = e.mp1;
  args.ref(1) = e.mp2;
  args.ref(2) = partValue(e.target);
  return Value(e.code);
}

// GuiDispatch(nEvent, mp1, mp2, oPart): hands the event to the part's
// handleEvent in the calling thread.
QX_FUNCTION(GuiDispatch) {
  Event e{intOf(args[0], 0), args[1], args[2], partOf(args[3])};
  dispatch(e);
  return Value();
}

// GuiPostEvent(nEvent, mp1, mp2, oPart[, nThread]): posts into the queue of
// the part's thread (without a part: of the thread numbered, else the
// calling thread).  False when that thread has no queue.
QX_FUNCTION(GuiPostEvent) {
  PartRef p = partOf(args[3]);
  Event e{intOf(args[0], 0), args[1], args[2], p};
  if (p) {
    p->post(e.code, e.mp1, e.mp2);
    return Value(true);
  }
  GuiThreadRef t = args[4].isNumber() ? GuiThread::find(static_cast<int>(args[4].asInt())) : GuiThread::currentRef();
  if (!t) return Value(false);
  t->post(std::move(e));
  return Value(true);
}

// GuiLoop(bDone[, nLimit]): fetches and dispatches the calling thread's
// events until bDone gives .T. (checked before each fetch); each fetch waits
// at most nLimit hundredths (0 or nil: no limit).  Returns the number of
// events dispatched.
QX_FUNCTION(GuiLoop) {
  Value done = args[0];
  std::int64_t limit = args[1].isNumber() ? args[1].asInt() : 0;
  long long n = 0;
  for (;;) {
    if (done.isBlock()) {
      lang::ArgList none{};
      if (done.block()->call(none.args()).isTrue()) break;
    }
    Event e = GuiThread::current().fetch(limit);
    if (e.code == ev::kNone) continue;
    dispatch(e);
    ++n;
  }
  return Value(n);
}

// GuiNextEvent(): the code of the calling thread's next event (0: none).
QX_FUNCTION(GuiNextEvent) { return Value(GuiThread::current().peekCode()); }

// GuiClearKeyboard(): drops the pending key events; returns how many.
QX_FUNCTION(GuiClearKeyboard) { return Value(GuiThread::current().clearKeyboard()); }

// GuiLastEvent([nThread]): {nEvent, mp1, mp2, oPart} that thread fetched last.
QX_FUNCTION(GuiLastEvent) {
  GuiThreadRef t = args[0].isNumber() ? GuiThread::find(static_cast<int>(args[0].asInt())) : GuiThread::currentRef();
  if (!t) return Value();
  return eventValue(t->lastFetched());
}

QX_FUNCTION(GuiSetFocus) {
  PartRef p = partOf(args[0]);
  GuiThreadRef t = p && p->thread() ? p->thread() : GuiThread::currentRef();
  return Value(t->setFocus(p));
}
QX_FUNCTION(GuiFocus) { return partValue(GuiThread::current().focus()); }
QX_FUNCTION(GuiDesktop) { return desktop()->self(); }
QX_FUNCTION(GuiActiveWindow) { return partValue(activeWindow()); }
QX_FUNCTION(GuiSetAppWindow) {
  Value old = partValue(GuiThread::current().appWindow());
  GuiThread::current().setAppWindow(partOf(args[0]));
  return old;
}
QX_FUNCTION(GuiAppWindow) { return partValue(GuiThread::current().appWindow()); }
// GuiSetOwner(oWindow): the default owner of the thread's new top-level windows.
QX_FUNCTION(GuiSetOwner) {
  Value old = partValue(GuiThread::current().defaultOwner());
  GuiThread::current().setDefaultOwner(partOf(args[0]));
  return old;
}
QX_FUNCTION(GuiAddTimer) {
  if (!args[1].isBlock()) return Value(0);
  return Value(GuiThread::current().addTimer(args[0].isNumber() ? args[0].asInt() : 0, args[1]));
}
QX_FUNCTION(GuiRemoveTimer) { return Value(GuiThread::current().removeTimer(intOf(args[0], 0))); }
// The millisecond counter of the runtime's clock.
QX_FUNCTION(GuiMilliseconds) { return Value(static_cast<long long>(lang::clock().nowMs())); }
QX_FUNCTION(GuiVersion) { return Value(versionText()); }

// ---- drawing -----------------------------------------------------------------------

QX_FUNCTION(GraMakeRGBColor) {
  if (!args[0].isArray() || args[0].arr().items.size() < 3) return Value();
  const auto& c = args[0].arr().items;
  return Value(makeRgbCode(intOf(c[0], 0), intOf(c[1], 0), intOf(c[2], 0)));
}

QX_FUNCTION(GraSetColor) {
  PresSpace* s = ps(args[0]);
  if (!s || !args[1].isNumber()) return Value(false);
  s->setColor(static_cast<long>(args[1].asInt()));
  return Value(true);
}

QX_FUNCTION(GraSetAttrLine) { return ps(args[0]) ? ps(args[0])->setAttr(PresSpace::kLine, args[1]) : Value(); }
QX_FUNCTION(GraSetAttrArea) { return ps(args[0]) ? ps(args[0])->setAttr(PresSpace::kArea, args[1]) : Value(); }
QX_FUNCTION(GraSetAttrMarker) { return ps(args[0]) ? ps(args[0])->setAttr(PresSpace::kMarker, args[1]) : Value(); }
QX_FUNCTION(GraSetAttrString) { return ps(args[0]) ? ps(args[0])->setAttr(PresSpace::kString, args[1]) : Value(); }

QX_FUNCTION(GraSetFont) {
  PresSpace* s = ps(args[0]);
  if (!s) return Value(false);
  if (args[1].isText()) s->setFont(args[1].text());
  else if (auto* f = dynamic_cast<Font*>(args[1].isObject() ? args[1].object().get() : nullptr)) s->setFont(f->compoundName);
  return Value(true);
}

QX_FUNCTION(GraBox) {
  double x1, y1, x2, y2;
  PresSpace* s = ps(args[0]);
  if (!s || !readPair(args[1], x1, y1) || !readPair(args[2], x2, y2)) return Value(false);
  s->box(x1, y1, x2, y2, intOf(args[3], 1));
  return Value(true);
}

QX_FUNCTION(GraLine) {
  double x1, y1, x2, y2;
  PresSpace* s = ps(args[0]);
  if (!s || !readPair(args[1], x1, y1) || !readPair(args[2], x2, y2)) return Value(false);
  s->line(x1, y1, x2, y2);
  return Value(true);
}

QX_FUNCTION(GraArc) {
  double x, y;
  PresSpace* s = ps(args[0]);
  if (!s || !readPair(args[1], x, y) || !args[2].isNumber()) return Value(false);
  s->arc(x, y, args[2].asDouble());
  return Value(true);
}

QX_FUNCTION(GraMarker) {
  double x, y;
  PresSpace* s = ps(args[0]);
  if (!s || !readPair(args[1], x, y)) return Value(false);
  s->marker(x, y);
  return Value(true);
}

QX_FUNCTION(GraStringAt) {
  double x, y;
  PresSpace* s = ps(args[0]);
  if (!s || !readPair(args[1], x, y) || !args[2].isText()) return Value(false);
  s->string(x, y, args[2].text());
  return Value(true);
}

QX_FUNCTION(GraFocusRect) {
  double x1, y1, x2, y2;
  PresSpace* s = ps(args[0]);
  if (!s || !readPair(args[1], x1, y1) || !readPair(args[2], x2, y2)) return Value(false);
  s->focusRect(x1, y1, x2, y2);
  return Value(true);
}

// GraQueryTextBox(oPS, cText): {width, height} of the text in the space's font.
QX_FUNCTION(GraQueryTextBox) {
  PresSpace* s = ps(args[0]);
  if (!s || !args[1].isText()) return Value();
  int w, h;
  s->textBox(args[1].text(), w, h);
  return pairValue(w, h);
}

}  // namespace qx::gui
