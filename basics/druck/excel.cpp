/*
 * Collects the rows of a print in a temporary table and hands it to a spreadsheet with a script of
 * headings, sums and formats. LL_ExcelDBFCreate comes first: it derives table and column list from
 * the current job and stores the list in the job's aLLDruck. LL_ExcelPos fetches that list and has
 * LL_ExcelFelder append one record per call. LL_ExcelRun comes last, closes the table and writes
 * and starts the script. The steps share the alias OutExcelDBF and the public cExcelDatei.
 */
#include "basics/druck/excel.h"

#include <algorithm>

#include "basics/druck/lila.h"
#include "basics/druck/wandel.h"
#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/spreadsheet/lauf.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/os/process.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx {

using lang::Value;

namespace {

std::string textVon(const Value& v) { return v.isText() ? v.text() : std::string(); }
std::string publicText(std::string_view name) {
  Value v;
  return lang::tryGetVariable(name, v) && v.isText() ? v.text() : std::string();
}
// Gives a reference into the array itself, or to a shared empty list for a value that is no array,
// so callers can loop without a type check. Indexing still needs a size check first.
const std::vector<Value>& items(const Value& v) {
  static const std::vector<Value> leer;
  return v.isArray() ? v.arr().items : leer;
}
std::string zahlText(long long n) { return std::to_string(n); }

// A number text as a clerk types it: German "1.234,50" or "1234.50".
double zahlAusText(std::string_view text) {
  std::string t(text);
  t.erase(0, t.find_first_not_of(' '));
  while (!t.empty() && t.back() == ' ') t.pop_back();
  // A comma decides the reading: with one, dots are thousands marks and dropped, so "1.234,50"
  // gives 1234.5; without one, a dot is the decimal point and "1.234" stays 1.234.
  if (t.find(',') != std::string::npos) {
    std::string u;
    for (char c : t)
      if (c != '.') u += c == ',' ? '.' : c;
    t = u;
  }
  return std::strtod(t.c_str(), nullptr);
}

// The search runs on an upper-case copy and the replacement on the name itself, so ".dbf" is found
// too and the rest keeps its spelling.
std::string dbfNachScr(std::string name) {
  const std::string u = lang::upperText(name);
  if (const std::size_t p = u.rfind(".DBF"); p != std::string::npos) name.replace(p, 4, ".SCR");
  return name;
}

}  // namespace

std::string LL_ExcelRange(int n) {
  if (n <= 26) return std::string(1, static_cast<char>(64 + std::max(n, 0)));
  // The strict comparison keeps the second letter within A to Z: 52 is not above 52, so i = 1 and
  // the result is "AZ", while 53 gives "BA". Two letters reach up to 702, "ZZ".
  for (int i = 26; i >= 1; --i)
    if (n > 26 * i) return std::string(1, static_cast<char>(64 + i)) + static_cast<char>(64 + n - 26 * i);
  return {};
}

std::string openExcelTemp() {
  const std::string temp = publicText("cQXTemp");
  std::string base = temp + "EXCEL";
  for (int n = 1; n <= 1000; ++n) {
    // A file that is still there after the delete, for instance because another program holds it
    // open, makes the loop try the next name: EXCEL, EXCEL1, EXCEL2 and so on.
    QxFErase(base + ".DBF");
    if (!Qxfile(base + ".DBF")) break;
    base = temp + "EXCEL" + std::to_string(n);
  }
  return base + ".DBF";
}

