// The cell grid's cursor: arrow and page keys, a click on a cell, the
// command callback (keys the navigation does not take, double clicks), the
// edge wrap; and the functions masks of grid forms name: SetVertical,
// UhrZeit, Termin_Sync_Alle.
#include <cmath>
#include <string>

#include "basics/function/helpers/literal.h"
#include "basics/masken/forms/objekt.h"
#include "basics/masken/tabbrowser/tabbrowser.h"
#include "platform/gui/part.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::tabbrowser {

namespace obj = forms::obj;

namespace {

// The shifted codes are the plain ones plus 131072: 65573 becomes 196645. The shifted keys move
// like the plain ones but do not wrap at the edge.
constexpr long long kPgUp = 65569, kPgDn = 65570, kLeft = 65573, kUp = 65574, kRight = 65575, kDown = 65576,
                    kShiftLeft = 196645, kShiftRight = 196647;

// The cursor is an array {row, column}, both counted from 1; a column of 0 means the place before
// the first column, used by a wrap.
int curRow(TabBrowser& t) { return inum(at(t.aAktCursorPosition, 1)); }
int curCol(TabBrowser& t) { return inum(at(t.aAktCursorPosition, 2)); }
void setRow(TabBrowser& t, int r) { slot(t.aAktCursorPosition, 1) = Value(r); }
void setCol(TabBrowser& t, int c) { slot(t.aAktCursorPosition, 2) = Value(c); }

// A cell takes the cursor when it has a record whose first entry is below 2.
bool accepts(TabBrowser& t, int r, int c) {
  const Value rec = cell(t, r, c);
  return rec.isArray() && num(at(rec, 1)) < 2;
}
// A column whose second entry is -1 is stepped over by Left and Right.
bool skipped(TabBrowser& t, int c) {
  const Value s = at(t.aSpalten, static_cast<std::size_t>(c));
  return s.isArray() && num(at(s, 2)) == -1;
}

double scrollFirst(const Value& bar) { return num(obj::call(bar, "getData")); }

// Without a registered Projekt_ScrollDialog_VERTICAL nothing scrolls, and callers go on with the
// old position.
void scrollTo(double line, const Value& bar) {
  if (lang::findFunction("Projekt_ScrollDialog_VERTICAL"))
    lang::callFunction("Projekt_ScrollDialog_VERTICAL", {Value(line), bar, Value(true)});
}

// Fills the number with blanks on the left to at least ten characters; longer text is kept uncut.
std::string padded(double n) {
  std::string s = lang::callFunction("STR", {Value(n)}).text();
  if (s.size() < 10) s.insert(0, 10 - s.size(), ' ');
  return s;
}

}  // namespace

// With nMinus 1 the search starts one row up, with 0 at the cursor's own row. A start below 2 sets
// row 1 without asking the cell; otherwise the rows down to 1 are tested, and false leaves the row
// unchanged. From row 5 with nMinus 1 it tries 4, 3, 2, 1.
bool CursorNavigationNachOben(TabBrowser& t, int nMinus) {
  const int start = curRow(t) - nMinus;
  if (start < 2) {
    setRow(t, 1);
    return true;
  }
  for (int r = start; r >= 1; --r)
    if (accepts(t, r, curCol(t))) {
      setRow(t, r);
      return true;
    }
  return false;
}

// Unlike the way up, there is no default row: if no row down to the last accepts, the cursor stays
// and the caller hands the key to the command.
bool CursorNavigationNachUnten(TabBrowser& t, int nPlus) {
  for (int r = curRow(t) + nPlus; r <= rowCount(t); ++r)
    if (accepts(t, r, curCol(t))) {
      setRow(t, r);
      return true;
    }
  return false;
}

// Walks up to the row whose second entry is 1, the head of the group, and returns that head if any
// row of the group accepts the cursor, else 0. At row 7 with the head at 5 and groups of four,
// rows 5 to 8 are tested; if just row 6 accepts, the result is still 5.
int ErsterAktiverGruppenElement(TabBrowser& t) {
  const int c = curCol(t);
  int start = curRow(t);
  for (int r = curRow(t); r >= 1; --r)
    if (num(at(cell(t, r, c), 2)) == 1) {
      start = r;
      break;
    }
  const int k = inum(t.nZeilenGruppe, 1);
  for (int r = start; r <= start + k - 1 && r <= rowCount(t); ++r)
    if (accepts(t, r, c)) return start;
  return 0;
}

