// The two code pages of the system's texts: DOS code page 850 in tables,
// Windows code page 1252 in forms, INI files and Windows controls.  Despite
// their names DOS2OEM gives code page 1252 and OEM2DOS gives code page 850.
#pragma once

#include <string>
#include <string_view>

namespace qx {

// The accented letters and symbols a German installation uses, from code
// page 850 to code page 1252; every other byte passes unchanged.
std::string DOS2OEM(std::string_view text);
// The German umlauts and ß from code page 1252 to code page 850.
std::string OEM2DOS(std::string_view text);
// Upper case of a code page 1252 text including ä, ö and ü; ß stays.
std::string UpperOem(std::string_view text);

}  // namespace qx
