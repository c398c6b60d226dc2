// The bank payment files of a payment run: DTAUS (domestic transfers and
// direct debits) and DTAZV (payments abroad).  Every record text comes
// from a template of QXLISTEDTA.INI (the run's aDTAINI) evaluated over the
// run variables; the code here settles which record is written when, the
// purpose lines packed into the extension parts of the C record, its
// record length, the control sums and the amount split of the T record.
//
// A record whose template fails to evaluate ("*Variable?*") is never
// written: the record is refused and the message names its key.  A file is
// gathered whole and written beside its final name, then put in its place
// (os::writeBeside, os::replaceFile): a run that fails or is killed leaves
// the old file or none, never one without its trailer.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "basics/function/helpers/ini_hooks.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"
#include "qxfibu/zahlung/zahlmedien.h"

namespace qx::fibu::zahlmedien {

using lang::Value;

namespace {

// The file of the run being written: its records gathered here until the
// trailer, or the key of the first record that was refused.
struct Lauf {
  bool aktiv = false;
  std::string inhalt;
  std::string fehlKey;
};
Lauf& lauf() {
  static thread_local Lauf l;
  return l;
}

// The numeric value of a text: the digits at its start after leading
// blanks; 0 when it does not begin with a digit.
double zahlVon(const std::string& t) {
  std::size_t i = t.find_first_not_of(' ');
  double n = 0;
  for (; i != std::string::npos && i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) n = n * 10 + (t[i] - '0');
  return n;
}

// Counters and sums of account numbers and bank codes are whole numbers.
void addieren(const char* name, double v) {
  varSetzen(name, Value(static_cast<long long>(varZahl(name)) + static_cast<long long>(v)));
}

// Appends bytes to a file on disk, every write checked.
bool anDateiAnfuegen(const std::string& pfad, const std::string& bytes) {
  std::error_code ec;
  os::File f = os::File::open(pfad, os::Access::ReadWrite, os::Share::Exclusive, os::Disposition::OpenAlways, ec);
  if (!f.isOpen()) return false;
  const std::int64_t ende = f.size();
  if (ende < 0) return false;
  if (bytes.empty()) return true;
  return f.writeAt(bytes.data(), bytes.size(), ende) == static_cast<std::int64_t>(bytes.size()) && f.flush();
}

}  // namespace

// The value of a record template of QXLISTEDTA.INI, taken raw and
// evaluated; false (and the key remembered) when its evaluation failed.
bool dtaVorlage(const std::string& sektion, const std::string& key, std::string& satz) {
  const Value roh = INIFind(varWert("aDTAINI"), Value(sektion), key, std::string_view("MACRO=off"));
  satz.clear();
  if (!roh.isText() || roh.text().empty()) return true;
  const Value v = INIMacro(roh.text());
  satz = v.isText() ? v.text() : std::string();
  if (satz.find(kIniVariableMarker) == std::string::npos) return true;
  satz.clear();
  if (lauf().fehlKey.empty()) lauf().fehlKey = "[" + sektion + "] " + key;
  return false;
}

// Appends a record of the template to the run's file (outside a run to the
// file cDateiDTA on disk).  A refused template writes nothing.
bool dtaSatz(const std::string& sektion, const std::string& key) {
  std::string satz;
  if (!dtaVorlage(sektion, key, satz)) {
    if (!lauf().aktiv) sepa::meldung("Vorlage " + lauf().fehlKey + " ist fehlerhaft: Datei nicht erstellt");
    return false;
  }
  if (lauf().aktiv) {
    lauf().inhalt += satz;
    return true;
  }
  if (anDateiAnfuegen(textVar("cDateiDTA"), satz)) return true;
  sepa::meldung("Datei " + textVar("cDateiDTA") + " kann nicht geschrieben werden");
  return false;
}

void dtaLaufBeginn() {
  lauf() = Lauf{};
  lauf().aktiv = true;
}

// Ends the run: writes the gathered file in place of the old one.  False,
// after a message, when a template was refused or the file cannot be
// written; the old file then stays as it was.
bool dtaLaufEnde(const std::string& pfad) {
  Lauf l = std::move(lauf());
  lauf() = Lauf{};
  if (!l.fehlKey.empty()) {
    sepa::meldung("Vorlage " + l.fehlKey + " ist fehlerhaft: Datei " + pfad + " nicht erstellt");
    return false;
  }
  std::error_code ec;
  const std::string neu = os::writeBeside(pfad, l.inhalt, ec);
  if (!neu.empty() && os::replaceFile(neu, pfad, ec)) return true;
  if (!neu.empty()) {
    std::error_code weg;
    os::deleteFile(neu, weg);
  }
  sepa::meldung("Datei " + pfad + " kann nicht geschrieben werden: " + ec.message());
  return false;
}

std::string DTA_Umlaute(const std::string& text, int nLen) {
  std::string r;
  for (int i = 0; i < nLen; ++i) {
    unsigned char c = i < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[i]) : ' ';
    // upper case in the DOS code page the texts are stored in
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    else if (c == 0x84) c = 0x8E;  // ä
    else if (c == 0x94) c = 0x99;  // ö
    else if (c == 0x81) c = 0x9A;  // ü
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ',' || c == '.') r += static_cast<char>(c);
    else if (c == 0x8E) r += "AE";
    else if (c == 0x99) r += "OE";
    else if (c == 0x9A) r += "UE";
    else if (c == 0xE1) r += "SS";
    else r += ' ';
  }
  r += std::string(static_cast<std::size_t>(nLen > 0 ? nLen : 0), ' ');
  return r.substr(0, static_cast<std::size_t>(nLen > 0 ? nLen : 0));
}

