// The asset lists in a spreadsheet: ListeAFA_excel for the list variants
// (group headings, "SUMME" rows per group, the grand total; for print kind
// "6" the tax valuation of AFA2ZWI beside the commercial one) and
// ListeAFA_excel_Inventarliste for the inventory list (print kind "3").
// Both write the data table and the script named by QXEXCEL_AFA.INI: one
// blank record first, then one record per row (row = record number + 1,
// the field names standing in row 1), the script's load line and the
// definition's templates expanded for the row just written
// (ExcelDefZeile); the script runs in the spreadsheet interpreter or the
// bridge program (QxRunFibuExcel).
#include <functional>
#include <string>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/anlagen/anlagen.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::anlagen {

using lang::Value;

namespace {

std::string text(const Value& v) { return v.isText() ? v.text() : std::string(); }

// A template of section EXCEL, read now (it may use the run's privates)
// and expanded for the current last record of the data table.
std::string erweitert(const Value& ini, const char* key, const std::string& p1 = {}) {
  const std::string t = text(INIFind(ini, Value("EXCEL"), key));
  if (!lang::isFunction("ExcelDefZeile")) return t;
  return text(lang::callFunction("ExcelDefZeile", {Value(t), Value(p1), Value(""), Value(""), Value("")}));
}

Value feldDef(const char* n, const char* t, int l, int d) {
  return Value::array({Value(n), Value(t), Value(l), Value(d)});
}

// A text expression of the list run evaluated now ("" when none is set).
std::string ausdruck(const char* variable) {
  const std::string e = textutil::trim(textVar(variable));
  if (e.empty()) return {};
  const Value v = lang::eval(e);
  return v.isText() ? v.text() : std::string();
}

// The shared start of both outputs: the definition, the data table under
// the alias EXCEL (emptied, one blank record), the script's first lines.
// False (after its message) when nothing can be written.
struct Ausgabe {
  Value ini;
  std::string datei, script;
  table::WorkArea* excel = nullptr;

  bool beginnen(const char* strukturKey, const std::function<Value(const Value&)>& struktur, const char* pkopf) {
    ini = INIRead(textVar("cQXLaufwerk") + textVar("cQXVerzeichniss") + "QXEXCEL_AFA.INI");
    lang::declarePrivate("aExcINI", ini);
    lang::declarePrivate("NewLine", Value("\r\n"));
    if (!ini.isArray() || ini.arr().items.empty()) {
      QxMsgBox("QXEXCEL_AFA.INI fehlt ! ");
      return false;
    }
    datei = textutil::trim(text(INIFind(ini, Value("EXCEL"), "DBF-DATEI")));
    script = textutil::trim(text(INIFind(ini, Value("EXCEL"), "SCRIPT-DATEI")));
    const Value aStruktur = struktur(INIFind(ini, Value("EXCEL"), strukturKey));
    lang::declarePrivate("cExcDatei", Value(datei));
    lang::declarePrivate("cScriptDat", Value(script));
    lang::declarePrivate("aStruktur", aStruktur);
    lang::declarePrivate("nAnzahlFelder",
                         Value(static_cast<long long>(aStruktur.isArray() ? aStruktur.arr().items.size() : 0)));
    if (!Qxfile(datei) && datei.find('\\') != std::string::npos) QxDirMake(datei.substr(0, datei.rfind('\\')));
    if (!aStruktur.isArray() || CreateDBFTemp(datei, std::string("Excel"), aStruktur) != 0) {
      QxMsgBox(dateiNichtAngelegt(datei));
      return false;
    }
    lang::setVariable("cExcDatei", Value(datei));
    excel = table::areaByAlias("EXCEL");
    table::WorkArea* zwi = table::areaByAlias("AFAZWI");
    QxProgressStart("FI LISTE AFA", "AFA");
    QxProgressSet(zwi ? zwi->lastRec() : 0, "Excel-Ausgabe wird vorbereitet. ");
    table::selectArea(excel->number());
    excel->zap();
    excel->append();
    excel->commit();
    strfile("USE " + datei + "\r\n", script, false);
    strfile(erweitert(ini, "KOPF"), script, true);
    strfile(erweitert(ini, pkopf), script, true);
    return true;
  }
  // A new row, the list line's fields copied into it.
  void zeile() {
    table::selectArea(excel->number());
    excel->append();
    SATZCOPY("AFAZWI");
  }
  void setze(const char* feld, const Value& v) {
    const int p = excel->fieldPos(feld);
    if (p) excel->put(p, v);
  }
  std::string naechste(int plus) const { return std::to_string(excel->lastRec() + plus); }
  void enden() {
    closedbf("EXCEL");
    QxProgressENDE();
    if (table::areaByAlias("AFAZWI")) table::selectArea("AFAZWI");
    if (lang::isFunction("QxRunFibuExcel")) lang::callFunction("QxRunFibuExcel", {Value(datei), Value(script)});
    else QxMsgBox(dateiErstellt(datei));
  }
};

}  // namespace

