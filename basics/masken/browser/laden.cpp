// Datenladen, the one operation that fills the row buffer: the set-up on the
// first load, the moves per code, the fill of the rows and the placement of
// the cursor row.  The command words are in worte.cpp.
#include "basics/masken/browser/browser.h"
#include "basics/masken/browser/intern.h"
#include "platform/gui/part.h"
#include "platform/lang/eval.h"
#include "platform/table/workarea.h"

namespace qx::browser {

namespace {

// Sets DeAktiv for a stretch and puts the earlier value back on every way out.
class DeAktivScope {
 public:
  DeAktivScope(MVBrowser& b, bool value) : b_(b), saved_(b.DeAktiv) { b_.DeAktiv = Value(value); }
  // The value restored is the saved one itself, so a state that was neither true nor false comes
  // back unchanged.
  ~DeAktivScope() { b_.DeAktiv = saved_; }
  DeAktivScope(const DeAktivScope&) = delete;
  DeAktivScope& operator=(const DeAktivScope&) = delete;

 private:
  MVBrowser& b_;
  Value saved_;
};

// Record number 0 marks a row as empty; the moves test rowRecno for 0 to learn whether a row is
// filled.
Value emptyRow() { return arr({Value(0), Value::newArray()}); }

}  // namespace

int MVBrowser::cursorRow() const { return inum(at(aAktCursorPosition, 1)); }
int MVBrowser::stopRow() const { return inum(nStopZeile); }
int MVBrowser::displayRows() const { return inum(nMaxDisplayZeilen); }
// Rows count from 1. A row outside the buffer gives 0, the same answer as an empty row, so callers
// need no range check of their own.
std::uint32_t MVBrowser::rowRecno(int row) const {
  if (row < 1 || row > static_cast<int>(len(aDaten))) return 0;
  return static_cast<std::uint32_t>(num(at(at(aDaten, static_cast<std::size_t>(row)), 1)));
}

std::string filterKey(const MVBrowser& b) {
  Value f = keyValue(b, "FILTER");
  std::string t = f.isText() ? f.text() : std::string();
  // ".and.KUNDE->NR > 5" becomes "KUNDE->NR > 5". A text of five characters or fewer that starts
  // with "." leaves no filter at all.
  if (!t.empty() && t[0] == '.') t = t.size() > 5 ? t.substr(5) : std::string();
  return t;
}

// Evaluates the column list against the record the table stands on, so the table must be
// positioned first. A result that is no array counts as a row without columns.
Value MVBrowser::columnsOf() {
  if (!cSpaltenInfo.isText() || cSpaltenInfo.text().empty()) return Value::newArray();
  Value v = evalIn(txt(cAlias), cSpaltenInfo.text());
  return v.isArray() ? v : Value::newArray();
}

// Datenladen writes to its cursor and roll arguments; the local copies take those changes, and the
// caller of load does not see them.
Value MVBrowser::load(const Value& nPara, double cursor, const Value& roll, bool refresh) {
  Value c(cursor), r(roll);
  return Datenladen(nPara, c, r, refresh);
}

void MVBrowser::redrawRow(int row, bool empty) {
  const Value cells = at(aObjZeilenSpalten, static_cast<std::size_t>(row));
  for (std::size_t c = 1; c <= len(cells); ++c) RefreshCelle(at(cells, c), row, static_cast<int>(c), empty);
}

namespace {

// The steps of one load, on one browser.
class Lader {
 public:
  // Holds references to the arguments of Datenladen, so a move can ask for a cursor row by writing
  // cursor_. An instance serves one load: scrolled_ and result_ are not reset between moves.
  Lader(MVBrowser& b, Value& cursor, Value& roll) : b_(b), cursor_(cursor), roll_(roll) {}

