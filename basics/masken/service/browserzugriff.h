// What mask texts use to reach the list browsers of the running form.
//
// The browsers stand in the form's aBrowser, each at the position of its
// number (positions without a browser are skipped); nNrAktBrowser is the
// number of the one that has the focus.  Of a browser these members count:
//
//   cRubrik              its section name in the mask
//   aAktCursorPosition   element 1: the cursor row among the loaded rows (0 none)
//   aDaten               the loaded rows; element 1 of a row is its record number
#pragma once

#include <string_view>

#include "platform/lang/value.h"

namespace qx::service {

using lang::Value;

// Position of the first browser whose section name equals cRubrik exactly;
// 1 when none has it.
int Projekt_BrowserNr(std::string_view cRubrik);

// Puts every browser with a valid cursor row on the record of that row (its
// goto); returns the form's nNrAktBrowser.
Value Projekt_RefreshBrowserRecno();

// Record number of the cursor row of browser nBr; 0 for the browser that has
// the focus, a number out of range, no browser there, or no valid cursor row.
Value QxBrowserAktCursorRecno(const Value& nBr);

// okInvers, .F. when not given: the browser passes .T. while it colours the
// cursor row, so a font-colour expression can tell that row from the others.
Value QxBrowserInvers(const Value& okInvers);

}  // namespace qx::service