int ListeAFA_excel() {
  lang::PrivateScope scope;
  const std::string art = textVar("cDruckArt");
  const Value varianten = varWert("aAFAINI");
  const bool alle = textutil::trim(text(INIFind(varianten, Value("AFA-" + textVar("cAFANr")), "DRUCK-ALLE-DATEN"))) == "J";
  const char* strukturKey = alle ? "DBF-STRUKTUR-ALLE-DATEN" : art == "5" ? "DBF-STRUKTUR-ABGANG" : "DBF-STRUKTUR";
  auto struktur = [&](const Value& s) {
    if (!s.isArray()) return s;
    Value a = Value::newArray();
    for (const Value& f : s.arr().items) a.arr().items.push_back(f);
    if (art == "6")
      for (const char* n : {"ABSCHR2", "ABSCHRDIFF", "ABKUM2", "BUCHWERT2", "ZEIT_AFA2", "ZEIT_BWER2"})
        a.arr().items.push_back(feldDef(n, "N", 15, 2));
    if (textVar("cKSTAufgeteilt") == "J") a.arr().items.push_back(feldDef("PROZ", "N", 7, 2));
    return a;
  };
  lang::declarePrivate("cVer", Value(""));
  Ausgabe aus;
  if (!aus.beginnen(strukturKey, struktur, art == "5" ? "PKOPF-ABGANG" : art == "6" ? "PKOPF-6" : "PKOPF")) return 0;
  table::WorkArea& zwi = satz::areaOf("AFAZWI", "ListeAFA_excel");
  table::WorkArea* steuer = table::areaByAlias("AFA2ZWI");
  const bool geteilt = textVar("cKSTAufgeteilt") == "J";
  const bool gruppe = !textutil::trim(textVar("cZwischensumme")).empty();
  const bool kopf = !textutil::trim(textVar("cGruppenUeberschrift")).empty();
  // A heading row holds its text alone (no amounts the totals would count).
  auto ueberschrift = [&] {
    table::selectArea(zwi.number());
    const std::string t = ausdruck("cGruppenUeberschrift");
    table::selectArea(aus.excel->number());
    aus.excel->append();
    aus.setze("BEZEICH", Value(t));
    aus.excel->commit();
    strfile(erweitert(aus.ini, "GRUPPEN-UEBERSCHRIFT"), aus.script, true);
  };
  zwi.goTop();
  if (kopf) ueberschrift();
  std::string erste = aus.naechste(2);
  table::selectArea(zwi.number());
  varSetzen("cVer", Value(gruppe ? ausdruck("cZwischensumme") : std::string()));
  for (;;) {
    QxProgressLauf();
    table::selectArea(zwi.number());
    if ((gruppe && ausdruck("cZwischensumme") != textVar("cVer")) || zwi.eof()) {
      if (gruppe) {
        table::selectArea(aus.excel->number());
        aus.excel->append();
        aus.setze("BEZEICH", Value("SUMME"));
        aus.excel->commit();
        strfile(erweitert(aus.ini, "SUMME", erste), aus.script, true);
        if (kopf) ueberschrift();
        erste = aus.naechste(2);
        table::selectArea(zwi.number());
        varSetzen("cVer", Value(ausdruck("cZwischensumme")));
      }
    }
    table::selectArea(zwi.number());
    if (zwi.eof()) break;
    const std::string erstSpalte = ausdruck("cErsteDruckspalte");
    aus.zeile();
    aus.setze("BEZEICH", Value(erstSpalte));
    if (art == "6" && steuer) {
      const std::string key = feld(zwi, "INVENTARNR") + feld(zwi, "KONTONR");
      QXSEEK("AFA2ZWI", 1, Value(key));
      // A list split by cost centre holds one line per share of an asset:
      // the tax line of the same cost centre, not the asset's first share.
      if (geteilt && !steuer->eof()) {
        const std::uint32_t erste = steuer->recno();
        const std::string kst = feld(zwi, "KST");
        while (!steuer->eof() && feld(*steuer, "INVENTARNR") + feld(*steuer, "KONTONR") == key &&
               feld(*steuer, "KST") != kst)
          steuer->skip(1);
        if (steuer->eof() || feld(*steuer, "INVENTARNR") + feld(*steuer, "KONTONR") != key) steuer->goTo(erste);
      }
      const bool da = !steuer->eof();
      auto wert = [&](const char* f) { return da ? zahl(*steuer, f) : 0.0; };
      aus.setze("ABSCHR2", geldWert(wert("ABSCHR")));
      aus.setze("ABSCHRDIFF", geldWert(zahl(zwi, "ABSCHR") - wert("ABSCHR")));
      aus.setze("ABKUM2", geldWert(wert("ABKUM")));
      aus.setze("BUCHWERT2", geldWert(wert("BUCHWERT")));
      aus.setze("ZEIT_AFA2", geldWert(wert("ZEIT_AFA")));
      aus.setze("ZEIT_BWER2", geldWert(wert("ZEIT_BWERT")));
    }
    aus.excel->commit();
    table::selectArea(zwi.number());
    zwi.skip(1);
  }
  table::selectArea(aus.excel->number());
  aus.excel->append();
  aus.excel->commit();
  strfile(erweitert(aus.ini, "GESAMT", "3"), aus.script, true);
  aus.enden();
  return 0;
}

