// The element painters: Obj_paint evaluates and paints an element's drawing
// list, Gra_paintAll repaints it from the values the last paint kept, and
// Obj_paintALT is the older painter that keeps geometries in field 6.
//
// The two painters read fields 3 and 6 differently, so a list painted by
// the older one carries its mark in field 9 of the first entry, and the
// window repaint hands such a list back to the older painter.
#include <algorithm>
#include <cmath>

#include "basics/function/helpers/befehl.h"
#include "basics/masken/builders/possize_fn.h"
#include "basics/masken/paint/gra.h"
#include "basics/masken/paint/gra_intern.h"
#include "platform/gui/part.h"
#include "platform/gui/runtime.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx {

using gra::at;
using gra::put;
using gui::PresSpace;
using lang::Value;

namespace {

// A presentation space on the paint target, locked; it records nothing when
// the target is no window part.
std::shared_ptr<PresSpace> lockedSpace(const Value& target) {
  std::shared_ptr<PresSpace> ps;
  if (const lang::ClassDef* c = lang::findClass("GuiPresSpace"))
    ps = std::dynamic_pointer_cast<PresSpace>(c->instantiate());
  if (!ps) ps = std::make_shared<PresSpace>();
  if (gui::PartRef p = gui::partOf(target)) ps->setDevice(p);
  ps->lock();
  return ps;
}

// The paint target of a list (field 8 of its first entry): nil stands for
// the element that owns the list (the field of an element's own list is
// released when the element is destroyed).
Value targetOf(const Value& oGra, const Value& entry) {
  Value t = at(entry, 8);
  return t.isNil() ? oGra : t;
}

Value callMethod(const Value& o, std::string_view name) {
  lang::Args none(nullptr, 0);
  return lang::objectCall(o, name, none);
}

Value currentSize(const Value& o) {
  if (gui::PartRef p = gui::partOf(o)) {
    gui::Rect r = p->rect();
    return Value::array({Value(r.w), Value(r.h)});
  }
  return o.isObject() ? callMethod(o, "currentSize") : Value();
}

Value backgroundOf(const Value& o) {
  if (gui::PartRef p = gui::partOf(o)) return p->colorBG();
  return Value();
}

// The element's drawing list when it is one the painters can work on: a
// non-empty array whose first entry is an entry with a text command.
Value paintableList(const Value& oGra) {
  if (!oGra.isObject() || !lang::isMemberVar(oGra, "aPaint")) return Value();
  Value list = lang::objectGet(oGra, "aPaint");
  if (gra::lengthOf(list) == 0 || !at(list, 1).isArray() || !at(at(list, 1), 2).isText()) return Value();
  return list;
}

bool isEntry(const Value& e) { return gra::lengthOf(e) >= 8 && at(e, 1).isNumber(); }

int kindOf(const Value& e) { return static_cast<int>(at(e, 1).asDouble()); }

// Evaluates an entry's command text; a text that fails is a mask error and
// gives nothing (nil).  A command that is not text is its own value.
bool evaluate(const Value& entry, Value& out) {
  const Value& cmd = at(entry, 2);
  if (!cmd.isText()) {
    out = cmd;
    return true;
  }
  if (QxBefehlok(cmd.text(), &out)) return true;
  gra::maskError("Grafikbefehl nicht auswertbar", cmd.text());
  out = Value();
  return false;
}

// A GRALASTPOSSIZE entry: its value, evaluated the first time it is met and
// kept in field 3, is the last position from here on (nil unless an array).
Value keptLastPosition(const Value& entry) {
  if (at(entry, 3).isNil()) {
    Value v;
    evaluate(entry, v);
    put(entry, 3, v);
  }
  return at(entry, 3).isArray() ? at(entry, 3) : Value();
}

// Walks a drawing list in order: GRALASTPOSSIZE entries set the last
// position, every other entry goes to fn(position, entry, kind, last).
template <class Fn>
void walkEntries(const Value& list, Fn fn) {
  Value last;
  for (std::size_t i = 1; i <= gra::lengthOf(list); ++i) {
    const Value entry = at(list, i);
    if (!isEntry(entry)) continue;
    const int kind = kindOf(entry);
    if (kind == gra::kLastPosSize)
      last = keptLastPosition(entry);
    else
      fn(i, entry, kind, last);
  }
}

// The variables the command texts of a paint see, private to the caller's
// scope: the painter's arguments and okInvers (paint mode 2).
void declarePainterVariables(const Value& oGra, const Value& nInvers, const Value& nFarbe) {
  lang::declarePrivate("oGra", oGra);
  lang::declarePrivate("nInvers", nInvers);
  lang::declarePrivate("nFarbe", nFarbe);
  lang::declarePrivate("okInvers", Value(nInvers.isNumber() && nInvers.asDouble() == 2));
}

// Turns an evaluated value into command values (a number: a box or circle
// of that colour; a logical: a check mark or cross; anything else nothing).
Value commandValues(const Value& v) {
  if (v.isArray() && !v.arr().items.empty()) return v;
  if (v.isNumber()) return Value::array({v, Value(v.asDouble() == 0 ? 0 : 2)});
  if (v.isLogical())
    return Value::array({Value(v.logical() ? 2 : 4), v,
                         Value::array({Value::array({Value(0), Value(0)}), Value::array({Value(1.7), Value(1)}),
                                       Value("/H/O")})});
  return Value::array({Value(-1)});
}

// The position language on an entry's geometry; a malformed one is a mask
// error (nil).
Value placeGeometry(const Value& oGra, const Value& values, const Value& last, const Value& cell) {
  Value g;
  const bool ok = unterFalle([&] {
    g = gra::lengthOf(values) > 2 ? Projekt_PosSizeGra(oGra, at(values, 3), last, cell, Value())
                                  : Projekt_PosSizeGra(oGra, Value(), Value(), Value(), Value());
  });
  if (!ok) {
    gra::maskError("Grafikposition fehlerhaft", gra::displayText(at(values, 3)));
    return Value();
  }
  return g;
}

Value copyGeometry(const Value& g) {
  Value c = Value::newArray();
  if (!g.isArray()) return c;
  for (const Value& x : g.arr().items) c.arr().items.push_back(x.isArray() ? Value::array(x.arr().items) : x);
  return c;
}

// The first entry fills the element's background before the list is painted.
void fillBackground(PresSpace& s, const Value& first, const Value& oGra, const Value& nFarbe, const Value& target) {
  if (nFarbe.isNil()) {
    if (at(first, 4).isNil()) put(first, 4, backgroundOf(target));
  } else {
    put(first, 4, nFarbe);
  }
  if (at(first, 5).isNil()) put(first, 5, currentSize(oGra));
  double w, h;
  if (!gui::readPair(at(first, 5), w, h)) return;
  const Value& c = at(first, 4);
  s.setColor(c.isNumber() ? static_cast<long>(c.asInt()) : gra::kNoColour);
  s.box(0, 0, w, h, 2);
}

// Completes the command values of an entry by its kind (colours from the
// mask colour table, line widths, the attribute array).
void complete(const Value& entry, int kind, const Value& values, Value& g, const Value& A, const Value& background,
              const Value& ps) {
  const Value n = at(values, 1);
  const Value v = at(values, 2);
  const long T = gra::maskColourOrNone(n);
  const bool zero = n.isNumber() && n.asDouble() == 0;
  const Value B = background.isNil() ? Value(gra::kNoColour) : background;
  switch (kind) {
    case gra::kString:
      put(A, 1, Value(T));
      if (gra::lengthOf(values) > 4) gra::setFont(ps, at(values, 5), gra::runningForm());
      break;
    case gra::kBox:
      if (gra::numberOr(v, 0) == 0) {
        put(entry, 6, zero ? B : Value(T));
      } else {
        put(A, 3, v);
        put(A, 1, Value(T));
        gra::Geometry r;
        if (!gra::readGeometry(g, r)) break;
        const double width = v.asDouble();
        double a = std::trunc(width / 2), b = std::trunc(width / 2 + 0.5) - 1;
        if (a < 0) a = 0;
        if (b < 0) b = 0;
        if (r.y < 0) r.y = 0;
        g = Value::array({Value::array({pixelValue(r.x + a), pixelValue(r.y + b)}),
                          Value::array({pixelValue(r.x + r.w - b - 1), pixelValue(r.y + r.h - a - 1)}),
                          Value("")});
      }
      break;
    case gra::kLine:
    case gra::kXLine:
    case gra::kRahmen:
      put(A, 3, v);
      put(A, 1, Value(T));
      break;
    case gra::kOk:
      put(A, 3, Value(4));
      put(A, 1, Value(T));
      break;
    case gra::kArc:
      put(entry, 6, zero ? B : Value(T));
      put(A, 1, zero ? B : Value(T));
      if (gra::numberOr(v, 0) != 0) put(A, 3, v);
      break;
    case gra::kMarker:
      put(A, 1, zero ? B : Value(T));
      put(A, 5, v);
      break;
    case gra::kPfeil:
      put(A, 1, Value(T));
      break;
    default:
      break;
  }
}

// The attribute array of the completed values: element 4 brought to 12
// elements (a new array when it is empty).
Value attributesOf(const Value& values) {
  while (gra::lengthOf(values) < 4) values.arr().items.emplace_back();
  return gra::attributeArray(values);
}

void paintOlder(PresSpace& s, const Value& ps, const Value& oGra, const Value& list, const Value& nInvers,
                const Value& nFarbe);

}  // namespace

