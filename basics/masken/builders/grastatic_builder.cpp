/*
 * Builds one graphics element by walking its section once, key by key. A key sets a member of the
 * element, hands it to another function, or appends an entry to the drawing list. Font and colour
 * are running state: a key sets them for the keys after it, so the order of the section decides
 * the result. The element is refreshed after the walk, when the list is complete. The registered
 * function at the end passes its arguments straight on.
 */
#include "basics/masken/builders/grastatic_builder.h"

#include "basics/masken/builders/control_builder.h"
#include "basics/masken/builders/possize_fn.h"
#include "basics/masken/elements/control_util.h"
#include "basics/masken/elements/grastatic.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx {

using lang::Value;
using namespace builders;

namespace {

// STR() of a number: ten characters, right-aligned.
std::string str10(const Value& v) {
  Value s = lang::callFunction("STR", {v});
  return s.isText() ? s.text() : elements::numText(v.isNumber() ? v.asDouble() : 0);
}

}  // namespace

// The fifth and sixth arguments are ignored; the place comes from the POSSIZE key.
Value Projekt_QxGraStatic(const Value& aProjINI, const Value& cRubrik, const Value& nTabPos, const Value& oParent,
                          const Value&, const Value&, const Value& oObjDavor, const Value& oProjekt) {
  elements::qxGraStaticClass();
  lang::PrivateScope scope;  // oSelf of a VAR key lives until the builder returns
  Value aSchrift = elements::callIfAny(oProjekt, "Schrift");
  Value el = newElement("QxGraStatic");
  auto& o = *el.object();
  const std::string rubrik = cRubrik.isText() ? cRubrik.text() : std::string();
  elements::put(o, "cRubrik", Value(rubrik));
  // A missing, non-numeric or zero position means the section is looked up by its name.
  int nNr = nTabPos.isNumber() ? static_cast<int>(nTabPos.asInt()) : 0;
  if (nNr == 0) nNr = sectionIndex(aProjINI, rubrik);
  lang::objectSet(el, "type", Value(1));
  elements::put(o, "nNr", Value(nNr));
  // The list is not put back into the element later, so pushes through this handle must reach the
  // element's own array.
  Value list = elements::get(o, "aGraPaint");
  Value farbe;  // the FARBE value read so far
  // Captures aSchrift by reference: each entry takes the font in force when its key is read, and a
  // later SCHRIFT leaves it alone. The value stays unevaluated text.
  auto append = [&](int kind, const std::string& value) {
    list.arr().items.push_back(Value::array({Value(kind), Value(value), Value(), Value(), Value(), aSchrift}));
  };
  walkSection(aProjINI, nNr, [&](const std::string& key, const std::string& value) {
    if (key.starts_with(":")) {
      elements::callNeighbour("Projekt_PropertiesCheck",
                         {el, aProjINI, Value(key.substr(1)), Value(value), Value(rubrik), Value(nNr)});
    } else if (key == "POSSIZE") {
      // Create comes before the background box is appended. With FARBE 15 read earlier the box
      // text is "{        15,0}"; a FARBE after POSSIZE comes too late for it. Entries of earlier
      // keys stand before the box in the list.
      Value pos = Projekt_PosSize(oParent, evalValue(value), elements::item(aSchrift, 2), oObjDavor, oProjekt);
      elements::call(el, "create", {oParent, Value(), elements::item(pos, 1), elements::item(pos, 2)});
      list.arr().items.push_back(Value::array({Value(2),
                                               Value(farbe.isNil() ? std::string("{6,0}") : "{" + str10(farbe) + ",0}"),
                                               Value(), Value(), Value(), aSchrift}));
    } else if (key == "FARBE") {
      elements::put(o, "cMacroFarbe", Value(value));
      farbe = evalValue(value);
    } else if (key == "FARBE-SCHRIFT") {
      elements::put(o, "cMacroFarbeSchrift", Value(value));
    } else if (key == "SCHRIFT") {
      elements::put(o, "cMacroSchrift", Value(value));
      aSchrift = elements::callIfAny(oProjekt, "Schrift", {evalValue(value)});
    } else if (key == "GRAMACRO") {
      lang::objectSet(el, "caption", evalValue(value));
      elements::put(o, "cMacro", Value(value));
    } else if (key == "GRACLICK" || key == "GRADBLCLICK" || key == "GRAMENUCLICK") {
      // GRACLICK is the case where both flags are false.
      elements::callNeighbour("Projekt_GraProperties",
                         {el, Value(value), Value(key == "GRADBLCLICK"), Value(key == "GRAMENUCLICK")});
    } else if (key == "GRASTRINGAT" || key == "CAPTION") {
      append(1, value);
    } else if (key == "GRABOX") {
      append(2, value);
    } else if (key == "GRARAHMEN") {
      append(8, value);
    } else if (key == "GRAPFEIL") {
      append(9, value);
    } else if (key == "GRAOK") {
      append(5, value);
    } else if (key == "GRAARC") {
      append(6, value);
    } else if (key == "GRAHIDE") {
      // Read during the walk, so this is the size that earlier keys gave the element.
      gui::Rect r = gui::partOf(el)->rect();
      list.arr().items.push_back(Value::array({Value(-1), Value(value), Value(), Value(0), Value(), Value(),
                                               Value::array({Value(r.w), Value(r.h)})}));
    } else if (key == "VAR") {
      runVar(el, value);
    }
  });
  elements::call(el, "ReFresh");
  return el;
}

QX_FUNCTION(Projekt_QxGraStatic) {
  return Projekt_QxGraStatic(args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7]);
}

}  // namespace qx
