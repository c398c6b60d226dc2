// The row-group helpers of the cell grid: split a row group into its lines,
// stretch a block's first cell over its rows, hide the cells under it, bring
// up the free lines around it; and the geometry functions for masks.
#include <algorithm>

#include "basics/masken/forms/objekt.h"
#include "basics/masken/tabbrowser/tabbrowser.h"
#include "platform/gui/part.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::tabbrowser {

namespace {
// Gives write access to one field of a cell record, row before column, whereas the TabBrowser_
// helpers below that take a single row and column in Aufteilen and Groesse want the column first.
Value& field(TabBrowser& t, int r, int c, std::size_t f) {
  return slot(slot(slot(t.aStruktur, static_cast<std::size_t>(r)), static_cast<std::size_t>(c)), f);
}
// Reads the layout in field 5, not the current place in field 4, so a block stretched earlier does
// not distort the next measurement.
double baseY(TabBrowser& t, int r, int c) { return num(at(at(at(cell(t, r, c), 5), 1), 2)); }
double baseH(TabBrowser& t, int r, int c) { return num(at(at(at(cell(t, r, c), 5), 2), 2)); }
}  // namespace

bool TabBrowser_Aufteilen(TabBrowser& t, int nSp, int nZe, int nLg) {
  const int s = nZe;
  while (nZe > 1 && num(at(cell(t, nZe, nSp), 2)) != 1) --nZe;
  if (!cell(t, nZe, nSp).isArray() || num(at(cell(t, nZe, nSp), 1)) != 0) return false;
  TabBrowser_Groesse(t, nSp, nZe, nZe);
  const int k = inum(t.nZeilenGruppe, 1);
  // By now the first line is already back to one row; false here only means that no follow lines
  // were made.
  if (nLg > 0 && num(at(cell(t, s, nSp), 2)) == 1 && nLg == k) return false;
  for (int r = nZe + 1; r <= rowCount(t) && num(at(cell(t, r, nSp), 2)) != 1; ++r)
    if (num(at(cell(t, r, nSp), 1)) == 9) TabBrowser_ElementCreate(t, r, nSp, 1);
  return true;
}

// y grows upwards, so a block reaches from the top edge of row nZe down to the top edge of row
// nBis + 1, less the row gap. With rows 18 high at y 82, 62 and 42 and a gap of 2, rows 1 to 2
// give 100 - 60 - 2 = 38 high at y 62.
void TabBrowser_Groesse(TabBrowser& t, int nSp, int nZe, int nBis) {
  if (!cell(t, nZe, nSp).isArray()) return;
  if (len(at(cell(t, nZe, nSp), 4)) == 0) field(t, nZe, nSp, 4) = copyOf(at(cell(t, nZe, nSp), 5));
  const double top = baseY(t, nZe, nSp) + baseH(t, nZe, nSp);
  const double bottom =
      nBis >= rowCount(t) ? baseY(t, rowCount(t), nSp) : baseY(t, nBis + 1, nSp) + baseH(t, nBis + 1, nSp);
  double h = top - bottom;
  if (nBis - nZe > 0) h -= num(t.nZeilenAbstand, 1);
  Value& g = field(t, nZe, nSp, 4);
  slot(slot(g, 1), 2) = Value(top - h);
  slot(slot(g, 2), 2) = Value(h);
  TabBrowser_ElementCreate(t, nZe, nSp, 1);
}

bool TabBrowser_Hide(TabBrowser& t, int nSp, int nVon, int nBis) {
  if (nVon > nBis) return false;
  nBis = std::min(nBis, rowCount(t));
  for (int r = nVon; r <= nBis; ++r) {
    // Status 9 cells keep their status, because Aufteilen looks for it when it creates follow
    // lines.
    if (!cell(t, r, nSp).isArray() || num(at(cell(t, r, nSp), 1)) == 9) continue;
    if (gui::PartRef p = gui::partOf(at(cell(t, r, nSp), 3))) p->hide();
    field(t, r, nSp, 1) = Value(2);
  }
  return true;
}

