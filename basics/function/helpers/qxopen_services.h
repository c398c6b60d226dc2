// What the file functions ask of the table-access start: whether the
// database-server session object XP_ADS is there and active.
#pragma once

#include <string_view>

namespace qx {

// Is the server session object there and active (its member aktiv)?
bool QxADSAktiv();

// Can the file be opened as a table through the server session?  Asked of
// the table-access functions by name; false while they are not loaded.
bool QxADSFileFrage(std::string_view fullPath);

}  // namespace qx
