// The posting of a batch payment (StpZahl_verbuch) and its completion after
// a kill (QxStapelNachholen); the form's over-payment step DS_Uzahl, its
// booking-text step ds_text and its display column zahl_sonstiges.
//
// Division of this file:
//   1. the allocation file: layout, writing, reading
//   2. the reservation of the items and the checks before the first write
//   3. one allocation line booked as a unit
//   4. the over-payment and the payment line
//   5. StpZahl_verbuch, QxStapelNachholen
//   6. the form's steps
//
// Per line of the allocation the journal gets, in this order: the cash
// discount over the item's tax keys (cRechArt + "S"), each rebate line
// (cRechArt + "%"), the payment share (cRechArt + "A", no accounts), the
// clearing (cRechArt + "C" invoice, "D" payment item, "B" other item, no
// accounts) and the exchange-rate difference (KursBuch).  The item's
// settlement, its payment-history line, its change-journal line, its move
// into the archive once nothing is open go with the line's last journal
// line; up to 50 lines are one booking group (BuchungsGruppe), written
// whole or not at all, and marked booked in the allocation file after it.
// All lines form one split with the payment line the booking mask writes
// afterwards.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/waehrung.h"
#include "qxfibu/zahlung/rdif.h"
#include "qxfibu/zahlung/stapel.h"
#include "qxfibu/zahlung/zahlung.h"

