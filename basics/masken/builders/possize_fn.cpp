/*
 * Makes the position arithmetic callable by name. Each function reads plain numbers out of the
 * values and objects it is given, lets the possize functions compute, and writes the result back
 * into the array it was passed. After that the array holds pixels while its flags are unchanged,
 * so it should not be evaluated again as if it were still the original value. Projekt_PosSize also
 * carries the parent's flow cursors from its members into the evaluation and back. Malformed
 * values raise an error that names the called function.
 */
#include "basics/masken/builders/possize_fn.h"

#include <cmath>
#include <optional>

#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx {

using lang::Value;
using possize::Extent;
using possize::Flags;
using possize::Rect;

namespace {

// Built-in entries of a guide-line list: 5 and 6 hold the thicknesses of
// painted vertical and horizontal lines; named lines follow them.
constexpr std::size_t kBuiltinGuideLines = 6;

// Callers go straight on after this call as if the value were good, so it must never return.
[[noreturn]] void badValue(const char* fn, const Value& v) {
  lang::raiseError(lang::kGenArg, "Argument error: position value not of the form {{x, y}, {w, h}, flags}", fn,
                   {v});
}

Value pair(double a, double b) { return Value::array({pixelValue(a), pixelValue(b)}); }

// Writes a pair into an array of at least two elements in place.
void setPair(const Value& target, double a, double b) {
  auto& items = target.arr().items;
  items[0] = pixelValue(a);
  items[1] = pixelValue(b);
}

// Lets callers ask first, because a method of that name is optional on a parent; anything but an
// object answers false.
bool hasMethod(const Value& o, std::string_view name) {
  if (!o.isObject()) return false;
  const lang::ClassDef* c = o.object()->classDef();
  return c && c->findMethod(name);
}

Value callMethod(const Value& o, std::string_view name) {
  lang::Args none(nullptr, 0);
  return lang::objectCall(o, name, none);
}

Extent extentOf(const char* fn, const Value& v) {
  Extent e;
  if (!numberPairOf(v, e.w, e.h)) badValue(fn, v);
  return e;
}

Extent currentSize(const char* fn, const Value& o) { return extentOf(fn, callMethod(o, "currentSize")); }

// The parent's client area when it has one, else its current size.  A
// window's member of that name is the logical "the size given is the client
// size"; only a member holding a size is the client area.
Extent referenceSize(const char* fn, const Value& parent) {
  if (lang::isMemberVar(parent, "clientsize")) {
    const Value v = lang::objectGet(parent, "clientsize");
    Extent e;
    if (numberPairOf(v, e.w, e.h)) return e;
    // A member that holds no size is accepted only when the class also has a method of that name,
    // which is asked next.
    if (!hasMethod(parent, "clientsize")) badValue(fn, v);
  }
  if (hasMethod(parent, "clientsize")) return extentOf(fn, callMethod(parent, "clientsize"));
  return currentSize(fn, parent);
}

// Anything but an object means there is no previous element. For an object, position and size are
// asked for now, so a move made since its creation counts.
std::optional<Rect> rectOf(const char* fn, const Value& element) {
  if (!element.isObject()) return std::nullopt;
  Rect r;
  const Value pos = callMethod(element, "currentPos");
  if (!numberPairOf(pos, r.x, r.y)) badValue(fn, pos);
  Extent e = currentSize(fn, element);
  r.w = e.w;
  r.h = e.h;
  return r;
}

// The form passed in wins over the variable oProjekt. The result may still be no object, so
// callers have to test it.
Value runningForm(const Value& given) {
  if (given.isObject()) return given;
  Value form;
  lang::tryGetVariable("oProjekt", form);
  return form;
}

// The cell passed, else element 2 of the form's Schrift().
Extent cellOf(const char* fn, const Value& aRaster, const Value& oProjekt) {
  Extent cell;
  // An explicit cell ends the search, so a caller that passes one needs no form at all.
  if (numberPairOf(aRaster, cell.w, cell.h)) return cell;
  const Value form = runningForm(oProjekt);
  if (!form.isObject())
    lang::raiseError(lang::kGenArg, "Argument error: no character cell and no form to ask for one", fn, {aRaster});
  const Value font = callMethod(form, "Schrift");
  if (!font.isArray() || font.arr().items.size() < 2) badValue(fn, font);
  return extentOf(fn, font.arr().items[1]);
}

// The numbers of an array value {{x, y}, {w, h}, ...}.
Rect numbersOf(const char* fn, const Value& v) {
  Rect r;
  const auto& items = v.arr().items;
  // Both pairs must hold numbers; elements after the second are not looked at here.
  if (items.size() < 2 || !numberPairOf(items[0], r.x, r.y) || !numberPairOf(items[1], r.w, r.h)) badValue(fn, v);
  return r;
}

// Writes the result's numbers into the value in place.
void store(const Value& v, const Rect& r) {
  const auto& items = v.arr().items;
  setPair(items[0], r.x, r.y);
  setPair(items[1], r.w, r.h);
}

// The size is in pixels but Projekt_PosSize evaluates it as cells, which works because the excess
// is cut: 400 times a cell of 8 gives 3200, fitted back to 400.
Value wholeArea(Extent ref) { return Value::array({pair(0, 0), pair(ref.w, ref.h), Value("")}); }

double cursor(const Value& parent, std::string_view name) {
  // A missing or non-numeric member reads as 0, which for the top cursor means that no flow has
  // started.
  if (!lang::isMemberVar(parent, name)) return 0;
  const Value v = lang::objectGet(parent, name);
  return v.isNumber() ? v.asDouble() : 0;
}

void setCursor(const Value& parent, std::string_view name, double v) {
  // The parent gets the member the first time a cursor is stored; afterwards it is just
  // overwritten.
  if (lang::isMemberVar(parent, name))
    lang::objectSet(parent, name, pixelValue(v));
  else
    parent.object()->addMember(name, pixelValue(v));
}

// The parent's guide lines, read from its list only when a token asks.
class ListGuideLines final : public possize::GuideLines {
 public:
  explicit ListGuideLines(const Value& parent) : parent_(parent) {}
  possize::GuideLine find(std::string_view kind, std::string_view name) const override {
    if (!lang::isMemberVar(parent_, "aSonstiges")) return {};
    return guideLineOf(lang::objectGet(parent_, "aSonstiges"), kind, name);
  }

