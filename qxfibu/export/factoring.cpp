// The factoring export (QxZusatzPaketeFactoring, menu Z/C): the debtor
// open items of the date range whose payment code carries the factoring
// mark, printed as the factoring list and written as three semicolon
// files for the factoring company: the debtors' addresses (one line per
// account, at its first item), the items (one line per tax rate) and one
// payment line per item.  The fields of each line are the expressions of
// QXLISTEFACTORING.INI [OUT-ADR], [OUT-RG], [OUT-ZAHL] (F01 to F50); the
// export cleans each value (code page, blanks at both ends, ";" as ",",
// CR and LF as blanks, so a field can never break its line) and ends every
// field with ";" and every line with CR LF.
//
// The three files are written beside the old ones (QXNEU_ in front of the
// name) and moved over them once the last item is written: a run that
// stops or is killed leaves the files of the last run whole.
#include <map>
#include <string>
#include <vector>

#include "basics/druck/lilafunktion.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/codepage.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/export/export_gemeinsam.h"

namespace qx::fibu::factoring {

using lang::Value;

namespace {

constexpr const char* kDbi = "QXFACTORING.DBI";

struct Wert {
  const char* key;
  const char* var;
};
constexpr Wert kWerte[] = {{"VONDAT", "cVonDat"},      {"BISDAT", "cBisDat"},   {"DIR", "cDirOut"},
                           {"DATEI-DEB", "cDatDeb"},   {"DATEI-RG", "cDatRg"},  {"DATEI-ZAHL", "cDatZahl"},
                           {"ZAHL-KTO", "cZahlKonto"}};

// A run's output file: its final name and whether this run wrote to it.
struct Ausgabe {
  std::string datei;
  bool begonnen = false;
};
std::map<std::string, Ausgabe>* gAusgaben = nullptr;

std::string neuName(const std::string& datei) {
  const std::size_t p = datei.find_last_of('\\');
  const std::size_t n = p == std::string::npos ? 0 : p + 1;
  return datei.substr(0, n) + "QXNEU_" + datei.substr(n);
}

// A line to the file of the kind: the first of a run makes the file anew
// (beside the old one while a run is on), every later one is appended.
void schreiben(const std::string& art, const std::string& datei, const std::string& zeile) {
  if (!gAusgaben) {
    QxStrfile(zeile + "\r\n", datei, true);
    return;
  }
  Ausgabe& a = (*gAusgaben)[art];
  a.datei = datei;
  QxStrfile(zeile + "\r\n", neuName(datei), a.begonnen);
  a.begonnen = true;
}

std::string dateiVon(const char* var) {
  return textVar("cDirOut") + textutil::rtrim(textVar(var)) + ".CSV";
}

// One field's value as it goes into a line.
std::string bereinigt(const Value& v) {
  std::string s = DOS2OEM(textVon(v));
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  s = textutil::trim(s);
  for (char& c : s)
    if (c == ';') c = ',';
  return s;
}

// The line of a template section: its fields F01.. up to the first missing
// or empty one (F50 at most), each followed by ";".
std::string zeileVon(const char* sektion) {
  const Value ini = varWert("aFactINI");
  std::string zeile;
  for (int i = 1; i <= 50; ++i) {
    const std::string key = std::string("F") + (i < 10 ? "0" : "") + std::to_string(i);
    const std::string ausdruck = INIFindOhne(ini, Value(sektion), key);
    if (textutil::trim(ausdruck).empty()) break;
    zeile += bereinigt(lang::eval(ausdruck)) + ";";
  }
  return zeile;
}

void ersetzeAlle(std::string& s, const std::string& was, const std::string& durch) {
  for (std::size_t p = 0; (p = s.find(was, p)) != std::string::npos; p += durch.size()) s.replace(p, was.size(), durch);
}

std::string komma(std::string s) {
  for (char& c : s)
    if (c == '.') c = ',';
  return textutil::trim(s);
}

// An amount as 14 characters with two decimals, the decimal comma, trimmed.
std::string betragText(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%14.2f", v == 0 ? 0.0 : v);
  return komma(buf);
}

bool imLauf(table::WorkArea& r) {
  const std::string datum = feld(r, "DATUM");
  const std::string zkode = feld(r, "ZKODE");
  const std::string liste = textVar("cFactoring");
  return datum >= textVar("cVonDat") && datum <= textVar("cBisDat") && !leer(zkode) &&
         liste.find(zkode) != std::string::npos;
}

}  // namespace

int ListeFact_NPos(long long nSkip) {
  table::WorkArea* r = table::areaByAlias("RECH");
  if (!r) return 1;
  table::selectArea(r->number());
  if (nSkip != 0) r->skip(nSkip);
  for (; !r->eof(); r->skip(1)) {
    if (feld(*r, "ART").substr(0, 1) != "D") return 1;
    if (!imLauf(*r)) continue;
    const Value konto(feld(*r, "KONTONR"));
    if (table::areaByAlias("ADR")) QXSEEK("ADR", 1, konto);
    if (table::areaByAlias("KTO")) QXSEEK("KTO", 1, konto);
    table::selectArea(r->number());
    return 0;
  }
  return 1;
}

Value ListeFact_Mwst() {
  table::WorkArea& r = satz::areaOf("RECH", "LISTEFACT_MWST");
  std::vector<std::pair<std::string, double>> paare;
  if (!leer(feld(r, "ST_SCHL"))) {
    paare.emplace_back(feld(r, "ST_SCHL"), zahl(r, "BETRAG"));
  } else if (table::WorkArea* s = table::areaByAlias("SPLIT")) {
    const std::string key = feld(r, "ART") + feld(r, "FART") + feld(r, "NUMMER");
    s->setOrder(1);
    if (s->seek(Value(key)) && s->found())
      for (; !s->eof() && feld(*s, "ART") + feld(*s, "FART") + feld(*s, "NUMMER") == key; s->skip(1)) {
        const std::string schl = feld(*s, "ST_SCHL");
        bool da = false;
        for (auto& [k, b] : paare)
          if (k == schl) {
            b += zahl(*s, "BETRAG");
            da = true;
          }
        if (!da) paare.emplace_back(schl, zahl(*s, "BETRAG"));
      }
  }
  if (paare.empty()) paare.emplace_back("", zahl(r, "BETRAG"));
  Value liste = Value::newArray();
  for (const auto& [k, b] : paare) {
    std::string satz = "0.00";
    if (!leer(k)) satz = textVon(QXSEEK("INFO", 1, Value("ST" + k), Value("INFO->TEXT1")));
    Value paar = Value::newArray();
    paar.arr().items = {Value(komma(satz)), geldWert(b)};
    liste.arr().items.push_back(paar);
  }
  table::selectArea(r.number());
  return liste;
}

void ListeFact_WriteAdr() { schreiben("ADR", dateiVon("cDatDeb"), zeileVon("OUT-ADR")); }

void ListeFact_WriteZahl() {
  if (leer(textVar("cDatZahl")) || leer(textVar("cZahlKonto"))) return;
  schreiben("ZAHL", dateiVon("cDatZahl"), zeileVon("OUT-ZAHL"));
}

void ListeFact_WriteRg() {
  const Value paare = ListeFact_Mwst();
  const std::string muster = zeileVon("OUT-RG");
  for (const Value& p : paare.arr().items) {
    std::string z = muster;
    ersetzeAlle(z, "<MWST>", textVon(p.arr().items[0]));
    ersetzeAlle(z, "<BETRAG>", betragText(p.arr().items[1].asDouble()));
    schreiben("RG", dateiVon("cDatRg"), z);
  }
}

int QxZusatzPaketeFactoring() {
  lang::PrivateScope scope;
  const Value dbi = INIRead(kDbi);
  lang::declarePrivate("aFactDBI", dbi);
  for (const Wert& w : kWerte) lang::declarePrivate(w.var, Value(textVon(INIFind(dbi, Value("PARAMETER"), w.key))));
  table::selectArea("INFO");
  lang::declarePrivate("cFactoring", lang::isFunction("ZkodeFactoring") ? lang::callFunction("ZkodeFactoring", {}) : Value(""));
  lang::declarePrivate("aFactINI", Value());
  lang::declarePrivate("nAnzahl", Value(0LL));
  lang::declarePrivate("cDoppelte", Value(""));

  varSetzen("n_lkey", Value(0LL));
  lang::callFunction("QXEMASK", {Value("FI FACT"), Value("/ESC=on /T<Factoring/T>")});
  if (lkey() != -9) return 0;
  Value neu = dbi.isArray() ? dbi : Value::newArray();
  for (const Wert& w : kWerte) neu = INISet(neu, Value("PARAMETER"), w.key, varWert(w.var));
  INIWrite(neu, kDbi);
  if (leer(textVar("cDatDeb")) || leer(textVar("cDatRg"))) {
    QxMsgBox("Dateiname fehlt !");
    return 0;
  }
  varSetzen("cDirOut", Value(textutil::trim(PruefBackSlash(textVar("cDirOut")))));
  const std::string test = textVar("cDirOut") + "TEST.TXT";
  QxStrfile("Verz.Test", test, false);
  if (!Qxfile(test)) {
    QxMsgBox("Bitte Verzeichnis " + os::shownPath(textVar("cDirOut")) + " anlegen!");
    return 0;
  }
  QxFErase(test);
  // the merchandise program's customers, where the installation has them
  // (the field expressions may read them; the export itself does not)
  bool kunde = false;
  Value katalog;
  lang::tryGetVariable("aINIQxDateien", katalog);
  if (!textVon(INIFind(katalog, Value("QXKUNDE"), "DATEI")).empty()) {
    opendbf("QXKUNDE", "KUNDE");
    kunde = table::areaByAlias("KUNDE") != nullptr;
  }
  struct Schliessen {
    bool kunde;
    ~Schliessen() {
      if (kunde) closedbf("KUNDE");
    }
  } schliessen{kunde};

  table::WorkArea& rech = satz::areaOf("RECH", "QXZUSATZPAKETEFACTORING");
  auto anfang = [&] {
    table::selectArea(rech.number());
    rech.setOrder(1);
    rech.seek(Value("D"));
    ListeFact_NPos(0);
  };
  anfang();
  if (rech.eof() || feld(rech, "ART").substr(0, 1) != "D") {
    QxMsgBox("Keine Daten vorhanden");
    return 0;
  }
  LiLaDruck(Value("QXLISTEFACTORING.INI"), Value());
  varSetzen("aFactINI", INIRead(firmaVerzeichnis() + "QXLISTEFACTORING.INI"));
  varSetzen("nAnzahl", Value(0LL));
  varSetzen("cDoppelte", Value(""));
  std::map<std::string, Ausgabe> ausgaben;
  gAusgaben = &ausgaben;
  struct Ende {
    ~Ende() { gAusgaben = nullptr; }
  } ende;
  anfang();
  while (!rech.eof() && feld(rech, "ART").substr(0, 1) == "D") {
    varSetzen("nAnzahl", Value(static_cast<long long>(varZahl("nAnzahl")) + 1));
    const std::string konto = feld(rech, "KONTONR");
    if (textVar("cDoppelte").find(konto) == std::string::npos) {
      ListeFact_WriteAdr();
      varSetzen("cDoppelte", Value(textVar("cDoppelte") + konto + ","));
    }
    ListeFact_WriteRg();
    ListeFact_WriteZahl();
    table::selectArea(rech.number());
    if (ListeFact_NPos(1) != 0) break;
  }
  for (const auto& [art, a] : ausgaben)
    if (a.begonnen && !exporte::ersetzen(neuName(a.datei), a.datei)) {
      QxMsgBox(dateiNichtAngelegt(a.datei));
      return 0;
    }
  std::string n = std::to_string(static_cast<long long>(varZahl("nAnzahl")));
  if (n.size() < 5) n = std::string(5 - n.size(), ' ') + n;
  QxMsgBox(n + " Rg./Gut-Datens\x84tze exportiert !");
  return 0;
}

}  // namespace qx::fibu::factoring

namespace {
using qx::lang::Value;
namespace fa = qx::fibu::factoring;
QX_FUNCTION(QxZusatzPaketeFactoring) {
  fa::QxZusatzPaketeFactoring();
  return Value();
}
QX_FUNCTION(ListeFact_NPos) {
  return Value(static_cast<long long>(fa::ListeFact_NPos(args[0].isNumber() ? args[0].asInt() : 0)));
}
QX_FUNCTION(ListeFact_Mwst) { return fa::ListeFact_Mwst(); }
QX_FUNCTION(ListeFact_WriteAdr) {
  fa::ListeFact_WriteAdr();
  return Value();
}
QX_FUNCTION(ListeFact_WriteRg) {
  fa::ListeFact_WriteRg();
  return Value();
}
QX_FUNCTION(ListeFact_WriteZahl) {
  fa::ListeFact_WriteZahl();
  return Value();
}
}  // namespace
