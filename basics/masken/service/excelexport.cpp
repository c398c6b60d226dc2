// Browser export to a spreadsheet: see excelexport.h.
//
// Script lines written, in order (placeholders in angle brackets: <L> the
// last column's letters, <C> a column's letters, <K> the caption row, <S> the
// first record's row, <N> the work table, <X> the file to save):
//
//   VISIBLE OFF                         only when saving to a file
//   USE <N>.DBF
//   RANGE {'A1:<L>3','VALUE',''}        field names and the two empty records
//   KOPF of the mask, or title (A1) and company and date (A2)
//   RANGE {'<C><K>','VALUE','<H>'}      per column, and its caption bold
//   FUSS of the mask, or per number column its sum two rows below the last
//   record and its number format; then ZUSATZ
//   AUTOFIT {'A:<L>'}
//   SAVEAS <X>, QUIT                    only when saving to a file
#include <cstdio>

#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "basics/function/rights/rechte_services.h"
#include "basics/function/spreadsheet/hilfen.h"
#include "basics/masken/service/excelexport.h"
#include "basics/masken/service/util.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/table/workarea.h"

namespace qx::service {

namespace {

using textutil::replaceAll;

constexpr std::string_view kCrLf = "\r\n";

std::string textOf(const Value& v) { return v.isText() ? v.text() : std::string(); }

// A row number as the script writes it: width 2, leading blanks removed.
std::string rowText(double n) { return trimmed(lang::numberToText(Value(n), 2, 0)); }

// Column letters and line markers: the spreadsheet output's own functions
// when it is loaded, else the same rules here.
std::string letters(int n) {
  if (lang::isFunction("ExcelSpalte")) return textOf(lang::callFunction("ExcelSpalte", {Value(n)}));
  return ExcelSpalte(n);
}
// The line template is the base library's routine, called directly: the
// accounting program registers a report routine of the same name.
std::string defLine(const std::string& text) { return spreadsheet::ExcelDefZeile(text); }

// Runs the script.  Without the spreadsheet output no spreadsheet program
// runs, and the clerk is told so; the script stays in the temp folder.
void runScript(const std::string& script) {
  if (lang::isFunction("qxexcelausgabe")) {
    lang::callFunction("qxexcelausgabe", {Value(script)});
    return;
  }
  QxMsgBox("Keine Tabellenkalkulation vorhanden, die Ausgabe wurde nicht gestartet: " + script);
}

// The sum block: per number column its sum two rows below the last record,
// and its number format for 1 to 4 decimals.
std::string sumLines(const Value& columns) {
  std::string out;
  for (std::size_t i = 1; i <= lengthOf(columns); ++i) {
    const Value& column = item(columns, i);
    if (textOf(item(column, 3)) != "N") continue;
    const std::string c = letters(static_cast<int>(i));
    lang::setVariable("cSp", Value(c));
    out += "RANGE {\"" + c + "##+3\",\"Value\",~=SUMME(" + c + "#S#:" + c + "##+1)~}" + std::string(kCrLf);
    out += "RANGE {\"" + c + "##+3\",\"FONT\",\"Bold\",.t.}" + std::string(kCrLf);
    out += "RANGE {\"" + c + "##+3\",\"FONT\",\"Size\",12}" + std::string(kCrLf);
    const long long decimals = item(column, 5).isNumber() ? item(column, 5).asInt() : 0;
    if (decimals >= 1 && decimals <= 4)
      out += "DEFINIERE {\"" + c + "\",\"#S#\",\"##+4\",\"x.xx0," + std::string(static_cast<std::size_t>(decimals), '0') +
             "\"}" + std::string(kCrLf);
  }
  return out;
}

// A text placed between quotes in a script line: every apostrophe made the
// character 239.
std::string withoutApostrophes(const std::string& text) { return replaceAll(text, "'", std::string(1, '\xEF')); }

// What the script needs beyond the column list.
struct Sheet {
  Value mask;          // the form's mask array
  std::string section; // the export's section
  std::string table;   // the work table's name
  std::string file;    // where to save, "" to show
  double firstRow = 0; // nAnzKopfZeilen
};

std::string script(const Sheet& s, const Value& columns) {
  const std::string nl(kCrLf);
  const std::string last = letters(static_cast<int>(lengthOf(columns)));
  std::string out;
  if (!s.file.empty()) out += "VISIBLE OFF " + nl;
  out += "USE " + s.table + ".DBF" + nl;
  out += "RANGE {'A1:" + last + "3','VALUE',''}" + nl;
  const std::string kopf = textOf(INIFind(s.mask, Value(s.section), "KOPF"));
  if (!kopf.empty()) {
    out += kopf + nl;
  } else {
    std::string title = textOf(INIFind(s.mask, Value("HAUPTMASKE"), ":Title"));
    title = withoutApostrophes(title);
    Value company, date = variableOrNil("cp_datum");
    if (table::areaByAlias("SYSDAT")) company = lang::eval("SYSDAT->FIRMA_NAME");
    const std::string dateText = date.isDate() ? lang::transform(date, "") : textOf(date);
    out += "RANGE {\"A1:" + last + "1\",\"MergeCells\",.t.}" + nl;
    out += "RANGE {\"A1\",\"HorizontalAlignment\",1}" + nl;
    out += "RANGE {\"A1\",\"VALUE\",\"" + title + "\"}" + nl;
    out += "RANGE {\"A1:" + last + "2\",\"FONT\",\"Bold\",.t.}" + nl;
    out += "RANGE {\"A1\",\"FONT\",\"Size\",16}" + nl;
    out += "RANGE {\"A2:" + last + "2\",\"MergeCells\",.t.}" + nl;
    out += "RANGE {\"A2\",\"HorizontalAlignment\",4}" + nl;
    std::string name = textOf(company);
    name.erase(name.find_last_not_of(' ') + 1);
    out += "RANGE {\"A2\",\"VALUE\",\"" + name + " " + dateText + "\"}" + nl;
  }
  const std::string captionRow = rowText(s.firstRow - 1);
  for (std::size_t i = 1; i <= lengthOf(columns); ++i) {
    const std::string cell = letters(static_cast<int>(i)) + captionRow;
    // The caption stands between apostrophes: its own apostrophes are
    // replaced as the title's are, so the line stays whole.
    out += "RANGE {'" + cell + "','VALUE','" + withoutApostrophes(trimmed(textOf(item(item(columns, i), 1)))) + "'}" + nl;
    out += "RANGE {'" + cell + "','FONT','Bold',.t.}" + nl;
  }
  lang::declarePrivate("cSp");
  std::string fuss = textOf(INIFind(s.mask, Value(s.section), "FUSS"));
  if (fuss.empty()) fuss = sumLines(columns);
  lang::declarePrivate("cFuss", Value(fuss));
  fuss = replaceAll(fuss, "#S#", rowText(s.firstRow)) + textOf(INIFind(s.mask, Value(s.section), "ZUSATZ"));
  out += defLine(fuss) + nl;
  out += defLine("AUTOFIT {'A:" + last + "'}") + nl;
  if (!s.file.empty()) {
    out += "SAVEAS " + s.file + nl;
    out += "QUIT" + nl;
  }
  return out;
}

// Stores a cell value into field pos of the work table: same kind, or a
// text into a number field by its numeric value; else the field stays empty.
void store(table::WorkArea& area, int pos, const std::string& fieldType, const Value& v) {
  if ((fieldType == "C" && v.isText()) || (fieldType == "N" && v.isNumber())) area.put(pos, v);
  else if (fieldType == "N" && v.isText()) area.put(pos, lang::callFunction("VAL", {v}));
}

// Is the export locked?  Shows the lock's message where it has one.
bool locked() {
  const std::string lock = textOf(INIFind(variableOrNil("aINIFirma"), Value("PARAMETER"), "EXCEL-EXPORT-SPERRE"));
  if (!lock.empty() && std::string_view("JO").find(lock) != std::string_view::npos) {
    if (lock == "J") QxMsgBox("Programmpunkt ist gesperrt ");
    return true;
  }
  if (Passw_SperreJetzt("X", "P", "QXSONDER.INI", Value("1"), Value("NO-EXCELEXPORT")) != " ") {
    QxMsgBox("Excelexport nicht m\x94glich.");
    return true;
  }
  return false;
}

// The browser's filter text replaced for the export and put back after it,
// also when an expression fails.
class FilterSwap {
 public:
  explicit FilterSwap(Value browser) : browser_(std::move(browser)), saved_(memberOrNil(browser_, "cFilter")) {}
  ~FilterSwap() { lang::objectSet(browser_, "cFilter", saved_); }
  FilterSwap(const FilterSwap&) = delete;
  FilterSwap& operator=(const FilterSwap&) = delete;

