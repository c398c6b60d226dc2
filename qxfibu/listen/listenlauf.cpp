/*
 * Runs the shared course of the period lists and fills the data table of their spreadsheet output.
 * The steps talk to each other, and to functions called by name, through privates of the caller:
 * auswahlPrivate declares the ranges, a mask may change them, and ListenLauf::rechnen stores and
 * normalises them before the computation fills ZWIWERTE. ListenLauf::filtern then thins that
 * table. For the spreadsheet, listenExcelDefinition must come first, since ListenExcelTabelle and
 * listenExcelAnlegen rely on its privates; listenExcelStarten comes last, once the rows are
 * written.
 */
#include "qxfibu/listen/listenlauf.h"

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/listen/firmenlauf.h"
#include "qxfibu/listen/susa_druck.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;

using textutil::trim;

}  // namespace

bool funktionDa(const std::string& name) {
  if (lang::isFunction(name)) return true;
  QxMsgBox("Programmteil " + name + " nicht vorhanden");
  return false;
}

void auswahlPrivate(const Value& memo) {
  auto wert = [&](const std::string& k) {
    const Value v = INIFind(memo, Value("WERTE"), k);
    return v.isText() ? v.text() : std::string();
  };
  // Blank bounds mean that no account was chosen; rechnen trims them before testing.
  lang::declarePrivate("cKTOVon", Value(std::string(7, ' ')));
  lang::declarePrivate("cKTOBis", Value(std::string(7, ' ')));
  Value konso = INIFind(memo, Value("WERTE"), "KONSOLDIERT");
  if (!konso.isArray()) konso = Value::newArray();
  lang::declarePrivate("aKonsoldiert", konso);
  lang::declarePrivate("oKonsoldiert", Value());
  lang::declarePrivate("cVPeriode", Value(wert("SPALTE-PERIODE-VON")));
  lang::declarePrivate("cBPeriode", Value(wert("SPALTE-PERIODE-BIS")));
  lang::declarePrivate("cVJahr", Value(wert("SPALTE-JAHR-VON")));
  lang::declarePrivate("cBJahr", Value(wert("SPALTE-JAHR-BIS")));
}

bool listenExcelDefinition(const std::string& iniName, const std::string& fehlt, ListenExcel& x) {
  x.ini = INIRead(textVar("cQXLaufwerk") + textVar("cQXVerzeichniss") + iniName);
  lang::declarePrivate("aExcINI", x.ini);
  lang::declarePrivate("NewLine", Value("\r\n"));
  auto excel = [&](const char* key) {
    const Value v = INIFind(x.ini, Value("EXCEL"), key);
    return trim(v.isText() ? v.text() : std::string());
  };
  const bool da = x.ini.isArray() && !x.ini.arr().items.empty();
  // The lookup is skipped for an empty definition, so the one test below covers a missing file and
  // an incomplete section alike.
  const Value struktur = da ? INIFind(x.ini, Value("EXCEL"), "DBF-STRUKTUR") : Value();
  x.datei = da ? excel("DBF-DATEI") : std::string();
  x.script = da ? excel("SCRIPT-DATEI") : std::string();
  // Without the data table, the script or a structure nothing can be
  // written: the same message as for a missing file.
  if (!da || x.datei.empty() || x.script.empty() || !struktur.isArray() || struktur.arr().items.size() < 2) {
    QxMsgBox(fehlt + " fehlt ! ");
    return false;
  }
  lang::declarePrivate("cExcDatei", Value(x.datei));
  lang::declarePrivate("cScriptDat", Value(x.script));
  for (const char* zeile : {"cStartNr", "cEndeNr", "cZeileNr"}) lang::declarePrivate(zeile, Value(""));
  // The folder is the part before the last backslash: "R:\A\B.DBF" gives "R:\A". A bare file name
  // has no folder to make.
  if (!Qxfile(x.datei) && x.datei.find('\\') != std::string::npos) QxDirMake(x.datei.substr(0, x.datei.rfind('\\')));
  // The description in second place (ART) is not used.
  Value aStruktur = Value::newArray();
  // Dropped by position, not by name: {a, b, c} becomes {a, c}.
  for (std::size_t i = 0; i < struktur.arr().items.size(); ++i)
    if (i != 1) aStruktur.arr().items.push_back(struktur.arr().items[i]);
  lang::declarePrivate("aStruktur", aStruktur);
  return true;
}