Value LL_ExcelDBFCreate() {
  lang::ObjectRef job = druck::aktuellerJob();
  Value pos = job ? job->var("aPos") : Value::newArray();
  Value pc = job ? job->var("aPosCase") : Value();
  // A job with entries in aPosCase takes its columns from the first of them, and aPos is then
  // ignored.
  if (!items(pc).empty()) pos = items(pos).empty() ? Value::newArray() : items(pos)[0];
  if (!lang::variableExists("cExcelDatei")) lang::declarePublic("cExcelDatei", Value(""));
  const std::string datei = openExcelTemp();
  lang::setVariable("cExcelDatei", Value(datei));
  Value spalten = Value::newArray();
  table::Structure s;
  for (const Value& f : items(pos)) {
    const auto& e = items(f);
    if (e.size() < 6) continue;
    const std::string typ = textVon(e[2]);
    const long long l = e[4].isNumber() ? e[4].asInt() : 0, d = e[5].isNumber() ? e[5].asInt() : 0;
    if ((typ != "C" && typ != "N") || l <= 0) continue;
    // List and structure grow together, so the n-th list entry belongs to the n-th field;
    // LL_ExcelFelder writes by that position. The list keeps the job's own length and decimals,
    // not the widened ones of the table.
    spalten.arr().items.push_back(Value::array({e[0], e[1], Value(typ), Value(l), Value(d), Value(1)}));
    char name[8];
    std::snprintf(name, sizeof name, "F%03d", static_cast<int>(s.size() + 1));
    // The table carries the values to the spreadsheet: its fields are wide
    // enough that no number and no usual text is cut on the way.
    // (a number text read into a numeric column keeps its decimals too).
    if (typ == "N") s.push_back({name, 'N', 20, static_cast<int>(std::clamp<long long>(std::max<long long>(d, 6), 0, 15))});
    else s.push_back({name, 'C', static_cast<int>(std::clamp<long long>(std::max<long long>(l, 64), 1, 254)), 0});
  }
  // Without a usable column the table gets one dummy field, while the returned list stays empty.
  if (s.empty()) s.push_back({"F000", 'C', 1, 0});
  table::Table::create(datei, s);
  if (table::WorkArea* a = table::useArea(true, "", datei, "OutExcelDBF", false)) {
    // This record stays blank, as LL_ExcelFelder appends its own, but it counts in the lastRec
    // that LL_ExcelRun takes its row numbers from.
    a->append();
    a->commit();
  }
  // Stored in the job so that LL_ExcelPos finds the list again; without a job the return value is
  // the only copy.
  if (job) job->setVar("aLLDruck", INISet(job->var("aLLDruck"), Value("EXCEL"), "FELDER", spalten));
  return spalten;
}

void LL_ExcelFelder(const Value& aFelder) {
  table::WorkArea* vorher = table::currentArea();
  table::WorkArea* a = table::areaByAlias("OutExcelDBF");
  if (!a) return;
  // The table is the output's own, opened exclusively: no lock to release.
  a->append(false);
  // Counted up before any skip, so that a column left out does not shift the later values into the
  // wrong field.
  int i = 0;
  for (const Value& spalte : items(aFelder)) {
    ++i;
    const auto& e = items(spalte);
    if (e.size() < 3) continue;
    Value wert;
    if (!QxBefehlok(textVon(e[1]), &wert)) continue;
    if (wert.isArray()) wert = Value(LL_Tabelle_als_Feld(wert));
    // Type of the value, then type of the column, with a memo treated as text: "NC" is a number
    // going into a text column. A pair not handled below, such as a date or a logical value,
    // leaves the field blank.
    const std::string paar = std::string(1, wert.typeLetter() == 'M' ? 'C' : wert.typeLetter()) + textVon(e[2]);
    if (paar == "NN" || paar == "CC") a->put(i, wert);
    else if (paar == "NC") a->put(i, Value(lang::numberToTrimmedText(wert)));
    else if (paar == "CN") a->put(i, Value(zahlAusText(wert.text())));
  }
  if (vorher) table::selectArea(vorher->number());
}

void LL_ExcelPos() {
  lang::ObjectRef job = druck::aktuellerJob();
  if (!job) return;
  LL_ExcelFelder(INIFind(job->var("aLLDruck"), Value("EXCEL"), "FELDER"));
}

