// buchAdd and the totals primitives (SumKontoSH, SumSteuer, SumKonto).
//
// Map of this file:
//   1. helpers: posting variables, fields, the creation lock
//   2. the checks before a journal line is written
//   3. SumKonto / SumSteuer / SumKontoSH
//   4. buchAdd
//   5. the functions by name
#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/clock.h"
#include "platform/os/file.h"
#include "platform/os/path.h"
#include "platform/server/hints.h"
#include "platform/server/names.h"
#include "platform/server/unit.h"
#include "platform/table/server_data.h"
#include "platform/table/locks.h"
#include "platform/table/ntx.h"
#include "qxfibu/buchen/absicht.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/buchen/buchung_intern.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/sperren.h"
#include "qxfibu/common/updfibu.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu {

namespace {

using lang::Value;

// ---- 1. helpers --------------------------------------------------------------

std::atomic<JournalCommit> gCommit{JournalCommit::Sync};
thread_local std::string tFehler;
// the lines of the last group too large for one unit and how many fit
thread_local GruppeZuGross tZuGross;



std::string rechts(unsigned n, int breite) {
  char b[24];
  std::snprintf(b, sizeof b, "%*u", breite, n);
  return b;
}

bool enthaelt(std::string_view s, char c) { return s.find(c) != std::string_view::npos; }

// Does the amount fit a 2-decimal number field of the area?
bool passt(table::WorkArea& a, std::string_view name, double v) {
  const int len = satz::fieldLen(a, name);
  if (len <= 0) return true;
  return lang::formatNumber(chck(v), len, 2).find('*') == std::string::npos;
}

// A table's file as a Linux path (tables are opened by Windows path texts).
std::string nativ(const std::string& p) {
  if (!p.empty() && p[0] == '/') return p;
  const os::MappedPath m = os::toNativePath(p);
  return m.ok() ? m.path : std::string();
}

// ---- 2. the checks before writing ------------------------------------------------

bool ablehnen(std::string grund) {
  tFehler = std::move(grund);
  QxError("buchAdd: " + tFehler);
  return false;
}

// The journal table the register names for the period, as a Linux path,
// remembered per register path for the thread; and the file of the open
// BUCH, remembered per work area.
struct JournalPfad {
  std::string soll, pfad;
  std::uint64_t area = 0;
  std::string buchPfad;
};
thread_local JournalPfad tPfad;

bool gleicheDatei(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec);
}

// Is the open BUCH the journal `soll` (a table path as the register names
// it)?  On the database server a table is named by its folder's schema and
// its name there, so the open table must have both; a folder's table is
// its file, whatever path text it was opened by.
bool gleichesJournal(table::WorkArea& buch, const std::string& soll) {
  if (const table::ServerData* s = buch.server())
    return server::schemaOf(soll) == server::schemaOf(s->path()) && server::tableOf(soll) == s->name();
  if (tPfad.soll != soll) {
    const os::MappedPath p = os::toNativePath(soll);
    tPfad.soll = soll;
    tPfad.pfad = p.ok() ? p.path : std::string();
  }
  if (tPfad.area != buch.token()) {
    tPfad.area = buch.token();
    tPfad.buchPfad = nativ(buch.path());
  }
  return !tPfad.pfad.empty() && gleicheDatei(tPfad.pfad, tPfad.buchPfad);
}

}  // namespace

bool summenImAufbau(table::WorkArea& info) {
  return !info.eof() && feld(info, "ART") == "P0" && feld(info, "TEXT4").rfind("ABBRUCH", 0) == 0;
}

std::string summenImAufbauText(const std::string& periode) {
  const std::string p = periode.size() == 6 ? periode.substr(0, 4) + "/" + periode.substr(4) : periode;
  return "Die Summen der Periode " + p + " werden neu aufgebaut: ein Abschlusslauf wurde abgebrochen. Bitte den " +
         "Abschlusslauf wiederholen, bis dahin ist keine Buchung in der Periode m\x94glich.";
}

bool periodeSummenImAufbau(const std::string& periode) {
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info || periode.size() < 6) return false;
  satz::KeepArea keep;
  const std::uint32_t stand = info->eof() ? 0 : info->recno();
  const std::string p = periode.substr(0, 6);
  const Value r = QXSEEK("INFO", 1, Value("P0" + p));
  const bool da = !(r.isText() && r.text() == kEofMarker) && feld(*info, "KEY1").substr(0, 6) == p;
  const bool aufbau = da && summenImAufbau(*info);
  if (stand) info->goTo(stand);
  return aufbau;
}

namespace {

// The period may be posted into: registered, not locked for the clerk, not
// left with its totals half rebuilt, and the BUCH open is that period's
// journal.
bool periodePruefen(table::WorkArea& buch, const std::string& periode) {
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) return ablehnen("Die Tabelle INFO ist nicht ge\x94" "ffnet.");
  if (periode.size() != 6) return ablehnen("Die Periode \"" + periode + "\" ist ung\x81ltig.");
  satz::KeepArea keep;
  const Value r = QXSEEK("INFO", 1, Value("P0" + periode));
  if ((r.isText() && r.text() == kEofMarker) || feld(*info, "ART") != "P0" || feld(*info, "KEY1").substr(0, 6) != periode)
    return ablehnen("Die Periode " + periode + " ist nicht angelegt.");
  // The lock as the file holds it now (a program that does not move the
  // table's change mark may have set it since the record was read).
  info->readCommitted();
  const std::string sperre = feld(*info, "TEXT");
  if (PerGesperrt(sperre) && GetPeriodenSperre().rfind("X", 0) != 0)
    return ablehnen("Die Periode " + periode + " ist gesperrt.");
  if (summenImAufbau(*info)) return ablehnen(summenImAufbauText(periode));
  const std::string text1 = feld(*info, "TEXT1");
  if (!gleichesJournal(buch, periodenVerzeichnis(text1) + "QXBUCH.DBF"))
    return ablehnen("Das ge\x94" "ffnete Journal geh\x94rt nicht zur Periode " + periode + ".");
  return true;
}

// On the database server: the seeks a line's checks are about to make in
// the work area of that alias (its first order), named to it beforehand,
// so that the reads of several tables go to the server in one round trip
// (an order "" and no keys: the record count).  Nothing for a folder's
// table.
void vorauslesen(const char* alias, const std::vector<Value>& keys, bool zahl = false) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (server::SeekHints* s = a ? server::seekHints(a->server()) : nullptr)
    s->willSeek(zahl ? std::string() : a->orderName(1), keys);
}

// The accounts whose totals rows the thread's last posted line of a pair
// of accounts in a period touched (tax and EU accounts included), by
// "period|debit|credit": the next line of the pair names them with its
// own reads, so a tax account's totals row is not found late, in a round
// trip of its own.  Only hints (a line whose tax differs reads what it
// lacks as before); kept for the thread's run, at most kGemerkteZeilen.
thread_local std::unordered_map<std::string, std::vector<std::string>> tZeilenKonten;
constexpr std::size_t kGemerkteZeilen = 4096;

std::string zeilenKontenSchluessel(const std::string& periode, std::string_view cSoll, std::string_view cHaben) {
  return pad(periode, 6) + "|" + textutil::trim(std::string(cSoll)) + "|" + textutil::trim(std::string(cHaben));
}

// Before a line's checks inside its server unit: the period and the tax
// key in the code table, the accounts in the chart, their totals rows and
// the journal's count (the tax account's come with its look in the chart,
// see SumKonto, or, once a line of the same accounts was posted, with
// these).
void zeileVorauslesen(const std::string& periode, std::string_view cSoll, std::string_view cHaben,
                      std::string_view cStSchl) {
  std::vector<Value> konten, summen;
  std::vector<std::string> nummern;
  for (std::string_view k : {cSoll, cHaben}) {
    const std::string nr = textutil::trim(std::string(k));
    if (nr.empty() || nr.size() > 7) continue;
    nummern.push_back(pad(nr, 7));
  }
  if (auto it = tZeilenKonten.find(zeilenKontenSchluessel(periode, cSoll, cHaben)); it != tZeilenKonten.end())
    for (const std::string& k : it->second)
      if (std::find(nummern.begin(), nummern.end(), k) == nummern.end()) nummern.push_back(k);
  for (const std::string& nr : nummern) {
    konten.emplace_back(nr);
    summen.emplace_back(pad(periode, 6) + nr);
  }
  std::vector<Value> kodes{Value("P0" + periode)};
  if (const std::string schl = textutil::trim(std::string(cStSchl)); !schl.empty()) {
    const int len = satz::fieldLen(satz::areaOf("INFO", "BUCHADD"), "KEY1");
    kodes.emplace_back("ST" + pad(schl, static_cast<std::size_t>(len > 0 ? len : 15)));
  }
  vorauslesen("INFO", kodes);
  vorauslesen("KTO", konten);
  vorauslesen("KTOSUM", summen);
  vorauslesen("BUCH", {}, true);
}

// The posting variables a call requires.
bool variablenPruefen() {
  static const char* const kNoetig[] = {"cPeriode", "cBuchArt", "cBelNr",    "cBelDat",   "cStSH",
                                        "cRechNr",  "cKST",     "cSplitNr",  "cKTO_disp", "nKTO_Summe"};
  for (const char* n : kNoetig)
    if (!lang::variableExists(n)) return ablehnen(std::string("Die Buchungsvariable ") + n + " fehlt.");
  for (const char* a : {"BUCH", "KTOSUM", "KTO_X", "KTO", "INFO", "SYSDAT"})
    if (!table::areaByAlias(a)) return ablehnen(std::string("Die Tabelle ") + a + " ist nicht ge\x94" "ffnet.");
  return true;
}

