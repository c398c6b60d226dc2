// The version print driver entries of this library: the report printing's
// driver over this library's frames and wrappers.  Every run, designer run
// and stack output brackets its engine calls with LL<v>ModuleInit and
// LS<v>ModuleInit before the first call and LlJobClose, LL<v>ModuleExit and
// LS<v>ModuleExit at the end; an engine library that cannot be loaded or a
// job that does not open gives "Report-Engine nicht verfügbar" and nothing
// is printed.  Also registered by name for this library's module, with the
// copies of the text converters (DOS2RTF, Epson2Rtf, ...).
#pragma once

#include <string_view>

#include "basics/listlabel/druckaufrufe.h"
#include "platform/lang/value.h"

namespace qx::lila {

using lang::Value;

bool LiLaDruckVersion(std::string_view cINIDatei, std::string_view cLiLaPara);
void LiLaDesigner(std::string_view cINIDatei, std::string_view cLiLaPara);
int LiLaDruckStapelAppendVersion();
void LiLaDruckStapelEndeVersion(const Value& cINIDatei, const Value& lDoppelt);
// The driver's calls over this library.
const DruckAufrufe& druckAufrufeDerVersion();

}  // namespace qx::lila
