// The dunning list's spreadsheet output Mahn_excel (print menu, code -7):
// the data table of QXEXCEL_MAHN.INI's section EXCEL with a blank first
// record and one record per unblocked, unfactored open item of every
// proposal to be printed (account order; items with nothing open are left
// out as on the notices), the fields evaluated from the
// FELD-nn expressions with the proposal, its address, bank, account, level
// record and the item current, and the script of KOPF, PKOPF and GESAMT,
// handed to the spreadsheet interpreter or the bridge (QxRunFibuExcel).
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "basics/function/helpers/dateiart.h"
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
#include "qxfibu/common/feldwert.h"
#include "qxfibu/mahnung/factoring.h"
#include "qxfibu/mahnung/mahnung.h"
#include "qxfibu/mahnung/oplisten_excel.h"
#include "qxfibu/zahlung/rdif.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;


// Reads a key of section EXCEL and passes it through ExcelDefZeile; if that function is not
// registered, the raw text is used.
std::string erweitert(const Value& ini, const char* key) {
  const std::string t = textVon(INIFind(ini, Value("EXCEL"), key));
  if (!lang::isFunction("ExcelDefZeile")) return t;
  return textVon(lang::callFunction("ExcelDefZeile", {Value(t)}));
}

// Does nothing if the area is not open. A key that is not found leaves the area at its end, not on
// the previous account's record.
void positionieren(const char* alias, int order, const std::string& key) {
  if (table::WorkArea* a = table::areaByAlias(alias)) {
    a->setOrder(order);
    a->seek(Value(key), false);
  }
}

}  // namespace