// ---- Obj_paint ----------------------------------------------------------------------

Value Obj_paint(const Value& oGra, const Value& nInvers, const Value& nFarbe) {
  const Value list = paintableList(oGra);
  if (list.isNil()) return Value();
  const Value first = at(list, 1);
  put(first, 9, Value());  // painted by this painter from now on
  const double mode = gra::numberOr(nInvers, 1);
  lang::PrivateScope scope;
  declarePainterVariables(oGra, nInvers, nFarbe);
  const Value target = targetOf(oGra, first);
  auto space = lockedSpace(target);
  const Value ps(std::static_pointer_cast<lang::Object>(space));
  const Value background = backgroundOf(oGra);
  walkEntries(list, [&](std::size_t i, const Value& entry, int kind, Value& last) {
    Value result;
    evaluate(entry, result);
    Value values = commandValues(result);
    put(entry, 3, values);
    put(entry, 7, nInvers);
    if (i == 1) fillBackground(*space, entry, oGra, nFarbe, target);
    Value g = placeGeometry(oGra, values, last, at(at(entry, 11), 2));
    if (g.isNil()) {
      put(entry, 3, Value::array({Value(-1)}));
      return;
    }
    if (gra::lengthOf(values) <= 2) values.arr().items.resize(3);
    const Value n = at(values, 1);
    if (!(n.isNumber() && n.asDouble() == -2)) last = copyGeometry(g);
    const Value A = attributesOf(values);
    complete(entry, kind, values, g, A, background, ps);
    put(values, 3, g);
    put(values, 4, A);
    if (mode == 9 || !n.isNumber() || n.asDouble() < 0) return;
    Gra_Paint(ps, at(entry, 1), values, at(entry, 6), at(entry, 11));
  });
  space->unlock();
  return Value();
}

