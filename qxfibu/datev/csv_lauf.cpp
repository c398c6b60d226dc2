// QxVerarbeitungSchnittstelleDatev (menu W/6): the DATEV CSV batch export.
// The settings come from QxVerarbeitungDATEV.DBI ([WERTE], and
// [PARAMETER] LETZTER-EXPORT, the working date of the last export that
// wrote the account files), are edited in the form QxFib_DATEV.MSK and
// saved as soon as the form is confirmed.  Then the booking part and the
// account part each fill their intermediate tables and write one EXTF_
// file per table; the closing message counts the files written and names
// the periods that could not be read and the files that could not be
// written.
//
// The periods proposed are the clerk's working period, unless the clerk
// confirmed other ones in this form before: the form's confirmation writes
// [WERTE] PERIODE-GEWAEHLT "J" for periods other than the working period,
// "N" for it; "N" proposes the working period, "J" (and a file without the
// key, written by hand) PERIODE-VON and PERIODE-BIS.
//
// LETZTER-EXPORT moves only when every account file was written: the
// account files' header already sees the new date in cLetzterExport, but
// the settings file keeps the old one until they are all in place, so a
// run that fails offers the same changed accounts again.
#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/helpers/zahltext.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/masken/forms/runner.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/buchen/arbeitsperiode.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/datev/datev.h"
#include "qxfibu/datev/datev_intern.h"

