// The command words of Datenladen: forms, mask expressions and the command
// keys drive a browser with a text instead of a move code.  A word matches
// when the text begins with it; the words are tried in table order.  Each
// word either finishes the call or leaves the move code to go on with.
#include <algorithm>

#include "basics/function/ini/ini.h"
#include "basics/masken/browser/browser.h"
#include "basics/masken/browser/intern.h"
#include "platform/gui/queue.h"
#include "platform/lang/eval.h"
#include "platform/table/workarea.h"

namespace qx::browser {

namespace {

// Carries out one command word on the arguments of the running Datenladen call. The handlers work
// in place: they may change the move code, the cursor value, the roll value and the refresh flag,
// and what these hold depends on the word. A handler that returns false leaves a move code in
// nPara to go on with. The marks in aMarkierung are shared by all marking words and hold source
// record numbers, also while a result view is shown.
struct Word : WordCall {
  // The record a row stands for: in a result view the source record (SNR).
  double markKey(int row) {
    // In a result view the row's own record has to be visited to read SNR, so the table is left on
    // that record. The key is 0 at the table's end or without an SNR field.
    if (!b.xfinder.isTrue()) return b.rowRecno(row);
    b.GoTo(Value(static_cast<long long>(b.rowRecno(row))));
    table::WorkArea* a = b.area();
    const int pos = a && !a->eof() ? a->fieldPos("SNR") : 0;
    return pos > 0 ? num(a->get(pos)) : 0;
  }
  // Same key as markKey(), but for the record the table stands on; nothing is moved.
  double currentKey() {
    table::WorkArea* a = b.area();
    if (!a || a->eof()) return 0;
    if (!b.xfinder.isTrue()) return a->recno();
    const int pos = a->fieldPos("SNR");
    return pos > 0 ? num(a->get(pos)) : 0;
  }
  // Returns the live list and creates it on first use, so adding and erasing here change the
  // browser's marks directly.
  std::vector<Value>& marks() {
    if (!b.aMarkierung.isArray()) b.aMarkierung = Value::newArray();
    return b.aMarkierung.arr().items;
  }
  bool marked(double key) {
    return std::any_of(marks().begin(), marks().end(), [key](const Value& v) { return num(v) == key; });
  }
  // Walks from the start record as long as condition() holds; records that fail passes() are
  // stepped over without ending the walk. It doesn't look for duplicates, so its callers start
  // from an empty list.
  void markAll() {
    b.GoTo(b.nStartRecno);
    if (b.atEof()) return;
    while (b.condition()) {
      if (b.passes()) marks().push_back(Value(currentKey()));
      b.skip(1);
    }
  }

  bool aktBrowser() {
    const Value form = b.form();
    const int current = inum(member(form, "nNrAktBrowser"));
    const int own = inum(b.nNr);
    if (current > 0 && current != own) {
      const Value before = at(member(form, "aBrowser"), static_cast<std::size_t>(current));
      // The new number has to be stored before the other browser redraws its bar: ZeileInverse()
      // compares nNr with it. When browser 2 takes over from 1, browser 1 finds 1 <> 2 and, in a
      // form with MultipleBrowser, takes the second bar colour; otherwise its bar is removed.
      setMember(form, "nNrAktBrowser", Value(own));
      if (MVBrowser* other = browserOf(before))
        other->ZeileInverse(Value(member(form, "MultipleBrowser").isTrue()), Value(), Value());
    }
    setMember(form, "nNrAktBrowser", Value(own));
    b.CursorNavigation(Value(-2), Value(), Value());
    return done(Value(0));
  }

  bool reset(const std::string& w) {
    // Must run while aObjZeilenSpalten is still filled: once it is emptied below, ZeileInverse()
    // finds no such row and returns without drawing.
    b.ZeileInverse(Value(member(b.form(), "MultipleBrowser").isTrue()), Value(), Value(2));
    b.aKopfSortierung = keyValue(b, "KOPF-SORTIERUNG");
    b.aDaten = Value::newArray();
    b.aObjZeilenSpalten = Value::newArray();
    const bool home = contains(w, "HOME");
    if (b.xfinder.isTrue()) {
      callIfThere("closedbf", {b.cAlias});
      if (home) {
        refresh = true;
        nPara = Value(key::kHome);
      } else if (b.axFinderInfo.isArray() && len(b.axFinderInfo) >= 2) {
        // axFinderInfo holds the source record and the cursor row to return to, so the source view
        // comes back where it was left. With HOME in the word both are ignored and the view starts
        // at the top.
        callIfThere("QXGOTO", {b.cSicAlias, at(b.axFinderInfo, 1)});
        cursor = at(b.axFinderInfo, 2);
      }
      b.xfinder = Value(false);
      b.QxIndex = Value(false);
      if (!home) nPara = Value(kRefresh);
    } else if (home) {
      refresh = true;
      nPara = Value(key::kHome);
    } else {
      nPara = Value(kRefresh);
    }
    return false;
  }

