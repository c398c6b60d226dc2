// The member tables of the core parts: what expressions reach by name on a
// part, a dialog, the entry controls, presentation spaces, fonts and bitmaps.
//
// Divisions: helpers for C++-backed members; GuiPart (every part); windows;
// controls; graphics objects.  Every class is registered at load time, the
// parents first.
#include "platform/gui/capture.h"
#include "platform/gui/classes_util.h"
#include "platform/gui/controls.h"
#include "platform/gui/presspace.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/gui/window.h"

namespace qx::gui::detail {

using lang::Args;
using lang::ClassBuilder;
using lang::Value;

// A pair is an array of two numbers, the same form that positions, sizes and ranges have in the
// methods below.
Value pairValue(double a, double b) { return Value::array({numValue(a), numValue(b)}); }

// Whole numbers become integers, so 12.0 is handed to expressions as 12 while 12.5 stays a
// fraction.
Value numValue(double d) {
  if (d == static_cast<double>(static_cast<long long>(d))) return Value(static_cast<long long>(d));
  return Value(d);
}

// Gives optional arguments their default: anything that is not a number, nil included, answers
// dflt.
int intOf(const Value& v, int dflt) { return v.isNumber() ? static_cast<int>(v.asInt()) : dflt; }

// Expects no null entry, as each part is asked for its self() unchecked.
Value partsValue(const std::vector<PartRef>& parts) {
  Value a = Value::newArray();
  for (const PartRef& p : parts) a.arr().items.push_back(p->self());
  return a;
}

namespace {

// ---- GuiPart ---------------------------------------------------------------------

void registerPart() {
  ClassBuilder<Part> b("GuiPart");
  b.openMembers();
  b.property("cargo", [](Part& p) { return p.cargo(); }, [](Part& p, const Value& v) { p.setCargo(v); });
  b.property("caption", [](Part& p) { return p.caption(); }, [](Part& p, const Value& v) { p.setCaption(v); });
  // Assigning anything but text empties the rubric.
  b.property("rubric", [](Part& p) { return Value(p.rubric()); },
             [](Part& p, const Value& v) { p.setRubric(v.isText() ? v.text() : std::string()); });
  // Assigning goes through show() and hide() instead of writing the flag, so their processing runs
  // as well.
  b.property("visible", [](Part& p) { return Value(p.visibleFlag()); },
             [](Part& p, const Value& v) { v.isTrue() ? p.show() : p.hide(); });
  // A value that is not text leaves the font as it was; the setFont method also takes a font
  // object.
  b.property("font", [](Part& p) { return Value(p.fontName()); },
             [](Part& p, const Value& v) { if (v.isText()) p.setFontName(v.text()); });
  valueMember<Part>(b, "toolTipText", &Part::toolTipValue);
  valueMember<Part>(b, "helpLink", &Part::helpLinkValue);
  valueMember<Part>(b, "presParam", &Part::ppValue);
  // Covers the whole Slot enumeration, so a new slot gets its property and its method here as soon
  // as slotName knows it. The lambdas capture s by value because it is gone after the loop's step.
  for (int i = 0; i < static_cast<int>(Slot::Count); ++i) {
    Slot s = static_cast<Slot>(i);
    b.property(slotName(s), [s](Part& p) { return p.slot(s); }, [s](Part& p, const Value& v) { p.setSlot(s, v); });
    // The role method of the same name: the layer's processing, then the slot.
    b.method(slotName(s), [s](Part& p, Args& a) { p.onRole(s, a[0], a[1]); });
  }

  // These answer the part itself, so an expression can chain them, as in creating a part and using
  // the result.
  b.method("init", [](Part& p, Args& a) { p.init(a); return p.self(); });
  b.method("create", [](Part& p, Args& a) { p.create(a); return p.self(); });
  b.method("configure", [](Part& p, Args& a) { p.configure(a); return p.self(); });
  b.method("destroy", [](Part& p, Args&) { p.destroy(); return p.self(); });
  b.method("status", [](Part& p, Args&) { return Value(p.status()); });
  b.method("currentPos", [](Part& p, Args&) { Rect r = p.rect(); return pairValue(r.x, r.y); });
  b.method("currentSize", [](Part& p, Args&) { Rect r = p.rect(); return pairValue(r.w, r.h); });
  // Answers the position the part has after the call. An argument that is no pair changes nothing,
  // which makes the call a plain query.
  b.method("setPos", [](Part& p, Args& a) {
    double x, y;
    if (readPair(a[0], x, y)) p.setPos(x, y);
    Rect r = p.rect();
    return pairValue(r.x, r.y);
  });
  // Works as setPos does: the size is read back after the change, not echoed from the argument.
  b.method("setSize", [](Part& p, Args& a) {
    double w, h;
    if (readPair(a[0], w, h)) p.setSize(w, h);
    Rect r = p.rect();
    return pairValue(r.w, r.h);
  });
  // The two pairs are independent: either can be left out and the other is still applied. The
  // answer nests two pairs, {{x, y}, {w, h}}, unlike the flat form of rectValue.
  b.method("setPosAndSize", [](Part& p, Args& a) {
    double x, y, w, h;
    if (readPair(a[0], x, y)) p.setPos(x, y);
    if (readPair(a[1], w, h)) p.setSize(w, h);
    Rect r = p.rect();
    return Value::array({pairValue(r.x, r.y), pairValue(r.w, r.h)});
  });
  // The kind of answer depends on the argument: nil asks for the current parent (nil when there is
  // none), anything else tries to set it and answers whether that worked. Nil therefore cannot be
  // used to remove the parent.
  b.method("setParent", [](Part& p, Args& a) -> Value {
    if (a[0].isNil()) {
      PartRef q = p.parent();
      return q ? q->self() : Value();
    }
    return Value(p.setParent(partOf(a[0])));
  });
  // Follows the same convention as setParent: nil queries the owner, any other argument sets it
  // and answers a logical.
  b.method("setOwner", [](Part& p, Args& a) -> Value {
    if (a[0].isNil()) {
      PartRef q = p.owner();
      return q ? q->self() : Value();
    }
    return Value(p.setOwner(partOf(a[0])));
  });
  b.method("childList", [](Part& p, Args&) { return partsValue(p.childList()); });
  b.method("show", [](Part& p, Args&) { return Value(p.show()); });
  b.method("hide", [](Part& p, Args&) { return Value(p.hide()); });
  b.method("isVisible", [](Part& p, Args&) { return Value(p.isVisible()); });
  b.method("enable", [](Part& p, Args&) { return Value(p.enable()); });
  b.method("disable", [](Part& p, Args&) { return Value(p.disable()); });
  b.method("isEnabled", [](Part& p, Args&) { return Value(p.isEnabled()); });
  b.method("toFront", [](Part& p, Args&) { p.toFront(); return Value(true); });
  b.method("toBack", [](Part& p, Args&) { p.toBack(); return Value(true); });
  b.method("setCaption", [](Part& p, Args& a) { p.setCaption(a[0]); return Value(true); });
  b.method("setColorFG", [](Part& p, Args& a) { return p.setColorFG(a[0]); });
  b.method("setColorBG", [](Part& p, Args& a) { return p.setColorBG(a[0]); });
  // Takes a compound name or a GuiFont object; other arguments leave the font alone. The name is
  // read before the change, so the caller can restore the font from the answer.
  b.method("setFont", [](Part& p, Args& a) {
    Value old(p.fontName());
    if (a[0].isText()) p.setFontName(a[0].text());
    else if (auto* f = dynamic_cast<Font*>(a[0].isObject() ? a[0].object().get() : nullptr)) p.setFontName(f->compoundName);
    return old;
  });
  // Like setFont but for text only: a font object is ignored here, and the answer is still the
  // current name.
  b.method("setFontCompoundName", [](Part& p, Args& a) {
    Value old(p.fontName());
    if (a[0].isText()) p.setFontName(a[0].text());
    return old;
  });
  // The pointer number is the second argument; the first is not read. Without a number pointer 0
  // is set, and the previous one is answered.
  b.method("setPointer", [](Part& p, Args& a) {
    int old = p.pointer();
    p.setPointer(intOf(a[1], 0));
    return Value(old);
  });
  // The arguments are not read: the whole part is invalidated.
  b.method("invalidateRect", [](Part& p, Args&) { p.invalidate(); return Value(true); });
  // Hands on the refusal: false when the part cannot take the capture.
  b.method("captureMouse", [](Part& p, Args& a) { return Value(captureMouse(p, a[0].isTrue())); });
  b.method("handleEvent", [](Part& p, Args& a) {
    p.handleEvent(intOf(a[0], 0), a[1], a[2]);
    return Value();
  });
  // A name that is not text answers false before any lookup takes place.
  b.method("hasMember", [](Part& p, Args& a) { return Value(a[0].isText() && lang::isMemberVar(p.self(), a[0].text())); });
  // A part without a class definition answers false; the check must stand before findMethod, which
  // is called through that pointer.
  b.method("hasMethod", [](Part& p, Args& a) {
    return Value(a[0].isText() && p.classDef() && p.classDef()->findMethod(a[0].text()) != nullptr);
  });
  // lockPS and presSpace each make a new presentation space on the part and differ in whether it
  // is locked from the start.
  b.method("lockPS", [](Part& p, Args&) { return newPresSpace(p, true); });
  b.method("presSpace", [](Part& p, Args&) { return newPresSpace(p, false); });
  // Works on the space given as argument, not on the part it is called on. Anything else is passed
  // over, and the answer is true either way.
  b.method("unlockPS", [](Part&, Args& a) {
    if (auto* ps = dynamic_cast<PresSpace*>(a[0].isObject() ? a[0].object().get() : nullptr)) ps->unlock();
    return Value(true);
  });
  // The part serves as its own device, matching newPresSpace, which sets the part as the device of
  // the space.
  b.method("winDevice", [](Part& p, Args&) { return p.self(); });
  // Answers the drawing operations as texts in a new array, so changing the array does not touch
  // the part.
  b.method("drawOps", [](Part& p, Args&) {
    Value a = Value::newArray();
    for (const DrawOp& op : p.drawOps()) a.arr().items.push_back(Value(op.toString()));
    return a;
  });
  b.build();
}

// ---- windows -----------------------------------------------------------------------------

void registerWindows() {
  ClassBuilder<Desktop> d("GuiDesktop");
  d.parent("GuiPart");
  // The value comes from the backend, not from the desktop object.
  d.method("pixelsPerInch", [](Desktop&, Args&) { return Value(backend().pixelsPerInch()); });
  d.build();

  ClassBuilder<DrawingArea> a("GuiDrawingArea");
  a.parent("GuiPart");
  boolMember<DrawingArea>(a, "clipChildren", &DrawingArea::clipChildren);
  a.build();

  ClassBuilder<Dialog> b("GuiDialog");
  b.parent("GuiPart");
  // Another name for the caption: both read and write the same value, as does the setTitle method.
  b.property("title", [](Dialog& p) { return p.caption(); }, [](Dialog& p, const Value& v) { p.setCaption(v); });
  boolMember<Dialog>(b, "titleBar", &Dialog::titleBar);
  boolMember<Dialog>(b, "taskList", &Dialog::taskList);
  boolMember<Dialog>(b, "moveWithOwner", &Dialog::moveWithOwner);
  boolMember<Dialog>(b, "maxButton", &Dialog::maxButton);
  boolMember<Dialog>(b, "minButton", &Dialog::minButton);
  boolMember<Dialog>(b, "sysMenu", &Dialog::sysMenu);
  // The name clientSize is used twice: this property is the logical flag clientSizeGiven, while
  // the method of the same name below answers the measured {width, height}.
  boolMember<Dialog>(b, "clientSize", &Dialog::clientSizeGiven);
  boolMember<Dialog>(b, "alwaysOnTop", &Dialog::alwaysOnTop);
  intMember<Dialog>(b, "border", &Dialog::border);
  intMember<Dialog>(b, "icon", &Dialog::icon);
  // The field is read and written directly here, so the lambdas take the dialog's mutex
  // themselves. A value that is not a number is ignored.
  b.property("opacity", [](Dialog& p) { std::lock_guard l(p.mutex); return numValue(p.opacity); },
             [](Dialog& p, const Value& v) { if (v.isNumber()) { std::lock_guard l(p.mutex); p.opacity = v.asDouble(); } });
  // Relies on the dialog having a drawing area, since the result is used without a null check; a
  // menu bar, by contrast, may be missing and then reads as nil.
  b.property("drawingArea", [](Dialog& p) { return p.drawingArea()->self(); });
  b.property("menuBar", [](Dialog& p) { PartRef m = p.menuBar(); return m ? m->self() : Value(); },
             [](Dialog& p, const Value& v) { p.setMenuBar(partOf(v)); });
  b.method("setTitle", [](Dialog& p, Args& a) { p.setCaption(a[0]); return Value(true); });
  // Without a number state 1 is set; setFrameState below falls back to 3.
  b.method("setModalState", [](Dialog& p, Args& a) { p.setModalState(intOf(a[0], 1)); return Value(true); });
  b.method("getModalState", [](Dialog& p, Args&) { return Value(p.modalState()); });
  b.method("getFrameState", [](Dialog& p, Args&) { return Value(p.frameState()); });
  b.method("setFrameState", [](Dialog& p, Args& a) { p.setFrameState(intOf(a[0], 3)); return Value(true); });
  b.method("clientSize", [](Dialog& p, Args&) { int w, h; p.clientSize(w, h); return pairValue(w, h); });
  // Takes and answers a flat {x, y, w, h}. An argument that is no array counts as a rectangle of
  // zeros.
  b.method("calcFrameRect", [](Dialog& p, Args& a) { return rectValue(p.calcFrameRect(rectOf(a[0]))); });
  b.method("calcClientRect", [](Dialog& p, Args& a) { return rectValue(p.calcClientRect(rectOf(a[0]))); });
  b.method("menuBar", [](Dialog& p, Args&) { PartRef m = p.menuBar(); return m ? m->self() : Value(); });
  b.build();
}

// ---- controls -------------------------------------------------------------------------------

void registerControls() {
  ClassBuilder<Static> s("GuiStatic");
  s.parent("GuiPart");
  intMember<Static>(s, "type", &Static::type);
  intMember<Static>(s, "options", &Static::options);
  intMember<Static>(s, "drawMode", &Static::drawMode);
  boolMember<Static>(s, "autoSize", &Static::autoSize);
  s.build();

  ClassBuilder<PushButton> pb("GuiPushButton");
  pb.parent("GuiPart");
  boolMember<PushButton>(pb, "pointerFocus", &PushButton::pointerFocus);
  boolMember<PushButton>(pb, "default", &PushButton::isDefault);
  pb.build();

  ClassBuilder<CheckBox> cb("GuiCheckBox");
  cb.parent("GuiPart");
  // The property and setData treat values differently: an assignment sets the selection to
  // whatever isTrue() says, while setData ignores anything that is not a logical and just answers
  // the state.
  cb.property("selection", [](CheckBox& c) { return Value(c.selection()); },
              [](CheckBox& c, const Value& v) { c.setSelection(v.isTrue()); });
  cb.method("setData", [](CheckBox& c, Args& a) {
    if (a[0].isLogical()) c.setSelection(a[0].logical());
    return Value(c.selection());
  });
  cb.method("getData", [](CheckBox& c, Args&) { return Value(c.selection()); });
  cb.build();

  ClassBuilder<RadioButton> rb("GuiRadioButton");
  rb.parent("GuiCheckBox");
  // Replaces the inherited setData: true goes through select() instead of setSelection(), while
  // false clears this button alone through the plain setter. Other values leave the state and
  // answer it.
  rb.method("setData", [](RadioButton& c, Args& a) {
    if (a[0].isTrue()) c.select();
    else if (a[0].isLogical()) c.setSelection(false);
    return Value(c.selection());
  });
  rb.build();

  ClassBuilder<Sle> e("GuiSle");
  e.parent("GuiPart");
  // Assigning a value that is not text empties the buffer.
  e.property("editBuffer", [](Sle& p) { return Value(p.editBuffer()); },
             [](Sle& p, const Value& v) { p.setEditBuffer(v.isText() ? v.text() : std::string()); });
  // A value that is not a number sets the length to 32.
  e.property("bufferLength", [](Sle& p) { return Value(p.bufferLength()); },
             [](Sle& p, const Value& v) { p.setBufferLength(intOf(v, 32)); });
  valueMember<Sle>(e, "dataLink", &Sle::dataLink);
  intMember<Sle>(e, "align", &Sle::align);
  boolMember<Sle>(e, "editable", &Sle::editable);
  boolMember<Sle>(e, "unReadable", &Sle::unReadable);
  boolMember<Sle>(e, "autoKeyboard", &Sle::autoKeyboard);
  e.method("editBuffer", [](Sle& p, Args&) { return Value(p.editBuffer()); });
  // The whole argument list is handed over, so the entry field itself decides what a missing
  // argument means.
  e.method("setData", [](Sle& p, Args& a) { return p.setData(a); });
  e.method("getData", [](Sle& p, Args&) { return p.getData(); });
  e.method("queryMarked", [](Sle& p, Args&) { int a, b; p.marks(a, b); return pairValue(a, b); });
  // Fractions are cut off, so {2.7, 5} marks from 2 to 5. The answer is true even when the
  // argument was no pair and nothing changed.
  e.method("setMarked", [](Sle& p, Args& a) {
    double x, y;
    if (readPair(a[0], x, y)) p.setMarked(static_cast<int>(x), static_cast<int>(y));
    return Value(true);
  });
  e.method("copyMarked", [](Sle& p, Args&) { return Value(p.copyMarked()); });
  e.method("cutMarked", [](Sle& p, Args&) { return Value(p.cutMarked()); });
  e.method("pasteMarked", [](Sle& p, Args&) { p.paste(); return Value(true); });
  e.build();

  // Builds on GuiSle, so the buffer, data and marking members above work here too; GuiSle has to
  // be registered first.
  ClassBuilder<Mle> m("GuiMle");
  m.parent("GuiSle");
  boolMember<Mle>(m, "horizScroll", &Mle::horizScroll);
  boolMember<Mle>(m, "wordWrap", &Mle::wordWrap);
  // Without a number the line of the cursor is answered.
  m.method("lineFromChar", [](Mle& p, Args& a) { return Value(p.lineFromChar(intOf(a[0], p.cursorPos()))); });
  m.method("pos", [](Mle& p, Args&) { return Value(p.cursorPos()); });
  // The position comes first and the text second. A missing position means the cursor's; without
  // text nothing is inserted, though the answer is still true.
  m.method("insert", [](Mle& p, Args& a) {
    if (a[1].isText()) p.insertAt(intOf(a[0], p.cursorPos()), a[1].text());
    return Value(true);
  });
  m.build();

  ClassBuilder<ScrollBar> sb("GuiScrollBar");
  sb.parent("GuiPart");
  intMember<ScrollBar>(sb, "type", &ScrollBar::type);
  intMember<ScrollBar>(sb, "scrollBoxSize", &ScrollBar::scrollBoxSize);
  sb.property("range", [](ScrollBar& p) { return pairValue(p.rangeMin(), p.rangeMax()); },
              [](ScrollBar& p, const Value& v) { double a, b; if (readPair(v, a, b)) p.setRange(int(a), int(b)); });
  // The old range is read before the change and answered, so a caller can put it back. An argument
  // that is no pair makes this a query.
  sb.method("setRange", [](ScrollBar& p, Args& a) {
    Value old = pairValue(p.rangeMin(), p.rangeMax());
    double x, y;
    if (readPair(a[0], x, y)) p.setRange(static_cast<int>(x), static_cast<int>(y));
    return old;
  });
  // Unlike setRange this answers the state after the change, so the caller sees the position the
  // bar really took.
  sb.method("setData", [](ScrollBar& p, Args& a) {
    if (a[0].isNumber()) p.setPosition(static_cast<int>(a[0].asInt()));
    return Value(p.position());
  });
  sb.method("getData", [](ScrollBar& p, Args&) { return Value(p.position()); });
  sb.build();
}

// ---- graphics objects --------------------------------------------------------------------------

PresSpace* psOf(const Value& v) { return dynamic_cast<PresSpace*>(v.isObject() ? v.object().get() : nullptr); }

void registerGraphics() {
  ClassBuilder<PresSpace> ps("GuiPresSpace");
  // create and configure do the same: they set the device from the first argument and answer the
  // space itself for chaining.
  ps.method("create", [](PresSpace& s, Args& a) { s.setDevice(partOf(a[0])); return s.shared_from_this(); });
  ps.method("configure", [](PresSpace& s, Args& a) { s.setDevice(partOf(a[0])); return s.shared_from_this(); });
  ps.method("setDevice", [](PresSpace& s, Args& a) { s.setDevice(partOf(a[0])); return Value(true); });
  ps.method("lock", [](PresSpace& s, Args&) { s.lock(); return Value(true); });
  ps.method("unlock", [](PresSpace& s, Args&) { s.unlock(); return Value(true); });
  // Lists the operations still pending in this space, whereas the part's drawOps method lists
  // those of the part.
  ps.method("drawOps", [](PresSpace& s, Args&) {
    Value a = Value::newArray();
    for (const DrawOp& op : s.pending()) a.arr().items.push_back(Value(op.toString()));
    return a;
  });
  ps.build();

  ClassBuilder<Font> f("GuiFont");
  // Without a text argument the font is "8.Helv". A failed creation answers nil instead of the
  // object, so the result has to be tested before use.
  f.method("create", [](Font& o, Args& a) -> Value {
    if (!o.create(a[0].isText() ? a[0].text() : std::string("8.Helv"))) return Value();
    return o.shared_from_this();
  });
  // Clears just the flag: the name and the metrics can still be read afterwards.
  f.method("destroy", [](Font& o, Args&) { o.created = false; return Value(true); });
  // The members come from two sources: sizes and pitch from the metrics, face, point size and
  // style from the parsed name. They have no setter here.
  f.property("width", [](Font& o) { return Value(o.metrics.width); });
  f.property("height", [](Font& o) { return Value(o.metrics.height); });
  f.property("compoundName", [](Font& o) { return Value(o.compoundName); });
  f.property("familyName", [](Font& o) { return Value(o.parsed.face); });
  f.property("nominalPointSize", [](Font& o) { return Value(o.parsed.pointSize); });
  f.property("bold", [](Font& o) { return Value(o.parsed.bold); });
  f.property("italic", [](Font& o) { return Value(o.parsed.italic); });
  f.property("fixed", [](Font& o) { return Value(o.metrics.fixedPitch); });
  f.build();

  ClassBuilder<Bitmap> bm("GuiBitmap");
  // Does no work beyond answering the object; the picture arrives through loadFile, load or the
  // clipboard.
  bm.method("create", [](Bitmap& o, Args&) { return o.shared_from_this(); });
  bm.method("destroy", [](Bitmap& o, Args&) { o.bytes.clear(); o.info = {}; return Value(true); });
  bm.method("loadFile", [](Bitmap& o, Args& a) { return Value(a[0].isText() && o.loadFile(a[0].text())); });
  // The argument's type picks the source: a number is a resource, a text is a file name. Anything
  // else answers false.
  bm.method("load", [](Bitmap& o, Args& a) {
    return Value(a[0].isNumber() ? o.loadResource(static_cast<int>(a[0].asInt()))
                                 : a[0].isText() && o.loadFile(a[0].text()));
  });
  bm.method("saveFile", [](Bitmap& o, Args& a) {
    return Value(a[0].isText() && o.saveFile(a[0].text(), intOf(a[1], kSaveBmp)));
  });
  // Answers false without a presentation space or a known picture format. A rectangle with no size
  // takes the picture's own: {10, 20} with a picture of 32 by 16 is drawn from 10, 20 to 42, 36,
  // because bitmap() is given two corners, not a size.
  bm.method("draw", [](Bitmap& o, Args& a) {
    PresSpace* s = psOf(a[0]);
    Rect r = rectOf(a[1]);
    if (!s || o.info.format == ImageFormat::Unknown) return Value(false);
    if (r.w == 0 && r.h == 0) r = {r.x, r.y, o.info.width, o.info.height};
    s->bitmap(o.source, r.x, r.y, r.x + r.w, r.y + r.h);
    return Value(true);
  });
  bm.property("xSize", [](Bitmap& o) { return Value(o.info.width); });
  bm.property("ySize", [](Bitmap& o) { return Value(o.info.height); });
  bm.property("format", [](Bitmap& o) { return Value(formatName(o.info.format)); });
  bm.build();

  // The clipboard object: open and close frame each use; format 1 is the
  // text, format 8 the picture (a GuiBitmap).  A closed clipboard gives and
  // takes nothing.
  ClassBuilder<ClipBoard> cb("GuiClipBoard");
  cb.method("create", [](ClipBoard& o, Args&) { return o.shared_from_this(); });
  cb.method("destroy", [](ClipBoard& o, Args&) { o.open = false; return Value(true); });
  cb.method("open", [](ClipBoard& o, Args&) { o.open = true; return Value(true); });
  cb.method("close", [](ClipBoard& o, Args&) { o.open = false; return Value(true); });
  // A closed clipboard gives an empty array, not nil, so callers can loop over the answer in
  // either state.
  cb.method("queryFormats", [](ClipBoard& o, Args&) {
    Value a = Value::newArray();
    if (o.open)
      for (int f : clipboardFormats()) a.arr().items.push_back(Value(static_cast<long long>(f)));
    return a;
  });
  // The format defaults to 1. Nil stands for several cases: closed, another format, no picture
  // there, or no bitmap object to be had.
  cb.method("getBuffer", [](ClipBoard& o, Args& a) -> Value {
    if (!o.open) return Value();
    const int format = intOf(a[0], 1);
    if (format == 1) return Value(clipboardText());
    if (format != 8) return Value();
    std::optional<ClipboardPicture> p = clipboardPicture();
    auto b = p ? newOf<Bitmap>("GuiBitmap") : nullptr;
    if (!b) return Value();
    // p is a local copy of the picture, so its bytes can be moved into the new bitmap.
    b->bytes = std::move(p->bmp);
    b->info = p->info;
    return Value(lang::ObjectRef(b));
  });
  // The value comes first and the format second, defaulting to 1. Value and format must fit each
  // other: text with format 8 or a bitmap with format 1 answers false and leaves the clipboard as
  // it was.
  cb.method("setBuffer", [](ClipBoard& o, Args& a) {
    if (!o.open) return Value(false);
    const int format = intOf(a[1], 1);
    if (format == 1 && a[0].isText()) {
      setClipboardText(a[0].text());
      return Value(true);
    }
    if (format == 8 && a[0].isObject())
      if (auto* b = dynamic_cast<Bitmap*>(a[0].object().get()); b && b->info.format == ImageFormat::Bmp) {
        // The bytes are copied, so the bitmap can be changed or destroyed afterwards without
        // touching the clipboard's picture.
        setClipboardPicture({b->bytes, b->info});
        return Value(true);
      }
    return Value(false);
  });
  // The answer is the open state, which also tells whether the clipboard was cleared.
  cb.method("clear", [](ClipBoard& o, Args&) {
    if (o.open) clearClipboard();
    return Value(o.open);
  });
  cb.build();
}

}  // namespace

// registerPart has to run first because the windows and controls name GuiPart as their parent.
void registerCoreClasses() {
  registerPart();
  registerWindows();
  registerControls();
  registerGraphics();
}

// Instantiates through the registered class, so the space is the same kind of object an expression
// would create. GuiPresSpace must be registered before the first call, as ps is used without a
// check, and its class must build a PresSpace for the static cast to hold.
Value newPresSpace(Part& p, bool locked) {
  std::shared_ptr<PresSpace> ps;
  if (const lang::ClassDef* c = lang::findClass("GuiPresSpace")) ps = std::static_pointer_cast<PresSpace>(c->instantiate());
  ps->setDevice(p.ref());
  if (locked) ps->lock();
  return Value(std::static_pointer_cast<lang::Object>(ps));
}

// Missing or non-numeric elements count as 0, so {10, 20} gives a rectangle at 10, 20 without
// size, the case that the bitmap's draw method fills in.
Rect rectOf(const Value& v) {
  Rect r;
  if (!v.isArray()) return r;
  const auto& it = v.arr().items;
  auto at = [&](std::size_t i) { return i < it.size() && it[i].isNumber() ? toPixel(it[i].asDouble()) : 0; };
  r = {at(0), at(1), at(2), at(3)};
  return r;
}

// The counterpart of rectOf: four numbers in one flat array, in the order x, y, width, height.
Value rectValue(const Rect& r) { return Value::array({Value(r.x), Value(r.y), Value(r.w), Value(r.h)}); }

}  // namespace qx::gui::detail
