// Browser_Start wires a form's browsers once the form is built (scroll bars,
// header, commands), loads their first pages and applies what a previous
// build left (search results, filters, markings, go-to entries).
// Browser_Ende undoes a temporary sort, gives the table its index order back
// and saves the markings for the caller of the form.
#include <cmath>

#include "basics/function/ini/ini.h"
#include "basics/masken/browser/browser.h"
#include "basics/masken/browser/intern.h"
#include "platform/gui/part.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::browser {

namespace {

// The horizontal scroll bar moves the data area sideways.
void wireHScroll(MVBrowser& b) {
  // Both kinds of bar move the data area by setting its x position and keeping its y. They differ
  // in where x comes from: the touch bar supplies it as nDotRasterPos, the ordinary bar's step
  // number is converted in the block below.
  setMember(b.oHScroll, "oBrowser", b.self());
  const Value form = b.form();
  const double raster = num(at(member(form, "aRaster"), 1), 8);
  const Value dataSize = callIfMethod(b.oDisplayDaten, "currentSize");
  const Value displaySize = callIfMethod(b.oDisplay, "currentSize");
  if (classOf(b.oHScroll) == "QxScrollbarTouch") {
    call(b.oHScroll, "setRange", {arr({Value(1), Value(100)}), at(dataSize, 1)});
    setMember(b.oHScroll, "scroll", blockFor(b, [](MVBrowser& br, lang::Args&) {
                const Value pos = callIfMethod(br.oDisplayDaten, "currentPos");
                callIfMethod(br.oDisplayDaten, "setPos", {arr({member(br.oHScroll, "nDotRasterPos"), at(pos, 2)})});
                callIfMethod(member(member(br.form(), "HauptDialog"), "drawingArea"), "invalidateRect");
                return Value();
              }));
    return;
  }
  // A step is counted as 2.5 raster units but moves 3, so on a longer range the last steps run
  // past the end and are held there by the limit in the block. With raster 8, data width 1000 and
  // display width 600 there are 400 / 20 = 20 steps; step 20 asks for x = -456 and gets -400.
  const double steps = std::floor((num(at(dataSize, 1)) - num(at(displaySize, 1))) / (raster * 2.5));
  callIfMethod(b.oHScroll, "setRange", {arr({Value(1), Value(steps)})});
  callIfMethod(b.oHScroll, "setData", {Value(1)});
  // raster is captured by value because the block runs after this function has returned. The
  // widths are read again on every scroll, so a size changed since the start counts.
  setMember(b.oHScroll, "scroll", blockFor(b, [raster](MVBrowser& br, lang::Args&) {
              const double value = num(call(br.oHScroll, "getData"), 1);
              double x = -(value - 1) * (raster * 3);
              const double dataW = num(at(callIfMethod(br.oDisplayDaten, "currentSize"), 1));
              const double dispW = num(at(callIfMethod(br.oDisplay, "currentSize"), 1));
              // Keeps the right edge of the data from moving left of the display's right edge.
              if (dataW + x < dispW) x = dispW - dataW;
              const Value pos = callIfMethod(br.oDisplayDaten, "currentPos");
              callIfMethod(br.oDisplayDaten, "setPos", {arr({Value(x), at(pos, 2)})});
              callIfMethod(member(member(br.form(), "HauptDialog"), "drawingArea"), "invalidateRect");
              return Value();
            }));
}

// The click handler goes on the element, or on the drawing area of picture
// and area elements.
void putClick(const Value& element, const Value& block) {
  // An element without a class name has to be ruled out first, since an empty text would count as
  // contained in the list.
  const std::string cls = classOf(element);
  if (!cls.empty() && contains("QxBild QxDialog", cls))
    setMember(member(element, "drawingArea"), "lbClick", block);
  else
    setMember(element, "lbClick", block);
}

// Gives nil unless the variable holds an array, so callers can use isArray to tell whether results
// are to be handed over at all.
Value vordefList() {
  Value v = variable("aVordefXFinderDatei");
  return v.isArray() ? v : Value();
}

}  // namespace

