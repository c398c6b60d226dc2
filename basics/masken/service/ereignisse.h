// Event posting and window functions of forms: commands and keys posted to
// the main window oQXHaupt as user events (134217728, first parameter the
// command "FUNCTION=..." or a key code), a mask's stored command run, the
// open form window of a mask file found, an element's position carried up
// through its areas, and the clipboard's bitmap saved to a file.
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::service {

using lang::Value;

inline constexpr int kUserEvent = 134217728;

// Posts "FUNCTION=" + cWert to oQXHaupt; false when there is no main window.
bool QxProjekt_HTMLClick(const std::string& cWert);
// Posts the key to oQXHaupt unless the form's first browser is deactivated
// (or the form has no browser).
void Projekt_Tastatur(const Value& nTaste);
// Runs "<cBefehl>=<expression>" given as first argument, else the key
// cBefehl (default RUNSHELL) of the mask file's HAUPTMASKE.
void Projekt_Run(const std::string& cMSKDatei, std::string cBefehl);
// The form window (QxDialog) whose mask file name ends with cMSK (any case),
// polling up to 10 times nSleep hundredths; nil when none shows up.
Value Projekt_getEvent(const std::string& cMSK, long long nSleep = 20);
// Moves the element to its position relative to the main dialog
// ("BISHAUPTMASKE") or to the screen; aPos carries the sum up the parents.
void QxProjekt_SetPosAppDesktop(const Value& oObj, const std::string& cPara, Value* aPos = nullptr);
// Saves the clipboard's bitmap to the file and empties the clipboard; 0.
int Projekt_ClipBoard(const std::string& cBitmapFile);

}  // namespace qx::service
