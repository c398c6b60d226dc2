// Repeated element blocks (HCOPY, VCOPY, COPY): a template section and its
// companions ("HEAD-...") are copied again and again, each copy with its own
// section names (prefix + head + the copy number in three digits + the
// rest: ZEILE-TEXT -> ZEILE001-TEXT) and its placeholders filled, and
// created through the form's createObjekte:
//
//   kind 0  a row (HCOPY)           kind 1  a column (VCOPY, any other kind)
//   kind 2  wrapping rows (COPY)    kind 3  wrapping rows counted (button menus)
//
// until the wanted number is reached or the parent has no room for another
// element of the size of the copy before.  The block description is an
// expression giving {head name or list of names, wanted count [, prefix]}.
//
// Placeholders in the template lines:
//   HCopyNr VCopyNr CopyNr    the counters nHCopyNr, nVCopyNr, nCopyNr
//   EingabeFeldNr             the number of entry fields of the form
//   <AUTOPOS>                 "/L/O" first of a row, "<<<" beside, "|o" below
//   <rubrik> <caption> <bedingung> <zuweisung> <ToolTipText> <key> <var>
//                             of the tab page with the copy's number
// The counters are private variables: a block inside a block keeps the
// outer block's counters and restarts only its own.
#pragma once

#include "platform/lang/value.h"

namespace qx {

// Returns the first element of the last copy that made elements (nil when
// none, when the template is not found or when a wrapping block's first
// copy does not fit); *nAnzDisplay receives the number of copies.
lang::Value Projekt_CopyCreate(double nCopyArt, const lang::Value& cMacro, const lang::Value& aParentSize,
                               const lang::Value& oParent, bool okTabPage, const lang::Value& aSchrift,
                               lang::Value* nAnzDisplay, const lang::Value& aProjINI, const lang::Value& lAlleObjekte);

}  // namespace qx
