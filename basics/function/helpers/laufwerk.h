// Start-up drives and directories of a program instance, the publics the
// start declares, the company INI, and the small companions around them
// (developer setup, language folder).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// Derives drive, program directory, company folder, data directory, drive
// with data directory and temp folder from the program path and the start
// text (CP_START when none is given), sets the public cQXHauptVerzeichnis and
// makes sure the temp folder and its DBI subfolder exist with their markers.
// Always true.
bool LaufwerkDef(std::string& drive, std::string& exeDir, std::string& firma, std::string& dataDir,
                 std::string& dirMenu, std::string& temp,
                 const std::optional<std::string>& startText = std::nullopt);

// LaufwerkDef from CP_START into the publics cQXLaufwerk,
// cQXExeVerzeichniss, cQXFirma, cQXVerzeichniss, cDirMenu and cQXTemp, and
// the second names cQXVerzeichnis and cQXExeVerzeichnis of both folders.
void LaufwerkSetzen();

// The same for a given program path (an empty one counts as unknown).
bool LaufwerkDefFuer(std::string_view programPath, std::string& drive, std::string& exeDir, std::string& firma,
                     std::string& dataDir, std::string& dirMenu, std::string& temp,
                     const std::optional<std::string>& startText = std::nullopt);

// The company INI as INI array; ends the program instance when it is missing
// or empty (outside the update run).  A missing file is a start without an
// installation: the message keineInstallation, also on standard error.
lang::Value INIReadFirma();
// The message of a start without an installation: the company INI looked
// for (its Windows form and this machine's path), the program directory
// the search starts from, and how to make one (the command qxdemo, or the
// source tree's scripts/run.sh).
std::string keineInstallation(const std::string& companyIni);
// The file INIReadFirma reads under the present start text and directories.
std::string FirmaIniDatei();

// Declares the publics the start of the accounting program declares for the
// helpers (CP_START, the directory variables, cQXExeLaufwerk, the clerk
// variables, aPublicGeladeneProgramme) with their empty start values, keeps
// the start text in CP_START and fills the directory variables through
// LaufwerkDef.
void DeclareStartPublics(std::string_view startText);

bool wir();
std::string SpracheDir(std::string_view language = {});

}  // namespace qx
