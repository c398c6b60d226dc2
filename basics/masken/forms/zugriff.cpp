// Element access by rubric name: see formular.h.  Rubric names are the
// upper-cased section names; every comparison here is exact.
#include <string>

#include "basics/masken/forms/formular.h"
#include "basics/masken/forms/objekt.h"
#include "basics/masken/forms/werte.h"
#include "platform/gui/part.h"
#include "platform/gui/queue.h"
#include "platform/lang/registry.h"

namespace qx::forms {

using obj::at;
using obj::len;

namespace {

bool ending(const Value& form) { return obj::member(form, "Ende").isTrue(); }

void refreshIfAble(const Value& element) {
  if (obj::hasMethod(element, "reFresh")) obj::call(element, "refresh");
}

}  // namespace

// aSuchWerte: "RUBRIK", "PREFIX*" (what follows "*" does not count), "*..."
// (every element), or an array of such values.
Value Projekt_SucheObjekt(const Value& oProjekt, const Value& aSuchWerte) {
  // Hits are collected in the order of the search values, then of the table. An element that two
  // values match is listed twice, and no match gives an empty array, not nil.
  Value found = Value::newArray();
  Value values;
  if (aSuchWerte.isText()) {
    if (aSuchWerte.text().empty()) return found;
    values = arrayOf({aSuchWerte});
  } else {
    values = aSuchWerte;
  }
  const Value table = obj::member(oProjekt, "aAlleObjekte");
  for (std::size_t v = 1; v <= len(values); ++v) {
    Value sv = at(values, v);
    if (!sv.isText()) continue;
    const std::string& s = sv.text();
    const std::size_t star = s.find('*');
    for (std::size_t i = 1; i <= len(table); ++i) {
      Value entry = at(table, i);
      Value name = at(entry, 1);
      const std::string rubric = name.isText() ? name.text() : std::string();
      // With a star, each entry whose name begins with the part before it is taken: "AB*CD"
      // compares only "AB", and a leading star leaves an empty prefix that fits every name.
      // Without a star the first exact match ends the search for this value.
      if (star != std::string::npos) {
        if (obj::startsWith(rubric, std::string_view(s).substr(0, star))) found.arr().items.push_back(at(entry, 2));
      } else if (rubric == s) {
        found.arr().items.push_back(at(entry, 2));
        break;
      }
    }
  }
  return found;
}

void Projekt_RefreshObjekt(const Value& aSuchWerte, const Value& oProjekt) {
  // Without a form object the variable oProjekt supplies it.
  const Value form = oProjekt.isObject() ? oProjekt : variableOrNil("oProjekt");
  if (ending(form)) return;
  Value found = Projekt_SucheObjekt(form, aSuchWerte);
  // The form is asked again before each element, because a refresh may itself end the form.
  for (std::size_t i = 1; i <= len(found) && !ending(form); ++i) refreshIfAble(at(found, i));
}

QX_FUNCTION(Projekt_SucheObjekt) { return Projekt_SucheObjekt(args[0], args[1]); }

QX_FUNCTION(Projekt_RefreshObjekt) {
  Projekt_RefreshObjekt(args[0], args[1]);
  return Value(0);
}

QX_FUNCTION(Projekt_HideObjekt) {
  Value found = Projekt_SucheObjekt(variableOrNil("oProjekt"), args[0]);
  for (std::size_t i = 1; i <= len(found); ++i) obj::call(at(found, i), "hide");
  return Value(0);
}

QX_FUNCTION(Projekt_ShowObjekt) {
  Value found = Projekt_SucheObjekt(variableOrNil("oProjekt"), args[0]);
  for (std::size_t i = 1; i <= len(found); ++i) obj::call(at(found, i), "show");
  return Value(0);
}

QX_FUNCTION(Projekt_FocusObjekt) {
  Value found = Projekt_SucheObjekt(variableOrNil("oProjekt"), args[0]);
  // Counts the matches from 1; without a number the first one gets the focus.
  const long long n = args[1].isNumber() ? args[1].asInt() : 1;
  // All matches are shown before the first is refreshed, and the focus moves last, when its target
  // is visible.
  for (std::size_t i = 1; i <= len(found); ++i) obj::call(at(found, i), "show");
  for (std::size_t i = 1; i <= len(found); ++i) refreshIfAble(at(found, i));
  // An n outside the matches, such as 4 with three hits, still shows and refreshes them but leaves
  // the focus where it is.
  if (n > 0 && n <= static_cast<long long>(len(found))) {
    Value target = at(found, static_cast<std::size_t>(n));
    if (gui::PartRef p = gui::partOf(target))
      gui::GuiThread::current().setFocus(p);
    else if (obj::hasMethod(target, "setInputFocus"))
      obj::call(target, "setInputFocus");
  }
  return Value(0);
}

QX_FUNCTION(Projekt_Seek) {
  const Value browsers = obj::member(variableOrNil("oProjekt"), "aBrowser");
  const long long nBrowser = args[2].isNumber() ? args[2].asInt() : 1;
  // The test for at least 1 comes before the cast, as a negative number would turn into a huge
  // index.
  Value browser = nBrowser >= 1 ? at(browsers, static_cast<std::size_t>(nBrowser)) : Value();
  if (!browser.isObject()) return Value("");
  Value index = args[1].isNumber() ? args[1] : Value(0);
  // Index 0, or none given, means the browser's own current order.
  if (index.asDouble() == 0) index = obj::member(browser, "nIndexOrder");
  obj::call(browser, "datenladen", {Value("SORTSEEK"), index, args[0]});
  return Value("");
}

}  // namespace qx::forms
