// The designer's focus, the key walk between boxes, the search by rubric
// and the placement keys (see designer.h).
//
// The focus is the designer's own state (the private oFocus), not the GUI's
// keyboard focus.  The walk counts element boxes only: the drawing area, the
// number label and the caption of a box are never chosen, so Up and Down
// wrap between the first and the last box of an area and End goes to the
// first box inside the focused one.
#include <vector>

#include "basics/function/helpers/befehl.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/designer/designer.h"
#include "basics/masken/forms/objekt.h"
#include "platform/gui/event.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"

namespace qx::designer {

namespace obj = forms::obj;

namespace {

// These codes drive the walk in Desg_NextObjekt, where Left acts like Up and Right like Down.
constexpr long long kEnd = 65571, kHome = 65572, kLeft = 65573, kUp = 65574, kRight = 65575, kDown = 65576;

// Does nothing when the label holds no GUI part. With keepFg the text colour stays as it is and fg
// is not read.
void paintLabel(const Value& label, const Value& bg, const Value& fg, bool keepFg = false) {
  gui::PartRef p = gui::partOf(label);
  if (!p) return;
  p->setColorBG(bg);
  if (!keepFg) p->setColorFG(fg);
}

// Switches a box between the focus colours and its resting look. At rest, the drawing area and the
// caption return to the box's own ColorBg and ColorFg. The number label depends on cRubrik: with a
// '-' in it the label takes the box's background, without one it gets the fixed mask colours 27
// and 10.
void paintFocus(DesgDialog& box, bool focused) {
  const bool child = box.var("cRubrik").isText() && box.var("cRubrik").text().find('-') != std::string::npos;
  const Value ownBg = box.var("ColorBg"), ownFg = box.var("ColorFg");
  if (auto da = box.drawingArea()) da->setColorBG(focused ? maskColourValue(1) : ownBg);
  const Value nr = box.var("oStaticNr");
  if (focused)
    paintLabel(nr, maskColourValue(1), maskColourValue(6));
  else if (!child)
    paintLabel(nr, maskColourValue(27), maskColourValue(10));
  else
    paintLabel(nr, ownBg, Value(), true);
  const Value caption = box.var("oStatic");
  if (focused)
    paintLabel(caption, maskColourValue(1), maskColourValue(6));
  else
    paintLabel(caption, ownBg, ownFg);
}

// The boxes among a part's children, in child-list order.
std::vector<Value> boxesIn(const gui::PartRef& p) {
  std::vector<Value> out;
  if (!p) return out;
  for (const gui::PartRef& c : p->childList())
    if (isBox(c->self())) out.push_back(c->self());
  return out;
}

}  // namespace

// Moves the designer's focus to box and publishes it: in the private oFocus, in the cargo of the
// project form and, on request, to the properties window. Only a logical false suppresses that
// last step, so the nil passed by Desg_NextObjekt also refreshes the properties. A value that is
// not a box changes nothing.
Value Desg_SetFocus(const Value& box, const Value& propertyFlag) {
  const bool toProperties = !propertyFlag.isLogical() || propertyFlag.logical();
  auto neu = boxOf(box);
  if (!neu || !isBox(box)) return Value();
  // The old box is painted before the new one. When both are the same box, the second call wins
  // and it ends up in the focus colours.
  if (auto old = boxOf(privateOrNil("oFocus"))) paintFocus(*old, false);
  paintFocus(*neu, true);
  lang::setVariable("oFocus", box);
  const Value form = privateOrNil("oProjekt");
  obj::setMember(form, "cargo",
                 Value::array({box, privateOrNil("aDesignINI"), privateOrNil("aMSKVariablen"),
                               privateOrNil("aMSKAdminVariablen")}));
  if (toProperties) {
    const Value settings = privateOrNil("oEinstellungen");
    const Value their = obj::member(settings, "oProjekt");
    if (their.isObject())
      if (gui::PartRef main = gui::partOf(obj::member(their, "HauptDialog")))
        main->post(gui::ev::kUser, Value("FUNCTION=Desg_Refresh_Eigenschaften()"));
  }
  if (gui::PartRef main = gui::partOf(obj::member(form, "HauptDialog"))) main->invalidate();
  return Value();
}

// Returns 0 when the key belongs to the walk, even if there was no box to go to, and 1 when the
// key is a different one, nothing has the focus or the focused box is not among its parent's
// boxes.
long long Desg_NextObjekt(long long key) {
  auto focus = boxOf(privateOrNil("oFocus"));
  if (!focus) return 1;
  gui::PartRef parent = focus->parent();
  std::vector<Value> siblings = boxesIn(parent);
  // n is the place of the focus counted from 1, so 0 can mean "not found".
  std::size_t n = 0;
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (gui::partOf(siblings[i]).get() == focus.get()) n = i + 1;
  if (n == 0) return 1;
  Value chosen;
  if (key == kDown || key == kRight) {
    // Down steps towards the start of the child list and wraps at the first box. With three boxes,
    // n = 3 gives index 1 and n = 1 gives index 2, the last one.
    chosen = siblings[(n >= 2 ? n - 1 : siblings.size()) - 1];
  } else if (key == kUp || key == kLeft) {
    // Up is the mirror image: with three boxes, n = 2 gives index 2 and n = 3 wraps to index 0.
    chosen = siblings[(n < siblings.size() ? n + 1 : 1) - 1];
  } else if (key == kHome) {
    // Home climbs to the enclosing part but stops below the mask itself: when the parent is oMaske
    // nothing is chosen, and the key still counts as handled.
    if (parent && parent.get() != gui::partOf(privateOrNil("oMaske")).get()) chosen = parent->self();
  } else if (key == kEnd) {
    std::vector<Value> inner = boxesIn(focus);
    if (!inner.empty()) chosen = inner.front();
  } else {
    return 1;
  }
  if (!chosen.isNil()) {
    Desg_SetFocus(chosen, Value());
    lang::sleepHundredths(2);
  }
  return 0;
}

// Looks through all direct children before descending, so a match on this level wins over one
// deeper in an earlier child. The descent enters every child, box or not. The comparison is exact,
// which is why Desg_POS passes the name in upper case, and found is left alone when the result is
// false.
bool Desg_SeekObjekt(const Value& parent, const std::string& rubric, Value& found) {
  gui::PartRef p = gui::partOf(parent);
  if (!p) return false;
  const auto kids = p->childList();
  for (const gui::PartRef& c : kids) {
    const Value v = c->self();
    if (!isBox(v)) continue;
    const Value r = boxOf(v)->var("cRubrik");
    if (r.isText() && r.text() == rubric) {
      found = v;
      return true;
    }
  }
  for (const gui::PartRef& c : kids)
    if (Desg_SeekObjekt(c->self(), rubric, found)) return true;
  return false;
}

// Places a box relative to another one. The value is a command whose text result names the
// reference box, searched from oMaske downwards. A failing command, an unknown name or a pair
// without two entries in both parts returns false before anything is moved.
bool Desg_POS(const Value& box, const std::string& key, const std::string& value, Value& posSize) {
  Value result;
  if (!QxBefehlok(value, &result) || !result.isText()) return false;
  Value reference;
  if (!Desg_SeekObjekt(privateOrNil("oMaske"), lang::upperAscii(result.text()), reference)) return false;
  const gui::Rect r = gui::partOf(reference)->rect();
  Value pos = obj::at(posSize, 1), size = obj::at(posSize, 2);
  if (!pos.isArray() || !size.isArray() || obj::len(pos) < 2 || obj::len(size) < 2) return false;
  auto& p = pos.arr().items;
  auto& s = size.arr().items;
  auto num = [](const Value& v) { return v.isNumber() ? v.asDouble() : 0.0; };
  if (key == "POS-UNTEN") {
    // The box starts where the reference ends, and its extent shrinks by that amount. A reference
    // with y 10 and height 20 gives t = 30, so a height of 100 becomes 70.
    const double t = r.y + r.h;
    s[1] = Value(num(s[1]) - t);
    p[1] = Value(t);
  } else if (key == "POS-OBEN") {
    s[1] = Value(r.y - num(p[1]));
  } else if (key == "POS-RECHTS") {
    s[0] = Value(r.x - num(p[0]));
  } else if (key == "POS-UNTERDEM") {
    // Here the size stays and the position follows from it, so that the box ends at the
    // reference's y: with y 80 and height 20 it starts at 60.
    p[1] = Value(r.y - num(s[1]));
  }
  if (gui::PartRef b = gui::partOf(box)) b->setPosAndSize(num(p[0]), num(p[1]), num(s[0]), num(s[1]));
  return true;
}

}  // namespace qx::designer

