// Column order and fonts of forms: see spalten.h.
#include "basics/masken/service/spalten.h"

#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "basics/masken/forms/runner.h"
#include "basics/masken/forms/schrift.h"
#include "basics/masken/service/util.h"
#include "platform/gui/part.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx::service {

namespace {

constexpr std::string_view kRows = "ZWIPOS";

// Record numbers start at 1, as list rows do. Past the last record the number is one higher than
// the record count, so the row functions check it against the length of their array.
std::uint32_t currentRow(std::string_view fn) { return satz::areaOf(kRows, fn).recno(); }

// The first browser of a form, nil when it has none.
Value firstBrowser(const Value& form) { return item(memberOrNil(form, "aBrowser"), 1); }

// Runs a dialog form owned by the form's main window.
void runDialog(std::string_view mask, const Value& form) {
  const Value owner = memberOrNil(form, "HauptDialog");
  if (lang::isFunction("QXPROJEKT")) {
    lang::callFunction("QXPROJEKT", {Value(mask), Value(), owner});
    return;
  }
  forms::QXPROJEKT(Value(mask), {}, owner);  // without windows: its failure result
}

// Reloads the first browser of the running form.
void reload(std::initializer_list<Value> args) {
  // Without a browser, or with one that has no Datenladen, nothing is reloaded. The row functions
  // can then still change the order.
  Value browser = firstBrowser(currentForm());
  if (hasMethod(browser, "Datenladen")) callMethod(browser, "Datenladen", args);
}

// The font table of the settings mask (its default when it has no entries).
Value fontTable() {
  Value table = INIFind(variableOrNil("AP_Projekt"), Value("PARAMETER"), "FONT-TABELLE");
  return lengthOf(table) > 0 ? table : forms::defaultFontTable();
}

// The form and its first browser inactive (true) or active again (false);
// the browser goes inactive first and active last.
void setInactive(const Value& form, bool inactive) {
  Value browser = firstBrowser(form);
  if (inactive && browser.isObject()) lang::objectSet(browser, "DeAktiv", Value(true));
  lang::objectSet(form, "DeAktiv", Value(inactive));
  if (!inactive && browser.isObject()) lang::objectSet(browser, "DeAktiv", Value(false));
}

// The font dialog over the table, for the form as o2Projekt.
void runFontDialog(const Value& form) {
  // The privates live only in the inner block, so they are gone before the form becomes active
  // again. While the dialog runs, Projekt_SchriftenDef finds its caller through o2Projekt and its
  // rows through ARR_PROJEKT_SCHRIFTEN.
  setInactive(form, true);
  {
    lang::PrivateScope scope;
    lang::declarePrivate("o2Projekt", form);
    lang::declarePrivate("ARR_PROJEKT_SCHRIFTEN", fontTable());
    runDialog(kFontMask, form);
  }
  setInactive(form, false);
}

// A GUI font object configured with the compound name.  A name the GUI layer
// cannot read leaves the object unconfigured (it draws in the default font).
Value newFont(const Value& name) {
  lang::ArgList none{};
  Value font = lang::objectCall(lang::callFunction("GuiFont"), "new", none.args());
  callMethod(font, "create", {name});
  return font;
}

// The form's font object of that name (a text), appended to its aFont when
// new.
Value formFont(const Value& form, const Value& name) {
  if (!form.isObject()) return newFont(name);
  Value list = memberOrNil(form, "aFont");
  if (!list.isArray()) {
    list = Value::newArray();
    // The new array is put into the form before anything is added. The list and the member share
    // one array, so the append below reaches the form.
    lang::objectSet(form, "aFont", list);
  }
  // Names are compared as exact text, so two spellings of one font get two entries.
  for (const Value& pair : list.arr().items)
    if (item(pair, 1).isText() && item(pair, 1).text() == name.text()) return item(pair, 2);
  Value font = newFont(name);
  list.arr().items.push_back(Value::array({name, font}));
  return font;
}

}  // namespace