namespace qx::fibu::datev {

using lang::Value;

namespace {

constexpr const char* kDbi = "QxVerarbeitungDATEV.DBI";

// The ten settings of [WERTE] in their order: key, run variable, number.
struct Einstellung {
  const char* key;
  const char* var;
  bool zahl;
};
constexpr Einstellung kWerte[] = {
    {"PERIODE-VON", "cVPeriode", false},    {"PERIODE-BIS", "cBPeriode", false},
    {"LAUFWERK", "cDatevLaufwerk", false},  {"DATEI", "cDatevDatei", false},
    {"OHNEBUCHTEXT", "cOhneBuchText", false}, {"BERATERNR", "nBeraterNr", true},
    {"MANDANTENNR", "nMandantenNr", true},  {"JAHRESBEGINN", "cJahresBeginn", false},
    {"LNGSACHKT", "nLngSachkonten", true},  {"ALLEKONTEN", "cAlleKonten", false},
};

std::string ohne(std::string s, std::string_view teil) {
  for (std::size_t p; (p = s.find(teil)) != std::string::npos;) s.erase(p, teil.size());
  return s;
}

// The section of aExcINI named exactly name, nil when there is none.
Value abschnitt(const Value& ini, const std::string& name) {
  if (ini.isArray())
    for (const Value& s : ini.arr().items)
      if (s.isArray() && !s.arr().items.empty() && textVon(s.arr().items[0]) == name) return s;
  return Value();
}

void meldung(const std::string& text) { QxMsgBox(text); }

// What the run opened and showed, put back on every way out (an error of
// a definition included).
struct Aufraeumen {
  Value tabellen = Value::newArray();
  ~Aufraeumen() {
    try {
      for (const char* a : {"EXCEL", "DATEV", "ZWIKTO", "ZWIINFO"})
        if (table::areaByAlias(a)) closedbf(a);
      ifclosedbfAll(tabellen);
      Value p;
      if (lang::tryGetVariable("oProgress", p) && p.isObject())
        if (auto f = progressOf(p)) f->ende();
    } catch (...) {
    }
  }
};

// Datev_CSV for tables 1 to nDateiNr of the current part; true when all
// were written.
bool dateienSchreiben() {
  bool alle = true;
  const int n = static_cast<int>(varZahl("nDateiNr"));
  for (int i = 1; i <= n; ++i) alle = Datev_CSV(i) && alle;
  return alle;
}

std::string periodeText(const std::string& p) { return p.size() >= 6 ? p.substr(0, 4) + "/" + p.substr(4, 2) : p; }

// The booking files: each table with the periods and fiscal-year start of
// its batch (aDatevStapel) in cVPeriode, cBPeriode and cJahresBeginn while
// its header is written; the run's own values put back after.  A range of
// more than one fiscal year is named per batch in hinweis.
bool buchungsDateienSchreiben(std::string& hinweis) {
  const std::string von = textVar("cVPeriode"), bis = textVar("cBPeriode"), beginn = textVar("cJahresBeginn");
  std::vector<std::tuple<int, std::string, std::string, std::string>> stapel;
  const Value l = varWert("aDatevStapel");
  if (l.isArray())
    for (const Value& e : l.arr().items)
      if (e.isArray() && e.arr().items.size() >= 4)
        stapel.emplace_back(static_cast<int>(zahlVon(e.arr().items[0])), textVon(e.arr().items[1]),
                            textVon(e.arr().items[2]), textVon(e.arr().items[3]));
  if (stapel.empty()) {
    // No period read: the header still names the fiscal year of the range's start.
    const std::string jahr = wirtschaftsjahrBeginn(von, beginn);
    stapel.emplace_back(1, von, std::min(bis, wirtschaftsjahrPerioden(jahr).second), jahr);
  }
  bool alle = true;
  const int n = static_cast<int>(varZahl("nDateiNr"));
  for (int i = 1; i <= n; ++i) {
    std::size_t k = 0;
    while (k + 1 < stapel.size() && std::get<0>(stapel[k + 1]) <= i) ++k;
    varSetzen("cVPeriode", Value(std::get<1>(stapel[k])));
    varSetzen("cBPeriode", Value(std::get<2>(stapel[k])));
    varSetzen("cJahresBeginn", Value(std::get<3>(stapel[k])));
    alle = Datev_CSV(i) && alle;
  }
  if (stapel.size() > 1) {
    hinweis = "; je Wirtschaftsjahr ein Stapel:";
    for (std::size_t k = 0; k < stapel.size(); ++k) {
      const auto& [nr, v, b, j] = stapel[k];
      hinweis += std::string(k ? "," : "") + " " + periodeText(v) + (v == b ? "" : " - " + periodeText(b)) + " (ab " + j + ")";
    }
  }
  varSetzen("cVPeriode", Value(von));
  varSetzen("cBPeriode", Value(bis));
  // The master data go with the fiscal year of the range's end.
  varSetzen("cJahresBeginn", Value(std::get<3>(stapel.back())));
  return alle;
}

// The entries of the run's list var joined by ", "; past hoechstens
// entries the rest only counted (a message box holds a few lines).
std::string liste(const char* var, std::size_t hoechstens = SIZE_MAX) {
  std::string s;
  const Value l = varWert(var);
  if (!l.isArray()) return s;
  const auto& e = l.arr().items;
  for (std::size_t i = 0; i < e.size() && i < hoechstens; ++i) s += (s.empty() ? "" : ", ") + textVon(e[i]);
  if (e.size() > hoechstens) s += " und " + std::to_string(e.size() - hoechstens) + " weitere";
  return s;
}

}  // namespace

int QxVerarbeitungSchnittstelleDatev() {
  lang::PrivateScope scope;
  Value dbi = INIRead(kDbi);
  Aufraeumen ende;
  ifopendbf(ende.tabellen, "QXFIRMA", "FIRMA");

  for (const Einstellung& e : kWerte) {
    if (e.zahl) {
      const Value v = INIFindNum(dbi, Value("WERTE"), e.key);
      lang::declarePrivate(e.var, v.isNumber() ? v : Value(0LL));
    } else {
      std::string t = textVon(INIFind(dbi, Value("WERTE"), e.key));
      if (std::string_view(e.var) == "cDatevLaufwerk") t = ordnerImFeld(t);
      lang::declarePrivate(e.var, Value(t));
    }
  }
  lang::declarePrivate("nAnzDatenSaetze", Value(99999LL));
  lang::declarePrivate("nSortierung", Value(1LL));
  lang::declarePrivate("oProgress", NewQxProgress("DATEV-Schnittstelle", "Buchungsstapel-Export", "2014.01"));
  lang::declarePrivate("nAnzDateien", Value(0LL));
  lang::declarePrivate("cKat", Value("BUCHUNGEN"));
  lang::declarePrivate("cLetzterExport", Value(textVon(INIFind(dbi, Value("PARAMETER"), "LETZTER-EXPORT"))));
  for (const char* v : {"aExcINI", "NewLine", "nDateiNr", "aFelder"}) lang::declarePrivate(v);
  lang::declarePrivate("aDatevFehlPerioden", Value::newArray());
  lang::declarePrivate("aDatevFehlDateien", Value::newArray());
  lang::declarePrivate("aDatevStapel", Value::newArray());
  lang::declarePrivate("aDatevGeaendert", Value::newArray());

  const std::string datum = textVar("cp_datum");
  const std::string jahr = datum.size() >= 4 ? datum.substr(datum.size() - 4) : std::string();
  // the clerk's working period proposed (the register's latest without
  // one), unless the clerk chose other periods here before
  const std::string arbeit = arbeitsPeriode();
  const bool gewaehlt = textutil::trim(textVon(INIFind(dbi, Value("WERTE"), "PERIODE-GEWAEHLT"))) != "N";
  if (!gewaehlt || textVar("cVPeriode").empty()) varSetzen("cVPeriode", Value(arbeit));
  if (!gewaehlt || textVar("cBPeriode").empty()) varSetzen("cBPeriode", Value(textVar("cVPeriode")));
  if (textVar("cDatevLaufwerk").empty()) {
    varSetzen("cDatevLaufwerk", Value("C:\\QXFIBU\\DATEV\\"));
    varSetzen("cDatevDatei", Value("FIBU_DATEN_DATEV_" + jahr));
  }
  if (varZahl("nLngSachkonten") == 0) varSetzen("nLngSachkonten", Value(8LL));
  if (textVar("cJahresBeginn").empty()) varSetzen("cJahresBeginn", Value(jahr + "0101"));

  varSetzen("n_lkey", Value(0LL));
  forms::QXPROJEKT(Value("QxFib_DATEV.MSK"));
  if (lkey() == 27) return 0;

  // The window shown from here on; the texts of the object made above.
  {
    Value p = QxProgressMini(1, "DATEV-Schnittstelle");
    if (auto f = progressOf(p)) {
      std::lock_guard lk(f->mutex());
      f->cTextGross = Value("DATEV-Schnittstelle");
      f->cTextMittel = Value("Buchungsstapel-Export");
      f->cVersion = Value("2014.01");
    }
    varSetzen("oProgress", p);
  }

  for (const Einstellung& e : kWerte) dbi = INISet(dbi, Value("WERTE"), e.key, varWert(e.var));
  // periods other than the working period are the clerk's choice
  const auto periode = [](const std::string& t) {
    const std::string p = periodeAusEingabe(t);
    return p.empty() ? ohne(t, "/") : p;
  };
  const bool anders = periode(textVar("cVPeriode")) != periode(arbeit) || periode(textVar("cBPeriode")) != periode(arbeit);
  dbi = INISet(dbi, Value("WERTE"), "PERIODE-GEWAEHLT", Value(anders ? "J" : "N"));
  INIWrite(dbi, kDbi);

  // a period typed "2024/05", "05/2024" or "202405"
  for (const char* v : {"cVPeriode", "cBPeriode"}) {
    const std::string p = periodeAusEingabe(textVar(v));
    varSetzen(v, Value(p.empty() ? ohne(textVar(v), "/") : p));
  }
  varSetzen("cDatevLaufwerk", Value(PruefBackSlash(textutil::rtrim(textVar("cDatevLaufwerk")))));
  const std::string basis =
      ohne(ohne(textutil::upperAscii(textutil::rtrim(textVar("cDatevDatei"))), ".DBF"), ".XLS");
  varSetzen("cDatevDatei", Value(basis));
  const std::string laufwerk = textVar("cDatevLaufwerk");
  QxDirMake(laufwerk);
  const std::string probe = laufwerk + basis + "_BUCH_001.DBF";
  strfile("ok", probe, false);
  if (!Qxfile(probe)) {
    meldung(dateiNichtAngelegt(probe));
    return 0;
  }
  if (!Qxfile(firmaVerzeichnis() + "QXDATEV.INI")) {
    meldung("QXDATEV.INI fehlt ! ");
    return 0;
  }
  const Value ini = INIRead("QxDATEV.INI");
  varSetzen("aExcINI", ini);
  varSetzen("NewLine", Value("\r\n"));
  varSetzen("nDateiNr", Value(1LL));

  // The booking part.
  Value felder = abschnitt(ini, "BUCHUNGEN-FELDER");
  if (felder.isNil()) {
    meldung("Felder in QXDATEV.INI nicht definiert!");
    return 0;
  }
  varSetzen("aFelder", felder);
  varSetzen("cDatevDatei", Value(basis + "_BUCH"));
  table::WorkArea* sys = table::areaByAlias("SYSDAT");
  DATEV_BuchungenErmitteln(sys ? feld(*sys, "FIRMA_NAME") : std::string(), "");
  std::string stapelHinweis;
  buchungsDateienSchreiben(stapelHinweis);

  // The account part.
  varSetzen("cKat", Value("KONTEN"));
  varSetzen("cDatevDatei", Value(basis + "_KONTO"));
  varSetzen("nDateiNr", Value(1LL));
  felder = abschnitt(ini, "KONTEN-FELDER");
  if (felder.isNil()) {
    meldung("Felder in QXDATEV.INI nicht definiert!");
    return 0;
  }
  varSetzen("aFelder", felder);
  if (auto f = progressOf(varWert("oProgress"))) {
    std::lock_guard lk(f->mutex());
    f->cTextMittel = Value("Konten-Export");
  }
  DATEV_KontenErmitteln();
  varSetzen("cLetzterExport", Value(datkurz(datum)));
  if (dateienSchreiben()) {
    dbi = INISet(dbi, Value("PARAMETER"), "LETZTER-EXPORT", Value(textVar("cLetzterExport")));
    INIWrite(dbi, kDbi);
  }

  std::string text = StrTrim(varWert("nAnzDateien")) + " DATEV-Datei(en) wurden erstellt";
  text += stapelHinweis;
  bool fehler = false;
  if (const std::string p = liste("aDatevFehlPerioden"); !p.empty()) text += "; Perioden nicht gelesen: " + p, fehler = true;
  if (const std::string d = liste("aDatevFehlDateien"); !d.empty()) text += "; nicht geschrieben: " + d, fehler = true;
  // Values DATEV's field rules cut, each named so the clerk can check it.
  if (const std::string g = liste("aDatevGeaendert", 10); !g.empty())
    text += "; nach DATEV-Feldregeln ge\x84ndert: " + g, fehler = true;
  if (auto f = progressOf(varWert("oProgress"))) f->ende();
  // A run without a fault is reported as done, not as an alarm.
  if (fehler) meldung(text);
  else QxMsgBoxHinweis(text);
  return 0;
}

}  // namespace qx::fibu::datev

namespace {
QX_FUNCTION(QxVerarbeitungSchnittstelleDatev) {
  return qx::lang::Value(static_cast<long long>(qx::fibu::datev::QxVerarbeitungSchnittstelleDatev()));
}
}  // namespace
