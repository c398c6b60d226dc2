// The account sheet's spreadsheet output ListeKBlatt_excel: the rows of
// ZWIWERTE (in output order) copied into the data table of
// QXEXCEL_KBlatt.INI's section EXCEL, with spacing rows, a group head per
// account, a subtotal per block (account, or account and period), the
// opening balance's line and, below a split posting without contra account,
// the rows of its split group (ListeKBlatt_excelSplitBuchungen); the script
// of the expanded templates goes to the spreadsheet bridge.
#include <cstdlib>
#include <string>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/listen/kblatt_split.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;


// A template of section EXCEL, evaluated now and expanded for the row the
// data table stands on, with the placeholder p1.
std::string zeile(const Value& ini, const char* key, const std::string& p1 = "") {
  // A missing ExcelDefZeile function leaves the template text unexpanded instead of stopping the
  // output.
  const std::string t = textVon(INIFind(ini, Value("EXCEL"), key));
  if (!lang::isFunction("ExcelDefZeile")) return t;
  return textVon(lang::callFunction("ExcelDefZeile", {Value(t), Value(p1), Value(""), Value(""), Value("")}));
}

// Cleanup for each exit after the data table was created. It is declared after the PrivateScope
// and so destroyed before it, while the privates still exist. The progress display is ended only
// if fortschritt records that it was started.
struct Ende {
  bool fortschritt = false;
  ~Ende() {
    closedbf("EXCEL");
    if (fortschritt) QxProgressENDE();
    table::selectArea("ZWIWERTE");
  }
};

}  // namespace

// Appends the split group of the current ZWIWERTE row below the last EXCEL record. Both tables
// must be open, and cScriptDat and aExcINI come from the privates of ListeKBlatt_excel. The result
// is 0 on each path, so a caller can't tell written rows from none.
int ListeKBlatt_excelSplitBuchungen() {
  table::WorkArea* w = table::areaByAlias("ZWIWERTE");
  table::WorkArea* excel = table::areaByAlias("EXCEL");
  if (!w || !excel || w->eof()) return 0;
  const std::string p = kblattPeriodeDerZeile(feld(*w, "PERIODE"));
  const std::string splitnr = feld(*w, "SPLITNR"), konto = feld(*w, "KONTONR");
  const std::uint32_t satz = static_cast<std::uint32_t>(std::atoll(feld(*w, "BUCHSNR").c_str()));
  if (!kblattSplitPeriode(p)) return 0;
  lang::setVariable("cKBlattLetzteSplitnr", Value(splitnr));
  table::WorkArea& b = *table::areaByAlias("BUCH");
  Value ini;
  lang::tryGetVariable("aExcINI", ini);
  int n = 0;
  for (std::uint32_t r : kblattSplitGruppe(satz, splitnr)) {
    b.goTo(r);
    // Only postings with both a debit and a credit account give a contra account; one-sided ones
    // are left out and don't count in n.
    if (leer(feld(b, "SOLL")) || leer(feld(b, "HABEN"))) continue;
    // Both sides are padded to 7 so that differing trailing blanks don't matter. For account 1200
    // and a posting 4200 to 1200, soll is false: GKONTO gets 4200 and SP_SH gets H.
    const bool soll = pad(konto, 7) == pad(feld(b, "SOLL"), 7);
    excel->append();
    text(*excel, "GKONTO", soll ? feld(b, "HABEN") : feld(b, "SOLL"));
    geldFallsDa(*excel, "SP_BETRAG", zahl(b, "BETRAG"));
    text(*excel, "SP_SH", soll ? "S" : "H");
    for (const char* f : {"ST_SCHL", "ART", "BUCH_ART", "KST", "BUCH_TEXT"}) text(*excel, f, feld(b, f));
    geldFallsDa(*excel, "ST_BETRAG", zahl(b, "ST_BETRAG"));
    // The group's first sheet row: the row of the record just appended
    // (record r stands in row r + 1, below the field names).
    if (n++ == 0) lang::setVariable("cSpStartNr", Value(std::to_string(excel->recno() + 1)));
    excel->unlock();
  }
  table::selectArea("EXCEL");
  // The subtotal needs a group start from this call; with no rows written, cSpStartNr could still
  // hold the start of an earlier group.
  if (n > 0) {
    strfile(zeile(ini, "SPZWISCHENSUMME", textVar("cSpStartNr")), textVar("cScriptDat"), true);
    excel->append();
    excel->unlock();
  }
  return 0;
}