namespace qx::fibu {

using lang::Value;

namespace {

// ---- 1. the allocation file ----------------------------------------------------------
//
// QXSTZ_<voucher>.DBF in the company folder (the voucher number with every
// character but letters and digits as "_", a suffix _1 ... _98 when that
// name is taken), written whole before the posting's first journal line
// and removed once the posting and its payment line are complete:
//   SATZART C1   "Z" an allocation line, "R" a rebate line, "K" the header
//                (written last: a file without it was never posted from)
//   ERLEDIGT C1  "Z": "J" booked (set once the line's group is written),
//                "X" passed over (its item was no longer open for it);
//                "K": "J" the over-payment booked
//   SATZNR ... KURSDIF   the allocation line as ZWI held it
//   FART NUMMER RAB_KTONR RAB_BETRAG FW_RABBETR KST   a rebate line
//   NUMMER (header)      the over-payment item's number, chosen before
//   SPLITNR (header)     the split number, written after the first line
//   BUCHAB (header)      the journal's last record before the posting
//   KOPF, KOPF2 (header) the booking's variables: "name=" followed by "C"
//                and a text or "N" and a number, separated by 0x1E
// The file is held open exclusively by the program posting from it, also
// after the posting until its next batch payment or booking-mask start, so
// no one else completes a posting while its payment line is being written.
const char* const kKopfVariablen[] = {"cPeriode", "cBuchArt", "cRechArt", "cKontoNr", "cSoll",   "cHaben",
                                      "nBetrag",  "cSteuer",  "nStBetrag", "cStSH",   "cBuchText", "c2BuchText",
                                      "cFKode",   "nFBetrag", "cBelNr",   "cBelDat",  "CP_FWR",  "nUZahl",
                                      "cUzahlKTO", "cKST",    "CP_SBNR"};
constexpr const char* kAlias = "STPZ";
// Lines booked as one group (one write through to the disk for them all).
constexpr std::size_t kZeilenJeGruppe = 50;
constexpr const char* kReserve = "STPRECH";

Value struktur() {
  auto c = [](const char* n, int w) { return Value::array({Value(n), Value("C"), Value(w), Value(0)}); };
  auto n = [](const char* n) { return Value::array({Value(n), Value("N"), Value(14), Value(2)}); };
  return Value::array({c("SATZART", 1), c("ERLEDIGT", 1), c("SATZNR", 6), c("KONTONR", 7), n("ZAHLUNG"),
                       n("SKONTO"), n("AUSGL"), n("RABATT"), c("LFDNR", 12), n("FW_ZAHLUNG"), n("FW_SKONTO"),
                       n("FW_AUSGL"), n("FW_RABATT"), n("KURSDIF"), c("FART", 1), c("NUMMER", 15), c("RAB_KTONR", 7),
                       n("RAB_BETRAG"), n("FW_RABBETR"), c("KST", 8), c("SPLITNR", 5),
                       Value::array({Value("BUCHAB"), Value("N"), Value(10), Value(0)}), c("KOPF", 254), c("KOPF2", 254)});
}

std::string nativ(const std::string& p) {
  if (!p.empty() && p[0] == '/') return p;
  const os::MappedPath m = os::toNativePath(p);
  return m.ok() ? m.path : p;
}

std::string kopfText() {
  std::string s;
  for (const char* n : kKopfVariablen) {
    Value v;
    if (!lang::tryGetVariable(n, v)) continue;
    s += std::string(n) + "=";
    if (v.isNumber()) {
      char b[48];
      std::snprintf(b, sizeof b, "N%.6f", v.asDouble());
      s += b;
    } else {
      s += "C" + textVon(v);
    }
    s += '\x1e';
  }
  return s;
}

std::vector<std::pair<std::string, Value>> kopfLesen(table::WorkArea& a) {
  const std::string s = feld(a, "KOPF") + feld(a, "KOPF2");
  std::vector<std::pair<std::string, Value>> r;
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t e = s.find('\x1e', i);
    if (e == std::string::npos) break;
    const std::string t = s.substr(i, e - i);
    i = e + 1;
    const std::size_t g = t.find('=');
    if (g == std::string::npos || g + 1 >= t.size()) continue;
    const std::string w = t.substr(g + 2);
    r.emplace_back(t.substr(0, g), t[g + 1] == 'N' ? geldWert(std::strtod(w.c_str(), nullptr)) : Value(w));
  }
  // a number as the posting variables hold it: CP_FWR is whole
  for (auto& [n, v] : r)
    if (textutil::trim(n) == "CP_FWR" && v.isNumber()) v = Value(static_cast<int>(v.asDouble()));
  return r;
}

// The file's name for the voucher number: the first free of the base name
// and its suffixes.
std::string dateiName(const std::string& belNr) {
  std::string b;
  for (char ch : textutil::trim(belNr)) b += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  b = "QXSTZ_" + b.substr(0, 15);
  const std::string ordner = nativ(firmaVerzeichnis());
  for (int i = 0; i < 99; ++i) {
    const std::string n = i == 0 ? b : b + "_" + std::to_string(i);
    if (!std::filesystem::exists(std::filesystem::path(ordner) / (n + ".DBF"))) return n;
  }
  return b;
}

struct Rabatt {
  std::string konto, kst;
  double betrag = 0, fw = 0;
};
using Rabatte = std::multimap<std::string, Rabatt>;  // FART + NUMMER

Rabatte rabatteLesen(table::WorkArea& a) {
  Rabatte r;
  for (a.goTop(); !a.eof(); a.skip(1))
    if (feld(a, "SATZART") == "R")
      r.emplace(feld(a, "FART") + feld(a, "NUMMER"),
                Rabatt{feld(a, "RAB_KTONR"), feld(a, "KST"), zahl(a, "RAB_BETRAG"), zahl(a, "FW_RABBETR")});
  return r;
}

// The allocation written from ZWI (lines with an amount) and RGRT (rebate
// lines with an amount and an account), the header last; flushed.  False
// when the file cannot be made.
bool dateiSchreiben(const std::string& uzNummer) {
  std::string datei = dateiName(varText("cBelNr"));
  closedbf(kAlias);
  if (CreateDBFTemp(datei, std::string(kAlias), struktur(), Value(""), firmaVerzeichnis()) != 0) return false;
  table::WorkArea* a = table::areaByAlias(kAlias);
  if (!a) return false;
  table::WorkArea& zwi = satz::areaOf("ZWI", "STPZAHL_VERBUCH");
  std::set<std::string> posten;  // FART + NUMMER of the items with a rebate
  table::WorkArea& rech = satz::areaOf("RECH", "STPZAHL_VERBUCH");
  const std::uint32_t rechStand = rech.recno();
  for (zwi.goTop(); !zwi.eof(); zwi.skip(1)) {
    if (zwi.deleted()) continue;
    const bool betrag = zahl(zwi, "ZAHLUNG") != 0 || zahl(zwi, "AUSGL") != 0 || zahl(zwi, "SKONTO") != 0 ||
                        zahl(zwi, "RABATT") != 0;
    const long satznr = std::atol(feld(zwi, "SATZNR").c_str());
    if (!betrag || satznr <= 0) continue;
    table::selectArea(a->number());
    satzadd();
    text(*a, "SATZART", "Z");
    for (const char* f : {"SATZNR", "KONTONR", "LFDNR"}) text(*a, f, feld(zwi, f));
    // the item's kind and number, by which a booked line is found again
    if (static_cast<std::uint32_t>(satznr) <= rech.lastRec()) {
      rech.goTo(static_cast<std::uint32_t>(satznr));
      text(*a, "FART", feld(rech, "FART"));
      text(*a, "NUMMER", feld(rech, "NUMMER"));
    }
    for (const char* f : {"ZAHLUNG", "SKONTO", "AUSGL", "RABATT", "FW_ZAHLUNG", "FW_SKONTO", "FW_AUSGL", "FW_RABATT", "KURSDIF"})
      geld(*a, f, zahl(zwi, f));
    a->unlock();
    if (zahl(zwi, "RABATT") != 0 && static_cast<std::uint32_t>(satznr) <= rech.lastRec()) {
      rech.goTo(static_cast<std::uint32_t>(satznr));
      posten.insert(feld(rech, "FART") + feld(rech, "NUMMER"));
    }
  }
  if (rechStand) rech.goTo(rechStand);
  if (table::WorkArea* rgrt = table::areaByAlias("RGRT"))
    for (rgrt->goTop(); !rgrt->eof(); rgrt->skip(1)) {
      if (rgrt->deleted() || zahl(*rgrt, "RAB_BETRAG") == 0 || leerWeiss(feld(*rgrt, "RAB_KTONR"))) continue;
      if (!posten.count(feld(*rgrt, "FART") + feld(*rgrt, "NUMMER"))) continue;
      table::selectArea(a->number());
      satzadd();
      text(*a, "SATZART", "R");
      for (const char* f : {"FART", "NUMMER", "RAB_KTONR", "KST"}) text(*a, f, feld(*rgrt, f));
      geld(*a, "RAB_BETRAG", zahl(*rgrt, "RAB_BETRAG"));
      geld(*a, "FW_RABBETR", zahl(*rgrt, "FW_RABBETR"));
      a->unlock();
    }
  table::selectArea(a->number());
  satzadd();
  text(*a, "SATZART", "K");
  text(*a, "NUMMER", uzNummer);
  a->put("BUCHAB", Value(static_cast<double>(satz::areaOf("BUCH", "STPZAHL_VERBUCH").lastRec())));
  const std::string k = kopfText();
  text(*a, "KOPF", k.substr(0, 254));
  text(*a, "KOPF2", k.size() > 254 ? k.substr(254, 254) : std::string());
  a->unlock();
  if (k.size() > 508) return false;
  a->flush();
  return true;
}

std::uint32_t kopfSatz(table::WorkArea& a) {
  for (std::uint32_t n = a.lastRec(); n >= 1; --n) {
    a.goTo(n);
    if (!a.eof() && feld(a, "SATZART") == "K") return n;
  }
  return 0;
}

void dateiEntfernen() {
  table::WorkArea* a = table::areaByAlias(kAlias);
  if (!a) return;
  const std::string p = nativ(a->path());
  closedbf(kAlias);
  std::error_code ec;
  std::filesystem::remove(p, ec);
}

// ---- 2. reservation and checks ---------------------------------------------------------

Value menue(const std::string& maske) {
  if (lang::isFunction("QXMENU")) return lang::callFunction("QXMENU", {Value(maske)});
  return Value();
}
void hinweis(const std::string& text) {
  if (lang::isFunction("QxMsgBox")) lang::callFunction("QxMsgBox", {Value(text)});
  else QxError(text);
}

double zeilenSumme(table::WorkArea& z, bool mitKursdif) {
  return zahl(z, "ZAHLUNG") + zahl(z, "SKONTO") + zahl(z, "AUSGL") + zahl(z, "RABATT") +
         (mitKursdif ? zahl(z, "KURSDIF") : 0);
}

// Does the item RECH stands on (locked, read afresh) still take the line?
// Not when it is gone (another item in its place, or archived) or when the
// line settles more than is open of it now.
bool nimmtZeile(table::WorkArea& r, table::WorkArea& z) {
  if (r.eof() || r.deleted() || feld(r, "KONTONR") != feld(z, "KONTONR")) return false;
  const bool fw = varZahl("CP_FWR") > 0 && !leerWeiss(feld(r, "FW_KODE"));
  const double summe = zeilenSumme(z, fw);
  if (chck(summe) <= 0) return true;
  return chck(zahlung::DZ_RDIF(r) - summe) >= 0;
}

// The items of the allocation held by a second handle of the open items
// from the checks until each one's line is booked: nobody settles them in
// between.  The locks are taken in record order, so two postings over the
// same items never wait for each other crosswise.
class Reservierung {
 public:
  ~Reservierung() { freigeben(); }
  bool oeffnen() {
    closedbf(kReserve);
    opendbf("QXRECH", kReserve, {}, false);
    area_ = table::areaByAlias(kReserve);
    return area_ != nullptr;
  }
  void sperren(std::uint32_t n) {
    satz::KeepArea keep;
    table::selectArea(area_->number());
    area_->goTo(n);
    if (!area_->eof() && !area_->isLocked(n) && !area_->rlock(n)) satzlockOderAbbruch();
  }
  // Released just before the posting's own handle locks it.
  void abgeben(std::uint32_t n) {
    if (area_ && area_->isLocked(n)) area_->runlock(n);
  }
  void freigeben() {
    if (area_) closedbf(kReserve);
    area_ = nullptr;
  }

