// Projekt_QxGraStatic: a GRASTATIC section becomes a QxGraStatic.  The keys
// fill its drawing list in section order; the element evaluates the entries
// at every refresh.
//
//   POSSIZE            place (font cell of the entry in use), create, and
//                      append the background box {2, "{<colour>,0}"}: the
//                      FARBE value read so far as STR() text, else "{6,0}"
//   FARBE, FARBE-SCHRIFT, SCHRIFT   the expressions (SCHRIFT also the font
//                      entry of later keys)
//   GRAMACRO           caption := the value, cMacro := the expression
//   GRACLICK / GRADBLCLICK / GRAMENUCLICK   Projekt_GraProperties
//   GRASTRINGAT, CAPTION {1, ...}; GRABOX {2, ...}; GRARAHMEN {8, ...};
//   GRAPFEIL {9, ...}; GRAOK {5, ...}; GRAARC {6, ...}: {kind, value text,
//                      NIL, NIL, NIL, font entry}
//   GRAHIDE            {-1, value text, NIL, 0, NIL, NIL, current size}
//   VAR                oSelf := the element, value through PROJEKT_keyboard
//   ":name"            Projekt_PropertiesCheck
// At the end the element refreshes once.
#pragma once

#include "platform/lang/value.h"

namespace qx {

lang::Value Projekt_QxGraStatic(const lang::Value& aProjINI, const lang::Value& cRubrik, const lang::Value& nTabPos,
                                const lang::Value& oParent, const lang::Value& oOwner, const lang::Value& aPosSize,
                                const lang::Value& oObjDavor, const lang::Value& oProjekt);

}  // namespace qx
