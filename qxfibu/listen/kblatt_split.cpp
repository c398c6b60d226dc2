// The account sheet's split-booking lines: below the first of consecutive
// rows of one split group the print shows every journal line of the group
// (ListeKBlatt_SplitBuchungen, called by the print definition), and the
// running balance of an account's rows (ListeKBlatt_Saldo).  A group is one
// split number in one period; its lines are found in the journal's record
// order, whatever order the journal was opened in.  Below the last row of a
// period and of an account the print shows their totals (ListeKBlatt_Summe).
#include "qxfibu/listen/kblatt_split.h"

#include <cstdlib>

#include "basics/function/records/satz.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/periode.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;

void publicsAnlegen() {
  for (const char* p : {"cKBlattPeriode", "cKBlattLetzteSplitnr"})
    if (!lang::variableExists(p)) lang::declarePublic(p, Value(""));
}

// The text of the last call, for the print's repeated evaluation of one row.
struct Zuletzt {
  std::string zeile, text;
};
Zuletzt& zuletzt() {
  static thread_local Zuletzt z;
  return z;
}

std::string zeilenSchluessel(table::WorkArea& w) {
  return std::to_string(w.recno()) + "|" + feld(w, "KONTONR") + feld(w, "PERIODE") + feld(w, "BUCHSNR") +
         feld(w, "SPLITNR") + "|" + textVar("cKBlattPeriode") + textVar("cKBlattLetzteSplitnr");
}

// The amount in German notation, 12 wide, as the sheet prints its amounts.
std::string zahlText(double n) { return lang::transform(lang::Value(n), "@E 9,999,999.99"); }

// The opening-balance row of an account (voucher "EB", date ".").
bool eroeffnungsZeile(table::WorkArea& w) {
  return textutil::trim(feld(w, "BELEGNR")) == "EB" && textutil::trim(feld(w, "DATUM")) == ".";
}

}  // namespace

bool kblattSplitPeriode(const std::string& p) {
  publicsAnlegen();
  if (textVar("cKBlattPeriode") == p && table::areaByAlias("BUCH")) return true;
  CLOSEPERIODE();
  if (OPENPERIODE(0, 0, p) != 0) {
    // Forgotten, so a later row of that period does not read closed tables.
    lang::setVariable("cKBlattPeriode", Value(""));
    return false;
  }
  lang::setVariable("cKBlattPeriode", Value(p));
  return true;
}

std::vector<std::uint32_t> kblattSplitGruppe(std::uint32_t satz, const std::string& splitnr) {
  std::vector<std::uint32_t> r;
  table::WorkArea* b = table::areaByAlias("BUCH");
  if (!b || satz == 0 || satz > b->lastRec()) return r;
  table::KeepArea keep;
  const int order = b->order();
  b->setOrder(0);
  b->goTo(satz);
  std::uint32_t erster = satz;
  while (!b->eof() && !b->bof() && feld(*b, "SPLITNR") == splitnr) {
    erster = b->recno();
    b->skip(-1);
  }
  for (b->goTo(erster); !b->eof() && feld(*b, "SPLITNR") == splitnr; b->skip(1)) r.push_back(b->recno());
  b->setOrder(order);
  b->goTo(satz);
  return r;
}

std::string kblattPeriodeDerZeile(const std::string& periode) {
  return periode.size() >= 5 ? "20" + periode.substr(3, 2) + periode.substr(0, 2) : std::string();
}