 private:
  table::WorkArea* area_ = nullptr;
};

// The number of the over-payment item: the voucher number, else its first
// free suffix "/1" ... "/100"; "" when all are taken.
std::string ueberzahlNummer() {
  const std::string art = varText("cRechArt"), konto = pad(varText("cKontoNr"), 7);
  auto belegt = [&](const std::string& nr) {
    table::WorkArea& r = satz::areaOf("RECH", "STPZAHL_VERBUCH");
    satz::KeepArea keep;
    const std::string key = art + pad(nr, 15) + "Z" + konto;
    const Value v = QXSEEK("RECH", 1, Value(key));
    return !(v.isText() && v.text() == kEofMarker) && !r.eof() &&
           feld(r, "ART") + feld(r, "NUMMER") + feld(r, "FART") + feld(r, "KONTONR") == key;
  };
  std::string nr = textutil::trim(varText("cBelNr"));
  if (!belegt(nr)) return nr;
  for (int n = 1; n <= 100; ++n) {
    // a number that already ends in "/n" loses that suffix and tries the next
    const std::string suffix = "/" + std::to_string(n);
    if (nr.size() > suffix.size() && nr.compare(nr.size() - suffix.size(), suffix.size(), suffix) == 0) {
      nr.erase(nr.size() - suffix.size());
      continue;
    }
    const std::string kandidat = textutil::trim(nr).substr(0, 15) + suffix;
    if (!belegt(kandidat)) return kandidat;
  }
  return {};
}

// A record of the allocation file changed at once, and (unless the caller
// flushes several at the end) on the disk.
void markieren(table::WorkArea& a, std::uint32_t satz, const std::vector<std::pair<std::string, Value>>& werte,
               bool flush = true) {
  satz::KeepArea keep;
  table::selectArea(a.number());
  a.goTo(satz);
  satzlockOderAbbruch();
  for (const auto& [n, v] : werte) a.put(n, v);
  a.unlock();
  if (flush) a.flush();
}

// Does the journal hold a line of the posting's split with one of the
// kinds for the item (blank: any item)?  A line's group is booked whole or
// not at all, so one of its lines shows it booked.
bool imJournal(const std::string& splitNr, const std::string& nummer, const std::vector<std::string>& arten) {
  const long ab = std::atol(splitNr.c_str());
  if (ab <= 0) return false;
  table::WorkArea& buch = satz::areaOf("BUCH", "STPZAHL_VERBUCH");
  satz::KeepArea keep;
  const std::string split = pad(splitNr, 5), bel = pad(varText("cBelNr"), 15);
  for (std::uint32_t n = static_cast<std::uint32_t>(ab), ende = buch.lastRec(); n <= ende; ++n) {
    buch.goTo(n);
    if (buch.eof() || feld(buch, "SPLITNR") != split || feld(buch, "BEL_NR") != bel) continue;
    if (!nummer.empty() && feld(buch, "RECH_NR") != pad(nummer, 15)) continue;
    if (std::find(arten.begin(), arten.end(), feld(buch, "ART")) != arten.end()) return true;
  }
  return false;
}

// ---- 3. one allocation line ------------------------------------------------------------

std::string rechKode(table::WorkArea& r) {
  const std::string k = feld(r, "FW_KODE");
  return leerWeiss(k) ? varText("cFKode") : k;
}

// What a booked line's mark in the allocation file gets.
struct Marke {
  std::uint32_t satz;
  double skonto, fwSkonto;
};

// Plans the allocation line the file stands on (its item locked by the
// caller, RECH on it) into the caller's booking group: its journal lines
// with the item's settlement as their follow-ups.  Its mark goes to
// `marken`, written once the group is.  A discount that cannot be split is
// noted in `skontoFehler`.
void zeileBuchen(table::WorkArea& stpz, table::WorkArea& r, const Rabatte& rabatte, bool& skontoFehler,
                 std::vector<Marke>& marken) {
  const std::string art = varText("cRechArt"), konto = varText("cKontoNr");
  const std::string fart = feld(r, "FART"), nummer = feld(r, "NUMMER");
  const double sign = fart == "R" ? 1 : -1;
  const bool fw = varZahl("CP_FWR") > 0 && !leerWeiss(feld(r, "FW_KODE"));
  double zahlung = zahl(stpz, "ZAHLUNG"), skonto = zahl(stpz, "SKONTO"), ausgl = zahl(stpz, "AUSGL");
  double rabatt = zahl(stpz, "RABATT"), kursdif = fw ? zahl(stpz, "KURSDIF") : 0;
  double fwZahlung = zahl(stpz, "FW_ZAHLUNG"), fwSkonto = zahl(stpz, "FW_SKONTO"), fwAusgl = zahl(stpz, "FW_AUSGL");
  const double fwRabatt = zahl(stpz, "FW_RABATT");
  const std::string lfdnr = feld(stpz, "LFDNR");
  lang::setVariable("cRechNr", Value(nummer));
  lang::setVariable("cRechFart", Value(fart));
  table::WorkArea& split = satz::areaOf("SPLIT", "STPZAHL_VERBUCH");
  table::WorkArea& altr = satz::areaOf("ALTR", "STPZAHL_VERBUCH");
  table::WorkArea& alts = satz::areaOf("ALTS", "STPZAHL_VERBUCH");
  table::WorkArea& buch = satz::areaOf("BUCH", "STPZAHL_VERBUCH");

  // what goes with the line's last journal line
  const std::uint32_t satznr = r.recno();
  auto folgen = [&] {
    r.goTo(satznr);
    BuchungsFolgen f;
    const double bisSons = zahl(r, "BIS_SONS") + rabatt + kursdif;
    std::vector<std::pair<std::string, Value>> w = {{"BIS_GUT", geldWert(zahl(r, "BIS_GUT") + ausgl)},
                                                    {"BIS_SKONTO", geldWert(zahl(r, "BIS_SKONTO") + skonto)},
                                                    {"BIS_ZAHL", geldWert(zahl(r, "BIS_ZAHL") + zahlung)},
                                                    {"BIS_SONS", geldWert(bisSons)}};
    if (fw) {
      w.push_back({"FW_BIS_SON", geldWert(zahl(r, "FW_BIS_SON") + fwAusgl + fwRabatt)});
      w.push_back({"FW_BIS_SKO", geldWert(zahl(r, "FW_BIS_SKO") + fwSkonto)});
      w.push_back({"FW_BIS_ZAH", geldWert(zahl(r, "FW_BIS_ZAH") + fwZahlung)});
    }
    table::selectArea(r.number());
    f.historie(zahlung, skonto, ausgl, rabatt, lfdnr);
    f.aendern(r, w, "QXRECH.DBF", "A", "Rg./Gut " + fart + " " + nummer + " KTO " + feld(r, "KONTONR"));
    const double offen = chck(zahl(r, "BETRAG") - (zahl(r, "BIS_ZAHL") + zahlung + zahl(r, "BIS_SKONTO") + skonto +
                                                   zahl(r, "BIS_GUT") + ausgl + bisSons));
    if (offen == 0) f.verschieben(r, split, altr, alts, true);
    return f;
  };

  // the line's journal lines, in their order; each answers whether it wrote
  std::vector<std::function<bool()>> zeilen;
  if (skonto != 0)
    zeilen.push_back([&] {
      table::selectArea(r.number());
      if (BuchSkontoSplit(skonto * sign, fwSkonto * sign, "", art + "S", "Skonto")) return true;
      skontoFehler = true;
      skonto = 0;
      fwSkonto = 0;
      return false;
    });
  if (rabatt != 0) {
    auto [von, bis] = rabatte.equal_range(fart + nummer);
    for (auto it = von; it != bis; ++it) {
      const Rabatt& rb = it->second;
      zeilen.push_back([&, rb] {
        table::WorkArea& kto = satz::areaOf("KTO", "STPZAHL_VERBUCH");
        QXSEEK("KTO", 1, Value(pad(rb.konto, 7)));
        const bool da = !kto.eof() && feld(kto, "KONTONR") == pad(rb.konto, 7);
        lang::setVariable("cKST", Value(da && feld(kto, "KST_JN") == "J" ? rb.kst : std::string()));
        const std::string st = art + (da ? pad(feld(kto, "STEUERART"), 1) : std::string(" "));
        table::selectArea(r.number());
        return BuchSplit(rb.betrag * sign, rb.fw * sign, rb.konto, art + "%", da ? feld(kto, "KONTOBEZ") : std::string(),
                         st == "DV" || st == "KM", false, 6);
      });
    }
  }
  const std::string waehrung = rechKode(r);
  if (zahlung != 0)
    zeilen.push_back([&] {
      lang::setVariable("cKST", Value(std::string()));
      table::selectArea(buch.number());
      return buchAdd(art + "A", "", "", zahlung, "", 0, "Zahlung KTO " + konto, waehrung, fwZahlung);
    });
  if (ausgl != 0)
    zeilen.push_back([&] {
      lang::setVariable("cKST", Value(std::string()));
      const char* k = fart == "R" ? "C" : fart == "Z" ? "D" : "B";
      const std::string t = fart == "R" ? "Rg.-Ausgleich KTO " : fart == "Z" ? "Zahl-Ausgleich KTO " : "Gut-Ausgleich KTO ";
      table::selectArea(buch.number());
      return buchAdd(art + k, "", "", ausgl, "", 0, t + konto, waehrung, fwAusgl);
    });
  if (kursdif != 0) {
    const KursBuchung kb = KursBuchEntscheiden(feld(r, "ART"), fart, kursdif);
    const WaehrungsKonten k = waehrungsKonten(feld(r, "FW_KODE"));
    if (kb.buchen && !leer(kb.gewinn ? k.gewinn : k.verlust))
      zeilen.push_back([&] {
        table::selectArea(r.number());
        return KursBuch(kursdif);
      });
    else
      KursBuch(kursdif);  // names the missing account in the error log
  }

  zeilenMitFolgen(zeilen, folgen, r, buch);
  marken.push_back({stpz.recno(), skonto, fwSkonto});
  if (table::WorkArea* zwi = table::areaByAlias("ZWI"); zwi && skontoFehler) {
    // the discount that could not be split leaves the work table's line too
    satz::KeepArea keep;
    table::selectArea(zwi->number());
    if (zwi->order() != 1) zwi->setOrder(1);
    if (zwi->seek(Value(feld(stpz, "SATZNR"))) && !zwi->eof() && satzlock()) {
      geld(*zwi, "SKONTO", 0);
      geld(*zwi, "FW_SKONTO", 0);
      zwi->unlock();
    }
  }
}

}  // namespace

