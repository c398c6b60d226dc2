// The cell grid's data display: the load callback, clearing, placing the
// data entries as merged blocks (or the unsplit variants that refresh each
// cell from its record), the cell elements and the cursor frame.
#include <algorithm>
#include <string>

#include "basics/function/helpers/fehlerlog.h"
#include "basics/masken/forms/farben.h"
#include "basics/masken/forms/objekt.h"
#include "basics/masken/tabbrowser/tabbrowser.h"
#include "platform/gui/part.h"
#include "platform/gui/queue.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::tabbrowser {

namespace obj = forms::obj;

namespace {

// Turns the array returned by the grid's load callback into visible cells. DisplayDaten merges
// rows into blocks and builds each entry's controls inside the block's first cell; the unsplit
// variants keep one element per cell and refresh it. They share the cell records in aStruktur,
// which hold status, element, current and default geometry and texts. Callbacks get their data
// through private variables, so a PrivateScope must be open before loadData runs. The cursor frame
// takes the cell's element in as its child, so ResetCursor must hand it back before cells change,
// and SetCursor comes last.
Value& field(TabBrowser& t, int r, int c, std::size_t f) {
  return slot(slot(slot(t.aStruktur, static_cast<std::size_t>(r)), static_cast<std::size_t>(c)), f);
}

Value pair(double a, double b) { return arr({Value(a), Value(b)}); }

// The geometry is {{x, y}, {width, height}}, counted from 1.
void placePart(gui::Part& p, const Value& geometry) {
  const Value pos = at(geometry, 1), size = at(geometry, 2);
  p.setPosAndSize(num(at(pos, 1)), num(at(pos, 2)), num(at(size, 1)), num(at(size, 2)));
}

// The element itself stays, so the cell can take new contents.
void destroyChildren(const Value& element) {
  if (gui::PartRef p = gui::partOf(element))
    for (const gui::PartRef& c : p->childList()) c->destroy();
}

// Every "Spalte" of the text replaced by the column as STR gives it.
std::string withColumn(std::string text, int column) {
  // The number is padded to ten characters, so for column 3 "F(Spalte)" becomes "F(         3)".
  // The size test keeps the unsigned subtraction from wrapping.
  std::string n = std::to_string(column);
  n.insert(0, n.size() < 10 ? 10 - n.size() : 0, ' ');
  // The search goes on behind the inserted number. It compares plain text, so the word is also
  // replaced inside a longer name.
  for (std::size_t at = text.find("Spalte"); at != std::string::npos; at = text.find("Spalte", at + n.size()))
    text.replace(at, 6, n);
  return text;
}

// A number for which maskColour gives no colour leaves the background as it is.
void setColour(gui::Part& p, const Value& number) {
  if (std::optional<int> c = forms::maskColour(number, "TabBrowser")) p.setColorBG(Value(static_cast<long long>(*c)));
}

// Refreshes an element: its children recursively, the element itself when it
// has none.
void refreshCell(const Value& element, bool recursive) {
  gui::PartRef p = gui::partOf(element);
  if (!p) return;
  // The recursive way depends on a registered function; without it the element's own ReFresh is
  // tried.
  if (recursive && !p->childList().empty() && lang::findFunction("Projekt_RefreshAlleUnterObjekte")) {
    lang::callFunction("Projekt_RefreshAlleUnterObjekte", {element, Value(true)});
    return;
  }
  if (obj::hasMethod(element, "ReFresh")) obj::call(element, "ReFresh");
}

// The start shared by the display methods: declares the private variables
// of the callbacks (in the caller's scope) and evaluates the load callback.
void loadData(TabBrowser& t) {
  // These names are declared before the callback is evaluated, so that it can use them. aDaten
  // follows afterwards because it is the callback's result.
  lang::declarePrivate("nAnzZeilen", Value());
  lang::declarePrivate("aCargo", Value());
  lang::declarePrivate("nTabNr", Value());
  lang::declarePrivate("oTab", grid(t));
  Value d = t.cFunctionLoad.isText() ? lang::eval(t.cFunctionLoad.text()) : Value::newArray();
  lang::declarePrivate("aDaten", d);
  // The data is also kept in the grid, where DisplayDatenCelle finds it when there is no load
  // callback.
  t.aDaten = d;
}

// The first element made from a section (the tree createObjekte returns).
Value firstMade(Value made) {
  while (made.isArray()) made = at(made, 1);
  return made;
}

// Publishes one cell's row, column, texts and geometry under private names. It has to run before
// that cell is refreshed or built, and again for the next cell.
void declareCellTexts(TabBrowser& t, int r, int c) {
  const Value rec = cell(t, r, c), texts = at(rec, 7), geo = at(rec, 4);
  lang::declarePrivate("nZei", Value(r));
  lang::declarePrivate("nSp", Value(c));
  lang::declarePrivate("nTabArt", at(texts, 1));
  lang::declarePrivate("cTabText1", at(texts, 2));
  lang::declarePrivate("cTabText2", at(texts, 3));
  lang::declarePrivate("cTabTooltip", at(texts, 4));
  lang::declarePrivate("aTabPos", at(geo, 1));
  lang::declarePrivate("aTabSize", at(geo, 2));
}

// Gives the mask section that describes a column's contents. Callers treat 0 or less as no section
// and build nothing.
int sectionOf(TabBrowser& t, int c) { return inum(at(t.aElementNr, static_cast<std::size_t>(c))); }

}  // namespace

