// The spreadsheet output of a computed evaluation (z28_excel): the lines
// with their values in a data table, and a command script for the
// spreadsheet bridge program that opens it, writes the title and the
// headings, sets fonts by line kind, fits the widths and, with a chart
// line, adds the sheet "Chart-Werte" with its chart.  z28_SumExc writes a
// sum line's formulas for the closing template of QXEXCEL_BWA.INI.
//
// Every value of a script line is written as a literal (texts quoted, a
// text holding both kinds of quotes as a sum with CHR(34)), so a title,
// heading or name never becomes part of the expression the bridge reads.
// In unattended production the workbook counts as made only when the
// bridge ended with 0 and the file is there; else the status file says
// "FEHLER" and no copy instruction is written.  Where the interpreter
// stands in for the bridge, the workbook is the XLSX it wrote (<base>.XLSX)
// and goes to the wanted name with that extension.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "qxfibu/bwa/bwa.h"
#include "qxfibu/bwa/bwa_excel.h"
#include "qxfibu/common/excel.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/lookup.h"

namespace qx::fibu::bwa {

using lang::Value;
using textutil::rtrim;
using textutil::trim;

// Turns the computed lines in BWA into two things built side by side: the table EXCEL and a text
// script of RANGE and other commands that formats it. The script grows by appending, so the order
// of the calls is the order in which the bridge carries the commands out. z28_excel declares the
// file names as private variables, and the helpers and z28_SumExc read them from there, so
// z28_SumExc needs z28_excel's run around it. Rows are tied together by one offset: the title is
// sheet row 1, the headings row 2, the first line put out row 3. Both tables are closed before the
// bridge starts.
std::string skriptZeile(const std::string& befehl, std::initializer_list<Value> werte) {
  Value a = Value::newArray();
  for (const auto& w : werte) a.arr().items.push_back(w);
  return befehl + " " + Array2Text(a) + "\r\n";
}

namespace {

// Column letters for a column number counted from 1: 2 gives B, 4 gives D.
std::string buchstaben(int n) { return textVon(rufe("z28_char", {Value(n)})); }

// Appends to the file named by cScriptDat, so that variable must be declared and the script of an
// earlier run removed before the first call.
void schreibe(const std::string& text) { anhaengen(varText("cScriptDat"), text); }

void range(std::initializer_list<Value> werte) { schreibe(skriptZeile("RANGE", werte)); }

// Cuts the extension whatever its case: BWAEX.DBF and bwaex.dbf both lose it. A name of four
// characters or fewer comes back unchanged.
std::string ohneDbf(const std::string& datei) {
  std::string d = datei;
  if (d.size() > 4) {
    std::string e = d.substr(d.size() - 4);
    for (auto& c : e) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (e == ".DBF") d.erase(d.size() - 4);
  }
  return d;
}

// Looks a name up in another open table without disturbing it: order and record are noted, the
// seek runs on order 1, the field is read, and then both are put back. A table that is not open, a
// blank key and a key not found all give an empty text, so callers need no check of their own.
std::string nameIn(const char* alias, const std::string& key, const char* feldName) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a || leer(key)) return "";
  const std::uint32_t rec = a->recno();
  const int ord = a->order();
  a->setOrder(1);
  const std::string n = a->seek(Value(key), false) ? feld(*a, feldName) : std::string();
  a->setOrder(ord);
  if (rec && rec <= a->lastRec()) a->goTo(rec);
  return n;
}

}  // namespace