// A start number above 1 leaves the browsers before it unwired and unloaded, while the go-to
// entries at the end may still address any browser of the form. Without a numeric argument the
// start is at 1.
void Browser_Start(const Value& oProjekt, const Value& nVonNrArg) {
  const int nVonNr = nVonNrArg.isNumber() ? inum(nVonNrArg) : 1;
  // Entries already set on the form take precedence; the form's INI is asked when there are none.
  if (len(member(oProjekt, "aBrowserInfoGoTo")) == 0) {
    const Value goTo = INIFind(member(oProjekt, "aProjINI"), Value("HAUPTMASKE"), "BROWSERINFOGOTO");
    if (goTo.isArray()) setMember(oProjekt, "aBrowserInfoGoTo", goTo);
  }
  int nErsterBrowser = 0;
  const Value browsers = member(oProjekt, "aBrowser");
  for (int n = nVonNr; n <= static_cast<int>(len(browsers)); ++n) {
    MVBrowser* b = browserOf(at(browsers, static_cast<std::size_t>(n)));
    if (!b) continue;  // numbers without a browser are gaps, passed over
    Browser_SetSize(b->self());
    if (!b->oHScroll.isNil()) wireHScroll(*b);
    const Value refresh = keyValue(*b, "REFRESH-OBJEKTE");
    // Anything but an array is replaced by an empty one, because the cursor function case below
    // appends to it.
    Value found = callIfThere("Projekt_SucheObjekt", {oProjekt, refresh});
    b->aRefreshCursorObjekte = found.isArray() ? found : Value::newArray();
    b->cCursorfunktion = Value(keyText(*b, "REFRESH-FUNKTION"));
    // With a cursor function the browser refreshes itself with the objects:
    // its own entry is nil (the browser holding itself would be kept for
    // good), refreshCursorObjects takes the browser for it.
    if (!trim(b->cCursorfunktion.text()).empty()) b->aRefreshCursorObjekte.arr().items.emplace_back();
    b->aKopfSortierung = keyValue(*b, "KOPF-SORTIERUNG");
    if (!b->aKopfSortierung.isArray()) b->aKopfSortierung = Value::newArray();
    Value ordered = callIfThere("Projekt_SpaltenReihenfolge", {b->aSortCaption, b->aKopfSortierung});
    if (ordered.isArray()) b->aKopfSortierung = ordered;

    b->load(Value(0), 1);

    if (!b->oVScroll.isNil()) {
      setMember(b->oVScroll, "oBrowser", b->self());
      setMember(b->oVScroll, "scroll", call(b->self(), "_CursorNavigation", {b->self()}));
      b->iVScrollBarAktiv = Value(true);
      callIfMethod(b->oVScroll, "setData", {Value(b->oVScroll_CurrentPos())});
    }
    // The position among the header's children is the column number handed to the sort, so the
    // elements must stand in column order.
    const Value heads = childrenOf(b->oKopfDaten);
    for (std::size_t i = 1; i <= len(heads); ++i)
      putClick(at(heads, i), call(b->self(), "_Sort", {Value(static_cast<long long>(i))}));

    // The first fitting entry wins. One with nil as its number fits whichever browser is being
    // started, so it hides a later entry meant for this browser alone.
    const Value formCommands = member(oProjekt, "aBefehle");
    for (std::size_t i = 1; i <= len(formCommands); ++i) {
      const Value e = at(formCommands, i);
      if (txt(at(e, 1)) == "BROWSER" && (at(e, 2).isNil() || inum(at(e, 2)) == n)) {
        b->aBefehle = e;
        break;
      }
    }
    // The entry's leading word and browser number are passed over because they are not arrays. k
    // still counts them, so the first command after them is number 3.
    for (std::size_t k = 1; k <= len(b->aBefehle); ++k) {
      const Value e = at(b->aBefehle, k);
      if (e.isArray() && at(e, 1).isObject())
        putClick(at(e, 1),
                 call(b->self(), "_Befehle", {at(e, 2), at(e, 3), at(e, 4), Value(static_cast<long long>(k))}));
    }

    // Two forms are accepted: a single text is a result file for browser 1, otherwise entries
    // {cRubrik, word, value, value} are matched by cRubrik. Browser_Ende writes the second form,
    // for example {cRubrik, "DBF", file, 0, 0}, which reopens that file here.
    const Value vordef = vordefList();
    if (len(vordef) > 0) {
      if (len(vordef) == 1 && n == 1 && at(vordef, 1).isText()) {
        if (!at(vordef, 1).text().empty()) {
          Value file = at(vordef, 1), none(0);
          b->Datenladen(Value("DBF"), file, none, false);
        }
      } else {
        for (std::size_t i = 1; i <= len(vordef); ++i) {
          const Value e = at(vordef, i);
          if (e.isArray() && txt(at(e, 1)) == txt(b->cRubrik)) {
            Value c = at(e, 3), r = at(e, 4);
            b->Datenladen(at(e, 2), c, r, false);
            break;
          }
        }
      }
    }
    if (forms::obj::hasMethod(b->oDisplayDaten, "isVisible") && !call(b->oDisplayDaten, "isVisible").isTrue())
      call(b->oDisplayDaten, "show");
    // The page is already loaded at this point, so it is loaded again once the markings are in
    // place.
    const Value marks = member(oProjekt, "aBrowserMarkierung");
    for (std::size_t i = 1; i <= len(marks); ++i) {
      const Value e = at(marks, i);
      if (e.isArray() && txt(at(e, 1)) == txt(b->cRubrik)) {
        b->aMarkierung = at(e, 2).isArray() ? at(e, 2) : Value::newArray();
        b->load(Value(0));
        break;
      }
    }
    // Remembers the lowest browser number whose nStatus is not 1; it stays 0 when there is none,
    // and MultipleBrowser is then left untouched.
    if (nErsterBrowser == 0 && inum(b->nStatus) != 1) nErsterBrowser = n;
  }
  setMember(oProjekt, "nNrAktBrowser", Value(nErsterBrowser));
  // Runs after the loop, when the browsers are wired and hold their first pages. An entry is
  // {number, word, value, value} with the last two optional; a number out of range or without a
  // browser is skipped.
  const Value goTo = member(oProjekt, "aBrowserInfoGoTo");
  for (std::size_t i = 1; i <= len(goTo); ++i) {
    const Value e = at(goTo, i);
    const int n = inum(at(e, 1));
    MVBrowser* b = n >= 1 && n <= static_cast<int>(len(browsers)) ? browserOf(at(browsers, static_cast<std::size_t>(n)))
                                                                   : nullptr;
    if (!b || len(e) < 2) continue;
    Value c = len(e) >= 3 ? at(e, 3) : Value(), r = len(e) >= 4 ? at(e, 4) : Value();
    b->Datenladen(at(e, 2), c, r, false);
  }
  if (nErsterBrowser > 0) setMember(oProjekt, "MultipleBrowser", Value(true));
  // Emptied after use so that a later start does not apply the same entries again; with the list
  // empty, that start looks in the INI.
  setMember(oProjekt, "aBrowserInfoGoTo", Value::newArray());
}

