// The texts the push-button menu writes and reads, apart from any window:
// the generated mask sections of its painted parts, and the keyboard layout
// texts of the on-screen keyboard.
//
// Generated sections (lines joined by CR LF; the INI reader trims them):
//
//   DIALOG         [RAHMEN] GRASTATIC, :VISIBLE .f., two GraBox lines asking
//                  "MENUFARBE" and "MENURAHMEN"; with the hide mode on, a
//                  GraMenuClick collapsing the menu
//   NAV            [NAV] an arrow: GraRahmen 1, GraStringAt "NAV" with the
//                  arrow character, GraMenuClick "NAVCLICK" with its value
//   MENUPB         [MENUPB] one button at <AUTOPOS>: "RAHMEN", "TEXT",
//                  "PBCLICK", "PFEIL", "HAKEN" with the copy number CopyNr;
//                  then cAddZusatz when given
//   PUNKTEBEREICH  [PUNKTE] a plain STATIC strip for the page dots
//   PUNKTE         [PUNKTE] one dot: FARBE %FARBE%, GraArc "PUNKTE",
//                  GraMenuClick "PUNKTECLICK"
//   BROWSER        [BROWSER] a browser cell: "RAHMEN", "BROWSER", "PFEIL",
//                  "PBCLICK"
//
// Placeholders %Breite %Hoehe %Pos %Zeichen %Wert are replaced in the order
// of the substitution list (numbers as trimmed decimal text); "%FARBE%" of
// PUNKTE becomes the element's colour expression or "(6)".
//
// Keyboard layouts: keys separated by "|".  "{...}" is an entry given as an
// array expression, "[name]" a layout key, anything else a character key;
// a key beginning with "Strg" is the Ctrl key, one beginning with "Alt" the
// Alt key.  Key commands are "::" texts the press evaluates into
// {kind, value, n}:
//   "::{1,<code>,<n>}"          send a key
//   "::{2,1,<n in 10>}"         toggle Ctrl (2 Alt)
//   "::{3,\"<name>\",<n>}"      switch to the layout "MENU-"<name>
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/lang/value.h"

namespace qx::knopfmenue {

using lang::Value;

// The pieces joined into one text.
std::string joined(std::initializer_list<std::string_view> pieces);

// The text of a generated section of kind `kind` with the substitutions
// {placeholder, text or number} applied in order.  `hideMode` adds the
// frame's click line, `addZusatz` (nil or a text) extends every button,
// `macroFarbe` fills the dots' colour.  An unknown kind gives "".
std::string menuFormText(std::string_view kind, const Value& subs, bool hideMode, const Value& addZusatz,
                         std::string_view macroFarbe);

// The entries of a keyboard layout text.  Array keys go through
// PROJEKT_keyboard (by name) and are evaluated.  The Ctrl and Alt keys'
// positions are noted in aQxTastatur[1][2] and [2][2].
Value keyboardEntries(std::string_view layout, Value& aQxTastatur);

// The command of a character key with code `code` at key number `n`.
std::string characterCommand(long long code, long long n);

}  // namespace qx::knopfmenue