bool betraegePruefen(table::WorkArea& buch, double betrag, double stBetrag, double fwBetrag) {
  const std::pair<const char*, double> werte[] = {{"BETRAG", betrag}, {"ST_BETRAG", stBetrag}, {"FW_BETRAG", fwBetrag}};
  for (const auto& [name, v] : werte)
    if (!passt(buch, name, v))
      return ablehnen(std::string("Der Betrag ") + lang::decimalText(v, 2) + " ist zu gro\xe1 f\x81r das Feld " + name + ".");
  return true;
}

// ---- 2b. the line as values, and the checks on it before anything is written

// What buchAdd was given, with the foreign amount already 0 without a currency.
struct ZeilenDaten {
  std::string_view art, soll, haben;
  double betrag;
  std::string_view stSchl;
  double stBetrag;
  std::string_view text, fwKode;
  double fwBetrag;
  const std::string& periode;
  bool splitStart() const { return varText("cSplitNr") == "START"; }
};

// The journal line's values in the order they are put; nr its record number.
buchen::Zeile zeileBauen(table::WorkArea& buch, const ZeilenDaten& d, std::uint32_t nr) {
  buchen::Zeile z;
  z.reserve(32);
  auto textWert = [&](const char* name, std::string_view v) {
    const int len = satz::fieldLen(buch, name);
    if (len > 0) z.emplace_back(name, Value(pad(v, static_cast<std::size_t>(len))));
  };
  auto geldWert_ = [&](const char* name, double v) {
    if (buch.fieldPos(name)) z.emplace_back(name, geldWert(v));
  };
  const std::string einDat = datkurz(satz::publicText("cp_datum"));
  const os::LocalDateTime t = os::localNow();
  char uhr[16];
  std::snprintf(uhr, sizeof uhr, "%02d%02d%02d", t.hour, t.minute, t.second);
  const std::string buchText(d.text);
  textWert("ART", d.art);
  textWert("SACHBE", satz::publicText("cp_sbnr"));
  textWert("EIN_DAT", einDat);
  textWert("EIN_UHR", uhr);
  textWert("PERIODE", d.periode);
  textWert("BUCH_ART", varText("cBuchArt"));
  textWert("BUCH_TEXT", buchText);
  textWert("BEL_NR", varText("cBelNr"));
  textWert("BEL_DAT", varText("cBelDat"));
  textWert("HABEN", d.haben);
  textWert("SOLL", d.soll);
  geldWert_("BETRAG", d.betrag);
  textWert("ST_SCHL", d.stSchl);
  textWert("ST_SH", varText("cStSH"));
  geldWert_("ST_BETRAG", d.stBetrag);
  textWert("RECH_NR", varText("cRechNr"));
  textWert("KST", varText("cKST"));
  textWert("FW_KODE", d.fwKode);
  geldWert_("FW_BETRAG", d.fwBetrag);
  // the split number: "START" becomes this line's number (and the caller's
  // variable, once the line is written)
  const std::string splitNr = varText("cSplitNr");
  if (!textutil::trim(splitNr).empty()) textWert("SPLITNR", splitNr == "START" ? rechts(nr, 5) : splitNr);
  if (buch.fieldPos("FIL_NR")) {
    textWert("FIL_NR", feld(satz::areaOf("SYSDAT", "BUCHADD"), "FIL_NR"));
    textWert("SNR", rechts(nr, 5));
  }
  if (lang::variableExists("cKST2")) textWert("KST2", varText("cKST2"));
  if (buch.fieldPos("BUCH_2TEXT")) textWert("BUCH_2TEXT", buchText.size() > 30 ? buchText.substr(30) : std::string());
  if (lang::variableExists("cKTraeger")) textWert("KTRAEGER", varText("cKTraeger"));
  if (buch.fieldPos("DATUM_DSC")) textWert("DATUM_DSC", QxNumDescend(einDat + satz::zeroPadded(nr, 5)));
  if (lang::variableExists("cUStID")) textWert("USTID", varText("cUStID"));
  return z;
}

bool gueltigesDatum(const std::string& d) {
  if (d.size() != 8) return false;
  for (char c : d)
    if (c < '0' || c > '9') return false;
  const int y = std::stoi(d.substr(0, 4)), m = std::stoi(d.substr(4, 2)), t = std::stoi(d.substr(6, 2));
  static const int kTage[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1 || m < 1 || m > 12 || t < 1) return false;
  const bool schalt = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return t <= kTage[m - 1] + (m == 2 && schalt ? 1 : 0);
}

// Is the code a record of the code table under the kind (INFO order 1)?
bool kodeDa(const char* art, std::string_view code) {
  table::WorkArea& info = satz::areaOf("INFO", "BUCHADD");
  const int len = satz::fieldLen(info, "KEY1");
  const std::string key = pad(code, len > 0 ? static_cast<std::size_t>(len) : code.size());
  satz::KeepArea keep;
  const Value r = QXSEEK("INFO", 1, Value(art + key));
  return !(r.isText() && r.text() == kEofMarker) && feld(info, "ART") == art && feld(info, "KEY1") == key;
}

bool ablehnenKonto(const char* feldName, std::string_view konto, const std::string& was) {
  return ablehnen(std::string("Soll/Haben Falsch ! (") + feldName + " " + textutil::trim(std::string(konto)) + ": " + was + ")");
}

// The line's input, refused with the booking mask's own message where it
// has one: accounts, tax key, currency, voucher date and number, texts,
// amounts.
// The kind of an account of the chart ("S", "D", "K"); "" when the chart lacks it.
std::string kontoArt(const std::string& konto) {
  table::WorkArea& kto = satz::areaOf("KTO", "BUCHADD");
  const std::string nr = pad(konto, 7);
  QXSEEK("KTO", 1, Value(nr));
  if (kto.eof() || feld(kto, "KONTONR") != nr) return {};
  const std::string art = feld(kto, "ART");
  return art.empty() || art[0] == ' ' ? std::string("S") : art.substr(0, 1);
}

bool eingabePruefen(std::string_view cSoll, std::string_view cHaben, double nBetrag, std::string_view cStSchl,
                    double nStBetrag, std::string_view cBuchText, std::string_view cFwKode) {
  const std::string soll = textutil::trim(std::string(cSoll)), haben = textutil::trim(std::string(cHaben));
  for (const auto& [name, k] : {std::pair<const char*, const std::string&>{"SOLL", soll}, {"HABEN", haben}}) {
    if (k.size() > 7) return ablehnenKonto(name, k, "l\x84nger als 7 Zeichen");
  }
  if (!soll.empty() && soll == haben) return ablehnenKonto("SOLL", soll, "gleich HABEN");
  // One empty side belongs to a split booking only: its lines post one
  // side each, the counter line the other; outside one a line with one
  // account would post half a booking.  (A line without any account posts
  // nothing: the payment runs note an item's offset or settled share so.)
  if (textutil::trim(varText("cSplitNr")).empty() && soll.empty() != haben.empty())
    return ablehnen(std::string("Soll/Haben Falsch ! (") + (soll.empty() ? "SOLL" : "HABEN") + " leer ohne Splitbuchung)");
  // an account is one of the chart, and two personal accounts are never
  // booked against each other (the booking mask's own checks): a line on
  // an unknown account would open a totals row no account sheet shows
  std::string arten;
  for (const auto& [name, k] : {std::pair<const char*, const std::string&>{"SOLL", soll}, {"HABEN", haben}}) {
    if (k.empty()) continue;
    const std::string art = kontoArt(k);
    if (art.empty()) return ablehnenKonto(name, k, "nicht im Kontenplan");
    arten += art;
  }
  if (arten.size() == 2 && arten.find('S') == std::string::npos)
    return ablehnen("Soll/Haben Falsch ! (SOLL " + soll + " und HABEN " + haben + ": zwei Personenkonten)");
  // the tax key is one of the code table (else the line would not balance)
  const std::string schl = textutil::trim(std::string(cStSchl));
  if (!schl.empty() && !steuerSuchen(schl))
    return ablehnen("Der Steuerschl\x81ssel " + schl + " ist nicht angelegt (ST_SCHL).");
  if (chck(nBetrag) == 0) return ablehnen("Der Betrag " + lang::decimalText(nBetrag, 3) + " ist 0 (BETRAG).");
  if (chck(nStBetrag) != 0 && (chck(nStBetrag) < 0) != (chck(nBetrag) < 0))
    return ablehnen("Der Steuerbetrag " + lang::decimalText(nStBetrag, 2) + " hat nicht das Vorzeichen des Betrags " +
                    lang::decimalText(nBetrag, 2) + " (ST_BETRAG).");
  if (!textutil::trim(std::string(cFwKode)).empty() && !kodeDa("FW", cFwKode))
    return ablehnen("Die W\x84hrung " + textutil::trim(std::string(cFwKode)) + " ist nicht angelegt (FW_KODE).");
  const std::string belDat = varText("cBelDat");
  // the company's range around the period, as the booking mask checks it,
  // when the booking function has the setting
  if (!gueltigesDatum(belDat) || (lang::variableExists("cBuchDatumCheck") && belegDatumFalsch(varText("cPeriode"), belDat)))
    return ablehnen("Datum Falsch ! (BEL_DAT \"" + belDat + "\")");
  const std::string belNr = textutil::rtrim(varText("cBelNr"));
  if (belNr.size() > 15) return ablehnen("Falsche Belegnummer ! (BEL_NR l\x84nger als 15 Zeichen)");
  const std::pair<const char*, std::string> texte[] = {{"BUCH_TEXT", std::string(cBuchText)}, {"BEL_NR", belNr},
                                                       {"RECH_NR", varText("cRechNr")},     {"KST", varText("cKST")}};
  for (const auto& [name, t] : texte)
    for (unsigned char c : t)
      if (c < 0x20) return ablehnen(std::string("Das Feld ") + name + " enth\x84lt das Steuerzeichen CHR(" + std::to_string(c) + ").");
  if (std::fabs(chck(nStBetrag)) > std::fabs(chck(nBetrag)))
    return ablehnen("Der Steuerbetrag " + lang::decimalText(nStBetrag, 2) + " ist gr\x94\xe1" "er als der Betrag " +
                    lang::decimalText(nBetrag, 2) + " (ST_BETRAG).");
  return true;
}