// ---- the cell element ------------------------------------------------------------

// A click in the grid gives it the input focus: the nearest window around
// the cell that takes the focus (cells are statics, which do not) gets it,
// so that the form loop hands the following keys to this grid and not to
// the entry field that had the focus; the grid becomes the form's focused
// grid.
static void takeFocus(TabBrowser& t, const gui::PartRef& cell) {
  for (gui::PartRef p = cell ? cell->parent() : nullptr; p; p = p->parent())
    if (p->acceptsFocus() && p->isVisible() && p->isEnabled()) {
      if (auto thread = p->thread()) thread->setFocus(p);
      break;
    }
  // A grid without a positive number leaves the form's focus pointer unchanged.
  if (t.oProjekt.get().isObject() && t.nNr.isNumber() && t.nNr.asInt() > 0)
    obj::setMember(t.oProjekt, "nFocusAktPointer", t.nNr);
}

// Works for both first display and reuse. An existing element is placed again, its stored
// expressions are evaluated afresh and it is shown; otherwise a new one is made, wired and entered
// in the cell record.
void TabBrowser_ElementCreate(TabBrowser& t, int nZe, int nSp, int nStatus) {
  if (!cell(t, nZe, nSp).isArray()) return;
  // DisplayDaten empties the current geometry when it clears. The default is then copied, not
  // shared, so that resizing a merged block cannot change it.
  if (len(at(cell(t, nZe, nSp), 4)) == 0) field(t, nZe, nSp, 4) = copyOf(at(cell(t, nZe, nSp), 5));
  field(t, nZe, nSp, 1) = Value(nStatus);
  const Value geometry = at(cell(t, nZe, nSp), 4);
  Value element = at(cell(t, nZe, nSp), 3);
  if (gui::PartRef p = gui::partOf(element)) {
    placePart(*p, geometry);
    const Value macro = obj::member(element, "cMacro"), farbe = obj::member(element, "cMacroFarbe");
    if (macro.isText() && !macro.text().empty()) p->setCaption(lang::eval(macro.text()));
    if (farbe.isText() && !farbe.text().empty()) setColour(*p, lang::eval(farbe.text()));
    p->show();
    return;
  }
  element = obj::call(lang::callFunction("QxStatic", {}), "new");
  gui::PartRef p = gui::partOf(element);
  if (!p) return;
  const Value self = grid(t);
  // The click blocks hold the grid weakly and do nothing once it is gone.
  std::weak_ptr<lang::Object> weak = t.shared_from_this();
  p->setSlot(gui::Slot::LbClick, Value(lang::makeBlock([weak](lang::Args& a) -> Value {
               auto g = weak.lock();
               gui::PartRef clicked = gui::partOf(a[2]);
               if (!g || !clicked) return Value();
               // The clicked cell is known by its cargo, whose second entry is {row, column}. Any
               // other code that sets the cargo must keep this layout.
               const Value cargo = clicked->cargo();
               TabBrowser& t = static_cast<TabBrowser&>(*g);
               takeFocus(t, clicked);
               CursorNavigation(t, 0, copyOf(at(cargo, 2)), false, a[2]);
               return Value();
             })));
  p->setSlot(gui::Slot::LbDblClick, Value(lang::makeBlock([weak](lang::Args&) -> Value {
               auto g = weak.lock();
               if (!g) return Value();
               return lbDblClick(static_cast<TabBrowser&>(*g), 13, Value(), Value(0));
             })));
  char rubric[32];
  // Row and column take three digits each: row 2, column 15 gives "002015".
  std::snprintf(rubric, sizeof rubric, "%03d%03d", nZe, nSp);
  obj::setMember(element, "cRubrik", Value(rubric));
  p->setRubric(rubric);
  p->setCargo(arr({self, pair(nZe, nSp), pair(nZe, nSp), Value(), Value()}));
  Value caption;
  if (t.cFunctionCaption.isText()) {
    const std::string macro = withColumn(t.cFunctionCaption.text(), nSp);
    // The expression is stored with the column already filled in, so the reuse branch above can
    // evaluate it as it stands.
    obj::setMember(element, "cMacro", Value(macro));
    obj::setMember(element, "options", Value(17));
    caption = lang::eval(macro);
  }
  Value colour = Value(6);
  if (t.cFunctionFarbe.isText()) {
    const std::string macro = withColumn(t.cFunctionFarbe.text(), nSp);
    obj::setMember(element, "cMacroFarbe", Value(macro));
    colour = lang::eval(macro);
  }
  obj::call(element, "create", {t.oParent, Value(), at(geometry, 1), at(geometry, 2)});
  // The caption is set after create, and just when a caption callback exists.
  if (!caption.isNil()) p->setCaption(caption);
  setColour(*p, colour);
  if (at(t.aSchrift, 1).isText() && lang::findFunction("Projekt_Font"))
    lang::callFunction("Projekt_Font", {element, at(t.aSchrift, 1)});
  // Entered last, so the record does not point to an element that has not been created.
  field(t, nZe, nSp, 3) = element;
}

