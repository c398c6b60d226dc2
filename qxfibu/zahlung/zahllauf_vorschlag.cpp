// The proposal of the direct-debit and credit-note runs (LAST_AUTO): the
// open items of the run's side in due-date order (QXRECH order 5), one
// proposal line per qualifying item, then every account whose lines add up
// to zero or less is taken out again, and the proposal is recounted.
// KZ_1RDIF is the open amount of an item net of the discount the run's
// rule (cSkDef) grants.
//
// An item another clerk holds (RSACHBE) is left out and counted in the
// closing message: a debit must not be collected twice.  Emptying the
// proposal first (cLoeschen "J") frees the items of the removed lines that
// the clerk holds.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "basics/function/helpers/datum.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"
#include "qxfibu/zahlung/zahllauf.h"

namespace qx::fibu::zahllauf {

using lang::Value;

namespace {

using textutil::trim;

std::string menueText(const std::string& maske) {
  if (!lang::isFunction("QXMENU")) return {};
  const Value v = lang::callFunction("QXMENU", {Value(maske)});
  return v.isText() ? trim(v.text()) : std::string();
}

bool einzug(const std::string& zkode) {
  return !leer(zkode) && lang::isFunction("ifBank_Einzug") &&
         lang::callFunction("ifBank_Einzug", {Value(zkode)}).isTrue();
}

// Does the discount rule deduct the item's discount?
bool skontoAbziehen(table::WorkArea& r) {
  const std::string def = trim(textVar("cSkDef"));
  if (def == "N") return false;
  if (def == "J" && feld(r, "SK_DAT") < datkurz(textVar("cp_datum"))) return false;
  return true;
}

std::string sechsStellen(std::uint32_t n) {
  std::string s = std::to_string(n);
  return s.size() >= 6 ? s : std::string(6 - s.size(), ' ') + s;
}

// The clerk's hold on the item RECH stands on given up, unless another
// clerk holds it.
void freigeben(table::WorkArea& r, std::uint32_t n) {
  if (n == 0 || n > r.lastRec()) return;
  table::KeepArea keep;
  table::selectArea(r.number());
  r.goTo(n);
  if (r.eof() || !satzlock()) return;
  const std::string h = trim(feld(r, "RSACHBE"));
  if (h.empty() || h == trim(textVar("cp_sbnr"))) text(r, "RSACHBE", " ");
  r.unlock();
}

std::uint32_t satzNr(table::WorkArea& s) {
  const std::string t = trim(feld(s, "SATZNR"));
  const long n = t.empty() ? 0 : std::atol(t.c_str());
  return n > 0 ? static_cast<std::uint32_t>(n) : 0;
}

void indexSatznr(table::WorkArea& s) {
  table::selectArea(s.number());
  lang::callFunction("ORDCREATE", {Value(textVar("cDatei") + ".NTX"), Value(), Value("SATZNR")});
}

// A proposal line for the item RECH stands on.
void zeileSchreiben(table::WorkArea& s, table::WorkArea& r, bool gutschriftNegativ) {
  zeileAnlegen(false);
  zeileVoll(varZahl("CP_FWR") == 0 || leer(feld(r, "FW_KODE")), skontoAbziehen(r));
  if (gutschriftNegativ)
    for (const char* f : {"ZAHLUNG", "SKONTO", "FW_ZAHLUNG", "FW_SKONTO"}) geld(s, f, -zahl(s, f));
  lang::setVariable("nGesZahl", geldWert(chck(varZahl("nGesZahl") + zahl(s, "ZAHLUNG"))));
  lang::setVariable("nFwGesZahl", geldWert(chck(varZahl("nFwGesZahl") + zahl(s, "FW_ZAHLUNG"))));
  s.unlock();
}

}  // namespace

double KZ_1RDIF() {
  table::WorkArea& r = satz::areaOf("RECH", "KZ_1RDIF");
  return skontoAbziehen(r) ? chck(KZ_RDIF() - zahl(r, "SK_BETRAG")) : KZ_RDIF();
}

int LAST_AUTO() {
  table::WorkArea& r = satz::areaOf("RECH", "LAST_AUTO");
  table::WorkArea& s = satz::areaOf("SZAHL", "LAST_AUTO");
  const std::uint32_t vorher = r.eof() ? 0 : r.recno();
  lang::PrivateScope scope;
  lang::declarePrivate("cBisDat", Value(std::string(8, ' ')));
  lang::declarePrivate("cDatArt", Value(std::string("F")));
  lang::declarePrivate("cSkDef", Value(std::string("J")));
  lang::declarePrivate("cGUT_JN", Value(std::string("N")));
  lang::declarePrivate("cVKontonr", Value(std::string(7, ' ')));
  lang::declarePrivate("cBKontonr", Value(std::string(7, ' ')));
  lang::declarePrivate("nMaxBetrag", Value(0));
  lang::declarePrivate("cLoeschen", Value(std::string("N")));
  lang::declarePrivate("nAnzDat", Value(0));
  lang::setVariable("n_lkey", Value(0));
  if (lang::isFunction("QXEMASK"))
    lang::callFunction("QXEMASK", {Value("FI LD AUTO " + trim(textVar("cRechFArt"))), Value("/ESC=on")});
  if (lkey() == 27) return 0;
  // the proposal emptied first; the items of its lines are free again
  if (trim(textVar("cLoeschen")) == "J") {
    table::selectArea(s.number());
    for (s.goTop(); !s.eof(); s.skip(1))
      if (!s.deleted()) freigeben(r, satzNr(s));
    table::selectArea(s.number());
    s.zap();
    indexSatznr(s);
    lang::setVariable("nGesZahl", geldWert(0));
    lang::setVariable("nFwGesZahl", geldWert(0));
  }
  if (leer(textVar("cBKontonr"))) lang::setVariable("cBKontonr", Value(textVar("cVKontonr")));
  const std::string vk = pad(textVar("cVKontonr"), 7), bk = pad(textVar("cBKontonr"), 7);
  const std::string rechArt = textVar("cRechArt"), rechFArt = textVar("cRechFArt");
  const std::string bisDat = textVar("cBisDat"), datArt = trim(textVar("cDatArt")), gut = trim(textVar("cGUT_JN"));
  const std::string fakt = textVar("cFactoring");
  const double maxBetrag = varZahl("nMaxBetrag");
  const std::string sb = trim(textVar("cp_sbnr"));
  long fremd = 0;
  // the first pass over the side's items by due date
  table::selectArea(r.number());
  r.setOrder(5);
  r.seek(Value(rechArt));
  for (; !r.eof() && feld(r, "ART") == pad(rechArt, 1); r.skip(1)) {
    const std::string konto = pad(feld(r, "KONTONR"), 7);
    if (!leer(vk) && (konto < vk || konto > bk)) continue;
    const std::uint32_t rec = r.recno();
    {
      table::KeepArea keep;
      table::selectArea(s.number());
      s.seek(Value(sechsStellen(rec)));
      if (!s.eof() && feld(s, "SATZNR") == sechsStellen(rec)) continue;
    }
    const std::string zkode = feld(r, "ZKODE");
    if (varWahr("tfFactoring") && lang::isFunction("factoring")) {
      const bool verkauft = lang::callFunction("factoring", {}).isTrue();
      table::selectArea(r.number());
      r.goTo(rec);
      if (verkauft) continue;
    }
    if (!leer(fakt) && !leer(zkode) && fakt.find(trim(zkode)) != std::string::npos) continue;
    if (datArt == "F" && !leer(bisDat) && feld(r, "FRIST") > bisDat) break;
    if (datArt == "S" && (leer(feld(r, "SK_DAT")) || (!leer(bisDat) && feld(r, "SK_DAT") > bisDat))) continue;
    const std::string fart = feld(r, "FART");
    if (gut == "M" && fart == "G" && !einzug(zkode)) continue;
    if ((gut == "J" || gut == "M") && fart == "R" && !einzug(zkode)) continue;
    if ((gut == "J" || gut == "M") && fart != "R" && fart != "G") continue;
    if (gut != "J" && gut != "M" && (fart != pad(rechFArt, 1) || !einzug(zkode))) continue;
    if (feld(r, "GESPERRT") == "J" || KZ_1RDIF() <= 0) continue;
    // an item another clerk holds is his: collected twice otherwise
    const std::string halter = trim(feld(r, "RSACHBE"));
    if (!halter.empty() && halter != sb) {
      ++fremd;
      continue;
    }
    const bool gutschrift = fart == "G" && (gut == "J" || gut == "M");
    if (leer(feld(r, "SAMMKENN")) && !gutschrift && bankDatenFehlen("BANK", Value(konto))) {
      table::selectArea(r.number());
      r.goTo(rec);
      if (menueText("FI KEIN BANK") == "E") {
        table::selectArea(s.number());
        if (vorher) r.goTo(vorher);
        return 6;
      }
      continue;
    }
    table::selectArea(r.number());
    r.goTo(rec);
    if (maxBetrag > 0 && maxBetrag < varZahl("nGesZahl") + KZ_1RDIF()) continue;
    // the item reserved under its lock (a clerk who took it meanwhile keeps it)
    if (!lockrech(1)) {
      ++fremd;
      continue;
    }
    zeileSchreiben(s, r, gutschrift);
    table::selectArea(r.number());
    r.goTo(rec);
  }
  // the second pass: lines without item go, accounts of zero or less go
  table::selectArea(s.number());
  s.setOrder(0);
  for (s.goTop(); !s.eof(); s.skip(1))
    if (!s.deleted() && leer(feld(s, "SATZNR"))) s.deleteRecord();
  std::vector<std::pair<std::string, std::uint32_t>> zeilen;
  for (s.goTop(); !s.eof(); s.skip(1))
    if (!s.deleted()) zeilen.emplace_back(feld(s, "VERBAND") + feld(s, "KONTONR"), s.recno());
  std::stable_sort(zeilen.begin(), zeilen.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < zeilen.size();) {
    std::size_t j = i;
    double summe = 0;
    for (; j < zeilen.size() && zeilen[j].first == zeilen[i].first; ++j) {
      s.goTo(zeilen[j].second);
      summe = chck(summe + zahl(s, "ZAHLUNG"));
    }
    if (summe <= 0)
      for (std::size_t k = i; k < j; ++k) {
        s.goTo(zeilen[k].second);
        freigeben(r, satzNr(s));
        table::selectArea(s.number());
        s.deleteRecord();
      }
    i = j;
  }
  s.pack();
  indexSatznr(s);
  double ges = 0, fwGes = 0;
  long anzahl = 0;
  s.setOrder(1);
  for (s.goTop(); !s.eof(); s.skip(1)) {
    if (s.deleted()) continue;
    ++anzahl;
    ges += zahl(s, "ZAHLUNG");
    fwGes += zahl(s, "FW_ZAHLUNG");
  }
  s.goTop();
  lang::setVariable("nAnzDat", Value(static_cast<double>(anzahl)));
  lang::setVariable("nGesZahl", geldWert(chck(ges)));
  lang::setVariable("nFwGesZahl", geldWert(chck(fwGes)));
  lang::declarePrivate("nKZFremd", Value(static_cast<double>(fremd)));
  menueText("FI KZ ZAHL");
  if (fremd > 0)
    sepa::meldung(fremd == 1 ? std::string("1 Posten wird von einem anderen Sachbearbeiter gehalten und wurde nicht "
                                           "vorgeschlagen.")
                             : std::to_string(fremd) +
                                   " Posten werden von einem anderen Sachbearbeiter gehalten und wurden nicht vorgeschlagen.");
  if (vorher) r.goTo(vorher);
  return 7;
}

}  // namespace qx::fibu::zahllauf

namespace {
namespace zl = qx::fibu::zahllauf;
}  // namespace

QX_FUNCTION(KZ_1RDIF) { return qx::fibu::geldWert(zl::KZ_1RDIF()); }
QX_FUNCTION(LAST_AUTO) { return qx::lang::Value(zl::LAST_AUTO()); }
