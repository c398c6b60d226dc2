// The browser wizard (see designer.h): Desg_CreateBrowser prepares the
// wizard state (private variables of the calling thread) and runs the
// wizard form QXPROJEKT_BROWSER.MSK; its buttons call
// Desg_CreateBrowser_Def with a command word; the three import functions
// fill the state from the built-in sample, a mask file or a classic search
// list (records of QXMENU.DBF in the work area MENU).
//
// Settings of the developer tool (section PARAMETER of QXPROJEKT.MSK):
// DESIGNER-ASSISTENT the wizard folder (default: the mask folder),
// DESIGNER-EDITOR the outside editor's program.
//
// An import works on a copy: the template of the chosen kind is read into
// a temporary and becomes the mask only when it exists and the import
// succeeded, so a missing template or a failed import keeps the mask as it
// was and writes nothing.  A colour picker closed without a choice stores
// nothing.
#include <string>
#include <vector>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/designer/designer.h"
#include "basics/masken/forms/objekt.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/os/process.h"

namespace qx::designer {

namespace obj = forms::obj;

namespace {

// Yields an empty string when AP_Projekt is missing or no array, or when the entry is not text, so
// callers test only for empty.
std::string setting(const char* key) {
  Value settings;
  if (!lang::tryGetVariable("AP_Projekt", settings) || !settings.isArray()) return "";
  const Value v = INIFind(settings, Value("PARAMETER"), key);
  return v.isText() ? textutil::trim(v.text()) : std::string();
}

// An unset folder stays empty and gets no backslash, so the mask names built from it remain bare
// file names instead of starting at the root.
std::string folder() {
  std::string f = setting("DESIGNER-ASSISTENT");
  if (!f.empty() && f.back() != '\\') f += '\\';
  return f;
}

// A variable that is missing or holds something other than text counts as empty here; the callers
// rely on that and check no types themselves.
std::string text(const char* name) {
  const Value v = privateOrNil(name);
  return v.isText() ? v.text() : std::string();
}

double number(const Value& v) { return v.isNumber() ? v.asDouble() : 0; }

Value ini() { return privateOrNil("aBrowserINI"); }

// INISet's result is dropped: the write has to reach the wizard's mask through the array that
// ini() shares with the variable aBrowserINI. Whoever replaces aBrowserINI therefore redirects all
// later writes.
void set(const char* section, const char* key, const Value& v) { INISet(ini(), Value(section), key, v); }

// Reads an evaluated array value and writes it back as a table of lines.
void asTable(const char* section, const char* key) {
  // A value that does not evaluate to an array is left exactly as it stands.
  const Value v = INIFind(ini(), Value(section), key);
  if (v.isArray()) INISetTab(ini(), section, key, v);
}

// A pair of numbers, whole ones as whole numbers (so they are written as such).
Value whole(double v) { return v == static_cast<double>(static_cast<long long>(v)) ? Value(static_cast<long long>(v)) : Value(v); }
Value cells(double a, double b) { return Value::array({whole(a), whole(b)}); }

// The fitting of the template's optional sections, once per template.
void fit() {
  const Value m = ini();
  // The two kinds of button bar exclude each other: with "J" the sections BEFEHLE-01 and
  // BEFEHLE-02 go, otherwise KOPF-FBEFEHLE goes and STRUKTUR is blanked.
  if (text("JN_DosBefehle") != "J") {
    set("BEFEHLE", "STRUKTUR", Value(""));
    INIDel(m, "KOPF-FBEFEHLE");
  } else {
    INIDel(m, "BEFEHLE-01");
    INIDel(m, "BEFEHLE-02");
  }
  const double extra = number(privateOrNil("nZusatzKopfleiste"));
  if (extra == 0) {
    for (const char* s : {"ZUSATZ", "ZUSATZ-01", "ZUSATZ-02"}) INIDel(m, s);
    // Kinds "1" and "2" are found in "12" and get KOPF, kind "3" gets an empty entry. An empty
    // kind would also count as found, because find of an empty string returns 0.
    const std::string art = text("cBrowserArt");
    set("BROWSER", "POS-OBEN", Value(std::string("12").find(art) != std::string::npos ? "KOPF" : ""));
  } else {
    set("ZUSATZ", "POSSIZE", Value::array({cells(0, 0), cells(0, extra), Value("|o/A")}));
  }
  // Without foot lines the buttons take the lower place and nothing is left to refresh; with them
  // FUSS gets the wanted height and FUSS-01 is refreshed.
  const double foot = number(privateOrNil("nFussZeilen"));
  if (foot == 0) {
    INIDel(m, "FUSS");
    INIDel(m, "FUSS-01");
    set("BROWSER", "POS-UNTEN", Value("BEFEHLE"));
    set("BROWSER", "REFRESH-OBJEKTE", Value(""));
  } else {
    set("FUSS", "POSSIZE", Value::array({cells(0, 0), cells(0, foot), Value("|u/A")}));
    set("BROWSER", "REFRESH-OBJEKTE", Value::array({Value("FUSS-01")}));
  }
}

// Writes the wizard's variables into the mask and then the mask to disk. The variables win over
// whatever the mask held, so an import must have filled them before it calls this.
void save() {
  // fit deletes sections for good, so it may run only on a freshly read template. Clearing
  // okImport right after keeps a second save from fitting the same mask again.
  if (privateOrNil("okImport").isTrue()) fit();
  lang::setVariable("okImport", Value(false));
  set("HAUPTMASKE", "SCHRIFT", privateOrNil("nBrowserSchrift"));
  set("HAUPTMASKE", ":TITLE", Value(text("cBrowserTitel") + text("cBrowserArt")));
  set("BROWSER", "OPENRUBRIK", Value(text("cBrowserOpenRubrik")));
  set("BROWSER", "ALIAS", Value(text("cBrowserAlias")));
  set("BROWSER", "INDEXORDER", privateOrNil("nBrowserIndexOrder"));
  // Starting at the end of the file takes precedence; a seek text only matters for GOTO when
  // cBrowserEnde is not "J".
  if (text("cBrowserEnde") == "J") {
    set("BROWSER", "DATEI-ENDE", Value(1));
    set("BROWSER", "GOTO", Value(0));
  } else if (!textutil::trim(text("cBrowserSeek")).empty()) {
    set("BROWSER", "GOTO", Value(0));
  }
  // These three hold expression text and go through INISetOhne; BrowserImportMSK reads the
  // condition and the filter back with the matching INIFindOhne.
  INISetOhne(ini(), "BROWSER", "SEEK", text("cBrowserSeek"));
  INISetOhne(ini(), "BROWSER", "BEDINGUNG", text("cBrowserBedingung"));
  INISetOhne(ini(), "BROWSER", "Filter", text("cBrowserFilter"));
  set("HAUPTMASKE", "POSSIZE", privateOrNil("aBrowserPosSize"));
  asTable("BROWSER-DISPLAY-DATEN-KOPF", "CAPTION");
  asTable("BROWSER-DISPLAY-DATEN-POS", "CAPTION");
  asTable("BEFEHLE", "BEFEHLE");
  asTable("MENU", "MENU");
  const std::string name = text("cBrowserName");
  INIWrite(ini(), name);
  // Reading the file back makes the variable hold what was really written. It is a new array, so
  // values taken from ini() before this point no longer belong to the current mask.
  lang::setVariable("aBrowserINI", INIRead(name));
}

// The font chooser over the position table: the record number of the
// chosen row, or nil when it was left with Esc.
Value chooseFont() {
  lang::callFunction("opendbf", {Value("QXZWIPOS")});
  lang::callFunction("QXPROJEKT", {Value("QXPROJEKT_SCHRIFTEN.MSK")});
  Value k, chosen;
  // The record number must be read while QXZWIPOS is still open, hence before closedbf. Key 27 is
  // Esc and leaves the result nil, which the caller takes as keeping the old font.
  if (!(lang::tryGetVariable("n_lkey", k) && k.isNumber() && k.asInt() == 27)) chosen = lang::eval("ZWIPOS->(RECNO())");
  lang::callFunction("closedbf", {Value("QXZWIPOS")});
  return chosen;
}

void editor() {
  const std::string file = QxGetDir(text("cBrowserName"));
  const std::string program = setting("DESIGNER-EDITOR");
  os::ProcessResult r;
  // A configured editor that does not exist on disk is passed over silently in favour of the
  // system's text editor.
  if (!program.empty() && os::exists(program))
    r = os::startProgram(program, {"-1", "-v", file, "-l", "1"}, false);
  else {
    // The first element is the program and the rest are its arguments; the mask file is appended
    // last.
    std::vector<std::string> command = os::textEditorCommand();
    const std::string prog = command.front();
    command.erase(command.begin());
    command.push_back(file);
    r = os::startProgram(prog, command, false);
  }
  if (!r.started) QxMsgBox("Editor kann nicht gestartet werden: " + r.error);
}

// ---- the classic search list -------------------------------------------

std::string menuText(const char* expr) {
  const Value v = lang::eval(std::string("MENU->(") + expr + ")");
  return v.isText() ? v.text() : std::string();
}
double menuNumber(const char* expr) { return number(lang::eval(std::string("MENU->(") + expr + ")")); }

// Does the key of the record MENU stands on begin with the prefix?
bool recordKeyBegins(const std::string& prefix) {
  // The key is put together in the field order of the prefixes used below: "ST", the name in 15
  // characters, then "1" for SEITE. A key shorter than the prefix compares unequal.
  const std::string key = menuText("ART+FART+MENU+SEITE+POS");
  return key.compare(0, prefix.size(), prefix) == 0;
}

// Seeks the key in the work area MENU (order 1): true when a record whose
// key begins with it was found.
bool seekMenu(const std::string& key) {
  // Success is judged by the record the pointer ends on, not by what QXSEEK returns. The pointer
  // moves even when the result is false.
  lang::callFunction("QXSEEK", {Value("MENU"), Value(1), Value(key)});
  return !lang::eval("MENU->(EOF())").isTrue() && recordKeyBegins(key);
}

}  // namespace

// Sets variables only: the mask itself, its columns and its place stay those of the template the
// caller has just loaded.
bool BrowserImportMuster() {
  lang::setVariable("nBrowserSchrift", Value(1));
  lang::setVariable("cBrowserOpenRubrik", Value("QXKUNDE"));
  lang::setVariable("cBrowserAlias", Value("KUNDE"));
  lang::setVariable("nBrowserIndexOrder", Value(1));
  lang::setVariable("cBrowserBedingung", Value(""));
  lang::setVariable("cBrowserFilter", Value("if(aMSKVariablen[1]=1,\"recno()=1\",\"\")"));
  lang::setVariable("okImport", Value(true));
  return true;
}

// Takes over the whole mask file in place of the template. Title and seek text are not read from
// it, so save writes the wizard's own values for those.
bool BrowserImportMSK() {
  // Cleared before the file is checked, which is why the caller keeps the old value and puts it
  // back on failure.
  lang::setVariable("okImport", Value(false));
  const std::string name = textutil::rtrim(text("cBrowserImport"));
  const Value m = INIRead(name);
  // A file that can be read but yields fewer than ten entries is refused with the same message as
  // a missing one.
  if (obj::len(m) < 10) {
    QxMsgBox(name + " nicht gefunden !");
    return false;
  }
  lang::setVariable("aBrowserINI", m);
  lang::setVariable("nBrowserSchrift", INIFindNum(m, Value("HAUPTMASKE"), "SCHRIFT"));
  lang::setVariable("cBrowserOpenRubrik", INIFind(m, Value("BROWSER"), "OPENRUBRIK"));
  lang::setVariable("cBrowserAlias", INIFind(m, Value("BROWSER"), "ALIAS"));
  lang::setVariable("nBrowserIndexOrder", INIFindNum(m, Value("BROWSER"), "INDEXORDER"));
  lang::setVariable("cBrowserBedingung", Value(INIFindOhne(m, Value("BROWSER"), "BEDINGUNG")));
  lang::setVariable("cBrowserFilter", Value(INIFindOhne(m, Value("BROWSER"), "FILTER")));
  return true;
}

// Reads the records SI (header), ST (heads), SP (columns), SM (buttons) and SB (condition) of one
// list. Header and heads are required and are checked before any variable is set, so a false
// result leaves the wizard state untouched; the other records may be absent.
bool BrowserImportMenu(const std::string& cMenuIn) {
  // SELECT gives 0 when no work area has the alias MENU.
  if (number(lang::eval("SELECT('MENU')")) == 0) return false;
  std::string name = cMenuIn;
  // MENU fills 15 characters of the key, so the name is padded to that width, or cut to it.
  // Without the blanks the "1" for SEITE would land in the wrong place and a longer name could
  // match.
  name.resize(15, ' ');
  // The header: place, size and title.
  if (!seekMenu("SI" + name)) return false;
  // Lines and columns change places on the way into POSSIZE: X 2, Y 5, EINGABE 20 and AUSGABE 60
  // give {{5,2},{63,20},"/A"}, the width being 60 + 3.
  const double x = menuNumber("X"), y = menuNumber("Y");
  const double rows = number(lang::eval("VAL(MENU->EINGABE)"));
  const double cols = number(lang::eval("VAL(MENU->AUSGABE)")) + 3;
  const std::string title = textutil::rtrim(menuText("TEXT")) + " ";
  // The digit after "/K" in the title is the number of header lines, so "Kunden /K1" gives 1.
  // Without such a digit it stays 0.
  int headerLines = 0;
  if (const std::size_t k = title.find("/K"); k != std::string::npos && k + 2 < title.size() &&
                                              title[k + 2] >= '0' && title[k + 2] <= '9')
    headerLines = title[k + 2] - '0';
  if (!seekMenu("ST" + name + "1")) return false;
  lang::setVariable("okImport", Value(true));
  lang::Values head, row;
  double headWidth = 0, rowWidth = 0;
  // The walk counts on order 1 keeping records with the same key beginning together; it stops at
  // the first one that differs.
  for (; !lang::eval("MENU->(EOF())").isTrue() && recordKeyBegins("ST" + name + "1"); lang::eval("MENU->(DBSKIP())"))
    if (menuNumber("X") == headerLines - 1) {
      head.push_back(Value::array({Value(textutil::rtrim(menuText("TEXT"))), whole(menuNumber("FLG"))}));
      headWidth += menuNumber("FLG");
    }
  if (seekMenu("SP" + name + "1"))
    for (; !lang::eval("MENU->(EOF())").isTrue() && recordKeyBegins("SP" + name + "1"); lang::eval("MENU->(DBSKIP())")) {
      const std::string t = textutil::rtrim(menuText("TEXT"));
      row.push_back(Value::array({Value(t), whole(menuNumber("FLG"))}));
      // The first column text with an arrow names the alias, "KUNDE->NAME" giving KUNDE. Later
      // columns find it filled, and an alias entered beforehand is kept.
      if (textutil::trim(text("cBrowserAlias")).empty() && t.find("->") != std::string::npos)
        lang::setVariable("cBrowserAlias", Value(t.substr(0, t.find("->"))));
      rowWidth += menuNumber("FLG");
    }
  // With as many heads as columns the heads take the column widths, so 25 and 10 over columns of
  // 30 and 20 become 30 and 20. Otherwise a blank head fills the missing width: no heads over
  // columns of 12 and 8 give one of 20. Heads that are already as wide get nothing added.
  if (head.size() == row.size()) {
    for (std::size_t i = 0; i < head.size(); ++i) head[i].arr().items[1] = row[i].arr().items[1];
  } else if (headWidth < rowWidth) {
    head.push_back(Value::array({Value(" "), whole(rowWidth - headWidth)}));
  }
  // The buttons: function keys by "F1 " .. "F9 " in their text.
  static const long long kCodes[9] = {28, -1, -2, -3, -4, -5, -6, -7, -8};
  lang::Values commands{Value("BROWSER"), Value(1)};
  if (seekMenu("SM" + name + "1"))
    for (; !lang::eval("MENU->(EOF())").isTrue() && recordKeyBegins("SM" + name + "1"); lang::eval("MENU->(DBSKIP())")) {
      const std::string t = menuText("TEXT"), out = textutil::rtrim(menuText("AUSGABE"));
      const double width = menuNumber("FLG");
      bool done = false;
      for (int n = 1; n <= 9 && !done; ++n) {
        // The trailing blank is part of the search text, so "F10 Ende" does not match "F1 " and
        // ends up as a plain command.
        const std::string fn = "F" + std::to_string(n) + " ";
        if (t.find(fn) == std::string::npos) continue;
        std::string caption = t;
        // Each occurrence of the key name is removed, and the caption is trimmed afterwards: "F2
        // Neu" with width 8 and AUSGABE NEU() becomes {"Neu",8,'"F2"',3,-1,"NEU()",1}.
        for (std::size_t p; (p = caption.find(fn)) != std::string::npos;) caption.erase(p, fn.size());
        commands.push_back(Value::array({Value(textutil::trim(caption)), whole(width),
                                         Value("\"F" + std::to_string(n) + "\""), Value(3), Value(kCodes[n - 1]),
                                         Value(out), Value(n == 1 ? 0 : 1)}));
        done = true;
      }
      if (!done)
        commands.push_back(Value::array({Value(textutil::rtrim(t)), whole(width), Value("\"\""), Value(0), Value(0),
                                         Value(out), Value(1)}));
    }
  // Four fixed entries follow the list's own buttons, even when there are no SM records. The last
  // two have no caption and width 0.
  commands.push_back(Value::array({Value("Ende "), Value(7), Value("\"F10\""), Value(4), Value(-9), Value(4), Value(0)}));
  commands.push_back(
      Value::array({Value("Abbrechen "), Value(11), Value("\"ESC\""), Value(4), Value(27), Value(3), Value(0)}));
  commands.push_back(Value::array({Value(), Value(0), Value(), Value(0), Value(13), Value(-9), Value(1)}));
  commands.push_back(Value::array({Value(), Value(0), Value(), Value(0), Value(9999), Value(-9), Value(2)}));
  // A condition that is already set is kept, and then cBrowserSeek is not touched either.
  // Otherwise the text after the first equals sign becomes the seek value: KUNDE->GRUPPE='A' gives
  // 'A'.
  if (textutil::trim(text("cBrowserBedingung")).empty()) {
    const Value c = lang::callFunction("QXSEEK", {Value("MENU"), Value(1), Value("SB" + name), Value("menu->text")});
    const std::string cond = c.isText() ? textutil::rtrim(c.text()) : std::string();
    lang::setVariable("cBrowserBedingung", Value(cond));
    if (const std::size_t eq = cond.find('='); eq != std::string::npos)
      lang::setVariable("cBrowserSeek", Value(cond.substr(eq + 1)));
  }
  // Has to come after the column loop, which may only just have found the alias: KUNDE then gives
  // QXKUNDE.
  if (textutil::trim(text("cBrowserOpenRubrik")).empty())
    lang::setVariable("cBrowserOpenRubrik", Value("QX" + text("cBrowserAlias")));
  set("HAUPTMASKE", "POSSIZE", Value::array({cells(y, x), cells(cols, rows), Value("/A")}));
  set("BROWSER-DISPLAY-DATEN-KOPF", "CAPTION", Value::array(std::move(head)));
  set("BROWSER-DISPLAY-DATEN-POS", "CAPTION", Value::array(std::move(row)));
  set("BEFEHLE", "BEFEHLE", Value::array(std::move(commands)));
  return true;
}

Value Desg_CreateBrowser_Def(const std::string& cWas) {
  // The command word need only begin cWas, so further text may follow it. A text that matches none
  // of the words falls through to the result 0.
  auto is = [&](const char* w) { return cWas.rfind(w, 0) == 0; };
  if (is("SCHRIFT")) {
    const Value f = chooseFont();
    if (!f.isNil()) lang::setVariable("nBrowserSchrift", f);
  } else if (is("DISPLAY")) {
    // The mask is read from its file again, so changes in memory that were not saved are replaced,
    // and the form shown is the one on disk.
    lang::setVariable("aBrowserINI", INIRead(text("cBrowserName")));
    lang::callFunction("QXPROJEKT", {Value(text("cBrowserName"))});
  } else if (is("FARBE")) {
    const Value chosen = lang::callFunction("QXPROJEKT", {Value("QXPROJEKT_FARBEN.MSK")});
    if (chosen.isNumber() && chosen.asDouble() > 0) set("BROWSER-DISPLAY-DATEN-KOPF", "FARBE", chosen);
  } else if (is("SPEICHERN")) {
    save();
  } else if (is("IMPORT")) {
    const std::string tmpl = folder() + "QXPROJEKT_MUSTER_BROWSER" + text("cBrowserArt") + ".MSK";
    const Value templ = INIRead(tmpl);
    // Checked before any variable changes, so nothing has to be put back on this way out.
    if (obj::len(templ) == 0) {
      QxMsgBox(os::shownPath(QxGetDir(tmpl)) + " fehlt");
      return Value("EMASK REFRESH");
    }
    // The old array stays untouched during the import, since aBrowserINI now points to the
    // template and set writes there. Putting both values back therefore undoes a failed import.
    const Value before = ini(), okBefore = privateOrNil("okImport");
    lang::setVariable("aBrowserINI", templ);
    const std::string source = text("cBrowserImport");
    bool ok = true;
    // A blank source means the built-in sample, a name containing ".MSK" in capitals a mask file,
    // anything else a search list. BrowserImportMSK shows its own message, so only the search list
    // needs one here.
    if (textutil::trim(source).empty()) {
      BrowserImportMuster();
    } else if (source.find(".MSK") != std::string::npos) {
      ok = BrowserImportMSK();
    } else if (!BrowserImportMenu(source)) {
      QxMsgBox(textutil::rtrim(source) + " nicht gefunden !");
      ok = false;
    }
    if (!ok) {
      lang::setVariable("aBrowserINI", before);
      lang::setVariable("okImport", okBefore);
      return Value("EMASK REFRESH");
    }
    // save writes POSSIZE from aBrowserPosSize, so the imported place must be copied there first
    // or the previous one would overwrite it. For {{5,2},{63,20},"/A"} nSpalte becomes 63, nZeile
    // 20 and cRaster "/A".
    const Value ps = INIFind(ini(), Value("HAUPTMASKE"), "POSSIZE");
    lang::setVariable("aBrowserPosSize", ps);
    lang::setVariable("nSpalte", obj::at(obj::at(ps, 2), 1));
    lang::setVariable("nZeile", obj::at(obj::at(ps, 2), 2));
    lang::setVariable("cRaster", obj::at(ps, 3));
    // Needed even after BrowserImportMSK, which cleared the flag; without it save would skip the
    // fitting of the new mask.
    lang::setVariable("okImport", Value(true));
    save();
    return Value("EMASK REFRESH");
  } else if (is("EDITOR")) {
    editor();
  }
  return Value(0);
}

Value Desg_CreateBrowser(const Value& name, const Value& import) {
  // Must stand before the first declarePrivate: the variables belong to this scope and end with
  // it, on the early return as well.
  lang::PrivateScope scope;
  lang::declarePrivate("cBrowserName", name.isText() && !textutil::trim(name.text()).empty() ? name
                                                                                             : Value("QXBROWSERTEST.MSK"));
  // An empty text is still text and is kept, which makes the import button load the sample; only
  // an argument that is no text gets the default list.
  lang::declarePrivate("cBrowserImport", import.isText() ? import : Value("KUNDE X1     "));
  const std::string tmpl = folder() + "QXPROJEKT_MUSTER_BROWSER1.MSK";
  lang::declarePrivate("aBrowserINI", INIRead(tmpl));
  // The wizard starts from the template of kind 1 although cBrowserArt begins as "3"; an import
  // then reads the template of the kind chosen.
  if (!os::exists(QxGetDir(tmpl))) {
    QxMsgBox(os::shownPath(QxGetDir(tmpl)) + " fehlt");
    return Value();
  }
  const Value empty("");
  lang::declarePrivate("cBrowserArt", Value("3"));
  lang::declarePrivate("nZusatzKopfleiste", Value(0));
  lang::declarePrivate("JN_DosBefehle", Value("J"));
  lang::declarePrivate("nFussZeilen", Value(0));
  // This is the place and size a save without an import writes into the mask.
  lang::declarePrivate("aBrowserPosSize", Value::array({cells(0, 0), cells(50, 30), Value("/V/H/A")}));
  lang::declarePrivate("nSpalte", Value(0));
  lang::declarePrivate("nZeile", Value(0));
  lang::declarePrivate("cRaster", empty);
  lang::declarePrivate("nBrowserSchrift", Value(1));
  for (const char* n : {"cBrowserTitel", "cBrowserOpenRubrik", "cBrowserAlias", "cBrowserBedingung", "cBrowserFilter",
                        "cBrowserSeek", "cAlteBrowser", "cTitel", "cAlias"})
    lang::declarePrivate(n, empty);
  lang::declarePrivate("nBrowserIndexOrder", Value(1));
  lang::declarePrivate("cBrowserEnde", Value("N"));
  // Starts as true so that the first save fits the starting template even when nothing was
  // imported.
  lang::declarePrivate("okImport", Value(true));
  lang::declarePrivate("JN_Register", Value("N"));
  lang::declarePrivate("nBrowserNr", Value(1));
  lang::declarePrivate("nGoto", Value(-1));
  lang::declarePrivate("nDateiEnde", Value(0));
  lang::declarePrivate("aBrowser");
  // The form and its buttons work on the variables above by name, so all of them have to be
  // declared before it runs.
  lang::callFunction("QXPROJEKT", {Value(folder() + "QXPROJEKT_BROWSER.MSK")});
  return Value();
}

}  // namespace qx::designer

using qx::lang::Value;

QX_FUNCTION(Desg_CreateBrowser) { return qx::designer::Desg_CreateBrowser(args[0], args[1]); }
QX_FUNCTION(Desg_CreateBrowser_Def) {
  // An argument that is no text becomes an empty command, which matches no word and returns 0.
  return qx::designer::Desg_CreateBrowser_Def(args[0].isText() ? args[0].text() : std::string());
}
QX_FUNCTION(BrowserImportMuster) { return Value(qx::designer::BrowserImportMuster()); }
QX_FUNCTION(BrowserImportMSK) { return Value(qx::designer::BrowserImportMSK()); }
QX_FUNCTION(BrowserImportMenu) {
  // An argument that is no text is looked up as a name of 15 blanks.
  return Value(qx::designer::BrowserImportMenu(args[0].isText() ? args[0].text() : std::string()));
}