void Browser_Ende(const Value& oProjekt) {
  // The old entries are dropped before new ones are collected. Where the variable does not exist,
  // vordef is nil and no results are recorded, but the rest of the clean-up still runs.
  if (lang::variableExists("aVordefXFinderDatei"))
    lang::setVariable("aVordefXFinderDatei", Value::newArray());
  Value vordef = vordefList();
  // Collected up front in the layout Browser_Start reads, with cRubrik first, so that the loop
  // over the browsers can pick its entry by name.
  std::vector<Value> mitFilter;
  const Value hidden = member(oProjekt, "aVerdeckteObjekte");
  for (std::size_t i = 1; i <= len(hidden); ++i) {
    const Value e = at(hidden, i);
    MVBrowser* b = browserOf(member(at(e, 1), "oBrowser"));
    const Value info = at(e, 3);
    if (b && info.isArray()) mitFilter.push_back(arr({b->cRubrik, at(info, 1), at(info, 2), at(info, 3)}));
  }
  const Value browsers = member(oProjekt, "aBrowser");
  for (std::size_t n = 1; n <= len(browsers); ++n) {
    MVBrowser* b = browserOf(at(browsers, n));
    if (!b) continue;
    // The entry must be built before the alias is set back, as the fallback file name is made from
    // the result table's alias. Afterwards cAlias names the source table again, which the steps
    // below work on.
    if (b->xfinder.isTrue()) {
      if (vordef.isArray())
        vordef.arr().items.push_back(arr({b->cRubrik, Value("DBF"),
                                          Value(b->resultFile.empty()
                                                    ? txt(variable("cQXTemp")) + txt(b->cAlias) + ".DBF"
                                                    : b->resultFile),
                                          Value(0), Value(0)}));
      callIfThere("closedbf", {b->cAlias});
      b->xfinder = Value(false);
      b->cAlias = b->cSicAlias;
    } else if (vordef.isArray()) {
      for (const Value& f : mitFilter)
        if (txt(at(f, 1)) == txt(b->cRubrik)) {
          vordef.arr().items.push_back(f);
          break;
        }
    }
    // A temporary header sort: exactly the index this browser added goes
    // again; the table's own indexes, records, locks and relations stay.
    if (inum(at(b->aSortSchalter, 1)) != 0 || !b->tempOrderBag.empty()) {
      // The position is noted before the temporary index goes and restored afterwards. A table at
      // its end has no record to return to, so it is sent to record 0 instead.
      table::WorkArea* a = b->area();
      const std::uint32_t rec = a ? a->recno() : 0;
      const bool eof = !a || a->eof();
      b->dropTempOrder();
      if (a) {
        if (eof)
          b->GoTo(Value(0));
        else
          a->goTo(rec);
      }
      if (b->aSortSchalter.isArray() && len(b->aSortSchalter) >= 1) b->aSortSchalter.arr().items[0] = Value(0);
    }
    // Comes after the temporary index is removed, so the order number saved earlier is applied to
    // the table's own indexes. The source area also stays selected.
    if (table::WorkArea* own = table::areaByAlias(txt(b->cSicAlias))) {
      if (b->nSicIndexNr.isNumber()) own->setOrder(inum(b->nSicIndexNr));
      table::selectArea(txt(b->cSicAlias));
    }
    if (len(b->aMarkierung) > 0) {
      Value marks = member(oProjekt, "aBrowserMarkierung");
      if (!marks.isArray()) {
        marks = Value::newArray();
        setMember(oProjekt, "aBrowserMarkierung", marks);
      }
      // An entry with the same cRubrik is overwritten in place, so repeated ends do not pile up
      // entries of which Browser_Start would read just the first.
      bool stored = false;
      for (Value& e : marks.arr().items)
        if (e.isArray() && txt(at(e, 1)) == txt(b->cRubrik) && len(e) >= 2) {
          e.arr().items[1] = b->aMarkierung;
          stored = true;
          break;
        }
      if (!stored) marks.arr().items.push_back(arr({b->cRubrik, b->aMarkierung}));
    }
  }
}

}  // namespace qx::browser