 private:
  Value browser_, saved_;
};

}  // namespace

std::string ExcelSpalte(int n) {
  std::string out;
  for (; n > 0; n = (n - 1) / 26) out.insert(out.begin(), static_cast<char>('A' + (n - 1) % 26));
  return out;
}

std::string ExcelDefZeile(std::string_view text) {
  std::string out = replaceAll(text, "~", "'");
  table::WorkArea* area = table::currentArea();
  const long long count = area ? area->lastRec() : 0;
  for (int k = 1; k <= 7; ++k) {
    out = replaceAll(out, "##+" + std::to_string(k), std::to_string(count + k));
    out = replaceAll(out, "##-" + std::to_string(k), std::to_string(count - k));
  }
  out = replaceAll(out, "##", std::to_string(count));
  return replaceAll(out, "CrLf", kCrLf);
}

int Projekt_Browser_ExcelExport(const Value& cRubrikArg, const Value& nBrNrArg, const Value& cBrowserRubrikArg,
                                const Value& cXLSDateiArg) {
  const std::string temp = textOf(variableOrNil("cQXTemp"));
  const std::string scriptFile = temp + std::string(kExcelScript);
  const table::KeepArea keep;
  std::string table = temp + "ZWMSKE" + trimmed(textOf(variableOrNil("cp_sbnr")));
  const std::string section = cRubrikArg.isText() ? cRubrikArg.text() : "EXCELEXPORT";
  const std::size_t nBrNr = nBrNrArg.isNumber() ? static_cast<std::size_t>(nBrNrArg.asInt()) : 1;
  const std::string browserSection = cBrowserRubrikArg.isText() ? cBrowserRubrikArg.text() : "BROWSER";
  const std::string xls = textOf(cXLSDateiArg);

  const Value form = currentForm();
  const Value mask = memberOrNil(form, "aProjINI");
  const Value browser = item(memberOrNil(form, "aBrowser"), nBrNr);
  if (!browser.isObject())
    lang::raiseError(lang::kGenArg, "Argument error: no browser", "Projekt_Browser_ExcelExport", {nBrNrArg});
  const std::string alias = textOf(memberOrNil(browser, "cAlias"));
  table::WorkArea& source = satz::areaOf(alias, "Projekt_Browser_ExcelExport");
  const std::uint32_t savedRecno = source.recno();

  if (locked()) return 0;

  lang::PrivateScope scope;
  const Value progress = QxProgressMini(source.lastRec(), "Excel-Export");
  lang::declarePrivate("XP_PROGRESS", progress);
  lang::declarePrivate("NewLine", Value(std::string(kCrLf)));
  const auto progressObject = progressOf(progress);

  const Value columns = exportColumns(form, section, browser, browserSection);
  Value fields = Value::newArray();
  char name[8];
  for (std::size_t i = 1; i <= lengthOf(columns); ++i) {
    const Value& c = item(columns, i);
    std::snprintf(name, sizeof name, "F%03zu", i % 1000);
    fields.arr().items.push_back(Value::array({Value(name), item(c, 3), item(c, 4), item(c, 5)}));
  }
  lang::declarePrivate("aZwiDbf", fields);
  if (CreateDBFTemp(table, std::string("EXCEL"), fields, Value("")) != 0) {
    if (progressObject) progressObject->ende();
    const std::string bare = table.substr(table.find_last_of('\\') == std::string::npos ? 0 : table.find_last_of('\\') + 1);
    QxMsgBox("Datei " + os::shownPath(temp + bare) + " kann nicht ge\xF6" "ffnet werden. !");
    return 1;
  }
  table = table.substr(table.find_last_of('\\') == std::string::npos ? 0 : table.find_last_of('\\') + 1);

  table::WorkArea& sheet = satz::areaOf("EXCEL", "Projekt_Browser_ExcelExport");
  table::selectArea("EXCEL");
  satzadd();
  satzadd();
  for (long long n = INIFindNum(mask, Value(section), "SATZADD").asInt(); n > 0; --n) satzadd();
  Sheet s{mask, section, table, xls, static_cast<double>(sheet.lastRec()) + 2};

  {
    FilterSwap filterBack(browser);
    callMethod(browser, "SeekAnfang", {Value(false)});
    const Value filter =
        INIFind(memberOrNil(browser, "aProjINI"), memberOrNil(browser, "nRubrikNr"), "EXCEL-FILTER");
    if (filter.isText() && !filter.text().empty()) lang::objectSet(browser, "cFilter", filter);
    const std::string condition = textOf(memberOrNil(browser, "cBedingung"));
    const std::string prepare = textOf(memberOrNil(browser, "cSpaltenInfo"));
    const Value pos = Value(std::string("POS"));
    // The range ends where the condition fails, at the latest at the end of
    // the table (a condition that stays true there would never end).
    while (!source.eof() && lang::eval(condition).isTrue()) {
      if (progressObject) progressObject->weiter();
      if (!callMethod(browser, "Filter").isTrue()) {
        source.skip(1);
        continue;
      }
      table::selectArea("EXCEL");
      satzadd();
      if (!prepare.empty()) QxBefehlok(prepare);
      for (std::size_t i = 1; i <= lengthOf(columns); ++i) {
        const Value& c = item(columns, i);
        store(sheet, static_cast<int>(i), textOf(item(c, 3)), Projekt_Browser_ExcelExport_Feld(item(c, 2), item(c, 3)));
      }
      INIFind(mask, Value(section), pos.text());
      source.skip(1);
    }
    table::selectArea("EXCEL");
    strfile(script(s, columns), scriptFile, false);
  }
  closedbf("excel");
  if (progressObject) progressObject->ende();
  runScript(scriptFile);
  QXGOTO(alias, savedRecno);
  return 0;
}

QX_FUNCTION(Projekt_Browser_ExcelExport) {
  return Value(Projekt_Browser_ExcelExport(args[0], args[1], args[2], args[3]));
}

}  // namespace qx::service
