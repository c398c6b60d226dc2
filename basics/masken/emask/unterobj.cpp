// Field labels and side objects: Emask:UnterOBJ.
//
// A label key of a field section (OBJ, OBJ-L, OBJ-R, OBJ-O, OBJ-U, OBJ-<col>)
// becomes a mask section of its own (a static text or a bitmap, placed by
// the position language relative to the field), or names a section of the
// mask; side buttons arrive as complete sections.  The form object creates
// them in the field's parent area; the field keeps them in aUnterOBJ (or
// aF7Obj for keys with "-F") and each knows its field through its cargo.
#include <string>

#include "basics/masken/emask/emask.h"
#include "basics/masken/fields/fokus.h"
#include "basics/masken/forms/objekt.h"
#include "platform/gui/part.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::emask {

using lang::Args;
namespace obj = forms::obj;

namespace {

// A value that is not text reads as empty, so a missing member and an empty one look the same to
// the callers.
std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }
bool begins(const std::string& s, const char* w) { return s.compare(0, std::char_traits<char>::length(w), w) == 0; }
// Whole numbers are written without decimals and others with two: 12 asks for none, 1.5 for two.
std::string standard(double n) { return lang::numberToText(lang::numberValue(n, n == static_cast<long long>(n) ? 0 : 2)); }

// The search goes on behind the inserted text, so a replacement is not searched again. `from` must
// not be empty.
std::string replaceAll(std::string t, const std::string& from, const std::string& to) {
  for (std::size_t p = t.find(from); p != std::string::npos; p = t.find(from, p + to.size())) t.replace(p, from.size(), to);
  return t;
}

// The position template and flags of a label key.
void placement(const std::string& key, std::string& templ, std::string& flags) {
  // The text stays open after the comma: unterObj fills in Lg and Hh, then appends the quoted
  // flags and the closing brace. Branches that set only flags keep this origin of 0,0.
  templ = "POSSIZE= {{0,0},{Lg,Hh},";
  if (begins(key, "OBJ-R")) {
    templ = "POSSIZE= {{1.5,0},{Lg,Hh},";
    flags = "<-";
  } else if (begins(key, "OBJ-O")) {
    flags = "::";
  } else if (begins(key, "OBJ-U")) {
    flags = "++";
  } else if (begins(key, "OBJ-") && !begins(key, "OBJ-L")) {
    std::string column;
    // At most three characters after "OBJ-" are looked at, and only digits and dots count:
    // "OBJ-5-T" gives column 5.
    for (std::size_t i = 4; i < 7 && i < key.size(); ++i)
      if ((key[i] >= '0' && key[i] <= '9') || key[i] == '.') column += key[i];
    templ = "POSSIZE= {{" + column + ",0},{Lg,Hh},";
    flags = "-";
  } else {
    flags = ">-";
  }
}

}  // namespace

