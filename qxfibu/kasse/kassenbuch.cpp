// The cash book's lines (QXKASBU of the period, alias KASBU) for the cash
// account on which KASSYS stands: the balance and the next running voucher
// number, saving a line from the window's entry variables, loading a line
// for a change, the voucher-number field, and the posting of the open lines
// into the journal through buchAdd (booking kind "KAS").
//
// A line with BUCH_SNR 0 is open; a posted line carries the record number of
// its journal line and is never changed from here.
//
// Guards beyond the bare procedure:
// - a change is written into the record that was loaded (cEditRec), after
//   it was locked and read again: a line posted or removed meanwhile is
//   refused, never a line that merely has the same voucher number;
// - the posting locks each open line before its journal line is written and
//   reads BUCH_SNR again under the lock, so a second instance (or a second
//   run after a crash between the two steps of another line) never posts a
//   line twice; the mark is written before the lock is released;
// - a save names what is missing, refuses negative amounts, voucher numbers
//   above 999 and tax keys of net amounts (the cash line's amount is gross).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/kasse/kasse_intern.h"
#include "qxfibu/kasse/kassenbuch.h"

namespace qx::fibu::kasse {
namespace {

using lang::Value;

// A tax key whose rate applies to a net amount.
bool nettoSchluessel(const std::string& schl) {
  if (leer(schl) || !steuerSuchen(schl)) return false;
  table::WorkArea* info = table::areaByAlias("INFO");
  return info && feld(*info, "TEXT3").rfind("N", 0) == 0;
}

std::string jetzt(const char* format) {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char b[16];
  std::strftime(b, sizeof b, format, &tm);
  return b;
}

}  // namespace

int KASSE_SUM(double nFaktor) {
  table::WorkArea& kas = satz::areaOf("KASBU", "KASSE_SUM");
  const double b = zahl(kas, "BETRAG") * nFaktor;
  const char* ziel = feld(kas, "VZ") == "-" ? "nAusgaben" : "nEinnahmen";
  setzen(ziel, Value(chck(varZahl(ziel) + b)));
  return 0;
}

int KASSE_BESTAND() {
  const std::string konto = kasseKonto();
  const std::string periode = textVar("cPeriode");
  setzen("nBestand", Value(0.0));
  setzen("nEinnahmen", Value(0.0));
  setzen("nAusgaben", Value(0.0));
  setzen("nLfdNr", Value(1LL));
  if (table::areaByAlias("KTOSUM")) {
    table::WorkArea& sum = *table::areaByAlias("KTOSUM");
    QXSEEK("KTOSUM", 1, Value(periode + konto));
    if (!sum.eof() && feld(sum, "PERIODE") == periode && pad(feld(sum, "KONTONR"), 7) == konto)
      setzen("nBestand", Value(-1 * zahl(sum, "E_SALDO")));
  }
  table::WorkArea& kas = satz::areaOf("KASBU", "KASSE_BESTAND");
  table::selectArea(kas.number());
  const std::string key = periode + konto;
  long lfd = 1;
  QXSEEK("KASBU", 1, Value(key));
  const std::uint32_t erste = kas.recno();
  for (; !kas.eof() && feld(kas, "PERIODE") + pad(feld(kas, "KONTONR"), 7) == key; kas.skip(1)) {
    KASSE_SUM(1);
    const long n = nummer(feld(kas, "BEL_NR"));
    if (n >= lfd) lfd = n + 1;
  }
  setzen("nLfdNr", Value(static_cast<long long>(lfd)));
  kas.goTo(erste);
  return 0;
}

std::string Kasse_IterateLfdChar() {
  const std::string c = textVar("cLfdChar");
  if (c.empty() || c[0] == ' ') return "a";
  return std::string(1, static_cast<char>(c[0] + 1));
}

bool KASSE_Nr_BelNr() {
  std::string bel = textVar("cEMBelNr");
  if (leer(bel) || gross(bel) == textVar("cVBelNr")) return true;
  bel = drei(nummer(bel)) + (bel.size() > 3 ? bel.substr(3) : std::string());
  lang::setVariable("cEMBelNr", Value(bel));
  if (leer(textVar("cEditNr"))) {
    table::WorkArea& kas = satz::areaOf("KASBU", "KASSE_NR_BELNR");
    const std::string key = textVar("cPeriode") + kasseKonto() + gross(pad(bel, 5));
    QXSEEK("KASBU", 1, Value(key));
    if (!kas.eof() && feld(kas, "PERIODE") + pad(feld(kas, "KONTONR"), 7) + gross(pad(feld(kas, "BEL_NR"), 5)) == key)
      return false;
  }
  lang::setVariable("cVBelNr", Value(gross(bel)));
  return true;
}

int Kasse_ResetEmask() {
  for (const char* n : {"cEMBelNr", "cEMDatum", "cEMBuchArt", "cVBuchArt", "cBuchText", "cEMGKontoNr", "cEMKST",
                        "cEMKST2", "cEMKTraeger"})
    setzen(n, Value(std::string()));
  setzen("cEMStSchl", Value(std::string("   ")));
  setzen("cVZ", Value(std::string("-")));
  setzen("nEMBetrag", Value(0.0));
  return 0;
}

int Kasse_SaveResetButton();

namespace {

// The save indicator of the form: element 1 of aAbspeichern tells that a
// save runs, the element in element 2 shows it.
void speichernAnzeigen(bool laeuft) {
  Value a;
  if (!lang::tryGetVariable("aAbspeichern", a) || !a.isArray() || a.arr().items.size() < 2) return;
  a.arr().items[0] = Value(laeuft);
  if (a.arr().items[1].isObject()) lang::eval("aAbspeichern[2]:Refresh()");
}

// Ends the save indicator on every way out of a save.
struct SpeichernAnzeige {
  SpeichernAnzeige() { speichernAnzeigen(true); }
  ~SpeichernAnzeige() {
    try {
      Kasse_SaveResetButton();
    } catch (...) {
      // The save's own result or error goes on.
    }
  }
  SpeichernAnzeige(const SpeichernAnzeige&) = delete;
  SpeichernAnzeige& operator=(const SpeichernAnzeige&) = delete;
};

}  // namespace

// A save that took less than 20 milliseconds keeps the indicator a moment
// longer (20 hundredths), so the clerk sees it.
int Kasse_SaveResetButton() {
  Value start;
  if (lang::tryGetVariable("nSec", start) && start.isNumber() &&
      static_cast<double>(lang::clock().nowMs()) - start.asDouble() < 20)
    lang::sleepHundredths(20);
  speichernAnzeigen(false);
  return 0;
}

namespace {
Value speichern();
}  // namespace

Value Kasse_Save() {
  lang::PrivateScope scope;
  // The start of the save in milliseconds, for the indicator.
  lang::declarePrivate("nSec", Value(static_cast<long long>(lang::clock().nowMs())));
  if (textVar("cSperre") == "J") return Value(0LL);
  SpeichernAnzeige anzeige;
  return speichern();
}

namespace {

Value speichern() {
  const bool neu = leer(textVar("cEditNr"));
  const double betrag = varZahl("nEMBetrag");
  const std::string bel = textVar("cEMBelNr"), datum = textVar("cEMDatum"), gkonto = textVar("cEMGKontoNr");
  const std::string schl = pad(textVar("cEMStSchl"), 3);
  std::string fehlt;
  auto dazu = [&](bool f, const char* was) {
    if (f) fehlt += (fehlt.empty() ? "" : ", ") + std::string(was);
  };
  dazu(betrag == 0, "Betrag");
  dazu(leer(gkonto), "Gegenkonto");
  dazu(leer(datum), "Belegdatum");
  dazu(leer(bel), "Belegnummer");
  if (!fehlt.empty()) {
    melden("Die Kassenzeile wurde nicht gespeichert, es fehlt: " + fehlt);
    return Value(0LL);
  }
  // the checks of every entry field of the form (the date, the number)
  if (formDa()) {
    lang::setVariable("n_lkey", Value(-9LL));
    const Value ok = lang::eval("IF(oProjekt:oEmask == NIL, .T., oProjekt:oEmask:Ende())");
    if (ok.isLogical() && !ok.logical()) return Value(0LL);
  }
  if (betrag < 0) {
    melden("Der Betrag einer Kassenzeile wird positiv erfasst (Einnahme oder Ausgabe w\x84hlen).");
    return Value(0LL);
  }
  if (nummer(bel) > 999) {
    melden("Die Belegnummer " + bel + " ist zu gro\xe1 (h\x94" "chstens 999).");
    return Value(0LL);
  }
  if (nettoSchluessel(schl)) {
    melden("Der Steuerschl\x81ssel " + schl + " gilt f\x81r Nettobetr\x84ge; Kassenbetr\x84ge sind brutto.");
    return Value(0LL);
  }
  const std::string konto = kasseKonto();
  if (leer(konto)) {
    melden("Es ist keine Kasse gew\x84hlt.");
    return Value(0LL);
  }
  table::WorkArea& kas = satz::areaOf("KASBU", "KASSE_SAVE");
  table::selectArea(kas.number());
  const std::string spNr = textVar("cSPNr");
  if (neu) {
    satzadd();
  } else {
    // the record loaded for the change, locked and read again
    const auto rec = static_cast<std::uint32_t>(varZahl("nEditRec"));
    if (rec == 0 || rec > kas.lastRec()) {
      melden("Die ge\x84nderte Kassenzeile ist nicht mehr vorhanden.");
      return Value(0LL);
    }
    kas.goTo(rec);
    if (!satzlock()) return Value(0LL);
    if (kas.deleted() || zahl(kas, "BUCH_SNR") > 0 || gross(pad(feld(kas, "BEL_NR"), 5)) != gross(pad(textVar("cEditNr"), 5)) ||
        pad(feld(kas, "KONTONR"), 7) != konto) {
      kas.unlock();
      maske("FI KASSE VERBU");
      return Value(0LL);
    }
    KASSE_SUM(-1);
    if (!leer(spNr) && feld(kas, "BEL_NR").substr(0, 3) == spNr.substr(0, 3))
      setzen("nSPSum", Value(chck(varZahl("nSPSum") - zahl(kas, "BETRAG"))));
  }
  geld(kas, "ST_BETRAG", chck(ErmSteuer(schl, betrag)));
  text(kas, "SACHBE", textVar("cp_sbnr"));
  text(kas, "EIN_DAT", jetzt("%Y%m%d"));
  text(kas, "EIN_UHR", jetzt("%H%M%S"));
  text(kas, "BEL_NR", bel);
  text(kas, "BUCH_TEXT", textVar("cBuchText"));
  text(kas, "BEL_DAT", datum);
  text(kas, "VZ", textVar("cVZ"));
  text(kas, "PERIODE", textVar("cPeriode"));
  text(kas, "KONTONR", konto);
  text(kas, "BUCH_ART", textVar("cEMBuchArt"));
  text(kas, "GKONTONR", gkonto);
  text(kas, "KST", textVar("cEMKST"));
  text(kas, "KTRAEGER", textVar("cEMKTraeger"));
  text(kas, "ST_SCHL", schl);
  geld(kas, "BETRAG", betrag);
  text(kas, "KST2", textVar("cEMKST2"));
  setzen("cVGKontonr", Value(gkonto));
  setzen("cVBuchText", Value(textVar("cBuchText")));
  setzen("cVDat", Value(datum));
  if (feldDa(kas, "DATUM_DSC")) {
    std::string d;
    for (char ch : pad(feld(kas, "EIN_DAT"), 8)) d += ch == ' ' ? 'k' : static_cast<char>('j' - (ch - '0'));
    char r[8];
    std::snprintf(r, sizeof r, "%05u", kas.recno() % 100000);
    text(kas, "DATUM_DSC", d + r);
  }
  if (varWahr("tfEigBelNr") && feldDa(kas, "EIGBELNR")) text(kas, "EIGBELNR", textVar("cEMEigBelNr"));
  kas.unlock();
  kas.commit();

  if (!leer(spNr) && feld(kas, "BEL_NR").substr(0, 3) == spNr.substr(0, 3))
    setzen("nSPSum", Value(chck(varZahl("nSPSum") + zahl(kas, "BETRAG"))));
  if (!leer(spNr) && chck(varZahl("nSPGes") - varZahl("nSPSum")) <= 0) {
    setzen("cSPNr", Value(std::string("   ")));
    setzen("nSPGes", Value(0.0));
    setzen("nSPSum", Value(0.0));
  }
  KASSE_SUM(1);
  const long n = nummer(bel);
  if (neu && n >= static_cast<long>(varZahl("nLfdNr"))) {
    if (!leer(textVar("cSPNr"))) {
      setzen("cLfdChar", Value(Kasse_IterateLfdChar()));
    } else {
      setzen("nLfdNr", Value(static_cast<long long>(n + 1)));
      setzen("cLfdChar", Value(std::string(" ")));
    }
  }
  const long long gespeichert = kas.recno();
  setzen("cEditNr", Value(std::string()));
  setzen("nEditRec", Value(0LL));
  Kasse_ResetEmask();
  listeLaden("GOTO", gespeichert);
  for (const char* r : {"INFO-BESTAND-*", "INFO-SPLITT-*"}) auffrischen(r);
  if (!neu)
    for (const char* r : {"BEFEHLE-*", "KOPF-PERIODE-*"}) auffrischen(r);
  // The indicator ends before the focus moves on.
  Kasse_SaveResetButton();
  if (formDa()) lang::eval("IF(oProjekt:oEmask == NIL, nil, oProjekt:oEmask:GoEdit(NIL, 0, 'cEMBelNr'))");
  return Value(std::string("cEMBelNr"));
}

}  // namespace

Value KASSE_NR_Betrag() {
  const int k = lkey();
  if (k == -7 || k == -6) {
    {
      lang::PrivateScope scope;
      lang::declarePrivate("nProz", Value(0.0));
      if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("FI KASSE PROZ"), Value("/Q=27 /Q=-9 ")});
      const double p = varZahl("nProz");
      if (p != 0) setzen("nEMBetrag", Value(chck(varZahl("nSPGes") * 0.01 * p)));
    }
    lang::setVariable("n_lkey", Value(0LL));
    auffrischen("EMASK-BETRAG");
    return Value(3LL);
  }
  if (k == 13 && varZahl("nEMBetrag") != 0) {
    const Value r = Kasse_Save();
    // the next number offered in the voucher-number field
    if (r.isText()) {
      setzen("cEMBelNr", Value(drei(static_cast<long>(varZahl("nLfdNr"))) + textVar("cLfdChar")));
      auffrischen("EMASK-*");
    }
    return r;
  }
  return k == 13 ? Value(std::string("cEMBelNr")) : Value(3LL);
}