// ---- the data display ------------------------------------------------------------

void DisplayDaten(TabBrowser& t, bool okLoeschen, bool okAktuelleSpalte) {
  // In the unsplit mode both arguments are ignored; the grid's own nurPaint decides.
  if (t.OhneAufteilung.isTrue()) {
    DisplayDatenOhneAufteilung(t, t.nurPaint.isTrue());
    return;
  }
  if (t.cFunctionLoad.isNil()) return;
  lang::PrivateScope scope;
  loadData(t);
  const int rows = rowCount(t), cols = columnCount(t), cursorCol = inum(at(t.aAktCursorPosition, 2));
  // A column whose second entry is -1 keeps its cells when the grid is cleared.
  auto kept = [&](int c) {
    const Value s = at(t.aSpalten, static_cast<std::size_t>(c));
    return s.isArray() && num(at(s, 2)) == -1;
  };
  if (okLoeschen) {
    // The cursor goes first: the framed element must be back at its own parent and place before
    // its cell is cleared.
    ResetCursor(t);
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= cols; ++c) {
        if ((okAktuelleSpalte && c != cursorCol) || kept(c) || !cell(t, r, c).isArray()) continue;
        // An empty geometry makes TabBrowser_ElementCreate fall back to the default size, which
        // undoes an earlier merge.
        field(t, r, c, 4) = Value::newArray();
        destroyChildren(at(cell(t, r, c), 3));
        if (num(at(cell(t, r, c), 2)) == 1)
          TabBrowser_ElementCreate(t, r, c, 0);
        else
          TabBrowser_Hide(t, c, r, r);
      }
  }
  int nVon = 0, nBis = 0, nLastSp = 0, nLastBis = 0;
  const Value daten = t.aDaten;
  for (std::size_t i = 1; i <= len(daten); ++i) {
    const Value e = at(daten, i);
    lang::setVariable("nTabNr", Value(static_cast<long long>(i)));
    // Data entries name the column first and the row second, the other way round from the {row,
    // column} pairs in the cargo.
    const int nSp = inum(at(at(e, 1), 1));
    if (nSp < 1 || nSp > cols || (okAktuelleSpalte && nSp != cursorCol)) continue;
    // A new column closes the previous one down to the last row. This relies on the entries of a
    // column standing together. For the first entry the call goes out with column 0, which
    // TabBrowser_ElementLuecke has to accept.
    if (nSp != nLastSp) {
      TabBrowser_ElementLuecke(t, nVon, rows, nLastSp, nLastBis);
      nLastSp = nSp;
      nLastBis = 0;
    }
    nVon = inum(at(at(e, 1), 2));
    // A block that runs past the grid is cut: with 20 rows, an entry from 18 to 25 ends at 20 and
    // has 3 rows.
    nBis = std::min(inum(at(at(e, 2), 2)), rows);
    if (nVon < 1 || nVon > rows || nBis < nVon) continue;
    const int n = nBis - nVon + 1;
    lang::setVariable("nAnzZeilen", Value(n));
    TabBrowser_Aufteilen(t, nSp, nVon, n);
    // A block longer than one row group is split at its end as well. With groups of 4, rows 3 to 5
    // are split just at row 3, rows 3 to 8 at both 3 and 8.
    if (n > inum(t.nZeilenGruppe, 1)) TabBrowser_Aufteilen(t, nSp, nBis, 0);
    nLastBis = TabBrowser_ElementLuecke(t, nVon, nBis, nSp, nLastBis);
    // For rows 3 to 5 the cells of rows 4 and 5 are hidden, then the cell of row 3 is sized to
    // cover the block.
    TabBrowser_Hide(t, nSp, nVon + 1, nBis);
    TabBrowser_Groesse(t, nSp, nVon, nBis);
    // The sixth item of an entry is its cargo; shorter entries use the third.
    const Value cargo = len(e) >= 6 ? at(e, 6) : at(e, 3);
    lang::setVariable("aCargo", arr({grid(t), pair(nVon, nSp), pair(nVon, nSp), cargo, Value(0), Value()}));
    const int section = sectionOf(t, nSp);
    const Value parent = at(cell(t, nVon, nSp), 3);
    if (section <= 0) {
      maskFault(t, "Abschnitt fuer den Inhalt der Spalte " + std::to_string(nSp) + " fehlt");
      continue;
    }
    if (gui::partOf(parent) && obj::hasMethod(t.oProjekt, "createObjekte"))
      obj::call(t.oProjekt, "createObjekte", {t.aProjINI, Value(section), parent, Value()});
  }
  // The rest of the last column is filled here, since no further column change does it. Without
  // clearing, or in an inactive grid, neither this nor the cursor is touched.
  if (okLoeschen && !t.DeAktiv.isTrue()) {
    TabBrowser_ElementLuecke(t, nVon, rows, nLastSp, nLastBis);
    ResetCursor(t);
    SetCursor(t);
  }
}

