/*
 * Turns the lines of a mask section into calls on a newly made element. startBuild makes the
 * element and looks up its section number, walkSection hands key and value of a line to a visitor,
 * and commonKey and placementKey report by their result whether they took the key. ControlBuild
 * carries element, parent, font entry and form from key to key, so line order counts: a SCHRIFT
 * line reaches the placing and font of POSSIZE only when it stands before it.
 */
#include "basics/masken/builders/control_builder.h"

#include "basics/function/ini/ini.h"
#include "basics/masken/builders/possize_fn.h"
#include "platform/gui/part.h"
#include "basics/masken/elements/control_util.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::builders {

namespace {

using textutil::trim;
std::string upper(std::string_view s) { return textutil::upperAscii(s); }

bool masksLocked() {
  Value v;
  return lang::tryGetVariable("okSRR_MaskenSperren", v) && v.isTrue();
}

}  // namespace

int sectionIndex(const Value& aProjINI, const std::string& cRubrik) {
  if (!aProjINI.isArray()) return 0;
  const std::string want = upper(cRubrik);
  const auto& s = aProjINI.arr().items;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const Value name = elements::item(s[i], 1);
    // Neither name is trimmed, so a stray blank prevents a match. A hit at i = 2 returns 3, which
    // leaves 0 free for no match.
    if (name.isText() && upper(name.text()) == want) return static_cast<int>(i + 1);
  }
  return 0;
}

void walkSection(const Value& aProjINI, int nTab,
                 const std::function<void(const std::string&, const std::string&)>& visit) {
  const Value sec = elements::item(aProjINI, static_cast<std::size_t>(nTab));
  if (!sec.isArray()) return;
  // Read once, so a key that switches the variable during the walk has no effect before the next
  // walk.
  const bool locks = masksLocked();
  // A copy of the lines: a key may change the mask while the walk runs.
  const std::vector<Value> lines = sec.arr().items;
  // Element 0 holds the section name that sectionIndex compares, so the lines start at 1.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (!lines[i].isText()) continue;
    std::string key = upper(trim(INIWertLinks(lines[i].text())));
    const std::string value = trim(INIWertRechts(lines[i].text()));
    if (locks && key.find("/SRR-") != std::string::npos) {
      Value slot(key);
      Value* slots[1] = {&slot};
      // The last argument is a bit mask of by-reference arguments: 1 marks the first, through
      // which Projekt_Gesperrt hands back the shortened key.
      lang::Args a(slots, 1, 1);
      if (elements::callNeighbour("Projekt_Gesperrt", a).isTrue()) continue;
      // Normalised again because commonKey compares keys exactly; a slot that no longer holds text
      // leaves the key with its tag.
      key = slot.isText() ? upper(trim(slot.text())) : key;
    }
    visit(key, value);
  }
}

void applyProperty(const Value& element, const Value& aProjINI, const std::string& name, const std::string& value,
                   const std::string& cRubrik, int nNr) {
  elements::callNeighbour("Projekt_Properties",
                     {element, aProjINI, Value(name), Value(value), Value(cRubrik), Value(nNr)});
}

Value evalValue(const std::string& value) { return elements::evalText(value); }

Value newElement(const char* className) {
  Value cls = lang::callFunction(className);
  return elements::call(cls, "new");
}

void runVar(const Value& element, const std::string& value) {
  lang::declarePrivate("oSelf", element);
  elements::callNeighbour("PROJEKT_keyboard", {Value(value)});
}

Value keyColour(const std::string& value, const std::string& cRubrik, const char* key) {
  return elements::colourOf(evalValue(value), cRubrik, key);
}

bool placementKey(const Value& element, const std::string& key, const std::string& value, Value& aPosSize,
                  const Value& oProjekt) {
  Value slot = aPosSize;
  Value args[5] = {element, Value(key), Value(value), Value(), oProjekt};
  Value* slots[5] = {&args[0], &args[1], &args[2], &slot, &args[4]};
  // Bit 3 (1u << 3 = 8) marks the fourth argument as by reference. The slot is copied back only on
  // true, so a key not taken leaves the caller's variable as it was.
  lang::Args a(slots, 5, 1u << 3);
  if (!elements::callNeighbour("Projekt_POS", a).isTrue()) return false;
  aPosSize = slot;
  return true;
}

ControlBuild startBuild(const char* className, const Value& aProjINI, const Value& cRubrik, const Value& oParent,
                       const Value& oObjDavor, const Value& oProjekt) {
  ControlBuild b;
  b.aProjINI = aProjINI;
  b.oParent = oParent;
  b.oObjDavor = oObjDavor;
  b.oProjekt = oProjekt;
  b.aSchrift = elements::callIfAny(oProjekt, "Schrift");
  b.el = newElement(className);
  b.rubrik = cRubrik.isText() ? cRubrik.text() : std::string();
  elements::put(*b.el.object(), "cRubrik", Value(b.rubrik));
  b.nNr = sectionIndex(aProjINI, b.rubrik);
  elements::put(*b.el.object(), "nNr", Value(b.nNr));
  return b;
}

bool commonKey(ControlBuild& b, const std::string& key, const std::string& value) {
  // The element must be an object: it is dereferenced before the key is looked at, even for a key
  // that is then refused.
  auto& o = *b.el.object();
  gui::PartRef part = gui::partOf(b.el);
  if (key.starts_with(":")) {
    applyProperty(b.el, b.aProjINI, key.substr(1), value, b.rubrik, b.nNr);
  } else if (key == "POSSIZE") {
    Value pos = Projekt_PosSize(b.oParent, evalValue(value), elements::item(b.aSchrift, 2), b.oObjDavor, b.oProjekt);
    elements::call(b.el, "create", {b.oParent, Value(), elements::item(pos, 1), elements::item(pos, 2), Value(),
                                    Value(true)});
    if (Value font = elements::item(b.aSchrift, 1); font.isText()) elements::callNeighbour("Projekt_Font", {b.el, font});
  } else if (key == "CAPTION") {
    elements::put(o, "cMacro", Value(value));
    Value c = evalValue(value);
    // Only trailing blanks go: an expression yielding " OK  " gives the caption " OK".
    part->setCaption(c.isText() ? Value(textutil::rtrim(c.text())) : c);
  } else if (key == "FARBE") {
    elements::put(o, "cMacroFarbe", Value(value));
    // A nil colour leaves the element's present one, though cMacroFarbe has already been replaced.
    if (Value c = keyColour(value, b.rubrik, "FARBE"); !c.isNil()) part->setColorBG(c);
  } else if (key == "FARBE-SCHRIFT") {
    elements::put(o, "cMacroFarbeSchrift", Value(value));
    if (Value c = keyColour(value, b.rubrik, "FARBE-SCHRIFT"); !c.isNil()) part->setColorFG(c);
  } else if (key == "SCHRIFT") {
    elements::put(o, "cMacroSchrift", Value(value));
    b.aSchrift = elements::callIfAny(b.oProjekt, "Schrift", {evalValue(value)});
  } else if (key == "BORDER") {
    lang::objectSet(b.el, "options", Value(1));
  } else if (key == "B-MEMBER") {
    elements::callNeighbour("Browser_SetMemberVar", {evalValue(value), b.el, b.oProjekt});
  } else {
    return false;
  }
  return true;
}

}  // namespace qx::builders