int TabBrowser_ElementLuecke(TabBrowser& t, int nVon, int nBis, int nSp, int nLastBis) {
  const int k = inum(t.nZeilenGruppe, 1);
  if (k < 2 || nSp < 1) return nBis;
  if (nLastBis > 0 && nBis - nLastBis > 1) {
    const int q = nLastBis - (nLastBis / k) * k + 1;
    if (q > 1)
      for (int j = q; j <= k; ++j) {
        ++nLastBis;
        if (nLastBis <= rowCount(t) && num(at(cell(t, nLastBis, nSp), 2)) != 1)
          TabBrowser_ElementCreate(t, nLastBis, nSp, 1);
      }
  }
  if (nVon <= 2) return nBis;
  const int q = nVon - ((nVon - 1) / k) * k;
  if (q > 2 && nVon - nLastBis > 1)
    for (int j = q; j >= 2; --j) {
      --nVon;
      if (num(at(cell(t, nVon, nSp), 2)) != 1) TabBrowser_ElementCreate(t, nVon, nSp, 1);
    }
  return nBis;
}

namespace {
TabBrowser* focusGrid(const Value& nr) {
  Value form;
  if (!lang::tryGetVariable("oProjekt", form)) return nullptr;
  return gridOf(at(forms::obj::member(form, "aFocusObjekte"), static_cast<std::size_t>(inum(nr, 1))));
}
// Turns a missing grid into a language error, so the mask functions can use the reference without
// a check.
TabBrowser& need(TabBrowser* t) {
  if (!t) lang::raiseError(lang::kGenArg, "keine Zellentabelle", "TabBrowser");
  return *t;
}
}  // namespace

QX_FUNCTION(TabBrowser_Aufteilen) {
  return Value(TabBrowser_Aufteilen(need(gridOf(args[0])), inum(args[1]), inum(args[2]), inum(args[3])));
}
QX_FUNCTION(TabBrowser_Groesse) {
  TabBrowser_Groesse(need(gridOf(args[0])), inum(args[1]), inum(args[2]), inum(args[3]));
  return Value();
}
QX_FUNCTION(TabBrowser_Hide) {
  return Value(TabBrowser_Hide(need(gridOf(args[0])), inum(args[1]), inum(args[2]), inum(args[3])));
}
QX_FUNCTION(TabBrowser_ElementLuecke) {
  return Value(TabBrowser_ElementLuecke(need(gridOf(args[0])), inum(args[1]), inum(args[2]), inum(args[3]),
                                        inum(args[4])));
}

// {{x, y}, {w, h}, "/D " + cPara} of a cell; a cell never shown (a follow
// cell) gives its place in the layout.
QX_FUNCTION(TabBrowser_GetElePossize) {
  TabBrowser& t = need(focusGrid(args[4].isNil() ? Value(1) : args[4]));
  const Value c = cell(t, inum(args[0]), inum(args[1]));
  Value g = at(c, 4);
  if (len(g) < 2) g = at(c, 5);
  const Value cs = at(t.aSchrift, 2);
  const double cw = num(at(cs, 1), 8), ch = num(at(cs, 2), 16);
  const double gh = num(at(at(g, 2), 2));
  const double w = num(args[6]) == 0 ? num(at(at(g, 2), 1)) : num(args[6]) * cw;
  const double h = num(args[7]) == 0 ? gh : num(args[7]) * ch;
  // The offsets in args[3] and args[2] count characters and rows: two rows of height 20 with a gap
  // of 2 add 44 to y.
  const double x = num(at(at(g, 1), 1)) + num(args[3]) * cw;
  const double y = num(at(at(g, 1), 2)) + num(args[2]) * (gh + num(t.nZeilenAbstand, 1));
  return arr({arr({Value(x), Value(y)}), arr({Value(w), Value(h)}),
              Value("/D " + (args[5].isText() ? args[5].text() : std::string()))});
}

QX_FUNCTION(Projekt_getTabSpalte) {
  return copyOf(at(need(focusGrid(args[0])).aSpaltePosSize, static_cast<std::size_t>(inum(args[1]))));
}

}  // namespace qx::tabbrowser
