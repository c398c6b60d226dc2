// What the element builders share: the walk over a section's key lines, the
// evaluation of key values, the rights tag of a key, the form's font entry,
// and calls of methods on elements.
//
// A builder is registered by name and called with the eight standard
// arguments (aProjINI, cRubrik, nTabPos, oParent, oOwner, aPosSize,
// oObjDavor, oProjekt), some with arguments of their own before or after
// them; it returns the element, NIL, or (the area builder) a section
// position to go on at.  Builders never register the element in the form's
// list of elements: the dispatcher does.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::builders {

using lang::Value;

// Section nTabPos (1-based) of the INI array, NIL when out of range.
Value sectionAt(const Value& aProjINI, long long nTabPos);
// Position of the first section whose name equals name ignoring case; 0 none.
long long findSection(const Value& aProjINI, std::string_view name);

// Walks the key lines of a section (elements 2..last) in file order; the
// length is read again before every line, so lines appended while the walk
// runs are read too.  f(KEY upper-cased, value text) returns false
// to stop the walk.
void forEachKey(const Value& section, const std::function<bool(std::string& key, const std::string& value)>& f);

// Evaluates a key's value text; the empty text gives NIL.
Value evalValue(std::string_view text);
// EXIT's test: a text whose upper-case form occurs in "J,ON,JA", or .T.
bool isExit(const Value& v);
// A key carrying a rights tag "/SRR-<lock>": while the private
// okSRR_MaskenSperren is .T., the key is cut to the part before the tag
// (through Projekt_Gesperrt, by reference) and true is returned when the
// lock applies to the clerk.  Without the switch the key keeps its tag.
bool keyLocked(std::string& key);

// The running form's font-table entry (its Schrift with the argument).
Value formFont(const Value& oProjekt, const Value& xSchrift = {});
// Element 2 of a font-table entry: the character cell; NIL without one.
Value cellOf(const Value& aSchrift);

// o:name(args...) on an object value.
Value callMethod(const Value& object, std::string_view name, std::initializer_list<Value> args = {});
// o:name := v.
void setMember(const Value& object, std::string_view name, Value v);
Value getMember(const Value& object, std::string_view name);

// A copy of an array and of every array inside it; other values as they are.
Value deepCopy(const Value& v);

// {a, b} as an array value.
Value pairOf(double a, double b);
// Sets the two numbers of a pair in place (a new pair when it is none).
void setPair(Value& pair, double a, double b);

}  // namespace qx::builders
