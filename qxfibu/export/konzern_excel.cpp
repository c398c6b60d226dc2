// Konzern_ExcelExport: the consolidation lines of QXKONSO of the chosen
// kind combination (cSelektion: DH, DS, KH, KS) into the work table and
// script of QXEXCEL_KONZERN.INI, in the order group company, account,
// consolidation area, general-ledger account; with nDruckArt 1 a sum row
// closes each area, account and group company, innermost first, and a
// grand total ends the sheet.  A sum row is a blank record of the work
// table appended just before its template is expanded, so "##+1" is the
// row itself and "p1" the first data row of the group it closes (sheet row
// = record number + 1, the first record blank).
//
// The script runs in this process when the program was started with /EXC,
// else by the bridge program (or the interpreter where there is none).
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "basics/function/spreadsheet/lauf.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/excel.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/export/konzern.h"

namespace qx::fibu::konzern {

using lang::Value;

namespace {

// Fetches the template stored under key in the EXCEL section and has ExcelDefZeile fill it in; p1
// is the only argument the callers here vary.
std::string zeile(const Value& ini, const char* key, const std::string& p1 = {}) {
  const std::string t = textVon(INIFind(ini, Value("EXCEL"), key));
  return textVon(lang::callFunction("ExcelDefZeile", {Value(t), Value(p1), Value(""), Value(""), Value("")}));
}

// The first letter of sel names the kind, the second the side it must stand on: H tests hart, S
// tests sart. "DS" takes a line with sart "D" whatever its hart is; an unknown selection takes
// none.
bool gewaehlt(const std::string& sel, const std::string& sart, const std::string& hart) {
  if (sel == "DH") return hart == "D";
  if (sel == "DS") return sart == "D";
  if (sel == "KH") return hart == "K";
  if (sel == "KS") return sart == "K";
  return false;
}

}  // namespace

// Expects cSelektion and nDruckArt to be set by the caller. It returns 0 on every path, so the
// result does not tell whether a sheet was made.
int Konzern_ExcelExport() {
  lang::PrivateScope scope;
  const std::string firma = firmaVerzeichnis();
  // A missing file leaves an empty Value, which is reported only after QXKONSO has been found and
  // opened.
  const Value ini = Qxfile(firma + "QXEXCEL_KONZERN.INI") ? INIRead(firma + "QXEXCEL_KONZERN.INI") : Value();
  lang::declarePrivate("aExcINI", ini);
  lang::declarePrivate("NewLine", Value("\r\n"));
  for (const char* v : {"cVKonsoNr", "cVKontonr", "cVKonsoBer", "cDir", "cEndeNr", "cStartNr", "cZeileNr"})
    lang::declarePrivate(v, Value(""));
  const std::string konsoDatei = DirDbf("QXKONSO") + "QXKONSO.DBF";
  if (!Qxfile(konsoDatei)) {
    QxMsgBox("Keine Daten vorhanden !");
    return 0;
  }
  opendbf("QXKONSO", "KONSO");
  table::WorkArea* konso = table::areaByAlias("KONSO");
  if (!konso) return 0;
  const std::string pfad = konso->path();
  const std::size_t bs = pfad.find_last_of("\\/");
  // The folder keeps its trailing separator, because the index file name is appended to it
  // directly; a path without separator gives an empty string.
  varSetzen("cDir", Value(bs == std::string::npos ? std::string() : pfad.substr(0, bs + 1)));
  // From here on KONSO is open, so each early return has to close it first.
  if (!ini.isArray() || ini.arr().items.empty()) {
    QxMsgBox("QXEXCEL_KONZERN.INI fehlt ! ");
    closedbf("KONSO");
    return 0;
  }
  std::string excDatei = textVon(INIFind(ini, Value("EXCEL"), "DBF-DATEI"));
  const std::string script = textVon(INIFind(ini, Value("EXCEL"), "SCRIPT-DATEI"));
  const Value struktur = INIFind(ini, Value("EXCEL"), "DBF-STRUKTUR");
  lang::declarePrivate("cExcDatei", Value(excDatei));
  lang::declarePrivate("cScriptDat", Value(script));
  lang::declarePrivate("aStruktur", struktur);
  if (!Qxfile(excDatei)) {
    if (const std::size_t p = excDatei.rfind('\\'); p != std::string::npos) QxDirMake(excDatei.substr(0, p));
  } else if (!QxIfFileExclusive(excDatei)) {
    QxMsgBox(dateiInBenutzung(excDatei));
    closedbf("KONSO");
    return 0;
  }
  if (CreateDBFTemp(excDatei, std::string("Excel"), struktur) != 0) {
    QxMsgBox(dateiNichtAngelegt(excDatei));
    closedbf("KONSO");
    return 0;
  }
  table::WorkArea* excel = table::areaByAlias("EXCEL");
  // The literal is split after \x81 because the hex escape would otherwise swallow the letters
  // "be" that follow.
  lang::declarePrivate("oPROGRESS", QxProgressMini(static_cast<double>(konso->lastRec()), "Excel\x81" "bergabe"));
  const std::shared_ptr<QxProgress> fenster = progressOf(varWert("oPROGRESS"));
  excel->zap();
  auto leer = [&] {
    excel->append();
    excel->unlock();
  };
  leer();
  if (const std::size_t p = script.rfind('\\'); p != std::string::npos) QxDirMake(script.substr(0, p));
  QxStrfile("USE " + excDatei + "\r\n", script, false);
  QxStrfile(zeile(ini, "KOPF"), script, true);
  QxStrfile(zeile(ini, "PKOPF"), script, true);

  // The loop finds groups by comparing neighbouring lines, so the sort must keep company, account
  // and area in this order; otherwise a group would be closed more than once.
  konso->orderCreate(textVar("cDir") + "QXKONSO.NTX", "konsonr+kontonr+konsober+gkontonr", Value(), false);
  konso->goTop();
  const std::string sel = textVar("cSelektion");
  const bool summen = varZahl("nDruckArt") == 1;
  // Record 1 is the blank one, so the first data line is record 2 and stands in sheet row 3.
  std::string startBer = "3", startKto = "3", startNr = "3";
  long long gezaehlt = 0;
  auto summe = [&](const char* key, const std::string& p1) {
    leer();
    QxStrfile(zeile(ini, key, p1), script, true);
  };
  // Sheet row of the record appended next: with 4 records present that is record 5, in row 6.
  auto naechste = [&] { return std::to_string(excel->lastRec() + 2); };
  const int fNr = konso->fieldPos("KONSONR"), fBer = konso->fieldPos("KONSOBER"), fKto = konso->fieldPos("KONTONR");
  for (; !konso->eof(); konso->skip(1)) {
    // Counted before the selection test, since the bar's total is the number of all records in
    // KONSO.
    if (fenster) fenster->weiter(1);
    if (!gewaehlt(sel, feld(*konso, "SART"), feld(*konso, "HART"))) continue;
    const std::string nr = feldAn(*konso, fNr), ber = feldAn(*konso, fBer), kto = feldAn(*konso, fKto);
    // The first chosen line sets the comparison values; against the initial empty strings it would
    // look like a group change and write sum rows before any data.
    if (gezaehlt == 0) {
      varSetzen("cVKonsoNr", Value(nr));
      varSetzen("cVKontonr", Value(kto));
      varSetzen("cVKonsoBer", Value(ber));
    }
    ++gezaehlt;
    if (summen) {
      // An area also ends when only the account or company changes: B-ERL under 10001 and then
      // under 10002 gives two area sums. The test needs the old account and company, so those are
      // updated only in the blocks below.
      if (ber != textVar("cVKonsoBer") || nr != textVar("cVKonsoNr") || kto != textVar("cVKontonr")) {
        // The sum row is written while cVKonsoBer still names the area being closed; the new value
        // is set afterwards.
        summe("SUMMEKONSOBER", startBer);
        varSetzen("cVKonsoBer", Value(ber));
        startBer = naechste();
      }
      if (kto != textVar("cVKontonr") || nr != textVar("cVKonsoNr")) {
        summe("SUMMEKONTONR", startKto);
        varSetzen("cVKontonr", Value(kto));
        // The account's sum row moved the next data line down by one, so the area start set above
        // is replaced too. With one line in the first account, the area sum is record 3 (start
        // "5") and the account sum record 4 (both starts "6").
        startBer = startKto = naechste();
      }
      if (nr != textVar("cVKonsoNr")) {
        summe("SUMMEKONSONR", startNr);
        varSetzen("cVKonsoNr", Value(nr));
        // The company's sum row shifts the next line once more, so all three starts are set again.
        startBer = startKto = startNr = naechste();
      }
    }
    const std::string kontonr = feld(*konso, "KONTONR"), gkontonr = feld(*konso, "GKONTONR");
    const double betrag = zahl(*konso, "BETRAG"), st = zahl(*konso, "ST_BETRAG");
    auto name = [](const std::string& k) { return textVon(QXSEEK("KTO", 1, Value(pad(k, 7)), Value("KTO->KONTOBEZ"))); };
    excel->append();
    text(*excel, "KONSONR", nr);
    text(*excel, "KONSOBER", ber);
    text(*excel, "PERIODE", feld(*konso, "PERIODE"));
    text(*excel, "BELNUMMER", feld(*konso, "BEL_NR"));
    text(*excel, "BELDATUM", feld(*konso, "BEL_DAT"));
    text(*excel, "KONTONR", kontonr);
    text(*excel, "GKONTONR", gkontonr);
    text(*excel, "KONTOBEZ", name(kontonr));
    text(*excel, "GKONTOBEZ", name(gkontonr));
    geldFallsDa(*excel, "BETRAG", betrag);
    // Net is the amount less its tax share: 1428.00 - 228.00 = 1200.00.
    geldFallsDa(*excel, "NETTO", betrag - st);
    text(*excel, "STSCHL", feld(*konso, "ST_SCHL"));
    text(*excel, "STSH", feld(*konso, "ST_SH"));
    geldFallsDa(*excel, "STBETRAG", st);
    text(*excel, "BUCHTEXT", feld(*konso, "BUCH_TEXT"));
    excel->unlock();
  }
  // No further line follows to reveal the end of the last groups, so they are closed here; without
  // any chosen line there is nothing to close.
  if (summen && gezaehlt > 0) {
    summe("SUMMEKONSOBER", startBer);
    summe("SUMMEKONTONR", startKto);
    summe("SUMMEKONSONR", startNr);
  }
  // Written even when no line was chosen, so the script still has its closing row.
  summe("GESAMT", "");
  // Both tables are closed before the script runs, as its first line opens the work table itself
  // with USE.
  closedbf("EXCEL");
  closedbf("KONSO");
  if (fenster) fenster->ende();
  // By now the work table and script exist with header and total, but the script is not run.
  if (gezaehlt == 0) {
    QxMsgBox("Keine Daten vorhanden !");
    return 0;
  }
  if (textutil::upperAscii(varText("CP_START")).find("/EXC") != std::string::npos) {
    qxexcelausgabe(script);
    return 0;
  }
  excelBruecke(script, true, [](const std::string& m) { QxMsgBox(m); });
  return 0;
}

}  // namespace qx::fibu::konzern

namespace {
using qx::lang::Value;
QX_FUNCTION(Konzern_ExcelExport) { return Value(static_cast<long long>(qx::fibu::konzern::Konzern_ExcelExport())); }
}  // namespace
