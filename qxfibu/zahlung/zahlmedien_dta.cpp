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
#include <utility>
#include <vector>

#include "basics/druck/lilafunktion.h"
#include "basics/druck/stapel.h"
#include "basics/function/helpers/ini_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/textutil.h"
#include "platform/os/path.h"
#include "platform/table/workarea.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"
#include "qxfibu/zahlung/zahlmedien.h"
#include "qxfibu/zahlung/zahlmedien_var.h"

namespace qx::fibu::zahlmedien {

using lang::Value;

namespace {

// The file of the run being written: its records gathered here until the
// trailer, or the key of the first record that was refused; and the raw
// templates taken from aDTAINI so far (a run reads each key many times).
struct Lauf {
  bool aktiv = false;
  std::string inhalt;
  std::string fehlKey;
  std::vector<std::pair<std::string, Value>> vorlagen;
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

bool gefunden(const Value& r) { return !(r.isText() && r.text() == kEofMarker); }

// The run variables the file writer reads and writes per position and line.
struct DtaVars {
  LaufVar aDTAINI{"aDTAINI"}, vzweck{"vzweck"}, diVZweck{"DiVZweck"}, nVZweck{"nVZweck"}, nMaxVZ{"nMaxVZ"};
  LaufVar nAktVZ{"nAktVZ"}, cSatzLen{"cSatzLen"}, nTeilZahl{"nTeilZahl"}, nZahlung{"nZahlung"};
  LaufVar nAnzPos{"nAnzPos"}, nSumKTO{"nSumKTO"}, nSumBLZ{"nSumBLZ"}, nSumZahl{"nSumZahl"}, nSumAnZahl{"nSumAnZahl"};
  LaufVar empfKonto{"cEmpf_Bankkonto"}, empfBLZ{"cEmpf_BLZ"}, zahlArt{"cZahlArt"}, vzweck2Zeilig{"cVZeck2Zeilig"};
  LaufVar verband{"cVerband"}, kzLastRec{"nKZLastRec"}, verKTO{"cVerKTO"}, kzRec{"nKZRec"};
};
DtaVars& dv() {
  static thread_local DtaVars v;
  return v;
}

// Counters and sums of account numbers and bank codes are whole numbers.
void addieren(LaufVar& var, double v) {
  var.setzen(Value(static_cast<long long>(var.zahl()) + static_cast<long long>(v)));
}

// The raw template of the key: while a file is gathered each key is taken
// from aDTAINI once.
Value roheVorlage(const std::string& sektion, const std::string& key) {
  if (!lauf().aktiv)
    return INIFind(dv().aDTAINI.wert(), Value(sektion), key, std::string_view("MACRO=off"));
  const std::string name = sektion + '\x01' + key;
  for (const auto& [n, v] : lauf().vorlagen)
    if (n == name) return v;
  Value roh = INIFind(dv().aDTAINI.wert(), Value(sektion), key, std::string_view("MACRO=off"));
  lauf().vorlagen.emplace_back(name, roh);
  return roh;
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
  const Value roh = roheVorlage(sektion, key);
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
  sepa::meldung("Datei " + os::shownPath(textVar("cDateiDTA")) + " kann nicht geschrieben werden");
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
    sepa::meldung("Vorlage " + l.fehlKey + " ist fehlerhaft: Datei " + os::shownPath(pfad) + " nicht erstellt");
    return false;
  }
  std::error_code ec;
  const std::string neu = os::writeBeside(pfad, l.inhalt, ec);
  if (!neu.empty() && os::replaceFile(neu, pfad, ec)) return true;
  if (!neu.empty()) {
    std::error_code weg;
    os::deleteFile(neu, weg);
  }
  sepa::meldung("Datei " + os::shownPath(pfad) + " kann nicht geschrieben werden: " + ec.message());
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
  DtaVars& d = dv();
  Value di = d.diVZweck.wert();
  const Value vz = d.vzweck.wert();
  if (!di.isArray() || vzTab < 1 || vzTab > static_cast<int>(di.arr().items.size())) return true;
  const int nVZweck = static_cast<int>(d.nVZweck.zahl());
  const int nMaxVZ = static_cast<int>(d.nMaxVZ.zahl());
  Value& element = di.arr().items[static_cast<std::size_t>(vzTab - 1)];
  std::string block = textVon(element);
  for (int i = vzVon; i <= vzBis; ++i) {
    const int nAktVZ = nVZweck + i - 1;
    d.nAktVZ.setzen(Value(nAktVZ));
    const bool da = nAktVZ <= nMaxVZ && vz.isArray() && nAktVZ <= static_cast<int>(vz.arr().items.size());
    block += da ? "02" + textVon(vz.arr().items[static_cast<std::size_t>(nAktVZ - 1)]) : std::string(29, ' ');
  }
  block += std::string(static_cast<std::size_t>(nSpace > 0 ? nSpace : 0), ' ');
  element = Value(block);
  return true;
}

int DTA_Pos() {
  lang::PrivateScope scope;
  DtaVars& d = dv();
  const Value vz = d.vzweck.wert();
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
    d.nVZweck.setzen(Value(nVZweck));
    const int r = nMaxVZ - nVZweck;
    char zaehler[8];
    std::snprintf(zaehler, sizeof zaehler, "%02d", r == 0 ? 1 : r > 11 ? 13 : r + 1);
    Value di = d.diVZweck.wert();
    di.arr().items.push_back(Value(std::string(zaehler)));
    const int tab = static_cast<int>(di.arr().items.size());
    DTA_DefVZweck(1, 2, tab, 11);
    if (r >= 2) DTA_DefVZweck(3, 6, tab, 12);
    if (r >= 6) DTA_DefVZweck(7, 10, tab, 12);
    if (r >= 10) DTA_DefVZweck(11, 13, tab, 41);
  }
  d.cSatzLen.setzen(Value(DTA_Defsatzlen(nMaxVZ)));
  d.nTeilZahl.setzen(geldWert(d.nZahlung.zahl()));
  addieren(d.nAnzPos, 1);
  dtaSatz("DTA", "POS");
  addieren(d.nSumKTO, zahlVon(d.empfKonto.text()));
  addieren(d.nSumBLZ, zahlVon(d.empfBLZ.text()));
  d.nSumZahl.setzen(geldWert(d.nSumZahl.zahl() + d.nZahlung.zahl()));
  addieren(d.nSumAnZahl, 1);
  return 0;
}

int DTA_AZV_Pos() {
  DtaVars& d = dv();
  dtaSatz("DTAAZV", "POS");
  addieren(d.nSumKTO, zahlVon(d.empfKonto.text()));
  addieren(d.nSumBLZ, zahlVon(d.empfBLZ.text()));
  char t[32];
  std::snprintf(t, sizeof t, "%15.2f", d.nZahlung.zahl());
  addieren(d.nSumZahl, static_cast<double>(static_cast<long long>(std::atof(std::string(t).substr(0, 12).c_str()))));
  addieren(d.nSumAnZahl, 1);
  return 0;
}


namespace {

// The purpose lines of the line SZAHL stands on, appended to vzweck.
void zweckZeilen(table::WorkArea& sz, bool ersteZeile) {
  DtaVars& d = dv();
  Value vz = d.vzweck.wert();
  if (!vz.isArray()) {
    vz = Value::array({});
    d.vzweck.setzen(vz);
  }
  auto dazu = [&](const char* key) {
    std::string z;
    dtaVorlage("DTA", key, z);
    vz.arr().items.push_back(Value(z));
  };
  if (d.zahlArt.text() == "SZ") {
    // other payments: the work table's own lines, in the file's characters
    vz.arr().items.clear();
    const std::string z2 = feld(sz, "VZWECK2"), z3 = feld(sz, "VZWECK3");
    if (!leer(z2)) vz.arr().items.push_back(Value(DTA_Umlaute(z2, 27)));
    if (!leer(z3)) vz.arr().items.push_back(Value(DTA_Umlaute(z3, 27)));
    if (leer(z2) && leer(z3)) vz.arr().items.push_back(Value(DTA_Umlaute(feld(sz, "VZWECK1"), 27)));
    return;
  }
  if (d.vzweck2Zeilig.text() != "J") {
    dazu("VZWECK");
    return;
  }
  bool kundenNr = false;
  if (ersteZeile) {
    table::KeepArea keep;
    if (gefunden(QXSEEK("ADR", 1, Value(feld(sz, "KONTONR")))))
      if (table::WorkArea* adr = table::areaByAlias("ADR")) kundenNr = !adr->eof() && !leer(feld(*adr, "LIEF_KNR"));
  }
  dazu(kundenNr ? "VZWECK-2A" : "VZWECK-2B");
  dazu("VZWECK-3");
}

// cDateiDTA from the path typed in the mask.
std::string dateiPfad(const std::string& eingabe) {
  const std::string t = os::systemPathText(textutil::rtrim(eingabe));
  if (t.find(':') == std::string::npos && t.find('\\') == std::string::npos) return firmaVerzeichnis() + t;
  if (t.size() > 1 && t[1] == ':') return t;
  return textVar("cQXLaufwerk") + t;
}

}  // namespace

int DTA_Erstellen() {
  if (!lang::variableExists("cVZeck2Zeilig") || textVar("cZahlArt") == "SZ") varSetzen("cVZeck2Zeilig", Value(""));
  const std::string azv = textVar("cAZVZahlung") == "AZV" ? "AZV" : "";
  const bool ausland = !azv.empty();
  table::WorkArea& info = satz::areaOf("INFO", "DTA_ERSTELLEN");
  const std::string key = "F1" + textVar("cBuchArt") + (azv.empty() ? std::string("   ") : azv);
  auto finden = [&] { return gefunden(QXSEEK("INFO", 1, Value(key))) && !info.eof(); };
  {
    table::KeepArea keep;
    if (!finden()) {
      table::selectArea(info.number());
      if (!satzadd()) return 0;
      text(info, "ART", "F1");
      text(info, "KEY1", textVar("cBuchArt") + azv);
      text(info, "TEXT1", textVar("cQXLaufwerk") + (ausland ? "\\AZV.DTA" : "\\DTAUS0.DTA"));
      info.unlock();
      info.flush();
      if (!finden()) return 0;
    }
    table::selectArea(info.number());
    if (!satzlock()) return 1;
    lang::setVariable("n_lkey", Value(0));
    if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("FI BANK DTA"), Value("/ESC=on")});
    info.unlock();
  }
  const std::string eingabe = feld(info, "TEXT1");
  if (lkey() == 27) return 1;
  const std::string pfad = dateiPfad(eingabe);
  varSetzen("cDateiDTA", Value(pfad));
  const std::string sektion = "DTA" + azv;
  table::WorkArea& sz = satz::areaOf("SZAHL", "DTA_ERSTELLEN");
  dtaLaufBeginn();
  dtaSatz(sektion, "KOPF");
  table::selectArea(sz.number());
  sz.goTop();
  DtaVars& d = dv();
  while (!sz.eof()) {
    Ztraeger_Daten(0);
    const std::string gruppe = feld(sz, "KONTONR") + feld(sz, "SAMMKENN");
    d.verKTO.setzen(Value(gruppe));
    d.kzRec.setzen(Value(static_cast<long long>(sz.recno())));
    bool erste = true;
    while (!sz.eof() && (feld(sz, "KONTONR") + feld(sz, "SAMMKENN") == gruppe || !leer(d.verband.text()))) {
      d.kzLastRec.setzen(Value(static_cast<long long>(sz.recno())));
      Ztraeger_Daten(1);
      zweckZeilen(sz, erste);
      erste = false;
      if (d.zahlArt.text() == "SZ") break;
      sz.skip(1);
    }
    QXGOTO("SZAHL", static_cast<std::int64_t>(d.kzLastRec.zahl()));
    if (ausland) {
      char t[32];
      std::snprintf(t, sizeof t, "%17.2f", varZahl("nZahlung"));
      const std::string betrag = t;
      varSetzen("cVKSumme", Value(betrag.substr(0, 14)));
      varSetzen("cNKSumme", Value(betrag.substr(15, 2) + "0"));
      DTA_AZV_Pos();
      const Value ini = varWert("aAZVIni");
      const std::string art = ini.isArray() && !ini.arr().items.empty()
                                  ? textutil::trim(textVon(INIFind(ini, Value("PARAMETER"), "MELDE-ART")))
                                  : std::string();
      if (art == "T") dtaSatz("DTAAZV", "MELDE-T");
      else if (art == "W") dtaSatz("DTAAZV", "MELDE-W");
    } else {
      DTA_Pos();
    }
    table::selectArea(sz.number());
    sz.skip(1);
  }
  dtaSatz(sektion, "FUSS");
  // a file refused or not written: the message, and no list
  if (!dtaLaufEnde(pfad)) return 0;
  // the running total the rows show, up to and with each position; the
  // cover slip and the list each walk every position from the first
  lang::PrivateScope listenScope;
  lang::declarePrivate("nListeSumme", Value(0.0));
  lang::declarePrivate("nListePos", Value(0));
  const auto vonVorn = [&] {
    varSetzen("cVerKontoNr", Value("xx"));
    varSetzen("nAnzPos", Value(0));
    varSetzen("nListeSumme", Value(0.0));
    varSetzen("nListePos", Value(0));
    table::selectArea(sz.number());
    sz.goTop();
  };
  // the cover slip and the list name the file by its real path; the run's
  // own name of it comes back afterwards
  varSetzen("cDateiDTA", Value(os::shownPath(pfad)));
  LiLaDruckStapelStart();
  varSetzen("tfDeckBlatt", Value(true));
  vonVorn();
  LiLaDruck(Value("QXLISTEDTA.INI"), Value(""));
  varSetzen("tfDeckBlatt", Value(false));
  vonVorn();
  LiLaDruck(Value("QXLISTEDTA.INI"), Value(""));
  LiLaDruckStapelEnde(Value(), Value());
  varSetzen("cDateiDTA", Value(pfad));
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
QX_FUNCTION(DTA_Erstellen) { return Value(zm::DTA_Erstellen()); }
QX_FUNCTION(DTA_AZV_Pos) { return Value(zm::DTA_AZV_Pos()); }
