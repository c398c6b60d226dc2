// The period comparison's spreadsheet output ListePerVer_excel: the data
// table of QXEXCEL_PERVER.INI's section EXCEL (a blank first record, the
// lines of ZWIWERTE and, for a general-ledger variant, a subtotal record
// after each group of leading account digits and after the last one) and
// the script of its templates, the subtotals expanded with the first and
// last row of their group, GESAMT with the first data row; handed to the
// spreadsheet interpreter or the bridge program by argument vector
// (QxRunFibuExcel).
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
#include "qxfibu/listen/listenlauf.h"
#include "qxfibu/listen/perver.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;

std::string text(const Value& v) { return v.isText() ? v.text() : std::string(); }

// A template of section EXCEL, read now (it may use the row privates) and
// expanded for the current last record of the data table.
std::string erweitert(const Value& ini, const char* key, const std::string& p1 = {}, const std::string& p2 = {}) {
  const std::string t = text(INIFind(ini, Value("EXCEL"), key));
  if (!lang::isFunction("ExcelDefZeile")) return t;
  return text(lang::callFunction("ExcelDefZeile", {Value(t), Value(p1), Value(p2), Value(""), Value("")}));
}

}  // namespace

int ListePerVer_excel() {
  lang::PrivateScope scope;
  ListenExcel x;
  if (!listenExcelDefinition("QXEXCEL_PERVER.INI", "QXEXCEL_PerVer.INI", x)) return 0;
  const Value& ini = x.ini;
  const std::string& script = x.script;
  lang::declarePrivate("cGesamt", Value(""));

  ListenExcelTabelle tabelle(x);
  if (!tabelle) return 0;
  table::WorkArea* excel = &tabelle.excel();
  auto zeilen = [&](int plus) { return tabelle.zeile(plus); };

  strfile(erweitert(ini, "KOPF"), script, true);
  strfile(erweitert(ini, "PKOPF"), script, true);

  const bool sachkonten = textVar("cKTOArt").rfind("S", 0) == 0;
  const int fBez = excel->fieldPos("KONTOBEZ");
  auto zwischensumme = [&] {
    excel->append();
    lang::setVariable("cZeileNr", Value(zeilen(1)));
    if (fBez) excel->put(fBez, Value("ZWISCHENSUMME"));
    excel->commit();
    strfile(erweitert(ini, "ZWISCHENSUMME", textVar("cStartNr"), textVar("cEndeNr")), script, true);
  };

  tabelle.zeilenKopieren(sachkonten, [&] {
    lang::setVariable("cEndeNr", Value(zeilen(1)));
    zwischensumme();
    lang::setVariable("cStartNr", Value(zeilen(2)));
  });
  lang::setVariable("cEndeNr", Value(zeilen(1)));
  if (sachkonten) zwischensumme();
  lang::setVariable("cGesamt", INIFind(ini, Value("EXCEL"), "GESAMT"));
  strfile(erweitert(ini, "GESAMT", "3"), script, true);
  listenExcelStarten(x);
  return 0;
}

}  // namespace qx::fibu::listen

namespace {

QX_FUNCTION(ListePerVer_excel) { return qx::lang::Value(qx::fibu::listen::ListePerVer_excel()); }

}  // namespace
