// The menu bar of a form: the key MENU of an area section, the item
// definitions, the run of a chosen item and the refresh of check marks and
// enabling.
//
// MENU's value is an array of submenus {title, item, item, ...}; an item is
// the name of an item section (CAPTION, TASTATUR, FUNCTION, VARIABLE, ON,
// OFF) or an item array:
//
//   1 caption (" tb " becomes a tab; {"-"} alone is a separator)
//   2 key code posted to the form's main window (0: none)
//   3 command text run through PROJEKT_keyboard
//   4 expression text of the switch variable   5 its "on" value  6 "off"
//   7 expression text of the enable condition
//
// Attributes: 8192 checked, 16384 disabled.  The form's aMenu gets
// {submenu, item number, item array} per item added.  While an item runs
// the form's DeAktiv is .T. and the entry mask stops input; both are put
// back on every way out, also when the item's command raises.
#pragma once

#include "platform/lang/value.h"

namespace qx::builders {

// The MENU key of the area builder: the bar of oParent (made when it has
// none) becomes the area's oMenu, the area takes the bar's place in
// aPosSize, and the main window's guide lines are loaded again.
void menuKey(const lang::Value& window, const lang::Value& oParent, const lang::Value& aMenu, lang::Value& aPosSize,
             const lang::Value& oProjekt);

// The item array of an item (section name or array), NIL when it is empty
// or locked; okChecked receives the item's first attribute.
lang::Value Projekt_MenuBefehl(lang::Value aBefehle, lang::Value& okChecked);
// The item's pick block: Projekt_MenuMacro(item number, menu, aBefehle).
lang::Value Projekt_MenuBefehl_(const lang::Value& aBefehle);
void Projekt_MenuMacro(const lang::Value& itemNr, const lang::Value& menu, const lang::Value& aBefehle);
void Projekt_MenuRefresh();
void Projekt_MenuItemok(const lang::Value& oItem, const lang::Value& nNr, const lang::Value& aProp);

}  // namespace qx::builders
