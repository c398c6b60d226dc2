#include "basics/masken/builders/pushbutton_builder.h"

#include "basics/masken/builders/control_builder.h"
#include "basics/masken/builders/possize_fn.h"
#include "basics/masken/elements/control_util.h"
#include "basics/masken/elements/pushbutton.h"
#include "platform/gui/part.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"

namespace qx {

using lang::Value;
using namespace builders;

namespace {

Value paintBlock() {
  return elements::block([](lang::Args& a) {
    return lang::callFunction("Obj_paint", {a[2], Value(1), Value()});
  });
}

}  // namespace

Value Projekt_QxPushButton(const Value& aProjINI, const Value& cRubrik, const Value&, const Value& oParent,
                           const Value&, const Value& aPosSizeIn, const Value& oObjDavor, const Value& oProjekt) {
  Value aSchrift = elements::callIfAny(oProjekt, "Schrift");
  Value btn = newElement("QxPushButton");
  auto& o = *btn.object();
  const std::string rubrik = cRubrik.isText() ? cRubrik.text() : std::string();
  elements::put(o, "cRubrik", Value(rubrik));
  const int nNr = sectionIndex(aProjINI, rubrik);
  elements::put(o, "nNr", Value(nNr));
  Value aPosSize = aPosSizeIn;
  gui::PartRef part = gui::partOf(btn);

  walkSection(aProjINI, nNr, [&](const std::string& key, const std::string& value) {
    if (key.starts_with(":")) {
      applyProperty(btn, aProjINI, key.substr(1), value, rubrik, nNr);
    } else if (key == "POSSIZE") {
      aPosSize = Projekt_PosSize(oParent, evalValue(value), elements::item(aSchrift, 2), oObjDavor, oProjekt);
      elements::call(btn, "create", {oParent, Value(), elements::item(aPosSize, 1), elements::item(aPosSize, 2),
                                     Value(), Value(true)});
      Value font = elements::item(aSchrift, 1);
      if (font.isText()) lang::callFunction("Projekt_Font", {btn, font});
    } else if (key == "CAPTION") {
      elements::put(o, "cMacro", Value(value));
      Value c = evalValue(value);
      part->setCaption(c.isText() ? Value(textutil::rtrim(c.text())) : c);
    } else if (key == "MACRO") {
      elements::put(o, "cMacro", Value(value));
    } else if (key == "FARBE") {
      elements::put(o, "cMacroFarbe", Value(value));
      if (Value c = keyColour(value, rubrik, "FARBE"); !c.isNil()) part->setColorBG(c);
    } else if (key == "FARBE-SCHRIFT") {
      elements::put(o, "cMacroFarbeSchrift", Value(value));
      if (Value c = keyColour(value, rubrik, "FARBE-SCHRIFT"); !c.isNil()) part->setColorFG(c);
    } else if (key == "SCHRIFT") {
      elements::put(o, "cMacroSchrift", Value(value));
      aSchrift = elements::callIfAny(oProjekt, "Schrift", {evalValue(value)});
    } else if (key == "BORDER") {
      lang::objectSet(btn, "options", Value(1));
    } else if (key == "B-MEMBER") {
      lang::callFunction("Browser_SetMemberVar", {evalValue(value), btn, oProjekt});
    } else if (key == "GEDRUECKT") {
      elements::put(o, "cMacroGedrueckt", Value(value));
    } else if (key == "KEYBOARD") {
      Value binding = lang::callFunction("PROJEKT_keyboard", {Value(value)});
      if (binding.isArray()) {
        Value keys = elements::memberOf(oProjekt, "aKeyboard");
        if (!keys.isArray() && oProjekt.isObject()) {
          keys = Value::newArray();
          lang::objectSet(oProjekt, "aKeyboard", keys);
        }
        if (keys.isArray()) keys.arr().items.push_back(binding);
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
  Value paint = elements::get(o, "aPaint");
  if (paint.isArray() && !paint.arr().items.empty()) {
    lang::callFunction("Obj_paint", {btn, Value(1), Value()});
    for (gui::Slot s : {gui::Slot::Paint, gui::Slot::LbDown, gui::Slot::LbUp, gui::Slot::Motion})
      part->setSlot(s, paintBlock());
  }
  return btn;
}

QX_FUNCTION(Projekt_QxPushButton) {
  return Projekt_QxPushButton(args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7]);
}

}  // namespace qx