int Kasse_Aendern() {
  table::WorkArea& kas = satz::areaOf("KASBU", "KASSE_AENDERN");
  table::selectArea(kas.number());
  if (kas.eof()) return 0;
  if (textVar("cSperre") == "J") {
    maske("FI PER GESPERRT");
    return 0;
  }
  if (zahl(kas, "BUCH_SNR") > 0) {
    maske("FI KASSE VERBU");
    return 0;
  }
  if (!leer(textVar("cEditNr"))) {
    setzen("cEditNr", Value(std::string()));
    setzen("nEditRec", Value(0LL));
    Kasse_ResetEmask();
    return 1;
  }
  setzen("cEMBelNr", Value(feld(kas, "BEL_NR")));
  setzen("cEditNr", Value(feld(kas, "BEL_NR")));
  setzen("nEditRec", Value(static_cast<long long>(kas.recno())));
  setzen("cEMDatum", Value(feld(kas, "BEL_DAT")));
  setzen("cEMBuchArt", Value(feld(kas, "BUCH_ART")));
  setzen("cBuchText", Value(feld(kas, "BUCH_TEXT")));
  setzen("cEMGKontoNr", Value(feld(kas, "GKONTONR")));
  setzen("cEMKST", Value(feld(kas, "KST")));
  setzen("cEMKST2", Value(feld(kas, "KST2")));
  setzen("cEMKTraeger", Value(feld(kas, "KTRAEGER")));
  setzen("cEMStSchl", Value(feld(kas, "ST_SCHL")));
  setzen("cVZ", Value(feld(kas, "VZ")));
  setzen("nEMBetrag", Value(zahl(kas, "BETRAG")));
  return 1;
}