// Does the number fit the area's field (its width and decimals)?
bool passtFeld(table::WorkArea& a, std::string_view name, double v) {
  const int len = satz::fieldLen(a, name);
  if (len <= 0) return true;
  const int pos = a.fieldPos(name);
  const int dec = pos > 0 ? a.fields()[static_cast<std::size_t>(pos - 1)].dec : 2;
  return lang::formatNumber(dec ? chck(v) : v, len, dec).find('*') == std::string::npos;
}

// The totals rows the line changes can take its amounts, and the index
// pages its keys go to can be read: a full row or a damaged index refuses
// the booking before its first write.
bool schreibenPruefen(table::WorkArea& buch, const buchen::Zeile& zeile, const std::string& cSH, std::uint32_t nr,
                      const std::string& periode) {
  table::WorkArea& ktosum = satz::areaOf("KTOSUM", "BUCHADD");
  table::WorkArea& ktox = satz::areaOf("KTO_X", "BUCHADD");
  satz::KeepArea keep;
  try {
    const std::vector<buchen::Posten> posten = buchen::planen(zeile, cSH);
    struct Summe {
      double soll = 0, haben = 0;
      long long anzahl = 0;
    };
    std::map<std::string, Summe> je;
    for (const buchen::Posten& p : posten) {
      Summe& s = je[p.konto];
      (p.seite == "S" ? s.soll : s.haben) += p.betrag;
      ++s.anzahl;
    }
    if (ktosum.order() != 1) ktosum.setOrder(1);
    for (const auto& [konto, s] : je) {
      const bool da = ktosum.seek(Value(pad(periode, 6) + konto)) && !ktosum.eof();
      const double soll = (da ? zahl(ktosum, "SOLL") : 0) + s.soll, haben = (da ? zahl(ktosum, "HABEN") : 0) + s.haben;
      const double anzahl = (da ? zahl(ktosum, "BEW_ANZ") : 0) + static_cast<double>(s.anzahl);
      const std::pair<const char*, double> werte[] = {{"SOLL", soll}, {"HABEN", haben}, {"BEW_ANZ", anzahl}};
      for (const auto& [name, v] : werte)
        if (!passtFeld(ktosum, name, v))
          return ablehnen("Die Summe " + lang::decimalText(v, 2) + " ist zu gro\xe1 f\x81r das Feld " + name +
                          " der Summenzeile des Kontos " + textutil::trim(konto) + ".");
      if (table::NtxIndex* i = ktox.index(1)) i->seek(pad(periode, 6) + konto);
    }
    if (buch.server()) return true;
    if (table::NtxIndex* i = ktox.index(2)) i->seek(lang::formatNumber(nr, 7, 0));
    const std::string bild = buchen::bildAusZeile(buch, zeile);
    for (int o = 1; o <= buch.orderCount(); ++o)
      if (table::NtxIndex* i = buch.index(o)) i->seek(buch.keyOf(o, bild.data(), nr));
  } catch (const std::exception& e) {
    return ablehnen(std::string("Die Buchung ist nicht zu schreiben: ") + e.what());
  }
  return true;
}

// ---- 2c. the intent file of the period --------------------------------------------

absicht::Datei* absichtDatei(table::WorkArea& buch) {
  std::string fehler;
  absicht::Datei* a = absicht::Datei::fuer(nativ(buch.path()), fehler);
  if (!a) ablehnen(fehler);
  return a;
}

absicht::Eintrag eintrag(table::WorkArea& buch, const buchen::Zeile& zeile, std::uint32_t nr, const std::string& cSH) {
  absicht::Eintrag e;
  e.satz = nr;
  table::WorkArea* ktox = table::areaByAlias("KTO_X");
  table::WorkArea* ktosum = table::areaByAlias("KTOSUM");
  e.ktoxVorher = ktox ? ktox->lastRec() : 0;
  e.ktosumVorher = ktosum ? ktosum->lastRec() : 0;
  e.seiten = cSH;
  e.bild = buchen::bildAusZeile(buch, zeile);
  if (table::WorkArea* kenn = table::areaByAlias("KENN")) e.kennVorher = kenn->lastRec();
  return e;
}

bool geteiltNachholen(table::WorkArea& buch, const absicht::Eintrag& e, std::string& fehler);

// An entry whose booking the clerk was told is taken back has its sides
// recorded behind this mark: its recovery takes it back, never completes it
// (a take-back that failed itself, on a full disk say, is finished so).
constexpr char kZurueckMarke = '!';
bool zurueckMarkiert(const absicht::Eintrag& e) { return !e.seiten.empty() && e.seiten[0] == kZurueckMarke; }

// The journal line of an entry as the clerk knows it: number, voucher,
// accounts and amount.
std::string buchungText(table::WorkArea& buch, const absicht::Eintrag& e) {
  std::string bel, soll, haben, betrag;
  for (const auto& [n, v] : buchen::zeileAusBild(buch, e.bild)) {
    const std::string t = v.isText() ? textutil::trim(v.text()) : v.isNumber() ? lang::formatNumber(v.asDouble(), 14, 2) : "";
    if (n == "BEL_NR") bel = t;
    else if (n == "SOLL") soll = t;
    else if (n == "HABEN") haben = t;
    else if (n == "BETRAG") betrag = textutil::trim(t);
  }
  return std::to_string(e.satz) + " (Beleg " + bel + ", Soll " + soll + ", Haben " + haben + ", Betrag " + betrag + ")";
}

// The period's bookings in flight whose clerk is gone: finished (one of a
// journal on the database server: geteiltNachholen), or taken back when
// the clerk was told so.  A booking completed here was cut short where its
// clerk saw a runtime error: the error log and the display box say that it
// stands now, so that nobody enters it a second time.
bool offeneNachholen(absicht::Datei& a) {
  std::string fehler;
  table::WorkArea* buch = table::areaByAlias("BUCH");
  const bool gut = a.offeneAbarbeiten([&](const absicht::Eintrag& e) {
    if (zurueckMarkiert(e)) return buchen::nachholen(e, true, fehler);
    const bool fertig = buch && buch->server() ? geteiltNachholen(*buch, e, fehler) : buchen::nachholen(e, false, fehler);
    if (fertig && buch && e.satz != 0 && !e.bild.empty())
      QxError("Die abgebrochene Buchung " + buchungText(*buch, e) +
              " wurde nachgeholt und steht im Journal; bitte nicht noch einmal erfassen.");
    return fertig;
  });
  if (!gut) return ablehnen("Eine abgebrochene Buchung der Periode ist nicht abzuschlie\xe1" "en: " + fehler);
  return true;
}

// The period's intent file, the unfinished bookings in it done first;
// false, refused, when that fails.
bool absichtBereit(table::WorkArea& buch, absicht::Datei*& a) {
  a = absichtDatei(buch);
  return a && offeneNachholen(*a);
}


// Does a follow-up write go to a table in a folder (or one not open)?  A
// booking on the database server is one server transaction when all its
// writes go to the server.  One whose follow-ups also write to a folder's
// tables (a run's work table, say) is split (geteilt): everything on the
// server is one transaction, and the folder's follow-ups are written after
// its commit, recorded in the intent file until then.  A kill before the
// commit leaves nothing in either place (a mark in the folder never says
// done for a booking the server rolled back); after it the next booking
// of the period writes the folder's follow-ups (geteiltNachholen).  The
// follow-ups of a line booked already (folgenSchreiben) have no line to
// tell their commit by: they are a unit of the intent file as on the
// folder, their statements each on their own.
bool imOrdner(const absicht::Folge& f) {
  const table::WorkArea* a = table::areaByAlias(f.alias);
  return !a || !a->server();
}
bool folgenImOrdner(const std::vector<absicht::Folge>& folgen) {
  return std::any_of(folgen.begin(), folgen.end(), imOrdner);
}
// The follow-ups in a folder (ordner) or those on the server.
std::vector<absicht::Folge> folgenTeil(const std::vector<absicht::Folge>& folgen, bool ordner) {
  std::vector<absicht::Folge> t;
  for (const absicht::Folge& f : folgen)
    if (imOrdner(f) == ordner) t.push_back(f);
  return t;
}

// The journal's creation lock (ErstellSperre): on its file for a folder's
// journal, the server's for one on the database server, where inside the
// booking's transaction it is held until the commit, so the next clerk's
// booking looks for the journal's end only once this one is there.
// Inside a run's block (JournalBlock) the block holds it for the unit.
thread_local int tBlockJournal = 0;  // the area of the journal whose lock the open block holds
thread_local bool tImTeil = false;   // ImTeilDesAufrufers lives