// Run after a scroll, to bring the cursor back to an accepting row from the bar's first line on.
// On failure the row is set to 1, except that a column of 0 returns before anything changes.
bool CursorErmitteln(TabBrowser& t) {
  const int c = curCol(t);
  if (c <= 0) return false;
  const Value bar = obj::member(t.oParent, "oScrollVertical");
  const double first = scrollFirst(bar), span = num(obj::member(bar, "nMaxScroll"));
  for (int r = 1; r <= rowCount(t); ++r)
    if (accepts(t, r, c) && r >= first && r <= first + span) {
      setRow(t, r);
      return true;
    }
  setRow(t, 1);
  return false;
}

// Three stages: the key moves the cursor, a successful move is redrawn, and a key that moved
// nothing goes to the grid's command. The result is 0 in every case, so callers read the outcome
// from aAktCursorPosition.
int CursorNavigation(TabBrowser& t, long long key, const Value& target, bool okNeuPos, const Value& oObj) {
  if (t.DeAktiv.isTrue() || t.LinienDeaktiv.isTrue()) return 0;
  if (!t.aAktCursorPosition.isArray()) t.aAktCursorPosition = arr({Value(1), Value(1)});
  const Value bar = obj::member(t.oParent, "oScrollVertical");
  if (gui::PartRef p = gui::partOf(oObj)) {
    Value cargo = p->cargo();
    if (num(at(at(cargo, 2), 1)) != num(at(at(cargo, 3), 1)) && cargo.isArray()) {
      // Entry 2 of the cargo is the cell position lbDblClick later reads; its row is brought into
      // line with entry 3 before the key is handled.
      slot(slot(cargo, 2), 1) = at(at(cargo, 3), 1);
      p->setCargo(cargo);
    }
  }
  bool command = false;
  if (key == 0) {
    okNeuPos = true;
    // Copied, because later moves write into the cursor array and would otherwise change the
    // caller's target.
    t.aAktCursorPosition = target.isArray() ? copyOf(target) : arr({Value(0), Value(0)});
  } else if (key == kUp) {
    okNeuPos = CursorNavigationNachOben(t, 1);
    command = !okNeuPos;
  } else if (key == kDown) {
    okNeuPos = CursorNavigationNachUnten(t, 1);
    command = !okNeuPos;
  } else if (key == kLeft || key == kShiftLeft || key == kRight || key == kShiftRight) {
    const bool left = key == kLeft || key == kShiftLeft;
    const int step = left ? -1 : 1;
    okNeuPos = false;
    for (int c = curCol(t) + step; c >= 1 && c <= columnCount(t); c += step)
      if (!skipped(t, c)) {
        setCol(t, c);
        okNeuPos = true;
        break;
      }
    if (okNeuPos) {
      // The row has to suit the new column: first the head of the current group, then, if the
      // group has no accepting cell, the nearest accepting row from here upwards.
      const int r = ErsterAktiverGruppenElement(t);
      if (r > 0)
        setRow(t, r);
      else
        okNeuPos = CursorNavigationNachOben(t, 0);
    }
    command = !okNeuPos;
  } else if (key == kPgUp && !bar.isNil()) {
    double line = scrollFirst(bar) - (num(obj::member(bar, "nGesamt")) - num(obj::member(bar, "nMaxScroll")));
    scrollTo(std::max(1.0, line), bar);
    okNeuPos = CursorErmitteln(t);
  } else if (key == kPgDn && !bar.isNil()) {
    const double max = num(obj::member(bar, "nMaxScroll"));
    // With the same numbers this gives 69, so the last line of a 20-line page becomes the first of
    // the next; nMaxScroll is the limit.
    double line = scrollFirst(bar) + num(obj::member(bar, "nGesamt")) - max - 1;
    scrollTo(std::min(max, line), bar);
    okNeuPos = CursorErmitteln(t);
  } else if (key == -1 && !bar.isNil()) {
    scrollTo(curRow(t), bar);
    okNeuPos = CursorErmitteln(t);
  } else if (key == -1) {
    SetCursor(t);
  } else {
    // Page Up and Page Down also end here when the form has no vertical scrollbar.
    command = true;
  }
  if (okNeuPos) {
    ResetCursor(t);
    SetCursor(t);
  }
  if (command) {
    // Nil lets the wrap below go ahead. It comes back when no command is set, when a lock stops
    // it, or when the command itself returns nil.
    const Value r = lbDblClick(t, key, Value(), Value(0));
    // The wrap at the grid's edges; a wrap inside a wrap ends there, so a
    // grid where no column takes the cursor does not go round for ever.
    if (r.isNil() && (key == kLeft || key == kRight) && t.wrapDepth == 0) {
      ++t.wrapDepth;
      if (key == kRight && curRow(t) >= rowCount(t)) {
        // Column 0 makes the nested Right step test column 1 like any other, so a skipped first
        // column is passed over.
        t.aAktCursorPosition = arr({Value(1), Value(0)});
        CursorNavigation(t, kRight, Value(), false, Value());
      } else if (key == kRight) {
        setCol(t, 1);
        CursorNavigation(t, kDown, Value(), false, Value());
      } else if (curRow(t) <= 1) {
        setRow(t, rowCount(t));
        // One column short of the last, so that the nested Right step lands on the last one and
        // picks its row there: with four columns the cursor goes to 3, then 4.
        setCol(t, columnCount(t) - 1);
        CursorNavigation(t, kRight, Value(), false, Value());
      } else {
        setCol(t, columnCount(t));
        CursorNavigation(t, kUp, Value(), false, Value());
      }
      --t.wrapDepth;
    }
  }
  return 0;
}