std::string DTA_Defsatzlen(int n) {
  const int len = n < 1 ? 187 : 187 + 29 * (n > 13 ? 13 : n);
  char t[8];
  std::snprintf(t, sizeof t, "%04d", len);
  return t;
}

bool DTA_DefVZweck(int vzVon, int vzBis, int vzTab, int nSpace) {
  Value di = varWert("DiVZweck");
  const Value vz = varWert("vzweck");
  if (!di.isArray() || vzTab < 1 || vzTab > static_cast<int>(di.arr().items.size())) return true;
  const int nVZweck = static_cast<int>(varZahl("nVZweck"));
  const int nMaxVZ = static_cast<int>(varZahl("nMaxVZ"));
  Value& element = di.arr().items[static_cast<std::size_t>(vzTab - 1)];
  std::string block = textVon(element);
  for (int i = vzVon; i <= vzBis; ++i) {
    const int nAktVZ = nVZweck + i - 1;
    varSetzen("nAktVZ", Value(nAktVZ));
    const bool da = nAktVZ <= nMaxVZ && vz.isArray() && nAktVZ <= static_cast<int>(vz.arr().items.size());
    block += da ? "02" + textVon(vz.arr().items[static_cast<std::size_t>(nAktVZ - 1)]) : std::string(29, ' ');
  }
  block += std::string(static_cast<std::size_t>(nSpace > 0 ? nSpace : 0), ' ');
  element = Value(block);
  return true;
}

int DTA_Pos() {
  lang::PrivateScope scope;
  const Value vz = varWert("vzweck");
  const int nMaxVZ = vz.isArray() ? static_cast<int>(vz.arr().items.size()) : 0;
  lang::declarePrivate("nMaxVZ", Value(nMaxVZ));
  lang::declarePrivate("DiVZweck", Value::array({}));
  lang::declarePrivate("nVZweck", Value(0));
  lang::declarePrivate("nAktVZ", Value(0));
  lang::declarePrivate("nTeilZahl", Value(0));
  lang::declarePrivate("nAnzVZ", Value(0));
  lang::declarePrivate("lxVz", Value(1));
  lang::declarePrivate("cSatzLen", Value(std::string()));
  for (int nVZweck = 1; nVZweck <= nMaxVZ; nVZweck += 13) {
    lang::setVariable("nVZweck", Value(nVZweck));
    const int r = nMaxVZ - nVZweck;
    char zaehler[8];
    std::snprintf(zaehler, sizeof zaehler, "%02d", r == 0 ? 1 : r > 11 ? 13 : r + 1);
    Value di = varWert("DiVZweck");
    di.arr().items.push_back(Value(std::string(zaehler)));
    const int tab = static_cast<int>(di.arr().items.size());
    DTA_DefVZweck(1, 2, tab, 11);
    if (r >= 2) DTA_DefVZweck(3, 6, tab, 12);
    if (r >= 6) DTA_DefVZweck(7, 10, tab, 12);
    if (r >= 10) DTA_DefVZweck(11, 13, tab, 41);
  }
  lang::setVariable("cSatzLen", Value(DTA_Defsatzlen(nMaxVZ)));
  lang::setVariable("nTeilZahl", geldWert(varZahl("nZahlung")));
  addieren("nAnzPos", 1);
  dtaSatz("DTA", "POS");
  addieren("nSumKTO", zahlVon(textVar("cEmpf_Bankkonto")));
  addieren("nSumBLZ", zahlVon(textVar("cEmpf_BLZ")));
  varSetzen("nSumZahl", geldWert(varZahl("nSumZahl") + varZahl("nZahlung")));
  addieren("nSumAnZahl", 1);
  return 0;
}

int DTA_AZV_Pos() {
  dtaSatz("DTAAZV", "POS");
  addieren("nSumKTO", zahlVon(textVar("cEmpf_Bankkonto")));
  addieren("nSumBLZ", zahlVon(textVar("cEmpf_BLZ")));
  char t[32];
  std::snprintf(t, sizeof t, "%15.2f", varZahl("nZahlung"));
  addieren("nSumZahl", static_cast<double>(static_cast<long long>(std::atof(std::string(t).substr(0, 12).c_str()))));
  addieren("nSumAnZahl", 1);
  return 0;
}

}  // namespace qx::fibu::zahlmedien

namespace {

using qx::lang::Value;
namespace zm = qx::fibu::zahlmedien;

int ganz(const qx::lang::Args& args, std::size_t i) {
  return i < args.size() && args[i].isNumber() ? static_cast<int>(args[i].asInt()) : 0;
}

}  // namespace

QX_FUNCTION(DTA_Umlaute) {
  return Value(zm::DTA_Umlaute(args.size() > 0 && args[0].isText() ? args[0].text() : std::string(), ganz(args, 1)));
}
QX_FUNCTION(DTA_Defsatzlen) { return Value(zm::DTA_Defsatzlen(ganz(args, 0))); }
QX_FUNCTION(DTA_DefVZweck) {
  return Value(zm::DTA_DefVZweck(ganz(args, 0), ganz(args, 1), ganz(args, 2), ganz(args, 3)));
}
QX_FUNCTION(DTA_Pos) { return Value(zm::DTA_Pos()); }
QX_FUNCTION(DTA_AZV_Pos) { return Value(zm::DTA_AZV_Pos()); }