// Posts every open line of the cash account and period; the number of lines posted,
// -1 when refused before anything was posted.
// The identity of a cash-book journal line: accounts, amount, voucher number and date.
std::string waisenKey(const std::string& soll, const std::string& haben, double betrag, const std::string& bel,
                      const std::string& dat) {
  return pad(soll, 7) + "|" + pad(haben, 7) + "|" + std::to_string(std::llround(betrag * 100)) + "|" +
         textutil::rtrim(bel) + "|" + dat;
}

// The "KAS" journal lines on the cash account that no cash line of the
// period carries as its BUCH_SNR: lines a posting wrote before it could
// mark its cash line.  By identity, in record order.
std::map<std::string, std::vector<std::uint32_t>> waisenSuchen(table::WorkArea& kas, table::WorkArea& buch,
                                                               const std::string& konto) {
  std::map<std::string, std::vector<std::uint32_t>> w;
  std::unordered_set<long long> verbunden;
  {
    satz::KeepArea keep;
    const std::uint32_t pos = kas.recno();
    const int ord = kas.order();
    kas.setOrder(0);
    for (std::uint32_t r = 1, n = kas.lastRec(); r <= n; ++r) {
      kas.goTo(r);
      if (!kas.deleted() && zahl(kas, "BUCH_SNR") > 0) verbunden.insert(static_cast<long long>(zahl(kas, "BUCH_SNR")));
    }
    kas.setOrder(ord);
    kas.goTo(pos);
  }
  satz::KeepArea keep;
  const std::uint32_t pos = buch.recno();
  const int ord = buch.order();
  buch.setOrder(0);
  for (std::uint32_t r = 1, n = buch.lastRec(); r <= n; ++r) {
    buch.goTo(r);
    if (buch.deleted() || verbunden.count(r) || feld(buch, "BUCH_ART").rfind("KAS", 0) != 0) continue;
    const std::string soll = pad(feld(buch, "SOLL"), 7), haben = pad(feld(buch, "HABEN"), 7);
    if (soll != konto && haben != konto) continue;
    w[waisenKey(soll, haben, zahl(buch, "BETRAG"), feld(buch, "BEL_NR"), feld(buch, "BEL_DAT"))].push_back(r);
  }
  buch.setOrder(ord);
  buch.goTo(pos);
  return w;
}