int Projekt_SpaltenSort(std::string_view cMacro) {
  // The dialog edits the private aReihenFolge, and the order is assigned to the caller's variable
  // only if okAenderung was set. cMacro is used both as an expression to read and as the left side
  // of an assignment, so it must name something assignable.
  const Value form = currentForm();
  const Value header = memberOrNil(firstBrowser(form), "oKopfDaten");
  const Value rubric = memberOrNil(header, "cRubrik");
  lang::PrivateScope scope;
  lang::declarePrivate("aKopfDaten", INIFind(memberOrNil(form, "aProjINI"), rubric, "CAPTION"));
  lang::declarePrivate("aReihenFolge", lang::eval(cMacro));
  lang::declarePrivate("okAenderung", Value(false));
  table::WorkArea& rows = satz::areaOf(kRows, "Projekt_SpaltenSort");
  const std::uint32_t saved = rows.recno();
  // This has to follow the three declarations, because the call reads aKopfDaten and sets
  // aReihenFolge and okAenderung. With three header entries, a stored {2, 1} becomes {1, 2, 3}. A
  // nil order has length 0 and is replaced as well. Either way the result is saved even if the
  // clerk moves nothing.
  if (lengthOf(variableOrNil("aKopfDaten")) != lengthOf(variableOrNil("aReihenFolge"))) Projekt_SpaltenSortDef(3);
  rows.goTop();
  runDialog(kSortMask, form);
  if (privateTrue("okAenderung")) {
    // The order travels through a private because the assignment is a command text: for aSpalten
    // it reads "aSpalten := xPuffer".
    lang::declarePrivate("xPuffer", variableOrNil("aReihenFolge"));
    lang::evalCommand(std::string(cMacro) + " := xPuffer");
    // The flag is set first, so the form's create already finds it.
    lang::objectSet(form, "DBIWrite", Value(true));
    callMethod(form, "create");
  }
  QXGOTO(kRows, saved);
  return 0;
}

Value Projekt_SpaltenSortDef(int nPara) {
  const std::size_t nNr = currentRow("Projekt_SpaltenSortDef");
  // This value shares its array with the private aReihenFolge, so a swap changes the order in
  // place and needs no setVariable.
  const Value order = variableOrNil("aReihenFolge");
  const Value header = variableOrNil("aKopfDaten");
  const std::size_t n = lengthOf(order);
  auto swap = [&](std::size_t a, std::size_t b) { std::swap(order.arr().items[a - 1], order.arr().items[b - 1]); };
  switch (nPara) {
    case 0: {
      // The row leads to a column number, and that leads to the header entry. With the order {3,
      // 2, 1}, row 1 shows header entry 3. A row outside the order, or a number outside the header
      // definition, gives the empty text.
      if (nNr == 0 || nNr > n || !item(order, nNr).isNumber()) return Value("");
      const long long col = item(order, nNr).asInt();
      if (col <= 0 || static_cast<std::size_t>(col) > lengthOf(header)) return Value("");
      const Value& e = item(header, static_cast<std::size_t>(col));
      if (e.isArray()) {
        const Value& width = item(e, 2);
        // The width is tested before the caption, so the expression of a system column is not
        // evaluated for display.
        if (width.isNumber() && width.asDouble() == -1) return Value("<System>");
        const Value& caption = item(e, 1);
        // A caption inside an array is an expression: the text "Na"+"me", with its quotes, shows
        // as Name. A plain text entry is returned below as it stands.
        return caption.isText() ? lang::eval(caption.text()) : caption;
      }
      return e.isText() ? e : Value("");
    }
    case 1:
      // Row 1 has nothing above it, and a row past the end has no entry. Neither counts as a
      // change.
      if (nNr > 1 && nNr <= n) {
        swap(nNr, nNr - 1);
        // The second argument is the negated new row, so the reload follows the moved entry:
        // moving row 3 up passes 0 and -2.
        reload({Value(0), Value(-static_cast<double>(nNr - 1))});
        lang::setVariable("okAenderung", Value(true));
      }
      break;
    case 2:
      // The last row cannot move down, so nNr + 1 stays within the order.
      if (nNr > 0 && nNr < n) {
        swap(nNr, nNr + 1);
        reload({Value(0), Value(-static_cast<double>(nNr + 1))});
        lang::setVariable("okAenderung", Value(true));
      }
      break;
    case 3: {
      // The defined order is simply 1 to n, one number per header entry. It is a new array, so
      // here the variable has to be set.
      Value defined = Value::newArray();
      for (std::size_t i = 1; i <= lengthOf(header); ++i) defined.arr().items.push_back(Value(static_cast<long long>(i)));
      lang::setVariable("aReihenFolge", defined);
      reload({Value("HOME")});
      lang::setVariable("okAenderung", Value(true));
      break;
    }
    default:
      break;
  }
  return Value("");
}