 private:
  // Held by reference, so the object must not outlive the parent value it was built from; here it
  // lives for one call.
  const Value& parent_;
};

std::optional<possize::Margins> marginsOf(const Value& v) {
  const auto& items = v.arr().items;
  if (items.size() < 4 || !items[3].isArray()) return std::nullopt;
  const auto& m = items[3].arr().items;
  // Margins count only as exactly four numbers, in the order left, bottom, right, top. Any other
  // form is ignored without an error.
  if (m.size() != 4) return std::nullopt;
  for (const Value& n : m)
    if (!n.isNumber()) return std::nullopt;
  return possize::Margins{m[0].asDouble(), m[1].asDouble(), m[2].asDouble(), m[3].asDouble()};
}

// The rubric-name form: the first element registered under the name, or nil.
// The element table belongs to the form controller, which finds it.
Value elementNamed(const Value& form, const Value& name) {
  const Value found = lang::callFunction("Projekt_SucheObjekt", {form, name});
  // The caller checks for an object to tell a hit from a miss, so an empty answer and a first
  // entry that is no object both end as nil.
  if (!found.isArray() || found.arr().items.empty() || !found.arr().items[0].isObject()) return Value();
  return found.arr().items[0];
}

}  // namespace

// Leaves a and b untouched on failure, so callers can try another source with their defaults
// intact. Further elements after the second are allowed.
bool numberPairOf(const Value& v, double& a, double& b) {
  if (!v.isArray()) return false;
  const auto& items = v.arr().items;
  if (items.size() < 2 || !items[0].isNumber() || !items[1].isNumber()) return false;
  a = items[0].asDouble();
  b = items[1].asDouble();
  return true;
}

// Whole pixels stay integers; halves and margins keep their fraction.
Value pixelValue(double v) {
  // The bound keeps the cast within the range of long long and also turns away infinity; NaN
  // already fails the comparison. So 20.0 is stored as 20 and 12.5 as it is.
  if (v == std::trunc(v) && std::fabs(v) < 1e15) return Value(static_cast<long long>(v));
  return Value(v);
}

possize::GuideLine guideLineOf(const Value& list, std::string_view kind, std::string_view name) {
  if (!list.isArray()) return {};
  const auto& entries = list.arr().items;
  // Reads the second element of entry i; an entry that is missing, too short or not numeric counts
  // as 0.
  auto valueAt = [&](std::size_t i) {
    if (i >= entries.size() || !entries[i].isArray() || entries[i].arr().items.size() < 2) return 0.0;
    const Value& v = entries[i].arr().items[1];
    return v.isNumber() ? v.asDouble() : 0.0;
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].isArray() || entries[i].arr().items.empty()) continue;
    const Value& n = entries[i].arr().items[0];
    if (!n.isText()) continue;
    std::string_view t = n.textView();
    // Compares the two parts in place instead of joining them: kind "|y" and name "A" match
    // exactly the entry "|yA". The first match wins.
    if (t.size() != kind.size() + name.size() || t.substr(0, kind.size()) != kind || t.substr(kind.size()) != name)
      continue;
    possize::GuideLine l;
    l.pos = valueAt(i);
    // Thickness goes only with the named lines. With 2 in entry 5 and a named vertical line at
    // 100, "|y" moves x by 102.
    if (i >= kBuiltinGuideLines) {
      l.vertical = valueAt(4);
      l.horizontal = valueAt(5);
    }
    return l;
  }
  return {};
}

