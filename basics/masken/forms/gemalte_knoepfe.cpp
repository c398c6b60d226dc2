// Painted push buttons for the scripted driver: a form element with a click
// command and a drawing list shows its caption as the text of the list's
// first text entry, not as its caption, so the driver asks this lookup for
// it and a script clicks such a button by the caption the user sees ("Nein"
// for "Nein~N": the key label after "~" is left out).
//
// Also the mask a window's form runs, so a script step names a form by its
// mask file ({"EVAL", cText, "QXPROJEKT_DESIGNER.MSK"}): the form's main
// window names its form (member oProjekt), the form its mask.
#include <string>

#include "platform/gui/driver.h"
#include "platform/gui/part.h"
#include "platform/lang/classes.h"

namespace qx::forms {

namespace {

using lang::Value;

Value itemOf(const Value& a, std::size_t n) {
  return a.isArray() && n >= 1 && n <= a.arr().items.size() ? a.arr().items[n - 1] : Value();
}

// The text the first text entry (kind 1) painted last, up to its key label;
// "" before the first paint.
std::string paintedCaption(gui::Part& part) {
  if (part.slot(gui::Slot::LbClick).isNil()) return std::string();
  const Value self = part.self();
  if (!self.isObject() || !lang::isMemberVar(self, "aPaint")) return std::string();
  const Value list = lang::objectGet(self, "aPaint");
  if (!list.isArray()) return std::string();
  for (const Value& entry : list.arr().items) {
    const Value kind = itemOf(entry, 1);
    if (!kind.isNumber() || kind.asInt() != 1) continue;
    const Value text = itemOf(itemOf(entry, 3), 2);
    if (!text.isText()) return std::string();
    return text.text().substr(0, text.text().find('~'));
  }
  return std::string();
}

// The mask file of the form whose main window the part is; "" for any other.
std::string formMask(gui::Part& part) {
  const Value self = part.self();
  if (!self.isObject() || !lang::isMemberVar(self, "oProjekt")) return std::string();
  const Value form = lang::objectGet(self, "oProjekt");
  if (!form.isObject() || !lang::isMemberVar(form, "cProjINIDateiName")) return std::string();
  const Value mask = lang::objectGet(form, "cProjINIDateiName");
  return mask.isText() ? mask.text() : std::string();
}

[[maybe_unused]] const bool registered = [] {
  gui::driver::setShownCaptionLookup(paintedCaption);
  gui::driver::setFormMaskLookup(formMask);
  return true;
}();

}  // namespace

}  // namespace qx::forms