bool listenExcelAnlegen(ListenExcel& x) {
  if (CreateDBFTemp(x.datei, std::string("Excel"), lang::getVariable("aStruktur")) != 0) {
    QxMsgBox(dateiNichtAngelegt(x.datei));
    return false;
  }
  lang::setVariable("cExcDatei", Value(x.datei));
  return true;
}

void listenExcelStarten(const ListenExcel& x) {
  // Closed before the spreadsheet run, which is given the table by its file name and not by its
  // alias.
  closedbf("EXCEL");
  table::selectArea("ZWIWERTE");
  if (lang::isFunction("QxRunFibuExcel")) lang::callFunction("QxRunFibuExcel", {Value(x.datei), Value(x.script)});
  else QxMsgBox("Programmteil QxRunFibuExcel nicht vorhanden");
}

ListenExcelTabelle::ListenExcelTabelle(ListenExcel& x) {
  werte_ = table::areaByAlias("ZWIWERTE");
  if (!werte_ || !listenExcelAnlegen(x)) return;
  // Set before EXCEL is looked up, so the destructor cleans up even when the lookup fails and the
  // object tests false.
  angelegt_ = true;
  excel_ = table::areaByAlias("EXCEL");
  if (!excel_) return;
  table::selectArea("EXCEL");
  excel_->zap();
  excel_->append();
  excel_->commit();
  // After zap and one append the last record is 1, so this gives "3": row 1 holds the field names,
  // row 2 the blank record, and the data starts in row 3.
  lang::setVariable("cStartNr", Value(zeile(2)));
  // Written after the table is made, because x.datei may have been given another name by then.
  strfile("USE " + x.datei + "\r\n", x.script, false);
}

// Groups are found by comparing neighbours, so ZWIWERTE must be in account order, or a group that
// returns is reported twice. gruppenWechsel must leave ZWIWERTE on its record, which is copied
// next. No call follows the last record: the final group's subtotal is the caller's task.
void ListenExcelTabelle::zeilenKopieren(bool gruppen, const std::function<void()>& gruppenWechsel) {
  Value stelleV;
  lang::tryGetVariable("nSumStelle", stelleV);
  // Zero, negative or non-numeric values count as 1. With 1, accounts 1200 and 1400 share group
  // "1" and 4200 begins group "4"; with 2, all three differ.
  const std::size_t stelle = stelleV.isNumber() && stelleV.asInt() > 0 ? static_cast<std::size_t>(stelleV.asInt()) : 1;
  const int fKonto = werte_->fieldPos("KONTONR");
  auto gruppeVon = [&] {
    const Value k = werte_->get(fKonto);
    return k.isText() ? k.text().substr(0, stelle) : std::string();
  };
  werte_->goTop();
  // Starting with the first record's own group keeps gruppenWechsel from running before any row is
  // copied.
  std::string gruppe = werte_->eof() ? std::string() : gruppeVon();
  for (; !werte_->eof(); werte_->skip(1)) {
    if (gruppen && gruppeVon() != gruppe) {
      gruppe = gruppeVon();
      gruppenWechsel();
    }
    excel_->append();
    // SATZCOPY is told only its source, so the target has to be the current area; gruppenWechsel
    // may have selected another.
    table::selectArea("EXCEL");
    SATZCOPY("ZWIWERTE");
    excel_->commit();
  }
}

ListenExcelTabelle::~ListenExcelTabelle() {
  if (!angelegt_) return;
  closedbf("EXCEL");
  table::selectArea("ZWIWERTE");
}

ListenLauf::~ListenLauf() {
  if (zwiwerte_) closedbf("ZWIWERTE");
  fortschrittEnde();
}

void ListenLauf::fortschrittEnde() {
  // The flag makes repeated calls harmless: filtern, the caller and the destructor may each call
  // this, and the display is ended once.
  if (!fortschritt_) return;
  fortschritt_ = false;
  QxProgressENDE();
}