  // Chooses the record the page is rebuilt from. With records 5, 6, 7 shown and the cursor on row
  // 2, the table goes to 5; with the cursor on row 1 it goes to 6, unless the page is short and
  // already begins with the start record, which leads to Home.
  bool fix() {
    refresh = true;
    const int row = b.cursorRow();
    const int rows = static_cast<int>(len(b.aDaten));
    if (row > 1) {
      b.GoTo(Value(static_cast<long long>(b.rowRecno(1))));
      return go(kPosition);
    }
    if (row == 1 && rows > 1 && b.stopRow() <= inum(b.nMaxCursorZeilen) && b.rowRecno(1) == num(b.nStartRecno))
      return go(key::kHome);
    if (row == 1 && rows > 1 && b.stopRow() > 1) {
      b.GoTo(Value(static_cast<long long>(b.rowRecno(2))));
      return go(kPosition);
    }
    return go(key::kHome);
  }

  // Rebuilds the page so that the cursor record keeps its display row, by looking for the record
  // that now belongs in row 1.
  bool umsort() {
    refresh = true;
    const int row = b.cursorRow();
    if (row <= 0) return go(key::kHome);
    const std::uint32_t rec = b.rowRecno(row);
    b.GoTo(Value(static_cast<long long>(rec)));
    // One step ahead tests whether a qualifying record follows; if none does, the page is built
    // from the end instead.
    b.skip(1);
    if (!b.passes() || b.atEof() || !b.condition()) return go(key::kEnd);
    b.GoTo(Value(static_cast<long long>(rec)));
    std::uint32_t remembered = rec;
    // Each pass remembers a record and steps to the qualifying one before it. For row 3 the passes
    // remember the record itself, its predecessor and the one before that, which becomes row 1. If
    // only one predecessor exists, the second pass stops with r = 2 and the cursor moves to row 3
    // - 2 + 1 = 2.
    for (int r = row; r >= 1; --r) {
      remembered = b.recno();
      b.skip(-1);
      int steps = 0;
      while (steps < kMaxBackSteps && !b.atBof() && !b.passes() && b.condition()) {
        b.skip(-1);
        ++steps;
      }
      if (!b.passes() || b.atBof() || !b.condition()) {
        b.GoTo(Value(static_cast<long long>(remembered)));
        cursor = Value(row - r + 1);
        break;
      }
    }
    if (!b.aDaten.arr().items.empty())
      b.aDaten.arr().items[0] = arr({Value(static_cast<long long>(remembered)), Value::newArray()});
    return go(kRefresh);
  }

  bool markierlauf() {
    // For this word cursor and roll carry expressions: the action for each marked record and a
    // final one for the end.
    const Value action = cursor, final = roll;
    const Value progress =
        callIfThere("QxProgressMini", {Value(static_cast<long long>(marks().size())), Value("Markierte Datens\x84tze")});
    // Works on a copy, because an action may itself change the marks while the loop runs.
    const std::vector<Value> all = marks();
    for (const Value& m : all) {
      if (progress.isObject()) setMember(progress, "nAnz2", Value(num(member(progress, "nAnz2")) + 1));
      if (b.xfinder.isTrue()) {
        // Marks are source record numbers, so in a result view the action runs in the source
        // table, not in the result table.
        callIfThere("QXGOTO", {b.cSicAlias, m});
        table::WorkArea* src = table::areaByAlias(txt(b.cSicAlias));
        if (!src || src->eof()) continue;
        if (action.isText() && !action.text().empty()) evalIn(txt(b.cSicAlias), action.text());
        continue;
      }
      b.GoTo(m);
      // Marked records that have meanwhile left the range or the filter are passed over, though
      // the progress display has counted them.
      if (b.atEof() || !b.condition() || !b.passes()) continue;
      if (action.isText() && !action.text().empty()) evalIn(txt(b.cAlias), action.text());
    }
    // Runs before the marks are cleared, so the final expression can still read them.
    if (final.isText() && !final.text().empty()) lang::eval(final.text());
    marks().clear();
    callIfMethod(progress, "ENDE");
    // The actions may have changed records, so both ends of the range are sought again. The cursor
    // value still holds the action text and has to become a number before Home.
    b.SeekEnde();
    b.SeekAnfang(true);
    cursor = Value(0);
    return go(key::kHome);
  }

