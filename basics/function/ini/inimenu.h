// The menu INI QXMENU.INI (fonts and character-cell sizes of the classic
// mask windows per mask, per mask kind and globally, for three font-size
// levels) and the remembered positions and sizes of those windows per
// Windows user and company (QXMASKENINFO_<company>.INI in the temp folder).
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx {

// The eight size attributes of a mask: SCHRIFT, BREITSCHRIFT, ZEICHENHOEHE,
// ZEICHENBREITE, RECHTS VERSCHIEBEN, HOEHE VERSCHIEBEN, ZEILENHOEHE,
// +FENSTERHOEHE, each for the mask's font-size level.  The first call loads
// QXMENU.INI into the public aMenuIni (and sets CP_Insert, CP_Schrift and the
// second language); without QXMENU.INI the program ends.
lang::Value INIMENU(std::string_view kind, std::string_view maskName, std::string_view parameter = {});

// The remembered value of the key in the section of the window-position
// file, checked against the desktop; the default when there is none.
lang::Value INIMenuGetInfo(const lang::Value& defaultValue, std::string_view section, std::string_view key,
                           const lang::Value& windowSize = {});
// Remembers a plausible value and writes the window-position file.
void INIMenuSetInfo(const lang::Value& value, std::string_view section, std::string_view key,
                    bool developerCheck = true);

// The window-position file of the company: cQXTemp + "QXMASKENINFO_" +
// cQXFirma (backslashes as "_") + ".INI".
std::string INIMenuInfoFile();

// The desktop the windows are placed on.  Until the GUI layer reports the
// real one, a fixed desktop of 1920 x 1080 pixels at 96 pixels per inch.
struct MenuDesktop {
  int width = 1920;
  int height = 1080;
  int dpi = 96;
};
MenuDesktop menuDesktop();
void setMenuDesktop(MenuDesktop desktop);

}  // namespace qx
