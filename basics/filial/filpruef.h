// Reports on the state of the exchange: the log check over all
// counterparts, the notes of the last export and import, and whether the
// counterpart fetched its last set (see filpruef.cpp).
#pragma once

#include <string_view>

namespace qx::filial {

// Writes cQXLW + "QXFIL_PRUEF_ALL.LOG": exports never acknowledged although
// an import followed, and last imports and exports older than their limits.
void Fil_LogPruef();
// The note of the last export or import ("EXPORT", "IMPORT") of the
// counterpart filsys stands on, joined with the check log in
// QXFIL_MELDUNG.LOG.
void FIL_LetzterExport_Import(std::string_view art);
// Has the counterpart taken the last set out of its transfer folder?
bool Fil_Abgeholt();

}  // namespace qx::filial