void zeilenMitFolgen(const std::vector<std::function<bool()>>& zeilen, const std::function<BuchungsFolgen()>& folgen,
                     table::WorkArea& rech, table::WorkArea& buch) {
  bool gegeben = false;
  for (std::size_t i = 0; i < zeilen.size(); ++i) {
    if (i + 1 == zeilen.size()) {
      folgenGeben(folgen());
      gegeben = true;
    }
    zeilen[i]();
  }
  lang::setVariable("cKST", Value(std::string()));
  // no line took the follow-ups (a line of rebates without rebate lines, a
  // failed discount alone, a refused last line): they are written as a
  // unit of the group
  if (!gegeben || folgenZurueck()) {
    table::selectArea(rech.number());
    folgenSchreiben(folgen(), buch.eof() ? 0 : buch.recno());
  }
}

namespace {

// ---- 4. over-payment and payment line ----------------------------------------------------

bool ueberzahlungBuchen(table::WorkArea& stpz, std::uint32_t kopf, bool nachholen) {
  const double uz = varZahl("nUZahl");
  stpz.goTo(kopf);
  if (uz <= 0 || feld(stpz, "ERLEDIGT") == "J") return true;
  const std::string art = varText("cRechArt"), konto = pad(varText("cKontoNr"), 7), fKode = varText("cFKode");
  if (nachholen && imJournal(varText("cSplitNr"), "", {art + "\x9A", art == "K" ? "KV" : "DV"})) {
    markieren(stpz, kopf, {{"ERLEDIGT", Value("J")}});
    return true;
  }
  const std::string uzKonto = varText("cUzahlKTO"), datum = varText("cBelDat");
  table::WorkArea& buch = satz::areaOf("BUCH", "STPZAHL_VERBUCH");
  table::WorkArea& kto = satz::areaOf("KTO", "STPZAHL_VERBUCH");
  const double fwBetrag = leerWeiss(fKode) ? 0 : Akt2FWR(uz, fKode, datum);
  BuchungsGruppe gruppe;
  BuchungsFolgen f;
  lang::setVariable("cKST", Value(std::string()));
  bool gut = false;
  if (leerWeiss(uzKonto)) {
    // a new open payment item of the account
    const std::string nummer = feld(stpz, "NUMMER");
    std::string suchkode;
    {
      satz::KeepArea keep;
      QXSEEK("KTO", 1, Value(konto));
      if (!kto.eof() && feld(kto, "KONTONR") == konto) suchkode = feld(kto, "SUCHKODE");
    }
    table::WorkArea* sKto = table::areaByAlias("S_KTO");
    const std::string sArt = sKto && !sKto->eof() ? feld(*sKto, "ART") : std::string();
    table::WorkArea& r = satz::areaOf("RECH", "STPZAHL_VERBUCH");
    std::vector<std::pair<std::string, Value>> w = {
        {"ART", Value(art)},           {"FART", Value("Z")},      {"KONTONR", Value(konto)},
        {"NUMMER", Value(nummer)},     {"DATUM", Value(datum)},   {"SACHBE", Value(varText("CP_SBNR"))},
        {"BETRAG", geldWert(uz)},      {"SUCHKODE", Value(suchkode)},
        {"GKONTONR", Value(sArt == "K" || sArt == "D" ? varText("cHaben") : varText("cSoll"))}};
    if (!leerWeiss(fKode)) {
      w.push_back({"FW_BETRAG", geldWert(fwBetrag)});
      w.push_back({"FW_KODE", Value(fKode)});
    }
    f.anhaengen(r, w, "QXRECH.DBF", "N", "\x9A" "berzahl Z " + nummer + " KTO " + konto);
    folgenGeben(std::move(f));
    lang::setVariable("cRechNr", Value(nummer));
    table::selectArea(buch.number());
    gut = buchAdd(art + "\x9A", "", "", uz, "", 0, "\x9A" "berzahlung KTO " + textutil::trim(konto), fKode, fwBetrag);
  } else {
    // booked to the clerk's account, with its tax; the payment line keeps
    // its own tax side afterwards
    const std::string stSH = varText("cStSH");
    std::string schl;
    {
      satz::KeepArea keep;
      QXSEEK("KTO", 1, Value(pad(uzKonto, 7)));
      if (!kto.eof() && feld(kto, "KONTONR") == pad(uzKonto, 7)) schl = feld(kto, "STEUER");
    }
    const double st = ErmSteuer(schl, uz);
    const bool kreditor = art == "K";
    lang::setVariable("cStSH", Value(kreditor ? "S" : "H"));
    lang::setVariable("cRechNr", Value(std::string()));
    table::selectArea(buch.number());
    gut = buchAdd(kreditor ? "KV" : "DV", kreditor ? uzKonto : konto, kreditor ? konto : uzKonto, uz, schl, chck(st),
                  "\x9A" "berzahl ohne OP", fKode, leerWeiss(fKode) ? 0 : fwBetrag);
    lang::setVariable("cStSH", Value(stSH));
  }
  if (folgenZurueck() || !gut) return false;
  if (!gruppe.schreiben()) return false;
  markieren(stpz, kopf, {{"ERLEDIGT", Value("J")}});
  return true;
}

// The payment's own journal line as the booking mask writes it, unless the
// journal holds it already: kind first letter of the booking kind + "Z"
// with the posting's split number.
bool zahlungsZeileNachholen(const std::string& splitNr, std::uint32_t buchAb) {
  if (chck(varZahl("nBetrag")) == 0) return true;
  table::WorkArea& buch = satz::areaOf("BUCH", "STPZAHL_VERBUCH");
  const std::string art = varText("cBuchArt").substr(0, 1) + "Z", bel = pad(varText("cBelNr"), 15);
  {
    satz::KeepArea keep;
    for (std::uint32_t n = buchAb + 1, ende = buch.lastRec(); n <= ende; ++n) {
      buch.goTo(n);
      if (buch.eof() || feld(buch, "ART") != art || feld(buch, "BEL_NR") != bel) continue;
      if (leerWeiss(splitNr) || feld(buch, "SPLITNR") == pad(splitNr, 5)) return true;
    }
  }
  lang::setVariable("cSplitNr", Value(leerWeiss(splitNr) ? std::string("START") : splitNr));
  lang::setVariable("cRechNr", Value(std::string()));
  table::selectArea(buch.number());
  return buchAdd(art, varText("cSoll"), varText("cHaben"), varZahl("nBetrag"), varText("cSteuer"), varZahl("nStBetrag"),
                 pad(varText("cBuchText"), 30) + varText("c2BuchText"), varText("cFKode"), varZahl("nFBetrag"));
}

// The split number of a posting whose header lacks it: the first journal
// line of its voucher with a split number after `ab` (the journal's end
// when the posting began).
std::string splitAusJournal(std::uint32_t ab) {
  table::WorkArea& buch = satz::areaOf("BUCH", "STPZAHL_VERBUCH");
  const std::string bel = pad(varText("cBelNr"), 15);
  satz::KeepArea keep;
  for (std::uint32_t n = ab + 1, ende = buch.lastRec(); n <= ende; ++n) {
    buch.goTo(n);
    if (!buch.eof() && feld(buch, "BEL_NR") == bel && !leerWeiss(feld(buch, "SPLITNR")) &&
        feld(buch, "ART").substr(0, 1) == varText("cRechArt"))
      return feld(buch, "SPLITNR");
  }
  return {};
}

// ---- 5. the posting and its completion ---------------------------------------------------

// Books every line of the open allocation file not booked yet, then the
// over-payment.  The items of the lines are reserved (and checked) by the
// caller; a line whose item no longer takes it is passed over and named.
bool dateiBuchen(Reservierung& reserve, bool& skontoFehler, bool nachholen) {
  table::WorkArea& stpz = satz::areaOf(kAlias, "STPZAHL_VERBUCH");
  table::WorkArea& r = satz::areaOf("RECH", "STPZAHL_VERBUCH");
  const Rabatte rabatte = rabatteLesen(stpz);
  const std::uint32_t kopf = kopfSatz(stpz);
  stpz.goTo(kopf);
  std::string splitNr = feld(stpz, "SPLITNR");
  const auto buchAb = static_cast<std::uint32_t>(zahl(stpz, "BUCHAB"));
  if (leerWeiss(splitNr) && nachholen) splitNr = splitAusJournal(buchAb);
  // the split number into the header once the first line has one
  auto splitMerken = [&] {
    if (!leerWeiss(splitNr) || varText("cSplitNr") == "START") return;
    splitNr = varText("cSplitNr");
    markieren(stpz, kopf, {{"SPLITNR", Value(splitNr)}});
  };
  lang::setVariable("cSplitNr", Value(leerWeiss(splitNr) ? std::string("START") : splitNr));
  // the lines are booked in groups of up to kZeilenJeGruppe, each written
  // whole or not at all; their items stay locked until their group is
  // written, then the group's lines are marked
  std::optional<BuchungsGruppe> gruppe;
  std::vector<Marke> marken;
  auto abschliessen = [&] {
    if (!gruppe) return true;
    const bool gut = gruppe->schreiben();
    gruppe.reset();
    table::selectArea(r.number());
    r.unlock();
    if (!gut) {
      QxError("Stapelzahlung " + textutil::trim(varText("cBelNr")) + ": " + buchAddFehler());
      return false;
    }
    for (const Marke& m : marken)
      markieren(stpz, m.satz, {{"ERLEDIGT", Value("J")}, {"SKONTO", geldWert(m.skonto)}, {"FW_SKONTO", geldWert(m.fwSkonto)}},
                false);
    stpz.flush();
    marken.clear();
    splitMerken();
    return true;
  };
  for (std::uint32_t n = 1; n < kopf; ++n) {
    stpz.goTo(n);
    if (feld(stpz, "SATZART") != "Z" || !leerWeiss(feld(stpz, "ERLEDIGT"))) continue;
    const auto satznr = static_cast<std::uint32_t>(std::atol(feld(stpz, "SATZNR").c_str()));
    if (nachholen && !leerWeiss(splitNr)) {
      // booked before the kill, its mark not written yet
      const std::string art = varText("cRechArt");
      const std::string nummer = textutil::trim(feld(stpz, "NUMMER"));
      if (!nummer.empty() && imJournal(splitNr, nummer, {art + "S", art + "%", art + "A", art + "C", art + "D", art + "B",
                                                         "DW", "DQ", "KW", "KQ"})) {
        markieren(stpz, n, {{"ERLEDIGT", Value("J")}});
        continue;
      }
    }
    reserve.abgeben(satznr);
    table::selectArea(r.number());
    r.goTo(satznr);
    if (!r.eof() && !r.isLocked(satznr) && !r.rlock(satznr)) {
      // taken in the moment between the reservation and this lock: the
      // group so far is written before this one waits
      if (!abschliessen()) return false;
      r.goTo(satznr);
      if (!satzlock()) return false;
    }
    if (!r.eof()) {
      r.refresh();
      r.goTo(satznr);
    }
    if (!nimmtZeile(r, stpz)) {
      QxError("Stapelzahlung " + textutil::trim(varText("cBelNr")) + ": der Posten von Satz " + std::to_string(satznr) +
              " ist nicht mehr offen; seine Zeile wurde nicht gebucht.");
      if (!r.eof()) r.runlock(satznr);
      markieren(stpz, n, {{"ERLEDIGT", Value("X")}});
      continue;
    }
    stpz.goTo(n);
    if (!gruppe) gruppe.emplace();
    zeileBuchen(stpz, r, rabatte, skontoFehler, marken);
    if (marken.size() >= kZeilenJeGruppe && !abschliessen()) return false;
  }
  if (!abschliessen()) return false;
  if (!ueberzahlungBuchen(stpz, kopf, nachholen)) return false;
  splitMerken();
  return true;
}

// Reserves the items of the lines of the open allocation file not booked
// yet, in record order, and checks each under its lock (read afresh).  The
// first item that no longer takes its line, or "" when all do.
std::string reservieren(Reservierung& reserve) {
  table::WorkArea& stpz = satz::areaOf(kAlias, "STPZAHL_VERBUCH");
  std::map<std::uint32_t, std::uint32_t> posten;  // item record -> file record
  for (stpz.goTop(); !stpz.eof(); stpz.skip(1))
    if (feld(stpz, "SATZART") == "Z" && leerWeiss(feld(stpz, "ERLEDIGT")))
      posten[static_cast<std::uint32_t>(std::atol(feld(stpz, "SATZNR").c_str()))] = stpz.recno();
  if (!reserve.oeffnen()) return "QXRECH";
  table::WorkArea& res = satz::areaOf(kReserve, "STPZAHL_VERBUCH");
  std::string erste;
  for (const auto& [satznr, zeile] : posten) {
    reserve.sperren(satznr);
    res.refresh();
    res.goTo(satznr);
    stpz.goTo(zeile);
    if (erste.empty() && !nimmtZeile(res, stpz)) erste = textutil::trim(feld(stpz, "NUMMER"));
    if (erste.empty() && !nimmtZeile(res, stpz)) erste = std::to_string(satznr);
  }
  return erste;
}

}  // namespace