// ---- Gra_paintAll ---------------------------------------------------------------------

Value Gra_paintAll(const Value& oGra, bool testTarget) {
  const Value list = oGra.isObject() && lang::isMemberVar(oGra, "aPaint") ? lang::objectGet(oGra, "aPaint") : Value();
  const Value first = at(list, 1);
  if (!isEntry(first)) return Value();
  const Value target = targetOf(oGra, first);
  gui::PartRef part = gui::partOf(target);
  if (testTarget && (!part || part->status() != 1)) return Value();
  auto space = lockedSpace(target);
  const Value ps(std::static_pointer_cast<lang::Object>(space));
  Gra_Del(ps, at(first, 4), at(first, 5));
  if (at(first, 9).isText() && at(first, 9).text() == gra::kOlderMark) {
    paintOlder(*space, ps, oGra, list, Value(0), Value());
  } else {
    for (std::size_t i = 1; i <= gra::lengthOf(list); ++i) {
      const Value entry = at(list, i);
      if (!isEntry(entry) || kindOf(entry) == gra::kLastPosSize) continue;
      Gra_Paint(ps, at(entry, 1), at(entry, 3), at(entry, 6), at(entry, 11));
    }
  }
  space->unlock();
  return Value();
}

// ---- Obj_paintALT ---------------------------------------------------------------------

