// The carried balances the clerk is looking at (area SALDO) to a
// spreadsheet: the data table of QXEXCEL_SALDO.INI (its structure and one
// FELD-nn expression per field, evaluated per SALDO row), its rows in the
// order general ledger, debtors, creditors after one blank record, and the
// command script of its templates for the spreadsheet bridge, which is
// started with the script and waited for.
#include <map>
#include <string>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/process.h"
#include "qxfibu/perioden/intern.h"
#include "qxfibu/perioden/perioden.h"

namespace qx::fibu::perioden {

namespace {

// Text of a value; anything that is not text counts as empty, so an INI entry of another type
// reads like a blank one.
std::string txt(const Value& v) { return v.isText() ? v.text() : std::string(); }

// A path with a colon stays as it is, apart from the trim; one without gets the value of
// cQXLaufwerk put directly in front, with no separator added.
std::string vorLaufwerk(std::string pfad) {
  pfad = textutil::trim(pfad);
  if (pfad.find(':') == std::string::npos) pfad = satz::publicText("cQXLaufwerk") + pfad;
  return pfad;
}

// The template entry goes through ExcelDefZeile when that function is registered, else it comes
// back as it stands in the INI.
std::string erweitert(const Value& ini, const char* key) {
  const std::string t = txt(INIFind(ini, Value("EXCEL"), key));
  if (!lang::isFunction("ExcelDefZeile")) return t;
  return txt(lang::callFunction("ExcelDefZeile", {Value(t)}));
}

// Pads to two digits for the FELD-nn keys: 1 gives "01", 12 gives "12".
std::string zweiStellen(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

}  // namespace

// Answers 0 on every path; failures reach the clerk as messages only.
int VerwPER_excel() {
  const std::string definition = firmenVerzeichnis() + "QXEXCEL_SALDO.INI";
  if (!Qxfile(definition)) {
    QxMsgBox("QXEXCEL_SALDO.INI fehlt ! ");
    return 0;
  }
  table::WorkArea& saldo = satz::areaOf("SALDO", "VERWPER_EXCEL");
  lang::PrivateScope scope;
  const Value ini = INIRead(definition);
  lang::declarePrivate("aExcINI", ini);
  lang::declarePrivate("NewLine", Value("\r\n"));
  lang::declarePrivate("nOp", Value(0));
  lang::declarePrivate("nBetrag", Value(0));
  std::string datei = vorLaufwerk(txt(INIFind(ini, Value("EXCEL"), "DBF-DATEI")));
  const std::string script = vorLaufwerk(txt(INIFind(ini, Value("EXCEL"), "SCRIPT-DATEI")));
  const Value struktur = INIFind(ini, Value("EXCEL"), "DBF-STRUKTUR");
  lang::declarePrivate("cExcDatei", Value(datei));
  lang::declarePrivate("cScriptDat", Value(script));
  lang::declarePrivate("aStruktur", struktur);
  lang::declarePrivate("cStartNr", Value(""));
  // Public, so unlike the privates above it outlives this call; an existing n_zz is kept and
  // counted on from its old value.
  if (!lang::variableExists("n_zz")) lang::declarePublic("n_zz", Value(0));
  if (!struktur.isArray() || struktur.arr().items.empty()) {
    QxMsgBox("QXEXCEL_SALDO.INI fehlt ! ");
    return 0;
  }
  if (!Qxfile(datei))
    if (table::WorkArea* sys = table::areaByAlias("SYSDAT"))
      QxDirMake(textutil::trim(feld(*sys, "LW_QX")) + "EXCEL");
  // The directory is the path up to the last backslash: R:\A\B.DBF gives R:\A.
  if (datei.find('\\') != std::string::npos) QxDirMake(datei.substr(0, datei.rfind('\\')));
  const std::string gewuenscht = datei;
  // The name is passed as a variable and compared afterwards, ignoring case: a table made under
  // another name counts as a failure, is closed again, and the message names the wanted file.
  if (CreateDBFTemp(datei, std::string("Excel"), struktur) != 0 || satz::upper(datei) != satz::upper(gewuenscht)) {
    if (table::areaByAlias("EXCEL")) closedbf("EXCEL");
    QxMsgBox(dateiNichtAngelegt(gewuenscht));
    return 0;
  }
  table::WorkArea& excel = satz::areaOf("EXCEL", "VERWPER_EXCEL");
  // This call starts the script anew (false); the later ones append (true), so their order is the
  // order of the commands.
  strfile("VISIBLE ON\r\n", script, false);
  strfile("USE " + datei + "\r\n", script, true);
  table::selectArea(excel.number());
  strfile(erweitert(ini, "KOPF"), script, true);
  strfile(erweitert(ini, "PKOPF"), script, true);
  // Set only now, so KOPF and PKOPF are expanded with cStartNr still empty; a table without
  // records gives "2".
  lang::setVariable("cStartNr", Value(std::to_string(excel.lastRec() + 2)));

  // the rows, each field from its expression (evaluated with the data
  // table selected, the SALDO row current)
  std::vector<std::string> ausdruecke;
  for (std::size_t i = 1; i <= static_cast<std::size_t>(excel.fieldCount()); ++i)
    ausdruecke.push_back("FELD-" + zweiStellen(static_cast<int>(i)));
  struct Zeile {
    std::vector<Value> werte;
  };
  // A multimap, so rows with an equal key are all kept, in the order they were read.
  std::multimap<std::string, Zeile> sortiert;
  int gezaehlt = 0;
  const int fArt = excel.fieldPos("KTOART"), fKonto = excel.fieldPos("KONTONR");
  for (saldo.goTop(); !saldo.eof(); saldo.skip(1)) {
    if (textutil::trim(feld(saldo, "KONTONR")).empty()) continue;
    ++gezaehlt;
    // Raised before the fields are worked out, so their expressions see the number of the current
    // row.
    lang::setVariable("n_zz", Value(varZahl("n_zz") + 1));
    table::selectArea(excel.number());
    excel.append();
    Zeile z;
    for (int i = 1; i <= excel.fieldCount(); ++i) {
      const Value v = INIFind(ini, Value("EXCEL"), ausdruecke[static_cast<std::size_t>(i - 1)]);
      try {
        excel.put(i, v);
      } catch (const lang::RuntimeError&) {
        // a value of another type than its field stays blank
      }
      // Read back instead of keeping v, so the row holds what the field really stored, or its
      // blank when the put was refused.
      z.werte.push_back(excel.get(i));
    }
    excel.unlock();
    // Type letter and account, such as "D" and "10000" to "D10000"; a field the structure lacks
    // adds nothing.
    const std::string key = (fArt ? txt(excel.get(fArt)) : std::string()) + (fKonto ? txt(excel.get(fKonto)) : std::string());
    sortiert.emplace(key, std::move(z));
  }
  // the sorted copy beside the table, and the table: a blank record, then
  // general ledger, debtors, creditors
  excel.orderCreate(datei.substr(0, datei.size() - 4), "KTOART+KONTONR", {}, false);
  // Cutting four characters assumes an extension of three letters: SALDO.DBF gives SALDO1.DBF.
  const std::string kopie = datei.substr(0, datei.size() - 4) + "1.DBF";
  {
    table::KeepArea keep;
    std::string k = kopie;
    // The copy is optional: if it cannot be created, the run goes on without it.
    if (CreateDBFTemp(k, std::string("EXCELSORT"), struktur) == 0) {
      table::WorkArea& s = satz::areaOf("EXCELSORT", "VERWPER_EXCEL");
      // Plain key order here, so D and K come before S, unlike in the table below.
      for (const auto& [key, z] : sortiert) {
        s.append();
        for (std::size_t i = 0; i < z.werte.size(); ++i) s.put(static_cast<int>(i + 1), z.werte[i]);
      }
      s.unlock();
      closedbf("EXCELSORT");
    }
  }
  excel.orderListClear();
  // The rows collected so far were only needed to evaluate the expressions; their values live on
  // in sortiert and are written back in the final order.
  excel.zap();
  excel.append();
  for (const char* art : {"S", "D", "K"})
    for (const auto& [key, z] : sortiert) {
      // A key starting with another letter matches none of the three passes and stays out of the
      // table.
      if (key.substr(0, 1) != art) continue;
      excel.append();
      for (std::size_t i = 0; i < z.werte.size(); ++i) excel.put(static_cast<int>(i + 1), z.werte[i]);
    }
  excel.unlock();
  table::selectArea(excel.number());
  strfile(erweitert(ini, "GESAMT"), script, true);
  // Closed only after GESAMT is expanded with the finished table selected, and before the bridge
  // is started on it.
  closedbf("EXCEL");
  table::selectArea(saldo.number());

  const std::string bruecke = satz::publicText("cQXLaufwerk") + "\\QXFIBU\\QXEXCEL\\QXEXCEL.EXE";
  if (!Qxfile(bruecke)) {
    CRTBOX(Value("EXCEL-Aufruf nicht definiert !  " + dateiErstellt(datei)));
  } else if (gezaehlt == 0) {
    // Only rows with an account number were counted; without one the table holds just its blank
    // record and the bridge is not started.
    QxMsgBox("Keine Daten vorhanden !");
  } else {
    const os::ProcessResult r = os::startProgram(bruecke, {script}, true);
    if (!r.started) QxError(bruecke + " nicht gestartet (" + r.error + "): " + script);
  }
  return 0;
}

}  // namespace qx::fibu::perioden

QX_FUNCTION(VerwPER_excel) { return qx::lang::Value(qx::fibu::perioden::VerwPER_excel()); }
