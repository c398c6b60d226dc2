// Cells and rows: a cell brought up to date from the row buffer, the mouse
// handlers of a row's elements, the page position after a command, and the
// colours of the cursor bar, of normal rows and of row stripes.  Colours are
// mask colour numbers, turned into GUI colour codes by the mask colour table.
#include "basics/masken/browser/browser.h"
#include "basics/masken/browser/intern.h"
#include "platform/gui/part.h"
#include "platform/gui/queue.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::browser {

namespace {

// The first entry of aInvert switches the stripes on; entries 2 and 3 are the colours of even and
// odd rows. Without an array there are no stripes.
bool stripesOn(const MVBrowser& b) { return b.aInvert.isArray() && at(b.aInvert, 1).isTrue(); }

// The stripe colour (a GUI colour code) of display row r.
Value stripeColour(const MVBrowser& b, int row) { return colourOfNumber(at(b.aInvert, row % 2 == 0 ? 2 : 3)); }

std::string colourExpr(const Value& e) { return txt(member(e, "cMacroFarbe")); }
// A colour expression in parentheses marks an element whose background the stripes must leave
// alone.
bool fixedColour(const Value& e) { return startsWith(colourExpr(e), "("); }

// A nil colour leaves the element's present colour untouched.
void setBG(const Value& e, const Value& colour) {
  if (!colour.isNil()) callIfMethod(e, "setColorBG", {colour});
}
void setFG(const Value& e, const Value& colour) {
  if (!colour.isNil()) callIfMethod(e, "setColorFG", {colour});
}

// "&" is the mnemonic mark of captions: a single one is doubled so that it
// shows; a text that already holds "&&" is taken as written.
std::string ampersands(const std::string& s) {
  // "A & B" becomes "A && B", while "A && B & C" stays as it is, its single mark included.
  if (!contains(s, "&") || contains(s, "&&")) return s;
  std::string out;
  for (char c : s) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

}  // namespace

// Brings the cell in display row x1, column y1 (both from 1) up to date from aDaten, where a row
// is {record number, cells} and a cell's first entry is its content. Elements with
// ReFreshAttribute refresh themselves, painted ones are drawn through Obj_paint, and the rest get
// a caption.
int MVBrowser::RefreshCelle(const Value& oObj, int x1, int y1, bool okNichtDarstellen) {
  const bool painted = isPainted(oObj);
  const Value cols = at(at(aDaten, static_cast<std::size_t>(x1)), 2);
  const Value cell = at(cols, static_cast<std::size_t>(y1));
  Value inhalt;
  // A row not yet filled or with too few columns shows as a blank and is passed on as not to be
  // displayed.
  if (static_cast<int>(len(cols)) < y1 || !cell.isArray() || len(cell) == 0) {
    inhalt = Value(" ");
    okNichtDarstellen = true;
  } else {
    inhalt = at(cell, 1);
  }
  lang::PrivateScope scope;
  // Expressions evaluated during the refresh can read the content as xInhalt; the scope removes it
  // on every way out.
  lang::declarePrivate("xInhalt", inhalt);

  if (member(oObj, "ReFreshAttribute").isTrue() && !painted) {
    const std::uint32_t rec = rowRecno(x1);
    // The element's own refresh may read fields, so the table has to stand on this row's record.
    // It is moved only if it stands elsewhere.
    if (recno() != rec || atEof()) GoTo(Value(static_cast<long long>(rec)));
    call(oObj, "Refresh", {inhalt, Value(okNichtDarstellen)});
    const Value kids = childrenOf(oObj);
    for (std::size_t i = 1; i <= len(kids); ++i)
      if (startsWith(classOf(at(kids, i)), "Qx")) call(at(kids, i), "Refresh", {Value(), Value(okNichtDarstellen)});
  } else if (inhalt.isText()) {
    const std::string text = ampersands(inhalt.text());
    if (painted) {
      const bool stripes = stripesOn(*this);
      if (stripes && !forms::obj::call(oDisplayDaten, "isVisible").isTrue()) setBG(oObj, stripeColour(*this, x1));
      setMember(oObj, "Caption", Value(text));
      // A nil colour tells a fixed-colour cell, or a browser without stripes, apart from one that
      // needs its stripe colour.
      const Value colour = stripes && !fixedColour(oObj) ? stripeColour(*this, x1) : Value();
      callIfThere("Obj_paint", {oObj, Value(okNichtDarstellen ? 9 : 1), colour});
      return 0;
    }
    call(oObj, "setCaption", {Value(rtrim(text))});
  } else if (inhalt.isNumber()) {
    call(oObj, "setCaption", {inhalt});
    // A zero is hidden rather than shown as 0, so a later non-zero value has to show the element
    // again.
    call(oObj, inhalt.asDouble() == 0 ? "hide" : "show");
  }
  // Runs after the content is set, for elements that aren't painted; painted cells have already
  // returned with their stripe colour.
  if (stripesOn(*this) && !painted && hasMember(oObj, "cMacroFarbe") && !fixedColour(oObj)) {
    const Value colour = stripeColour(*this, x1);
    setBG(oObj, colour);
    const Value kids = childrenOf(oObj);
    for (std::size_t i = 1; i <= len(kids); ++i) {
      const Value k = at(kids, i);
      if (startsWith(classOf(k), "QxStatic") && !fixedColour(k)) setBG(k, colour);
    }
  }
  return 0;
}

// A click on a row hands the keyboard to the list: the row cells take no
// focus themselves, so without this the keys typed next (a command key
// such as F6) would still reach the entry field the focus was in, not the
// commands of the row just clicked.  The browser's element takes the focus
// unless the focus already is inside it.
void MVBrowser::keysToList() {
  gui::PartRef element = gui::partOf(oDialog.get());
  if (!element || element->status() != 1 || !element->acceptsFocus()) return;
  gui::GuiThread& thread = gui::GuiThread::current();
  for (gui::PartRef p = thread.focus(); p; p = p->parent())
    if (p == element) return;
  thread.setFocus(element);
}

// Gives an element and, by recursion, its children the same row and column, so that a click on a
// nested part selects the cell around it. Check boxes only store the position, and with nStatus 1
// no click handlers are set.
void MVBrowser::LinkeMausKlick(const Value& oObj, int nZeile, int nSpalte) {
  if (!oObj.isObject()) return;
  const std::string cls = classOf(oObj);
  if (cls == "QxOkCheckBox") {
    setMember(oObj, "aBrowserPos", arr({Value(nZeile), Value(nSpalte)}));
  } else if (inum(nStatus) != 1) {
    // The block keeps the display row and column, not a record number, so it stays right when the
    // page scrolls and the row shows another record.
    Value click = blockFor(*this, [nZeile, nSpalte](MVBrowser& b, lang::Args&) {
      const int r = b.CursorNavigation(Value(-2), arr({Value(nZeile), Value(nSpalte)}), Value(0));
      b.keysToList();
      return Value(r);
    });
    // The class name is looked up in the list, so an empty name has to be excluded first. These
    // classes take the click on their drawing area and get no double-click handler here.
    if (!cls.empty() && contains("QxBild QxDialog", cls)) {
      setMember(member(oObj, "drawingArea"), "lbClick", click);
    } else {
      setMember(oObj, "lbClick", click);
      setMember(oObj, "lbDblClick", blockFor(*this, [](MVBrowser& b, lang::Args&) {
                  return call(b.self(), "Befehle", {Value(kDoubleClick)});
                }));
    }
  }
  const Value kids = childrenOf(oObj);
  for (std::size_t i = 1; i <= len(kids); ++i) LinkeMausKlick(at(kids, i), nZeile, nSpalte);
}

// Works out how to show the record R the table stands on, as {move code, cursor value}. Code 0
// means the page can stay, and a negative second value carries R itself. The table may be left on
// another record.
Value MVBrowser::SatzPositionierung(bool iPosUnverAendert) {
  auto qualifies = [this] { return condition() && passes(); };
  const std::uint32_t R = recno();
  const int row = cursorRow();
  if (row == 0 || (row == 1 && rowRecno(1) == 0)) return arr({Value(key::kHome), Value(1)});
  if (R == rowRecno(row) && iPosUnverAendert) return arr({Value(0), Value(0)});
  if (!qualifies()) return arr({Value(0), Value(0)});
  skip(0);
  if (!qualifies()) return arr({Value(key::kEnd), Value(0)});
  GoTo(Value(static_cast<long long>(R)));
  // Without a qualifying predecessor R is the first record, so Home shows it in row 1.
  skip(-1);
  if (atBof() || !qualifies()) return arr({Value(key::kHome), Value(1)});
  const std::uint32_t before = recno();
  // If the predecessor is on the page, the page is kept and only R is handed back.
  for (int r = 1; r <= static_cast<int>(len(aDaten)); ++r)
    if (rowRecno(r) == before) return arr({Value(0), Value(-static_cast<double>(R))});
  // Otherwise the page start is sought further back. With the cursor on row 3 the table ends on
  // the fourth record before R, or on the last qualifying one if the range ends earlier.
  for (int step = 0; step < row; ++step) {
    const std::uint32_t remembered = recno();
    skip(-1);
    if (atBof() || !qualifies()) {
      GoTo(Value(static_cast<long long>(remembered)));
      return arr({Value(kPosition), Value(-static_cast<double>(R))});
    }
  }
  return arr({Value(kPosition), Value(-static_cast<double>(R))});
}

// Draws the bar on a row or takes it off. A nil first argument means draw, and a row that isn't a
// number means the cursor row.
int MVBrowser::ZeileInverse(const Value& InVerseArg, const Value& nZeileArg, const Value& nStatusArg) {
  const Value white = colourOfNumber(Value(6));
  Value bar = at(aBalkenFarbe, 1);
  const bool inverse = InVerseArg.isNil() || InVerseArg.isTrue();
  const int row = nZeileArg.isNumber() ? inum(nZeileArg) : cursorRow();
  const int status = inum(nStatusArg);
  // Also covers a page whose row elements have been dropped and not yet built again.
  if (row < 1 || row > static_cast<int>(len(aObjZeilenSpalten)) || row > displayRows()) return 0;
  const Value f = form();
  if (member(f, "MultipleBrowser").isTrue()) {
    bool entryFocus = false;
    if (status == 2) {
      gui::PartRef focus = gui::GuiThread::current().focus();
      entryFocus = focus && startsWith(std::string(focus->className()), "EMASK_");
    }
    const bool notCurrent = inum(nNr) != inum(member(f, "nNrAktBrowser"));
    // The second bar colour marks a list that doesn't have the keyboard: another browser is
    // current, status 1 asks for it, or with status 2 the focus is in an entry field.
    if ((notCurrent || status == 1 || (status == 2 && entryFocus)) && (inverse || status > 0)) bar = at(aBalkenFarbe, 2);
  }
  const Value cells = at(aObjZeilenSpalten, static_cast<std::size_t>(row));
  for (std::size_t c = 1; c <= len(cells); ++c) {
    if (inverse)
      Inverse(at(cells, c), true, bar, Value(), Value(), Value(), Value(), Value());
    else
      Inverse(at(cells, c), false, Value(), Value(), Value(), Value(), Value(row), white);
  }
  // Entry 3 remembers the bar colour used last; Inverse() falls back on it when called without a
  // background colour.
  if (inverse && aBalkenFarbe.isArray() && len(aBalkenFarbe) >= 3) aBalkenFarbe.arr().items[2] = bar;
  return 0;
}

// Colours one element and then its children. nColorBG and nColorFG are mask colour numbers, nBG
// and nFG the GUI codes made from them. nBZeile is the display row for the stripes and is given
// when the bar is taken off.
int MVBrowser::Inverse(const Value& oObj, bool InVerse, const Value& nColorBGArg, const Value& nColorFGArg,
                       const Value& nBGArg, const Value& nFGArg, const Value& nBZeile, const Value& nWhiteArg) {
  if (!oObj.isObject()) return 0;
  const Value nColorBG = nColorBGArg.isNil() ? at(aBalkenFarbe, 3) : nColorBGArg;
  const Value nColorFG = nColorFGArg.isNil() ? Value(6) : nColorFGArg;
  const Value nBG = nBGArg.isNil() ? colourOfNumber(nColorBG) : nBGArg;
  const Value nFG = nFGArg.isNil() ? colourOfNumber(nColorFG) : nFGArg;
  const Value nWhite = nWhiteArg.isNil() ? colourOfNumber(Value(6)) : nWhiteArg;
  const int stripeRow = inum(nBZeile);
  const bool okFarbe = hasMember(oObj, "cMacroFarbe");
  const std::string bgExpr = okFarbe ? colourExpr(oObj) : std::string();
  const bool stripe = okFarbe && stripeRow > 0 && stripesOn(*this) && !startsWith(bgExpr, "(");

  // Six characters are enough for the lookup: "QxOkCheckBox" is cut to "QxOkCh" and any entry
  // field class to "EMASK_", both found in the list, so these keep their colours. "QxStatic" gives
  // "QxStat", which isn't found, and is coloured.
  const std::string cls = classOf(oObj).substr(0, 6);
  if (!contains("EMASK_,QxOkCheckBox", cls) || cls.empty()) {
    if (isPainted(oObj)) {
      if (InVerse)
        callIfThere("Obj_paint", {oObj, Value(2), nBG});
      else if (okFarbe && !trim(bgExpr).empty())
        callIfThere("Obj_paint", {oObj, Value(1), colourOfExpr(bgExpr)});
      else
        callIfThere("Obj_paint", {oObj, Value(1), stripe ? stripeColour(*this, stripeRow) : nWhite});
    } else if (InVerse) {
      if (okFarbe) {
        // Only an element without a background of its own, or with colour 6, takes the bar colour;
        // another colour stays visible under the bar.
        if (trim(bgExpr).empty() || num(lang::eval(bgExpr)) == 6) setBG(oObj, nBG);
        const bool hasFg = hasMember(oObj, "cMacroFarbeSchrift");
        const std::string fgExpr = hasFg ? txt(member(oObj, "cMacroFarbeSchrift")) : std::string();
        const std::string fgUpper = upper(fgExpr);
        // The call gets the argument .t. so that the expression gives its colour for the bar. The
        // name with its brackets has 17 characters and the replacement 20, so the search goes on
        // behind the inserted text.
        if (contains(fgUpper, "QXBROWSERINVERS()")) {
          std::string t = fgUpper;
          for (std::size_t p = t.find("QXBROWSERINVERS()"); p != std::string::npos;
               p = t.find("QXBROWSERINVERS()", p + 20))
            t.replace(p, 17, "QXBROWSERINVERS(.t.)");
          setFG(oObj, colourOfExpr(t));
        } else if (trim(fgExpr).empty() || contains(fgExpr, "QxBrowserAktCursorRecno") ||
                   num(lang::eval(fgExpr)) == 10) {
          setFG(oObj, nFG);
          // nInverse notes that the text colour was changed for the bar; taking the bar off sets
          // it back to 0.
          if (num(member(oObj, "nInverse")) == 0 && hasMember(oObj, "nInverse")) setMember(oObj, "nInverse", Value(1));
        }
      } else {
        setBG(oObj, nBG);
        setFG(oObj, nFG);
      }
    } else {
      setBG(oObj, okFarbe && !trim(bgExpr).empty() ? colourOfExpr(bgExpr) : nWhite);
      const std::string fgExpr = txt(member(oObj, "cMacroFarbeSchrift"));
      if (!trim(fgExpr).empty()) {
        setFG(oObj, colourOfExpr(fgExpr));
        if (num(member(oObj, "nInverse")) == 1) setMember(oObj, "nInverse", Value(0));
      } else {
        setFG(oObj, colourOfNumber(Value(10)));
      }
      // Has to come last, since it replaces the background set above for elements whose colour
      // isn't fixed.
      if (stripe) setBG(oObj, stripeColour(*this, stripeRow));
    }
  }
  const Value kids = childrenOf(oObj);
  // The children get the colour numbers and work out the GUI codes again. This also reaches the
  // children of elements that were left uncoloured above.
  for (std::size_t i = 1; i <= len(kids); ++i)
    Inverse(at(kids, i), InVerse, nColorBG, nColorFG, Value(), Value(), nBZeile, nWhite);
  return 0;
}

}  // namespace qx::browser
