// The command definitions of a maintenance window: the command file
// QX<name>.MV, the table that stands in for it (alias BEFEHL), the
// application's hook "MVBefehle_" + data name, the writer that turns those
// into a command file, and the key names of ConvKey.
//
// The command file is an INI file (basics/function/ini):
//
//   [MV]
//   TABREGISTER         = {{"Adresse","A","A",1},;
//                          {"Notiz","B","B",2}}
//   BEFEHLE-1           = {{"Weiter","Vv","V",1,0,12,1}, ...}
//   ABSPEICHERN         = {...}          (the entry page, area 0)
//   PUSHBUTTON-1 .. -10 = {...}          (buttons of tab page n, area 20 + n)
//   DRAGDROP            = command text run on a file drop (raw)
//   RECHTEMAUSMENU      = {{"kopieren",NIL}, ...}
//   [MV-E] / [MV-F]     the command keys in the second languages 1 / 2
//   [SET]
//   DISPLAYFOCUS        = expression evaluated when the window gains focus
//
// A line ending in ";" continues on the next.  One command entry:
//
//   1 caption (or {caption, tool tip})   5 column
//   2 trigger: letters or a key code     6 width   7 height
//   3 command letters or a key code      8 area: 10 tab register, 1-9 button
//   4 row (tab register: its number)       pages, 0 entry page, 21-30 tab
//                                          page buttons
//   9 font, 10 colour (entries of the BEFEHL table only)
//
// Entries of the file are padded with 0 to seven values and get the area
// appended; table entries carry ten values and are kept as they are.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::pflege {

using lang::Value;

// Area numbers of command entries.
inline constexpr int kBereichEingabe = 0;
inline constexpr int kBereichTab = 10;
inline constexpr int kBereichTabKnopf = 20;  // + the tab page's number

// "QX" + the name with every blank made "_" + ".MV".
std::string BefehlsDateiName(std::string_view cMaske);

// With a number: the key name ("F1" .. "F12"), "" when it has none.  With a
// text: the key code of the trimmed name (exact, upper-case F), 0 when none.
Value ConvKey(const Value& xWert);

// The entries (ten values each) of the rows of the work area BEFEHL whose
// field BEFEHL equals the name, in the order of its active order; empty when
// the work area is not open.  The selected work area is kept.
Value ReadBefehlausDBFDatei(std::string_view cBefehl);

// The text of a command file for the entries: section MV with TABREGISTER
// (elements 1-4), BEFEHLE-1..9, ABSPEICHERN, PUSHBUTTON-1..9 (elements 1-7),
// each entry after the first on a line of its own.  Entries of other areas,
// fonts and colours are not written.
std::string BefehlsDateiText(const Value& aTW);

// Writes the command file (the name is placed by QxGetDir) through a
// temporary file.  False when the file could not be written.
bool WriteINIBefehle(std::string_view cMVIniDatei, const Value& aTW);

// Appends the entries of one command key of the INI array to tabWerte
// (language section first, key by key, then MV), padded to seven values
// with the area appended.  Elements that are no array or have an empty
// caption are skipped, as is a key whose value is no array.
void LoadTeilBefehle(const Value& aMVIni, std::string_view cBefehl, int nArt, Value& tabWerte);

// What LoadBefehle gives the window.
struct GeladeneBefehle {
  Value tabWerte;               // the entries, tab registers first
  int nAnzahlTabRegister = 6;   // 6 when the entries did not come from a file
  std::string dragDrop;         // raw DRAGDROP text ("" = no drop zone)
  std::string displayFocus;     // raw DISPLAYFOCUS text
  Value rechteMausMenu;         // RECHTEMAUSMENU when it is an array, else nil
};

// Loads the command definitions of the command-file name cMaske: the file,
// else the BEFEHL table, else the hook "MVBefehle_" + cDName (by name).
// With "MV=on" in cp_para a missing file is written from those entries and
// read back; a file that cannot be written or read back raises a runtime
// error naming it, so the window never opens without its commands.
GeladeneBefehle LadeBefehle(std::string_view cMaske, std::string_view cDName);

}  // namespace qx::pflege
