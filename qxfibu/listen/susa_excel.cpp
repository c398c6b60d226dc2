// The totals-and-balances list's spreadsheet output ListeSuSa_excel: the
// data table of QXEXCEL_SUSA.INI's section EXCEL (a blank first record, the
// ZWIWERTE records with a subtotal record after each group of leading
// account digits and one after the last group) and the script of its
// templates, each expanded for the row it stands on (the last subtotal
// too), handed to the spreadsheet interpreter or the bridge program by
// argument vector (QxRunFibuExcel).
#include <string>

#include "basics/function/catalogue/qxopen.h"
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
#include "qxfibu/listen/susa_druck.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;

std::string text(const Value& v) { return v.isText() ? v.text() : std::string(); }
using textutil::trim;

// A template of section EXCEL, evaluated now (it reads the row privates).
std::string vorlage(const Value& ini, const char* key) { return text(INIFind(ini, Value("EXCEL"), key)); }
std::string erweitert(const Value& ini, const char* key) {
  const std::string t = vorlage(ini, key);
  if (!lang::isFunction("ExcelDefZeile")) return t;
  return text(lang::callFunction("ExcelDefZeile", {Value(t)}));
}

}  // namespace

int ListeSuSa_excel() {
  lang::PrivateScope scope;
  ListenExcel x;
  if (!listenExcelDefinition("QXEXCEL_SUSA.INI", "QXEXCEL_SUSA.INI", x)) return 0;
  const Value& ini = x.ini;
  const std::string& script = x.script;

  const bool laender = trim(textVar("cSumLKZ")) == "J";
  if (laender) {
    if (!lang::isFunction("ListeSuSa_Excel_LKZ_Summieren")) {
      QxMsgBox("Programmteil ListeSuSa_Excel_LKZ_Summieren nicht vorhanden");
      return 0;
    }
    // Country totals that could not be formed (the clerk has been told)
    // write no spreadsheet.
    if (!lang::callFunction("ListeSuSa_Excel_LKZ_Summieren", {}).isTrue()) return 0;
  }

  ListenExcelTabelle tabelle(x);
  if (!tabelle) return 0;
  table::WorkArea* excel = &tabelle.excel();
  auto zeilen = [&](int plus) { return Value(tabelle.zeile(plus)); };

  strfile(erweitert(ini, "KOPF"), script, true);
  strfile(erweitert(ini, "PKOPF"), script, true);

  const int fBez = excel->fieldPos("KONTOBEZ");
  auto zwischensumme = [&](bool erweitern) {
    lang::setVariable("cEndeNr", zeilen(1));
    excel->append();
    lang::setVariable("cZeileNr", zeilen(1));
    if (!laender && fBez) excel->put(fBez, Value("ZWISCHENSUMME"));
    excel->commit();
    if (!laender) strfile(erweitern ? erweitert(ini, "ZWISCHENSUMME") : vorlage(ini, "ZWISCHENSUMME"), script, true);
  };

  tabelle.zeilenKopieren(!laender, [&] {
    zwischensumme(true);
    lang::setVariable("cStartNr", zeilen(2));
  });
  // The last group's subtotal, expanded like every other one.
  zwischensumme(true);
  strfile(erweitert(ini, "GESAMT"), script, true);
  listenExcelStarten(x);
  return 0;
}

}  // namespace qx::fibu::listen

namespace {

QX_FUNCTION(ListeSuSa_excel) { return qx::lang::Value(qx::fibu::listen::ListeSuSa_excel()); }

}  // namespace
