/*
 * Builds a radio button from a section: startBuild makes the element, then one pass over the
 * section's keys fills it. Expressions reach the same builder through the registered function,
 * which passes its arguments on by position.
 */
#include "basics/masken/builders/radio_builder.h"

#include "basics/masken/builders/control_builder.h"
#include "basics/masken/elements/control_util.h"
#include "basics/masken/elements/radio.h"
#include "platform/lang/registry.h"

namespace qx {

using lang::Value;
using namespace builders;

Value Projekt_QxRadioButton(const Value& aProjINI, const Value& cRubrik, const Value&, const Value& oParent,
                            const Value&, const Value&, const Value& oObjDavor, const Value& oProjekt) {
  elements::qxRadioButtonClass();
  ControlBuild b = startBuild("QxRadioButton", aProjINI, cRubrik, oParent, oObjDavor, oProjekt);
  walkSection(aProjINI, b.nNr, [&](const std::string& key, const std::string& value) {
    // The shared handler comes first, so a key it takes does not reach the branches below.
    if (commonKey(b, key, value)) return;
    if (key == "MACRO") {
      elements::put(*b.el.object(), "cMacro", Value(value));
    } else if (key == "ZUSTAND") {
      elements::put(*b.el.object(), "cZustand", Value(value));
      // cZustand keeps the unevaluated text for later; selection and setData get its result now.
      Value state = evalValue(value);
      lang::objectSet(b.el, "selection", state);
      elements::call(b.el, "setData", {evalValue(value)});
    }
  });
  return b.el;
}

QX_FUNCTION(Projekt_QxRadioButton) {
  return Projekt_QxRadioButton(args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7]);
}

}  // namespace qx
