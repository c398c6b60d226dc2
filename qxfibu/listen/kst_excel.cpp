// The cost-centre list's spreadsheet output ListeKST_excel: the data table
// of QXEXCEL_KST.INI (the structure of the list kind's section, plus SALDO
// in variants 06 and 07) with a blank first record, the rows of ZWIWERTE in
// its index order and a sum row at each break of the list kind, and the
// command script of the section's templates, each SUMME with the first
// spreadsheet row of its block and GESAMT with row 3; handed to
// QxRunFibuExcel.  One layout function per list kind, ListeKST_excel_Art1
// to ListeKST_excel_Art4.
#include <string>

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
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/listen/kst.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;

// A template expanded for the current last row of the data table.
std::string zeile(const std::string& t, const std::string& p1) {
  if (!lang::isFunction("ExcelDefZeile")) return t;
  return textVon(lang::callFunction("ExcelDefZeile", {Value(t), Value(p1), Value(""), Value(""), Value("")}));
}

// The break keys and sum rows of a list kind.
struct Art {
  bool kst;        // a break per cost centre (GRUPPE + KST)
  bool gruppe;     // a break per group
  bool konto;      // a break per account (KONTONR)
  bool kstInBez;   // the cost-centre sum row names the cost centre in KONTOBEZ
};

class Ausgabe {
 public:
  Ausgabe(const Value& ini, const std::string& script, int art)
      : ini_(ini), script_(script), sektion_("EXCEL-" + std::to_string(art)) {}

  // One template of the kind's section, expanded at the current last row
  // of the data table and appended to the script.
  void vorlage(const char* key, const std::string& p1 = {}) {
    const std::string t = textVon(INIFind(ini_, Value(sektion_), key));
    strfile(zeile(t, p1), script_, true);
  }

  void lauf(const Art& a) {
    table::WorkArea& excel = *table::areaByAlias("EXCEL");
    table::WorkArea& werte = *table::areaByAlias("ZWIWERTE");
    const int fGruppe = werte.fieldPos("GRUPPE"), fKst = werte.fieldPos("KST"), fKonto = werte.fieldPos("KONTONR");
    auto start = [&] { return std::to_string(excel.lastRec() + 2); };
    // At the end the fields read as blanks.
    auto wert = [&](int pos, std::size_t breite) {
      return werte.eof() ? std::string(breite, ' ') : pad(feldAn(werte, pos), breite);
    };
    const std::size_t bKonto = 7, bGruppe = 10, bKst = static_cast<std::size_t>(kstBreite());
    auto schluessel = [&] {
      if (a.konto) return wert(fKonto, bKonto);
      if (a.kst) return wert(fGruppe, bGruppe) + wert(fKst, bKst);
      return wert(fGruppe, bGruppe);
    };
    auto summenZeile = [&](const char* feldName, const char* bezFeld, const std::string& bez) {
      excel.append();
      text(excel, feldName, "SUMME");
      if (bezFeld) text(excel, bezFeld, bez);
      excel.flush();
      excel.unlock();
    };
    std::string startKst = start(), startGruppe = start();
    werte.goTop();
    std::string ver = schluessel();
    int gruppenSummen = 0;
    while (true) {
      QxProgressLauf();
      const std::string jetzt = schluessel();
      if (jetzt != ver || werte.eof()) {
        const std::string gruppeJetzt = wert(fGruppe, bGruppe), gruppeVer = pad(ver, bGruppe);
        const bool gruppenWechsel = gruppeVer != gruppeJetzt || (werte.eof() && gruppenSummen > 0);
        if (a.konto) {
          summenZeile("KST", "KSTBEZ", trim(ver));
          vorlage("SUMME", startKst);
          startKst = start();
        } else if (a.kst) {
          summenZeile("KONTONR", a.kstInBez ? "KONTOBEZ" : nullptr, a.kstInBez ? trim(ver.substr(bGruppe)) : "");
          vorlage("SUMME", startKst);
          startKst = start();
        }
        if (a.gruppe && gruppenWechsel) {
          summenZeile(a.kst ? "KONTONR" : "KST", a.kst ? "KONTOBEZ" : "KSTBEZ", "Gruppe " + gruppeVer.substr(0, 7));
          vorlage("SUMME", startGruppe);
          startGruppe = start();
          ++gruppenSummen;
        }
        ver = jetzt;
      }
      if (werte.eof()) break;
      excel.append();
      table::selectArea("EXCEL");
      SATZCOPY("ZWIWERTE");
      excel.flush();
      excel.unlock();
      werte.skip(1);
    }
    vorlage("GESAMT", "3");
  }

 private:
  Value ini_;
  std::string script_, sektion_;
};

const Art kArten[] = {{true, true, false, false}, {false, true, false, false}, {true, true, false, true},
                      {false, false, true, false}};

