// The text print of this library (LLTxTDruck) with its list designer
// (DefineListLayout) and the temp folder the engine gets as its folder of
// printer defaults (MyGetTempPath, GetTempPathA); all registered by name
// for this library's module.
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::lila {

using lang::Value;

// Prints the text file with the settings of the group section of
// QXLLTXT.INI: 0 after the raw path, nil otherwise.
Value LLTxTDruck(const std::string& cDatei, const std::string& cLiLaGrp);
void DefineListLayout(const std::string& cLSTDatei, const std::string& cLstDruckFeld);
// 261 characters: the temp folder with its closing backslash, NUL-padded.
std::string MyGetTempPath();
// The program's temp folder (cQXTemp, else the system's) with its closing
// separator; empty when there is none.
std::string tempOrdner();

}  // namespace qx::lila
