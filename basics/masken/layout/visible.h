// Re-layout for forms whose content varies at run time.
//
// Variable height: an area grows downwards until every child placed below
// its lower edge fits; its top edge stays, the lowest child ends at y 0.
//
// Show and hide (VISIBLEX): a condition shows or hides an element.  A
// logical result only shows or hides.  A number shows (any number but -1)
// or hides (-1) and moves the element and its siblings at or below it and
// at or right of its left edge by result × its height, so a hidden element
// leaves no gap; only elements of an area (rubric "AREA-NAME") take part.
// A hide remembers the siblings it moved, and the show that follows moves
// exactly those back, so a sibling that touched the element from above
// stays where it is.
#pragma once

#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// Grows the area (see above).
void variableHeight(const lang::Value& area);
// The area is entry nNr (1-based) of the running form's aAlleObjekte.
void Projekt_VariableHoehe(const lang::Value& nNr, const lang::Value& aProjINI);

// Applies the condition text; nStatus is the entry's status (-1 before the
// first numeric application, then 0).  Returns true when the layout moved,
// for a logical condition what show or hide returned, else false.
lang::Value Projekt_VisibleX(const lang::Value& oObj, std::string_view cMacro, lang::Value& nStatus);

}  // namespace qx
