// The display elements of a form: what every element class shares.
//
// A form's elements are objects of runtime classes derived from the GUI
// layer's parts ("QxDialog" on GuiDialog, "QxStatic" on GuiStatic, and the
// push button, radio button, check box, scroll bars, painted static and
// picture view beside them).  Builders, property keys, mask expressions and
// the form controller address every element alike through a small set of
// members held by name, most of them expression texts that each ReFresh
// evaluates again.  This header is the one place for those members and for
// the refresh steps the classes share; a class file declares its members in
// its own order and composes its ReFresh from the steps below.
//
// How to write an element class (see qxstatic.cpp for a complete one):
//
//   lang::ClassBuilder<QxThing> b("QxThing");
//   b.parent("GuiPushButton");
//   declareMembers(b, {"nNr", "cMacro", ..., "aPaint"});     // declaration order
//   b.method("init", [](QxThing& e, lang::Args& a) {
//     e.init(a);                                             // the GUI part first
//     setDefaults(e, {"nNr", "cMacro", ..., "aPaint"});     // fresh arrays each
//     return e.self(); });
//   b.method("create", ...);  b.method("ReFresh", ...);
//   b.build();
//
// Build the class on first use (ElementClass below), never at load time: the
// GUI layer's classes must be registered before a class can derive from them.
//
// The shared steps (each does nothing when its expression text is empty):
//
//   hasExpr(e, "cMacro")          is the member a non-empty expression text?
//   evalMember(e, "cMacro")       evaluates it (errors reach the error handler)
//   formColour(v, where)          form colour number -> GUI colour code; a
//                                 number outside 1..69 logs a mask error
//   applyBackground/Foreground    the colour steps with SetColorBG/SetColorFG
//   applyFont(part, value)        the form's Schrift, then Projekt_Font by name
//   paintList(e, mode, colour)    Obj_paint by name when aPaint has entries
//   applyPositionRule(...)        the position rule of the statics
//   ElementBinding                binds a name (oQxStatic, oCheckBox) to the
//                                 element for the expressions a step runs
//
// The common members and their defaults (what setDefaults gives):
//
//   nNr 0, cRubrik "", cMacro "", cMacroFarbe "", cMacroFarbeSchrift "",
//   cMacroSchrift "", cMacroVisible "", currdata NIL, nFocusRand 0,
//   ReFreshAttribute .F., nPosObjektOben 0, nPosObjektUnten 0, aPaint {} (new),
//   aClick NIL, nInverse 0, cSetPosSize "", aSetPosSizeAlt {} (new),
//   oProjekt NIL, oBrowser NIL.
//
// Functions of neighbouring subsystems reached by name (they may be absent
// while those subsystems are built; a call then raises the runtime's error):
// `Projekt_Font` (form service functions), `Obj_paint` (painted graphics).
#pragma once

#include <functional>
#include <mutex>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gui/part.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/value.h"
#include "platform/lang/vars.h"

