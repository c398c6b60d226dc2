// Projekt_QxPushButton: a PUSHBUTTON section becomes a QxPushButton.  Keys
// act in the order they stand; POSSIZE creates the window part, so CAPTION,
// FARBE, FARBE-SCHRIFT and VISIBLE act on the window only when they stand
// after it (before it they keep their expression for the first refresh).
//
//   POSSIZE        place by the position language, create, the font entry's font
//   CAPTION        cMacro; caption := the value, trailing blanks cut
//   MACRO          cMacro only (the first refresh sets the caption)
//   FARBE / FARBE-SCHRIFT   the expression; background / text colour from
//                  the mask colour table (outside 1..69: mask error, no colour)
//   SCHRIFT        cMacroSchrift; the font entry of a later POSSIZE
//   BORDER         options := 1
//   B-MEMBER       Browser_SetMemberVar(value, button, form)
//   GEDRUECKT      cMacroGedrueckt
//   KEYBOARD       {key, command} appended to the form's aKeyboard; the
//                  command becomes the press command unless one is set
//   VISIBLE        cMacroVisible; false hides the button
//   ":name"        Projekt_Properties
// Then activate calls Gedrueckt; a button with a paint list is painted at
// once and again on paint, lbDown, lbUp and motion.
#pragma once

#include "platform/lang/value.h"

namespace qx {

lang::Value Projekt_QxPushButton(const lang::Value& aProjINI, const lang::Value& cRubrik, const lang::Value& nTabPos,
                                 const lang::Value& oParent, const lang::Value& oOwner, const lang::Value& aPosSize,
                                 const lang::Value& oObjDavor, const lang::Value& oProjekt);

}  // namespace qx