// Returns 0 on every path, so the caller cannot tell success from failure by the result; missing
// files are reported by message.
int Mahn_excel() {
  const std::string pfad = firmenOrdner() + "QXEXCEL_MAHN.INI";
  if (!Qxfile(pfad)) {
    QxMsgBox("QXEXCEL_MAHN.INI fehlt ! ");
    return 0;
  }
  table::WorkArea& mahn = satz::areaOf("mahn", "MAHN_EXCEL");
  table::WorkArea& rech = satz::areaOf("RECH", "MAHN_EXCEL");
  // Must stand before the private variables below, which are released when it goes out of scope.
  lang::PrivateScope scope;
  const Value ini = INIRead(pfad);
  OpExcelDefinition def;
  if (!opExcelDefinition(ini, "QXEXCEL_MAHN.INI", def)) return 0;
  std::string datei = def.datei;
  const std::string& script = def.script;
  const Value& struktur = def.struktur;
  // Declared here so that the FELD-nn expressions can read them by name and the later assignments
  // stay within this call.
  lang::declarePrivate("nOp", Value(0));
  lang::declarePrivate("nBetrag", Value(0));
  lang::declarePrivate("cStartNr", Value(""));
  lang::declarePrivate("nMahnBetrag", Value(0));
  lang::declarePrivate("nMahnTage", Value(0));
  lang::declarePrivate("cSprache", Value(""));
  lang::declarePrivate("cMahnStufe", Value(""));

  QxProgressStart("FI LISTE OP", "Mahnliste");
  // Covers the early returns and exceptions from here on; the normal path closes EXCEL itself
  // before the spreadsheet run.
  struct Ende {
    ~Ende() {
      closedbf("EXCEL");
      QxProgressENDE();
    }
  } ende;
  QxProgressSet(static_cast<double>(rech.lastRec()), "Excel-Ausgabe wird vorbereitet. ");

  // Creates the folder part of the name, the text before the last backslash, since the table
  // cannot be created in a folder that does not exist.
  if (!Qxfile(datei) && datei.find('\\') != std::string::npos) QxDirMake(datei.substr(0, datei.rfind('\\')));
  if (CreateDBFTemp(datei, std::string("Excel"), struktur) != 0) {
    QxMsgBox(dateiNichtAngelegt(datei));
    return 0;
  }
  lang::setVariable("cExcDatei", Value(datei));
  table::WorkArea& excel = satz::areaOf("EXCEL", "MAHN_EXCEL");
  excel.zap();
  excel.append();
  excel.commit();
  // Passing false starts the script afresh; the parts that follow are appended with true, so their
  // order here is their order in the script.
  strfile("USE " + datei + "\r\n", script, false);
  strfile(erweitert(ini, "KOPF"), script, true);
  strfile(erweitert(ini, "PKOPF"), script, true);
  // The first item's sheet row: only the blank record exists yet, so 1 + 2 = 3.
  lang::setVariable("cStartNr", Value(std::to_string(excel.lastRec() + 2)));

  // The proposals in account order, whatever order the window shows.
  std::vector<std::pair<std::string, std::uint32_t>> zeilen;
  // Collected with record numbers first, so that the loop can go by account and return to each
  // proposal with goTo without changing the window's order.
  for (mahn.goTop(); !mahn.eof(); mahn.skip(1)) zeilen.emplace_back(feld(mahn, "KONTONR"), mahn.recno());
  std::sort(zeilen.begin(), zeilen.end());
  const std::string cFactoring = textVar("cFactoring");
  const auto stufen = mahnStufen();
  for (const auto& [konto, satz] : zeilen) {
    QxProgressLauf();
    mahn.goTo(satz);
    if (feld(mahn, "DRUCK") == "N" || leer(konto)) continue;
    positionieren("ADR", 1, konto);
    positionieren("BANK", 1, konto);
    positionieren("KTO", 2, "D" + konto);
    const std::string stufe = trim(feld(mahn, "MAHN_STUFE"));
    positionieren("INFO", 1, "MF" + stufe);
    // A blank level uses entry 0, and the clamp keeps any other character within the ten levels.
    const int s = stufe.empty() ? 0 : std::clamp(stufe[0] - '0', 0, 9);
    lang::setVariable("nMahnBetrag", Value(stufen[static_cast<std::size_t>(s)].gebuehr));
    lang::setVariable("nMahnTage", Value(stufen[static_cast<std::size_t>(s)].tage));
    table::WorkArea* adr = table::areaByAlias("ADR");
    // Reset for each proposal, so that an account without an address does not inherit the language
    // of the one before.
    lang::setVariable("cSprache", Value(adr && !adr->eof() ? trim(feld(*adr, "SPRACHE")) : std::string()));
    lang::setVariable("cMahnStufe", Value(stufe));
    table::selectArea(rech.number());
    rech.setOrder(2);
    rech.seek(Value("D" + konto), false);
    // There is no due-date test here, so an invoice not yet due is listed as well.
    for (; !rech.eof() && feld(rech, "ART") == "D" && feld(rech, "KONTONR") == konto; rech.skip(1)) {
      if (feld(rech, "GESPERRT") == "M" || feld(rech, "MSPERRE") == "J") continue;
      if (!cFactoring.empty() && cFactoring.find(feld(rech, "ZKODE")) != std::string::npos) continue;
      if (varWahr("tfFactoring") && factoring()) continue;
      if (zahlung::DZ_RDIF(rech) == 0) continue;
      opExcelZeileZaehlen();
      table::selectArea(excel.number());
      // EXCEL is selected for the new record while RECH stays on the item, which the field
      // expressions read.
      excel.append();
      opExcelFelder(excel, ini, struktur.arr().items.size());
      excel.commit();
      table::selectArea(rech.number());
    }
  }
  // Written last, once all items are in the table: four items fill rows 3 to 6, and their total
  // goes into row 7.
  strfile(erweitert(ini, "GESAMT"), script, true);
  // Closed before the script runs, because its first line opens the same table with USE.
  closedbf("EXCEL");
  lang::callFunction("QxRunFibuExcel", {Value(datei), Value(script)});
  return 0;
}

}  // namespace qx::fibu::listen

namespace {
QX_FUNCTION(Mahn_excel) { return qx::lang::Value(qx::fibu::listen::Mahn_excel()); }
}  // namespace
