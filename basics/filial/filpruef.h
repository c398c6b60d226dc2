// Reports on the state of the exchange: the log check over all
// counterparts, the notes of the last export and import, and whether the
// counterpart fetched its last set (see filpruef.cpp).
#pragma once

#include <string>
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
// Shows the text file in a box on the main window (made at the first call
// of the program instance, bound to that call's file), fetches it again
// whenever the file's time changes and then colours the application
// window's area 3 when the text holds "*FEHLER*", else 0.  Returns "".
std::string Fil_SichtLOG(const std::string& datei, int breite, int hoehe);

}  // namespace qx::filial
