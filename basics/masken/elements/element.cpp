// The members and refresh steps every element class shares (see element.h).
#include "basics/masken/elements/element.h"

#include <atomic>
#include <mutex>

#include "basics/function/helpers/befehl.h"
#include "basics/masken/elements/qxdialog.h"
#include "basics/masken/elements/qxstatic.h"
#include "basics/masken/forms/farben.h"
#include "platform/gui/graphics.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"

namespace qx::elements {

namespace {

// Defaults of the common members that are not nil.  Arrays are made anew
// for every element (see memberDefault).
struct Default {
  const char* name;
  enum Kind { Zero, Empty, False, NewArray } kind;
};
// Names missing from this table default to nil. Lookup ignores ASCII case.
constexpr Default kDefaults[] = {
    {"nNr", Default::Zero},
    {"cRubrik", Default::Empty},
    {"cMacro", Default::Empty},
    {"cMacroFarbe", Default::Empty},
    {"cMacroFarbeSchrift", Default::Empty},
    {"cMacroSchrift", Default::Empty},
    {"cMacroVisible", Default::Empty},
    {"nFocusRand", Default::Zero},
    {"ReFreshAttribute", Default::False},
    {"nPosObjektOben", Default::Zero},
    {"nPosObjektUnten", Default::Zero},
    {"aPaint", Default::NewArray},
    {"nInverse", Default::Zero},
    {"cSetPosSize", Default::Empty},
    {"aSetPosSizeAlt", Default::NewArray},
};

bool sameName(std::string_view a, std::string_view b) {
  // Equal lengths let the loop index both texts with one counter.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (textutil::upperAscii(a[i]) != textutil::upperAscii(b[i])) return false;
  return true;
}

// {a, b} of two numbers.
bool pairOf(const Value& v, double& a, double& b) { return gui::readPair(v, a, b); }

Value pairValue(double a, double b) { return Value::array({Value(a), Value(b)}); }

}  // namespace

// ---- members ---------------------------------------------------------------

Value memberDefault(std::string_view name) {
  // The value is built on each call, so two elements given the default of aPaint do not share one
  // array.
  for (const Default& d : kDefaults) {
    if (!sameName(d.name, name)) continue;
    switch (d.kind) {
      case Default::Zero: return Value(0);
      case Default::Empty: return Value("");
      case Default::False: return Value(false);
      case Default::NewArray: return Value::newArray();
    }
  }
  return Value();
}

void setDefaults(lang::Object& e, std::initializer_list<const char*> names) {
  // The result of setVar is ignored, whereas put in control_util.cpp follows a false one with
  // addMember.
  for (const char* n : names) e.setVar(n, memberDefault(n));
}

std::string memberText(const lang::Object& e, std::string_view name) {
  // Reads the variable directly and does not ask the class for a getter, unlike textMember.
  Value v = e.var(name);
  return v.isText() ? v.text() : std::string();
}

// ---- expression members -----------------------------------------------------

bool hasExpr(const lang::Object& e, std::string_view name) {
  Value v = e.var(name);
  return v.isText() && !v.text().empty();
}

Value evalMember(const lang::Object& e, std::string_view name) {
  Value v = e.var(name);
  // The test is for a text of length zero; one made of blanks is evaluated, which evalText would
  // skip.
  if (!v.isText() || v.text().empty()) return Value();
  return lang::eval(v.text());
}

// ---- colours and fonts ------------------------------------------------------

std::optional<long> formColour(const Value& number, std::string_view where) {
  std::optional<int> c = forms::maskColour(number, where);
  if (!c) return std::nullopt;
  return *c;
}

std::optional<long> formColour(const Value& number, const lang::Object& e, std::string_view key) {
  // The common case ends here without building the place text; a number that has no code is looked
  // up again with the place for its message.
  if (std::optional<int> c = forms::maskColourCode(number)) return *c;
  return formColour(number, colourPlace(e, key));
}

namespace {
// The background rule; colour turns a form colour number into a code.
template <class Colour>
Value background(const Value& v, bool allowRgb, const Colour& colour) {
  // Nil stays nil, and a number without a colour code becomes nil, so callers can treat both as
  // "no colour". With allowRgb, an array such as {255, 0, 0} becomes one RGB code, and items after
  // the third are ignored. Whatever matches no case, including an array when allowRgb is false, is
  // returned unchanged.
  if (v.isNil()) return Value();
  if (v.isNumber()) {
    std::optional<long> c = colour(v);
    return c ? Value(static_cast<long long>(*c)) : Value();
  }
  if (allowRgb && v.isArray()) {
    const auto& items = v.arr().items;
    if (items.size() >= 3 && items[0].isNumber() && items[1].isNumber() && items[2].isNumber())
      return Value(static_cast<long long>(gui::makeRgbCode(static_cast<int>(items[0].asInt()),
                                                           static_cast<int>(items[1].asInt()),
                                                           static_cast<int>(items[2].asInt()))));
  }
  return v;
}
}  // namespace

Value backgroundColour(const Value& v, bool allowRgb, std::string_view where) {
  return background(v, allowRgb, [&](const Value& n) { return formColour(n, where); });
}

Value backgroundColour(const Value& v, bool allowRgb, const lang::Object& e, std::string_view key) {
  return background(v, allowRgb, [&](const Value& n) { return formColour(n, e, key); });
}

std::string colourPlace(const lang::Object& e, std::string_view key) {
  // Key FARBE on an element with rubric PB1 gives "FARBE in PB1".
  std::string out(key);
  out += " in ";
  out += memberText(e, "cRubrik");
  return out;
}

Value runningForm() {
  Value v;
  if (lang::tryGetVariable("oProjekt", v) && v.isObject()) return v;
  return Value();
}

namespace {
// Colour codes and captions: nil, numbers and texts compare by value; a
// number also by the width and decimals it is shown with.
bool sameValue(const Value& a, const Value& b) {
  // Nil equals nil alone, and values of different types differ, so 1 and "1" are not the same.
  // Types not listed, such as arrays, compare as different even with themselves, which makes the
  // refresh functions below set them every time.
  if (a.isNil() || b.isNil()) return a.isNil() && b.isNil();
  if (a.isNumber() && b.isNumber())
    return a.asDouble() == b.asDouble() && a.width() == b.width() && a.decimals() == b.decimals();
  if (a.isText() && b.isText()) return a.text() == b.text();
  return false;
}
}  // namespace

void refreshColorBG(gui::Part& element, const Value& code) {
  // The setter runs just when the value changes, so a repeated refresh with the same colour leaves
  // the part alone.
  if (!sameValue(element.colorBG(), code)) element.setColorBG(code);
}

void refreshColorFG(gui::Part& element, const Value& code) {
  if (!sameValue(element.colorFG(), code)) element.setColorFG(code);
}

void refreshCaption(gui::Part& element, const Value& caption) {
  if (!sameValue(element.caption(), caption)) element.setCaption(caption);
}

void applyFont(gui::Part& element, const Value& fontValue) {
  Value form = runningForm();
  // Font numbers are resolved by the running form; without one the element keeps its font.
  if (!form.isObject()) return;
  lang::ArgList a{fontValue};
  Value entry = lang::objectCall(form, "Schrift", a.args());
  // Schrift must answer with an array whose first item is the font name as text, as in
  // {"10.Fixedsys", {8, 15}}. The emptiness test has to precede the access to item 0.
  if (!entry.isArray() || entry.arr().items.empty() || !entry.arr().items[0].isText()) return;
  callNeighbourIfPresent("Projekt_Font", {element.self(), entry.arr().items[0]});
}

// ---- paint list -------------------------------------------------------------

bool hasPaintList(const lang::Object& e) {
  Value p = e.var("aPaint");
  return p.isArray() && !p.arr().items.empty();
}

void paintList(gui::Part& element, int mode, const Value& colour) {
  if (!hasPaintList(element)) return;
  callNeighbour("Obj_paint", {element.self(), Value(mode), colour});
}

// ---- position rule ----------------------------------------------------------

bool positionTarget(const Value& rule, const Box& base, bool numberGrows, Box& out) {
  // With numberGrows a plain number is rewritten as a "+" rule that adds to the height: 20 on a
  // base of position 10, 10 and size 100, 30 gives size 100, 50 at the same position.
  Value r = rule;
  if (r.isNumber() && numberGrows)
    r = Value::array({pairValue(0, 0), pairValue(0, r.asDouble()), Value("+")});
  // A rule that is no array by now means the base itself, and that counts as success.
  if (!r.isArray()) {
    out = base;
    return true;
  }
  const auto& items = r.arr().items;
  // A false return leaves out untouched; it means that the position or size is not a pair of
  // numbers.
  if (items.size() < 2) return false;
  Box v;
  if (!pairOf(items[0], v.x, v.y) || !pairOf(items[1], v.w, v.h)) return false;
  std::string mode = items.size() >= 3 && items[2].isText() ? items[2].text() : std::string();
  // Plus is looked for first, so a mode holding both signs adds. With neither sign, or no mode
  // text, the pairs are the absolute position and size.
  if (items.size() >= 3 && mode.find('+') != std::string::npos) {
    out = {base.x + v.x, base.y + v.y, base.w + v.w, base.h + v.h};
  } else if (items.size() >= 3 && mode.find('-') != std::string::npos) {
    out = {base.x - v.x, base.y - v.y, base.w - v.w, base.h - v.h};
  } else {
    out = v;
  }
  return true;
}

void applyPositionRule(gui::Part& element, bool numberGrows, const std::function<Box(gui::Part&)>& start) {
  std::string rule = memberText(element, "cSetPosSize");
  if (rule.empty()) return;
  Value value;
  // A rule text that fails to evaluate leaves the element where it is.
  if (!QxBefehlok(rule, &value)) return;
  gui::Rect now = element.rect();
  Box from = start ? start(element) : Box{double(now.x), double(now.y), double(now.w), double(now.h)};
  Value alt = element.var("aSetPosSizeAlt");
  Box base = from;
  // The first use stores the starting box, and later uses measure from it instead of the current
  // position. This keeps a relative rule from adding up: x 10 with a "+" rule of 5 gives 15 on
  // every refresh, not 15, 20, 25. The default is an empty array, hence the size test. The box is
  // stored even if the rule then yields no target.
  if (!alt.isArray() || alt.arr().items.size() <= 1) {
    element.setVar("aSetPosSizeAlt", Value::array({pairValue(from.x, from.y), pairValue(from.w, from.h)}));
  } else if (!pairOf(alt.arr().items[0], base.x, base.y) || !pairOf(alt.arr().items[1], base.w, base.h)) {
    return;  // a base that is no {position, size}: nothing to measure from
  }
  Box target;
  if (!positionTarget(value, base, numberGrows, target)) return;
  element.setPosAndSize(target.x, target.y, target.w, target.h);
}

// ---- calls of neighbouring subsystems ------------------------------------------------

namespace {
// The mutex guards neighbourFn. The atomic flag lets calls skip the lock while no redirection is
// active.
std::mutex neighbourMutex;
NeighbourCalls::Fn neighbourFn;
std::atomic<bool> neighbourRedirected{false};
}  // namespace

Value callNeighbour(std::string_view name, lang::Args& args) {
  if (neighbourRedirected.load(std::memory_order_acquire)) {
    // The function is copied under the lock and called after its release, because the mutex is not
    // recursive and the function may itself come back through callNeighbour. The copy can be empty
    // if the redirection ended after the flag was read; the call then goes to the registered
    // function.
    NeighbourCalls::Fn fn;
    {
      std::lock_guard lock(neighbourMutex);
      fn = neighbourFn;
    }
    if (fn) return fn(name, args);
  }
  return lang::callFunction(name, args);
}

Value callNeighbour(std::string_view name, std::initializer_list<Value> args) {
  lang::ArgList a(args);
  return callNeighbour(name, a.args());
}

Value callNeighbourIfPresent(std::string_view name, std::initializer_list<Value> args) {
  // While redirected, the registry is not asked, since the redirecting function may answer names
  // that are not registered.
  if (!neighbourRedirected.load(std::memory_order_acquire) && !lang::findFunction(name)) return Value();
  return callNeighbour(name, args);
}

NeighbourCalls::NeighbourCalls(Fn fn) {
  std::lock_guard lock(neighbourMutex);
  // Each redirection keeps the one before it, so they nest and must end in reverse order of their
  // creation; otherwise an ended one would be put back.
  previous_ = std::move(neighbourFn);
  neighbourFn = std::move(fn);
  neighbourRedirected.store(true, std::memory_order_release);
}

NeighbourCalls::~NeighbourCalls() {
  std::lock_guard lock(neighbourMutex);
  neighbourFn = std::move(previous_);
  // The flag stays up if an outer redirection is restored and drops when none is left.
  neighbourRedirected.store(static_cast<bool>(neighbourFn), std::memory_order_release);
}

// ---- bindings ----------------------------------------------------------------

ElementBinding::ElementBinding(std::string_view name, const Value& element) {
  lang::declarePrivate(name, element);
}

// ---- classes built on first use ------------------------------------------------

const lang::ClassDef& ElementClass::get(std::string_view name) {
  // The build runs once even if several threads ask together; the others wait for it. The name
  // must be one that is registered by then, as the result of findClass is dereferenced untested.
  std::call_once(once_, build_);
  return *lang::findClass(name);
}

void ensureElementClasses() {
  qxDialogClass();
  qxStaticClass();
}

Value newElement(std::string_view className, const Value& parent, const Value& owner, const Value& pos,
                 const Value& size, const Value& pp, const Value& visible) {
  // Same steps as the script expression Class():new(...): the function named like the class gives
  // the class object, which then receives "new". The class must therefore be registered
  // beforehand.
  Value classObject = lang::callFunction(className, {});
  lang::ArgList a{parent, owner, pos, size, pp, visible};
  return lang::objectCall(classObject, "new", a.args());
}

}  // namespace qx::elements
