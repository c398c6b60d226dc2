// Start-up drives and directories of a program instance, the company INI,
// and the small companions around them (developer setup, language folder,
// runtime generation and base-library version, calls into the internal
// library).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// The running program file as a Windows path text ("C:\QX5\PROG\QXFWIN.EXE").
std::string ProgramFile();
// Takes another path as the running program's (tests; "" returns to the real one).
void setProgramFile(std::string windowsPath);

// Derives drive, program directory, company folder, data directory, drive
// with data directory and temp folder from the program path and the start
// text (CP_START when none is given), sets the public cQXHauptVerzeichnis and
// makes sure the temp folder and its DBI subfolder exist with their markers.
// Always true.
bool LaufwerkDef(std::string& drive, std::string& exeDir, std::string& firma, std::string& dataDir,
                 std::string& dirMenu, std::string& temp,
                 const std::optional<std::string>& startText = std::nullopt);

// The same for a given program path (an empty one counts as unknown).
bool LaufwerkDefFuer(std::string_view programPath, std::string& drive, std::string& exeDir, std::string& firma,
                     std::string& dataDir, std::string& dirMenu, std::string& temp,
                     const std::optional<std::string>& startText = std::nullopt);

// The company INI as INI array; ends the program instance when it is missing
// or empty (outside the update run).
lang::Value INIReadFirma();
// The file INIReadFirma reads under the present start text and directories.
std::string FirmaIniDatei();

bool wir();
std::string SpracheDir(std::string_view language = {});
std::string Version2txt();
std::string Basics_Version();
// Calls a function of the internal library QXVYKINTERN(20); nil.
lang::Value DLLSTART(std::string_view functionName = {}, const lang::Value& v1 = {}, const lang::Value& v2 = {},
                     const lang::Value& v3 = {});

}  // namespace qx