bool StpZahl_verbuch() {
  // what an earlier posting of this program left open comes first
  QxStapelNachholen();
  // the over-payment item's number before anything is written
  std::string uzNummer;
  if (varZahl("nUZahl") > 0 && leerWeiss(varText("cUzahlKTO"))) {
    uzNummer = ueberzahlNummer();
    if (uzNummer.empty()) {
      hinweis("F\x81r die \x9A" "berzahlung ist keine freie Nummer zu " + textutil::trim(varText("cBelNr")) +
              " mehr frei (/1 bis /100 vergeben); es wurde nichts gebucht.");
      return false;
    }
  }
  if (!dateiSchreiben(uzNummer)) {
    dateiEntfernen();
    menue("DATEI IN BENUTZ");
    return false;
  }
  Reservierung reserve;
  const std::string nichtOffen = reservieren(reserve);
  if (!nichtOffen.empty()) {
    reserve.freigeben();
    dateiEntfernen();
    hinweis("Der Posten " + nichtOffen + " ist inzwischen nicht mehr so weit offen; es wurde nichts gebucht.");
    return false;
  }
  bool skontoFehler = false;
  const bool gut = dateiBuchen(reserve, skontoFehler, false);
  reserve.freigeben();
  lang::setVariable("cRechNr", Value(std::string()));
  lang::setVariable("n_lkey", Value(0));
  if (table::WorkArea* b = table::areaByAlias("BUCH")) table::selectArea(b->number());
  // messages once nothing is locked any more
  if (skontoFehler) menue("FI FALSCHE SKO");
  if (!gut) hinweis("Die Stapelzahlung ist nicht vollst\x84ndig gebucht; sie wird beim n\x84" "chsten Start der Buchungsmaske abgeschlossen.");
  // the file stays open (and held) until the payment line is written
  if (chck(varZahl("nBetrag")) == 0 && gut) dateiEntfernen();
  return true;
}