  // A valid row: its record exists, meets the condition and passes.
  bool validRow(int r) {
    // The check moves the table and leaves it there. The moves depend on this: after a hit they
    // skip on from the record of the row found.
    b_.GoTo(Value(static_cast<long long>(b_.rowRecno(r))));
    return !b_.atEof() && b_.condition() && b_.passes();
  }
  int lastValidRow(int from) {
    for (int r = from; r >= 1; --r)
      if (validRow(r)) return r;
    return 0;
  }
  // Forward past records that meet the condition but do not pass.
  void skipToPassing() {
    while (b_.condition() && !b_.passes()) b_.skip(1);
  }
  // Takes the record number and the column values from the table's present position, so it has to
  // run before the next skip.
  Value rowHere() { return arr({Value(static_cast<long long>(b_.recno())), b_.columnsOf()}); }
  // The vector counts from 0 while rows count from 1, hence the r - 1 at its uses. aDaten must
  // already be an array, which setUp sees to.
  std::vector<Value>& rows() { return b_.aDaten.arr().items; }
  // A positive value asks for that row, 0 keeps the present row, and a negative one asks for the
  // row holding that record number. It is read anew at each use because the moves and fill may
  // change cursor_.
  double cursorArg() const { return num(cursor_); }

  // Set-up on the first load; false when there is nothing to show.
  bool setUp(int& code) {
    b_.cAlias = keyValue(b_, "ALIAS");
    if (!b_.cAlias.isText() || trim(b_.cAlias.text()).empty()) {
      // aDaten is left as it was here, so the next load tries the set-up again.
      b_.cAlias = Value("");
      return false;
    }
    b_.cAlias = Value(trim(b_.cAlias.text()));
    table::WorkArea* a = b_.area();
    // Saved before the sort and the seeks below move the table; the start record is taken from
    // this value.
    b_.nSicRecno = Value(a ? static_cast<long long>(a->recno()) : 0LL);
    b_.nSicIndexNr = Value(a ? a->order() : 0);
    b_.cSicAlias = b_.cAlias;
    b_.nStatus = Value(keyNumber(b_, "STATUS"));

    const int n = b_.displayRows();
    b_.aDaten = Value::newArray();
    b_.aObjZeilenSpalten = Value::newArray();
    for (int r = 1; r <= n; ++r) {
      b_.aDaten.arr().items.push_back(emptyRow());
      const Value cells = childrenOf(at(b_.aObjZeilen, static_cast<std::size_t>(r)));
      b_.aObjZeilenSpalten.arr().items.push_back(cells);
      for (std::size_t c = 1; c <= len(cells); ++c) b_.LinkeMausKlick(at(cells, c), r, static_cast<int>(c));
    }
    b_.nMaxCursorZeilen = Value(n);
    if (n > 1) {
      // The rows fill the data area downwards until one reaches its lower
      // edge: a last row hanging more than two pixels past the edge is no
      // cursor row, and it is not shown either (it would be drawn outside
      // its frame); it stays counted and loaded like every other row.
      const Value last = at(b_.aObjZeilen, static_cast<std::size_t>(n));
      // An element without currentPos yields nil, which counts as 0, and the last row stays a
      // cursor row. With 20 rows, a second coordinate of -7 gives 19 cursor rows, while -2 keeps
      // 20.
      const Value pos = forms::obj::hasMethod(last, "currentPos") ? call(last, "currentPos") : Value();
      if (num(at(pos, 2)) < -2) {
        b_.nMaxCursorZeilen = Value(n - 1);
        if (gui::PartRef row = gui::partOf(last)) row->hide();
      }
    }
    b_.nStopZeile = Value(0);
    const std::string bedingung = keyText(b_, "BEDINGUNG");
    b_.cSeek = Value(keyText(b_, "SEEK"));

    // 0 means that no start record is wanted. The table's own record is used when GOTO is 0 or
    // missing, or when it is -1 and the active order has a key that is not blank for that record.
    // A real SEEK or DATEI-ENDE = 1 rules both out.
    double start = 0;
    const std::string seek = b_.cSeek.text();
    const double dateiEnde = keyNumber(b_, "DATEI-ENDE");
    if ((trim(seek).empty() || contains(seek, "+\"\"")) && dateiEnde != 1) {
      const double go = keyNumber(b_, "GOTO");
      if (go == 0) start = num(b_.nSicRecno);
      if (go == -1 && a && a->order() > 0 && !trim(a->orderKey()).empty()) {
        Value key = evalIn(b_.cAlias.text(), a->orderKey());
        if (key.isText() ? !trim(key.text()).empty() : !key.isNil()) start = num(b_.nSicRecno);
      }
    }
    b_.cFilter = Value(filterText());
    // The cells of the first row stand for all rows. Macros NR and NAME build "{{NR},{NAME}},",
    // wait-free of separators at the end because the last comma turns into the closing brace:
    // "{{NR},{NAME}}". Without cells the text is "{}".
    std::string info = "{";
    const Value first = at(b_.aObjZeilenSpalten, 1);
    for (std::size_t c = 1; c <= len(first); ++c) info += "{" + txt(member(at(first, c), "cMacro")) + "},";
    if (info.back() == ',') info.back() = '}';
    else info += "}";
    b_.cSpaltenInfo = Value(info);
    // The end-of-file test comes first, so the condition is false past the last record whatever
    // BEDINGUNG says. The loops that skip forward while the condition holds need this to end.
    const std::string eof = "!" + b_.cAlias.text() + "->(EOF())";
    b_.cBedingung = Value(trim(bedingung).empty() ? eof : eof + " .and. " + bedingung);

    b_.nStartIndexOrder = b_.nIndexOrder = Value(keyNumber(b_, "INDEXORDER"));
    b_.SortDisplayReset();
    const double neu = keyNumber(b_, "NEUSORTIERUNG");
    if (neu > 0) {
      Value self = b_.self();
      call(self, "sort", {Value(neu), Value()});
    }
    b_.SeekEnde();
    // This seek comes last because, without a start record, the page is filled from where it
    // leaves the table.
    b_.SeekAnfang(true);
    // The code the caller passed is replaced here: the first load chooses its own move. A start
    // record that lies at end of file falls back to the first page.
    if (start > 0) {
      b_.GoTo(Value(start));
      code = b_.atEof() ? key::kHome : kPosition;
    } else {
      code = dateiEnde == 1 ? key::kEnd : kPosition;
    }
    return true;
  }