// With nurPaint existing elements are refreshed in place. Otherwise the area is hidden during the
// work, the refresh includes children, and the main window is repainted at the end. A grid without
// a load callback returns before the area is hidden.
void DisplayDatenOhneAufteilung(TabBrowser& t, bool nurPaint) {
  if (t.cFunctionLoad.isNil()) return;
  gui::PartRef area = gui::partOf(t.oParent);
  if (!nurPaint && area) area->hide();
  lang::PrivateScope scope;
  loadData(t);
  for (int r = 1; r <= rowCount(t); ++r)
    for (int c = 1; c <= static_cast<int>(len(at(t.aStruktur, static_cast<std::size_t>(r)))); ++c) {
      declareCellTexts(t, r, c);
      const Value element = at(cell(t, r, c), 3);
      if (gui::partOf(element)) {
        refreshCell(element, !nurPaint);
        continue;
      }
      lang::setVariable("aCargo", arr({grid(t), pair(r, c), pair(r, c), Value(0), Value(0), Value()}));
      const int section = sectionOf(t, c);
      if (section <= 0 || !obj::hasMethod(t.oProjekt, "createObjekte")) continue;
      // The controls are made directly in the grid's parent. The first one stands for the cell and
      // gets the position cargo, so the next call refreshes it instead of building it again.
      const Value made = firstMade(obj::call(t.oProjekt, "createObjekte", {t.aProjINI, Value(section), t.oParent, Value()}));
      if (gui::PartRef p = gui::partOf(made)) {
        field(t, r, c, 3) = made;
        p->setCargo(arr({grid(t), pair(r, c), pair(r, c), Value(), Value()}));
      }
    }
  if (!nurPaint && area) area->show();
  if (!t.DeAktiv.isTrue()) {
    ResetCursor(t);
    SetCursor(t);
  }
  Value main;
  if (!nurPaint && lang::tryGetVariable("oQXHaupt", main) && gui::partOf(main) && lang::findFunction("Projekt_paint"))
    lang::callFunction("Projekt_paint", {main});
}

void DisplayDatenCelle(TabBrowser& t, const Value& aCelle) {
  // Without a given {row, column} the cursor's cell is shown again.
  const Value c = aCelle.isArray() ? aCelle : copyOf(t.aAktCursorPosition);
  const int r = inum(at(c, 1)), s = inum(at(c, 2));
  lang::PrivateScope scope;
  if (t.cFunctionLoad.isNil()) {
    // Without a load callback the cell shows what its record holds.
    maskFault(t, "DisplayDatenCelle ohne Ladefunktion");
    lang::declarePrivate("oTab", grid(t));
    lang::declarePrivate("aDaten", t.aDaten);
  } else {
    loadData(t);
  }
  declareCellTexts(t, r, s);
  const Value element = at(cell(t, r, s), 3);
  gui::PartRef p = gui::partOf(element);
  if (!p) return;
  p->hide();
  refreshCell(element, true);
  if (!t.DeAktiv.isTrue()) {
    ResetCursor(t);
    SetCursor(t);
  }
  // Shown last, because SetCursor may by now have moved the element into the frame.
  p->show();
}