int QxStapelNachholen() {
  satz::KeepArea keep;
  if (!table::areaByAlias("BUCH")) return 0;
  buchAddNachholen();
  // this program's own last posting: its payment line is written by now
  closedbf(kAlias);
  const std::string ordner = nativ(firmaVerzeichnis());
  std::vector<std::string> dateien;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(ordner, ec)) {
    const std::string n = e.path().filename().string();
    if (n.rfind("QXSTZ_", 0) == 0 && n.size() > 4 && n.substr(n.size() - 4) == ".DBF") dateien.push_back(firmaVerzeichnis() + n);
  }
  std::sort(dateien.begin(), dateien.end());
  int fertig = 0;
  for (const std::string& d : dateien) {
    try {
      lang::callFunction("DBUSEAREA", {Value(true), Value("DBFNTX"), Value(d), Value(kAlias), Value(false)});
    } catch (const std::exception&) {
      continue;  // another program posts from it
    }
    table::WorkArea* a = table::areaByAlias(kAlias);
    if (!a) continue;
    const std::uint32_t kopf = kopfSatz(*a);
    if (kopf == 0) {
      // never posted from: its writing was cut short
      dateiEntfernen();
      continue;
    }
    a->goTo(kopf);
    const auto werte = kopfLesen(*a);
    std::string periode;
    for (const auto& [n, v] : werte)
      if (n == "cPeriode") periode = textVon(v);
    if (periode != varText("cPeriode")) {
      closedbf(kAlias);  // its period's booking mask completes it
      continue;
    }
    lang::PrivateScope scope;
    for (const auto& [n, v] : werte) lang::declarePrivate(n, v);
    for (const char* n : {"cSplitNr", "cRechNr", "cRechFart", "cSK_StSchl"}) lang::declarePrivate(n, Value(std::string()));
    Reservierung reserve;
    reservieren(reserve);  // a line no longer taken is passed over below
    bool skontoFehler = false;
    bool gut = dateiBuchen(reserve, skontoFehler, true);
    reserve.freigeben();
    table::WorkArea& stpz = satz::areaOf(kAlias, "QXSTAPELNACHHOLEN");
    stpz.goTo(kopfSatz(stpz));
    const std::string splitNr = feld(stpz, "SPLITNR");
    const auto buchAb = static_cast<std::uint32_t>(zahl(stpz, "BUCHAB"));
    if (gut) gut = zahlungsZeileNachholen(leerWeiss(splitNr) ? splitAusJournal(buchAb) : splitNr, buchAb);
    if (gut) {
      dateiEntfernen();
      ++fertig;
    } else {
      QxError("Stapelzahlung " + textutil::trim(varText("cBelNr")) + " ist nicht abzuschlie\xE1" "en: " + buchAddFehler());
      closedbf(kAlias);
    }
  }
  return fertig;
}

