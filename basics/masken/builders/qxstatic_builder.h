// The builder of STATIC, BITMAP and ICON sections: Projekt_QxStatic turns
// one element section into a QxStatic (a text, a resource picture or an
// icon), reading the section's keys one by one in file order.
//
// POSSIZE (or POSSIZEX) creates the element, so the keys that prepare the
// creation (SCHRIFT, AUSRICHTUNG) stand before it and the keys that act on
// the element (CAPTION, ABSTAND, TYPE, lines and copies) after it.  The
// first of these tests that holds acts (keys upper-cased; exact unless
// "begins"):
//
//   ":" begins     Projekt_PropertiesCheck (member keys)
//   POSSIZEX, POSSIZE   position language, then create (options, colour 0,
//                  the font of the entry in use)
//   SORT-CAPTION   the column order, also to the browser (aSortCaption)
//   CAPTION        caption: a text (trimmed), an array (element rows:
//                  Projekt_ElementDef once, Projekt_ElementCopy every
//                  time), a picture or icon number
//   MACRO, FARBE, FARBE-SCHRIFT, SCHRIFT   the expression members, applied
//   AUSRICHTUNG    alignment bits: 1 0, 2 1, 3 2, 4 0, 5 4, 6 8, 7 16, 8 64,
//                  9 0 (a number; an array adds the bits of its numbers)
//   "POS-" begins  placement (platzierung.h) when it finds its reference
//   ABSTAND        grows the element by n to the left and downwards
//   B-MEMBER       Browser_SetMemberVar(value, element, form)
//   TYPE           static type: 1 5, 2 2, 3 12, 4 13, 5 16, 6 17, 7 6,
//                  8 7, 9 14, 10 15, 11 10, 12 8, 13 9, 14 11
//   LINIE          in a repeated row ("#"): a line across the parent under
//                  the row's top, and the row moves down; else Projekt_DefGRA
//   "BOX" begins   Projekt_DefGRA BOX;  "GRA BOX" begins: nothing
//   GRAMACRO, GRACLICK (pressed look while the click runs), GRATABPBSET,
//   GRATABP, "GRA" begins (Gra_Def), H-LINIE, H-ZOOM, V-LINIE,
//   HCOPY/VCOPY/COPY, EXIT, VAR, BEFEHLE.
//
// A form colour number outside 1..69 (FARBE, FARBE-SCHRIFT, LINIE) selects
// no colour and is logged as a mask error; a TYPE outside the table keeps
// the type.
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::builders {

// nForm 0 static text, 1 bitmap, 2 icon.  aPosSize is filled in place;
// aWieder (by reference) keeps the generated sections of an array caption
// between the calls for the repetitions of one section.
lang::Value Projekt_QxStatic(int nForm, const lang::Value& aProjINI, const std::string& cRubrik, long long nTabPos,
                             const lang::Value& oParent, lang::Value oOwner, lang::Value& aPosSize,
                             const lang::Value& oObjDavor, const lang::Value& oProjekt,
                             const lang::Value& cObjektArt, lang::Value& aWieder);

}  // namespace qx::builders
