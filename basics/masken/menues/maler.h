// The screen painter of the mask designer: one page of one mask drawn in
// the designer's character-cell window, records picked by kind and selected
// by keys or clicks.
//
// Grid arithmetic (rows and columns from 0).  From the page's header (x, y,
// VAL(eingabe), VAL(ausgabe); zeros when there is none):
//
//   x1 = x + x1p     y1 = y + y1p     x2 = VAL(eingabe) + x2p    y2 = VAL(ausgabe) + y2p
//   x1p 3 (E: 5), y1p 10, x2p 10, y2p 10
//   mask area (x1 + x1m, y1 + y1m) .. (x2 + x2m, y2 + y2m),
//   x1m -1 (E: -3), y1m -1, x2m -6 (E: -3), y2m 1 (E: 11)
//
// A record with offsets x, y is drawn at row x1 + x (push buttons "P" of
// QXMENU nKopf rows lower, nKopf the digit after "/K" in the header text)
// and column y1 + y, flg cells wide; an entry field's linked display at
// (x1 + say_x, y1 + say_y).  A record's hit rectangle runs from its first
// cell to one cell beyond its text on its row.  The lists of records have no
// fixed size.
//
// Colours: selected "W+/*B"; entry fields "N/*W+"; EM buttons "W+/*R"; the
// row parts of a search list "N/*W+"; anything else the window's colour.  An
// expression that fails shows as flg letters "X"; a menu text whose value is
// a number or an array as flg characters "#".
//
// The painter's choices come from the stored menu "SETUP  " + kind name:
// "" or Esc leave, "!" leave for the main menu (result -1), "/" edit the
// title (the header's text), a function kind edit that one function record
// (the condition "B" always on page "1"), "X" the mask set-up, "#" add the
// next page (refused beyond page "9", the page number is one character),
// "P" on an entry mask the fields, any other letter that kind's records.
// Leaving after a change stamps the header's `datum` with the working date.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/crt.h"

namespace qx::menues {

// A record's hit rectangle in cells.
struct Treffer {
  int zeile1 = 0, spalte1 = 0, zeile2 = 0, spalte2 = 0;
};

// The entry (1-based) whose rectangle holds the cell; 0 for none.
int Mausfeld(const std::vector<Treffer>& felder, int zeile, int spalte);
// The entry to select for Right / Left from entry nZZ (1-based): the next
// (previous) one on the same row, else the next (previous) in key order,
// round the list.
int FwahlRechts(const std::vector<Treffer>& felder, int nZZ);
int FwahlLinks(const std::vector<Treffer>& felder, int nZZ);

// The set-up menu's values of Alt+F1 .. Alt+F12 in the old numbering (-30
// .. -41) as the GUI's key values; every other value unchanged.
long long AltTastenQx2Neu(long long nAltTasteQx);

// maskcreate(cMArtK, cMArtL, cMaske, cSayArt, cFunkt): runs the painter on
// page cSeite (a variable of the caller) in the window oCrt (likewise)
// until the developer leaves; -1 after "!", else 6.  REQUIRES: the mask
// tables open as MENU and EMASK.
int maskcreate(std::string_view cMArtK, std::string_view cMArtL, std::string_view cMaske, std::string_view cSayArt,
               std::string_view cFunkt);

}  // namespace qx::menues
