/*
 * Helper layer through which layout code reads and changes script objects that may lack the member
 * or method asked for. Values are tested for their type first, so nil or a wrong shape mostly ends
 * in a default: nil, an empty string, a zero pair or an empty list. Geometry passes between script
 * arrays {a, b} and the C++ Pair through pair and pairOf, and the position and size functions
 * build on these two. Apart from a small per-thread method cache there is no state here; the
 * running form and the frame types come from script variables.
 */
#include "basics/masken/layout/objects.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/gui/part.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::layout {

using lang::Value;

namespace {

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  // The casts matter: toupper is undefined for a negative char, which an umlaut can be where char
  // is signed.
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(s[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

Pair pairOrZero(const Value& v) {
  Pair p;
  pairOf(v, p);
  return p;
}

}  // namespace

// The index counts from 0, unlike script arrays; past the end the result is nil.
Value itemOr(const Value& a, std::size_t i) {
  return a.isArray() && a.arr().items.size() > i ? a.arr().items[i] : Value();
}

std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }

// Whole numbers become integers, so 8.0 is stored as 8 while 12.5 stays a double. From 1e15 up,
// and for NaN or infinity, the double is kept, which also keeps the cast in range.
Value num(double v) {
  if (v == std::trunc(v) && std::fabs(v) < 1e15) return Value(static_cast<long long>(v));
  return Value(v);
}

Value pair(double a, double b) { return Value::array({num(a), num(b)}); }

// On failure out is left untouched; setPos and setSize rely on this to keep their preset value.
// Items after the second are ignored.
bool pairOf(const Value& v, Pair& out) {
  if (!v.isArray()) return false;
  const auto& items = v.arr().items;
  if (items.size() < 2 || !items[0].isNumber() || !items[1].isNumber()) return false;
  out = {items[0].asDouble(), items[1].asDouble()};
  return true;
}

// Reads the leading number and ignores the rest: " 12.5x" gives 12.5, and text without a number
// gives 0.
double val(std::string_view text) {
  std::string t(text);
  const char* p = t.c_str();
  while (*p == ' ') ++p;
  return std::strtod(p, nullptr);
}

bool hasMethod(const Value& o, std::string_view name) {
  if (!o.isObject()) return false;
  const lang::ClassDef* c = o.object()->classDef();
  return c && c->findMethod(name);
}

bool hasMember(const Value& o, std::string_view name) { return o.isObject() && lang::isMemberVar(o, name); }

Value memberOr(const Value& o, std::string_view name, Value dflt) {
  if (!hasMember(o, name)) return dflt;
  return lang::objectGet(o, name);
}

// An existing member is assigned, a missing one is added to this object; a non-object is ignored.
void putMember(const Value& o, std::string_view name, Value v) {
  if (!o.isObject()) return;
  if (lang::isMemberVar(o, name))
    lang::objectSet(o, name, std::move(v));
  else
    o.object()->addMember(name, std::move(v));
}

Value call(const Value& o, std::string_view method, std::initializer_list<Value> args) {
  lang::ArgList a(args);
  return lang::objectCall(o, method, a.args());
}

namespace {
// The method of a class by name, remembered per thread for the last few
// classes asked: a refresh cascade asks every element of a form for the
// same method.  Class tables live as long as the process.
const lang::Method* methodOf(const lang::ClassDef* c, std::string_view name) {
  struct Known {
    const lang::ClassDef* cls;
    std::string name;
    const lang::Method* method;
  };
  // A null result is remembered too, so classes without the method are also answered quickly.
  thread_local std::vector<Known> known;
  for (const Known& k : known)
    if (k.cls == c && k.name == name) return k.method;
  const lang::Method* m = c->findMethod(name);
  // Drops the entry stored first, not the least used one, and so holds the list to 16.
  if (known.size() >= 16) known.erase(known.begin());
  known.push_back({c, std::string(name), m});
  return m;
}
}  // namespace

// True means that the method exists and has run; its own result is discarded.
bool callIfMethod(const Value& o, std::string_view method) {
  if (!o.isObject()) return false;
  const lang::ClassDef* c = o.object()->classDef();
  const lang::Method* m = c ? methodOf(c, method) : nullptr;
  if (!m) return false;
  lang::SelfScope self(o);
  lang::ArgList none{};
  (*m)(*o.object(), none.args());
  return true;
}

Pair posOf(const Value& o) { return o.isObject() ? pairOrZero(call(o, "currentPos")) : Pair{}; }
Pair sizeOf(const Value& o) { return o.isObject() ? pairOrZero(call(o, "currentSize")) : Pair{}; }

// The member goes before the method, and a value that is no pair falls through to the next source,
// last the outer size.
Pair clientSizeOf(const Value& o) {
  Pair p;
  if (hasMember(o, "clientsize") && pairOf(lang::objectGet(o, "clientsize"), p)) return p;
  if (hasMethod(o, "clientsize") && pairOf(call(o, "clientsize"), p)) return p;
  return sizeOf(o);
}

Pair setPos(const Value& o, double x, double y) {
  if (!o.isObject()) return {};
  // Preset with the requested position, which is returned unless the call answers with a pair of
  // its own.
  Pair p{x, y};
  pairOf(call(o, "setPos", {pair(x, y)}), p);
  return p;
}

Pair setSize(const Value& o, double w, double h) {
  if (!o.isObject()) return {};
  Pair p{w, h};
  pairOf(call(o, "setSize", {pair(w, h)}), p);
  return p;
}

std::vector<Value> childrenOf(const Value& o) {
  // A part of the GUI layer answers without building an array value.
  if (gui::PartRef part = gui::partOf(o)) {
    std::vector<Value> out;
    for (const gui::PartRef& c : part->childList()) out.push_back(c->self());
    return out;
  }
  if (!hasMethod(o, "childList")) return {};
  const Value list = call(o, "childList");
  if (!list.isArray()) return {};
  return list.arr().items;
}

// Replaces each inner window by its children, appended at the end: {A, inner{C}, B} becomes {A, B,
// C}. Nested inner windows are resolved as well, since the loop reaches the appended items.
std::vector<Value> collectChildren(const Value& o) {
  std::vector<Value> out = childrenOf(o);
  for (std::size_t i = 0; i < out.size();) {
    if (!isInnerWindow(out[i])) {
      ++i;
      continue;
    }
    std::vector<Value> inner = childrenOf(out[i]);
    // The index stays put, because the next item has moved into this slot.
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
    out.insert(out.end(), inner.begin(), inner.end());
  }
  return out;
}

std::string rubricOf(const Value& o) {
  Value r = memberOr(o, "cRubrik");
  if (!r.isText()) r = memberOr(o, "rubric");
  return r.isText() ? r.text() : std::string();
}

Value parentOf(const Value& o) {
  if (!hasMethod(o, "setParent")) return Value();
  // Called without an argument, setParent serves here as the getter.
  return call(o, "setParent");
}

std::string classNameOf(const Value& o) { return o.isObject() ? std::string(o.object()->className()) : std::string(); }

bool isElement(const Value& o) { return o.isObject() && o.object()->className().starts_with("Qx"); }

bool isInnerWindow(const Value& o) {
  constexpr std::string_view kInner = "GuiDrawingArea";
  // Equal length plus the prefix test makes this a whole-name comparison that ignores case.
  return o.isObject() && o.object()->className().size() == kInner.size() &&
         startsWithNoCase(o.object()->className(), kInner);
}

Value newPart(const std::string& cls, const Value& parent, Pair pos, Pair size) {
  const Value classObject = lang::callFunction(cls, {});
  return call(classObject, "new",
              {parent, Value(), pair(pos.a, pos.b), pair(size.a, size.b), Value(), Value(true)});
}

Value borderlessArea(const std::string& cls, const Value& parent, Pair pos, Pair size, const std::string& rubric,
                     const Value& colorBG) {
  Value area = newPart(cls, parent, pos, size);
  Value frames;
  lang::tryGetVariable("aRahmenType", frames);
  if (frames.isArray() && frames.arr().items.size() > 1 && frames.arr().items[1].isNumber())
    putMember(area, "border", frames.arr().items[1]);
  putMember(area, "titleBar", Value(false));
  putMember(area, "cRubrik", Value(rubric));
  // Border, title bar and rubric are set before create, while the drawing area is looked up only
  // afterwards to receive its colour.
  call(area, "create");
  if (hasMember(area, "drawingArea")) call(lang::objectGet(area, "drawingArea"), "setColorBG", {colorBG});
  return area;
}

// Does nothing when the form has no such list; a rubric registered twice gets two entries.
void registerElement(const Value& form, const std::string& rubric, const Value& o) {
  const Value all = memberOr(form, "aAlleObjekte");
  if (all.isArray()) all.arr().items.push_back(Value::array({Value(rubric), o}));
}

Value runningForm() {
  Value form;
  lang::tryGetVariable("oProjekt", form);
  return form.isObject() ? form : Value();
}

}  // namespace qx::layout