long kassePosten() {
  const std::string konto = kasseKonto();
  const std::string periode = textVar("cPeriode");
  table::WorkArea& kas = satz::areaOf("KASBU", "KASSE_BUCH");
  table::WorkArea* buchArea = table::areaByAlias("BUCH");
  if (!buchArea) {
    melden("Das Journal der Periode ist nicht ge\x94" "ffnet; es wird nichts gebucht.");
    return -1;
  }
  lang::PrivateScope scope;
  for (const char* n : {"cBuchART", "cBelNr", "cBelDat", "cRechNr", "cKST", "cSplitNr", "cStSH", "cSoll", "cHaben"})
    if (!lang::isPrivate(n)) lang::declarePrivate(n, Value(std::string()));
  const bool kTraeger = varWahr("tfKTraeger");
  if (kTraeger && !lang::isPrivate("cKTraeger")) lang::declarePrivate("cKTraeger", Value(std::string()));
  const bool eig = varWahr("tfEigBelNr") && feldDa(kas, "EIGBELNR");
  const bool fw = feldDa(kas, "FW_KODE");
  long gebucht = 0;
  auto waisen = waisenSuchen(kas, *buchArea, konto);
  const std::uint32_t letzte = kas.lastRec();
  for (std::uint32_t rec = 1; rec <= letzte; ++rec) {
    table::selectArea(kas.number());
    kas.goTo(rec);
    auto offen = [&] {
      return !kas.deleted() && feld(kas, "PERIODE") == periode && pad(feld(kas, "KONTONR"), 7) == konto &&
             !leer(konto) && zahl(kas, "BUCH_SNR") == 0 && !leer(feld(kas, "GKONTONR"));
    };
    if (!offen()) continue;
    // locked and read again: another instance may have posted it meanwhile
    if (!satzlock()) continue;
    kas.goTo(rec);
    if (!offen()) {
      kas.unlock();
      continue;
    }
    std::string bel = feld(kas, "BEL_NR");
    if (eig && !leer(feld(kas, "EIGBELNR"))) bel = feld(kas, "EIGBELNR");
    const bool ausgabe = feld(kas, "VZ") == "-";
    const std::string schl = feld(kas, "ST_SCHL");
    lang::setVariable("cBuchART", Value(std::string("KAS")));
    lang::setVariable("cBelNr", Value(bel));
    lang::setVariable("cBelDat", Value(feld(kas, "BEL_DAT")));
    lang::setVariable("cRechNr", Value(std::string()));
    lang::setVariable("cSplitNr", Value(std::string()));
    lang::setVariable("cKST", Value(feld(kas, "KST")));
    if (kTraeger) lang::setVariable("cKTraeger", Value(feld(kas, "KTRAEGER")));
    lang::setVariable("cStSH", Value(std::string(leer(schl) ? " " : ausgabe ? "S" : "H")));
    const std::string soll = ausgabe ? feld(kas, "GKONTONR") : konto, haben = ausgabe ? konto : feld(kas, "GKONTONR");
    lang::setVariable("cSoll", Value(soll));
    lang::setVariable("cHaben", Value(haben));
    // a journal line this line was already posted as (a run that ended
    // before the mark): the line is marked with it, not posted again
    const std::string merkmal = waisenKey(soll, haben, zahl(kas, "BETRAG"), bel, feld(kas, "BEL_DAT"));
    if (auto w = waisen.find(merkmal); w != waisen.end() && !w->second.empty()) {
      const std::uint32_t snr = w->second.front();
      w->second.erase(w->second.begin());
      kas.put("BUCH_SNR", Value(static_cast<long long>(snr)));
      kas.unlock();
      kas.commit();
      melden("Die Kassenzeile " + feld(kas, "BEL_NR") + " stand schon als Buchung " + std::to_string(snr) +
             " im Journal; sie wird nur als gebucht markiert.");
      continue;
    }
    // the line's mark goes with its journal line (absicht.h)
    BuchungsFolgen marke;
    marke.aendern(kas, {{"BUCH_SNR", BuchungsFolgen::satzNummer()}});
    folgenGeben(std::move(marke));
    const bool ok = buchAdd("", soll, haben, zahl(kas, "BETRAG"), schl, zahl(kas, "ST_BETRAG"), feld(kas, "BUCH_TEXT"),
                            fw ? feld(kas, "FW_KODE") : std::string(), fw ? zahl(kas, "FW_BETRAG") : 0.0);
    folgenZurueck();
    table::selectArea(kas.number());
    kas.goTo(rec);
    if (!ok) {
      kas.unlock();
      melden("Die Kassenzeile " + feld(kas, "BEL_NR") + " wurde nicht gebucht: " + buchAddFehler());
      break;
    }
    kas.unlock();
    kas.commit();
    ++gebucht;
  }
  table::selectArea(kas.number());
  return gebucht;
}

