// Element shorthand and element copies.
//
// A STATIC whose CAPTION evaluates to an array describes a row of cells in
// one key: Projekt_ElementDef expands the array into mask sections named
// <rubric>-001, <rubric>-002 ... (sub-sections <rubric>-004-001 ...), and
// Projekt_ElementCopy builds them as children of the static, each cell
// handed the one before it as its previous element.
//
// Cell entries, tested in this order:
//   {caption, width[, alignment[, dblclick[, click]]]}   a copy of the
//                  static's own section (the template) with CAPTION, width
//                  and alignment of the cell
//   "[SECTION]caption"      a copy of that section with the caption
//   "J/N {..}", "J {..}", "N {..}"   a check-mark cell (GRAMACRO ifGraOk)
//   "P {..}", "B {..}"      an arc or box cell painting a number
//   "NAME {values}"         a copy of the section NAME with %1..%9 filled,
//                           and of its sub-sections NAME-...
// V-LINIE on the static puts a separator cell after every cell, H-LINIE
// lines over the groups between them (Projekt_HLinieDef); browser rows
// with a fixed-pitch font and neither line merge runs of plain text cells
// into one LeftSpace(...)+LeftSpace(...) caption.
//
// The built-in templates "V-LINIE" and "HLINIE" live in a table of their own
// and are found by name after the mask's sections (a mask may define its
// own V-LINIE); they are never appended to the mask, so the form's creation
// walk never meets a template with unfilled placeholders.
#pragma once

#include <string_view>

#include "platform/lang/value.h"

namespace qx::builders {

lang::Value Projekt_ElementDef(const lang::Value& oProjekt, const lang::Value& oObj, const lang::Value& aProjINI,
                               long long nTabPos, const lang::Value& aEle, const lang::Value& aPosSize,
                               bool okFesteSchrift, bool okBrowserSpalten, const lang::Value& aRaster,
                               const lang::Value& aHLinie, const lang::Value& nVLinie);

// Appends one "HLINIE {line, from, to}" entry per line text and group of
// cells to aEle (groups end at separator cells and at the last entry).
void Projekt_HLinieDef(const lang::Value& aHLinie, const lang::Value& aEle);

// A built-in template section by name ("V-LINIE", "HLINIE"); NIL for none.
lang::Value builtinTemplate(std::string_view name);

void Projekt_ElementCopy(const lang::Value& aEle, const lang::Value& oProjekt, const lang::Value& oObj);

// The template sections of copy nNr (see the mask's copy parameters); false
// when the named template does not exist or nothing was taken before.
bool Projekt_CopyCreate_GetRubrik(long long nNr, const lang::Value& aProjINI, const lang::Value& aPara,
                                  lang::Value& aReturn, lang::Value& aLetzteRubrik, lang::Value& cCopyRubrik);

}  // namespace qx::builders