table::WorkArea* ListenLauf::rechnen(Value memo, const std::string& nr, const Value& struktur) {
  QxProgressStart(art_.maske, art_.titel);
  fortschritt_ = true;

  Value aKonso, nSum;
  lang::tryGetVariable("aKonsoldiert", aKonso);
  if (!aKonso.isArray()) aKonso = Value::newArray();
  lang::tryGetVariable("nSumStelle", nSum);
  // The memory is written before the ranges are normalised and checked, so the next mask starts
  // from the values as entered, even when this run is refused.
  INISet(memo, Value("WERTE"), "KONSOLDIERT", aKonso);
  INISet(memo, Value("WERTE"), "SPALTE-PERIODE-VON", Value(textVar("cVPeriode")));
  INISet(memo, Value("WERTE"), "SPALTE-PERIODE-BIS", Value(textVar("cBPeriode")));
  INISet(memo, Value("WERTE"), "SPALTE-JAHR-VON", Value(textVar("cVJahr")));
  INISet(memo, Value("WERTE"), "SPALTE-JAHR-BIS", Value(textVar("cBJahr")));
  // These two keys carry the variant number, so each variant keeps its own setting, while the
  // ranges above are shared.
  INISet(memo, Value("WERTE"), "BEBUCHTE-" + nr, Value(textVar("cBeBucht")));
  INISet(memo, Value("WERTE"), "SUMSTELLE-" + nr, nSum);
  INIWrite(memo, art_.dbiDatei);

  for (const char* p : {"cVPeriode", "cBPeriode", "cVJahr", "cBJahr"})
    lang::setVariable(p, Value(ohneStriche(trim(textVar(p)))));
  // A start account without an end means that single account: from 1200 with a blank end becomes
  // 1200 to 1200.
  if (trim(textVar("cKTOBis")).empty() && !trim(textVar("cKTOVon")).empty())
    lang::setVariable("cKTOBis", Value(textVar("cKTOVon")));

  // A range whose end lies before its start lists nothing: say so instead.
  if (textVar("cBPeriode") < textVar("cVPeriode") || textVar("cBJahr") < textVar("cVJahr")) {
    // The bounds are compared as text, which works because the year stands before the month:
    // "202402" is less than "202403". An empty end with a filled start is refused too.
    QxMsgBox("Periodenbereich falsch: Bis-Periode liegt vor der Von-Periode !");
    return nullptr;
  }

  std::string pfad = textVar("cQXTemp") + art_.tempName;
  if (CreateDBFTemp(pfad, std::string("ZWIWERTE"), struktur, Value("KONTONR")) != 0) {
    fortschrittEnde();
    QxMsgBox(verzeichnisNichtBenutzbar(textVar("cQXTemp")));
    return nullptr;
  }
  // Set only once the table exists, so the destructor closes it on every later return, including
  // the one for a missing computation.
  zwiwerte_ = true;
  lang::setVariable(art_.dateiVariable, Value(pfad));

  if (!funktionDa(art_.ermitteln)) return nullptr;
  if (!aKonso.arr().items.empty()) {
    for (const KonsoFirma& f : susaKonsoFirmen(aKonso))
      lang::callFunction(art_.ermitteln, {Value(f.satz), Value(f.name), Value(f.verzeich)});
  } else {
    std::string name;
    if (table::WorkArea* s = table::areaByAlias("SYSDAT")) {
      const Value v = s->get("FIRMA_NAME");
      name = trim(v.isText() ? v.text() : std::string());
    }
    // Without a consolidation the computation runs once for the current company, marked by record
    // 0 and an empty directory.
    lang::callFunction(art_.ermitteln, {Value(0), Value(name), Value("")});
  }

  // Selected again because the computation, called by name, may have left another area current.
  table::selectArea("ZWIWERTE");
  table::WorkArea* w = table::areaByAlias("ZWIWERTE");
  if (w) QxProgressSet(w->lastRec(), "Berechnung/Filter");
  return w;
}

void ListenLauf::filtern(table::WorkArea& w, const std::function<bool()>& weg) {
  // Order 0 walks the records as stored, independent of the index; weg() takes no argument and
  // judges the record w stands on.
  w.setOrder(0);
  for (w.goTop(); !w.eof(); w.skip(1)) {
    QxProgressLauf();
    if (weg()) w.deleteRecord();
  }
  // Packing comes before the reindex, so the index is built over the remaining records only.
  w.pack();
  w.setOrder(1);
  w.reindex();
  w.goTop();
  fortschrittEnde();
}

}  // namespace qx::fibu::listen
