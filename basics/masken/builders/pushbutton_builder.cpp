/*
 * Turns one mask section into a push button: startBuild makes the element, walkSection feeds each
 * key line first to commonKey, then to the button's own keys. Macro texts are only stored on the
 * element, while VISIBLE is also evaluated at once to hide the window part. Event slots are set
 * after the walk, when the paint list is complete. The registered function just passes its
 * arguments on by position.
 */
#include "basics/masken/builders/pushbutton_builder.h"

#include "basics/masken/builders/control_builder.h"
#include "basics/masken/elements/control_util.h"
#include "basics/masken/elements/pushbutton.h"
#include "platform/gui/part.h"
#include "platform/lang/registry.h"

namespace qx {

using lang::Value;
using namespace builders;

namespace {

Value paintBlock() {
  return elements::block([](lang::Args& a) {
    return elements::callNeighbour("Obj_paint", {a[2], Value(1), Value()});
  });
}

}  // namespace

Value Projekt_QxPushButton(const Value& aProjINI, const Value& cRubrik, const Value&, const Value& oParent,
                           const Value&, const Value&, const Value& oObjDavor, const Value& oProjekt) {
  elements::qxPushButtonClass();
  ControlBuild b = startBuild("QxPushButton", aProjINI, cRubrik, oParent, oObjDavor, oProjekt);
  auto& o = *b.el.object();
  gui::PartRef part = gui::partOf(b.el);
  walkSection(aProjINI, b.nNr, [&](const std::string& key, const std::string& value) {
    if (commonKey(b, key, value)) return;
    if (key == "MACRO") {
      elements::put(o, "cMacro", Value(value));
    } else if (key == "GEDRUECKT") {
      elements::put(o, "cMacroGedrueckt", Value(value));
    } else if (key == "KEYBOARD") {
      Value binding = elements::callNeighbour("PROJEKT_keyboard", {Value(value)});
      if (binding.isArray()) {
        Value keys = elements::memberOf(oProjekt, "aKeyboard");
        if (!keys.isArray() && oProjekt.isObject()) {
          keys = Value::newArray();
          lang::objectSet(oProjekt, "aKeyboard", keys);
        }
        if (keys.isArray()) keys.arr().items.push_back(binding);
        // A GEDRUECKT line wins wherever it stands: before KEYBOARD it makes this member
        // non-empty, after it the member is overwritten. Of several KEYBOARD lines the first with
        // a command supplies it.
        if (elements::textMember(o, "cMacroGedrueckt").empty())
          elements::put(o, "cMacroGedrueckt", elements::item(binding, 2));
      }
    } else if (key == "VISIBLE") {
      elements::put(o, "cMacroVisible", Value(value));
      Value v = evalValue(value);
      if (v.isLogical() && !v.logical()) part->hide();
    }
  });

  part->setSlot(gui::Slot::Activate, elements::block([](lang::Args& a) {
    return elements::call(a[2], "Gedrueckt");
  }));
  // Read only after the walk, since key lines may add to it. With no list or an empty one the four
  // slots stay unset.
  Value paint = elements::get(o, "aPaint");
  if (paint.isArray() && !paint.arr().items.empty()) {
    elements::callNeighbour("Obj_paint", {b.el, Value(1), Value()});
    for (gui::Slot s : {gui::Slot::Paint, gui::Slot::LbDown, gui::Slot::LbUp, gui::Slot::Motion})
      part->setSlot(s, paintBlock());
  }
  return b.el;
}

QX_FUNCTION(Projekt_QxPushButton) {
  return Projekt_QxPushButton(args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7]);
}

}  // namespace qx
