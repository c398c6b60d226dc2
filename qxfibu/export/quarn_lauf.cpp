// QxVerarbeitungSchnittstelleQuarn (menu W/7): the transfer to Quarn.  The
// settings come from QxVerarbeitungQuarn.DBI ([WERTE], [EINSTELLUNGEN],
// and the transfer marks of [PARAMETER]), are edited in the form
// QxFib_VerarbeitungSchnittstelleQuarn.MSK and written back once the
// chosen exports have run.  Then the log is begun, the export folder
// tested, the three export tables made and the chosen exports run in the
// order addresses, mandates, bookings; the built tables are renamed into
// place, the settings saved, the protocols shown and the log opened.
//
// The exports themselves are called by name: a kind whose export is not
// in the program refuses the run before anything is written.
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/masken/forms/runner.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/dateien.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/sysdat.h"
#include "qxfibu/export/export_gemeinsam.h"
#include "qxfibu/export/quarn.h"

namespace qx::fibu::quarn {

using lang::Value;

namespace {

constexpr const char* kDbi = "QxVerarbeitungQuarn.DBI";

// The form's settings: section, key, run variable.
struct Einstellung {
  const char* section;
  const char* key;
  const char* var;
};
constexpr Einstellung kWerte[] = {
    {"WERTE", "PERIODE-VON", "cVPeriode"}, {"WERTE", "PERIODE-BIS", "cBPeriode"},
    {"WERTE", "ADRDATEN", "cAdrDaten"},    {"WERTE", "BUCHUNGEN", "cBuchungen"},
    {"WERTE", "MANDATE", "cMandate"},      {"EINSTELLUNGEN", "PROTOKOLL", "cProtokoll"},
};

// The three kinds in the order of the run: kind, switch, export function,
// log word, progress text, address mark.
struct Art {
  const char* art;
  const char* schalter;
  const char* funktion;
  const char* wort;
  const char* mitte;
  const char* marke;
};
constexpr Art kArten[] = {
    {"KONTEN", "cAdrDaten", "QxQuarn_KontenErmitteln", "Adressexport", "", "DATLETZT-ADRESSEN"},
    {"MANDATE", "cMandate", "QxQuarn_MandateErmitteln", "Mandatsexport", "Mandats-Export", "DATLETZT-MANDATE"},
    {"BUCHUNGEN", "cBuchungen", "QxQuarn_BuchungenErmitteln", "Buchungsexport", "Buchungs-Export", ""},
};

bool gewaehlt(const char* var) { return textVar(var) == "J"; }

std::string ohneSchraegstrich(std::string s) {
  std::string r;
  for (char c : s)
    if (c != '/') r += c;
  return r;
}

using exporte::periode;

// What the run opened, put back on every way out (an error of a field line
// included).
struct Aufraeumen {
  Value tabellen = Value::newArray();
  ~Aufraeumen() {
    try {
      exportSchliessen();
      ifclosedbfAll(tabellen);
      Value p;
      if (lang::tryGetVariable("oProgress", p) && p.isObject())
        if (auto f = progressOf(p)) f->ende();
    } catch (...) {
    }
  }
};

void mitte(const std::string& text) {
  if (auto f = progressOf(varWert("oProgress"))) {
    std::lock_guard lk(f->mutex());
    f->cTextMittel = Value(text);
  }
}

// The window shown from the first log line on, with the texts of the object
// the run made at its start.
void fensterZeigen() {
  Value p = QxProgressMini(1, "QUARN-Schnittstelle");
  if (auto f = progressOf(p)) {
    std::lock_guard lk(f->mutex());
    f->cTextGross = Value("QUARN-Schnittstelle");
    f->cTextMittel = Value("Adressdaten-Export");
    f->cVersion = Value("2016.01");
  }
  varSetzen("oProgress", p);
}

// The checks before anything is written: the periods of a booking export
// and the exports of the chosen kinds.  A message and false when one fails.
bool pruefen() {
  if (gewaehlt("cBuchungen")) {
    const std::string von = periode(textVar("cVPeriode")), bis = periode(textVar("cBPeriode"));
    for (const char* v : {"cVPeriode", "cBPeriode"})
      if (periode(textVar(v)).empty()) {
        QxMsgBox("Periode " + textutil::trim(textVar(v)) + " ist ung\x81ltig (JJJJ/MM) !");
        return false;
      }
    if (bis < von) {
      QxMsgBox("Die Periode bis liegt vor der Periode von !");
      return false;
    }
  }
  return true;
}

}  // namespace

int QxVerarbeitungSchnittstelleQuarn() {
  lang::PrivateScope scope;
  Aufraeumen ende;
  ifopendbf(ende.tabellen, "QXFIRMA", "FIRMA");

  Value dbi = INIRead(kDbi);
  lang::declarePrivate("aQuarnDBI", dbi);
  for (const Einstellung& e : kWerte)
    lang::declarePrivate(e.var, Value(textVon(INIFind(dbi, Value(e.section), e.key))));
  lang::declarePrivate("oProgress", NewQxProgress("QUARN-Schnittstelle", "Adressdaten-Export", "2016.01"));
  lang::declarePrivate("aExcINI", INIRead("QxQuarn.INI"));
  lang::declarePrivate("aFelder", Value::newArray());
  lang::declarePrivate("cMandant", Value(textVon(INIFind(SysDatIniReadDBF(), Value("VERW"), "MANDANT-QUARN"))));
  lang::declarePrivate("cProtokollDatei", Value(QxGetDir("QuarnTransfer.log")));
  const std::string dir = textVon(INIFind(varWert("aExcINI"), Value("PARAMETER"), "DBF-PFAD"));

  if (textVar("cVPeriode").empty()) {
    const std::string key1 = textVon(QXSEEKB("INFO", 1, "P0", Value("INFO->KEY1")));
    varSetzen("cVPeriode", Value(key1.size() >= 6 ? key1.substr(0, 4) + "/" + key1.substr(4, 2) : std::string()));
  }
  if (textVar("cBPeriode").empty()) varSetzen("cBPeriode", Value(textVar("cVPeriode")));

  varSetzen("n_lkey", Value(0LL));
  forms::QXPROJEKT(Value("QxFib_VerarbeitungSchnittstelleQuarn.MSK"));
  if (lkey() == 27) return 0;
  if (!gewaehlt("cAdrDaten") && !gewaehlt("cBuchungen") && !gewaehlt("cMandate")) return 0;
  if (!pruefen()) return 0;

  quarnLog(" Start Quarn-Export " + textVar("cp_datum") + " " + varText("cp_sbnr"), true);
  fensterZeigen();
  varSetzen("cVPeriode", Value(ohneSchraegstrich(textVar("cVPeriode"))));
  varSetzen("cBPeriode", Value(ohneSchraegstrich(textVar("cBPeriode"))));

  QxDirMake(dir);
  const std::string probe = dir + "ZugriffsTest.txt";
  strfile("ok", probe, false);
  if (!Qxfile(probe)) {
    quarnLog(" FEHLER: Keine Zugriffsrechte auf Exportverzeichnis!");
    QxMsgBox(dateiNichtAngelegt(probe));
    return 0;
  }
  quarnLog(" Zugriff auf Exportverzeichnis erfolgreich");

  for (const Art& a : kArten) QxQuarn_CreateDBF(a.art);

  for (const Art& a : kArten) {
    if (!gewaehlt(a.schalter)) continue;
    quarnLog(std::string(" START ") + a.wort);
    if (*a.mitte) mitte(a.mitte);
    const std::string datei = neuName(exportDatei(a.art));
    if (*a.marke) {
      const Value letzt = INIFind(varWert("aQuarnDBI"), Value("PARAMETER"), a.marke);
      lang::callFunction(a.funktion, {Value(datei), Value(textVon(letzt))});
      varSetzen("aQuarnDBI", INISet(varWert("aQuarnDBI"), Value("PARAMETER"), a.marke,
                                    Value(datkurz(textVar("cp_datum")))));
    } else {
      lang::callFunction(a.funktion, {Value(datei), Value(textVar("cVPeriode")), Value(textVar("cBPeriode"))});
    }
    quarnLog(std::string(" ENDE ") + a.wort);
  }

  // The built tables into place, then the settings with the marks.
  bool ok = true;
  for (const Art& a : kArten) ok = einsetzen(a.art) && ok;
  if (!ok) {
    quarnLog(" FEHLER: Exportdateien konnten nicht ersetzt werden!");
    QxMsgBox("Die Exportdateien in " + os::shownPath(dir) + " konnten nicht ersetzt werden !");
    return 0;
  }
  dbi = varWert("aQuarnDBI");
  for (const Einstellung& e : kWerte) dbi = INISet(dbi, Value(e.section), e.key, varWert(e.var));
  INIWrite(dbi, kDbi);
  varSetzen("aQuarnDBI", dbi);

  exportSchliessen();
  ifclosedbfAll(ende.tabellen);
  ende.tabellen = Value::newArray();

  if (gewaehlt("cProtokoll")) {
    if (gewaehlt("cAdrDaten")) QxQuarn_Protokoll(1);
    if (gewaehlt("cBuchungen")) QxQuarn_Protokoll(3);
    // The log opens in the program the desktop associates with it; its
    // path is an argument of its own, never part of a command text.
    QxRunStart(textVar("cProtokollDatei"));
  }
  return 0;
}

}  // namespace qx::fibu::quarn

namespace {
QX_FUNCTION(QxVerarbeitungSchnittstelleQuarn) {
  return qx::lang::Value(static_cast<long long>(qx::fibu::quarn::QxVerarbeitungSchnittstelleQuarn()));
}
}  // namespace