// Builds the command as text and evaluates it, appending key, cursor, grid, record number and
// nTabNr2 to the arguments already there. The private variables live until the return, so the
// command can use them. An active grid takes the object from the cell under the cursor, a
// deactivated one from the argument.
Value lbDblClick(TabBrowser& t, long long key, const Value& oObjArg, const Value& nTabNr2) {
  if (!t.cFunctionBefehl.isText() || textutil::trim(t.cFunctionBefehl.text()).empty()) return Value();
  lang::PrivateScope scope;
  Value oObj = oObjArg;
  lang::declarePrivate("oTab", grid(t));
  lang::declarePrivate("oTabBrowserDblClick", oObj);
  lang::declarePrivate("aCursorInfo", Value::newArray());
  double record = 0;
  Value cargo;
  const Value rec = cell(t, curRow(t), curCol(t));
  if (!t.DeAktiv.isTrue() && gui::partOf(at(rec, 3))) {
    oObj = at(rec, 3);
    lang::setVariable("aCursorInfo", rec);
    gui::PartRef p = gui::partOf(oObj);
    const auto kids = p->childList();
    if (!kids.empty()) {
      const auto grand = kids.front()->childList();
      // The record data sits on the innermost part: the first grandchild if there is one, else the
      // first child.
      cargo = grand.empty() ? kids.front()->cargo() : grand.front()->cargo();
    }
  } else if (t.DeAktiv.isTrue() && gui::partOf(oObj)) {
    cargo = gui::partOf(oObj)->cargo();
  }
  if (len(cargo) > 3 && at(cargo, 4).isNumber()) {
    record = at(cargo, 4).asDouble();
    // A deactivated grid has no cursor movement of its own, so the position comes from the clicked
    // part.
    if (t.DeAktiv.isTrue() && gui::partOf(oObjArg)) t.aAktCursorPosition = copyOf(at(cargo, 2));
  }
  std::string fn = textutil::trim(t.cFunctionBefehl.text());
  if (fn.find('(') == std::string::npos) fn += "()";  // a bare function name
  const bool empty = fn.size() >= 2 && fn.compare(fn.size() - 2, 2, "()") == 0;
  // Drops the closing bracket, which must therefore be the last character. "Edit('A')" continues
  // as "Edit('A'," and a bare "Edit" as "Edit(", without a comma.
  std::string text = fn.substr(0, fn.size() - 1);
  if (!empty) text += ",";
  text += padded(static_cast<double>(key)) + "," + Array2Text(t.aAktCursorPosition) + ",oTab," + padded(record) +
          "," + padded(num(nTabNr2)) + ")";
  // A lock is a pair of key and name. If Projekt_Gesperrt reports the name as locked, the command
  // is not run, though the caller may still wrap on Left or Right.
  for (const Value& lock : t.aSperren.isArray() ? t.aSperren.arr().items : std::vector<Value>{})
    if (num(at(lock, 1), -1e18) == static_cast<double>(key) && lang::findFunction("Projekt_Gesperrt") &&
        lang::callFunction("Projekt_Gesperrt", {at(lock, 2)}).isTrue())
      return Value();
  return lang::eval(text);
}