// ---- 6. the form's steps ----------------------------------------------------------------

int DS_Uzahl() {
  const double uz = varZahl("nUZahl");
  const std::string konto = varText("cUzahlKTO");
  lang::PrivateScope scope;
  lang::declarePrivate("cJN", Value(uz > 0 && !leerWeiss(konto) ? "N" : uz > 0 ? "J" : " "));
  const std::string fKode = varText("cFKode"), datum = varText("cBelDat");
  auto fw = [&](double b) { return leerWeiss(fKode) ? 0.0 : Akt2FWR(b, fKode, datum); };
  varSetzen("nGesZahl", geldWert(varZahl("nGesZahl") - uz));
  varSetzen("nFwGesZahl", geldWert(varZahl("nFwGesZahl") - fw(uz)));
  if (uz == 0) varSetzen("nUZahl", geldWert(chck(varZahl("nBetrag") - varZahl("nGesZahl"))));
  if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("FI DZAHL UZAHL"), Value("/Q=27 /Q=-9 /ESC=on")});
  const std::string jn = textutil::trim(varText("cJN"));
  if (lkey() == 27 || jn.empty()) {
    varSetzen("nUZahl", geldWert(0));
    varSetzen("cUzahlKTO", Value(std::string(7, ' ')));
  } else if (jn == "J") {
    varSetzen("cUzahlKTO", Value(std::string(7, ' ')));
  }
  varSetzen("n_lkey", Value(0));
  varSetzen("nGesZahl", geldWert(varZahl("nGesZahl") + varZahl("nUZahl")));
  varSetzen("nFwGesZahl", geldWert(varZahl("nFwGesZahl") + fw(varZahl("nUZahl"))));
  return 0;
}