namespace {

void drawOlder(PresSpace& s, const Value& ps, int kind, const Value& values, const Value& g, const Value& A,
               const Value& background) {
  gra::Geometry r;
  if (!gra::readGeometry(g, r)) return;
  const Value n = at(values, 2);
  const long C = gra::maskColourOrNone(at(values, 1));
  const bool zero = at(values, 1).isNumber() && at(values, 1).asDouble() == 0;
  const Value K = zero ? (background.isNil() ? Value(gra::kNoColour) : background) : Value(C);
  const long k = K.isNumber() ? static_cast<long>(K.asInt()) : gra::kNoColour;
  switch (kind) {
    case gra::kString:
      put(A, 1, Value(C));
      if (gra::lengthOf(values) > 4) gra::setFont(ps, at(values, 5), gra::runningForm());
      gra::setAttributes(s, PresSpace::kString, A);
      s.string(r.x, r.y, gra::displayText(n));
      break;
    case gra::kBox:
      if (gra::numberOr(n, 0) == 0) {
        s.setColor(k);
        gra::setAttributes(s, PresSpace::kArea, A);
        s.box(r.x, r.y, r.x + r.w, r.y + r.h, 2);
      } else {
        const double width = n.asDouble();
        put(A, 3, n);
        put(A, 1, Value(C));
        gra::setAttributes(s, PresSpace::kLine, A);
        gra::setAttributes(s, PresSpace::kArea, A);
        double a = std::max(0.0, std::trunc(width / 2)), b = std::max(0.0, std::trunc(width / 2 + 0.5) - 1);
        const double y = r.y < 0 ? 0 : r.y;
        s.box(r.x + a, y + b, r.x + r.w - b - 1, y + r.h - a - 1, 1);
      }
      break;
    case gra::kLine:
      put(A, 3, n);
      put(A, 1, Value(C));
      gra::setAttributes(s, PresSpace::kLine, A);
      if (gra::contains(r.options, "/X"))
        s.line(r.x, r.y, r.w, r.y);
      else if (gra::contains(r.options, "/Y"))
        s.line(r.x, r.y, r.x, r.h);
      else
        s.line(r.x, r.y, r.w, r.h);
      break;
    case gra::kXLine:
      put(A, 3, n);
      put(A, 1, Value(C));
      gra::setAttributes(s, PresSpace::kLine, A);
      s.line(r.x, r.y, r.w, r.h);
      s.line(r.x, r.h, r.w, r.y);
      break;
    case gra::kOk:
      put(A, 3, Value(4));
      put(A, 1, Value(C));
      gra::setAttributes(s, PresSpace::kLine, A);
      if (n.isTrue()) {
        s.line(r.x, r.y + 0.35 * r.h, r.x + 0.5 * r.w, r.y);
        s.line(r.x + 0.5 * r.w, r.y, r.x + r.w, r.y + r.h);
      } else {
        s.line(r.x, r.y, r.x + r.w, r.y + r.h);
        s.line(r.x, r.y + r.h, r.x + r.w, r.y);
      }
      break;
    case gra::kArc: {
      s.setColor(k);
      put(A, 1, K);
      gra::setAttributes(s, PresSpace::kArea, A);
      const double d = gra::numberOr(n, 0);
      const double radius = std::min(r.w, r.h) / 2 - d / 2 - 1;
      if (d == 0) {
        s.arc(r.x + r.w / 2, r.y + r.h / 2, radius, 3);
      } else {
        put(A, 3, n);
        gra::setAttributes(s, PresSpace::kLine, A);
        s.arc(r.x + r.w / 2, r.y + r.h / 2, radius);
      }
      break;
    }
    case gra::kMarker:
      put(A, 1, K);
      if (gra::lengthOf(values) > 1) put(A, 5, n);
      gra::setAttributes(s, PresSpace::kMarker, A);
      s.marker(r.x + r.w / 2, r.y + r.h / 2);
      break;
    default:
      break;  // frames and arrows are the newer painter's
  }
}

void paintOlder(PresSpace& s, const Value& ps, const Value& oGra, const Value& list, const Value& nInvers,
                const Value& nFarbe) {
  const double mode = gra::numberOr(nInvers, 0);
  const Value background = backgroundOf(oGra);
  Value cell;
  const Value form = gra::runningForm();
  if (form.isObject()) {
    Value desc;
    if (unterFalle([&] { desc = callMethod(form, "Schrift"); })) cell = at(desc, 2);
  }
  walkEntries(list, [&](std::size_t i, const Value& entry, int kind, Value& last) {
    if (mode > 0 || at(entry, 3).isNil()) {
      Value result;
      evaluate(entry, result);
      put(entry, 7, Value(mode > 0 ? mode : 1));
      put(entry, 3, commandValues(result));
    }
    const Value values = at(entry, 3);
    if (i == 1 && mode > 0) fillBackground(s, entry, oGra, nFarbe, targetOf(oGra, entry));
    if (gra::numberOr(at(entry, 7), 1) == 9 || (at(values, 1).isNumber() && at(values, 1).asDouble() == -1)) return;
    // Field 6 holds the geometry once placed; the newer painter keeps a
    // fill colour there, which is placed again.
    gra::Geometry kept;
    if (!gra::readGeometry(at(entry, 6), kept)) {
      // the running form's cell; without a form the element's own
      Value g = placeGeometry(oGra, values, last, cell.isNil() ? at(at(entry, 11), 2) : cell);
      if (g.isNil()) return;
      put(entry, 6, g);
    }
    const Value g = copyGeometry(at(entry, 6));
    last = copyGeometry(at(entry, 6));
    Value A = gra::lengthOf(values) > 3 && at(values, 4).isArray() ? at(values, 4) : Value::newArray(12);
    A.arr().items.resize(12);
    drawOlder(s, ps, kind, values, g, A, background);
  });
}

}  // namespace

Value Obj_paintALT(const Value& oGra, const Value& nInvers, const Value& nFarbe) {
  const Value list = paintableList(oGra);
  if (list.isNil()) return Value();
  put(at(list, 1), 9, Value(gra::kOlderMark));
  lang::PrivateScope scope;
  declarePainterVariables(oGra, nInvers, nFarbe);
  auto space = lockedSpace(targetOf(oGra, at(list, 1)));
  const Value ps(std::static_pointer_cast<lang::Object>(space));
  paintOlder(*space, ps, oGra, list, nInvers, nFarbe);
  space->unlock();
  return Value();
}

}  // namespace qx

QX_FUNCTION(Obj_paint) { return qx::Obj_paint(args[0], args[1], args[2]); }
QX_FUNCTION(Gra_paintAll) { return qx::Gra_paintAll(args[0]); }
QX_FUNCTION(Gra_paintAllTest) { return qx::Gra_paintAll(args[0], false); }
QX_FUNCTION(Obj_paintALT) { return qx::Obj_paintALT(args[0], args[1], args[2]); }