int Projekt_Schriften() {
  const Value form = currentForm();
  runFontDialog(form);
  // Choosing a row sets DBIWrite during the dialog. A dialog that is left without a choice does
  // not touch the flag.
  if (memberOrNil(form, "DBIWrite").isTrue()) callMethod(form, "create");
  return 0;
}

Value Projekt_SchriftenVar(const Value& nAktNummer) {
  const Value form = currentForm();
  // The form's font number is borrowed as the way in and out of the dialog: it carries the
  // starting number, takes the chosen row, and then gets its old value back. DBIWrite is not
  // restored, so it stays set after a choice.
  const Value saved = memberOrNil(form, "nAktSchriftNr");
  lang::objectSet(form, "nAktSchriftNr", nAktNummer);
  runFontDialog(form);
  Value chosen = memberOrNil(form, "nAktSchriftNr");
  lang::objectSet(form, "nAktSchriftNr", saved);
  return chosen;
}

Value Projekt_SchriftenDef(int nPara) {
  const std::size_t nPos = currentRow("Projekt_SchriftenDef");
  Value table = variableOrNil("ARR_PROJEKT_SCHRIFTEN");
  // Outside a dialog the private does not exist, and the rows come straight from the settings mask
  // or the default table.
  if (!table.isArray()) table = fontTable();
  const std::size_t nLg = lengthOf(table);
  switch (nPara) {
    case 0: {
      const Value& name = item(item(table, nPos), 1);
      return nPos > 0 && nPos <= nLg && name.isText() ? name : Value("");
    }
    case 1:
      // The third item of a table entry is its mark: {'10.Fixedsys',,.T.,1,2} gives 510, and .F.
      // gives 0.
      return Value(nPos > 0 && nPos <= nLg && item(item(table, nPos), 3).isTrue() ? kYesMark : 0);
    case 9: {
      const Value caller = variableOrNil("o2Projekt");
      if (!caller.isObject()) return Value(-9);
      // The row number itself becomes the font number, so choosing row 4 stores 4. The dialog's
      // list must therefore keep the order of the font table.
      lang::objectSet(caller, "nAktSchriftNr", Value(static_cast<long long>(nPos)));
      lang::objectSet(caller, "DBIWrite", Value(true));
      return Value(27);
    }
    default:
      return Value(0);
  }
}

void Projekt_Font(const Value& oObj, const Value& cFontName) {
  if (!cFontName.isText()) return;  // no font description: the element keeps its font
  const Value font = formFont(currentForm(), cFontName);
  // An element with its own setFont receives the shared object. Other GUI parts are given only the
  // name, and a value that is neither is left alone.
  if (hasMethod(oObj, "setFont")) {
    callMethod(oObj, "setFont", {font});
  } else if (gui::PartRef part = gui::partOf(oObj); part) {
    part->setFontName(cFontName.text());
  }
}

void Projekt_GraSetFont(const Value& oPS, const Value& xSchrift, const Value& oFontProjekt) {
  const Value form = oFontProjekt.isNil() ? currentForm() : oFontProjekt;
  if (!hasMethod(form, "Schrift")) return;  // no form: the space keeps its font
  // Schrift returns a font table entry, and its first item is the compound name.
  const Value name = item(callMethod(form, "Schrift", {xSchrift}), 1);
  if (!name.isText()) return;
  lang::callFunction("GraSetFont", {oPS, formFont(form, name)});
}

QX_FUNCTION(Projekt_SpaltenSort) { return Value(Projekt_SpaltenSort(lang::args::textOr(args[0]))); }

QX_FUNCTION(Projekt_SpaltenSortDef) { return Projekt_SpaltenSortDef(lang::args::intOr(args[0])); }

QX_FUNCTION(Projekt_Schriften) { return Value(Projekt_Schriften()); }

QX_FUNCTION(Projekt_SchriftenVar) { return Projekt_SchriftenVar(args[0]); }

QX_FUNCTION(Projekt_SchriftenDef) { return Projekt_SchriftenDef(lang::args::intOr(args[0])); }

QX_FUNCTION(Projekt_Font) {
  Projekt_Font(args[0], args[1]);
  return Value();
}

QX_FUNCTION(Projekt_GraSetFont) {
  Projekt_GraSetFont(args[0], args[1], args[2]);
  return Value();
}

}  // namespace qx::service
