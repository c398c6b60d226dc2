// How the base library's menu calls reach the real push-button menus.
//
// Every folder shows classic menus through QXMENU: by name, and from C++
// through the dialog seam (helpers/dialog_hooks.h).  This module registers
// QXMENU by name and, at load, puts a dialog implementation in front of the
// installed one that answers menus itself and hands everything else on.
// The real menu needs the mask table, open as MENU in the calling thread
// (an area of that alias without the mask records' key fields is none);
// without it (a night run, a tool without tables) the request goes to the
// implementation behind, which records it and answers from its script.
#pragma once

#include "basics/function/helpers/dialog_hooks.h"

namespace qx::menues {

// Puts the menu implementation in front of the installed dialogs (nothing
// when it is already there); returns the implementation that was installed.
DialogHooks* installMenuHooks();
// Is it the installed implementation now?
bool menuHooksInstalliert();

// Does a menu in this thread find its mask table: an area MENU with the
// key fields of the mask records?
bool menuTabelleOffen();

}  // namespace qx::menues
