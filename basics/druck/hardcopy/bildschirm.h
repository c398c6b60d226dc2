// The screen dump: the watcher thread MxPrintScreen, printscreenCreate and
// Print_Window (see bildschirm.cpp).
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx {

// The next rotating dump file of the folder (empty: the current one):
// ScrnDmp1.bmp to ScrnDmp9.bmp by the number of files "ScrnDmp?.bmp"
// there, then the oldest of the first nine listed.
std::string ScrnDmpName(const std::string& ordner);
// Presses Print Screen after half a second (nMode empty or 0: the whole
// screen, otherwise the active window).
void Print_Window(const lang::Value& nMode);
// One picture of the whole screen into cFile (nil: cQXTemp + "MyDump.BMP");
// returns the file's name once the picture is written or five seconds
// have passed.
std::string printscreenCreate(const lang::Value& cFile);

}  // namespace qx
