// Column order and fonts of forms.
//
// The column order dialog (mask QXPROJEKT_BROWSER_SORT.MSK) lets the clerk
// reorder the columns of the form's first browser.  The order is an array of
// column numbers held in a variable the caller names; entry n is the number
// of the header definition entry shown at position n.  The header definition
// is key CAPTION of the section of the browser's header element: one entry
// per column, either a caption text or {caption expression, width} where
// width -1 marks a system column.
//
// The font dialog (mask QXPROJEKT_SCHRIFTEN.MSK) offers the font table
// (FONT-TABELLE of the settings mask, see forms/schrift.h) either as the
// form's own font or as a number handed back to the caller.
//
// Both dialogs show one list over the position table (alias ZWIPOS): row n
// is record n, and their row functions read the record number of ZWIPOS to
// know the row.  During the dialogs these privates carry the state:
//
//   aKopfDaten, aReihenFolge, okAenderung   column order dialog
//   o2Projekt, ARR_PROJEKT_SCHRIFTEN        font dialog
//
// Font objects: a form keeps in its member aFont the pairs {compound font
// name, GUI font object} it has used, so elements with the same font share
// one object; the list only grows.
#pragma once

#include <string_view>

#include "platform/lang/value.h"

namespace qx::service {

using lang::Value;

// The masks of the two dialogs.
inline constexpr std::string_view kSortMask = "QXPROJEKT_BROWSER_SORT.MSK";
inline constexpr std::string_view kFontMask = "QXPROJEKT_SCHRIFTEN.MSK";
// Picture number of the yes-mark in a list column.
inline constexpr int kYesMark = 510;

// Runs the column order dialog for the variable named by cMacro; after a
// change stores the order into it, sets the form's DBIWrite flag and rebuilds
// the form.  A stored order whose length differs from the header definition
// is replaced by the defined order first, which counts as a change.
// REQUIRES: a running form with a browser; ZWIPOS open.  Returns 0.
int Projekt_SpaltenSort(std::string_view cMacro);

// Row function of the column order dialog: 0 the caption of the current
// row, 1 move it up, 2 move it down, 3 back to the defined order.  The
// caption for 0, the empty text otherwise.
Value Projekt_SpaltenSortDef(int nPara);

// The font dialog for the running form; rebuilds the form when its layout
// flag is set afterwards.  Returns 0.
int Projekt_Schriften();

// The font dialog starting at nAktNummer: the number chosen (unchanged when
// none).  The form's own font number is left as it was.
Value Projekt_SchriftenVar(const Value& nAktNummer);

// Row function of the font dialog: 0 the font name of the row, 1 the
// yes-mark picture (510) or 0, 9 choose the row (27 ends the dialog; -9
// without a dialog caller).
Value Projekt_SchriftenDef(int nPara);

// Gives the element the form's font object of that compound name, made and
// kept in the form's aFont on first use.  Without a running form the
// element gets a font object of its own.
void Projekt_Font(const Value& oObj, const Value& cFontName);

// Selects the font of font number (or step) xSchrift of the form (default
// the running form) into the presentation space.
void Projekt_GraSetFont(const Value& oPS, const Value& xSchrift, const Value& oFontProjekt);

}  // namespace qx::service
