// The cursor row: every kind of move (keys, scroll-bar commands, clicks,
// positioning by the row loading) ends in CursorNavigation, which also hands
// the current-browser role between the browsers of a form and repaints the
// old and the new cursor row.  Steuerung is the browser's key entry.
#include "basics/masken/browser/browser.h"
#include "basics/masken/browser/intern.h"
#include "platform/gui/driver.h"
#include "platform/gui/part.h"
#include "platform/gui/queue.h"
#include "platform/lang/eval.h"

namespace qx::browser {

namespace {

// Counts the entries of aBrowser that hold an object; a nil entry keeps its number but does not
// count, so {browser, nil, browser} gives 2.
std::size_t browserCount(const Value& form) {
  std::size_t n = 0;
  const Value all = member(form, "aBrowser");
  for (std::size_t i = 1; i <= len(all); ++i)
    if (at(all, i).isObject()) ++n;
  return n;
}

// The window of the form that owns the browser: events for the browser go
// there, so they reach the form's own thread (never another form's).
gui::PartRef formWindow(const Value& form) {
  if (gui::PartRef w = gui::partOf(member(form, "HauptDialog"))) return w;
  return gui::partOf(variable("oQXHaupt"));
}

void clearTypeAhead() { gui::GuiThread::current().clearKeyboard(); }

}  // namespace

// Without a window from formWindow the event is dropped.
void postToForm(const Value& form, int code, const Value& mp1) {
  if (gui::PartRef w = formWindow(form)) w->post(code, mp1);
}

// Returns 0 when the move is dealt with and nonzero when Steuerung should still offer the key to
// Befehle. A deactivated browser returns 0 too, so its keys are swallowed. Scroll commands are
// turned into key codes and then take the ordinary cursor path at the end; the position codes -1
// and -2 count only without a scroll command.
int MVBrowser::CursorNavigation(Value nTastaturCode, Value aNeueCursorPosition, Value nScrollBefehl) {
  // Copied into a fresh array, because the old row is still needed for the repaint and for undoing
  // a move after aAktCursorPosition has changed.
  const Value old = arr({at(aAktCursorPosition, 1), at(aAktCursorPosition, 2)});
  const int oldRow = inum(at(old, 1));
  if (!aNeueCursorPosition.isArray()) aNeueCursorPosition = arr({Value(0), Value(0)});
  const int scroll = inum(nScrollBefehl);
  const Value f = form();
  if (DeAktiv.isTrue() || !f.isObject()) return 0;

  int keyCode = inum(nTastaturCode);
  if (scroll != 0) {
    switch (scroll) {
      case 1: keyCode = key::kUp; clearTypeAhead(); break;
      case 2: keyCode = key::kDown; clearTypeAhead(); break;
      case 3:
      case 4:
        keyCode = scroll == 3 ? key::kPgUp : key::kPgDn;
        clearTypeAhead();
        // The second clearing drops keys that came in during the wait, so held keys do not page
        // on.
        gui::driver::wait(5);
        clearTypeAhead();
        break;
      case 6:
        // While this flag is off, the setData at the end of this method is skipped, so a cursor
        // move during oVScroll_Go does not shift the thumb being read. The catch turns it on
        // again; otherwise an error would leave the bar no longer following the cursor.
        iVScrollBarAktiv = Value(false);
        try {
          oVScroll_Go(num(call(oVScroll, "getData")));
        } catch (...) {
          iVScrollBarAktiv = Value(true);
          throw;
        }
        iVScrollBarAktiv = Value(true);
        clearTypeAhead();
        return 1;
      case key::kHome: keyCode = key::kHome; break;
      case key::kEnd: keyCode = key::kEnd; break;
      default: return 0;  // 5: the thumb is being dragged
    }
  }

  if (scroll == 0 && (keyCode == -1 || keyCode == -2)) {
    // Code -2 also makes this browser the current one. The former one keeps its bar only with
    // MultipleBrowser. This has to precede the repaint below, which compares nNrAktBrowser with
    // nNr.
    if (keyCode == -2) {
      const int current = inum(member(f, "nNrAktBrowser"));
      if (current > 0 && current != inum(nNr)) {
        const Value other = at(member(f, "aBrowser"), static_cast<std::size_t>(current));
        if (MVBrowser* o = browserOf(other)) {
          o->ZeileInverse(Value(member(f, "MultipleBrowser").isTrue()), Value(), Value());
          o->okBrowserBalken = Value(false);
        }
        setMember(f, "nNrAktBrowser", nNr);
        okBrowserBalken = Value(true);
      }
    }
    const int target = inum(at(aNeueCursorPosition, 1));
    if (target >= 1 && target <= stopRow()) {
      aAktCursorPosition = arr({Value(target), at(aNeueCursorPosition, 2)});
    } else if (target > 0 && target == displayRows() && rowRecno(displayRows()) != 0) {
      // The target is the last display row, beyond the reachable ones. With 19 rows and 18
      // reachable, target 19 puts the cursor on 18 and posts a Down, which then goes to load
      // because row 18 is the stop row.
      aAktCursorPosition = arr({Value(stopRow()), at(aAktCursorPosition, 2)});
      postToForm(f, gui::ev::kKeyboard, Value(key::kDown));
    }
    // No usable row: the old position comes back, but a change of the current browser made above
    // stays.
    if (cursorRow() == 0 || cursorRow() > static_cast<int>(len(aDaten))) {
      aAktCursorPosition = old;
      return 1;
    }
  } else if (scroll == 0 && (keyCode == key::kLeft || keyCode == key::kRight) && browserCount(f) > 1) {
    const Value all = member(f, "aBrowser");
    const int before = inum(member(f, "nNrAktBrowser"));
    const int step = keyCode == key::kRight ? 1 : -1;
    // Walks in the key's direction without wrapping round, past nil entries, browsers of status 1
    // and hidden ones. With browser 2 hidden, Right goes from 1 to 3; if none is found, nothing
    // changes.
    for (int n = before + step; n >= 1 && n <= static_cast<int>(len(all)); n += step) {
      MVBrowser* cand = browserOf(at(all, static_cast<std::size_t>(n)));
      if (!cand || inum(cand->nStatus) == 1) continue;
      const Value dialog = cand->oDialog;
      if (!forms::obj::hasMethod(dialog, "isVisible") || !call(dialog, "isVisible").isTrue()) continue;
      setMember(f, "nNrAktBrowser", cand->nNr);
      break;
    }
    if (inum(member(f, "nNrAktBrowser")) != before) {
      ZeileInverse(Value(member(f, "MultipleBrowser").isTrue()), Value(oldRow), Value());
      if (MVBrowser* now = browserOf(at(all, static_cast<std::size_t>(inum(member(f, "nNrAktBrowser"))))))
        now->ZeileInverse(Value(true), Value(), Value(2));
    }
    return 1;
  } else if (scroll == 0 && (keyCode == key::kLeft || keyCode == key::kRight) && oHScroll.isObject()) {
    const double data = num(call(oHScroll, "getData")) + (keyCode == key::kRight ? 10 : -10);
    call(oHScroll, "setData", {Value(data)});
    const Value range = member(oHScroll, "range");
    const Value handler = member(oHScroll, "scroll");
    // Position 0 with a range ending at 0 means there is nothing to scroll, so the handler is not
    // run.
    if (!(num(call(oHScroll, "getData")) == 0 && num(at(range, 2)) == 0) && handler.isBlock()) {
      lang::ArgList args({arr({call(oHScroll, "getData"), Value(0)}), Value(), oHScroll});
      lang::evalBlock(handler, args);
    }
    return 0;
  } else {
    const int row = cursorRow();
    if (row == 0) return 1;
    if (keyCode == key::kUp && row > 1 && row <= stopRow()) {
      aAktCursorPosition = arr({Value(row - 1), at(aAktCursorPosition, 2)});
    } else if (keyCode == key::kDown && row > 0 && row < stopRow()) {
      aAktCursorPosition = arr({Value(row + 1), at(aAktCursorPosition, 2)});
    } else {
      // Reached by Up on row 1, Down on the stop row and all other keys. A nonzero result from
      // load passes the key on to the caller.
      Value r = load(Value(keyCode), 0);
      if (num(r) != 0) return keyCode;
    }
  }

  // Repaint: the old row without the bar, the new one with it.
  if (oldRow > 0) {
    const Value cells = at(aObjZeilenSpalten, static_cast<std::size_t>(oldRow));
    for (std::size_t c = 1; c <= len(cells); ++c) {
      const Value cell = at(cells, c);
      // Cells with changing attributes are refreshed before the bar is taken off them.
      if (member(cell, "ReFreshAttribute").isTrue()) RefreshCelle(cell, oldRow, static_cast<int>(c), false);
      Inverse(cell, false, Value(), Value(), Value(), Value(), Value(oldRow), Value());
    }
  }
  // The table follows the cursor before the refresh objects run, so they work on the new row's
  // record.
  GoTo(Value(static_cast<long long>(rowRecno(cursorRow()))));
  const int row = cursorRow();
  if (row >= 1 && row <= stopRow() && inum(nStatus) != 1) {
    if (inum(member(f, "nNrAktBrowser")) == inum(nNr)) {
      ZeileInverse(Value(true), Value(), Value(2));
      // Only the current browser refreshes these objects; with MultipleBrowser the others just
      // show their bar.
      refreshCursorObjects();
    } else if (member(f, "MultipleBrowser").isTrue()) {
      ZeileInverse(Value(true), Value(), Value(2));
    }
  }
  if (!oVScroll.isNil() && iVScrollBarAktiv.isTrue()) callIfMethod(oVScroll, "setData", {Value(oVScroll_CurrentPos())});
  return 0;
}

void MVBrowser::Steuerung(const Value& nTastaturCode) {
  if (inum(nStatus) == 3) return;
  // Tab leaves the list for the entry mask, to its last focused element or else through GoEdit. It
  // never reaches the cursor or the commands, even when there is no mask to go to.
  if (inum(nTastaturCode) == key::kTab) {
    const Value emask = member(form(), "oEmask");
    if (emask.isObject() && inum(member(emask, "nStatus")) != 1) {
      const Value last = member(emask, "oLastFocus");
      if (gui::PartRef p = gui::partOf(last))
        gui::GuiThread::current().setFocus(p);
      else
        call(emask, "GoEdit", {Value(), Value(0), Value(1)});
    }
    return;
  }
  if (CursorNavigation(nTastaturCode, Value(), Value()) != 0) {
    lang::ArgList a({nTastaturCode});
    Befehle(a);
  }
}

}  // namespace qx::browser