int ds_text() {
  if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("FI DZAHL TEXT"), Value("/Q=27 /Q=-9 /ESC=on")});
  return 0;
}

std::string zahl_sonstiges() {
  table::WorkArea& r = satz::areaOf("RECH", "ZAHL_SONSTIGES");
  table::WorkArea& z = satz::areaOf("ZWI", "ZAHL_SONSTIGES");
  const double s = feld(r, "FART") == "R" ? 1 : -1;
  Value schalter;
  const bool fwr = lang::tryGetVariable("CP_FwrSchalter", schalter) && schalter.isLogical() && schalter.logical() &&
                   istFremd(feld(r, "FW_KODE"));
  const double x = z.eof() ? 0 : fwr ? zahl(z, "FW_RABATT") + zahl(z, "FW_SKONTO") : zahl(z, "RABATT") + zahl(z, "SKONTO");
  return StrSpace(x * s, 14, 2);
}

}  // namespace qx::fibu

QX_FUNCTION(StpZahl_verbuch) {
  qx::fibu::StpZahl_verbuch();
  return qx::lang::Value();
}
QX_FUNCTION(QxStapelNachholen) { return qx::lang::Value(qx::fibu::QxStapelNachholen()); }
QX_FUNCTION(DS_Uzahl) { return qx::lang::Value(qx::fibu::DS_Uzahl()); }
QX_FUNCTION(ds_text) { return qx::lang::Value(qx::fibu::ds_text()); }
QX_FUNCTION(zahl_sonstiges) { return qx::lang::Value(qx::fibu::zahl_sonstiges()); }
