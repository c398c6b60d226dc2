// The two code pages of the system's texts: DOS code page 850 in tables,
// Windows code page 1252 in forms, INI files and Windows controls.  Despite
// their names DOS2OEM gives code page 1252 and OEM2DOS gives code page 850.
#pragma once

#include <string>
#include <string_view>

namespace qx {

// Every character code page 850 shares with code page 1252 (umlauts, ß,
// the accented letters, the symbols) from 850 to 1252; the characters 1252
// lacks (box drawing and the like) pass unchanged.
std::string DOS2OEM(std::string_view text);
// The German umlauts and ß from code page 1252 to code page 850.
std::string OEM2DOS(std::string_view text);
// Upper case of a code page 1252 text including ä, ö and ü; ß stays.
std::string UpperOem(std::string_view text);

}  // namespace qx
