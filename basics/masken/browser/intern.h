// What the browser's files share: values, elements and forms reached by
// name, the browser's section keys, evaluation in its work area.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "basics/masken/browser/browser.h"
#include "basics/masken/forms/objekt.h"
#include "platform/gui/event.h"
#include "platform/lang/value.h"

namespace qx::browser {

namespace key = gui::key;

using forms::obj::at;
inline std::string classOf(const Value& o) { return forms::obj::className(o); }
using forms::obj::len;
using forms::obj::startsWith;
using forms::obj::upper;

inline double num(const Value& v, double otherwise = 0) { return v.isNumber() ? v.asDouble() : otherwise; }
inline int inum(const Value& v, int otherwise = 0) { return v.isNumber() ? static_cast<int>(v.asInt()) : otherwise; }
inline std::string txt(const Value& v) { return v.isText() ? v.text() : std::string(); }
inline Value arr(std::initializer_list<Value> v) { return Value::array(std::vector<Value>(v)); }
inline bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }
std::string rtrim(std::string_view s);
std::string trim(std::string_view s);

// Members and methods of elements and forms by name.
inline Value member(const Value& o, std::string_view name) { return forms::obj::member(o, name); }
inline bool setMember(const Value& o, std::string_view name, Value v) {
  return forms::obj::setMember(o, name, std::move(v));
}
inline bool hasMember(const Value& o, std::string_view name) { return o.isObject() && lang::isMemberVar(o, name); }
inline Value call(const Value& o, std::string_view name, std::initializer_list<Value> args = {}) {
  return forms::obj::call(o, name, args);
}
inline Value callIfMethod(const Value& o, std::string_view name, std::initializer_list<Value> args = {}) {
  return forms::obj::hasMethod(o, name) ? forms::obj::call(o, name, args) : Value();
}
// A function of a neighbouring subsystem, called by name when it is there.
inline Value callIfThere(std::string_view fn, std::initializer_list<Value> args = {}) {
  return forms::obj::callIfThere(fn, args);
}
Value childrenOf(const Value& element);  // childList, {} for no element
bool isPainted(const Value& element);    // has a non-empty aPaint

// A code block running C++ code; the browser is held weakly, so elements
// that keep the block do not keep the browser alive.
Value blockFor(MVBrowser& b, std::function<Value(MVBrowser&, lang::Args&)> f);

// The browser's section keys (section nRubrikNr of aProjINI).
Value keyValue(const MVBrowser& b, std::string_view key);      // evaluated
double keyNumber(const MVBrowser& b, std::string_view key);    // 0 when missing
std::string keyText(const MVBrowser& b, std::string_view key);  // raw text

// Variables by name (nil when there is none).
Value variable(std::string_view name);
void setLastKey(long long key);

// Evaluates a text with the browser's work area (or the alias given) selected.
Value evalIn(const std::string& alias, const std::string& text);
// The text as an expression's colour number turned into a GUI colour code;
// nil when it is no colour number.
Value colourOfNumber(const Value& number);
Value colourOfExpr(const std::string& text);

// Posts an event to the window of the browser's form (its own thread).
void postToForm(const Value& form, int code, const Value& mp1);

// Runs a command word of Datenladen (worte.cpp); true when the word finished
// the load (result set), else nPara holds the move code to go on with.
bool runCommandWord(MVBrowser& b, Value& nPara, Value& cursor, Value& roll, bool& refresh, int nArgs, Value& result);

// One call of a command word: the arguments of Datenladen (the word may
// change them) and its end: go(code) goes on with a move code, done(r)
// finishes the call with the result r.
struct WordCall {
  MVBrowser& b;
  Value& nPara;
  Value& cursor;
  Value& roll;
  bool& refresh;
  int nArgs;
  Value& result;

  bool go(int code) {
    nPara = Value(code);
    return false;
  }
  bool done(Value r) {
    result = std::move(r);
    return true;
  }
};

// Runs a result-view word (XFIND, QXINDEXOHNE, SUCHE, TABELLE, DBF,
// QXINDEX; suche.cpp), like runCommandWord.
bool runResultWord(const WordCall& call, const std::string& word);
// The text as a literal of the expression language that evaluates to it,
// whatever quotes it holds.
std::string textLiteral(const std::string& text);
// The section key FILTER as the browser keeps it (a leading "." and the
// four characters after it dropped).
std::string filterKey(const MVBrowser& b);

// A key value as the text the result field SUCHE holds.
Value searchKeyText(const Value& v);

// The GUI's millisecond counter (virtual under the test clock).
std::int64_t milliseconds();

}  // namespace qx::browser
