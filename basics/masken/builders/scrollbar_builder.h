// Projekt_QxScrollbar: a SCROLLBAR section becomes a QxScrollbar, or a
// QxScrollbarTouch when lTouch is true (the OBJEKT value holds TOUCH).  The
// section is always found again by name; type starts at 2 (vertical).
//
//   POSSIZE    unless the section's VERTIKAL begins with "N", every "{26,0}"
//              of the value text becomes "{20,0}"; placed in the form's
//              current cell and created visible
//   VERTIKAL   a value beginning with "N": type 1 (horizontal)
//   POS-...    placement keys (Projekt_POS)
//   B-MEMBER   Browser_SetMemberVar(value, bar, form)
//   PRUEF-LG   the width check: the CAPTION of the named section (a browser
//              header's column list, or a text) counted in cells; when it
//              fits the parent, the bar is destroyed and NIL returned
//   ":name"    Projekt_Properties
#pragma once

#include "platform/lang/value.h"

namespace qx {

lang::Value Projekt_QxScrollbar(const lang::Value& aProjINI, const lang::Value& cRubrik, const lang::Value& nTabPos,
                                const lang::Value& oParent, const lang::Value& oOwner, const lang::Value& aPosSize,
                                const lang::Value& oObjDavor, const lang::Value& oProjekt, const lang::Value& lTouch);

}  // namespace qx