// Builds table and script together: the templates are expanded while the rows are appended,
// because their row numbers depend on the record count at that moment.
int ListeKBlatt_excel() {
  const std::string ort = textVar("cQXLaufwerk") + textVar("cQXVerzeichniss");
  const bool elf = textVar("cKBlattNr") == "11";
  const Value ini = INIRead(ort + "QXEXCEL_KBlatt" + (elf ? "_11" : "") + ".INI");
  const Value struktur = ini.isArray() ? INIFind(ini, Value("EXCEL"), "DBF-STRUKTUR") : Value();
  std::string datei = ini.isArray() ? trim(textVon(INIFind(ini, Value("EXCEL"), "DBF-DATEI"))) : std::string();
  const std::string script = ini.isArray() ? trim(textVon(INIFind(ini, Value("EXCEL"), "SCRIPT-DATEI"))) : std::string();
  if (!ini.isArray() || ini.arr().items.empty() || datei.empty() || script.empty() || !struktur.isArray()) {
    QxMsgBox("QXEXCEL_KBlatt.INI fehlt ! ");
    return 0;
  }
  // These privates are visible to the functions called from here, among them
  // ListeKBlatt_excelSplitBuchungen, and end with this scope. The two publics below outlive the
  // run.
  lang::PrivateScope scope;
  lang::declarePrivate("aExcINI", ini);
  lang::declarePrivate("NewLine", Value("\r\n"));
  lang::declarePrivate("cExcDatei", Value(datei));
  lang::declarePrivate("cScriptDat", Value(script));
  lang::declarePrivate("aStruktur", struktur);
  lang::declarePrivate("cStartNr", Value(""));
  lang::declarePrivate("cVer", Value(""));
  lang::declarePrivate("cEndeNr", Value());
  lang::declarePrivate("cZeileNr", Value());
  if (!lang::variableExists("cSpStartNr")) lang::declarePrivate("cSpStartNr", Value(""));
  for (const char* p : {"cKBlattPeriode", "cKBlattLetzteSplitnr"})
    if (!lang::variableExists(p)) lang::declarePublic(p, Value(""));
  // The folder is the part before the last backslash: TEMP\\X.DBF gives TEMP. A bare file name has
  // no folder to create.
  if (!Qxfile(datei) && datei.find('\\') != std::string::npos) QxDirMake(datei.substr(0, datei.rfind('\\')));

  table::WorkArea* w = table::areaByAlias("ZWIWERTE");
  if (!w) return 0;
  if (CreateDBFTemp(datei, std::string("Excel"), struktur) != 0) {
    QxMsgBox(dateiNichtAngelegt(datei));
    return 0;
  }
  Ende ende;
  lang::setVariable("cExcDatei", Value(datei));
  table::WorkArea& excel = *table::areaByAlias("EXCEL");
  QxProgressStart("FI LISTE KBLATT", "Kontoblatt");
  ende.fortschritt = true;
  QxProgressSet(w->lastRec(), "Excel-Ausgabe wird vorbereitet. ");
  w->goTop();

  // With J, a subtotal is written per account only; otherwise a change of period within the
  // account closes a block too.
  const bool ohneZw = textVar("cZwSumme").rfind("J", 0) == 0;
  const bool split = textVar("cSplitDruck") == "J";
  auto leerzeile = [&] {
    excel.append();
    excel.unlock();
  };
  auto schreibe = [&](const char* key, const std::string& p1 = "") { strfile(zeile(ini, key, p1), script, true); };
  auto zahlText = [&] { return std::to_string(excel.lastRec()); };

  table::selectArea("EXCEL");
  excel.zap();
  leerzeile();
  // This first write passes false and the later ones pass true, so the USE line has to come before
  // any template.
  strfile("USE " + datei + "\r\n", script, false);
  schreibe("KOPF");
  schreibe("PKOPF");
  leerzeile();
  schreibe("GRUPPENKOPF");
  // Two blank records exist here, so the start is 3, the sheet row of the second blank; the first
  // data record, number 3, stands in row 4.
  lang::setVariable("cStartNr", Value(std::to_string(excel.lastRec() + 1)));
  // The block key is account plus period. Cutting it at 7 characters below relies on KONTONR being
  // 7 wide, as in "1200   ". With an empty ZWIWERTE the loop is skipped, but the closing templates
  // are still written.
  lang::setVariable("cVer", Value(w->eof() ? std::string() : feld(*w, "KONTONR") + feld(*w, "PERIODE")));

  for (; !w->eof(); w->skip(1)) {
    QxProgressLauf();
    const std::string konto = feld(*w, "KONTONR"), periode = feld(*w, "PERIODE");
    std::string ver = textVar("cVer");
    if (konto + periode != ver) {
      const bool neuesKonto = ver.substr(0, 7) != konto;
      if (neuesKonto || !ohneZw) {
        // The old block's subtotal must be written before cStartNr moves on. If 10 records exist,
        // a new period adds blanks 11 and 12 and starts at 12; a new account adds four blanks and
        // starts at 14.
        schreibe("ZWISCHENSUMME", textVar("cStartNr"));
        leerzeile();
        leerzeile();
        lang::setVariable("cStartNr", Value(zahlText()));
      }
      if (neuesKonto) {
        leerzeile();
        leerzeile();
        schreibe("GRUPPENKOPF");
        ver = konto;
        lang::setVariable("cStartNr", Value(zahlText()));
      }
      // The key is updated even when a period change writes no subtotal, so the next row is
      // compared with its direct predecessor.
      lang::setVariable("cVer", Value(ver.substr(0, 7) + periode));
      if (!ohneZw) lang::setVariable("cStartNr", Value(zahlText()));
    }
    excel.append();
    table::selectArea("EXCEL");
    // SATZCOPY is given only the source, so EXCEL must be the selected area and stand on the new
    // record.
    SATZCOPY("ZWIWERTE");
    const std::string beleg = feld(excel, "BELEGNR"), datum = feld(excel, "DATUM");
    // Both marks are required: a document number beginning with EB and two blanks, and a date
    // beginning with a dot. Such a date is kept as it is below, as is an empty one; others go
    // through datlang.
    if (beleg.rfind("EB  ", 0) == 0 && datum.rfind(".", 0) == 0) schreibe("ANFANGSSALDO");
    text(excel, "DATUM", leer(datum) || datum.rfind(".", 0) == 0 ? datum : datlang(datum));
    text(excel, "BUCH_TEXT", textutil::rtrim(feld(*w, "BUCH_TEXT")) + " " + feld(*w, "BUCH_2TEXT"));
    excel.unlock();
    // Called only after the row is complete, since the split rows move EXCEL to new records. They
    // also raise the record count from which later block starts are taken.
    if (leer(feld(excel, "GKONTO")) && !leer(feld(*w, "SPLITNR")) && split) ListeKBlatt_excelSplitBuchungen();
    table::selectArea("ZWIWERTE");
  }
  table::selectArea("EXCEL");
  // The loop writes a subtotal only when the key changes, so the last block is closed here. The 3
  // for the grand total is the start given to the first block.
  schreibe("ZWISCHENSUMME", textVar("cStartNr"));
  schreibe("GESAMT", ohneZw ? "3" : textVar("cStartNr"));
  leerzeile();
  leerzeile();
  // The table is closed before its path is handed to the bridge, not left to the cleanup at
  // return.
  closedbf("EXCEL");
  if (lang::isFunction("QxRunFibuExcel")) lang::callFunction("QxRunFibuExcel", {Value(datei), Value(script)});
  else QxMsgBox("Programmteil QxRunFibuExcel nicht vorhanden");
  return 0;
}

}  // namespace qx::fibu::listen

namespace {

// Registers both functions for calls by name; arguments passed to them are ignored.
QX_FUNCTION(ListeKBlatt_excel) { return qx::lang::Value(qx::fibu::listen::ListeKBlatt_excel()); }
QX_FUNCTION(ListeKBlatt_excelSplitBuchungen) {
  return qx::lang::Value(qx::fibu::listen::ListeKBlatt_excelSplitBuchungen());
}

}  // namespace