bool LL_ExcelRun(const Value& aFelder) {
  table::WorkArea* a = table::areaByAlias("OutExcelDBF");
  const long long saetze = a ? a->lastRec() : 0;
  // The headings take row 1 and the records start at row 2, so row1 is the last record's row and
  // row2 the row of sums. With 4 records these are 5 and 6.
  const std::string row1 = zahlText(saetze + 1), row2 = zahlText(saetze + 2);
  const int spalten = static_cast<int>(items(aFelder).size());
  lang::PrivateScope scope;
  lang::declarePrivate("cGesZeilen", Value(saetze));
  lang::declarePrivate("cGesSpalten", Value(spalten));
  lang::declarePrivate("cZusatz", Value(""));
  lang::declarePrivate("cOutDatei", Value(""));
  lang::declarePrivate("cSpeicherPfad", Value(""));
  lang::declarePrivate("lx", Value(0));
  const std::string dir = publicText("cQXVerzeichniss");
  // The bridge lies beside the company folder: "\QX5\FIRMA1\" is cut to "\QX5\", and
  // "QXEXCEL\QXEXCEL.EXE" is added.
  const std::size_t p = lang::upperText(dir).find("\\FIRMA");
  const std::string bruecke = p != std::string::npos
                                  ? publicText("cQXLaufwerk") + dir.substr(0, p + 1) + "QXEXCEL\\QXEXCEL.EXE"
                                  : publicText("cQXLaufwerk") + "\\QXFIBU\\QXEXCEL\\QXEXCEL.EXE";
  // The table was opened exclusively and must be closed before another program can read it. The
  // record count was therefore taken above, and the pointer a is no longer usable from here on.
  closedbf("OUTEXCELDBF");
  const std::string datei = publicText("cExcelDatei");
  spreadsheet::tabelleUebergeben(datei);
  const std::string skript = dbfNachScr(datei);
  const bool interpreter = lang::isFunction("qxexcelausgabe");
  // Either the bridge program or the function qxexcelausgabe is enough. With neither, the clerk is
  // told the name of the finished table and no script is written.
  if (!Qxfile(bruecke) && !interpreter) {
    QxMsgBox("Datei " + os::shownPath(bruecke) + " fehlt !  Datei " + os::shownPath(datei) + " erstellt.");
    return false;
  }
  const std::string crlf = "\r\n";
  std::string text = "USE " + datei + crlf;
  for (int i = 1; i <= spalten; ++i)
    text += "RANGE {\"" + LL_ExcelRange(i) + "1\",\"VALUE\",\"" + textVon(items(items(aFelder)[i - 1])[0]) + "\"}" + crlf;
  for (int i = 1; i <= spalten; ++i) {
    // Text columns get no sum. With 4 records, a numeric column B gets "=SUMME(B2:B5)" in B6.
    if (textVon(items(items(aFelder)[i - 1])[2]) != "N") continue;
    const std::string col = LL_ExcelRange(i);
    text += "RANGE {\"" + col + row2 + "\",\"Value\",\"=SUMME(" + col + "2:" + col + row1 + ")\"}" + crlf;
  }
  const std::string last = LL_ExcelRange(spalten);
  text += "RANGE {\"A1:" + last + "1\",\"FONT\",\"Bold\",.t.}" + crlf;
  text += "RANGE {\"A" + row2 + ":" + last + row2 + "\",\"FONT\",\"Bold\",.t.}" + crlf;
  text += "AUTOFIT {\"A:" + last + "\"}" + crlf;
  Value lstNr;
  lang::ObjectRef job = druck::aktuellerJob();
  // Extra script lines for the list: an empty cLSTNr looks up ZUSATZ, "3" looks up ZUSATZ-3. They
  // follow the standard formats, so they can change them, and precede SAVEAS, so their effect is
  // saved.
  if (lang::tryGetVariable("cLSTNr", lstNr) && lstNr.isText() && job) {
    const std::string key = lstNr.text().empty() ? std::string("ZUSATZ") : "ZUSATZ-" + lstNr.text();
    const Value zusatz = INIFind(job->var("aLLDruck"), Value("EXCEL"), key);
    lang::setVariable("cZusatz", zusatz);
    text += textVon(zusatz);
  }
  table::WorkArea* sys = table::areaByAlias("SYSDAT");
  // Without an open system record that has this field, the script contains no SAVEAS and cOutDatei
  // and cSpeicherPfad stay empty.
  if (sys && sys->fieldPos("PFAD_EXCEL") > 0) {
    std::string name = datei.substr(datei.rfind('\\') + 1);
    Value firma;
    lang::tryGetVariable("aINIFirma", firma);
    if (INIFindUpper(firma, Value("PARAMETER"), "EXCEL-AUSGABEFORMAT").rfind("XLS", 0) == 0) {
      const std::size_t d = lang::upperText(name).rfind(".DBF");
      if (d != std::string::npos) name.replace(d, 4, ".XLS");
    }
    std::string pfad = textVon(sys->get("PFAD_EXCEL"));
    pfad.erase(0, pfad.find_first_not_of(' '));
    while (!pfad.empty() && pfad.back() == ' ') pfad.pop_back();
    // A blank path leaves the folder empty, and the script then saves under the bare file name.
    const std::string ordner = pfad.empty() ? std::string() : PruefBackSlash(pfad);
    lang::setVariable("cOutDatei", Value(name));
    lang::setVariable("cSpeicherPfad", Value(ordner));
    text += "SAVEAS " + ordner + name + crlf + "USE " + ordner + name + crlf;
  }
  // Both ways of running the script get just its path, so it has to be on disk before either
  // starts.
  strfile(text, skript, false);
  if (interpreter) {
    lang::callFunction("qxexcelausgabe", {Value(skript)});
  } else {
    os::startProgram(bruecke, {skript}, true);
  }
  return false;
}

QX_FUNCTION(LL_ExcelDBFCreate) { return LL_ExcelDBFCreate(); }
QX_FUNCTION(openExcelTemp) { return Value(openExcelTemp()); }
QX_FUNCTION(LL_ExcelFelder) {
  LL_ExcelFelder(args[0]);
  return Value();
}
QX_FUNCTION(LL_ExcelPos) {
  LL_ExcelPos();
  return Value();
}
QX_FUNCTION(LL_ExcelRun) { return Value(LL_ExcelRun(args[0])); }
QX_FUNCTION(LL_ExcelRange) { return Value(LL_ExcelRange(lang::args::intOr(args[0]))); }

}  // namespace qx
