// Display windows: QXDISP and the window class MVDisp.
//
// A display window shows a few values, each the result of a stored
// expression cut to a fixed length, at rows and columns of a classic text
// screen.  Its layout is a mask of type "D" in QXMENU.DBF: a header "DI" and
// one record "DP" per value (text = expression, flg = characters shown,
// x = row, y = column).  QXDISP builds the window and returns it at once; it
// is not modal, has no title bar and takes no input.  The values are those
// of the moment the window was built; configure and setdata evaluate every
// expression again.  Expressions are used as stored (no second language).
//
// Cells come from INIMENU("D", name).  The window stands at column y + 10
// and row 26 - VAL(eingabe) counted from the bottom of its parent, is
// VAL(ausgabe) - y + 6 cells wide and VAL(eingabe) - x + 3 cells high; a
// missing header counts as zeros.  A value stands at
// {5 + y * cw, (size2 - x - 1.4) * ch}, (flg + 2) cells wide, one high.
//
// Callers build a new window for every record they process and keep none:
// QXDISP destroys the window it built before for the same mask, so windows
// do not pile up on the desktop.
#pragma once

#include <string_view>
#include <vector>

#include "platform/gui/window.h"
#include "platform/lang/value.h"

namespace qx::menues {

class MVDisp : public gui::Dialog {
 public:
  // init with cDisp, cSeite, oParent, oOwner, aPos, aSize, aPP, lVisible,
  // pos1, pos2, size1, size2, cTitel.
  void initDisp(lang::Args& a);
  // Evaluates every caption expression and creates (create) or refreshes
  // the statics.
  void zeige(bool erzeugen);
};

// The class MVDisp (built on first use).
const lang::ClassDef& mvDispClass();

// QXDISP(cDisp, oParent, oOwner, cTitel): the created window.  A parent
// that is no window (callers pass a number) means the desktop.  The work
// area that was current stays current.
lang::Value QXDISP(std::string_view cDisp, const lang::Value& oParent = {}, const lang::Value& oOwner = {},
                   std::string_view cTitel = {});

}  // namespace qx::menues