// ---- the cursor frame ------------------------------------------------------------

void ResetCursor(TabBrowser& t) {
  if (!t.aAktCursorPosition.isArray() || len(t.aAktCursorPosition) < 2) t.aAktCursorPosition = arr({Value(1), Value(1)});
  Value& pos = t.aAktCursorPosition;
  // A row or column of 0 becomes 1, so SetCursor starts from a real cell.
  if (num(at(pos, 1)) == 0) slot(pos, 1) = Value(1);
  if (num(at(pos, 2)) == 0) slot(pos, 2) = Value(1);
  // The fifth entry tells whether the frame holds an element. A second call therefore changes
  // nothing.
  if (!at(t.aCursorLast, 5).isTrue()) return;
  gui::PartRef p = gui::partOf(at(t.aCursorLast, 1));
  gui::PartRef parent = gui::partOf(at(t.aCursorLast, 2));
  if (p) {
    p->hide();
    // The saved position refers to the old parent, so the parent is restored before the position.
    if (parent) p->setParent(parent);
    const Value ps = at(t.aCursorLast, 3), sz = at(t.aCursorLast, 4);
    p->setPosAndSize(num(at(ps, 1)), num(at(ps, 2)), num(at(sz, 1)), num(at(sz, 2)));
    p->show();
  }
  slot(t.aCursorLast, 5) = Value(false);
}

int SetCursor(TabBrowser& t) {
  const int r = inum(at(t.aAktCursorPosition, 1)), c = inum(at(t.aAktCursorPosition, 2));
  const Value rec = cell(t, r, c);
  gui::PartRef p = gui::partOf(at(rec, 3));
  // Status 2 marks a cell without a cursor of its own. The navigation step comes back into this
  // function for the next cell, and the depth counter ends that recursion after about as many
  // levels as there are rows.
  if (num(at(rec, 1)) == 2 || !p) {
    // Walk up to the block's first row; on row 1 (nothing above) or in a
    // column where no cell takes the cursor the walk ends without a cursor.
    if (r <= 1 || t.setCursorDepth > rowCount(t)) return 0;
    ++t.setCursorDepth;
    CursorNavigation(t, 65574, Value(), false, Value());
    --t.setCursorDepth;
    return 0;
  }
  gui::PartRef frame = gui::partOf(t.oCursor);
  if (!frame) return 0;
  // Read before the element changes its parent. ResetCursor must have run first, or the place
  // inside the frame would be saved as the cell's own.
  const gui::Rect e = p->rect();
  const Value previous = copyOf(t.aCursorLast);
  t.aCursorLast = arr({at(rec, 3), p->parent() ? p->parent()->self() : Value(), pair(e.x, e.y), pair(e.w, e.h),
                       Value(true)});
  // With size 2, a cell at 100,50 of 80 by 16 gets a frame at 98,48 of 84 by 20 and keeps its
  // size. With 0 the frame takes the cell's place and the element shrinks by 4 on each side, to 72
  // by 8.
  const double n = num(t.nCursorGroesse);
  p->setParent(frame);
  if (n > 0) {
    frame->setPosAndSize(e.x - n, e.y - n, e.w + 2 * n, e.h + 2 * n);
    p->setPosAndSize(n, n, e.w, e.h);
  } else {
    frame->setPosAndSize(e.x, e.y, e.w, e.h);
    p->setPosAndSize(4, 4, e.w - 8, e.h - 8);
  }
  frame->show();
  auto painted = [](const Value& el) {
    const Value a = obj::member(el, "aPaint");
    return a.isArray() && !a.arr().items.empty();
  };
  // Elements with their own paint list are redrawn here, both the new cell and the one the cursor
  // left; the copy taken above still names the latter.
  if (lang::findFunction("Obj_paint")) {
    if (painted(at(rec, 3))) lang::callFunction("Obj_paint", {at(rec, 3), Value(1), Value()});
    if (painted(at(previous, 1))) lang::callFunction("Obj_paint", {at(previous, 1), Value(1), Value()});
  }
  SetVertical(t.oCursor, obj::member(t.oParent, "oScrollVertical"), r == 1);
  if (t.cFunctionSetCursor.isText() && !t.cFunctionSetCursor.text().empty())
    lang::setVariable("xDummy", lang::eval(t.cFunctionSetCursor.text()));
  return 0;
}

}  // namespace qx::tabbrowser