// Turns the value into sections, has the form create them, then ties the results to the field. The
// result is nil for a value of unusable type and for "-T" keys without "-F", otherwise an array.
Value Emask::unterObj(const Value& oObj, const Value& oParent, const std::string& key, Value value, const std::string& nr) {
  lang::PrivateScope scope;
  lang::declarePrivate("aObjINI", Value::newArray());
  // Declared without a value; the lines rewritten below therefore test its type before they use
  // it.
  lang::declarePrivate("oQxStatic");
  const Value form = var("oProjekt");
  const Value ini = obj::member(form, "aProjINI");
  const std::string name = textOf(obj::member(oObj, "cRubrik")) + "_UOBJEKT" + nr;
  // A bare text gets its length as width, so "Name" becomes {"Name", 4} and takes the array
  // branch. Under the plain key "OBJ" it stays a text and is looked up or evaluated instead.
  if (begins(key, "OBJ-") && value.isText()) value = Value::array({value, Value(static_cast<long long>(value.text().size()))});
  Value sections = Value::newArray();
  auto& list = sections.arr().items;
  if (!begins(key, "OBJ")) {
    list.push_back(value);
  } else if (value.isArray() && obj::len(value) >= 2) {
    const Value caption = obj::at(value, 1), size = obj::at(value, 2);
    std::string templ, flags;
    placement(key, templ, flags);
    if (obj::at(value, 3).isText()) flags = obj::at(value, 3).text();
    Value section = Value::array({Value(name), Value(std::string("OBJEKT=") + (caption.isNumber() ? "\"BITMAP\"" : "\"STATIC\""))});
    bool ownPos = false;
    // Starts at 3 again because the third element may be flags or a section line; a text without
    // "=" adds no line.
    for (std::size_t i = 3; i <= obj::len(value); ++i) {
      const std::string line = textOf(obj::at(value, i));
      if (line.find('=') == std::string::npos) continue;
      if (begins(textutil::upperAscii(textutil::trim(line)), "POSSIZE")) ownPos = true;
      section.arr().items.push_back(
          Value(replaceAll(line, "::EingabeGesperrt", "type(\"oQxStatic\")=\"O\".and.oQxStatic:cargo:EingabeGesperrt")));
    }
    const std::string schrift = textOf(obj::member(oObj, "cMacroSchrift"));
    if (!schrift.empty()) section.arr().items.push_back(Value("SCHRIFT=" + schrift));
    if (!ownPos) {
      // The size is {width, height} or a width alone, with height 1. {"Name", 4} under "OBJ-R"
      // gives POSSIZE= {{1.5,0},{4,1},"<-"}.
      const double w = size.isArray() ? obj::at(size, 1).asDouble() : size.asDouble();
      const std::string h = size.isArray() ? standard(obj::at(size, 2).asDouble()) : "1";
      std::string line = replaceAll(replaceAll(templ, "Lg", standard(w)), "Hh", h);
      section.arr().items.push_back(Value(line + "\"" + flags + "\"}"));
    }
    section.arr().items.push_back(Value("CAPTION=" + (caption.isNumber() ? standard(caption.asDouble()) : textOf(caption))));
    list.push_back(section);
  } else if (value.isText()) {
    Value found;
    // Names are compared without regard to case, and the first match ends the search.
    for (std::size_t i = 1; i <= obj::len(ini) && found.isNil(); ++i)
      if (lang::upperText(textOf(obj::at(obj::at(ini, i), 1))) == lang::upperText(value.text())) found = obj::at(ini, i);
    if (found.isArray()) {
      list.push_back(found);
    } else {
      // Evaluated here only to measure the width: a result of 6 characters gives 8. The caption
      // itself keeps the expression.
      const Value shown = lang::eval(value.text());
      const long long width = static_cast<long long>(textOf(shown).size()) + 2;
      list.push_back(Value::array({Value(name), Value("OBJEKT=\"STATIC\""),
                                   Value("POSSIZE= {{-1,0},{" + standard(static_cast<double>(width)) + ",1},\">-\"}"),
                                   Value("CAPTION=" + value.text())}));
    }
  } else {
    return Value();
  }
  Value created = obj::call(form, "createObjekte", {sections, Value(1), oParent, oObj});
  if (obj::len(created) > 0) {
    Value all = obj::member(form, "aAlleObjekte");
    if (all.isArray()) {
      // The number is the list's size before the insertion: with 7 entries present the name ends
      // in "-OBJ7". Only the first created object is entered.
      const std::string reg = textOf(obj::member(oParent, "cRubrik")) + "-OBJ" + std::to_string(all.arr().items.size());
      all.arr().items.push_back(Value::array({Value(reg), obj::at(created, 1)}));
    }
  }
  // Such objects exist and are registered with the form, but the field does not list them and
  // their cargo is not set here.
  if (key.find("-T") != std::string::npos && key.find("-F") == std::string::npos) return Value();
  Value target = obj::member(oObj, key.find("-F") != std::string::npos ? "aF7Obj" : "aUnterOBJ");
  // The cargo is set even when the field has no list to take the object.
  auto attach = [&](const Value& o) {
    if (!o.isObject()) return;
    if (target.isArray()) target.arr().items.push_back(o);
    // The field holds the sub-object (aUnterOBJ, aF7Obj): the sub-object
    // names its field weakly.
    if (gui::PartRef p = gui::partOf(o)) p->setOwnerCargo(oObj);
    else obj::setMember(o, "cargo", oObj);
  };
  // An entry may be an object or an array of objects; one level of nesting is opened.
  for (std::size_t i = 1; i <= obj::len(created); ++i) {
    Value e = obj::at(created, i);
    if (e.isArray())
      for (const Value& o : e.arr().items) attach(o);
    else
      attach(e);
  }
  return created.isArray() ? created : Value::newArray();
}

}  // namespace qx::emask