  bool run() {
    const std::string w = nPara.text();
    auto is = [&w](std::string_view word) { return startsWith(w, word); };
    if (is("HOME")) return go(key::kHome);
    if (is("END")) return go(key::kEnd);
    if (is("DOWN")) return go(key::kDown);
    if (is("UP")) return go(key::kUp);
    if (is("PGDN")) return go(key::kPgDn);
    if (is("PGUP")) return go(key::kPgUp);
    if (is("REFRESH")) return go(kRefresh);
    // With fewer arguments this word matches nothing further down and ends as a plain refresh.
    if (is("ROLLSKIP") && nArgs > 2) {
      gui_clear_keyboard();
      return go(kRoll);
    }
    if (is("POS")) return go(kPosition);
    // Hands the cursor row and the first row's record back through cursor and roll; GOWERTE takes
    // the same pair to restore the page. Row 2 with first record 6 comes back as 2 and 6.
    if (is("WERTE")) {
      cursor = Value(b.cursorRow());
      roll = Value(static_cast<long long>(b.rowRecno(1)));
      return done(Value(0));
    }
    if (is("GOWERTE")) {
      if (num(cursor) == 0 || len(b.aDaten) == 0 || txt(callIfThere("QXGOTO", {b.cAlias, roll})) == "EOF()") {
        cursor = Value(0);
        return go(key::kHome);
      }
      b.aDaten.arr().items[0] = arr({Value(num(roll)), Value::newArray()});
      return go(kRefresh);
    }
    if (is("AKTBROWSER")) return aktBrowser();
    if (is("GOTO")) {
      roll = Value(num(cursor));
      cursor = Value(0);
      return go(kGoRecord);
    }
    if (is("STARTGO")) {
      b.GoTo(roll);
      return go(kPosition);
    }
    if (is("FILTER")) {
      if (b.xfinder.isTrue()) cursor = Value(1);
      return go(kFilter);
    }
    if (is("SORTSEEK")) return sortSeek();
    // For SUCHE, TABELLE and DBF the test is reversed: the text must occur in the list, so
    // "TABELLE" matches but "TABELLE1" doesn't. An empty text is kept out, as it would be found in
    // any list.
    if (is("XFIND") || is("QXINDEXOHNE") || (!w.empty() && contains("SUCHE,TABELLE,DBF,", w)) || is("QXINDEX"))
      return runResultWord(*this, w);
    if (is("RESET")) return reset(w);
    if (is("SETINDEX")) {
      // A result view has to end first, so that the order is set on the source table.
      if (b.xfinder.isTrue()) b.load(Value("RESET"));
      if (table::WorkArea* a = b.area()) a->setOrder(inum(cursor));
      b.SetIndex();
      b.GoTo(roll);
      cursor = Value(1);
      return go(kPosition);
    }
    if (is("FIX")) return fix();
    if (is("UMSORT")) return umsort();
    if (is("ALLESMARKIEREN")) {
      // Acts as a switch: if anything is marked, the marks are only cleared.
      if (!marks().empty()) {
        marks().clear();
        return go(kRefresh);
      }
      markAll();
      b.GoTo(b.nStartRecno);
      return go(b.atEof() ? kRefresh : key::kHome);
    }
    if (is("MARKIEREN")) {
      marks().clear();
      markAll();
      return go(key::kHome);
    }
    if (is("DE_MARKIEREN")) {
      marks().clear();
      return go(key::kHome);
    }
    if (is("AKTUELLESEITE_MARKIEREN") || is("AKTUELLESEITE_DE_MARKIEREN")) {
      const bool mark = !is("AKTUELLESEITE_DE_MARKIEREN");
      for (int r = 1; r <= static_cast<int>(len(b.aDaten)); ++r) {
        // Record number 0 stands for a row without a record.
        if (b.rowRecno(r) == 0) continue;
        const double k = markKey(r);
        if (mark && !marked(k)) marks().push_back(Value(k));
        if (!mark)
          marks().erase(std::remove_if(marks().begin(), marks().end(), [k](const Value& v) { return num(v) == k; }),
                        marks().end());
      }
      return go(kRefresh);
    }
    if (is("MARKIERLAUF")) return markierlauf();
    if (is("MSK-TAUSCH")) {
      std::string name = txt(cursor);
      if (!contains(name, "\\")) name = txt(variable("cQXEXELaufWerk")) + txt(variable("cQXExeVerzeichniss")) + name;
      INITausch(member(b.form(), "aProjINI"), Value(name));
      b.load(Value("RESET"));
      cursor = Value(0);
      return go(key::kHome);
    }
    // Looks for the table's current record on the page. If it is shown, only the cursor row
    // changes; otherwise the page is positioned anew with the cursor on row 1.
    if (is("SETCURSOR")) {
      refresh = true;
      const std::uint32_t rec = b.recno();
      for (int r = 1; r <= static_cast<int>(len(b.aDaten)); ++r)
        if (b.rowRecno(r) == rec && rec != 0) {
          cursor = Value(r);
          return go(kRefresh);
        }
      cursor = Value(1);
      return go(kPosition);
    }
    if (is("LEEREMASKE")) return go(kEmpty);
    return go(kRefresh);
  }