Value Info(TabBrowser& t, int nZei, int nSp, int nEleNr) {
  const Value list = at(cell(t, nZei, nSp), 7);
  if (!list.isArray() || static_cast<int>(len(list)) < nEleNr || nEleNr < 1) return Value();
  return at(list, static_cast<std::size_t>(nEleNr));
}

void SetVertical(const Value& oObj, const Value& oV, bool okOben) {
  if (oV.isNil()) return;
  gui::PartRef p = gui::partOf(oObj);
  if (!p) return;
  const double h = num(at(at(obj::member(oV, "aSchrift"), 2), 2), 16);
  if (h <= 0) return;
  const double first = num(obj::call(oV, "getData"));
  const double total = num(obj::member(oV, "nGesamt")), max = num(obj::member(oV, "nMaxScroll"));
  const double span = total - max - 1;
  const gui::Rect r = p->rect();
  const double lower = total - std::floor(r.y / h + 0.5), upper = total - std::floor((r.y + r.h) / h) - 1;
  double target = -1;
  if (okOben) target = 1;
  else if (upper < first) target = upper;
  else if (upper > first + span) target = upper - span;
  else if (lower < first) target = lower;
  else if (lower >= first + span && upper - (lower - (first + span)) > first) target = lower - span;
  if (target >= 0) scrollTo(target, oV);
}

QX_FUNCTION(SetVertical) {
  SetVertical(args[0], args[1], args[2].isTrue());
  return Value();
}

// Builds the named mask section once per group head in column 1, with cUhrZeit counting "00", "01"
// and so on. It needs oProjekt and oTab in the calling scope and otherwise does nothing.
QX_FUNCTION(UhrZeit) {
  Value form, tab;
  if (!lang::tryGetVariable("oProjekt", form) || !lang::tryGetVariable("oTab", tab)) return Value();
  TabBrowser* t = gridOf(tab);
  if (!t) return Value();
  const Value ini = obj::member(form, "aProjINI");
  const std::string wanted = args[0].isText() ? args[0].text() : std::string();
  int nr = 0;
  for (std::size_t i = 1; i <= len(ini) && nr == 0; ++i) {
    // Just the section name is raised to capitals, so the argument has to be passed in capitals.
    const Value n = at(at(ini, i), 1);
    if (n.isText() && lang::upperAscii(n.text()) == wanted) nr = static_cast<int>(i);
  }
  lang::declarePrivate("cUhrZeit", Value(""));
  int hour = 0;
  for (int r = 1; r <= rowCount(*t); ++r) {
    const Value first = cell(*t, r, 1);
    if (num(at(first, 2)) != 1) continue;
    char hh[16];
    std::snprintf(hh, sizeof hh, "%02d", hour);
    // Set before createObjekte, so the section being built can read the hour of its row.
    lang::setVariable("cUhrZeit", Value(hh));
    if (nr > 0) obj::call(form, "createObjekte", {ini, Value(nr), at(first, 3), Value()});
    ++hour;
  }
  return Value();
}

// Scrolls the form's TAB scrollbars to half the given line, for example 24 to 12. A bar with a
// MoveFunction of its own is left alone.
QX_FUNCTION(Termin_Sync_Alle) {
  Value form;
  if (!lang::tryGetVariable("oProjekt", form)) return Value();
  const Value all = obj::member(form, "aAlleObjekte");
  for (std::size_t i = 1; i <= len(all); ++i) {
    const Value e = at(all, i);
    Value rubric = at(e, 1), o = at(e, 2);
    if (!e.isArray()) continue;
    // An entry may hold name and object in either order; after the swap the object is in o.
    if (!o.isObject()) std::swap(rubric, o);
    if (!rubric.isText() || rubric.text().rfind("TAB", 0) != 0 || !o.isObject()) continue;
    if (obj::className(o).rfind("QxScrollbar", 0) != 0) continue;
    const Value mf = obj::member(o, "MoveFunction");
    if (mf.isText() && !textutil::trim(mf.text()).empty()) continue;
    scrollTo(num(args[0]) / 2, o);
  }
  return Value();
}

}  // namespace qx::tabbrowser
