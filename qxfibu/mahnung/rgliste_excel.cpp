// The invoice list's spreadsheet output ListeRg_excel: the items of
// ZWIWERTE in its index order into the data table of QXEXCEL_RG.INI's
// section EXCEL (a blank first record, then one record per item; the extra
// field OFFEN_FW with a list currency, left 0), and the script of USE,
// KOPF, PKOPF and GESAMT.  Unlike the open-items list the templates are
// written as they are: only GESAMT's row markers "##+1" ... "##+7" and
// "##" are replaced by the record count; there are no groups.
#include <string>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/mahnung/mahnung.h"
#include "qxfibu/mahnung/oplisten_excel.h"
#include "qxfibu/mahnung/rgliste.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;

}  // namespace

int ListeRg_excel() {
  const Value ini = INIRead(firmenOrdner() + "QXEXCEL_RG.INI");
  if (!ini.isArray() || ini.arr().items.empty()) {
    QxMsgBox("QXEXCEL_RG.INI fehlt ! ");
    return 0;
  }
  table::WorkArea& zw = satz::areaOf("ZWIWERTE", "LISTERG_EXCEL");
  lang::PrivateScope scope;
  OpExcelDefinition def;
  if (!opExcelDefinition(ini, "QXEXCEL_RG.INI", def)) return 0;
  std::string datei = def.datei;
  const std::string& script = def.script;
  const Value& struktur = def.struktur;

  if (!Qxfile(datei) && datei.find('\\') != std::string::npos) QxDirMake(datei.substr(0, datei.rfind('\\')));
  const std::size_t n = struktur.arr().items.size();
  Value felder = struktur;
  if (!trim(textVar("cFwKode")).empty())
    felder.arr().items.push_back(Value::array({Value("OFFEN_FW"), Value("N"), Value(14), Value(4)}));
  const std::string gewollt = datei;
  if (CreateDBFTemp(datei, std::string("Excel"), felder) != 0) {
    QxMsgBox(dateiNichtAngelegt(gewollt));
    return 0;
  }
  lang::setVariable("cExcDatei", Value(datei));
  struct Zu {
    ~Zu() { closedbf("EXCEL"); }
  } zu;
  table::WorkArea& excel = satz::areaOf("EXCEL", "LISTERG_EXCEL");
  excel.zap();
  excel.append();
  excel.commit();
  for (zw.goTop(); !zw.eof(); zw.skip(1)) {
    opExcelZeileZaehlen();
    table::selectArea(excel.number());
    excel.append();
    opExcelFelder(excel, ini, n);
  }
  excel.commit();
  opExcelSkript(ini, datei, script, static_cast<long long>(excel.lastRec()));
  closedbf("EXCEL");
  table::selectArea(zw.number());
  if (!opExcelBruecke()) QxMsgBox(dateiErstellt(datei));
  else lang::callFunction("QxRunFibuExcel", {Value(datei), Value(script)});
  return 0;
}

}  // namespace qx::fibu::listen

namespace {
QX_FUNCTION(ListeRg_excel) { return qx::lang::Value(qx::fibu::listen::ListeRg_excel()); }
}  // namespace