using qx::lang::Value;

QX_FUNCTION(Desg_SetFocus) { return qx::designer::Desg_SetFocus(args[0], args[1]); }

// A key that is not a number becomes 0, which matches no key of the walk and so returns 1.
QX_FUNCTION(Desg_NextObjekt) {
  return Value(qx::designer::Desg_NextObjekt(args[0].isNumber() ? args[0].asInt() : 0));
}

QX_FUNCTION(Desg_SeekObjekt) {
  Value found;
  if (!qx::designer::Desg_SeekObjekt(args[0], args[1].isText() ? args[1].text() : std::string(), found))
    return Value(false);
  args.ref(2) = found;
  return Value(true);
}

QX_FUNCTION(Desg_POS) {
  Value pair = args[3];
  const bool ok = qx::designer::Desg_POS(args[0], args[1].isText() ? qx::lang::upperAscii(args[1].text()) : "",
                                         args[2].isText() ? args[2].text() : std::string(), pair);
  // The pair is written back whatever the result, unlike the found box of Desg_SeekObjekt, which
  // is handed out only on success.
  args.ref(3) = pair;
  return Value(ok);
}

// The window place of the designed mask, shown with scroll bars.
QX_FUNCTION(Desg_PosSize) {
  Value v;
  if (auto s = qx::designer::sessionOf(qx::designer::privateOrNil("oProjekt"))) {
    // The session's lock covers both the lookup and the evaluation of the text.
    std::lock_guard lock(s->mutex);
    const std::string text = qx::INIFindOhne(s->ini, Value("HAUPTMASKE"), "POSSIZE");
    if (!qx::QxBefehlok(text, &v)) v = Value();
  }
  // Without a session, or when the text does not evaluate to an array, the caller gets nil. A
  // shorter array is padded to three entries so that the third can be replaced.
  if (!v.isArray()) return Value();
  while (v.arr().items.size() < 3) v.arr().items.push_back(Value(""));
  v.arr().items[2] = Value("/O/L SCROLL~");
  return v;
}