class JournalSperre {
 public:
  explicit JournalSperre(table::WorkArea& buch) {
    if (tBlockJournal != buch.number() || !server::Unit::active()) sperre_.emplace(buch);
  }

 private:
  std::optional<ErstellSperre> sperre_;
};

// A booking unit on the database server: every statement of it from here
// on is one server transaction, committed by abschliessen(); left without
// it (a refusal, an exception, a kill, a lost connection), nothing of the
// booking stays.  The folder's unit is the intent file instead: for a
// folder's journal, and for a booking that also writes a folder's tables
// (ganz false), this does nothing.
// Where the caller's savepoint takes the booking back (ImTeilDesAufrufers)
// it is one all the same, but opens no unit of its own.
class ServerEinheit {
 public:
  ServerEinheit(table::WorkArea& buch, bool ganz) : aktiv_(buch.server() && ganz) {
    if (aktiv_ && !(tImTeil && server::Unit::active())) unit_.emplace();
  }
  bool aktiv() const { return aktiv_; }
  // False, refused with the server's reason, when the commit failed (and
  // nothing of the booking stays).
  bool abschliessen() {
    std::string grund;
    if (!unit_ || unit_->commit(grund)) return true;
    return ablehnen("Die Buchung ist auf dem Server nicht abzuschlie\xe1" "en: " + grund);
  }
  // The unit given up (rolled back) and begun anew: for what must stand on
  // its own between its reads and its writes (offeneVorher).
  // (inside the caller's part it stays in that part)
  template <class F>
  bool neuBeginnen(F dazwischen) {
    const bool war = unit_.has_value();
    unit_.reset();
    const bool gut = dazwischen();
    if (war) unit_.emplace();
    return gut;
  }

 private:
  bool aktiv_;
  std::optional<server::Unit> unit_;
};

// Before a booking that is one server transaction: the unfinished bookings
// of the period's intent file done on their own (they come from bookings
// that also wrote a folder's tables), so that they stand whatever becomes
// of this one.  With no booking in flight in the file there is none to do,
// and the creation lock is not needed to tell so: a booking that records
// its entry after the look is one that began after it.  Else, under the
// lock, outside the booking's unit (einheit: its reads so far are given
// up, its transaction begins anew).
bool offeneVorher(table::WorkArea& buch, ServerEinheit* einheit = nullptr) {
  absicht::Datei* a = absichtDatei(buch);
  if (!a) return false;
  if (!a->offeneDa()) return true;
  auto nachholen = [&] {
    JournalSperre sperre(buch);
    return offeneNachholen(*a);
  };
  return einheit ? einheit->neuBeginnen(nachholen) : nachholen();
}

bool journalVoll(const std::string& periode) {
  return ablehnen("Das Journal der Periode " + periode + " ist voll (" + std::to_string(kJournalMaxSatz) +
                  " Buchungszeilen).");
}

// While a booking group writes its lines (BuchungsGruppe::schreiben), the
// tables of a folder are only flushed after each line, which makes the
// writes visible to the other instances and is all a kill can tell apart,
// and the group's end writes each of them through to the disk once: one
// disk sync per table and group instead of one per table and line.
// Tables on the database server commit per line as before.
thread_local std::vector<std::string>* tSyncAmEnde = nullptr;

void commitFlaeche(const char* alias) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a) return;
  if (gCommit.load(std::memory_order_relaxed) != JournalCommit::Sync) {
    a->flush();
  } else if (tSyncAmEnde && !a->server()) {
    a->flush();
    if (std::find(tSyncAmEnde->begin(), tSyncAmEnde->end(), alias) == tSyncAmEnde->end()) tSyncAmEnde->push_back(alias);
  } else {
    a->commit();
  }
}

// The deferred syncs of a group, made when it ends (also when it is left
// by an error: what was written goes to the disk as before).
class SyncAmEnde {
 public:
  SyncAmEnde() { tSyncAmEnde = &aliase_; }
  ~SyncAmEnde() {
    try {
      schreiben();
    } catch (const std::exception& x) {
      QxError(std::string("buchAdd: eine Tabelle der Buchungsgruppe ist nicht auf die Platte zu schreiben: ") + x.what());
    }
  }
  SyncAmEnde(const SyncAmEnde&) = delete;
  SyncAmEnde& operator=(const SyncAmEnde&) = delete;
  void schreiben() {
    tSyncAmEnde = nullptr;
    for (const std::string& n : aliase_)
      if (table::WorkArea* a = table::areaByAlias(n)) a->commit();
    aliase_.clear();
  }

 private:
  std::vector<std::string> aliase_;
};

// The entry's follow-up writes made (by a recovery: each once) and their
// tables committed; false with the reason when one failed.
bool folgenAusfuehren(const absicht::Eintrag& e, std::string& fehler, bool nachholen = false) {
  bool gut = false;
  try {
    gut = buchen::folgenMachen(e, nachholen, fehler);
  } catch (const std::exception& x) {
    fehler = x.what();
  }
  for (const absicht::Folge& f : e.folgen) commitFlaeche(f.alias.c_str());
  commitFlaeche("KENN");
  return gut;
}

// The folder's follow-ups of a split booking (its entry and the further
// lines of its group), made after the server's commit; false with the
// reason when one failed (the entry stays for the recovery).
bool ordnerFolgen(const absicht::Eintrag& e, bool nachholen, std::string& fehler) {
  auto machen = [&](const absicht::Eintrag& z) {
    absicht::Eintrag teil;
    teil.satz = z.satz;
    teil.kennVorher = e.kennVorher;
    teil.folgen = folgenTeil(z.folgen, true);
    return teil.folgen.empty() || folgenAusfuehren(teil, fehler, nachholen);
  };
  if (!machen(e)) return false;
  for (const absicht::Eintrag& w : e.weitere)
    if (!machen(w)) return false;
  return true;
}

// A split booking left in flight on the database server: its server part
// committed or rolled back whole, told by its first journal line, which
// stands at its number as the entry holds it only after the commit (the
// journal's creation lock, held by the booking until then, keeps every
// other line off that number meanwhile).  Committed: the folder's
// follow-ups are made, each once; rolled back: nothing is.  Follow-ups
// alone (no line) are finished as on the folder.
bool geteiltNachholen(table::WorkArea& buch, const absicht::Eintrag& e, std::string& fehler) {
  const absicht::Eintrag* erste = e.bild.empty() ? nullptr : &e;
  for (const absicht::Eintrag& w : e.weitere)
    if (!erste && !w.bild.empty()) erste = &w;
  if (!erste) return buchen::nachholen(e, false, fehler);
  table::KeepArea keep;
  buch.goTo(erste->satz);
  const bool committed = !buch.eof() && erste->bild.size() == buchen::bildLaenge(buch) &&
                         std::string_view(buch.recordBytes() + 1, erste->bild.size() - 1) ==
                             std::string_view(erste->bild).substr(1);
  return !committed || ordnerFolgen(e, true, fehler);
}

ZeilenHook gHook;

// The ledger hook's writes for the line, as follow-ups (none for sides
// with "-").
std::vector<absicht::Folge> hookFolgen(const buchen::Zeile& zeile, const std::string& cSH) {
  if (!gHook.planen || enthaelt(cSH, '-')) return {};
  BuchungsFolgen f;
  gHook.planen(
      [&](std::string_view name) {
        for (const auto& [n, v] : zeile)
          if (n == name) return v;
        return Value();
      },
      f);
  return std::move(f.folgen_);
}

// While active, the end of its scope tells the ledger hook that the
// lines it planned for are refused.
struct PlanVerwerfen {
  bool aktiv = false;
  ~PlanVerwerfen() {
    if (aktiv && gHook.verworfen) gHook.verworfen();
  }
};

void anhaengen(std::vector<absicht::Folge>& an, std::vector<absicht::Folge> dazu) {
  for (absicht::Folge& f : dazu) an.push_back(std::move(f));
}

// The open-item ledger hook (the cash book's, which stands on the booking
// and is reached by name).
void opSachBuch() {
  if (gHook.danach) {
    gHook.danach();
    return;
  }
  lang::callFunction("OpSach_buch", {});
}

// ---- 2d. a group of lines booked as one unit (BuchungsGruppe) ----------------------

// A member of a group: a line kept by buchAdd, or follow-ups alone.
struct GruppenGlied {
  buchen::Zeile zeile;      // empty: follow-ups alone
  std::uint32_t satz = 0;   // the line's number as built (follow-ups alone: their line's)
  std::string seiten;
  std::vector<absicht::Folge> folgen;
};
struct Gruppe {
  std::vector<GruppenGlied> glieder;
  std::uint32_t zeilen() const {
    std::uint32_t n = 0;
    for (const GruppenGlied& g : glieder) n += g.zeile.empty() ? 0 : 1;
    return n;
  }
};
thread_local Gruppe* tGruppe = nullptr;

void zeileText(table::WorkArea& buch, buchen::Zeile& z, const char* name, const std::string& v) {
  const int len = satz::fieldLen(buch, name);
  for (auto& [n, w] : z)
    if (n == name) w = Value(pad(v, len > 0 ? static_cast<std::size_t>(len) : v.size()));
}

std::string zeileFeld(const buchen::Zeile& z, const char* name) {
  for (const auto& [n, w] : z)
    if (n == name && w.isText()) return w.text();
  return {};
}