int KASSE_BUCH() {
  if (!leer(textVar("cEditNr"))) return 0;
  if (textVar("cSperre") == "J") {
    maske("FI PER GESPERRT");
    return 0;
  }
  if (lang::isFunction("QXMENU")) {
    const Value a = lang::callFunction("QXMENU", {Value("FI KASSE BUCHEN")});
    if (!(a.isText() && a.text() == "JA")) return 0;
  }
  return kassePosten() < 0 ? 0 : 1;
}

int Kasse_EigBelNrKorrLauf() {
  table::WorkArea& kas = satz::areaOf("KASBU", "KASSE_EIGBELNRKORRLAUF");
  table::WorkArea* buch = table::areaByAlias("BUCH");
  lang::PrivateScope scope;
  lang::declarePrivate("oProgress", lang::isFunction("QxProgressMini")
                                        ? lang::callFunction("QxProgressMini", {Value(static_cast<long long>(kas.lastRec())),
                                                                               Value("Korrigiere Belegnummern")})
                                        : Value());
  const Value fortschritt = lang::getVariable("oProgress");
  const std::string konto = kasseKonto(), key = zeilenKey();
  const bool eig = varWahr("tfEigBelNr") && feldDa(kas, "EIGBELNR");
  long korrigiert = 0;
  if (buch) {
    satz::KeepArea keep;
    table::selectArea(kas.number());
    for (kas.goTop(); !kas.eof(); kas.skip(1)) {
      const double snr = zahl(kas, "BUCH_SNR");
      if (!zeileDesKontos(kas, key) || leer(feld(kas, "GKONTONR")) || leer(konto) || snr <= 0 || snr > buch->lastRec())
        continue;
      if (fortschritt.isObject() && lang::isMemberVar(fortschritt, "nAnz2"))
        lang::objectSet(fortschritt, "nAnz2", Value(lang::objectGet(fortschritt, "nAnz2").asDouble() + 1));
      const std::string bel = eig && !leer(feld(kas, "EIGBELNR")) ? feld(kas, "EIGBELNR") : feld(kas, "BEL_NR");
      buch->goTo(static_cast<std::uint32_t>(snr));
      if (!leer(feld(*buch, "BEL_NR"))) continue;
      table::selectArea(buch->number());
      if (!satzlock()) {
        table::selectArea(kas.number());
        continue;
      }
      text(*buch, "BEL_NR", bel);
      buch->unlock();
      buch->commit();
      ++korrigiert;
      table::selectArea(kas.number());
    }
  }
  if (fortschritt.isObject()) lang::eval("oProgress:ende()");
  hinweisBox(std::to_string(korrigiert) + " Belegnummern korrigiert");
  return 0;
}

}  // namespace qx::fibu::kasse

