// The print driver of engine version 23: the print run over the position
// table (start, write, label, end phases), the job set-up, the variables
// and fields for the engine and the designer.  Every function is also
// registered by its name; the print function reaches the driver by name.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

using lang::Value;

bool QxLuL23_DruckVersion(std::string_view cINIDatei, std::string_view cLiLaPara);
Value QxLuL23_Def(bool lDruck);
Value QxLuL23_FeldVarDef(const Value& job, int nArt, bool lVariable, bool lDruck);
int QxLuL23_Kopf();
int QxLuL23_Felder(int nArt);
int QxLuL23_Label();
Value QxLuL23_FeldFilter(const Value& liste, bool lCases);
long long QxLuL23_Type(std::string_view typ);
bool QxLuL23_Pos();
bool QxLuL23_Fuss();
void QxLuL23_StorageConvert();
int QxLuL23_Function(std::string_view key);
void QxLuL23_Designer(std::string_view cINIDatei, std::string_view cLiLaPara);
int QxLuL23_DruckStapelAppendVersion();
void QxLuL23_DruckStapelEndeVersion(const Value& cINIDatei, const Value& lDoppelt);
// An export of an open stack joins the pages of the stack's earlier prints
// into the same file (see stapel23.cpp).
bool QxLuL23_DruckStapelExport(const std::string& cZiel, const std::string& cFormat);

// A hook value as the print loops take it: a number unchanged, true 0,
// false 1, anything else 9.
int hookCode(const Value& v);

}  // namespace qx