// The group's lines numbered from `erste` on (follow-ups alone keep
// theirs); the fields that carry a line's number follow, and so does a
// split number that named a line of the group.
void gruppeNummern(table::WorkArea& buch, Gruppe& g, std::uint32_t erste, std::uint32_t ab = 0) {
  std::map<std::string, std::string> split;
  std::uint32_t i = 0, nr = erste;
  for (GruppenGlied& m : g.glieder)
    if (!m.zeile.empty() && i++ >= ab) split[rechts(m.satz, 5)] = rechts(nr++, 5);
  i = 0;
  nr = erste;
  for (GruppenGlied& m : g.glieder) {
    if (m.zeile.empty()) continue;
    const std::uint32_t neu = i++ >= ab ? nr++ : m.satz;
    if (m.satz != neu) {
      m.satz = neu;
      zeileText(buch, m.zeile, "SNR", rechts(neu, 5));
      zeileText(buch, m.zeile, "DATUM_DSC", QxNumDescend(textutil::trim(zeileFeld(m.zeile, "EIN_DAT")) + satz::zeroPadded(neu, 5)));
    }
    const auto it = split.find(zeileFeld(m.zeile, "SPLITNR").substr(0, 5));
    if (it != split.end()) zeileText(buch, m.zeile, "SPLITNR", it->second);
  }
}

// The group's entry: its first member with the counts, the others after.
absicht::Eintrag gruppenEintrag(table::WorkArea& buch, Gruppe& g) {
  absicht::Eintrag e;
  if (table::WorkArea* ktox = table::areaByAlias("KTO_X")) e.ktoxVorher = ktox->lastRec();
  if (table::WorkArea* ktosum = table::areaByAlias("KTOSUM")) e.ktosumVorher = ktosum->lastRec();
  if (table::WorkArea* kenn = table::areaByAlias("KENN")) e.kennVorher = kenn->lastRec();
  for (std::size_t i = 0; i < g.glieder.size(); ++i) {
    GruppenGlied& m = g.glieder[i];
    buchen::folgenZaehlen(m.folgen);
    absicht::Eintrag& z = i == 0 ? e : e.weitere.emplace_back();
    z.satz = m.satz;
    z.seiten = m.seiten;
    z.bild = m.zeile.empty() ? std::string() : buchen::bildAusZeile(buch, m.zeile);
    z.folgen = m.folgen;
  }
  return e;
}

}  // namespace

void buchungVorauslesen(const std::string& periode, std::string_view cSoll, std::string_view cHaben,
                        std::string_view cStSchl) {
  if (server::Unit::active()) zeileVorauslesen(periode, cSoll, cHaben, cStSchl);
}

// The journal line appended as record `nr` written with its values, and
// posted: 2. the change journal, then the line is released; 3. totals,
// cross-reference lines, tax; commit.
static void zeilePosten(table::WorkArea& buch, const buchen::Zeile& zeile, const std::string& cSH, const std::string& periode) {
  table::selectArea(buch.number());
  for (const auto& [name, wert] : zeile) buch.put(name, wert);
  updFibu(periode + ".PER", "N",
          "Buchung S " + feld(buch, "SOLL") + " H " + feld(buch, "HABEN") + lang::formatNumber(zahl(buch, "BETRAG"), 12, 2));
  buch.unlock();
  // (on the server: the totals rows the line changes, named before their
  // locks, are locked together)
  if (table::WorkArea* ktosum = server::Unit::active() ? table::areaByAlias("KTOSUM") : nullptr)
    if (server::SeekHints* s = server::seekHints(ktosum->server())) {
      std::vector<Value> keys;
      std::vector<std::string> konten;
      for (const buchen::Posten& p : buchen::planen(zeile, cSH)) {
        keys.emplace_back(pad(periode, 6) + p.konto);
        if (std::find(konten.begin(), konten.end(), p.konto) == konten.end()) konten.push_back(p.konto);
      }
      s->willLock(ktosum->orderName(1), keys);
      // (the accounts noted for the pair's next line)
      if (tZeilenKonten.size() >= kGemerkteZeilen) tZeilenKonten.clear();
      tZeilenKonten[zeilenKontenSchluessel(periode, buchen::zeilenFeld(buch, "SOLL"), buchen::zeilenFeld(buch, "HABEN"))] =
          std::move(konten);
    }
  SumKontoSH(cSH);
  for (const char* a : {"BUCH", "KTOSUM", "KTO_X", "KENN"}) commitFlaeche(a);
}

namespace buchen {

thread_local Plan* tPlan = nullptr;

namespace {
const Value* planWert(std::string_view name) {
  for (const auto& [n, v] : *tPlan->zeile)
    if (n == name) return &v;
  return nullptr;
}
}  // namespace

std::string zeilenFeld(table::WorkArea& buch, std::string_view name) {
  if (!tPlan) return feld(buch, name);
  const Value* v = planWert(name);
  return v && v->isText() ? v->text() : std::string();
}

double zeilenZahl(table::WorkArea& buch, std::string_view name) {
  if (!tPlan) return zahl(buch, name);
  const Value* v = planWert(name);
  return v && v->isNumber() ? v->asDouble() : 0.0;
}

void querverweis(table::WorkArea& ktox, const Posten& p, const std::string& periode, std::uint32_t satzNr) {
  table::selectArea(ktox.number());
  satzadd();
  text(ktox, "KONTONR", p.konto);
  text(ktox, "PERIODE", periode);
  text(ktox, "S_H", p.seite);
  text(ktox, "ST_JN", p.art);
  ktox.put("SATZNR", Value(static_cast<long long>(satzNr)));
  if (satz::fieldType(ktox, "EUBETRAG") == 'N') geld(ktox, "EUBETRAG", p.art == "I" ? p.betrag : 0.0);
  ktox.unlock();
}

std::vector<Posten> planen(const Zeile& z, std::string_view cSH) {
  Plan p;
  p.zeile = &z;
  struct Zurueck {
    ~Zurueck() { tPlan = nullptr; }
  } zurueck;
  tPlan = &p;
  SumKontoSH(cSH);
  return std::move(p.posten);
}

std::size_t bildLaenge(table::WorkArea& a) {
  if (!a.server()) return a.table().recordLength();
  std::size_t n = 1;
  for (const table::Field& f : a.fields()) n = std::max(n, static_cast<std::size_t>(f.offset + f.len));
  return n;
}

std::string leerBild(table::WorkArea& a) {
  if (!a.server()) return a.table().blankRecord();
  std::string bild(bildLaenge(a), ' ');
  for (const table::Field& f : a.fields()) table::blankField(f, bild.data());
  return bild;
}

void bildFeld(table::WorkArea& a, std::string& bild, int i, const Value& v) {
  if (!a.server()) {
    a.table().putField(bild.data(), i, v);
    return;
  }
  const table::Field& f = a.fields()[static_cast<std::size_t>(i)];
  if (f.type != 'M') table::encodeField(f, bild.data(), v);
}

Value bildWert(table::WorkArea& a, const std::string& bild, int i) {
  return a.server() ? a.valueIn(bild.data(), i + 1) : a.table().getField(bild.data(), i);
}

std::string bildAusZeile(table::WorkArea& buch, const Zeile& z) {
  std::string bild = leerBild(buch);
  for (const auto& [name, wert] : z) {
    const int i = buch.fieldPos(name) - 1;
    if (i >= 0) bildFeld(buch, bild, i, wert);
  }
  return bild;
}

Zeile zeileAusBild(table::WorkArea& buch, const std::string& bild) {
  Zeile z;
  for (int i = 0; i < buch.fieldCount(); ++i) z.emplace_back(buch.fields()[static_cast<std::size_t>(i)].name, bildWert(buch, bild, i));
  return z;
}

}  // namespace buchen

// ---- 3. totals ----------------------------------------------------------------------

namespace {
// INFO on the key of the line's code: the one of the tax kind of the
// account on the line's tax side, else the code's first (a code may be
// defined once per kind, output tax and input tax at different rates).
bool zeilenSteuerSuchen(std::string_view stSchl, std::string_view stSH) {
  table::WorkArea& buch = satz::areaOf("BUCH", "SUMSTEUER");
  const std::string konto = pad(buchen::zeilenFeld(buch, stSH == "S" ? "SOLL" : "HABEN"), 7);
  std::string art;
  if (!textutil::trim(konto).empty()) {
    table::WorkArea& kto = satz::areaOf("KTO", "SUMSTEUER");
    const std::uint32_t stand = kto.eof() ? 0 : kto.recno();
    QXSEEK("KTO", 1, Value(konto));
    if (!kto.eof() && feld(kto, "KONTONR") == konto) art = textutil::trim(feld(kto, "STEUERART").substr(0, 1));
    if (stand) kto.goTo(stand);
  }
  return (!art.empty() && steuerSuchen(stSchl, art)) || steuerSuchen(stSchl);
}
}  // namespace

bool steuerMitZweitemKonto(std::string_view stSchl) {
  if (textutil::trim(stSchl).empty()) return false;
  satz::KeepArea keep;
  const std::string stSH = buchen::zeilenFeld(satz::areaOf("BUCH", "SUMSTEUER"), "ST_SH");
  return zeilenSteuerSuchen(stSchl, stSH) &&
         !textutil::trim(feld(satz::areaOf("INFO", "SUMSTEUER"), "TEXT7").substr(0, 7)).empty();
}