using qx::lang::Value;
namespace k = qx::fibu::kasse;

QX_FUNCTION(KASSE_SUM) { return Value(k::KASSE_SUM(qx::lang::args::numberOr(args[0]))); }
QX_FUNCTION(KASSE_BESTAND) { return Value(k::KASSE_BESTAND()); }
QX_FUNCTION(Kasse_IterateLfdChar) { return Value(k::Kasse_IterateLfdChar()); }
QX_FUNCTION(KASSE_Nr_BelNr) { return Value(k::KASSE_Nr_BelNr()); }
QX_FUNCTION(Kasse_ResetEmask) { return Value(k::Kasse_ResetEmask()); }
QX_FUNCTION(Kasse_Save) { return k::Kasse_Save(); }
QX_FUNCTION(Kasse_SaveResetButton) { return Value(static_cast<long long>(k::Kasse_SaveResetButton())); }
QX_FUNCTION(KASSE_NR_Betrag) { return k::KASSE_NR_Betrag(); }
QX_FUNCTION(Kasse_Aendern) { return Value(k::Kasse_Aendern() ? Value(std::string("cEMBelNr")) : Value(0LL)); }
QX_FUNCTION(KASSE_BUCH) { return Value(k::KASSE_BUCH()); }
QX_FUNCTION(Kasse_EigBelNrKorrLauf) { return Value(k::Kasse_EigBelNrKorrLauf()); }
