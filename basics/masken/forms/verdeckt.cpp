// Hidden elements and further browsers: see formular.h.
#include <string>

#include "basics/function/helpers/param.h"
#include "basics/masken/forms/formular.h"
#include "basics/masken/forms/objekt.h"
#include "basics/masken/forms/werte.h"
#include "platform/gui/part.h"
#include "platform/lang/eval.h"
#include "platform/lang/thread.h"

namespace qx::forms {

using obj::at;
using obj::len;

namespace {

// A missing, empty or non-text condition counts as false, so such an element is hidden.
Value condition(const Value& entry) {
  Value c = at(entry, 2);
  return c.isText() && !c.text().empty() ? lang::eval(c.text()) : Value(false);
}

// The element's rubric (cRubrik; a plain part of the GUI layer: its own).
std::string rubricOf(const Value& element) {
  Value r = obj::member(element, "cRubrik");
  if (r.isText()) return r.text();
  gui::PartRef p = gui::partOf(element);
  return p ? p->rubric() : std::string();
}

// The entry fields of the controller whose rubric begins with rubric + "-".
void setEditable(const Value& fields, const std::string& rubric, const Value& state) {
  // The "-" keeps similar rubrics apart: SEITE1 reaches SEITE1-NAME but not SEITE10-NAME.
  for (std::size_t i = 1; i <= len(fields); ++i) {
    Value f = at(fields, i);
    if (f.isObject() && lang::isMemberVar(f, "editable") && obj::startsWith(rubricOf(f), rubric + "-"))
      lang::objectSet(f, "editable", state);
  }
}

}  // namespace

// Works in two passes. The first shows or hides the elements and wakes one browser; the second, in
// two states of the controller only, releases or locks the entry fields and moves the focus. The
// filter limits the first pass alone.
void VerdeckteObjekte(MVProjekt& form, const Value& pcPara) {
  const std::string filter = pcPara.isText() ? GetParameterWertVon(pcPara.text(), "/FILTER=") : std::string();
  bool browserDone = false;
  for (std::size_t i = 1; i <= len(form.aVerdeckteObjekte); ++i) {
    Value entry = at(form.aVerdeckteObjekte, i);
    Value element = at(entry, 1);
    // An entry outside the filter keeps its present state; it is neither shown nor hidden.
    if (!filter.empty() && !obj::startsWith(rubricOf(element), filter)) continue;
    if (condition(entry).isTrue()) {
      if (obj::hasMethod(element, "show")) obj::call(element, "show");
      Value browser = obj::member(element, "oBrowser");
      // Only the first browser among the shown elements is activated and given the cursor; later
      // ones are just shown.
      if (!browserDone && browser.isObject()) {
        browserDone = true;
        obj::setMember(browser, "deAktiv", Value(false));
        // Field 3 holds the arguments of a load that was put off until the element is shown. It is
        // cleared afterwards, so showing the element again does not load once more.
        Value pending = at(entry, 3);
        if (pending.isArray()) {
          obj::call(browser, "Datenladen", {at(pending, 1), at(pending, 2), at(pending, 3)});
          entry.arr().items[2] = Value();
        }
        // This number tells RefreshAlleWeitereBrowser which browser to leave out.
        if (!form.MultipleBrowser.isTrue()) form.nNrAktBrowser = obj::member(browser, "nNr");
        obj::call(browser, "CursorNavigation", {Value(0), obj::member(browser, "aAktCursorPosition")});
      }
    } else if (obj::hasMethod(element, "hide")) {
      obj::call(element, "hide");
    }
  }

  Value status = obj::member(form.oEmask, "nStatus");
  Value fields = obj::member(form.oEmask, "aEingabeFelder");
  if (status.isNumber() && (status.asInt() == 5 || status.asInt() == 6) && len(fields) > 0) {
    std::string shown;
    std::size_t shownAt = 0;
    for (std::size_t i = 1; i <= len(form.aVerdeckteObjekte); ++i) {
      Value entry = at(form.aVerdeckteObjekte, i);
      Value element = at(entry, 1);
      if (!element.isObject() || !lang::isMemberVar(element, "cRubrik")) continue;
      const std::string r = rubricOf(element);
      // EDIT rubrics and bare page rubrics are passed over: SEITE2 is skipped, SEITE2-KOPF is
      // handled.
      if (obj::startsWith(r, "EDIT") || (obj::startsWith(r, "SEITE") && r.find('-') == std::string::npos)) continue;
      // The condition is evaluated a second time in this call, so an expression with side effects
      // would have them twice.
      Value c = condition(entry);
      if (c.isTrue()) {
        // Later entries overwrite earlier ones: the last element whose condition holds decides
        // where the focus goes.
        shown = r;
        shownAt = i;
      }
      setEditable(fields, r, Value(c.isTrue()));
    }
    if (shownAt) {
      Value target;
      std::size_t index = 0;
      // Takes the first editable field of the shown element. This relies on the loop above having
      // set editable already.
      for (std::size_t i = 1; i <= len(fields) && !target.isObject(); ++i) {
        Value f = at(fields, i);
        if (f.isObject() && lang::isMemberVar(f, "editable") && lang::objectGet(f, "editable").isTrue() &&
            obj::startsWith(rubricOf(f), shown + "-")) {
          target = f;
          index = i;
        }
      }
      Value last = obj::member(form.oEmask, "oLastFocus");
      if (target.isObject()) {
        obj::call(form.oEmask, "GoEdit", {target, Value(0), Value("SELF")});
        // The position of the focused field is kept in field 4 of the entry, which is lengthened
        // when it has fewer fields.
        Value entry = at(form.aVerdeckteObjekte, shownAt);
        if (len(entry) < 4) entry.arr().items.resize(4);
        entry.arr().items[3] = Value(static_cast<long long>(index));
      } else if (last.isObject()) {
        // The shown element has no editable field, so the focus returns to where it was; a field
        // that is locked by now is passed with "LAST" instead of "SELF".
        obj::call(form.oEmask, "GoEdit",
                  {last, Value(0), Value(obj::member(last, "editable").isTrue() ? "SELF" : "LAST")});
      } else {
        obj::call(form.oEmask, "GoEdit", {at(fields, 1), Value(0), Value("SELF")});
      }
    }
  }
  if (len(form.aVerdeckteObjekte) > 0) {
    lang::sleepHundredths(10);
    obj::callIfThere("Projekt_paint");
  }
}

// Reloads the browsers of the elements whose condition holds now, except the current one.
void RefreshAlleWeitereBrowser(MVProjekt& form) {
  for (std::size_t i = 1; i <= len(form.aVerdeckteObjekte); ++i) {
    Value entry = at(form.aVerdeckteObjekte, i);
    Value c = at(entry, 2);
    // A condition beginning with .T. marks an element that is shown permanently; it is left out
    // before anything is evaluated.
    if (c.isText() && obj::startsWith(c.text(), ".T.")) continue;
    if (!condition(entry).isTrue()) continue;
    Value browser = obj::member(at(entry, 1), "oBrowser");
    if (!browser.isObject()) continue;
    Value nr = obj::member(browser, "nNr");
    if (lang::valueExactEquals(nr, form.nNrAktBrowser)) continue;
    obj::call(browser, "Datenladen", {Value(-2), Value(1)});
  }
}

}  // namespace qx::forms
