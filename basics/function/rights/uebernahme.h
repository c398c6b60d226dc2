// The one-time takeover of the classic rights (QXUSER.SRR) into the company
// rights tables, run by the company rights editor while SPGR is empty.
#pragma once

#include "platform/lang/value.h"

namespace qx {

// Copies the classic groups (not "A") into SPGR when it is empty, makes the
// first company row when FIRMA is empty, and for every classic lock list
// imports the mask's commands (Sperr_ImportMaske, by name) and sets the
// flags of the current company's command rows.  The lock lists are read
// literally.  Needs SPKOPF, SPPOS, SPGR and FIRMA open.
lang::Value Sperr_AltImport();

}  // namespace qx
