// The start INI QX5.INI with its per-kind display settings, company and
// clerk names, the second-language switch of the menus, the icon number of
// the program's windows, the outside HTML editor and small expression
// helpers that windows and reports call by name.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

using lang::Value;

// The start-INI array read from the file (defaults when missing or empty).
Value QXINI(std::string_view fileName);
// The three default sections.
Value QXINIDefaults();
// The section of the window, else the kind's default section, else {}.
Value QXIniSuche(std::string_view kind, std::string_view windowName, std::string_view options);
std::string FirmaName();
std::string Firma1Name(int length, std::string_view alignment);
std::string GetSbName(std::string_view clerkNumber);
bool QXSprache2();
int QxVykotraIcon();
int FPAGE(std::string_view page);
std::string LWSUCH(std::string_view fileName);
std::string QXSTOR(std::string_view expression, std::string_view variableName);
int FilAutoJN();

}  // namespace qx
