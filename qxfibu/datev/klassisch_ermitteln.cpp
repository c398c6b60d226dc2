// The classic export's determination: the bookings of the header record's
// period into QXFDATEN (DatenDatenErmitteln: the ordinary lines, then the
// payment groups of batch payments; DatevAddSatz one record and the line's
// mark; DatevVSteuer the input-tax prefix), or the accounts' balances
// (DatevNurSalden).
//
// Each QXFDATEN record keeps the journal line it came from (SATZNR, PERIODE)
// and, for a payment group, the group's main line (HAUPTNR).  The
// determination gathers the marks of the lines it exports and writes them
// once QXFDATEN is committed, so every mark has a record that names it,
// also when the run is killed, and the next determination can give the
// marks back (a rejected line's "FEHLER" is written at once).
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/bank/auszug.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/datev/datev.h"
#include "qxfibu/datev/datev_intern.h"
#include "qxfibu/datev/klassisch.h"

namespace qx::fibu::datev {

using lang::Value;

namespace {

// The main line of the payment group being handled (0: none).
thread_local std::uint32_t hauptZeile = 0;

// The marks a running determination has still to write: line and mark.
struct Marken {
  std::vector<std::pair<std::uint32_t, std::string>> offen;
  std::unordered_set<std::uint32_t> zeilen;
};
thread_local Marken* laufende = nullptr;

table::WorkArea& area(const char* alias) { return satz::areaOf(alias, "DATEV"); }

bool enthalten(std::string_view liste, const std::string& wert) { return liste.find(wert) != std::string_view::npos; }

void markieren(table::WorkArea& buch, const std::string& marke) {
  table::selectArea(buch.number());
  if (!satzlock()) return;
  buch.put("FIB_DAT", Value(marke));
  buch.unlock();
}

std::string arbeitsDatum() { return textVar("cp_datum"); }

long long belegNummer(const std::string& text, bool links) {
  std::string ziffern;
  for (char c : text)
    if (c >= '0' && c <= '9') ziffern += c;
  if (ziffern.empty()) return 0;
  ziffern = links ? ziffern.substr(0, 6) : ziffern.substr(ziffern.size() > 6 ? ziffern.size() - 6 : 0);
  return std::stoll(ziffern);
}

bool vierstellig(double k) { return k >= 1000 && k <= 9999 && k != 5300 && k != 5400; }

}  // namespace

// The DATEV tax key of the journal line's own tax key, as the EXTF export
// sends it in its BU column: the key's DATEV code (TEXT8 of its QXINFO
// entry; none when one side is a DATEV automatic account).  Without such a
// code the classic input-tax keys keep their numbers (V16, V19: 9, V07: 8).
// 0: no key.  eigenerCode: the key came from the DATEV code.
long long datevSteuerSchluessel(table::WorkArea& buch, const std::string& st, bool* eigenerCode) {
  if (eigenerCode) *eigenerCode = false;
  const std::string haben = feld(buch, "HABEN"), soll = feld(buch, "SOLL");
  const std::string code = textutil::trim(DATEV_GetDatevSteuerSchl(haben, soll, st));
  if (!code.empty()) {
    if (code.find_first_not_of("0123456789") != std::string::npos) return 0;
    if (eigenerCode) *eigenerCode = true;
    return std::stoll(code);
  }
  if (enthalten("V16,V19", st)) return 9;
  if (st == "V07") return 8;
  return 0;
}

void DatevVSteuer() {
  table::WorkArea& buch = area("BUCH");
  table::WorkArea& daten = area("DATEN");
  const std::string st = feld(buch, "ST_SCHL"), sh = feld(buch, "ST_SH");
  if (leer(st)) return;
  bool eigenerCode = false;
  const long long schluessel = datevSteuerSchluessel(buch, st, &eigenerCode);
  table::selectArea(daten.number());
  if (schluessel <= 0 || schluessel > 99) return;
  const bool mitSteuer = zahl(buch, "ST_BETRAG") != 0 && (sh == "H" || sh == "S");
  const char* konto = nullptr;
  if (mitSteuer) {
    konto = sh == "H" ? "KONTO" : "GKONTO";
  } else if (eigenerCode) {
    // A line without a tax amount of its own (the reverse charge of 13b,
    // whose tax DATEV books itself from the key) carries its DATEV code as
    // the EXTF export does: on the four-digit account of the record, the
    // counter account first.
    if (vierstellig(zahl(daten, "GKONTO"))) konto = "GKONTO";
    else if (vierstellig(zahl(daten, "KONTO"))) konto = "KONTO";
  }
  if (!konto) return;
  const double k = zahl(daten, konto);
  if (!vierstellig(k)) return;
  // DATEV's record layout puts the BU key in the two places in front of the
  // four-digit account: the correction key, then the tax key.  A one-digit
  // key has no correction key (09 4930, the number 94930), a two-digit key
  // both (94 4930).
  daten.put(konto, Value(static_cast<long long>(k) + schluessel * 10000));
}

void DatevAddSatz(double betrag, const std::string& soll, const std::string& haben, const std::string& beleg,
                  const std::string& datum, const std::string& buchText) {
  table::WorkArea& buch = area("BUCH");
  const long long dSoll = DatevSetUmdef(soll), dHaben = DatevSetUmdef(haben);
  if (chck(betrag) == 0 || leer(soll) || leer(haben) || dSoll == 0 || dHaben == 0) {
    markieren(buch, "FEHLER");
    return;
  }
  table::WorkArea& daten = area("DATEN");
  table::selectArea(daten.number());
  satzadd();
  const bool plus = betrag > 0;
  const bool kreditor = enthalten("KG ,KY ", feld(buch, "ART"));
  geld(daten, "UMSATZ", plus ? betrag : -betrag);
  daten.put("VORZ", Value(kreditor ? "+" : "-"));
  const bool sollKonto = plus == kreditor;  // KONTO takes the debit account
  daten.put("KONTO", Value(sollKonto ? dSoll : dHaben));
  daten.put("GKONTO", Value(sollKonto ? dHaben : dSoll));
  const std::string rech = feld(buch, "RECH_NR");
  daten.put("BELEGNR", Value(belegNummer(leer(rech) ? beleg : rech, feld(area("VORL"), "NUR_SALDO") == "L")));
  daten.put("DATUM", Value(datum.size() >= 8 ? datum.substr(6, 2) + datum.substr(4, 2) : std::string("    ")));
  text(daten, "TEXT", buchText);
  for (const char* seite : {"SOLL", "HABEN"}) {
    const std::string id = textVon(QXSEEK("ADR", 1, Value(feld(buch, seite)), Value("ADR->ID_NR")));
    if (!leer(id)) text(daten, "ID_NR", id);
  }
  DatevVSteuer();
  daten.put("SATZNR", Value(static_cast<long long>(buch.recno())));
  daten.put("PERIODE", Value(feld(buch, "PERIODE")));
  daten.put("HAUPTNR", Value(static_cast<long long>(hauptZeile)));
  daten.unlock();
  if (laufende) {
    laufende->offen.emplace_back(buch.recno(), datkkurz(arbeitsDatum()));
    laufende->zeilen.insert(buch.recno());
    table::selectArea(buch.number());
    return;
  }
  daten.commit();
  markieren(buch, datkkurz(arbeitsDatum()));
}

void DatenDatenErmitteln() {
  table::WorkArea& buch = area("BUCH");
  table::selectArea(buch.number());
  buch.orderCreate(firmaVerzeichnis() + "QXDATEVLAUF.NTX", "FIL_NR+SPLITNR", Value(), false);
  hauptZeile = 0;
  Marken marken;
  struct Lauf {
    Marken* vorher;
    explicit Lauf(Marken* m) : vorher(laufende) { laufende = m; }
    ~Lauf() { laufende = vorher; }
  } lauf(&marken);
  auto markiert = [&] { return !leer(feld(buch, "FIB_DAT")) || marken.zeilen.count(buch.recno()) > 0; };
  for (buch.goTop(); !buch.eof(); table::selectArea(buch.number()), buch.skip(1)) {
    if (leer(feld(buch, "HABEN")) || leer(feld(buch, "SOLL")) || zahl(buch, "BETRAG") == 0 ||
        !leer(feld(buch, "FIB_DAT")) || enthalten("DS ,KS ,", feld(buch, "BUCH_ART")))
      continue;
    QxProgressLauf();
    DatevAddSatz(zahl(buch, "BETRAG"), feld(buch, "SOLL"), feld(buch, "HABEN"), feld(buch, "BEL_NR"),
                 feld(buch, "BEL_DAT"), feld(buch, "BUCH_TEXT"));
  }
  buch.goTop();
  while (!buch.eof()) {
    QxProgressLauf();
    if (leer(feld(buch, "SPLITNR")) || markiert()) {
      buch.skip(1);
      continue;
    }
    const std::string split = feld(buch, "SPLITNR");
    const std::uint32_t erste = buch.recno();
    std::string gSoll, gHaben;
    hauptZeile = 0;
    for (; !buch.eof() && feld(buch, "SPLITNR") == split; buch.skip(1))
      if (enthalten("DS ,KS ,", feld(buch, "BUCH_ART")) && (feld(buch, "ART") == "DZ" || feld(buch, "ART") == "KZ")) {
        gSoll = feld(buch, "SOLL");
        gHaben = feld(buch, "HABEN");
        hauptZeile = buch.recno();
        break;
      }
    buch.goTo(erste);
    std::vector<std::uint32_t> haupt;
    for (; !buch.eof() && feld(buch, "SPLITNR") == split; table::selectArea(buch.number()), buch.skip(1)) {
      const std::string art = feld(buch, "ART");
      const double betrag = zahl(buch, "BETRAG");
      const std::string soll = feld(buch, "SOLL"), haben = feld(buch, "HABEN"), datum = feld(buch, "BEL_DAT"),
                        btext = feld(buch, "BUCH_TEXT"), rech = feld(buch, "RECH_NR"), bel = feld(buch, "BEL_NR");
      if (art == "DZ" || art == "KZ") haupt.push_back(buch.recno());
      else if (enthalten("DA,DB,DC,KA,KB,KC", art))
        DatevAddSatz(enthalten("DB,KB", art) ? -betrag : betrag, gSoll, gHaben, rech, datum, btext);
      else if (enthalten("DS,KS", art)) DatevAddSatz(betrag, soll, haben, rech, datum, btext);
      else if (enthalten("D\x9a,K\x9a", art)) DatevAddSatz(betrag, gSoll, gHaben, bel, datum, btext);
      else if (enthalten("DV,KV", art)) DatevAddSatz(betrag, soll, haben, bel, datum, btext);
      else if (enthalten("D%,K%", art)) DatevAddSatz(betrag, soll, haben, rech, datum, btext);
    }
    for (std::uint32_t r : haupt) {
      marken.offen.emplace_back(r, datkurz(arbeitsDatum()));
      marken.zeilen.insert(r);
    }
    hauptZeile = 0;
    table::selectArea(buch.number());
  }
  // QXFDATEN on disk first, then the marks of its lines.
  area("DATEN").commit();
  for (const auto& [r, marke] : marken.offen) {
    buch.goTo(r);
    markieren(buch, marke);
  }
  table::selectArea(area("VORL").number());
}

int DatevNurSalden(const std::string& cArt) {
  table::WorkArea& vorl = area("VORL");
  table::WorkArea& kto = area("KTO");
  const std::string periode = satz::zeroPadded(static_cast<std::uint64_t>(zahl(vorl, "PER_JAHR")), 4) +
                              satz::zeroPadded(static_cast<std::uint64_t>(zahl(vorl, "PER_MONAT")), 2);
  long long nummer = static_cast<long long>(zahl(vorl, "NUR_BELNR"));
  QxProgressSet(static_cast<double>(kto.lastRec()), "Salden werden ermittelt");
  QXSEEK("KTO", 2, Value(cArt), Value(""), 2);
  table::selectArea(kto.number());
  const std::string bis = DatevDatBis();
  const std::string tag = bis.substr(0, 2), monat = bis.substr(2, 2);
  for (; !kto.eof() && feld(kto, "ART") == cArt; table::selectArea(kto.number()), kto.skip(1)) {
    QxProgressLauf();
    const std::string nr = feld(kto, "KONTONR");
    const Value s = QXSEEK("KTOSUM", 1, Value(periode + nr));
    if (s.isText() && s.text() == kEofMarker) continue;
    table::WorkArea& summe = area("KTOSUM");
    const double saldo = chck(zahl(summe, "E_SALDO") + zahl(summe, "HABEN") - zahl(summe, "SOLL"));
    if (saldo == 0) continue;
    const Value u = QXSEEK("UMDEF", 1, Value(nr));
    const bool da = !(u.isText() && u.text() == kEofMarker);
    table::WorkArea& umdef = area("UMDEF");
    const std::string datev = da ? feld(umdef, "DATEV") : std::string();
    const std::string gegen = da ? feld(umdef, "DATEVGKTO") : std::string();
    if (da && feld(umdef, "AUSGRENZEN") == "J") continue;
    table::WorkArea& daten = area("DATEN");
    table::selectArea(daten.number());
    satzadd();
    daten.put("KONTO", Value(static_cast<long long>(zahlVon(val(leer(datev) ? nr : datev)))));
    daten.put("GKONTO",
              Value(static_cast<long long>(zahlVon(val(leer(gegen) ? feld(vorl, "NUR_KTO" + cArt) : gegen)))));
    daten.put("BELEGNR", Value(nummer++));
    daten.put("DATUM", Value(bis.substr(0, 4)));
    text(daten, "TEXT", "Saldo " + tag + "." + monat + "." + periode.substr(0, 4));
    const bool umkehren = feld(vorl, "NUR_VORZ") == "J";
    geld(daten, "UMSATZ", saldo < 0 ? -saldo : saldo);
    daten.put("VORZ", Value((saldo < 0) == umkehren ? "+" : "-"));
    daten.unlock();
  }
  table::selectArea(vorl.number());
  if (satzlock()) {
    vorl.put("NUR_BELNR", Value(nummer));
    vorl.unlock();
  }
  return 0;
}

}  // namespace qx::fibu::datev

namespace {
namespace dv = qx::fibu::datev;
using qx::lang::Value;
using qx::lang::args::textOr;
double zahlOr(const Value& v) { return v.isNumber() ? v.asDouble() : 0; }
QX_FUNCTION(DatenDatenErmitteln) {
  dv::DatenDatenErmitteln();
  return Value();
}
QX_FUNCTION(DatevAddSatz) {
  dv::DatevAddSatz(zahlOr(args[0]), textOr(args[1], ""), textOr(args[2], ""), textOr(args[3], ""), textOr(args[4], ""),
                   textOr(args[5], ""));
  return Value();
}
QX_FUNCTION(DatevVSteuer) {
  dv::DatevVSteuer();
  return Value();
}
QX_FUNCTION(DatevNurSalden) { return Value(static_cast<long long>(dv::DatevNurSalden(textOr(args[0], "")))); }
}  // namespace
