// The rights spreadsheet list: the commands and locks of one group or user
// in one company (the company rights editor's current FIRMA and SPGR rows)
// in the work table SP_EXTMP.DBF (alias SPEXCEL, in the user's temp
// folder, ordered art+name+fart+befehl), shown in the list form
// QxProjekt_Sperren_Excel.MSK.  Called by name from the editor's form.
//
// Work table fields (texts cut to their width):
//   ART C1, ARTNAME C30 (name of the mask kind), NAME C30 (the mask's
//   description, else its name), FART C1, BEFEHL C40 (the text shown for
//   the command), ZULETZT C15, GESPERRT C1, NURSICHT C1, UNSICHT C1
#pragma once

#include "platform/lang/value.h"

namespace qx {

// 0 always; a message when the work table cannot be made.
int Sperr_Excel();

}  // namespace qx
