// The running program file, the runtime generation, version texts of
// libraries, and loading of the maker's outside libraries by their Windows
// file name.
//
// A library file name ("QXVYKBASICS20.DLL", "C:\QX5\PROG\QXVYKMONITOR.DLL")
// names a deliverable by its base name without extension; the suffix "20" of
// the newer runtime generation names the same deliverable.  Our deliverables
// carry their version text built in and announce it when loaded; any other
// file has no version text here.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// The running program file as a Windows path text ("C:\QX5\PROG\QXFWIN.EXE").
std::string ProgramFile();
// Takes another path as the running program's (tests; "" returns to the real one).
void setProgramFile(std::string windowsPath);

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

// The runtime generation's suffix of library names: "20" for the newer
// generation (this runtime), "" for the older.
std::string Version2txt();
// The version text of the base library of this generation.
std::string Basics_Version();
// Calls a function of the internal library QXVYKINTERN(20); nil.
lang::Value DLLSTART(std::string_view functionName = {}, const lang::Value& v1 = {}, const lang::Value& v2 = {},
                     const lang::Value& v3 = {});

}  // namespace qx