int SumKonto(std::string_view kontoText, std::string_view cSH, double nBetrag, std::string_view cArt) {
  const std::string konto = pad(kontoText, 7);
  if (textutil::trim(konto).empty()) return 1;
  table::WorkArea& kto = satz::areaOf("KTO", "SUMKONTO");
  table::WorkArea& ktosum = satz::areaOf("KTOSUM", "SUMKONTO");
  table::WorkArea& ktox = satz::areaOf("KTO_X", "SUMKONTO");
  table::WorkArea& buch = satz::areaOf("BUCH", "SUMKONTO");

  // (planning the line's checks: the account's totals row, which they look
  // at next, read with the account in the chart when it is not yet)
  if (buchen::tPlan) vorauslesen("KTOSUM", {Value(pad(varText("cPeriode"), 6) + konto)});
  QXSEEK("KTO", 1, Value(konto));
  const bool ktoDa = !kto.eof() && feld(kto, "KONTONR") == konto;
  const std::string ktoFw = ktoDa ? feld(kto, "FW_KODE") : std::string();

  const bool soll = cSH == "S";
  if (buchen::tPlan) {
    buchen::tPlan->posten.push_back({konto, std::string(cSH), std::string(cArt), nBetrag});
  } else {
  // the totals row of (period, account), made under the creation lock; it
  // stays locked until the cross-reference line is written, so that whoever
  // sums the account's lines under the row's lock sees both or neither
  const std::string periode = varText("cPeriode");
  table::selectArea(ktosum.number());
  summenZeile(ktosum, pad(periode, 6), konto);
  satzlockOderAbbruch();
  const bool anzeige = konto == pad(varText("cKTO_disp"), 7);
  if (anzeige) {
    const double s = varZahl("nKTO_Summe");
    lang::setVariable("nKTO_Summe", lang::numberValue(chck(soll ? s - nBetrag : s + nBetrag), 2));
  }
  if (soll) geld(ktosum, "SOLL", zahl(ktosum, "SOLL") + nBetrag);
  else geld(ktosum, "HABEN", zahl(ktosum, "HABEN") + nBetrag);
  const std::string home = [] {
    table::WorkArea* s = table::areaByAlias("SYSDAT");
    return s ? feld(*s, "FW_AKTFW") : std::string();
  }();
  const std::string lineFw = feld(buch, "FW_KODE");
  if (!textutil::trim(ktoFw).empty() && ktoFw == lineFw && ktoFw != pad(home, ktoFw.size())) {
    const char* f = soll ? "FW_SOLL" : "FW_HABEN";
    geld(ktosum, f, zahl(ktosum, f) + zahl(buch, "FW_BETRAG"));
  }
  ktosum.put("BEW_ANZ", Value(static_cast<long long>(zahl(ktosum, "BEW_ANZ")) + 1));

  buchen::querverweis(ktox, {konto, std::string(cSH), std::string(cArt), nBetrag}, periode, buch.recno());
  ktosum.unlock();
  }

  // EU tax of the account, when its EU fields name two accounts of the
  // chart (a chart of older files whose EU fields are logical markers, or
  // were converted from them to "T" and "F",
  // names none and posts none); a tax key with a second account of its own
  // brings the acquisition's two taxes itself (SumSteuer), so the account
  // adds none to them
  const bool euKonten = satz::fieldType(kto, "EU_SOLL") == 'C' && satz::fieldType(kto, "EU_HABEN") == 'C';
  const std::string stSchl = cArt != "I" ? buchen::zeilenFeld(buch, "ST_SCHL") : std::string();
  if (ktoDa && euKonten && !textutil::trim(stSchl).empty() && !steuerMitZweitemKonto(stSchl)) {
    const std::string euSoll = feld(kto, "EU_SOLL"), euHaben = feld(kto, "EU_HABEN");
    const double euSatz = zahl(kto, "EU_STSATZ");
    const std::uint32_t satz = kto.recno();
    auto imKontenplan = [&](const std::string& k) {
      const std::string nr = pad(k, 7);
      QXSEEK("KTO", 1, Value(nr));
      const bool da = !textutil::trim(nr).empty() && !kto.eof() && feld(kto, "KONTONR") == nr;
      kto.goTo(satz);
      return da;
    };
    if (euSatz != 0 && imKontenplan(euSoll) && imKontenplan(euHaben)) {
      const double e = chck(nBetrag * euSatz / 100);
      SumKonto(euSoll, soll ? "S" : "H", e, "I");
      kto.goTo(satz);
      SumKonto(euHaben, soll ? "H" : "S", e, "I");
      kto.goTo(satz);
    }
  }
  table::selectArea(ktosum.number());
  return 0;
}

int SumSteuer(std::string_view cStSchl, std::string_view cStSH, double nStBetrag) {
  if (textutil::trim(cStSchl).empty() || !zeilenSteuerSuchen(cStSchl, cStSH)) return 1;
  table::WorkArea& info = satz::areaOf("INFO", "SUMSTEUER");
  const std::string konto = feld(info, "TEXT5").substr(0, 7);
  const std::string text7 = feld(info, "TEXT7");
  if (nStBetrag != 0) {
    SumKonto(konto, cStSH, nStBetrag, "J");
    return 0;
  }
  const std::string zweites = text7.substr(0, 7);
  if (!textutil::trim(zweites).empty()) {
    const double satz = std::strtod(text7.size() > 7 ? text7.substr(7, 7).c_str() : "", nullptr);
    const double x = chck(buchen::zeilenZahl(satz::areaOf("BUCH", "SUMSTEUER"), "BETRAG") * satz / 100);
    const bool soll = cStSH == "S";
    SumKonto(konto, soll ? "S" : "H", x, "I");
    SumKonto(zweites, soll ? "H" : "S", x, "I");
  }
  return 0;
}

int SumKontoSH(std::string_view cSH) {
  table::WorkArea& buch = satz::areaOf("BUCH", "SUMKONTOSH");
  using buchen::zeilenFeld;
  const std::string stSchl = zeilenFeld(buch, "ST_SCHL"), stSH = zeilenFeld(buch, "ST_SH");
  const double betrag = buchen::zeilenZahl(buch, "BETRAG"), stBetrag = buchen::zeilenZahl(buch, "ST_BETRAG");
  const bool mitSteuer = !textutil::trim(stSchl).empty();
  if (enthaelt(cSH, 'S')) {
    table::selectArea(buch.number());
    SumKonto(zeilenFeld(buch, "SOLL"), "S", betrag - (stSH == "S" && mitSteuer ? stBetrag : 0), "N");
  }
  if (enthaelt(cSH, 'H')) {
    table::selectArea(buch.number());
    SumKonto(zeilenFeld(buch, "HABEN"), "H", betrag - (stSH == "H" && mitSteuer ? stBetrag : 0), "N");
  }
  table::selectArea(buch.number());
  SumSteuer(stSchl, stSH, stBetrag);
  return 0;
}

// ---- 4. buchAdd ----------------------------------------------------------------------

void setJournalCommit(JournalCommit c) { gCommit.store(c); }

bool buchAddMoeglich(unsigned zeilen) {
  tFehler.clear();
  if (!variablenPruefen()) return false;
  table::WorkArea& buch = satz::areaOf("BUCH", "BUCHADD");
  const std::string periode = varText("cPeriode");
  if (!periodePruefen(buch, periode)) return false;
  if (buch.lastRec() + static_cast<std::uint64_t>(zeilen) + (tGruppe ? tGruppe->zeilen() : 0) > kJournalMaxSatz)
    return journalVoll(periode);
  return true;
}
const std::string& buchAddFehler() { return tFehler; }
GruppeZuGross buchGruppeZuGross() { return tZuGross; }
void zeilenHookSetzen(ZeilenHook h) { gHook = h; }
void buchAddAblehnen(const std::string& grund) { ablehnen(grund); }