std::string ListeKBlatt_SplitBuchungen() {
  publicsAnlegen();
  table::WorkArea* w = table::areaByAlias("ZWIWERTE");
  if (!w || w->eof()) return {};
  const std::string schluessel = zeilenSchluessel(*w);
  if (zuletzt().zeile == schluessel) return zuletzt().text;

  const std::string p = kblattPeriodeDerZeile(feld(*w, "PERIODE"));
  const std::string buchsnr = feld(*w, "BUCHSNR"), splitnr = feld(*w, "SPLITNR");
  std::string ergebnis;
  auto fertig = [&] {
    zuletzt() = {zeilenSchluessel(*w), ergebnis};
    table::selectArea("ZWIWERTE");
    return ergebnis;
  };
  if (leer(buchsnr) || leer(splitnr) || textVar("cSplitDruck").rfind("J", 0) != 0) return fertig();
  if (textVar("cKBlattPeriode") == p && textVar("cKBlattLetzteSplitnr") == splitnr) return fertig();
  if (!kblattSplitPeriode(p)) return fertig();
  lang::setVariable("cKBlattLetzteSplitnr", Value(splitnr));

  table::WorkArea& b = *table::areaByAlias("BUCH");
  std::string zeilen;
  for (std::uint32_t r : kblattSplitGruppe(static_cast<std::uint32_t>(std::atoll(buchsnr.c_str())), splitnr)) {
    b.goTo(r);
    const Value betrag = b.get("BETRAG");
    zeilen += feld(b, "BEL_NR") + " " + feld(b, "SOLL") + " " + feld(b, "HABEN") +
              zahlText(betrag.isNumber() ? betrag.asDouble() : 0.0) + " " + feld(b, "ST_SCHL") + " " +
              feld(b, "KST").substr(0, 10) + " " + textutil::rtrim(feld(b, "BUCH_TEXT")) + " " +
              textutil::rtrim(feld(b, "BUCH_2TEXT")) + "\n";
  }
  if (!zeilen.empty())
    ergebnis = "Belegnr.        Soll    Haben        Betrag St  KoStelle Buchungstext\n" + zeilen;
  return fertig();
}

double ListeKBlatt_Saldo() {
  struct Stand {
    std::string konto;
    std::uint32_t satz = 0;
    double saldo = 0;
  };
  static thread_local Stand s;
  table::WorkArea* w = table::areaByAlias("ZWIWERTE");
  if (!w || w->eof()) return s.saldo;
  const std::string konto = feld(*w, "KONTONR");
  if (konto == s.konto && w->recno() == s.satz) return s.saldo;
  if (konto != s.konto || eroeffnungsZeile(*w)) s.saldo = 0;
  s.konto = konto;
  s.satz = w->recno();
  s.saldo = chck(s.saldo + zahl(*w, "HABEN") - zahl(*w, "SOLL"));
  return s.saldo;
}

double ListeKBlatt_Summe(const std::string& was) {
  struct Stand {
    std::string konto, periode;
    std::uint32_t satz = 0;
    double pSoll = 0, pHaben = 0, kSoll = 0, kHaben = 0;
  };
  static thread_local Stand s;
  table::WorkArea* w = table::areaByAlias("ZWIWERTE");
  if (!w || w->eof()) return 0;
  const std::string konto = feld(*w, "KONTONR"), periode = feld(*w, "PERIODE");
  if (konto != s.konto || w->recno() != s.satz) {
    if (konto != s.konto) s = Stand{konto, "", 0, 0, 0, 0, 0};
    if (periode != s.periode) s.pSoll = s.pHaben = 0;
    s.periode = periode;
    s.satz = w->recno();
    // the opening balance is no turnover of the period
    if (!eroeffnungsZeile(*w)) {
      s.pSoll = chck(s.pSoll + zahl(*w, "SOLL"));
      s.pHaben = chck(s.pHaben + zahl(*w, "HABEN"));
      s.kSoll = chck(s.kSoll + zahl(*w, "SOLL"));
      s.kHaben = chck(s.kHaben + zahl(*w, "HABEN"));
    }
  }
  if (was == "PS") return s.pSoll;
  if (was == "PH") return s.pHaben;
  if (was == "KS") return s.kSoll;
  if (was == "KH") return s.kHaben;
  if (was != "ENDE") return 0;
  // the row that follows in output order: another account, another period
  // or none
  const std::uint32_t satz = w->recno();
  w->skip(1);
  const int ende = w->eof() || feld(*w, "KONTONR") != konto ? 2 : feld(*w, "PERIODE") != periode ? 1 : 0;
  w->goTo(satz);
  return ende;
}

}  // namespace qx::fibu::listen

namespace {

QX_FUNCTION(ListeKBlatt_SplitBuchungen) { return qx::lang::Value(qx::fibu::listen::ListeKBlatt_SplitBuchungen()); }
QX_FUNCTION(ListeKBlatt_Saldo) { return qx::fibu::geldWert(qx::fibu::listen::ListeKBlatt_Saldo()); }
QX_FUNCTION(ListeKBlatt_Summe) {
  const std::string was = !args[0].isText() ? "" : qx::textutil::upperAscii(args[0].text());
  const double n = qx::fibu::listen::ListeKBlatt_Summe(qx::textutil::trim(was));
  return was == "ENDE" ? qx::lang::Value(static_cast<int>(n)) : qx::fibu::geldWert(n);
}

}  // namespace
