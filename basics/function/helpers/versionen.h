// Version texts of libraries, and loading of the maker's outside libraries
// by their Windows file name.
//
// A library file name ("QXVYKBASICS20.DLL", "C:\QX5\PROG\QXVYKMONITOR.DLL")
// names a deliverable by its base name without extension; the suffix "20" of
// the newer runtime generation names the same deliverable.  Our deliverables
// carry their version text built in and announce it when loaded; any other
// file has no version text here.
#pragma once

#include <string>
#include <string_view>

namespace qx {

// The deliverable a library file name stands for, upper case ("QXVYKBASICS").
std::string LibraryModuleName(std::string_view libraryFile);
bool isLibraryLoaded(std::string_view moduleName);
// Loads the library of that file name (lib<name>.so beside the program);
// false when there is none.
bool LoadLibraryFile(std::string_view libraryFile);

// The FileVersion text of the library; "" when it has none.
std::string GetDLLVersion(std::string_view libraryFile);
// CR LF, then one line per library of the fixed list: the name in 20
// characters, "= ", its version, CR LF.
std::string GetAllDLLVersion();

}  // namespace qx