namespace qx::elements {

using lang::Value;

// ---- members ---------------------------------------------------------------

// The default of a common member, a fresh array where the default is one;
// nil for a name that is no common member.
Value memberDefault(std::string_view name);

// Declares members held by name, in this order, each with its default.
template <class T>
void declareMembers(lang::ClassBuilder<T>& b, std::initializer_list<const char*> names) {
  for (const char* n : names) b.var(n, memberDefault(n));
}

// Sets the named members to their defaults (fresh arrays per element).
void setDefaults(lang::Object& e, std::initializer_list<const char*> names);

// A member as text ("" when it holds none) and as a logical.
std::string memberText(const lang::Object& e, std::string_view name);

// ---- expression members -----------------------------------------------------

// Is the member a non-empty expression text?  (Blanks alone count as text:
// the expression language decides what they mean.)
bool hasExpr(const lang::Object& e, std::string_view name);
// Evaluates the member's expression text; nil when it is empty.  Errors are
// not caught: they reach the thread's error handler.
Value evalMember(const lang::Object& e, std::string_view name);

// ---- colours and fonts ------------------------------------------------------

// The GUI colour code of a form colour number (entry n of the mask colour
// table).  Anything that is no number 1..69 selects no colour: the mask
// error is logged with `where` ("FARBE in <rubric>") and nothing is given.
std::optional<long> formColour(const Value& number, std::string_view where);

// Background: a number is a form colour number; with allowRgb an array
// {r, g, b} is the GUI's RGB colour; nil leaves the colour; any other value
// goes to the GUI unchanged.  Returns the colour code given (nil: none).
Value backgroundColour(const Value& v, bool allowRgb, std::string_view where);

// The colour step's text for the error log: "<key> in <rubric>".
std::string colourPlace(const lang::Object& e, std::string_view key);

// formColour and backgroundColour with the place colourPlace(e, key), made
// only when a bad number needs the message (a refresh colours every
// element; the good number is the common case).
std::optional<long> formColour(const Value& number, const lang::Object& e, std::string_view key);
Value backgroundColour(const Value& v, bool allowRgb, const lang::Object& e, std::string_view key);

// Font step: the value (font-table number or step text) goes to the running
// form's Schrift; the compound name of the entry it gives is set on the
// element through Projekt_Font (when registered).  Without a running form
// nothing happens.
void applyFont(gui::Part& element, const Value& fontValue);

// The running form (the private or public oProjekt), nil when none.
Value runningForm();

// Colours and caption set by a refresh: the part (and through it the peer)
// is told only of a value that differs from the one it holds, since every
// refresh pass sets them for every element and most stay as they were.
void refreshColorBG(gui::Part& element, const Value& code);
void refreshColorFG(gui::Part& element, const Value& code);
void refreshCaption(gui::Part& element, const Value& caption);

// ---- paint list -------------------------------------------------------------

// Does the element's aPaint hold at least one entry?
bool hasPaintList(const lang::Object& e);
// Obj_paint(element, mode, colour) when the paint list has entries.
void paintList(gui::Part& element, int mode, const Value& colour = {});

// ---- position rule ----------------------------------------------------------

// The target of a position rule's value against a base {x, y} {w, h}: not an
// array -> the base; fewer than three entries -> the entries as they are;
// {pos offset, size offset, mode}: "+" adds, "-" (without "+") subtracts,
// else the entries.  A number n stands for {{0,0},{0,n},"+"} when
// numberGrows, else for the base.  False when the target's first two
// entries are no pairs of numbers (then the element stays).
struct Box {
  double x = 0, y = 0, w = 0, h = 0;
};
bool positionTarget(const Value& rule, const Box& base, bool numberGrows, Box& out);

// Runs the position rule of a static or painted static: evaluates
// cSetPosSize under the error guard, fixes the base in aSetPosSizeAlt on the
// first run and sets position and size.  `start` gives the starting point
// (the static turns a placement request into it); without one it is the
// element's current place.  Does nothing for an empty rule or a failed
// evaluation.
void applyPositionRule(gui::Part& element, bool numberGrows,
                       const std::function<Box(gui::Part&)>& start = {});

// ---- bindings for evaluated texts ---------------------------------------------

// Makes `name` a private naming the element for as long as it lives (a
// nested refresh binds its own).
class ElementBinding {
 public:
  ElementBinding(std::string_view name, const Value& element);

 private:
  lang::PrivateScope scope_;
};

// ---- calls of neighbouring subsystems ------------------------------------------------

// Calls a function of a neighbouring subsystem by name (Projekt_Font,
// Obj_paint, Projekt_VisibleX); an absent one raises the runtime's error.
Value callNeighbour(std::string_view name, std::initializer_list<Value> args);
// The same, but a function that is not registered is not called (nil): for
// steps that may be left out while their subsystem is absent (the element
// then keeps the font it inherits from its parent).
Value callNeighbourIfPresent(std::string_view name, std::initializer_list<Value> args);
// The same with arguments made by the caller (by reference where the slot
// mask says so: the function writes the caller's values).
Value callNeighbour(std::string_view name, lang::Args& args);

// While an object of this class lives, callNeighbour goes to `fn` instead
// (process-wide): tests observe what an element asks of its neighbours.
class NeighbourCalls {
 public:
  using Fn = std::function<Value(std::string_view name, lang::Args& args)>;
  explicit NeighbourCalls(Fn fn);
  ~NeighbourCalls();
  NeighbourCalls(const NeighbourCalls&) = delete;
  NeighbourCalls& operator=(const NeighbourCalls&) = delete;

 private:
  Fn previous_;
};

// ---- classes built on first use -------------------------------------------------

// The class of an element, built once by `build` the first time it is asked
// for (thread-safe), so that the GUI classes it derives from exist.
class ElementClass {
 public:
  explicit ElementClass(std::function<void()> build) : build_(std::move(build)) {}
  // Builds the class when it is not yet built; returns its definition.
  const lang::ClassDef& get(std::string_view name);

 private:
  std::function<void()> build_;
  std::once_flag once_;
};

// Adds the class method INITCLASS (the GUI class's own initialisation runs
// when its class is registered) and registers the class.
template <class T>
const lang::ClassDef& finishClass(lang::ClassBuilder<T>& b) {
  b.classMethod("INITCLASS", [](lang::Args&) { return Value(); });
  return b.build();
}

// Builds every element class of this folder (QxDialog, QxStatic); the
// builders and tests call it before they look a class up with findClass.
void ensureElementClasses();

// A new element of the class (built on first use), init run with the six
// protocol arguments; the element as a value.
Value newElement(std::string_view className, const Value& parent, const Value& owner, const Value& pos,
                 const Value& size, const Value& pp = {}, const Value& visible = Value(true));

}  // namespace qx::elements
