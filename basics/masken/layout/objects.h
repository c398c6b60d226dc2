// Reading and moving form elements by name: the layout rules work on any
// object that answers the GUI's geometry protocol (currentPos, currentSize,
// setPos, setSize, childList, setParent), so they serve the element classes
// and plain GUI parts alike and never need to know a concrete class.
//
// Coordinates are pixels in the parent's client area, origin at its
// lower-left corner, y upwards.  The GUI stores whole pixels (it cuts
// fractions toward zero once); the setters here hand on what they are given
// and report what was stored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/lang/value.h"

namespace qx::layout {

struct Pair {
  double a = 0;
  double b = 0;
};

// o:currentPos() / o:currentSize() as numbers ({0, 0} when the answer is no pair).
Pair posOf(const lang::Value& o);
Pair sizeOf(const lang::Value& o);
// The reference size of an area: its client area when it has one (a member
// pair `clientsize`, else the method), else its current size.
Pair clientSizeOf(const lang::Value& o);
// o:setPos({x, y}) / o:setSize({w, h}); the stored pair comes back.
Pair setPos(const lang::Value& o, double x, double y);
Pair setSize(const lang::Value& o, double w, double h);

// o:childList() (empty for no object or no list).
std::vector<lang::Value> childrenOf(const lang::Value& o);
// The children of o, where an inner client window stands for its own
// children (in turn), as the show-and-hide and growing rules visit them.
std::vector<lang::Value> collectChildren(const lang::Value& o);
// o:setParent() (nil at the top).
lang::Value parentOf(const lang::Value& o);

std::string classNameOf(const lang::Value& o);
// One of the program's own element classes: the class name begins with "Qx".
bool isElement(const lang::Value& o);
// The GUI's inner client window, the drawing area a dialog holds as its
// first child.
bool isInnerWindow(const lang::Value& o);

// The element's rubric name: its member cRubrik, else the part's rubric.
std::string rubricOf(const lang::Value& o);

// Member access that tolerates objects without the member.
bool hasMember(const lang::Value& o, std::string_view name);
lang::Value memberOr(const lang::Value& o, std::string_view name, lang::Value dflt = {});
// Sets a member, adding it to the object when its class has none of that name.
void putMember(const lang::Value& o, std::string_view name, lang::Value v);
bool hasMethod(const lang::Value& o, std::string_view name);
lang::Value call(const lang::Value& o, std::string_view method, std::initializer_list<lang::Value> args = {});
// o:method() when the object's class has that method (one look-up); false
// when it has none.
bool callIfMethod(const lang::Value& o, std::string_view method);

// Element i (0-based) of an array, nil beyond it or for no array.
lang::Value itemOr(const lang::Value& a, std::size_t i);
// The text of a value, "" for anything else.
std::string textOf(const lang::Value& v);

// Numbers as the runtime keeps them: whole values as integers.
lang::Value num(double v);
lang::Value pair(double a, double b);
// The two numbers of {a, b}; false for anything else.
bool pairOf(const lang::Value& v, Pair& out);
// A text read as a number the way the runtime's VAL does: leading blanks,
// then a decimal number; 0 when none.
double val(std::string_view text);

// A new object of the class (by its class function and `new`, so element
// classes built on first use are found) at {x, y} with size {w, h} in
// parent, visible; init has run, create not yet.
lang::Value newPart(const std::string& cls, const lang::Value& parent, Pair pos, Pair size);
// The borderless area of scroll views and tab frames: border entry 2 of the
// form's aRahmenType, no title bar, rubric name `rubric`, its drawing area's
// background colour colorBG; created.
lang::Value borderlessArea(const std::string& cls, const lang::Value& parent, Pair pos, Pair size,
                           const std::string& rubric, const lang::Value& colorBG);
// Appends {rubric, o} to the form's aAlleObjekte.
void registerElement(const lang::Value& form, const std::string& rubric, const lang::Value& o);

// The running form (PRIVATE oProjekt), nil outside a form.
lang::Value runningForm();

}  // namespace qx::layout
