// The spreadsheet command script: line cutting, the command table and the
// run of qxexcelausgabe.
#include "basics/function/spreadsheet/lauf.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <string_view>
#include <system_error>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/spreadsheet/automation.h"
#include "basics/function/spreadsheet/hilfen.h"
#include "basics/function/spreadsheet/lauf_intern.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"

namespace qx {

using lang::Value;

namespace spreadsheet {

// Uses the caller's message function when the run was given one, otherwise a message box.
void melden(const Lauf& l, const std::string& text) {
  if (l.meldung) l.meldung(text);
  else QxMsgBox(text);
}

// Cuts the first line off the rest, so a caller can loop until the rest is empty. Only CR LF ends
// a line, and trailing blanks are removed just from lines ended that way; a last line without it
// comes back unchanged.
std::string naechsteZeile(std::string& rest) {
  const std::size_t e = rest.find("\r\n");
  std::string zeile;
  if (e == std::string::npos) {
    zeile = std::move(rest);
    // A moved-from string has no defined content, and the callers' loops end only when the rest is
    // really empty.
    rest.clear();
    return zeile;
  }
  zeile = rest.substr(0, e);
  rest.erase(0, e + 2);
  while (!zeile.empty() && zeile.back() == ' ') zeile.pop_back();
  return zeile;
}

namespace {

// Only blank lines and comments left in the rest of a script.
bool keinBefehlMehr(std::string rest) {
  // The rest came in by value, so looking ahead here takes no line away from the running script.
  while (!rest.empty())
    if (!textutil::trim(ohneKommentar(naechsteZeile(rest))).empty()) return false;
  return true;
}

}  // namespace

// Cuts the line at the first // outside quotes. A quote is closed only by its own kind, so "it's
// // here" stays whole. Blanks before the comment remain: SAVE // done gives "SAVE ".
std::string ohneKommentar(const std::string& zeile) {
  char quote = 0;
  // Comparing i + 1 with the size keeps the look at the next character in range and also covers
  // the empty line, where size() - 1 would wrap round.
  for (std::size_t i = 0; i + 1 < zeile.size(); ++i) {
    const char c = zeile[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '/' && zeile[i + 1] == '/') {
      return zeile.substr(0, i);
    }
  }
  return zeile;
}

// ---- arguments ------------------------------------------------------------------

Value feldListe(std::string_view text, std::string_view op) {
  // The text is a language expression, for example {"A1","Value",5}, and is run here, so it may
  // use variables visible at this point. The op only names the command in the error.
  Value v = lang::eval(text);
  if (!v.isArray()) lang::raiseError(lang::kGenArg, "Argument error: no array", std::string(op), {v});
  return v;
}

// The value must be an array already; feldListe has made sure of that for the command lists.
std::size_t laenge(const Value& a) { return a.arr().items.size(); }

// Counts from 1 as the scripts do, and raises a bound error for 0 or a missing element. The result
// is a reference into the array, so the array must outlive it.
const Value& element(const Value& a, std::size_t i, std::string_view op) {
  if (i < 1 || i > laenge(a)) lang::raiseError(lang::kGenBound, "Bound error: array access", std::string(op), {a});
  return a.arr().items[i - 1];
}

std::string textElement(const Value& a, std::size_t i, std::string_view op) {
  const Value& v = element(a, i, op);
  if (!v.isText()) lang::raiseError(lang::kGenArg, "Argument error: no text", std::string(op), {v});
  return v.text();
}

namespace {

Value range(Lauf& l, const Value& ref) { return autoCall(l.app, "Range", {ref}); }

// ---- the commands of the table -------------------------------------------------------

void befehlRange(Lauf& l, std::string_view rest) {
  const Value a = feldListe(rest, "RANGE");
  const std::size_t n = laenge(a);
  const Value r = range(l, element(a, 1, "RANGE"));
  // Three elements set a property directly: {"A1","Value",5}. Four to eight go one object deeper:
  // {"A1","Font","Bold",.T.} fetches Font of the range and sets Bold on it, with elements from the
  // fifth on passed as further arguments. Other lengths change nothing.
  if (n == 3) {
    autoSet(r, textElement(a, 2, "RANGE"), element(a, 3, "RANGE"));
  } else if (n >= 4 && n <= 8) {
    const Value o = autoGet(r, textElement(a, 2, "RANGE"));
    std::vector<Value> weitere;
    for (std::size_t i = 5; i <= n; ++i) weitere.push_back(element(a, i, "RANGE"));
    autoSet(o, textElement(a, 3, "RANGE"), element(a, 4, "RANGE"), weitere);
  }
}

void befehlRangeCheck(Lauf& l, std::string_view rest) {
  // The macros below see only language variables, so the list, the application and the range are
  // declared as privates; the scope removes them when the command ends.
  lang::PrivateScope scope;
  lang::declarePrivate("aCheckRange", lang::eval(rest));
  lang::declarePrivate("oObj", l.app);
  lang::declarePrivate("oCheckRange", ExcelMacro("oObj:Range(aCheckRange[1])"));
  ExcelMacro("oCheckRange:setProperty(aCheckRange[2], aCheckRange[3])");
}

void befehlRand(Lauf& l, std::string_view rest, std::string_view op) {
  const Value a = feldListe(rest, op);
  const std::size_t n = laenge(a);
  const Value r = range(l, element(a, 1, op));
  // Here the elements after the range are passed on as the arguments of one call; the other two
  // commands set the border properties one by one.
  if (op == "BORDERAROUND") {
    if (n < 2 || n > 4) return;
    std::vector<Value> w;
    for (std::size_t i = 2; i <= n; ++i) w.push_back(element(a, i, op));
    autoCall(r, "BorderAround", w);
    return;
  }
  if (n < 2 || n > 4) return;
  // Line style is required, weight and colour are set only when the list has a third and fourth
  // element.
  auto kante = [&](int k) {
    const Value b = autoGet(r, "Borders", {Value(static_cast<double>(k))});
    autoSet(b, "LineStyle", element(a, 2, op));
    if (n >= 3) autoSet(b, "Weight", element(a, 3, op));
    if (n >= 4) autoSet(b, "ColorIndex", element(a, 4, op));
  };
  if (op == "BORDERDOWN") {
    kante(9);
  } else {
    kante(11);
    kante(12);
  }
}

void befehlRows(Lauf& l, std::string_view rest) {
  const Value a = feldListe(rest, "ROWS");
  const Value rows = autoCall(l.app, "Rows", {element(a, 1, "ROWS")});
  const std::string was = lang::upperText(textElement(a, 2, "ROWS"));
  if (was == "INSERT") {
    autoCall(rows, "Select");
    const Value& n = element(a, 3, "ROWS");
    // {5,"INSERT",3} selects row 5 and calls Insert three times, fetching the selection anew for
    // each call. A count of 0 inserts nothing.
    const long long anzahl = lang::args::wholeNumber(n, 0);
    for (long long i = 0; i < anzahl; ++i) autoCall(autoGet(l.app, "Selection"), "Insert", {Value(-4121.0)});
  } else if (was == "HEIGHT") {
    autoCall(rows, "Select");
    autoSet(rows, "RowHeight", element(a, 3, "ROWS"));
  }
}

void befehlCols(Lauf& l, std::string_view rest) {
  const Value a = feldListe(rest, "COLS");
  const Value cols = autoCall(l.app, "Columns", {element(a, 1, "COLS")});
  const std::string was = lang::upperText(textElement(a, 2, "COLS"));
  if (was == "DELETE") {
    autoCall(cols, "delete");
  } else if (was == "CUT") {
    // The order matters: the cut acts on the selection, then the target column is selected, and
    // Insert puts the cut columns there. {"C","CUT","A"} moves column C to A.
    autoCall(cols, "Select");
    autoCall(autoGet(l.app, "Selection"), "Cut");
    autoCall(autoCall(l.app, "Columns", {element(a, 3, "COLS")}), "Select");
    autoCall(autoGet(l.app, "Selection"), "Insert", {Value(-4161.0)});
  }
}

void befehlStrfile(Lauf& l, const std::string& zeile) {
  const std::size_t k = zeile.find('{');
  if (k == std::string::npos) {
    melden(l, "Falsch " + zeile);
    return;
  }
  lang::PrivateScope scope;
  // Declared before the list is evaluated, so that expressions in the list can reach the
  // application under this name.
  lang::declarePrivate("oStrFileExcel", l.app);
  const Value a = feldListe(std::string_view(zeile).substr(k), "STRFILE");
  // The third element must be present, but anything other than a true logical value means that the
  // file is written anew instead of appended to.
  const Value& anhaengen = element(a, 3, "STRFILE");
  strfile(textElement(a, 1, "STRFILE"), textElement(a, 2, "STRFILE"), anhaengen.isLogical() && anhaengen.logical());
}

void befehlLinie(Lauf& l, std::string_view rest) {
  const Value a = feldListe(rest, "LINIE");
  const std::size_t n = laenge(a);
  const Value r = range(l, element(a, 1, "LINIE"));
  // Only the range is required; edge, weight and line style fall back to 10, 3 and 1, so {"A1:F1"}
  // is a complete list.
  const Value kante = n >= 2 ? element(a, 2, "LINIE") : Value(10.0);
  const Value b = autoGet(r, "Borders", {kante});
  autoSet(b, "Weight", n >= 3 ? element(a, 3, "LINIE") : Value(3.0));
  autoSet(b, "LineStyle", n >= 4 ? element(a, 4, "LINIE") : Value(1.0));
}

// WORKSHEETS, INCHESTOPOINTS, CENTIMETERSTOPOINTS: a member of worksheet 1.
void befehlBlattEins(Lauf& l, std::string_view rest, std::string_view umrechnung) {
  const Value a = feldListe(rest, "WORKSHEETS");
  const Value blatt = autoGet(l.app, "workSheets", {Value(1.0)});
  const Value teil = autoGet(blatt, textElement(a, 1, "WORKSHEETS"));
  Value wert = element(a, 3, "WORKSHEETS");
  // INCHESTOPOINTS {"PageSetup","LeftMargin",0.5} has the application turn 0.5 inch into 36 points
  // before the margin is set. With no conversion named, the value is set as it stands.
  if (!umrechnung.empty()) wert = autoCall(l.app, umrechnung, {wert});
  autoSet(teil, textElement(a, 2, "WORKSHEETS"), wert);
}

// The size and time of a file's last change, "" when it is missing.
std::string dateiStand(const std::string& windowsPfad) {
  // Size and time are joined to one text that is only ever compared for equality. Any failure
  // gives "", which callers must take as unknown and not as a match.
  const os::MappedPath p = os::toNativePath(windowsPfad);
  std::error_code ec;
  if (!p) return {};
  const auto groesse = std::filesystem::file_size(p.path, ec);
  if (ec) return {};
  const auto zeit = std::filesystem::last_write_time(p.path, ec);
  if (ec) return {};
  return std::to_string(groesse) + "/" + std::to_string(zeit.time_since_epoch().count());
}

// The data tables handed over by prints (tabelleUebergeben), by their
// names in upper case, with their files' size and time then.
std::mutex uebergabeMutex;
// Built on first use and shared by all threads, so it may be touched only while uebergabeMutex is
// held.
std::map<std::string, std::string>& uebergeben() {
  static std::map<std::string, std::string> m;
  return m;
}

// Whether the table is one a print handed over, unchanged since; its note
// is used up.
bool uebergebenUnveraendert(const std::string& windowsPfad) {
  // The file is looked at before the lock is taken, so slow file access does not hold up other
  // threads.
  const std::string stand = dateiStand(windowsPfad);
  std::lock_guard lock(uebergabeMutex);
  const auto it = uebergeben().find(lang::upperText(windowsPfad));
  if (it == uebergeben().end()) return false;
  const bool gleich = !stand.empty() && it->second == stand;
  // The note goes whether it matched or not, so the next USE of the same table waits again unless
  // a print hands it over anew.
  uebergeben().erase(it);
  return gleich;
}

// The workbook the last SAVEAS wrote, opened again by the script's last
// command from its unchanged file: it is taken back as it was saved (what
// reading the file would give), and the run ends with it open.
bool gesichertZurueck(Lauf& l, const std::string& name) {
  // Needs the script's last command, a workbook kept by SAVEAS and a known state of its file;
  // otherwise the caller opens the file in the ordinary way.
  if (!l.amEnde || !l.gesichert || l.gesichertStand.empty()) return false;
  const std::string datei = lang::upperText(dateiPfad(*l.state, name));
  const std::string gespeichert = lang::upperText(l.gesichert->datei);
  // A script may name the file LISTE.XLS although it was saved as LISTE.XLSX; adding the X lets
  // the two names meet.
  if (datei != gespeichert && datei + "X" != gespeichert) return false;
  // A file changed or removed since SAVEAS has another state, and then the kept workbook is no
  // longer what reading the file would give.
  if (dateiStand(l.gesichert->datei) != l.gesichertStand) return false;
  l.gesichert->gespeichert = true;
  l.gesichert->ooxml = true;
  l.state->mappen.push_back(std::move(l.gesichert));
  // The workbook was added at the end, so the last index makes it the active one.
  l.state->aktiv = static_cast<int>(l.state->mappen.size()) - 1;
  l.gesichertStand.clear();
  return true;
}

// USE: the workbook of a file.  false: the table is not free, the run ends.
bool befehlUse(Lauf& l, const std::string& datei) {
  std::string name = datei;
  std::string gross = lang::upperText(name);
  // A table name that an earlier SAVEAS of this stand-in wrote as XLSX
  // (the spreadsheet program would have written the table itself) opens
  // that workbook.
  const std::size_t dbf = gross.rfind(".DBF");
  // Applies only to a name that ends in .DBF, whose table is missing while the workbook exists:
  // UMSATZ.DBF then opens UMSATZ.XLSX, and the table check below no longer applies.
  if (dbf != std::string::npos && dbf + 4 == gross.size() && !Qxfile(dateiPfad(*l.state, name)) &&
      Qxfile(dateiPfad(*l.state, name.substr(0, dbf) + ".XLSX"))) {
    name = name.substr(0, dbf) + ".XLSX";
    gross = lang::upperText(name);
  }
  if (gross.find(".DBF") != std::string::npos) {
    const std::string pfad = dateiPfad(*l.state, name);
    // A table free for exclusive use that no other program has written
    // since this one closed it needs no pause to see it complete.
    const double pause = uebergebenUnveraendert(pfad) ? 0 : 100;
    const Value ok = lang::callFunction("QxOkFile", {Value(pfad), Value(pause)});
    const bool frei = ok.isLogical() && ok.logical();
    if (!frei) {
      // The application is let go before the message, since the run ends here. The false result
      // makes qxexcelausgabe return -1 without a second message.
      l.app = Value();
      if (QxfileSize(pfad) == 0) melden(l, "Datei " + os::shownPath(pfad) + " ist Defekt !");
      else melden(l, "Datei " + os::shownPath(pfad) + " ist bereits mit Excel geoeffnet ! ");
      return false;
    }
  }
  // A name with none of these endings is taken as a table: KUNDEN becomes KUNDEN.DBF. The search
  // for .XLS also finds .XLSX and .XLSM.
  if (gross.find(".CSV") == std::string::npos && gross.find(".XLS") == std::string::npos &&
      gross.find(".DBF") == std::string::npos && gross.find(".XLA") == std::string::npos)
    name += ".DBF";
  if (gesichertZurueck(l, name)) return true;
  // A kept workbook that was not taken back is dropped here, before the file is opened afresh.
  l.gesichert.reset();
  autoCall(autoGet(l.app, "Workbooks"), "Open", {Value(name)});
  return true;
}

// Compares case-sensitively, so commands must be in capitals. A line shorter than the word simply
// does not match.
bool beginnt(const std::string& zeile, std::string_view wort) {
  return zeile.compare(0, wort.size(), wort) == 0;
}

}  // namespace

void tabelleUebergeben(const std::string& windowsPfad) {
  const std::string stand = dateiStand(windowsPfad);
  std::lock_guard lock(uebergabeMutex);
  // Keeps the map from growing without end. Forgetting notes costs no more than the pause in a
  // later USE.
  if (uebergeben().size() > 64) uebergeben().clear();
  if (!stand.empty()) uebergeben()[lang::upperText(windowsPfad)] = stand;
}

// Picks the command by its prefix. The order of the tests counts: RANGE CHECK must come before
// RANGE, and SAVEAS before SAVE, because the shorter word matches both. Only USE can return false
// and end the run; errors leave as exceptions. The line is not const because the import commands
// cut it.
bool zeileAusfuehren(Lauf& l, std::string& zeile) {
  // Gives a view into the line, valid only while the line is unchanged. The prefix has matched
  // before it is called, so the cut stays in range.
  auto rest = [&](std::string_view wort) { return std::string_view(zeile).substr(wort.size()); };
  if (beginnt(zeile, "USE ")) return befehlUse(l, zeile.substr(4));
  if (beginnt(zeile, "WRITEDBF ") || beginnt(zeile, "APPENDBF") || beginnt(zeile, "APPENDDBF")) {
    befehlWriteDbf(l, zeile);
    return true;
  }
  if (beginnt(zeile, "EXPORT ")) {
    befehlExport(l, zeile);
    return true;
  }
  if (beginnt(zeile, "CHART ")) befehlChart(l, rest("CHART "), false);
  else if (beginnt(zeile, "CHART-INLINE ")) befehlChart(l, rest("CHART-INLINE "), true);
  else if (beginnt(zeile, "CHART-GANTT ")) befehlGantt(l, rest("CHART-GANTT "));
  else if (beginnt(zeile, "RANGE CHECK ")) befehlRangeCheck(l, rest("RANGE CHECK "));
  else if (beginnt(zeile, "RANGE ")) befehlRange(l, rest("RANGE "));
  else if (beginnt(zeile, "BORDERAROUND ")) befehlRand(l, rest("BORDERAROUND "), "BORDERAROUND");
  else if (beginnt(zeile, "BORDERDOWN ")) befehlRand(l, rest("BORDERDOWN "), "BORDERDOWN");
  else if (beginnt(zeile, "INNERBORDER ")) befehlRand(l, rest("INNERBORDER "), "INNERBORDER");
  else if (beginnt(zeile, "ROWS ")) befehlRows(l, rest("ROWS "));
  else if (beginnt(zeile, "COLS ")) befehlCols(l, rest("COLS "));
  else if (beginnt(zeile, "AUTOFORMAT ")) {
    const Value a = feldListe(rest("AUTOFORMAT "), "AUTOFORMAT");
    autoCall(range(l, element(a, 1, "AUTOFORMAT")), "AutoFormat", {element(a, 2, "AUTOFORMAT")});
  } else if (beginnt(zeile, "AUTOFIT ")) {
    const Value a = feldListe(rest("AUTOFIT "), "AUTOFIT");
    autoCall(autoCall(l.app, "Columns", {element(a, 1, "AUTOFIT")}), "Autofit");
  } else if (beginnt(zeile, "PROZENT ")) befehlProzent(l, rest("PROZENT "), "PROZENT");
  else if (beginnt(zeile, "ABWEICHUNG-PROZENT ")) befehlProzent(l, rest("ABWEICHUNG-PROZENT "), "ABWEICHUNG-PROZENT");
  else if (beginnt(zeile, "ANTEIL-PROZENT ")) befehlProzent(l, rest("ANTEIL-PROZENT "), "ANTEIL-PROZENT");
  else if (beginnt(zeile, "BERECHNE ")) befehlBerechne(l, rest("BERECHNE "));
  else if (beginnt(zeile, "DEFINIERE ")) befehlDefiniere(l, rest("DEFINIERE "));
  else if (beginnt(zeile, "SHEETS ")) {
    const Value a = feldListe(rest("SHEETS "), "SHEETS");
    // The first element names a member of the sheet collection; its result gets a property set
    // only when the list has exactly three elements.
    const Value r = autoCall(autoGet(l.app, "Sheets"), textElement(a, 1, "SHEETS"));
    if (laenge(a) == 3) autoSet(r, textElement(a, 2, "SHEETS"), element(a, 3, "SHEETS"));
  } else if (beginnt(zeile, "OBJEKT ")) {
    const Value a = feldListe(rest("OBJEKT "), "OBJEKT");
    const Value r = autoGet(l.app, textElement(a, 1, "OBJEKT"), {element(a, 2, "OBJEKT")});
    autoSet(r, textElement(a, 3, "OBJEKT"), element(a, 4, "OBJEKT"));
  } else if (beginnt(zeile, "METHODE ")) {
    const Value a = feldListe(rest("METHODE "), "METHODE");
    const std::size_t n = laenge(a);
    const std::string m = textElement(a, 1, "METHODE");
    // {"Calculate"} calls a method of the application. {"Range","A1","ClearContents"} calls
    // ClearContents on the result of Range("A1"), with elements from the fourth on as its
    // arguments.
    const Value r = n >= 2 ? autoCall(l.app, m, {element(a, 2, "METHODE")}) : autoCall(l.app, m);
    if (n >= 3 && n <= 8) {
      std::vector<Value> w;
      for (std::size_t i = 4; i <= n; ++i) w.push_back(element(a, i, "METHODE"));
      autoCall(r, textElement(a, 3, "METHODE"), w);
    }
  } else if (beginnt(zeile, "STRFILE")) befehlStrfile(l, zeile);
  else if (beginnt(zeile, "CLOSE")) autoCall(autoGet(l.app, "Workbooks"), "Close");
  else if (beginnt(zeile, "LINIE ")) befehlLinie(l, rest("LINIE "));
  else if (beginnt(zeile, "FIXIER ")) {
    const Value a = feldListe(rest("FIXIER "), "FIXIER");
    // The freeze follows the selection, so the cell must be selected first: with B2, row 1 and
    // column A stay in place.
    autoCall(range(l, element(a, 1, "FIXIER")), "Select");
    autoSet(autoGet(l.app, "ActiveWindow"), "FreezePanes", Value(true));
  } else if (beginnt(zeile, "SAVEAS ")) {
    const Value wb = autoGet(l.app, "ActiveWorkbook");
    // The reference is taken before the workbooks are closed, so that the workbook outlives the
    // Close and a final USE can take it back.
    std::shared_ptr<Mappe> mappe = l.state->aktiveMappeRef();
    autoCall(wb, "SaveAs", {Value(zeile.substr(7)), Value(1.0)});
    autoSet(wb, "Saved", Value(true));
    autoCall(autoGet(l.app, "Workbooks"), "Close");
    l.gesichert = std::move(mappe);
    // Taken after the save, so it describes the file just written; gesichertZurueck compares with
    // it later.
    l.gesichertStand = l.gesichert ? dateiStand(l.gesichert->datei) : std::string();
  } else if (beginnt(zeile, "SAVE")) {
    autoCall(autoGet(l.app, "ActiveWorkbook"), "Save");
    autoCall(autoGet(l.app, "Workbooks"), "Close");
  } else if (beginnt(zeile, "SET ")) {
    const Value a = feldListe(rest("SET "), "SET");
    const Value r = autoCall(l.app, textElement(a, 1, "SET"), {element(a, 2, "SET")});
    autoSet(r, textElement(a, 3, "SET"), element(a, 4, "SET"));
  } else if (beginnt(zeile, "WORKSHEETS")) befehlBlattEins(l, std::string_view(zeile).substr(std::min<std::size_t>(zeile.size(), 11)), "");
  else if (beginnt(zeile, "INCHESTOPOINTS"))
    befehlBlattEins(l, std::string_view(zeile).substr(std::min<std::size_t>(zeile.size(), 15)), "InchesToPoints");
  else if (beginnt(zeile, "CENTIMETERSTOPOINTS"))
    befehlBlattEins(l, std::string_view(zeile).substr(std::min<std::size_t>(zeile.size(), 20)), "CentimetersToPoints");
  else if (beginnt(zeile, "PRINTOUT")) autoCall(autoGet(l.app, "ActiveWorkbook"), "Printout");
  else if (beginnt(zeile, "NULLWERTE AUSBLENDEN")) autoSet(autoGet(l.app, "ActiveWindow"), "DisplayZeros", Value(false));
  else if (beginnt(zeile, "QUIT")) autoCall(l.app, "Quit");
  else if (beginnt(zeile, "QXFUNCTION")) {
    // The expression reaches the application as oObjExcel. Its result is dropped, and the scope
    // removes the variable afterwards.
    lang::PrivateScope scope;
    lang::declarePrivate("oObjExcel", l.app);
    lang::eval(rest("QXFUNCTION"));
  }
  // A line that matches no command also ends up here, so blank lines and unknown words are passed
  // over without a message.
  return true;
}

}  // namespace spreadsheet

namespace {

// Keeps the separator so that a file name can be added directly: C:\A\LISTE.TXT gives C:\A\, and
// C:LISTE.TXT gives C:. A bare name gives "".
std::string ordnerVon(const std::string& datei) {
  const std::size_t p = datei.find_last_of("\\:");
  return p == std::string::npos ? std::string() : datei.substr(0, p + 1);
}

// Drops the folder and the last ending only: C:\A\LISTE.ALT.TXT gives LISTE.ALT.
std::string basisVon(const std::string& datei) {
  std::string n = datei.substr(datei.find_last_of("\\:/") == std::string::npos ? 0 : datei.find_last_of("\\:/") + 1);
  const std::size_t p = n.rfind('.');
  return p == std::string::npos ? n : n.substr(0, p);
}

}  // namespace

// The empty function makes melden fall back to message boxes.
int qxexcelausgabe(const std::string& scriptFile) { return qxexcelausgabe(scriptFile, {}); }

// Runs a script line by line and then saves the workbooks still open. Returns 0 on success or
// after handing the script to the hosting instance, and -1 when a line failed, a table was not
// free or a workbook could not be saved.
int qxexcelausgabe(const std::string& scriptFile, const std::function<void(const std::string&)>& meldung) {
  using namespace spreadsheet;
  lang::PrivateScope scope;
  Value host;
  // Declared only when no caller has set it, so a hosting instance's own value stays in force and
  // the lookup below finds a variable in either case.
  if (!lang::tryGetVariable("tfHost", host)) lang::declarePrivate("tfHost", Value(false));
  // A workplace with the hosting switch hands the script over instead of
  // starting the spreadsheet program (not inside the hosting instance).
  Value temp;
  lang::tryGetVariable("cQXTemp", temp);
  if (!lang::getVariable("tfHost").isTrue() && temp.isText() && Qxfile(temp.text() + "EXCEL.HOSTING")) {
    lang::declarePrivate("cScr_Datei", Value(scriptFile));
    lang::callFunction("Excel_Hosting_Write", {});
    return 0;
  }
  std::string text = QxMemoRead(scriptFile);
  Lauf l;
  l.meldung = meldung;
  // Also sets up l.state, which the folder below and the commands rely on.
  l.app = neueAnwendung(l.state);
  // Bare names of the script lie beside it.
  std::string voll = scriptFile.find_first_of("\\:") == std::string::npos ? QxGetDir(scriptFile) : scriptFile;
  const std::string skriptOrdner = ordnerVon(voll);
  l.state->ordner = skriptOrdner;
  // Only the very first characters of the script count. The line itself later passes through the
  // command table without effect, and a run switched off this way skips the saving at the end.
  const bool sichtbar = text.compare(0, 11, "VISIBLE OFF") != 0;
  if (sichtbar) autoSet(l.app, "Visible", Value(true));
  bool fehler = false;
  std::string zeile;
  try {
    // Every runtime error of a line leaves the line: the error block hands
    // it to the catch below instead of the caller's handling.
    lang::ErrorBlockScope trap(lang::eval("{|e| BREAK(e)}"));
    while (!text.empty()) {
      zeile = ohneKommentar(naechsteZeile(text));
      // Looks ahead only for USE lines, so the rest of the script is not scanned again for each
      // command.
      l.amEnde = beginnt(zeile, "USE ") && keinBefehlMehr(text);
      if (!zeileAusfuehren(l, zeile)) return -1;  // the command told the user itself
    }
  } catch (const lang::BreakSignal&) {
    // The first failing line ends the script, but the saving below still runs. The line is
    // declared outside the try block so that the message can show it.
    fehler = true;
  } catch (const lang::RuntimeError&) {
    fehler = true;
  }
  if (fehler) melden(l, "FEHLER: Zeile " + zeile);
  // Nobody sees a spreadsheet window here: a visible run keeps the clerk's
  // workbooks as files beside the script and says where they lie, in
  // place of bringing the spreadsheet program to the front.
  if (sichtbar && !l.state->beendet) {
    std::vector<std::string> dateien = l.state->gespeichert;
    bool erste = true;
    // Walks over a copy of the list, which stays valid even if saving changes the list in the
    // state.
    for (const auto& m : std::vector<std::shared_ptr<Mappe>>(l.state->mappen)) {
      std::string ziel = m->datei;
      // A workbook already saved as XLSX is only listed. Otherwise the first one takes the
      // script's name, so C:\A\LISTE.TXT gives C:\A\LISTE.XLSX, and later ones take their own base
      // name in the same folder.
      if (!m->gespeichert || lang::upperText(ziel).find(".XLSX") == std::string::npos) {
        ziel = skriptOrdner + (erste ? basisVon(scriptFile) : basisVon(m->datei)) + ".XLSX";
        try {
          // The trap of the script loop ended with its block, so saving needs one of its own.
          lang::ErrorBlockScope trap(lang::eval("{|e| BREAK(e)}"));
          ziel = mappeSpeichern(*l.state, *m, ziel);
        } catch (const std::exception& e) {
          melden(l, "Excel-Ausgabe nicht m\x94glich: " + ziel);
          // One workbook that cannot be saved is reported and makes the result -1, but the others
          // are still tried. The first name stays free for the next one.
          fehler = true;
          continue;
        }
      }
      erste = false;
      // A file saved by the script and still open would otherwise be listed twice.
      if (std::find(dateien.begin(), dateien.end(), ziel) == dateien.end()) dateien.push_back(ziel);
    }
    for (const auto& d : l.state->gedruckt) dateien.push_back(d);
    if (!dateien.empty()) {
      std::string liste;
      for (const auto& d : dateien) liste += (liste.empty() ? "" : ", ") + os::shownPath(d);
      melden(l, "Excel-Ausgabe gespeichert: " + liste);
    }
  }
  l.app = Value();
  return fehler ? -1 : 0;
}

}  // namespace qx

QX_FUNCTION(qxexcelausgabe) {
  // Without a text argument the script QXEXCEL.TXT is run. Callers in the language get "" and not
  // the result code, so a failure reaches them only through the messages.
  qx::qxexcelausgabe(args[0].isText() ? args[0].text() : std::string("QXEXCEL.TXT"));
  return qx::lang::Value("");
}