  // FILTER with its "." rule (a leading ".and." or ".or.-like" prefix of
  // five characters is dropped).
  std::string filterText() { return filterKey(b_); }

  // The moves.  Returns false when the move does not apply (the load ends
  // with result_).
  bool move(int& code) {
    const int max = b_.displayRows();
    switch (code) {
      case key::kDown: return down();
      case key::kUp: return up();
      case key::kPgDn: {
        // An empty last row means that the page already shows the end, so there is no further
        // page.
        if (b_.rowRecno(max) == 0) return stop(0);
        // The search starts at the last cursor row, not the last loaded one. With a hidden row 20
        // the next page begins after row 19, so the hidden record comes into view.
        const int r = lastValidRow(inum(b_.nMaxCursorZeilen));
        if (r == 0) return stop(0);
        b_.skip(1);
        skipToPassing();
        return true;
      }
      case key::kPgUp: return pageUp();
      case key::kHome:
        b_.SeekAnfang(false);
        cursor_ = Value(1);
        return true;
      case key::kEnd: return end();
      case kRefresh: return refresh(code);
      // Nothing to move: fill starts from the record the table stands on.
      case kPosition: return true;
      case kRoll: return roll(code);
      case kGoRecord: return goRecord();
      case kEmpty:
        for (int r = 1; r <= static_cast<int>(rows().size()); ++r) {
          rows()[static_cast<std::size_t>(r - 1)] = emptyRow();
          b_.redrawRow(r, true);
        }
        return stop(0);
      default: return stop(code);
    }
  }

  bool down() {
    const int max = b_.displayRows();
    // With the last row empty the key code itself is returned, which tells the caller that the
    // page could not scroll. The test also ensures that there is a first row to erase below.
    if (max == 0 || b_.rowRecno(max) == 0) return stop(key::kDown);
    if (lastValidRow(static_cast<int>(rows().size())) == 0) return stop(0);
    b_.skip(1);
    skipToPassing();
    rows().erase(rows().begin());
    if (!b_.condition()) {
      // The page scrolls once past the end: with 12 records, rows 3 to 12 become 4 to 12 and an
      // empty one. The next Down then ends at the test above.
      rows().push_back(emptyRow());
    } else {
      rows().push_back(rowHere());
      b_.nStopZeile = Value(max);
    }
    scrolled_ = true;
    return true;
  }

  // One step back over records that do not pass; at most kMaxBackSteps.
  void backOverFailing() {
    // The loop can end at the start of the file, outside the condition, on a passing record or at
    // the step limit, so callers test the position again afterwards.
    int steps = 0;
    b_.skip(-1);
    while (steps < kMaxBackSteps && !b_.atBof() && b_.condition() && !b_.passes()) {
      b_.skip(-1);
      ++steps;
    }
  }

