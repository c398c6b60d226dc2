// The ageing list's spreadsheet output ListeFor_excel: the data table's
// fields come from the definition (the fixed fields of its row kind, then
// one F<spalte> per column number), its rows are copied from the value
// table ZWIWERTE, and the script carries the column headings in row 2, a
// total row with one sum formula per column, bold and centred headings and
// the column widths.  KOPF, PKOPF-1 and PKOPF-2 of QXEXCEL_FOR.INI are
// written as they are; the lines of the program go through ExcelDefZeile
// only for the total row's markers.
#include <string>
#include <vector>

#include "basics/function/helpers/codepage.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/mahnung/alter.h"
#include "qxfibu/mahnung/mahnung.h"
#include "qxfibu/mahnung/oplisten_excel.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;



// i counts from 1. Callers pass felder.size() right after adding a field, which gives the letter
// of that field's column: 4 fixed fields end at D, so the first value column is E.
std::string buchstabe(int i) { return textVon(lang::callFunction("z28_char", {Value(i)})); }

// Call this only once the rows are written and the Excel area is selected, since the ## markers
// depend on the finished table.
std::string erweitert(const std::string& t) { return textVon(lang::callFunction("ExcelDefZeile", {Value(t)})); }

}  // namespace

void ListeFor_excel() {
  const std::string pfad = firmenOrdner() + "QXEXCEL_FOR.INI";
  if (!Qxfile(pfad)) {
    QxMsgBox("QXEXCEL_FOR.INI fehlt ! ");
    return;
  }
  table::WorkArea& zw = satz::areaOf("ZWIWERTE", "LISTEFOR_EXCEL");
  table::WorkArea& def = satz::areaOf("LFSYS", "LISTEFOR_EXCEL");
  // Any value other than K, a blank included, gives the layout with one row per item.
  const bool proKonto = feld(def, "ZEILENART") == "K";

  // The privates declared below are visible to the functions called from here and end with this
  // scope.
  lang::PrivateScope scope;
  const Value ini = INIRead(pfad);
  lang::declarePrivate("aExcINI", ini);
  lang::declarePrivate("NewLine", Value("\r\n"));
  const std::string datei = opExcelLaufwerkPfad(textVon(INIFind(ini, Value("EXCEL"), "DBF-DATEI")));
  const std::string script = opExcelLaufwerkPfad(textVon(INIFind(ini, Value("EXCEL"), "SCRIPT-DATEI")));
  lang::declarePrivate("cExcDatei", Value(datei));
  lang::declarePrivate("cScriptDat", Value(script));
  lang::declarePrivate("nOp", Value(0));
  lang::declarePrivate("nBetrag", Value(0));

  QxProgressStart("FI LISTE OP", "Liste Forderungen");
  // Closes the table and the progress display on every way out, including the early returns below.
  // Being declared after scope, it is destroyed first, while the privates still exist.
  struct Ende {
    ~Ende() {
      closedbf("EXCEL");
      QxProgressENDE();
    }
  } ende;
  QxProgressSet(static_cast<double>(zw.lastRec()), "Excel-Ausgabe wird vorbereitet. ");

  // The first write passes false to begin the script afresh; the later ones pass true and append.
  strfile("USE " + datei + "\r\n", script, false);
  strfile(textVon(INIFind(ini, Value("EXCEL"), "KOPF")), script, true);
  table::Structure felder;
  if (proKonto) {
    felder = {{"SUCHKODE", 'C', 15, 0}, {"KONTONR", 'C', 7, 0}};
  } else {
    felder = {{"NUMMER", 'C', 15, 0}, {"KONTONR", 'C', 7, 0}, {"SUCHKODE", 'C', 15, 0}, {"DATUM", 'C', 10, 0}};
  }
  const std::string letzteFeste = buchstabe(static_cast<int>(felder.size()));
  strfile(textVon(INIFind(ini, Value("EXCEL"), proKonto ? "PKOPF-2" : "PKOPF-1")), script, true);

  // Collected here and written after the copy loop, because the row of the totals is not known
  // until the rows exist.
  std::string gesamt = "RANGE {\"" + letzteFeste + "##+2\",\"Value\",\"Gesamt\"}\r\n";
  std::vector<std::string> da;
  for (const AlterSpalte& c : alterSpalten()) {
    const std::string name = "F" + c.spalte;
    bool schon = false;
    for (const auto& f : felder) schon = schon || f.name == name;
    // A column number that occurs twice keeps its first heading and gets one field, as field names
    // in the table must be unique.
    if (schon) continue;
    felder.push_back({name, 'N', 15, 2});
    const std::string b = buchstabe(static_cast<int>(felder.size()));
    strfile("RANGE {\"" + b + "2\",\"VALUE\",\"" + DOS2OEM(textutil::rtrim(c.text)) + "\"}\r\n", script, true);
    gesamt += "RANGE {\"" + b + "##+2\",\"Value\",\"=SUMME(" + b + "3:" + b + "##+1)\"}\r\n";
  }
  const std::string letzte = buchstabe(static_cast<int>(felder.size()));
  strfile("RANGE {\"A2:" + letzte + "2\",\"HorizontalAlignment\",\"3\"}\r\n", script, true);
  strfile("RANGE {\"A2:" + letzte + "2\",\"FONT\",\"Bold\",.t.}\r\n", script, true);

  // A table left open from an earlier run has to be closed before its file can be erased and
  // created again.
  closedbf("EXCEL");
  QxFErase(datei);
  try {
    table::createTable(datei, felder);
  } catch (const std::exception&) {
    QxMsgBox(dateiNichtAngelegt(datei));
    return;
  }
  table::WorkArea* ex = table::useArea(true, "DBFNTX", datei, "Excel", false, false);
  if (!ex) {
    QxMsgBox(dateiNichtAngelegt(datei));
    return;
  }
  table::WorkArea& excel = *ex;
  // This blank record takes up sheet row 2, below the field names, where the script puts the
  // headings. With 10 items the table has 11 records and the data fills rows 3 to 12; taking ## as
  // 11, ##+1 is the last data row and ##+2, row 13, the total.
  excel.append();
  excel.commit();
  // The equally named fields, paired once.
  std::vector<std::pair<int, int>> paare;
  for (std::size_t i = 0; i < felder.size(); ++i) {
    const int q = zw.fieldPos(felder[i].name);
    // Field positions count from 1 and 0 means not found, so a column without a counterpart in
    // ZWIWERTE stays empty.
    if (q > 0) paare.emplace_back(static_cast<int>(i + 1), q);
  }
  const int pDatum = proKonto ? 0 : excel.fieldPos("DATUM");
  const int qDatum = zw.fieldPos("DATUM");
  for (zw.goTop(); !zw.eof(); zw.skip(1)) {
    QxProgressLauf();
    excel.append();
    for (const auto& [z, q] : paare) excel.put(z, zw.get(q));
    // Replaces the raw date just copied by the pairs with its datlang form, for which the field is
    // text of width 10.
    if (pDatum > 0 && qDatum > 0) excel.put(pDatum, Value(datlang(textVon(zw.get(qDatum)))));
  }
  excel.commit();
  // The markers are expanded against the selected area, so this must come before both calls of
  // erweitert.
  table::selectArea(excel.number());
  strfile(erweitert(gesamt), script, true);
  strfile(erweitert("RANGE {\"A##+2:" + letzte + "##+2\",\"FONT\",\"Bold\",.t.}\r\n"), script, true);
  strfile("AUTOFIT {\"A:" + letzte + "\"}\r\n", script, true);
  // The table is closed before its file is handed on for the spreadsheet to open.
  closedbf("EXCEL");
  table::selectArea(zw.number());
  // Without the bridge the user is told the file's name, and table and script stay on disk.
  if (!opExcelBruecke()) QxMsgBox(dateiErstellt(datei));
  else lang::callFunction("QxRunFibuExcel", {Value(datei), Value(script)});
}

}  // namespace qx::fibu::listen

namespace {
QX_FUNCTION(ListeFor_excel) {
  qx::fibu::listen::ListeFor_excel();
  // The empty result does not tell the caller whether the output was made or broken off with a
  // message.
  return qx::lang::Value();
}
}  // namespace
