// The start of table access of a program instance as far as the base
// library's helpers need it: the company INI in the public aINIFirma and the
// database-server session object XP_ADS.
//
// There is no database server here: no session object is created (XP_ADS
// holds nothing), so every file is opened locally and the server questions
// answer with their failure results.
#pragma once

#include <string_view>

namespace qx {

// Loads the company INI into the public aINIFirma and declares XP_ADS.
void qxopen();

// Is the server session object there and active (its member aktiv)?
bool QxADSAktiv();

// Can the file be opened as a table through the server session?  Without a
// server session: false.
bool QxIfADSFile(std::string_view fullPath);

}  // namespace qx