  // Looks for the topmost row that is still valid and steps back from it to the record before.
  // That record is inserted on top and the bottom row dropped, so rows 11 to 20 become 10 to 19.
  bool up() {
    const int max = b_.displayRows();
    bool found = false;
    for (int r = 1; r <= max && !found; ++r) {
      if (!validRow(r)) continue;
      backOverFailing();
      if (b_.atBof() || !b_.condition()) return stop(0);
      if (b_.passes()) found = true;
    }
    if (!found) return stop(0);
    int inserted = 0;
    while (!b_.atBof() && b_.condition() && inserted < max - 1) {
      if (!b_.passes()) {
        b_.skip(-1);
        continue;
      }
      rows().insert(rows().begin(), rowHere());
      rows().pop_back();
      ++inserted;
      break;
    }
    // A partly filled page gains a row, for example from 4 to 5. On a full page the count goes one
    // too high until fill caps it at nMaxCursorZeilen.
    b_.nStopZeile = Value(b_.stopRow() + inserted);
    scrolled_ = true;
    return true;
  }

  bool pageUp() {
    const int max = b_.displayRows();
    bool found = false;
    for (int r = 1; r <= max && !found; ++r) {
      if (!validRow(r)) continue;
      b_.skip(-1);
      if (b_.atBof() || !b_.condition()) return stop(0);
      if (b_.passes()) found = true;
    }
    if (!found) return stop(0);
    int count = 0;
    // With ten rows and record 11 on top, the step above leads to record 10. Counting eight
    // records, 10 down to 3, leaves the table on 2, so the page shows 2 to 11 and keeps the old
    // first row in view.
    while (!b_.atBof() && b_.condition() && count < max - 2) {
      if (b_.passes()) ++count;
      b_.skip(-1);
    }
    if (!b_.condition() || !b_.passes()) {
      b_.SeekAnfang(false);
      cursor_ = Value(1);
    }
    return true;
  }

  bool end() {
    const int max = b_.displayRows();
    b_.SeekEnde();
    b_.GoTo(b_.nEndeRecno);
    if (!b_.atEof()) {
      int count = 0;
      std::uint32_t start = 0;
      // With 30 records and ten rows this counts seven, 30 down to 24, and the page shows them
      // above three empty rows. start remembers the last passing record because the loop has
      // already skipped beyond it.
      while (!b_.atBof() && count < max - 3 && b_.condition()) {
        if (b_.passes()) {
          start = b_.recno();
          ++count;
        }
        b_.skip(-1);
      }
      if (count >= 1) b_.GoTo(Value(static_cast<long long>(start)));
      if (!b_.condition() || !b_.passes()) b_.GoTo(b_.nStartRecno);
    }
    // Deliberately beyond the page: placeCursor caps it at the last filled row, 7 in the example
    // above.
    cursor_ = Value(999);
    return true;
  }

  bool refresh(int& code) {
    const int max = b_.displayRows();
    bool found = false;
    // The loop ends with the table on the first shown record that is still valid, and the page is
    // refilled from there. Rows 1, 3, 5 with record 1 newly filtered out restart at 3.
    for (int r = 1; r <= max && !found; ++r) found = validRow(r);
    if (!found && max > 0 && b_.condition() && !b_.passes()) {
      b_.GoTo(Value(static_cast<long long>(b_.rowRecno(1))));
      backOverFailing();
      cursor_ = Value(1);
      if (b_.atBof() || !b_.condition() || !b_.passes()) {
        // The changed code goes back to Datenladen, so placeCursor treats the load as a move to
        // the start and not as a refresh.
        code = key::kHome;
        b_.SeekAnfang(false);
      }
    }
    return true;
  }

  bool roll(int& code) {
    const int max = b_.displayRows();
    // The result is not needed; the call is made for the table position it leaves, the last valid
    // row, after which the new rows follow.
    lastValidRow(static_cast<int>(rows().size()));
    b_.skip(1);
    double count = num(roll_);
    while (b_.condition() && count > 1) {
      if (!b_.passes()) break;
      --count;
      rows().erase(rows().begin());
      rows().push_back(rowHere());
      b_.nStopZeile = Value(max);
      b_.skip(1);
    }
    // Only the buffer has been shifted so far; fill draws the page once afterwards, however many
    // rows were rolled.
    code = key::kDown;
    scrolled_ = true;
    return true;
  }

