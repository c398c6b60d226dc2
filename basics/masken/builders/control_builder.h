// The key walk the control builders share (push button, radio button, check
// box, scroll bar, painted static, content areas): the section is looked up
// again by name, its lines are split into an upper-cased key and a trimmed
// value, and keys with a rights tag "/SRR-" go through Projekt_Gesperrt while
// the form's mask locks (okSRR_MaskenSperren) are on.
#pragma once

#include <functional>
#include <string>

#include "platform/lang/value.h"

namespace qx::builders {

using lang::Value;

// The 1-based index of the first section of aProjINI whose name equals
// cRubrik in upper case; 0 when none does.
int sectionIndex(const Value& aProjINI, const std::string& cRubrik);

// Walks the lines of section nTab from its second element on and calls
// visit(key, value) for each: key upper-cased and trimmed, value trimmed.
// With the mask locks on, a key holding "/SRR-" is shortened by
// Projekt_Gesperrt and skipped when the clerk is locked out of it.
void walkSection(const Value& aProjINI, int nTab, const std::function<void(const std::string&, const std::string&)>& visit);

// A ":" key: Projekt_Properties(element, aProjINI, name, value, cRubrik, nNr).
void applyProperty(const Value& element, const Value& aProjINI, const std::string& name, const std::string& value,
                   const std::string& cRubrik, int nNr);

// Evaluates a value text (errors go to the program's error handler).
Value evalValue(const std::string& value);

// Makes a new object of the class through its class function ("Cls():new()").
Value newElement(const char* className);

// Declares the private oSelf (in the caller's scope) and runs the value
// through PROJEKT_keyboard; the result is dropped.
void runVar(const Value& element, const std::string& value);

// The colour code of the evaluated colour number of a key, nil (and a mask
// error logged) outside the colour table.
Value keyColour(const std::string& value, const std::string& cRubrik, const char* key);

// The keys the push button, check box and radio button builders share, on the element
// `el` with the font entry `aSchrift` (SCHRIFT replaces it):
//   ":name" Projekt_Properties; POSSIZE place, create visible, font;
//   CAPTION cMacro and the trimmed caption; FARBE / FARBE-SCHRIFT the
//   expression and the colour; SCHRIFT cMacroSchrift and the font entry;
//   BORDER options 1; B-MEMBER Browser_SetMemberVar.
// True when the key was one of them.
struct ControlBuild {
  Value aProjINI, oParent, oObjDavor, oProjekt, el, aSchrift;
  std::string rubrik;
  int nNr = 0;
};
bool commonKey(ControlBuild& b, const std::string& key, const std::string& value);

// Starts a control builder: the element made by its class function, cRubrik
// and nNr (the section found again by name) set, the font entry of the form.
ControlBuild startBuild(const char* className, const Value& aProjINI, const Value& cRubrik, const Value& oParent,
                       const Value& oObjDavor, const Value& oProjekt);

// A placement key "POS-...": Projekt_POS(element, key, value, @aPosSize,
// form) may change aPosSize; true when it took the key.
bool placementKey(const Value& element, const std::string& key, const std::string& value, Value& aPosSize,
                  const Value& oProjekt);

}  // namespace qx::builders