Value Projekt_PosSize(const Value& oParent, const Value& aPosSize, const Value& aRaster, const Value& oObjDavor,
                      const Value& oProjekt) {
  static constexpr const char* fn = "Projekt_PosSize";
  const Extent ref = referenceSize(fn, oParent);
  if (aPosSize.isText()) {
    const Value element = elementNamed(runningForm(oProjekt), aPosSize);
    // A name that finds no element falls through and is treated like a missing value: the whole
    // area. A hit returns a new array.
    if (element.isObject())
      return Value::array({callMethod(element, "currentPos"), callMethod(element, "currentSize"), Value("")});
  }
  const bool whole = !aPosSize.isArray();
  const Value v = whole ? wholeArea(ref) : aPosSize;
  auto& items = v.arr().items;
  // A value of fewer than two elements ("{}", "{{0,0}}") has no size.
  if (items.size() < 2) badValue(fn, v);
  // Appending may move the array's elements in memory, so it has to happen before a view of the
  // flags text is taken.
  if (items.size() == 2) items.emplace_back("");
  if (!items[2].isText()) badValue(fn, v);
  // The view into items[2] stays good to the end, because store later writes only inside the first
  // two elements.
  possize::Value4 in{numbersOf(fn, v), items[2].textView(), marginsOf(v)};
  const Flags flags = Flags::of(in.flags);
  Extent cell;
  if (whole) {
    // The whole area is cut back to the parent whatever the cell, so it
    // needs no form to ask for one.
    if (!numberPairOf(aRaster, cell.w, cell.h))
      cell = runningForm(oProjekt).isObject() ? cellOf(fn, aRaster, oProjekt) : Extent{1, 1};
  } else if (flags.needsCell(in.margins.has_value())) {
    // Asked for only when a token or unit needs it, so a pure pixel or percent value works without
    // a form.
    cell = cellOf(fn, aRaster, oProjekt);
  }

  possize::Flow flow;
  const bool flowing = flags.usesFlow() && oParent.isObject();
  if (flowing) flow = {cursor(oParent, "nPosObjektOben"), cursor(oParent, "nPosObjektUnten")};
  // This copy is what tells later whether the evaluation moved a cursor.
  const possize::Flow before = flow;
  ListGuideLines lines(oParent);
  possize::Parent parent{ref, &flow, &lines};

  // If the previous element gives no usable rectangle, the error comes before the array or the
  // cursors are changed.
  const Rect r = possize::evaluate(in, flags, parent, cell, rectOf(fn, oObjDavor));
  store(v, r);
  if (flowing) {
    // Unmoved cursors are not written, so the parent gets no new member without need. Starting a
    // flow already counts as a move, from 0 to the parent's height.
    if (flow.top != before.top) setCursor(oParent, "nPosObjektOben", flow.top);
    if (flow.bottom != before.bottom) setCursor(oParent, "nPosObjektUnten", flow.bottom);
  }
  return v;
}

Value Projekt_PosSizeX(const Value& oParent, const Value& aPosSize, const Value& aRaster, const Value& oObjDavor,
                       const Value& oProjekt) {
  static constexpr const char* fn = "Projekt_PosSizeX";
  if (!aPosSize.isArray()) badValue(fn, aPosSize);
  // Row placement measures the parent's current size, even if it has a client area. The cell is
  // always needed, since there are no flags to change the units.
  const Extent size = currentSize(fn, oParent);
  const Rect r = possize::evaluateRow(numbersOf(fn, aPosSize), size, cellOf(fn, aRaster, oProjekt),
                                      rectOf(fn, oObjDavor));
  store(aPosSize, r);
  return aPosSize;
}

Value Projekt_PosSizeGra(const Value& oParent, const Value& aPosSize, const Value& aLastPosSize,
                         const Value& aRaster, const Value& oGraProjekt) {
  static constexpr const char* fn = "Projekt_PosSizeGra";
  const Extent ref = referenceSize(fn, oParent);
  // Returned at once without evaluation, so neither cell nor last item matters in this case.
  if (!aPosSize.isArray()) return wholeArea(ref);
  auto& items = aPosSize.arr().items;
  if (items.size() < 2) badValue(fn, aPosSize);
  if (items.size() == 2) items.emplace_back("");
  if (!items[2].isText()) badValue(fn, aPosSize);
  const Flags flags = Flags::of(items[2].textView());
  Rect last;
  // Without a last item the rectangle stays all zeros, and the tokens then refer to the lower-left
  // corner.
  if (aLastPosSize.isArray()) last = numbersOf(fn, aLastPosSize);
  // Margins are not read for painted items, hence false; the empty cell is passed only when no
  // term uses it.
  const Extent cell = flags.needsCell(false) ? cellOf(fn, aRaster, oGraProjekt) : Extent{};
  store(aPosSize, possize::evaluateGra(numbersOf(fn, aPosSize), flags, ref, cell, last));
  return aPosSize;
}

QX_FUNCTION(Projekt_PosSize) { return Projekt_PosSize(args[0], args[1], args[2], args[3], args[4]); }
QX_FUNCTION(Projekt_PosSizeX) { return Projekt_PosSizeX(args[0], args[1], args[2], args[3], args[4]); }
QX_FUNCTION(Projekt_PosSizeGra) { return Projekt_PosSizeGra(args[0], args[1], args[2], args[3], args[4]); }

}  // namespace qx
