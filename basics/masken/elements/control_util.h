// Small helpers the control classes (push button, radio button, row check
// box, scroll bars, painted static, picture view) and their builders share:
// member access by name, expression texts evaluated when not empty, the
// form's colour and font steps, and numbers written into generated mask
// lines.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "basics/masken/elements/element.h"
#include "platform/gui/part.h"
#include "platform/lang/classes.h"
#include "platform/lang/value.h"

namespace qx::elements {

using lang::Value;

// A member by name (held by name or backed by C++); nil when the object has none.
Value get(const lang::Object& o, std::string_view name);
// Sets a member by name (added when the object lacks it).
void put(lang::Object& o, std::string_view name, Value v);

// A class's members held by name with their defaults, in declaration
// order: declared once, and set by init (an array default is a fresh empty
// array for every element).
using MemberList = std::vector<std::pair<const char*, Value>>;
template <class B>
void declareVars(B& b, const MemberList& members) {
  for (const auto& [name, initial] : members) b.var(name, initial.isArray() ? Value() : initial);
}
void resetVars(lang::Object& o, const MemberList& members);

// The member cRubrik of the control classes: the part's rubric, by which
// the scripted driver and the dump find it.
template <class B>
void rubricMember(B& b) {
  b.property(
      "cRubrik", [](auto& o) { return Value(o.rubric()); },
      [](auto& o, const Value& v) { o.setRubric(v.isText() ? v.text() : std::string()); });
}
// The text of a member, "" when it holds no text.
std::string textMember(const lang::Object& o, std::string_view name);

// The value of an expression text; nil for an empty text.  Errors are not
// caught: they go to the program's error handler.
Value evalText(std::string_view text);

// o:member and o:method(...) on any value (errors raised as the evaluator does).
Value call(const Value& object, std::string_view method, std::initializer_list<Value> args = {});
// Calls the method when the object has it; nil otherwise.
Value callIfAny(const Value& object, std::string_view method, std::initializer_list<Value> args = {});
Value memberOf(const Value& object, std::string_view name);

// The colour code of a form colour number for a colour key of an element
// (the common members' formColour); a number outside the mask colour table
// logs the mask error naming the key and the rubric, and gives nil, which
// callers skip.
Value colourOf(const Value& number, std::string_view rubric, std::string_view key);

// The refresh steps the radio button and the row check box share: the
// caption value (cMacro, "" when empty), the background and text colour
// numbers (cMacroFarbe, cMacroFarbeSchrift) and the font (cMacroSchrift);
// then a caption of exactly "-1" hides the part (false returned: the
// refresh ends), any other shows it with the caption trimmed of trailing
// blanks.
bool captionColoursFont(gui::Part& part, const Value& caption);

// A number as mask lines write it: trimmed plain digits ("20", "-13.4").
std::string numText(double v);

// A number as a value: whole numbers as integers, fractions kept.
Value num(double v);

// {{x, y}, {w, h}, flags} as a value.
Value posSizeValue(double x, double y, double w, double h, std::string_view flags);

// The `n`-th (1-based) element of an array value; nil when there is none.
Value item(const Value& a, std::size_t n);

// A code block made from C++ (receives the block's arguments).
Value block(std::function<Value(lang::Args&)> fn);

}  // namespace qx::elements