bool buchAdd(std::string_view cArt, std::string_view cSoll, std::string_view cHaben, double nBetrag,
             std::string_view cStSchl, double nStBetrag, std::string_view cBuchText, std::string_view cFwKode,
             double nFwBetrag, std::string_view cSHText) {
  tFehler.clear();
  const std::string cSH = cSHText.empty() ? std::string("SH") : std::string(cSHText);
  if (!variablenPruefen()) return false;
  table::WorkArea& buch = satz::areaOf("BUCH", "BUCHADD");
  // a reversal a program killed in the folder left half done is finished
  // first, so the booking's totals start from the journal's (the
  // reversal's, called by name; a look at one file when there is none)
  if (!tGruppe && !buch.server() && lang::isFunction("StorNachholen")) lang::callFunction("StorNachholen", {});
  // On the database server the booking is one unit from its first read
  // (a line kept for a group's write has the group's): the checks' reads
  // of the chart, the codes and the totals are its transaction's, and a
  // table it has neither written nor locked is read once in it, so the
  // posting's own seeks of the same records cost nothing.  A refusal on
  // the way ends it with nothing written.
  ServerEinheit einheit(buch, buch.server() && !tGruppe);
  const std::string periode = varText("cPeriode");
  if (einheit.aktiv()) zeileVorauslesen(periode, cSoll, cHaben, cStSchl);
  if (!periodePruefen(buch, periode)) return false;
  const bool ohneFw = textutil::trim(cFwKode).empty();
  const double fw = ohneFw ? 0.0 : nFwBetrag;
  if (!eingabePruefen(cSoll, cHaben, nBetrag, cStSchl, nStBetrag, cBuchText, cFwKode)) return false;
  if (!betraegePruefen(buch, nBetrag, nStBetrag, fw)) return false;

  const ZeilenDaten d{cArt, cSoll, cHaben, nBetrag, cStSchl, nStBetrag, cBuchText, cFwKode, fw, periode};
  // every check on the line as it will be: the totals rows it changes and
  // the index pages its keys go to
  std::uint32_t nr = buch.lastRec() + 1 + (tGruppe ? tGruppe->zeilen() : 0);
  buchen::Zeile zeile = zeileBauen(buch, d, nr);
  if (!schreibenPruefen(buch, zeile, cSH, nr, periode)) return false;
  if (tGruppe) {
    // kept for the group's write, with its follow-ups
    if (nr > kJournalMaxSatz)
      return journalVoll(periode);
    std::vector<absicht::Folge> folgen = buchen::folgenNehmen();
    anhaengen(folgen, hookFolgen(zeile, cSH));
    tGruppe->glieder.push_back({std::move(zeile), nr, cSH, std::move(folgen)});
    if (d.splitStart()) lang::setVariable("cSplitNr", Value(rechts(nr, 5)));
    return true;
  }

  // the ledger hook's writes go with the line
  std::vector<absicht::Folge> hook = hookFolgen(zeile, cSH);
  PlanVerwerfen verwerfen{!hook.empty()};

  // 1. the journal line: appended under the creation lock, after the
  //    unfinished bookings of the period are done and this one is recorded
  table::selectArea(buch.number());
  const bool geteilt = buch.server() && (folgenImOrdner(buchen::folgenAnsehen()) || folgenImOrdner(hook));
  if (buch.server() && !offeneVorher(buch, &einheit)) return false;
  absicht::Datei* absicht = nullptr;
  absicht::Eintrag ein;
  {
    JournalSperre sperre(buch);
    // (a split booking's handle on the intent file without a recovery:
    // the one before the transaction has run, and what one did inside it
    // would go with a rollback)
    if (geteilt) {
      if (!(absicht = absichtDatei(buch))) return false;
    } else if (!einheit.aktiv() && !absichtBereit(buch, absicht)) {
      return false;
    }
    const std::uint32_t neu = buch.lastRec() + 1;
    if (neu > kJournalMaxSatz)
      return journalVoll(periode);
    if (neu != nr) zeile = zeileBauen(buch, d, nr = neu);
    if (absicht) ein = eintrag(buch, zeile, nr, cSH);
    ein.satz = nr;
    ein.folgen = buchen::folgenNehmen();
    const std::size_t gegeben = ein.folgen.size();
    anhaengen(ein.folgen, std::move(hook));
    if (absicht && !absicht->beginnen(ein)) {
      ein.folgen.resize(gegeben);
      buchen::folgenZurueckgeben(std::move(ein.folgen));
      return ablehnen("Die Buchung ist nicht in QXBUCH.INT festzuhalten.");
    }
    satzadd();
    if (buch.recno() != nr) {
      // appended past another writer's line: the entry follows the record
      zeile = zeileBauen(buch, d, nr = buch.recno());
      ein.satz = nr;
      if (absicht) {
        ein.bild = buchen::bildAusZeile(buch, zeile);
        absicht->beginnen(ein);
      }
    }
  }
  try {
    zeilePosten(buch, zeile, cSH, periode);
    if (d.splitStart()) lang::setVariable("cSplitNr", Value(rechts(nr, 5)));
  } catch (const std::exception& e) {
    // taken back at once: the journal line blanked and deleted, its cross-reference
    // lines gone, the accounts summed again (on the server: the unit
    // rolled back)
    const std::string grund = e.what();
    if (einheit.aktiv()) {
      table::selectArea(buch.number());
      return ablehnen("Die Buchung wurde zur\x81" "ckgenommen: " + grund);
    }
    if (!absicht) throw;
    // marked first: should the take-back fail too, the next program
    // finishes taking it back and never completes it
    absicht::Eintrag zurueck = ein;
    zurueck.seiten.insert(0, 1, kZurueckMarke);
    const bool markiert = absicht->beginnen(zurueck);
    std::string fehler;
    const bool entfernt = buchen::nachholen(ein, true, fehler);
    if (entfernt) absicht->fertig();
    table::selectArea(buch.number());
    if (!entfernt && !markiert)
      return ablehnen("Die Buchung ist abgebrochen und wird beim n\x84" "chsten \x99" "ffnen der Periode nachgeholt: " +
                      grund + (fehler.empty() ? "" : " (" + fehler + ")"));
    return ablehnen("Die Buchung wurde zur\x81" "ckgenommen: " + grund + (fehler.empty() ? "" : " (" + fehler + ")"));
  }
  verwerfen.aktiv = false;
  // 4. the follow-up writes of the line (payment history, open item, the
  //    caller's mark); when one fails the entry stays for the recovery
  //    (of a split booking those on the server; the folder's follow the
  //    commit)
  if (!ein.folgen.empty()) {
    std::string fehler;
    absicht::Eintrag amServer;
    if (geteilt) {
      amServer.satz = ein.satz;
      amServer.kennVorher = ein.kennVorher;
      amServer.folgen = folgenTeil(ein.folgen, false);
    }
    if (!folgenAusfuehren(geteilt ? amServer : ein, fehler)) {
      if (einheit.aktiv()) return ablehnen("Die Buchung wurde zur\x81" "ckgenommen: " + fehler);
      QxError("buchAdd: die Folgen der Buchung " + std::to_string(nr) + " sind offen: " + fehler);
      absicht = nullptr;
    }
  }
  if (absicht && !geteilt) absicht->fertig();

  // 5. the ledger hook, on the whole booking (on the server inside its
  //    transaction, committed then)
  table::selectArea(satz::areaOf("KTOSUM", "BUCHADD").number());
  if (!enthaelt(cSH, '-')) opSachBuch();
  table::selectArea(buch.number());
  if (!einheit.abschliessen()) return false;
  if (geteilt) {
    std::string fehler;
    if (ordnerFolgen(ein, false, fehler)) absicht->fertig();
    else QxError("buchAdd: die Folgen der Buchung " + std::to_string(nr) + " sind offen: " + fehler);
    table::selectArea(buch.number());
  }
  buch.goTo(nr);
  return true;
}

bool buchAddNachholen() {
  table::WorkArea* buch = table::areaByAlias("BUCH");
  if (!buch) return true;
  for (const char* a : {"KTOSUM", "KTO_X", "KTO", "INFO"})
    if (!table::areaByAlias(a)) return true;  // the next booking does it
  satz::KeepArea keep;
  const std::uint32_t stand = buch->recno();
  bool gut = false;
  {
    JournalSperre sperre(*buch);
    absicht::Datei* a = absichtDatei(*buch);
    gut = a && offeneNachholen(*a);
  }
  // then the new items whose lines were not booked (their lines are whole now)
  if (gut) neuePostenNachholen();
  if (stand) buch->goTo(stand);
  return gut;
}

bool folgenSchreiben(BuchungsFolgen f, std::uint32_t satz) {
  if (f.leer()) return true;
  if (tGruppe) {
    tGruppe->glieder.push_back({{}, satz, {}, std::move(f.folgen_)});
    return true;
  }
  table::WorkArea* buch = table::areaByAlias("BUCH");
  absicht::Eintrag e;
  e.satz = satz;
  e.folgen = std::move(f.folgen_);
  buchen::folgenZaehlen(e.folgen);
  if (table::WorkArea* k = table::areaByAlias("KENN")) e.kennVorher = k->lastRec();
  // recorded like a line, after the unfinished bookings of the period (on
  // the server one transaction)
  absicht::Datei* absicht = nullptr;
  const bool ganzAmServer = buch && buch->server() && !folgenImOrdner(e.folgen);
  if (buch) {
    satz::KeepArea keep;
    JournalSperre sperre(*buch);
    absicht = absichtDatei(*buch);
    if (!absicht || !offeneNachholen(*absicht)) return false;
    if (ganzAmServer || !absicht->beginnen(e)) absicht = nullptr;
  }
  std::optional<ServerEinheit> einheit;
  if (ganzAmServer) einheit.emplace(*buch, true);
  std::string fehler;
  if (!folgenAusfuehren(e, fehler)) {
    QxError("Buchung: " + fehler);
    return false;
  }
  if (absicht) absicht->fertig();
  return !einheit || einheit->abschliessen();
}

// ---- 4a. a run's block of bookings in one server unit ------------------------------

struct JournalBlock::Sperre {
  ErstellSperre sperre;
  int vorher;
  explicit Sperre(table::WorkArea& buch) : sperre(buch), vorher(tBlockJournal) {}
};

JournalBlock::JournalBlock(table::WorkArea& buch) {
  if (!buch.server() || !server::Unit::active()) return;
  sperre_ = std::make_unique<Sperre>(buch);
  tBlockJournal = buch.number();
}

JournalBlock::~JournalBlock() {
  if (sperre_) tBlockJournal = sperre_->vorher;
}

ImTeilDesAufrufers::ImTeilDesAufrufers() : vorher_(tImTeil) { tImTeil = true; }
ImTeilDesAufrufers::~ImTeilDesAufrufers() { tImTeil = vorher_; }

// ---- 4b. a group of lines as one unit ----------------------------------------------

namespace {
thread_local Gruppe tGruppenDaten;
}

BuchungsGruppe::BuchungsGruppe() {
  if (!tGruppe) {
    tGruppenDaten.glieder.clear();
    tGruppe = &tGruppenDaten;
  }
}

BuchungsGruppe::~BuchungsGruppe() {
  PlanVerwerfen verwerfen{tGruppe && !tGruppe->glieder.empty()};
  tGruppe = nullptr;
  tGruppenDaten.glieder.clear();
}