  int rowOf(std::uint32_t recno) {
    for (int r = 1; r <= static_cast<int>(rows().size()); ++r)
      if (b_.rowRecno(r) == recno) return r;
    return 0;
  }

  // The record on a cursor row of the page: the cursor goes there and the
  // page stays (the rows stay under the mouse).  Else the page is loaded
  // with the record about in its middle.
  bool goRecord() {
    // Must come before the loads below: they pass number codes, which Datenladen refuses while
    // DeAktiv is set.
    b_.DeAktiv = Value(false);
    const std::uint32_t target = static_cast<std::uint32_t>(num(roll_));
    int row = rowOf(target);
    // A row past stopRow may be loaded yet hidden, so a record found there is treated as off the
    // page.
    if (row == 0 || row > b_.stopRow()) {
      b_.GoTo(Value(static_cast<long long>(target)));
      int count = 0;
      std::uint32_t remembered = b_.recno();
      // Ten rows give a limit of 4. For record 20 the loop counts 20, 19, 18 and 17 and stops on
      // 16, so the page shows 16 to 25 with the record on row 5.
      const int limit = b_.displayRows() / 2 - 1;
      while (!b_.atBof() && b_.condition() && count < limit) {
        if (b_.passes()) {
          remembered = b_.recno();
          ++count;
        }
        b_.skip(-1);
      }
      if (!b_.condition() || !b_.passes() || b_.atBof()) b_.GoTo(Value(static_cast<long long>(remembered)));
      if (!rows().empty()) rows()[0] = arr({Value(static_cast<long long>(b_.recno())), Value::newArray()});
      b_.load(Value(kPosition));
      row = rowOf(target);
      if (row == 0) b_.load(Value(key::kHome));
    }
    b_.CursorNavigation(Value(-2), arr({Value(row), Value(0)}), Value(0));
    // The page is complete by now, either kept or filled by the nested load, so the outer load
    // must not fill it again.
    return stop(0);
  }

  // Fill, clear and cap (steps 5 to 7).
  void fill() {
    const int max = b_.displayRows();
    int firstToClear = 1;
    // Without a scroll the rows are rebuilt from the table's present position. After one they are
    // already in the buffer, and the loop below redraws them from row 1.
    if (!scrolled_) {
      b_.nStopZeile = Value(0);
      int stopRow = 0;
      while (stopRow < max && b_.condition()) {
        if (b_.passes()) {
          ++stopRow;
          b_.nStopZeile = Value(stopRow);
          rows()[static_cast<std::size_t>(stopRow - 1)] = rowHere();
          b_.redrawRow(stopRow, false);
          if (cursorArg() == 0 && b_.cursorRow() == stopRow) b_.ZeileInverse(Value(true), Value(), Value(2));
        }
        b_.skip(1);
      }
      // With 4 records and ten rows, rows 5 to 10 are emptied and drawn blank.
      firstToClear = stopRow + 1;
    }
    for (int r = firstToClear; r <= max; ++r) {
      if (r > b_.stopRow()) rows()[static_cast<std::size_t>(r - 1)] = emptyRow();
      b_.redrawRow(r, r > b_.stopRow());
    }
    // The cap follows the clearing, so a hidden last row keeps its record although the cursor
    // cannot reach it.
    if (b_.stopRow() > inum(b_.nMaxCursorZeilen)) b_.nStopZeile = b_.nMaxCursorZeilen;
    // A cursor that keeps its row (no row asked for) stays on the page; a row
    // asked for is capped when the cursor is placed, not replaced here.
    if (b_.cursorRow() > b_.stopRow() && cursorArg() == 0) cursor_ = Value(b_.stopRow());
  }