int layout(int art) {
  if (art < 1 || art > 4) return 0;
  Ausgabe a(varWert("aExcINI"), textVar("cScriptDat"), art);
  a.lauf(kArten[art - 1]);
  return 0;
}

}  // namespace

int ListeKST_excel() {
  lang::PrivateScope scope;
  const Value ini = INIRead(textVar("cQXLaufwerk") + textVar("cQXVerzeichniss") + "QXEXCEL_KST.INI");
  lang::declarePrivate("aExcINI", ini);
  lang::declarePrivate("NewLine", Value("\r\n"));
  if (!ini.isArray() || ini.arr().items.empty()) {
    QxMsgBox("QXEXCEL_KST.INI fehlt ! ");
    return 0;
  }
  const int art = static_cast<int>(varZahl("nKSTArt"));
  const std::string nr = textVar("cKSTNr");
  std::string datei = trim(textVon(INIFind(ini, Value("EXCEL"), "DBF-DATEI")));
  const std::string script = trim(textVon(INIFind(ini, Value("EXCEL"), "SCRIPT-DATEI")));
  Value struktur = INIFind(ini, Value("EXCEL-" + std::to_string(art)), "DBF-STRUKTUR");
  // Without a data table, a script or a structure of the list kind nothing
  // can be written: the message of the missing file.
  if (datei.empty() || script.empty() || !struktur.isArray() || struktur.arr().items.empty()) {
    QxMsgBox("QXEXCEL_KST.INI fehlt ! ");
    return 0;
  }
  lang::declarePrivate("cExcDatei", Value(datei));
  lang::declarePrivate("cScriptDat", Value(script));
  if (!Qxfile(datei) && datei.find('\\') != std::string::npos) QxDirMake(datei.substr(0, datei.rfind('\\')));
  Value aStruktur = Value::newArray();
  for (const Value& f : struktur.arr().items) aStruktur.arr().items.push_back(f);
  lang::declarePrivate("nAnzahlFelder", Value(static_cast<int>(aStruktur.arr().items.size())));
  if (nr == "06" || nr == "07")
    aStruktur.arr().items.push_back(Value::array({Value("SALDO"), Value("N"), Value(15), Value(2)}));
  lang::declarePrivate("aStruktur", aStruktur);

  table::WorkArea* werte = table::areaByAlias("ZWIWERTE");
  if (!werte) return 0;
  if (CreateDBFTemp(datei, std::string("Excel"), aStruktur) != 0) {
    QxMsgBox(dateiNichtAngelegt(datei));
    return 0;
  }
  lang::setVariable("cExcDatei", Value(datei));
  struct Zu {
    bool fortschritt = false;
    ~Zu() {
      closedbf("EXCEL");
      if (fortschritt) QxProgressENDE();
      table::selectArea("ZWIWERTE");
    }
  } zu;
  QxProgressStart("FI LISTE KST", "Kostenstellen");
  zu.fortschritt = true;
  QxProgressSet(werte->lastRec(), "Excel-Ausgabe wird vorbereitet. ");
  table::WorkArea* excel = table::areaByAlias("EXCEL");
  if (!excel) return 0;
  table::selectArea("EXCEL");
  excel->zap();
  excel->append();
  excel->flush();
  excel->unlock();

  strfile("USE " + datei + "\r\n", script, false);
  const std::string sektion = "EXCEL-" + std::to_string(art);
  strfile(zeile(textVon(INIFind(ini, Value(sektion), "KOPF")), ""), script, true);
  strfile(zeile(textVon(INIFind(ini, Value(sektion), "PKOPF")), ""), script, true);
  const char* layouts[] = {"ListeKST_excel_Art1", "ListeKST_excel_Art2", "ListeKST_excel_Art3",
                           "ListeKST_excel_Art4"};
  if (art >= 1 && art <= 4) lang::callFunction(layouts[art - 1], {});

  closedbf("EXCEL");
  QxProgressENDE();
  zu.fortschritt = false;
  table::selectArea("ZWIWERTE");
  if (lang::isFunction("QxRunFibuExcel")) lang::callFunction("QxRunFibuExcel", {Value(datei), Value(script)});
  else QxMsgBox("Programmteil QxRunFibuExcel nicht vorhanden");
  return 0;
}

}  // namespace qx::fibu::listen

namespace {

namespace listen = qx::fibu::listen;
using qx::lang::Value;

QX_FUNCTION(ListeKST_excel) { return Value(listen::ListeKST_excel()); }
QX_FUNCTION(ListeKST_excel_Art1) {
  listen::layout(1);
  return Value();
}
QX_FUNCTION(ListeKST_excel_Art2) {
  listen::layout(2);
  return Value();
}
QX_FUNCTION(ListeKST_excel_Art3) {
  listen::layout(3);
  return Value();
}
QX_FUNCTION(ListeKST_excel_Art4) {
  listen::layout(4);
  return Value();
}

}  // namespace
