// Browser access functions for mask texts: see browserzugriff.h.
#include "basics/masken/service/browserzugriff.h"

#include "basics/masken/service/util.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"

namespace qx::service {

namespace {

// Anything but an array counts as length 0, so the loops and range checks below need no test of
// their own.
std::size_t lengthOf(const Value& v) { return v.isArray() ? v.arr().items.size() : 0; }

// Has the browser a cursor row among its loaded rows?  Its record number
// goes to recno.
bool cursorRecno(const Value& browser, Value& recno) {
  const Value row = item(memberOrNil(browser, "aAktCursorPosition"), 1);
  const Value rows = memberOrNil(browser, "aDaten");
  // The row counts from 1 and must lie within the loaded rows; with 20 rows, 0 and 21 are refused
  // and recno stays as it was.
  if (!row.isNumber() || row.asDouble() < 1 || row.asDouble() > static_cast<double>(lengthOf(rows))) return false;
  // A loaded row carries its record number in first place.
  recno = item(item(rows, static_cast<std::size_t>(row.asInt())), 1);
  return true;
}

}  // namespace

int Projekt_BrowserNr(std::string_view cRubrik) {
  const Value browsers = memberOrNil(currentForm(), "aBrowser");
  for (std::size_t n = 1; n <= lengthOf(browsers); ++n) {
    const Value name = memberOrNil(item(browsers, n), "cRubrik");
    if (name.isText() && name.text() == cRubrik) return static_cast<int>(n);
  }
  // Also the answer when no name matches or the form has no browsers, so a 1 does not prove that
  // the section was found.
  return 1;
}

Value Projekt_RefreshBrowserRecno() {
  const Value form = currentForm();
  const Value browsers = memberOrNil(form, "aBrowser");
  for (std::size_t n = 1; n <= lengthOf(browsers); ++n) {
    const Value browser = item(browsers, n);
    if (!browser.isObject()) continue;
    Value recno;
    // Sends the browser to the record it already has under its cursor; one without a valid cursor
    // row is left alone.
    if (cursorRecno(browser, recno)) callMethod(browser, "goto", {recno});
  }
  return memberOrNil(form, "nNrAktBrowser");
}

Value QxBrowserAktCursorRecno(const Value& nBr) {
  const Value form = currentForm();
  const Value number = nBr.isNil() ? Value(1) : nBr;
  const Value browsers = memberOrNil(form, "aBrowser");
  const Value focus = memberOrNil(form, "nNrAktBrowser");
  if (!number.isNumber() || number.asDouble() < 1 || number.asDouble() > static_cast<double>(lengthOf(browsers)))
    return Value(0);
  // The current browser answers 0 just like a number out of range: with browser 2 current, 2 gives
  // 0 and 1 gives the record under its cursor.
  if (focus.isNumber() && focus.asDouble() == number.asDouble()) return Value(0);
  const Value browser = item(browsers, static_cast<std::size_t>(number.asInt()));
  Value recno;
  return browser.isObject() && cursorRecno(browser, recno) ? recno : Value(0);
}

Value QxBrowserInvers(const Value& okInvers) { return okInvers.isNil() ? Value(false) : okInvers; }

QX_FUNCTION(Projekt_BrowserNr) { return Value(Projekt_BrowserNr(lang::args::textOr(args[0]))); }

QX_FUNCTION(Projekt_RefreshBrowserRecno) { return Projekt_RefreshBrowserRecno(); }

QX_FUNCTION(QxBrowserAktCursorRecno) { return QxBrowserAktCursorRecno(args[0]); }

QX_FUNCTION(QxBrowserInvers) { return QxBrowserInvers(args[0]); }

}  // namespace qx::service
