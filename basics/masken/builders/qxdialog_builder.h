// The builder of areas and of the form's main window: Projekt_QxDialog turns
// one section into a QxDialog, reading its keys one by one in file order.
//
// Keys change working values (the font entry, the background colour number,
// position and size, parent and owner, the scroll, tab-page, guide-line and
// copy requests), set members of the new window, append entries to lists of
// the form (aVisibleX, aVerdeckteObjekte, aKeyboard, aToDo), or hand work to
// the layout, the list and tab browsers, the painted graphics and the menu
// bar.  After the last key (or EXIT) the window is created with the values
// then in force and finished: scroll container, tab page, background,
// stored position of HAUPTMASKE, guide lines, paint list, copies, the tab
// browser's structure.
//
// Result: the window; NIL for a section without key lines; or, when IF-PLATZ
// finds no room, the position of the first section after the area and its
// sub-sections (the dispatcher goes on there).
//
// Keys in the order they are tested (exact unless "begins"): ":" begins,
// DRAGDROP, FARBE, POSSIZE, BORDER, "POS-" begins, SCHRIFT, VISIBLE,
// VISIBLEX, BROWSER-NR, BROWSER-BEFEHLE-AKTIV, BROWSER-BEFEHLE,
// BROWSER-KOPF, BROWSER-KOPF-SORT, BROWSER-POS-HOEHE, BROWSER-KOPF-HOEHE,
// BROWSER-POS, B-MEMBER, TABBROWSER-NR, TABBROWSER-START,
// TABBROWSER-LOADSTRUKTUR, VERDECKT, MENU, LINIE, "GRA BOX" begins, "BOX"
// begins, CARGO (HAUPTMASKE...), "VAR" begins, IF-PLATZ, KEYBOARD,
// SONSTIGES, TASKMODUS, HCOPY/VCOPY/COPY, PARENT, OWNER, "GRATABP" begins,
// "GRA" begins, TABPAGE, SRR-SPERREN, EXIT, GESTURE, ORDNE-OBJEKT-DAVOR,
// TRANSPARENT, "SCROLL" begins, RESIZE.  A key with a rights tag "/SRR-"
// is cut and checked while the mask locks are on, and skipped when locked.
// A form colour number outside 1..69 keeps the colour before it (logged).
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::builders {

// aPosSize is changed as the builder goes (the form's constructor passes its
// member by reference and reads the final value).
lang::Value Projekt_QxDialog(const lang::Value& aProjINI, const std::string& cRubrik, long long nTabPos,
                             lang::Value oParent, lang::Value oOwner, lang::Value& aPosSize,
                             const lang::Value& oObjDavor, const lang::Value& oProjekt);

}  // namespace qx::builders
