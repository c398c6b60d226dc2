// Program runs for the monitor: a menu code or function call run directly,
// in-process through Main, as a task window or as a new program process;
// the full index run and the two statistics runs of a company.
#pragma once

#include <string>

namespace qx::fibu::befehle {

// "FIRMA<n>" for a company other than 0, else the instance's cQXFirma.
std::string firmaOrdner(double firma);

// After an in-process run through Main for another company: closes the
// tables and sets the instance's directory variables, cp_para and the
// company settings from its own command line again.
void zustandWiederherstellen();

}  // namespace qx::fibu::befehle
