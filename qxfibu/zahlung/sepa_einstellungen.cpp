// The SEPA settings of the order window's kind: the folder of the SEPA
// files, the transit-account proposal, the two keys of the other-payments
// list, the refund account and folders of turnover refunds, and the cut-off
// times of the four debit kinds; the deadline defaults the date proposal
// of new direct-debit orders reads; the check of a time of day HH:MM.
//
// The dialog works on copies of the values (privates of the form); only a
// confirmation that passes every check (the creditor identifier's check
// digits among them) writes the settings, re-read under
// the order table's creation lock so a number drawn meanwhile is kept.
#include <memory>
#include <string>
#include <vector>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "basics/masken/forms/runner.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"
#include "qxfibu/zahlung/sepa_xml.h"

namespace qx::fibu::sepa {

using lang::Value;

bool zeitGueltig(std::string_view z) {
  if (z.size() != 5 || z[2] != ':') return false;
  for (int i : {0, 1, 3, 4})
    if (z[i] < '0' || z[i] > '9') return false;
  const int h = (z[0] - '0') * 10 + (z[1] - '0'), m = (z[3] - '0') * 10 + (z[4] - '0');
  return h <= 23 && m <= 59;
}

namespace {

Value fensterIni() {
  Value a;
  if (lang::tryGetVariable("aSepaDBI", a) && a.isArray()) return a;
  return einstellungenLesen();
}

void fensterIniSetzen(const Value& a) {
  if (lang::variableExists("aSepaDBI")) lang::setVariable("aSepaDBI", a);
}

std::string text(const Value& v) { return v.isText() ? v.text() : std::string(); }

// The kind of the folder key: "VB" in the association window.
std::string verzArt() { return varZahl("nVerband") != 0 ? std::string("VB") : textVar("cBuchArt"); }

struct Frist {
  const char *zeit, *vor, *nach;
  double tageVor, tageNach;
};
constexpr Frist kFristen[] = {{"FLZEIT", "FLTAGEVOR", "FLTAGENACH", 2, 3},
                              {"BLZEIT", "BLTAGEVOR", "BLTAGENACH", 3, 4},
                              {"BL1ZEIT", "BL1TAGEVOR", "BL1TAGENACH", 6, 7},
                              {"CLZEIT", "CLTAGEVOR", "CLTAGENACH", 2, 3}};
constexpr const char* kZeitVars[] = {"cEMFristFLZeit", "cEMFristBLZeit", "cEMFristBL1Zeit", "cEMFristCLZeit"};

Value fristenSetzen(Value a) {
  for (const Frist& f : kFristen) {
    a = INISet(a, Value("FRISTEN"), f.zeit, Value("12:00"));
    a = INISet(a, Value("FRISTEN"), f.vor, Value(static_cast<int>(f.tageVor)));
    a = INISet(a, Value("FRISTEN"), f.nach, Value(static_cast<int>(f.tageNach)));
  }
  return a;
}

bool ordnerDa(const std::string& v) { return !leer(v) && QxIsDir(QxGetDir(textutil::rtrim(v))); }

// Writes the keys the dialog set onto the settings as they are on disk now,
// so a running number another clerk drew meanwhile is not set back.
void schreibenZusammen(const Value& fenster, const std::vector<std::pair<std::string, std::string>>& keys) {
  einstellungenAendern([&](Value platte) {
    for (const auto& [sek, key] : keys) platte = INISet(platte, Value(sek), key, INIFind(fenster, Value(sek), key));
    return platte;
  });
}

}  // namespace

int fristenVorbelegen() {
  Value a = fristenSetzen(fensterIni());
  std::vector<std::pair<std::string, std::string>> keys;
  for (const Frist& f : kFristen)
    for (const char* k : {f.zeit, f.vor, f.nach}) keys.push_back({"FRISTEN", k});
  schreibenZusammen(a, keys);
  return 0;
}

int eigenschaften() {
  Value ini = einstellungenLesen();
  fensterIniSetzen(ini);
  const std::string art = textVar("cBuchArt");
  std::string verz = text(INIFind(ini, Value("PARAMETER-" + verzArt()), "VERZ"));
  if (leer(verz)) verz = textVar("cQXTemp");
  lang::declarePrivate("cEMSEPAVerz", Value(verz));
  lang::declarePrivate("nEMVorschUml", INIFindNum(ini, Value("PARAMETER-" + art), "VORSCHUML"));
  lang::declarePrivate("cEMQxWinExe", Value(text(INIFind(ini, Value("PARAMETER-SZ"), "EXE"))));
  lang::declarePrivate("nSBPosNr", INIFindNum(ini, Value("PARAMETER-SZ"), "SBPOS"));
  std::string maske = "QxFib_SEPA_Eigenschaften.MSK";
  if (varZahl("nURV") != 0) {
    bool da = false;
    for (const Value& s : ini.arr().items)
      if (s.isArray() && !s.arr().items.empty() && s.arr().items[0].isText() && s.arr().items[0].text() == "URV") da = true;
    if (!da) {
      const Value z = INIRead(QxGetDir("QxZahlungen.DBI"));
      ini = INISet(ini, Value("URV"), "KONTO", Value(text(INIFind(z, Value(art), "URV-KONTO"))));
      ini = INISet(ini, Value("URV"), "VERZ", Value(text(INIFind(z, Value(art), "URV-DIR"))));
      ini = INISet(ini, Value("URV"), "QXVERZ", Value(text(INIFind(z, Value(art), "URV-QXDIR"))));
      fensterIniSetzen(ini);
    }
    lang::declarePrivate("cEMURVKto", Value(text(INIFind(ini, Value("URV"), "KONTO"))));
    lang::declarePrivate("cEMURVVerz", Value(text(INIFind(ini, Value("URV"), "VERZ"))));
    lang::declarePrivate("cEMURVQxVerz", Value(text(INIFind(ini, Value("URV"), "QXVERZ"))));
    maske = "QxFib_SEPA_EigenschaftenURV.MSK";
  } else if (art == "LD") {
    if (leer(text(INIFind(ini, Value("FRISTEN"), "FLZEIT")))) {
      fristenVorbelegen();
      ini = fensterIni();
    }
    for (int i = 0; i < 4; ++i)
      lang::declarePrivate(kZeitVars[i], Value(text(INIFind(ini, Value("FRISTEN"), kFristen[i].zeit))));
    maske = "QxFib_SEPA_EigenschaftenLD.MSK";
  }
  if (!Qxfile(maske)) {
    meldung("Datei " + maske + " nicht vorhanden !");
    return 0;
  }
  forms::QXPROJEKT(Value(maske));
  return 0;
}

int eigenschaftenNR() {
  const std::string art = textVar("cBuchArt");
  if (!ordnerDa(textVar("cEMSEPAVerz"))) {
    meldung("SEPA-Verzeichnis ung\x81ltig!");
    return 0;
  }
  Value ini = fensterIni();
  std::vector<std::pair<std::string, std::string>> keys;
  if (varZahl("nURV") != 0) {
    if (!ordnerDa(textVar("cEMURVVerz"))) {
      meldung("URV-Excelverzeichnis ung\x81ltig!");
      return 0;
    }
    if (!ordnerDa(textVar("cEMURVQxVerz"))) {
      meldung("URV-QX-Verzeichnis ung\x81ltig!");
      return 0;
    }
    ini = INISet(ini, Value("URV"), "KONTO", Value(textVar("cEMURVKto")));
    ini = INISet(ini, Value("URV"), "VERZ", Value(textVar("cEMURVVerz")));
    ini = INISet(ini, Value("URV"), "QXVERZ", Value(textVar("cEMURVQxVerz")));
    for (const char* k : {"KONTO", "VERZ", "QXVERZ"}) keys.push_back({"URV", k});
  } else if (art == "LD") {
    for (const char* v : kZeitVars)
      if (!zeitGueltig(textVar(v))) {
        meldung("ung\x81ltige Zeitangabe!");
        return 0;
      }
    for (int i = 0; i < 4; ++i) {
      ini = INISet(ini, Value("FRISTEN"), kFristen[i].zeit, Value(textVar(kZeitVars[i])));
      keys.push_back({"FRISTEN", kFristen[i].zeit});
    }
  }
  // the creditor identifier as the form left it in the array: its check
  // digits right, or the form stays open (none at all is refused only when
  // a direct debit file is made)
  if (const std::string ci = textutil::rtrim(text(INIFind(ini, Value("PARAMETER"), "CI")));
      !ci.empty() && !sepaxml::CiGueltig(ci)) {
    meldung("Creditor Identifier " + ci + " ung\x81ltig (Pr\x81" "fziffern)!");
    return 0;
  }
  ini = INISet(ini, Value("PARAMETER-" + art), "VORSCHUML", Value(varZahl("nEMVorschUml")));
  ini = INISet(ini, Value("PARAMETER-" + verzArt()), "VERZ", Value(QxGetDir(textutil::rtrim(textVar("cEMSEPAVerz")))));
  const std::string exe = textutil::rtrim(textVar("cEMQxWinExe"));
  ini = INISet(ini, Value("PARAMETER-SZ"), "EXE", Value(exe.empty() ? exe : QxGetDir(exe)));
  ini = INISet(ini, Value("PARAMETER-SZ"), "SBPOS", Value(varZahl("nSBPosNr")));
  keys.push_back({"PARAMETER-" + art, "VORSCHUML"});
  keys.push_back({"PARAMETER-" + verzArt(), "VERZ"});
  keys.push_back({"PARAMETER-SZ", "EXE"});
  keys.push_back({"PARAMETER-SZ", "SBPOS"});
  keys.push_back({"PARAMETER", "FIRMAKTOINH"});
  keys.push_back({"PARAMETER", "CI"});
  const Value fk = INIFind(ini, Value("PARAMETER"), "FIRMAKTOINH");
  if (lang::variableExists("tfFirmaAlsKontoInh")) lang::setVariable("tfFirmaAlsKontoInh", Value(fk.isText() && fk.text() == "J"));
  schreibenZusammen(ini, keys);
  formEnde();
  return 0;
}

}  // namespace qx::fibu::sepa

namespace {
using qx::lang::Value;
namespace sepa = qx::fibu::sepa;
}  // namespace

QX_FUNCTION(QxSepa_PruefZeit) { return Value(sepa::zeitGueltig(qx::lang::args::textOr(args[0]))); }
QX_FUNCTION(QxSepa_FristenVorbelegen) { return Value(sepa::fristenVorbelegen()); }
QX_FUNCTION(QxSepa_Eigenschaften) {
  qx::lang::PrivateScope scope;
  return Value(sepa::eigenschaften());
}
QX_FUNCTION(QxSepa_Eigenschaften_NR) { return Value(sepa::eigenschaftenNR()); }