int ListeAFA_excel_Inventarliste() {
  lang::PrivateScope scope;
  Ausgabe aus;
  if (!aus.beginnen("DBF-STRUKTUR-INVENTARLISTE", [](const Value& s) { return s; }, "PKOPF-INVENTARLISTE")) return 0;
  table::WorkArea& zwi = satz::areaOf("AFAZWI", "ListeAFA_excel_Inventarliste");
  const std::string jahr = strZahl(varZahl("nAfaJahr"), 4, 0);
  const bool steuer = varWahr("okSteuerBilanz");
  for (zwi.goTop(); !zwi.eof(); table::selectArea(zwi.number()), zwi.skip(1)) {
    QxProgressLauf();
    ListeAFA_VorPos();
    table::WorkArea& afa = satz::areaOf("AFA", "ListeAFA_excel_Inventarliste");
    // the method mark of the list year: blank when the year has no record
    const Value r = QXSEEK("AFAJJ", 1, Value(feld(afa, "SNR") + jahr));
    table::WorkArea& jj = satz::areaOf("AFAJJ", "ListeAFA_excel_Inventarliste");
    const std::string ld = !(r.isText() && r.text() == kEofMarker) && !jj.eof() && feld(jj, "SNR") == feld(afa, "SNR") &&
                                   feld(jj, "JAHR").substr(0, 4) == jahr
                               ? feld(jj, "LINEAR")
                               : std::string();
    const std::string zu = feld(afa, "ZUGANG"), ab = feld(afa, "ABGANG");
    const double dauer = zahl(afa, steuer ? "AFA_2JAHRE" : "AFA_JAHRE");
    const std::string bezeich = ListeAFA_Bezeich();
    table::selectArea(zwi.number());
    aus.zeile();
    aus.setze("ZU_DATUM", Value(leer(zu) ? std::string() : datlang(zu)));
    aus.setze("L_D", Value(ld));
    aus.setze("DAUER", Value(dauer));
    aus.setze("AB_DATUM", Value(leer(ab) ? std::string() : datlang(ab)));
    aus.setze("BEZEICH", Value(bezeich));
    aus.excel->commit();
  }
  strfile("AUTOFIT {\"A:J\"}\r\n", aus.script, true);
  aus.enden();
  return 0;
}

}  // namespace qx::fibu::anlagen

QX_FUNCTION(ListeAFA_excel) { return qx::lang::Value(static_cast<long long>(qx::fibu::anlagen::ListeAFA_excel())); }
QX_FUNCTION(ListeAFA_excel_Inventarliste) {
  return qx::lang::Value(static_cast<long long>(qx::fibu::anlagen::ListeAFA_excel_Inventarliste()));
}