bool BuchungsGruppe::leer() const { return !tGruppe || tGruppe->glieder.empty(); }
std::uint32_t BuchungsGruppe::zeilen() const { return tGruppe ? tGruppe->zeilen() : 0; }

bool BuchungsGruppe::schreiben() {
  if (!tGruppe) return true;
  Gruppe g = std::move(*tGruppe);
  tGruppe = nullptr;
  tGruppenDaten.glieder.clear();
  if (g.glieder.empty()) return true;
  tFehler.clear();
  tZuGross = {};
  table::WorkArea& buch = satz::areaOf("BUCH", "BUCHADD");
  const std::string periode = varText("cPeriode");
  table::selectArea(buch.number());

  // 1. the lines appended under the creation lock, after the unfinished
  //    bookings of the period are done and the whole group is recorded
  bool ordner = false;
  for (const GruppenGlied& m : g.glieder) ordner = ordner || folgenImOrdner(m.folgen);
  const bool geteilt = buch.server() && ordner && g.zeilen() > 0;
  const bool amServer = buch.server() && (!ordner || geteilt);
  if (amServer && !offeneVorher(buch)) return false;
  ServerEinheit einheit(buch, amServer);
  absicht::Datei* absicht = nullptr;
  absicht::Eintrag ein;
  PlanVerwerfen verwerfen{true};
  {
    JournalSperre sperre(buch);
    // (a split booking's handle on the intent file without a recovery:
    // the one before the transaction has run, and what one did inside it
    // would go with a rollback)
    if (geteilt) {
      if (!(absicht = absichtDatei(buch))) return false;
    } else if (!einheit.aktiv() && !absichtBereit(buch, absicht)) {
      return false;
    }
    if (buch.lastRec() + static_cast<std::uint64_t>(g.zeilen()) > kJournalMaxSatz)
      return journalVoll(periode);
    gruppeNummern(buch, g, buch.lastRec() + 1);
    ein = gruppenEintrag(buch, g);
    if (absicht) {
      // refused before anything is written, naming how many lines of the
      // kind fit (a little below the proportion, lines differ in length)
      const std::size_t laenge = absicht::eintragLaenge(ein), zeilen = g.zeilen();
      if (laenge > absicht::kEintragMax) {
        tZuGross.zeilen = zeilen;
        tZuGross.hoechstens = static_cast<std::size_t>(0.9 * static_cast<double>(zeilen) *
                                                       static_cast<double>(absicht::kEintragMax) / static_cast<double>(laenge));
        return ablehnen("Die Buchungsgruppe ist mit " + std::to_string(zeilen) +
                        " Zeilen zu gro\xe1 f\x81r eine Buchung; h\x94" "chstens etwa " + std::to_string(tZuGross.hoechstens) +
                        " Zeilen dieser Art.");
      }
    }
    if (absicht && !absicht->beginnen(ein)) return ablehnen("Die Buchungsgruppe ist nicht in QXBUCH.INT festzuhalten.");
    std::uint32_t ab = 0;
    for (GruppenGlied& m : g.glieder) {
      if (m.zeile.empty()) continue;
      satzadd();
      if (buch.recno() != m.satz) {
        // appended past another writer's line: the rest follows the record
        gruppeNummern(buch, g, buch.recno(), ab);
        ein = gruppenEintrag(buch, g);
        if (absicht) absicht->beginnen(ein);
      }
      ++ab;
    }
  }
  verwerfen.aktiv = false;

  // 2. each line posted, then its follow-ups, in the order given; their
  //    tables synced once at the end.  (On the server in a unit the lines
  //    just appended are locked together and read again in one round
  //    trip, not one trip each for the read and the lock.)
  if (server::Unit::active())
    if (server::SeekHints* h = buch.server() ? server::seekHints(buch.server()) : nullptr) {
      std::vector<std::uint32_t> zeilen;
      for (const GruppenGlied& m : g.glieder)
        if (!m.zeile.empty() && !buch.isLocked(m.satz)) zeilen.push_back(m.satz);
      if (zeilen.size() > 1) h->willLockRecords(zeilen);
    }
  SyncAmEnde sync;
  try {
    for (std::size_t i = 0; i < g.glieder.size(); ++i) {
      GruppenGlied& m = g.glieder[i];
      if (!m.zeile.empty()) {
        buch.goTo(m.satz);
        if (!buch.isLocked(m.satz)) {
          table::selectArea(buch.number());
          satzlockOderAbbruch();
        }
        zeilePosten(buch, m.zeile, m.seiten, periode);
      }
      if (!m.folgen.empty()) {
        absicht::Eintrag teil;
        teil.satz = m.satz;
        teil.kennVorher = ein.kennVorher;
        teil.folgen = geteilt ? folgenTeil(m.folgen, false) : m.folgen;
        std::string fehler;
        if (!folgenAusfuehren(teil, fehler)) {
          if (einheit.aktiv()) {
            table::selectArea(buch.number());
            return ablehnen("Die Buchungsgruppe wurde zur\x81" "ckgenommen: " + fehler);
          }
          QxError("buchAdd: die Folgen der Buchung " + std::to_string(m.satz) + " sind offen: " + fehler);
          absicht = nullptr;
        }
      }
    }
  } catch (const std::exception& x) {
    // left in flight: the next booking of the period finishes the group
    // (on the server: the unit rolled back)
    table::selectArea(buch.number());
    if (einheit.aktiv())
      return ablehnen(std::string("Die Buchungsgruppe wurde zur\x81" "ckgenommen: ") + x.what());
    return ablehnen(std::string("Die Buchungsgruppe ist abgebrochen und wird mit der n\x84" "chsten Buchung abgeschlossen: ") +
                    x.what());
  }
  sync.schreiben();
  if (absicht && !geteilt) absicht->fertig();

  // 3. the ledger hook, on each line of the whole group
  for (const GruppenGlied& m : g.glieder) {
    if (m.zeile.empty() || enthaelt(m.seiten, '-')) continue;
    buch.goTo(m.satz);
    table::selectArea(satz::areaOf("KTOSUM", "BUCHADD").number());
    opSachBuch();
  }
  table::selectArea(buch.number());
  if (!einheit.abschliessen()) return false;
  // 4. a split group's follow-ups in the folder, after the commit
  if (geteilt) {
    std::string fehler;
    if (ordnerFolgen(ein, false, fehler)) absicht->fertig();
    else QxError("buchAdd: die Folgen der Buchungsgruppe sind offen: " + fehler);
    table::selectArea(buch.number());
  }
  const std::uint32_t letzte = [&] {
    std::uint32_t n = 0;
    for (const GruppenGlied& m : g.glieder)
      if (!m.zeile.empty()) n = m.satz;
    return n;
  }();
  if (letzte) buch.goTo(letzte);
  return true;
}

}  // namespace qx::fibu

// ---- 5. by name ---------------------------------------------------------------------------

namespace {
using qx::lang::Value;
using qx::lang::args::numberOr;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(buchAdd) {
  const std::string sh = args.size() > 9 ? textOr(args[9], "SH") : std::string("SH");
  // an amount is a number: a text such as "12,50" would be posted as 0
  const std::pair<std::size_t, const char*> betraege[] = {{3, "BETRAG"}, {5, "ST_BETRAG"}, {8, "FW_BETRAG"}};
  for (const auto& [i, name] : betraege)
    if (args.size() > i && !args[i].isNil() && !args[i].isNumber()) {
      qx::fibu::buchAddAblehnen(std::string("Der Betrag ist keine Zahl (") + name + ").");
      return Value(false);
    }
  return Value(qx::fibu::buchAdd(textOr(args[0]), textOr(args[1]), textOr(args[2]), numberOr(args[3]), textOr(args[4]),
                                 numberOr(args[5]), textOr(args[6]), textOr(args[7]), numberOr(args[8]), sh));
}
// Would buchAdd take that many more lines now?  Asked by a booking of several
// lines before its first one, so that it is written whole or not at all.
QX_FUNCTION(buchAddMoeglich) {
  const double n = numberOr(args[0], 1);
  return Value(qx::fibu::buchAddMoeglich(n > 0 ? static_cast<unsigned>(n) : 1u));
}
// buchAddSync(lSync): .T. makes every posting's closing commit write its
// tables through to the disk (the default), .F. only visible to the other
// instances, for a run of many postings that commits its tables itself at
// points of its own; returns the setting before.
QX_FUNCTION(buchAddSync) {
  const bool vorher = qx::fibu::gCommit.load() == qx::fibu::JournalCommit::Sync;
  if (args[0].isLogical()) qx::fibu::setJournalCommit(args[0].isTrue() ? qx::fibu::JournalCommit::Sync : qx::fibu::JournalCommit::Flush);
  return Value(vorher);
}
// buchAddNachholen(): finishes the bookings a killed program left in the open period.
QX_FUNCTION(buchAddNachholen) { return Value(qx::fibu::buchAddNachholen()); }
QX_FUNCTION(SumKontoSH) { return Value(qx::fibu::SumKontoSH(textOr(args[0], "SH"))); }
QX_FUNCTION(SumSteuer) { return Value(qx::fibu::SumSteuer(textOr(args[0]), textOr(args[1]), numberOr(args[2]))); }
QX_FUNCTION(SumKonto) {
  return Value(qx::fibu::SumKonto(textOr(args[0]), textOr(args[1]), numberOr(args[2]), textOr(args[3], "N")));
}