// Returns 0 on every path, also after a failure, so the outcome shows in the messages or the
// status file and not in the result. It works in this order: definition, headings, data table,
// lines, closing template, chart, bridge.
int z28_excel() {
  table::WorkArea* l = table::areaByAlias("BWA");
  table::WorkArea* sp = table::areaByAlias("BWASP");
  table::WorkArea* sys = table::areaByAlias("BWASYS");
  if (!l || !sp || !sys) return 0;
  lang::PrivateScope scope;
  const std::string nr = bwaNr();
  const Value dbi = varWert("aBWADBI"), ini = varWert("aBWAIni");
  const Value cz = INIFind(dbi, Value("CHART-" + nr), "BWA-ZEILE");
  // The chart line may be a number or a text. A text without a leading number gives 0, and 0 means
  // no chart.
  const int chartZeile = static_cast<int>(cz.isNumber() ? cz.asDouble() : std::atof(textVon(cz).c_str()));
  std::string cExc = textVon(INIFind(ini, Value("EXCEL"), "DBF-DATEI"));
  std::string cScript = textVon(INIFind(ini, Value("EXCEL"), "SCRIPT-DATEI"));
  std::string cSum = textVon(INIFind(ini, Value("EXCEL"), "DBF-SUM-DATEI"));
  lang::declarePrivate("cExcDatei", Value(cExc));
  lang::declarePrivate("cScriptDat", Value(cScript));
  lang::declarePrivate("cExcSumDatei", Value(cSum));
  lang::declarePrivate("NewLine", Value("\r\n"));
  lang::declarePrivate("aTab", Value::newArray());
  lang::declarePrivate("cZeileBez", Value(""));
  lang::declarePrivate("cNrZeile", Value(""));
  lang::declarePrivate("cLRand", Value(""));
  lang::declarePrivate("cVLinie", Value(""));
  lang::declarePrivate("cVorSatz", Value(""));
  QxProgressStart("FI $PROGRESS", "Kostenstellen");
  BWA_ZeitStop(0, "Excel-Werte ermitteln");
  const bool ohne = unbeaufsichtigt();
  // The definition may name a folder of its own (the demo's BWAXLS).
  for (const std::string& d : {cExc, cScript, cSum})
    if (!Qxfile(d) && d.find('\\') != std::string::npos) QxDirMake(d.substr(0, d.rfind('\\')));
  {
    std::error_code ec;
    // The script is written by appending, so lines left from an earlier run would be carried out
    // before the new ones.
    os::deleteFile(cScript, ec);
  }
  schreibe(std::string(ohne ? "VISIBLE OFF\r\n" : "") + "USE " + cExc + "\r\n");
  // Empties the title and heading rows, where the opened table shows its field names. This must
  // come before the texts below, which it would wipe out.
  range({Value("A1:CZ2"), Value("VALUE"), Value("")});
  range({Value("B1:H1"), Value("MergeCells"), Value(true)});
  range({Value("B1"), Value("HorizontalAlignment"), Value(4)});
  range({Value("B1"), Value("VALUE"), Value(trim(feld(*sys, "UEBERSCHR")))});
  range({Value("B1"), Value("FONT"), Value("Bold"), Value(true)});
  range({Value("B1"), Value("FONT"), Value("Size"), Value(16)});
  const std::string eauf = feld(*sys, "EAUFLIST");
  const bool liste = eauf == "M" || eauf == "J";
  const int kstLen = LaengeKST();
  std::vector<table::FieldDef> felder = {{"BEZEICH", 'C', liste ? 63 : 40, 0}};
  // Counts the text columns to the left of the values: 1 for the description alone, 2 with the
  // account number, 3 with the cost centre as well. The value columns are placed after them.
  int vorn = 1;
  if (liste) {
    felder.push_back({"KONTONR", 'C', 7, 0});
    range({Value("B2"), Value("VALUE"), Value("Kontonr.")});
    vorn = 2;
  }
  if (eauf == "M") {
    felder.push_back({"KST", 'C', kstLen, 0});
    range({Value("C2"), Value("VALUE"), Value("Kostenstelle")});
    vorn = 3;
  }
  const int bezNr = static_cast<int>(zahl(*sys, "BEZ_NR"));
  const Value spalten = varWert("aDruckSpalte");
  if (spalten.isArray())
    for (const auto& e : spalten.arr().items) {
      if (!e.isArray() || e.arr().items.size() < 5) continue;
      // The fifth element is the column's record number in BWASP. Shorter entries, record 0 and
      // records past the end are passed over.
      const auto rec = static_cast<std::uint32_t>(e.arr().items[4].asDouble());
      if (!rec || rec > sp->lastRec()) continue;
      sp->goTo(rec);
      std::string kopf = feld(*sp, "D_BEZEICH");
      // With BEZ_NR 2 the second heading wins unless it is blank; if the heading chosen is blank
      // too, the plain BEZEICH is used.
      if (bezNr == 2 && !leer(feld(*sp, "D_BEZEICH2"))) kopf = feld(*sp, "D_BEZEICH2");
      if (leer(kopf)) kopf = feld(*sp, "BEZEICH");
      kopf = textVon(rufe("DOS2OEM", {Value(kopf)}));
      // Record 1 with vorn 1 gives column 2, so its heading goes to B2.
      const std::string zelle = buchstaben(static_cast<int>(rec) + vorn) + "2";
      range({Value(zelle), Value("VALUE"), Value(trim(kopf))});
      range({Value(zelle), Value("HorizontalAlignment"), Value(3)});
      // The field is named like its counterpart in BWA, F03 for column 03, because the values are
      // later copied between fields of equal name.
      felder.push_back({"F" + pad(feld(*sp, "SPALTE"), 2).substr(0, 2), 'N', 15, 2});
    }
  const std::string letzte = buchstaben(static_cast<int>(felder.size()));
  range({Value("A2:" + letzte + "2"), Value("FONT"), Value("Bold"), Value(true)});
  range({Value("A2:" + letzte + "2"), Value("FONT"), Value("Size"), Value(12)});
  table::KeepArea keep;
  schliesse("EXCEL");
  schliesse("ZWISUMME");
  const std::string excGewollt = cExc, sumGewollt = cSum;
  if (CreateDBFTemp(cExc, std::string("EXCEL"), strukturWert(felder)) != 0) {
    meldung(dateiNichtAngelegt(excGewollt));
    QxProgressENDE();
    return 0;
  }
  if (CreateDBFTemp(cSum, std::string("ZWISUMME"), strukturWert({{"VZ", 'C', 1, 0}, {"SNR", 'N', 6, 0}})) != 0) {
    // The first table is already open at this point and has to be closed again before giving up.
    schliesse("EXCEL");
    meldung(dateiNichtAngelegt(sumGewollt));
    QxProgressENDE();
    return 0;
  }
  varSetzen("cExcDatei", Value(cExc));
  varSetzen("cExcSumDatei", Value(cSum));
  table::WorkArea* ex = table::areaByAlias("EXCEL");
  QxProgressSet(static_cast<double>(l->lastRec()), "Excel-Ausgabe wird vorbereitet. ");
  // A blank record stands for the heading row. Without it every line would sit one row higher than
  // the row numbers the script uses.
  ex->append(false);
  ex->commit();
  // A negative margin is taken as 0, since as an unsigned length it would become huge.
  varSetzen("cLRand", Value(std::string(static_cast<std::size_t>(std::max(0.0, zahl(*sys, "LRAND"))), ' ')));
  varSetzen("cVLinie", Value(trim(feld(*sys, "VLINIEN"))));
  varSetzen("cVorSatz", Value(" "));
  // The field pairs are found once before the loop and reused for each line.
  const auto paare = gleicheFelder(*l, *ex);
  const std::string schrift = feld(*sys, "SCHRIFT");
  // A position of 0 means the table has no such field, as with KONTONR outside the list forms; the
  // writes below test for it.
  const int fKto = ex->fieldPos("KONTONR"), fKst = ex->fieldPos("KST"), fBez = ex->fieldPos("BEZEICH");
  int anzahl = 0, chartReihe = 0;
  l->setOrder(1);
  for (l->goTop(); !l->eof(); l->skip(1)) {
    QxProgressLauf();
    const std::string keindr = feld(*l, "D_KEINDR");
    // Lines left out get no record and are not counted, so the sheet has no gaps.
    if (keindr == "E" || keindr == "B") continue;
    ex->append(false);
    for (const auto& [a, n] : paare) ex->put(n, l->get(a));
    // The field names take up sheet row 1, so record 2, the first line after the blank record, is
    // row 3.
    const std::string r = std::to_string(ex->recno() + 1);
    varSetzen("cNrZeile", Value(r));
    const std::string dBez = feld(*l, "D_BEZEICH");
    std::string t;
    if (dBez.compare(0, 1, "*") == 0) {
      const std::string b2 = feld(*l, "D_BEZEICH2");
      // In a line marked with an asterisk D_BEZEICH2 holds keys, not text: the account in the
      // first 7 characters, the cost centre after them. The text shown is looked up from these.
      const std::string konto = pad(b2, 7).substr(0, 7);
      if (fKto) ex->put(fKto, Value(konto));
      t = pad(rtrim(nameIn("KTO", konto, "KONTOBEZ")), 30).substr(0, 30);
      t = rtrim(t);
      if (eauf == "M") {
        // The length is tested first because substr throws when the start lies beyond the end of
        // the text.
        const std::string kst = pad(b2.size() > 7 ? b2.substr(7) : std::string(), static_cast<std::size_t>(kstLen));
        if (fKst) ex->put(fKst, Value(kst));
        if (!leer(kst)) t += " / " + rtrim(pad(nameIn("INFO", "KO" + kst, "TEXT1"), 30));
      }
    } else {
      t = dBez;
      if (bezNr == 2 && !leer(feld(*l, "D_BEZEICH2"))) t = feld(*l, "D_BEZEICH2");
    }
    // Set before the fallback and the indentation below, so the variable keeps the bare text,
    // which may be blank.
    varSetzen("cZeileBez", Value(t));
    // The line's own indentation counts first, then ER when it is 0. A negative value indents by
    // nothing.
    int er = static_cast<int>(zahl(*l, "D_ER"));
    if (er == 0) er = static_cast<int>(zahl(*l, "ER"));
    if (leer(t)) t = feld(*l, "BEZEICH");
    t = pad(std::string(static_cast<std::size_t>(std::max(er, 0)), ' ') + rtrim(t), 50);
    if (fBez) ex->put(fBez, Value(t));
    ex->commit();
    const std::string zeile = "A" + r + ":" + letzte + r;
    if (feld(*l, "ART") == "3") {
      range({Value(zeile), Value("FONT"), Value("Underline"), Value(2)});
      range({Value(zeile), Value("FONT"), Value("Bold"), Value(true)});
      range({Value("A" + r), Value("HorizontalAlignment"), Value(4)});
    }
    // The letters of the line and of the whole evaluation are joined, so a letter in either one
    // takes effect. F alone gives bold in size 12; with U as well the line is bold and underlined
    // and keeps its size. EINGABE X switches both letters off.
    const std::string buchst = feld(*l, "D_SCHRIFT") + schrift;
    const bool eigen = feld(*l, "EINGABE") != "X";
    if (eigen && buchst.find('U') != std::string::npos) range({Value("A" + r), Value("FONT"), Value("Underline"), Value(2)});
    if (eigen && buchst.find('F') != std::string::npos) {
      range({Value("A" + r), Value("FONT"), Value("Bold"), Value(true)});
      if (buchst.find('U') == std::string::npos) range({Value("A" + r), Value("FONT"), Value("Size"), Value(12)});
    }
    if (dBez.compare(0, 1, "*") == 0) range({Value(zeile), Value("FONT"), Value("Size"), Value(8)});
    ++anzahl;
    if (!chartReihe && chartZeile > 0 && static_cast<int>(std::atof(trim(feld(*l, "SNR")).c_str())) == chartZeile)
      chartReihe = anzahl;
  }
  // The closing template, its markers counting the data table's records.
  {
    // The template takes effect here, with both tables open and the line fonts written, because a
    // call of z28_SumExc in it fills ZWISUMME and appends its own RANGE lines to the script.
    const Value g = INIFind(ini, Value("EXCEL"), "GESAMT");
    const std::string vorlage = textVon(g);
    if (!vorlage.empty()) {
      table::selectArea("EXCEL");
      schreibe(textVon(rufe("ExcelDefZeile", {Value(vorlage)})));
    }
  }
  // The data sheet bears the table's bare name in capitals: R:\QX5\TEMP\BWAEX.DBF gives BWAEX,
  // which the chart formulas need as in =BWAEX!B8.
  std::string tabName = ohneDbf(cExc);
  if (const auto p = tabName.find_last_of("\\/:"); p != std::string::npos) tabName = tabName.substr(p + 1);
  for (auto& c : tabName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Chart lines are held back until SHEETS has added their sheet; written earlier, they would land
  // in the data sheet.
  std::vector<std::string> chart;
  int zaehler = 3;
  if (chartReihe && !liste) {
    for (sp->goTop(); !sp->eof(); sp->skip(1)) {
      if (textVon(rufe("z28_ChartDef", {Value(4)})) != "Chart") continue;
      const int nrSp = static_cast<int>(std::atof(trim(feld(*sp, "SPALTE")).c_str()));
      // Each chart column takes one row from row 3 on, heading in A and value in B. Two columns
      // fill A3:B4, which is why the chart range ends at zaehler - 1.
      const std::string bs = buchstaben(nrSp + 1), n = std::to_string(zaehler);
      chart.push_back(skriptZeile("RANGE", {Value("A" + n), Value("Value"), Value("=" + tabName + "!" + bs + "2")}));
      chart.push_back(skriptZeile(
          "RANGE", {Value("B" + n), Value("Value"), Value("=" + tabName + "!" + bs + std::to_string(chartReihe + 2))}));
      ++zaehler;
    }
  }
  schreibe(skriptZeile("AUTOFIT", {Value("A:" + letzte)}));
  if (!chart.empty()) {
    schreibe(skriptZeile("SHEETS", {Value("Add"), Value("Name"), Value("Chart-Werte")}));
    for (const auto& z : chart) schreibe(z);
    schreibe(skriptZeile("CHART", {Value("Chart-Werte"), Value("A3:B" + std::to_string(zaehler - 1)), Value("BWA"),
                                   Value("Chart")}));
  }
  // The bridge opens the data table by its file name, so it is closed here first.
  schliesse("EXCEL");
  schliesse("ZWISUMME");
  QxProgressENDE();
  BWA_ZeitStop(1);
  if (ohne) {
    // The workbook is asked for as <base>.XLS.  The spreadsheet interpreter,
    // standing in for a missing bridge program, writes the XLSX format and
    // so names it <base>.XLSX; the result keeps the kind that was written,
    // and the wanted file gets the same extension, so no file is delivered
    // under a kind it is not.
    const std::string ziel = basis() + ".XLS";
    for (const std::string& alt : {ziel, ziel + "X"}) {
      // Both possible results are removed beforehand, since an old workbook left in place would
      // pass the later test for the file. One that cannot be removed ends the run before the
      // bridge is started.
      if (!QxFileDelete(alt) || Qxfile(alt)) {
        BWA_Hosting_CRT("FEHLER: Datei in benutzung " + alt);
        return 0;
      }
    }
    schreibe("SAVEAS " + ziel + "\r\n");
    // Nobody is there to close a box: the interpreter's messages go to the
    // status file.
    const ExcelBrueckenLauf r =
        excelBruecke(cScript, true, [](const std::string& text) { BWA_Hosting_CRT("EXCEL: " + text); });
    const std::string gemacht = r.intern ? ziel + "X" : ziel;
    if (!r.gestartet || r.exitCode != 0 || !Qxfile(gemacht)) {
      BWA_Hosting_CRT("FEHLER: Datei " + gemacht + " nicht erstellt" +
                      (r.gestartet ? " (Exit-Code " + std::to_string(r.exitCode) + ")" : " (" + r.fehler + ")"));
      return 0;
    }
    std::string wunsch = rtrim(textVon(INIFind(varWert("aHostingIni"), Value("START"), "DATEI")));
    // The added letter follows the case of the name's last one: BWA.xls becomes BWA.xlsx, BWA.XLS
    // becomes BWA.XLSX.
    if (r.intern) wunsch += !wunsch.empty() && std::islower(static_cast<unsigned char>(wunsch.back())) ? "x" : "X";
    anhaengen(BWA_Hosting_Datei() + ".RUN", gemacht + " = " + wunsch + "\r\n");
    BWA_Hosting_CRT("DATEI ERSTELLT ");
    return 0;
  }
  // The workbook stays open in the spreadsheet program for the clerk (the
  // interpreter, serving where the program is missing, keeps it beside the
  // script and names it).
  const ExcelBrueckenLauf r = excelBruecke(cScript, false);
  // With a clerk present a failed start alone is reported here; the exit code is not looked at.
  if (!r.gestartet) meldung(excelBrueckePfad() + " nicht gestartet (" + r.fehler + "): " + cScript);
  return 0;
}

// Collects the lines the current sum line refers to as pairs of sign and sheet row in ZWISUMME,
// sorts them through an index, folds neighbouring rows into ranges and writes the formula once per
// column. It also returns 1 when one of the three tables is not open.
int z28_SumExc(const std::string& cZeile, const std::string& cArt, int bisSpalte) {
  table::WorkArea* l = table::areaByAlias("BWA");
  table::WorkArea* ze = table::areaByAlias("BWAZE");
  table::WorkArea* zs = table::areaByAlias("ZWISUMME");
  if (!l || !ze || !zs) return 1;
  const std::uint32_t rec = l->recno();
  // Five characters of line number, two blanks and one of line kind. The blanks stand where BWAZE
  // has its column number, so entries bound to a certain column do not match.
  const std::string key = pad(feld(*l, "SNR"), 5).substr(0, 5) + "  " + pad(feld(*l, "ART"), 1).substr(0, 1);
  zs->orderListClear();
  // Each call starts with an empty table, or the references of the sum line before would be added
  // to this one.
  zs->zap();
  {
    table::KeepArea keep;
    ze->setOrder(1);
    struct Bezug {
      std::string vz, kontonr, snr;
    };
    std::vector<Bezug> bs;
    for (ze->seek(Value(key), false);
         !ze->eof() && (feld(*ze, "SNR") + feld(*ze, "SPALTE") + feld(*ze, "ART")).compare(0, key.size(), key) == 0; ze->skip(1))
      bs.push_back({feld(*ze, "ZUORD_VZ"), trim(feld(*ze, "KONTONR")), pad(feld(*ze, "KST"), 5).substr(0, 5)});
    l->setOrder(2);
    for (const auto& b : bs) {
      // A reference to a line that does not exist is dropped. If none is left, the result is 1 and
      // no formula is written.
      if (!l->seek(Value(b.snr), false)) continue;
      std::string vz = b.vz;
      // For kind 4 the sign comes from KONTONR, where 2 means minus, and the stored sign is
      // ignored. Otherwise a blank sign counts as plus.
      if (cArt == "4") vz = b.kontonr == "2" ? "-" : "+";
      zs->append(false);
      zs->put("VZ", Value(leer(vz) ? std::string("+") : vz));
      zs->put("SNR", Value(static_cast<double>(l->recno() + 2)));
    }
    zs->commit();
    l->setOrder(1);
    // Puts the caller back on its sum line, which the seeks above have left.
    if (rec && rec <= l->lastRec()) l->goTo(rec);
  }
  table::selectArea("ZWISUMME");
  if (zs->lastRec() == 0) return 1;
  // Sorted by sign, then row, so rows that can form a range come one after another. The fixed
  // width of 6 puts row 9 before row 10, which plain text order would not.
  zs->orderCreate(ohneDbf(varText("cExcSumDatei")) + ".NTX", "vz+str(snr,6)", {}, false);
  zs->setOrder(1);
  std::string formel;
  std::string lauf;
  long long erste = 0, letzte = 0;
  // Adds the finished run to the formula, with an underscore where the column letters will go: a
  // single row 9 with minus gives -_9, rows 4 to 7 with plus give +SUMME(_4:_7). Before the first
  // run there is nothing to add.
  auto abschliessen = [&] {
    if (lauf.empty()) return;
    formel += erste == letzte ? lauf + "_" + std::to_string(erste)
                              : lauf + "SUMME(_" + std::to_string(erste) + ":_" + std::to_string(letzte) + ")";
  };
  for (zs->goTop(); !zs->eof(); zs->skip(1)) {
    const std::string vz = feld(*zs, "VZ");
    const auto n = static_cast<long long>(zahl(*zs, "SNR"));
    // A run goes on only with the same sign and the very next row. A row named twice therefore
    // starts a new run and is counted twice: 4, 4, 5 gives +_4+SUMME(_4:_5).
    if (vz == lauf && n == letzte + 1) {
      letzte = n;
      continue;
    }
    abschliessen();
    lauf = vz;
    erste = letzte = n;
  }
  // The loop closes a run when the next one begins, so the last one is still open here.
  abschliessen();
  for (int c = 2; c <= bisSpalte; ++c) {
    const std::string bs = buchstaben(c);
    std::string f = formel;
    // Each underscore becomes the column's letters, and the search goes on behind them. For column
    // 2 and row 8, +SUMME(_4:_7) is written to B8 as =+SUMME(B4:B7).
    for (std::size_t p = 0; (p = f.find('_', p)) != std::string::npos; p += bs.size()) f.replace(p, 1, bs);
    schreibe(skriptZeile("RANGE", {Value(bs + cZeile), Value("VALUE"), Value("=" + f)}));
  }
  return 0;
}

}  // namespace qx::fibu::bwa

namespace {

namespace b = qx::fibu::bwa;
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;

QX_FUNCTION(z28_excel) { return Value(b::z28_excel()); }
// Without a third argument the last column is 2, so column B alone gets its formula.
QX_FUNCTION(z28_SumExc) { return Value(b::z28_SumExc(textOr(args[0]), textOr(args[1]), intOr(args[2], 2))); }

}  // namespace