  bool sortSeek();
  void gui_clear_keyboard() { gui::GuiThread::current().clearKeyboard(); }
};

// SORTSEEK: sort by an index order (or -column) and seek a value in it.
bool Word::sortSeek() {
  if (b.xfinder.isTrue()) b.load(Value("RESET"));
  Value self = b.self();
  int order = inum(cursor);
  int column = 0;
  if (!cursor.isText()) {
    if (b.aKopfSortierung.isArray() && len(b.aKopfSortierung) > 0) {
      // A negative number names a header column: -2 sorts by column 2. A positive one is an order
      // number, and the first header entry with that order gives the column; if there is none, the
      // number itself is passed on. A text in cursor skips sorting and keeps the current order.
      if (order < 0) {
        column = -order;
        cursor = Value(column);
      } else {
        for (std::size_t i = 1; i <= len(b.aKopfSortierung) && column == 0; ++i) {
          const Value e = at(b.aKopfSortierung, i);
          const Value o = e.isArray() ? at(e, 1) : e;
          if (o.isNumber() && num(o) == order) column = static_cast<int>(i);
        }
      }
      call(self, "sort", {Value(column > 0 ? column : inum(cursor)), Value(), Value(false)});
    } else {
      call(self, "sort", {cursor, Value(0), Value(), Value(false)});
    }
  }
  table::WorkArea* a = b.area();
  if (!a) return go(key::kHome);
  const Value wanted = roll;
  a->seek(wanted, false);
  if (a->eof()) {
    callIfThere("QxMsgBox", {Value("Datei-Ende !")});
    return go(key::kHome);
  }
  // The key of the order the caller named (its own order for a column).
  const std::string keyExpr = a->orderKey();
  auto keyMatches = [&]() {
    if (keyExpr.empty()) return false;
    Value k = evalIn(txt(b.cAlias), keyExpr);
    return lang::valueEquals(k, wanted);
  };
  int steps = 0;
  // Several records can share the key, and the first may be filtered out. The search moves on only
  // while the key still matches, so it can't end on a record with another value, and it gives up
  // after 10000 steps.
  while (!a->eof() && steps < 10000 && !b.passes() && keyMatches()) {
    a->skip(1);
    ++steps;
  }
  if (a->eof() || !b.passes() || !keyMatches()) {
    callIfThere("QXMENU", {Value("MV KEINDAT")});
    return go(key::kHome);
  }
  const std::uint32_t found = a->recno();
  if (!b.aDaten.isArray() || b.aDaten.arr().items.empty()) return go(kPosition);
  b.aDaten.arr().items[0] = arr({Value(static_cast<long long>(found)), Value::newArray()});
  roll = Value(0);
  cursor = Value(0);
  // The bar is taken off the old row before the cursor position changes to row 1; the column is
  // kept.
  b.ZeileInverse(Value(false), Value(), Value());
  b.aAktCursorPosition = arr({Value(1), at(b.aAktCursorPosition, 2)});
  return go(kRefresh);
}

}  // namespace

// Expects a text in nPara. When it returns false, nPara holds the move code to carry out, and
// cursor and roll may have changed with it.
bool runCommandWord(MVBrowser& b, Value& nPara, Value& cursor, Value& roll, bool& refresh, int nArgs, Value& result) {
  Word w{{b, nPara, cursor, roll, refresh, nArgs, result}};
  return w.run();
}

}  // namespace qx::browser