  // Cursor placement (step 8); DeAktiv off meanwhile.
  void placeCursor(int code, bool& refresh) {
    DeAktivScope active(b_, false);
    const double c = cursorArg();
    if (b_.cursorRow() > 0 && c == 0 && code == key::kEnd) {
      b_.CursorNavigation(Value(kPosition), arr({Value(0), Value(0)}), Value(0));
    } else if (c > 0) {
      // A request of 999 on a page with 7 filled rows lands on row 7.
      const int row = std::min(static_cast<int>(c), b_.stopRow());
      b_.CursorNavigation(Value(kPosition), arr({Value(row), Value(0)}), Value(0));
      refresh = false;
    } else if (c < 0) {
      // -57 asks for the row of record 57; if the page does not hold it, the last filled row is
      // taken.
      int row = rowOf(static_cast<std::uint32_t>(-c));
      if (row == 0) row = b_.stopRow();
      b_.CursorNavigation(Value(kPosition), arr({Value(row), Value(0)}), Value(0));
      refresh = false;
    } else if (code == kRefresh && b_.cursorRow() >= 1 && b_.cursorRow() <= static_cast<int>(rows().size()) &&
               b_.rowRecno(b_.cursorRow()) != b_.recno()) {
      // Filling has moved the table on, so it is put back on the record of the cursor row.
      b_.GoTo(Value(static_cast<long long>(b_.rowRecno(b_.cursorRow()))));
    }
  }

  bool stop(int result) {
    // Returning false lets a move store its result and end the load in a single return statement.
    result_ = result;
    return false;
  }
  int result() const { return result_; }

 private:
  MVBrowser& b_;
  Value& cursor_;
  Value& roll_;
  bool scrolled_ = false;  // Down, Up and roll rebuilt the rows themselves
  int result_ = 0;
};

bool inGateList(const Value& nPara) {
  static const std::string gate = "XFIND,SUCHE,RESET,TABELLE,DBF,SETINDEX,FIX,SETCURSOR,GOTO,AKTBROWSER,ROLLSKIP";
  return nPara.isText() && contains(gate, nPara.text());
}

}  // namespace

Value MVBrowser::Datenladen(Value nPara, Value& nNeueCursorPosition, Value& nAnzRollSkip, bool okRefreshObjekte) {
  // Counted before the nil arguments turn into 0, since afterwards a command word could not tell a
  // missing argument from a zero.
  const int nArgs = nAnzRollSkip.isNil() ? (nNeueCursorPosition.isNil() ? 1 : 2) : 3;
  if (nNeueCursorPosition.isNil()) nNeueCursorPosition = Value(0);
  if (nAnzRollSkip.isNil()) nAnzRollSkip = Value(0);
  if (DeAktiv.isTrue() && !inGateList(nPara)) return Value(1);

  if (nPara.isText()) {
    Value result;
    if (runCommandWord(*this, nPara, nNeueCursorPosition, nAnzRollSkip, okRefreshObjekte, nArgs, result))
      return result;
  }
  int code = inum(nPara);
  // A value that is neither a number nor a word turned into a code reloads the page.
  if (!nPara.isNumber()) code = kRefresh;
  if (!nNeueCursorPosition.isNumber()) nNeueCursorPosition = Value(0);

  Lader l(*this, nNeueCursorPosition, nAnzRollSkip);
  if (!aDaten.isArray() || aDaten.arr().items.empty()) {
    if (!l.setUp(code)) return Value(0);
  }
  if (code == kFilter) {
    cFilter = Value(l.filterText());
    if (cursorRow() > 0 && rowRecno(1) != 0 && num(nNeueCursorPosition) == 0) {
      GoTo(Value(static_cast<long long>(rowRecno(cursorRow()))));
      if (!atEof() && passes()) {
        // Negated, the record number makes placeCursor look for the record instead of a row. It
        // has to be read before the seeks below move the table.
        nNeueCursorPosition = Value(-static_cast<double>(recno()));
        code = kRefresh;
      } else {
        code = key::kHome;
      }
    } else {
      code = key::kHome;
    }
    // The new filter can change the first and last record of the range, so both are sought again
    // before the move.
    SeekEnde();
    SeekAnfang(true);
  }
  // The move must come before fill, because it leaves the table on the record where the page
  // begins.
  if (!l.move(code)) return Value(l.result());
  l.fill();
  l.placeCursor(code, okRefreshObjekte);
  if (okRefreshObjekte && cursorRow() >= 1 && cursorRow() <= static_cast<int>(len(aDaten))) {
    // The table has to stand on the cursor record before the dependent objects are refreshed.
    GoTo(Value(static_cast<long long>(rowRecno(cursorRow()))));
    refreshCursorObjects();
  }
  return Value(0);
}

}  // namespace qx::browser
