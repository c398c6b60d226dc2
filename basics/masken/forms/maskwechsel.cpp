// Mask change at run time: MVProjekt:changeMSK, reached from a section of
// kind CHANGE-MSK during the element walk (see formular.h).
//
// BEDINGUNG lists the choices in order: a mask name (taken at once) or
// {condition, mask name}, where the words nBreite and nHoehe of the
// condition (exactly so written) stand for the window's free space in
// character cells.  A taken mask other than the current one replaces the
// form's definition; the walk goes on at its section of the same name.
#include <cmath>
#include <string>

#include "basics/function/ini/ini.h"
#include "basics/masken/forms/formular.h"
#include "basics/masken/forms/objekt.h"
#include "basics/masken/forms/werte.h"
#include "platform/gui/part.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::forms {

using obj::at;
using obj::len;
using obj::upper;

namespace {

const Value kMask("HAUPTMASKE");

void replaceAll(std::string& s, std::string_view what, const std::string& with) {
  for (std::size_t p = 0; (p = s.find(what, p)) != std::string::npos; p += with.size()) s.replace(p, what.size(), with);
}

// The free space of the main window in whole cells: {width, height}.
void spaceInCells(MVProjekt& form, long long& width, long long& height) {
  Value cell = at(form.Schrift(), 2);
  const double cw = at(cell, 1).isNumber() ? at(cell, 1).asDouble() : 0;
  const double ch = at(cell, 2).isNumber() ? at(cell, 2).asDouble() : 0;
  double w = 0, h = 0;
  Value kachel = INIFind(form.aProjINI, kMask, "KACHEL-SIZE");
  if (kachel.isArray() && lang::isFunction("Projekt_PosSize")) {
    const Value self(std::static_pointer_cast<lang::Object>(form.shared_from_this()));
    Value ps = lang::callFunction(
        "Projekt_PosSize",
        {form.HauptDialog, arrayOf({arrayOf({Value(0), Value(0)}), arrayOf({Value(0), Value(0)}), at(kachel, 3)}),
         cell, Value(), self});
    gui::readPair(at(ps, 2), w, h);
  } else if (gui::PartRef p = gui::partOf(form.HauptDialog)) {
    int iw = 0, ih = 0;
    p->clientSize(iw, ih);
    w = iw, h = ih;
  }
  width = cw > 0 ? static_cast<long long>(std::floor(w / cw)) : 0;
  height = ch > 0 ? static_cast<long long>(std::floor(h / ch)) : 0;
}

}  // namespace

void changeMSK(MVProjekt& form, const std::string& rubric, long long& position) {
  Value choices = INIFind(form.aProjINI, Value(rubric), "BEDINGUNG");
  if (len(choices) == 0) return;
  long long width = 0, height = 0;
  spaceInCells(form, width, height);
  std::string taken;
  for (std::size_t i = 1; i <= len(choices) && taken.empty(); ++i) {
    Value c = at(choices, i);
    if (c.isText()) {
      taken = c.text();
    } else if (len(c) >= 2 && at(c, 1).isText() && at(c, 2).isText()) {
      std::string cond = at(c, 1).text();
      replaceAll(cond, "nBreite", std::to_string(width));
      replaceAll(cond, "nHoehe", std::to_string(height));
      lang::PrivateScope scope;
      lang::declarePrivate("cMacro", Value(cond));
      if (lang::eval("&cMacro").isTrue()) taken = at(c, 2).text();
    }
  }
  const std::string current = form.cProjINIDateiName.isText() ? form.cProjINIDateiName.text() : std::string();
  if (taken.empty() || upper(taken) == upper(current)) {
    INIFind(form.aProjINI, Value(rubric), "START");
    return;
  }
  form.cProjINIDateiName = Value(taken);
  form.aProjINI = INIRead(taken);
  const std::string wanted = upper(rubric);
  for (std::size_t i = 1; i <= len(form.aProjINI); ++i) {
    Value name = at(at(form.aProjINI, i), 1);
    if (name.isText() && upper(name.text()) == wanted) {
      position = static_cast<long long>(i);
      break;
    }
  }
  INIFind(form.aProjINI, Value(rubric), "START");
}

}  // namespace qx::forms
