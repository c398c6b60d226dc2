// The spreadsheet output of a computed balance sheet or profit-and-loss
// statement, ListeBZ_excel: driven by QXEXCEL_BILANZ.INI (section EXCEL) it
// writes one record per record of ZWIBZPOS (positions and account lines)
// into the data table, after one empty record, and line by line the command
// script that loads it and adds the subtotal formulas and row formats; the
// script goes to the spreadsheet interpreter or the bridge program
// (QxRunFibuExcel, the interpreter standing in where the installation has
// no bridge program).
//
// The script is written before a position's record is appended, so within
// its lines "##+2" is the position's row.  cStartNr1 to cStartNr9 hold the
// first row of the running group of each sum level; a subtotal of level k
// covers the rows since the last subtotal of level k or higher, so the
// definition's formulas must leave out lower subtotals (TEILERGEBNIS) and
// keep account lines out of the position columns.
#include <string>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/bilanz/bilanz.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;

std::string text(const Value& v) { return v.isText() ? v.text() : std::string(); }

// A template of section EXCEL, read now (it sees the current privates and
// records) and expanded for the current row with the placeholders p1...
std::string zeile(const Value& ini, const char* key, const std::vector<Value>& p = {}) {
  const std::string t = text(INIFind(ini, Value("EXCEL"), key));
  if (!lang::isFunction("ExcelDefZeile")) return t;
  lang::Values a = {Value(t)};
  a.insert(a.end(), p.begin(), p.end());
  lang::ArgList args(a);
  return text(lang::callFunction("ExcelDefZeile", args.args()));
}

struct ExcelZu {
  ~ExcelZu() { closedbf("EXCEL"); }
};

}  // namespace

int ListeBZ_excel() {
  const std::string name = "QXEXCEL_BILANZ.INI";
  const Value ini = INIRead(textVar("cQXLaufwerk") + textVar("cQXVerzeichniss") + name);
  if (!ini.isArray() || ini.arr().items.empty()) {
    QxMsgBox(name + " fehlt ! ");
    return 0;
  }
  table::WorkArea* z = table::areaByAlias("ZWIBZPOS");
  if (!z) return 0;
  lang::PrivateScope scope;
  lang::declarePrivate("aExcINI", ini);
  lang::declarePrivate("NewLine", Value("\r\n"));
  std::string datei = trim(text(INIFind(ini, Value("EXCEL"), "DBF-DATEI")));
  const std::string script = trim(text(INIFind(ini, Value("EXCEL"), "SCRIPT-DATEI")));
  const Value struktur = INIFind(ini, Value("EXCEL"), "DBF-STRUKTUR");
  if (datei.empty() || script.empty() || !struktur.isArray() || struktur.arr().items.empty()) {
    QxMsgBox(name + " fehlt ! ");
    return 0;
  }
  lang::declarePrivate("cExcDatei", Value(datei));
  lang::declarePrivate("cScriptDat", Value(script));
  lang::declarePrivate("aStruktur", struktur);
  lang::declarePrivate("cEndeNr", Value(""));
  lang::declarePrivate("cStartNr", Value(""));
  lang::declarePrivate("cZeileNr", Value(""));
  lang::declarePrivate("xWert", Value());
  for (int k = 1; k <= 9; ++k) lang::declarePrivate("cStartNr" + std::to_string(k), Value(""));
  if (!Qxfile(datei) && datei.find('\\') != std::string::npos) QxDirMake(datei.substr(0, datei.rfind('\\')));
  const std::size_t felder = struktur.arr().items.size();

  if (CreateDBFTemp(datei, std::string("Excel"), struktur) != 0) {
    QxMsgBox(dateiNichtAngelegt(datei));
    return 0;
  }
  ExcelZu zu;
  lang::setVariable("cExcDatei", Value(datei));
  table::WorkArea* excel = table::areaByAlias("EXCEL");
  if (!excel) return 0;
  table::selectArea(excel->number());
  excel->zap();
  excel->append();
  excel->commit();
  auto reihe = [&](int plus) { return Value(std::to_string(excel->lastRec() + plus)); };
  for (int k = 1; k <= 9; ++k) lang::setVariable("cStartNr" + std::to_string(k), reihe(2));

  strfile("USE " + datei + "\r\n", script, false);
  strfile(zeile(ini, "KOPF"), script, true);
  strfile(zeile(ini, "PKOPF"), script, true);

  const int zSum = z->fieldPos("SUMSTELLE"), zDruck = z->fieldPos("DRUCKART");
  z->setOrder(1);
  for (z->goTop(); !z->eof(); z->skip(1)) {
    table::selectArea(excel->number());
    const std::string stelle = feld(*z, "SUMSTELLE");
    const std::string druck = zDruck ? feld(*z, "DRUCKART") : std::string();
    for (int k = 1; k <= 9; ++k) {
      if (stelle != std::to_string(k)) continue;
      strfile(zeile(ini, "ZWISCHENSUMME", {lang::getVariable("cStartNr" + std::to_string(k))}), script, true);
      for (int j = 1; j <= k; ++j) lang::setVariable("cStartNr" + std::to_string(j), reihe(3));
    }
    if (druck.find('F') != std::string::npos) strfile(zeile(ini, "ZEILE-FETT"), script, true);
    if (druck.find('B') != std::string::npos) strfile(zeile(ini, "ZEILE-BREIT"), script, true);
    if (zSum && stelle == "X") strfile(zeile(ini, "ZEILE-SCHMAL"), script, true);
    excel->append();
    for (std::size_t n = 1; n <= felder && static_cast<int>(n) <= excel->fieldCount(); ++n) {
      char key[16];
      std::snprintf(key, sizeof key, "FELD-%02zu", n);
      const Value x = INIFind(ini, Value("EXCEL"), key);
      lang::setVariable("xWert", x);
      if (x.isNumber() && x.asDouble() == 0) continue;
      if (x.isNil() || (x.isText() && x.text() == "*Variable?*")) continue;
      excel->put(static_cast<int>(n), x);
    }
    excel->commit();
    table::selectArea(z->number());
  }
  table::selectArea(excel->number());
  strfile(zeile(ini, "GESAMT"), script, true);
  closedbf("EXCEL");
  table::selectArea(z->number());
  if (lang::isFunction("QxRunFibuExcel")) lang::callFunction("QxRunFibuExcel", {Value(datei), Value(script)});
  else QxMsgBox(dateiErstellt(datei));
  return 0;
}

}  // namespace qx::fibu::listen

namespace {

QX_FUNCTION(ListeBZ_excel) { return qx::lang::Value(qx::fibu::listen::ListeBZ_excel()); }

}  // namespace
