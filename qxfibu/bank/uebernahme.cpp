// The transfer of the statement import: one bank account's work records
// (BVZWI) of the period cPeriode become statement lines (BVK) of the
// company that keeps the account.
//
// Per booking day the lines are numbered on after the day's last line.  A
// work record that matches a line the day had before this transfer (same
// amount, statement number and first text block) is the same turnover read
// again and is dropped; each such line answers for one work record only,
// so a second identical payment of the day is still taken.  The payer's
// bank details (BANK, by bank code and account, a creditor's preferred for
// an outgoing amount when the company asks for it) propose the counter
// account; a payer without bank details gets a bank record.
//
// A day whose new lines would take its numbering beyond 999 is counted
// before its first line is written and stays whole in the work table (for
// the carry-over), named in a message; a value wider than its field is
// refused with the data-width error before the work record writes
// anything.  Wholly blank records of the statement lines and of the bank
// details (an append a killed program never filled) go first.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/table/workarea.h"
#include "qxfibu/bank/auszug.h"
#include "qxfibu/bank/bank_intern.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/updfibu.h"

namespace qx::fibu {
namespace {

using lang::Value;

constexpr std::size_t kBlock = 27;
constexpr int kHoechsteLfdNr = 999;

using bank::offen;
using bank::passtText;
using bank::passtZahl;
using bank::zuBreit;
using bank::lfdText;

std::string str122(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%12.2f", chck(v));
  return b;
}

// The statement number as the line keeps it: without surrounding blanks,
// its last characters up to the field's width.
std::string auszugNr(const std::string& auszug, std::size_t breite) {
  const std::string t = textutil::trim(auszug);
  return t.size() > breite ? t.substr(t.size() - breite) : t;
}

// The bank details by bank code (8) + account (10) + kind, as their order 2
// would give them, read once per transfer and kept up to date with the
// records the transfer adds.
class BankVerzeichnis {
 public:
  explicit BankVerzeichnis(table::WorkArea& bank) : bank_(bank) {
    // every record by its number: a walk from record 1 in the table's
    // active order would miss the records that order puts before it
    const std::uint32_t stand = bank.recno();
    for (std::uint32_t nr = 1; nr <= bank.lastRec(); ++nr) {
      bank.goTo(nr);
      if (bank.deleted()) continue;
      eintragen(nr);
    }
    bank.goTo(stand);
  }

  // The first record with the key, or with the key and kind art; 0 when none.
  std::uint32_t suche(const std::string& schluessel, std::string_view art = {}) const {
    const auto it = liste_.find(schluessel);
    if (it == liste_.end()) return 0;
    for (const auto& [a, nr] : it->second)
      if (art.empty() || a == art) return nr;
    return 0;
  }
  // The first record with the bank code; 0 when none.
  std::uint32_t sucheBlz(const std::string& blz) const {
    const auto it = liste_.lower_bound(blz);
    return it != liste_.end() && it->first.compare(0, blz.size(), blz) == 0 ? it->second.front().second : 0;
  }
  // The first record (of kind art when given) that keeps the IBAN; 0 when none.
  std::uint32_t sucheIban(const std::string& iban, std::string_view art = {}) const {
    for (const auto& [kenn, a, nr] : ibans_)
      if ((art.empty() || a == art) && bank::ibanGleich(kenn, iban)) return nr;
    return 0;
  }
  void eintragen(std::uint32_t nr) {
    auto& l = liste_[pad(feld(bank_, "BLZ"), 8) + pad(feld(bank_, "BANKKONTO"), 10)];
    l.emplace_back(pad(feld(bank_, "ART"), 1), nr);
    std::sort(l.begin(), l.end());
    if (bank_.fieldPos("IBAN") > 0 && !leer(feld(bank_, "IBAN")))
      ibans_.emplace_back(bank::ibanText(feld(bank_, "IBAN")), pad(feld(bank_, "ART"), 1), nr);
  }

 private:
  table::WorkArea& bank_;
  std::map<std::string, std::vector<std::pair<std::string, std::uint32_t>>> liste_;
  std::vector<std::tuple<std::string, std::string, std::uint32_t>> ibans_;
};

// Records of the table whose every byte is blank: what a program killed
// between the append of a line and its first write leaves (a deleted line
// has its numbers 0).  Each that no other clerk holds (an append in
// progress keeps its lock until it is filled) is marked deleted, so that
// no reader finds an empty line; its index has no key of it.
void leereLoeschen(table::WorkArea& a) {
  if (a.server() || a.fields().empty()) return;
  table::KeepArea keep;
  table::selectArea(a.number());
  const std::uint32_t stand = a.eof() ? 0 : a.recno();
  const std::size_t laenge = static_cast<std::size_t>(a.fields().back().offset + a.fields().back().len);
  for (std::uint32_t n = 1; n <= a.lastRec(); ++n) {
    a.goTo(n);
    if (a.deleted()) continue;
    const std::string_view satz(a.recordBytes(), laenge);
    if (satz.find_first_not_of(' ') != std::string_view::npos) continue;
    if (a.isLocked(n) || !a.rlock(n)) continue;
    a.goTo(n);
    if (std::string_view(a.recordBytes(), laenge).find_first_not_of(' ') == std::string_view::npos) a.deleteRecord();
    a.unlock();
  }
  if (stand) a.goTo(stand);
}

// The payer of the work record: the bank record that proposes the counter
// account (created when the payer has none).
struct Zahler {
  std::uint32_t satz = 0;
  std::string gkonto, blz, bankkonto;
};

Zahler zahlerZuordnen(table::WorkArea& zwiA, table::WorkArea& bank, BankVerzeichnis& verz, bool kreditor,
                      double umsatz) {
  const std::string code = feld(zwiA, "AGEBERBANK"), konto = feld(zwiA, "AGEBERKTO");
  // a payer known by a foreign IBAN (the reader splits German ones): found
  // by the IBAN alone; a German payer by bank code and account, else by
  // the IBAN they make (bank details kept with the IBAN only)
  const bool nurIban = bank::istIban(konto);
  const std::string iban = nurIban ? bank::ibanText(konto) : bank::deutscheIban(code, konto);
  const std::string blz = pad(code, 8);
  const std::string kto = pad(konto, 10);
  std::uint32_t nr = nurIban ? 0 : verz.suche(blz + kto);
  const bool perIban = !nr && !iban.empty() && (nr = verz.sucheIban(iban)) != 0;
  if (nr) {
    bank.goTo(nr);
    if (kreditor && feld(bank, "ART") == "D" && umsatz < 0)
      if (const std::uint32_t k = perIban ? verz.sucheIban(iban, "K") : verz.suche(blz + kto, "K")) nr = k;
  } else {
    // bank details for a new payer are made from bank code and account
    // that fit their fields; a foreign IBAN nobody keeps, or an account
    // wider than its field, leaves the line without a payer
    if (nurIban || textutil::trim(konto).size() > 10 || textutil::trim(code).size() > 8) return {};
    // a new payer: bank name from the first bank record of the bank code
    std::string name;
    if (const std::uint32_t b = verz.sucheBlz(blz)) {
      bank.goTo(b);
      name = feld(bank, "BANKNAME");
    }
    table::KeepArea keep;
    table::selectArea(bank.number());
    satzadd();
    text(bank, "BANKKONTO", konto);
    text(bank, "BLZ", code);
    text(bank, "BANKNAME", name);
    bank.unlock();
    nr = bank.recno();
    verz.eintragen(nr);
  }
  bank.goTo(nr);
  Zahler z;
  z.satz = nr;
  z.gkonto = leer(feld(bank, "VORB_KONTO")) ? feld(bank, "KONTONR") : feld(bank, "VORB_KONTO");
  z.blz = feld(bank, "BLZ");
  z.bankkonto = feld(bank, "BANKKONTO");
  // bank details kept by a German IBAN alone: the line names the payer by
  // the bank code and account of that IBAN, by which it is found again
  if (leer(z.blz) && leer(z.bankkonto) && !nurIban) {
    z.blz = code;
    z.bankkonto = konto;
  }
  return z;
}

// The blocks of the composed text after the first: each line's text.
std::vector<std::string> folgeTexte(std::string rest) {
  std::vector<std::string> t;
  while (!rest.empty()) {
    t.push_back(textutil::ltrim(rest.substr(0, kBlock)));
    rest = rest.size() > kBlock ? textutil::rtrim(rest.substr(kBlock)) : std::string();
  }
  return t;
}

// The day's lines of the account in BVK: first and last record by index.
bool tagSuchen(table::WorkArea& bvk, const std::string& schluessel, bool letzte) {
  return bvk.seek(Value(schluessel), false, letzte);
}

std::string tagVon(table::WorkArea& bvk) { return feld(bvk, "PERIODE") + feld(bvk, "KONTONR") + feld(bvk, "TAG"); }

int letzteLfdNr(table::WorkArea& bvk, const std::string& tagSchl) {
  if (!tagSuchen(bvk, tagSchl, true)) return 0;
  return static_cast<int>(std::strtol(feld(bvk, "LFDNR").c_str(), nullptr, 10));
}

}  // namespace

int bank::zeilenFuerText(const std::string& txt) {
  return 1 + static_cast<int>(folgeTexte(txt.size() > kBlock ? txt.substr(kBlock) : std::string()).size());
}

std::string BV_GetText() {
  table::WorkArea& z = offen("BVZWI");
  const std::string name = textutil::ltrim(feld(z, "AGEBER")) + textutil::ltrim(feld(z, "AGEBER2"));
  std::string t;
  if (!name.empty()) t = pad(name, name.size() > kBlock ? 2 * kBlock : kBlock);
  if (!leer(feld(z, "VZWECK"))) t += feld(z, "VZWECK");
  for (int i = 2; i <= 20; ++i) {
    const std::string f = "VZ" + std::to_string(i);
    if (z.fieldPos(f) && !leer(feld(z, f))) t += feld(z, f);
  }
  if (!leer(feld(z, "BUCHTEXT"))) t += feld(z, "BUCHTEXT");
  std::replace(t.begin(), t.end(), static_cast<char>(196), '-');
  return t;
}

void BV_AKTSATZ(const std::string& bankKto, const std::string& kto) {
  const Value ini = varWert("aINIFirma");
  const bool kreditor =
      ini.isArray() &&
      textutil::upperAscii(INIFindUpper(ini, Value("PARAMETER"), "BANK-KREDITOR-UNTERSCHEIDUNG")).rfind("ON", 0) == 0;
  table::WorkArea& z = offen("BVZWI");
  table::WorkArea& bvk = offen("BVK");
  table::WorkArea& bank = offen("BANK");
  table::WorkArea* sys = table::areaByAlias("SYSDAT");
  const std::string periode = varText("cPeriode");
  const std::string perYYMM = periode.substr(std::min<std::size_t>(2, periode.size()), 4);
  const std::string konto = pad(kto, 7);
  const bool mitBlz = bvk.fieldPos("BLZ") > 0;
  const std::string filNr = sys && !sys->eof() ? feld(*sys, "FIL_NR") : std::string();
  const std::size_t nrBreite = static_cast<std::size_t>(satz::fieldLen(bvk, "AUSZUGNR"));

  table::KeepArea keep;
  leereLoeschen(bvk);
  leereLoeschen(bank);
  if (bvk.order() != 1) bvk.setOrder(1);
  // lines there before this transfer: the candidates of the duplicate check
  const std::uint32_t vorher = bvk.lastRec();
  std::vector<std::pair<std::uint32_t, std::string>> kandidaten;
  std::optional<BankVerzeichnis> verz;
  std::string verDat, tagSchl;
  bool tagHatteZeilen = false, tagVoll = false;
  int lfdNr = 1;
  // the duplicate check's text of the current work record, and the day's
  // line that matches it
  const auto vergleichsText = [&] {
    return tagSchl + str122(chck(zahl(z, "UMSATZ"))) + pad(auszugNr(feld(z, "AUSZUG"), nrBreite), nrBreite) +
           BV_GetText().substr(0, kBlock);
  };
  using Kandidaten = std::vector<std::pair<std::uint32_t, std::string>>;
  const auto doppelt = [](Kandidaten& k, const std::string& vergleich) {
    return std::find_if(k.begin(), k.end(), [&](const auto& e) {
      return !e.second.empty() && e.second.compare(0, vergleich.size(), vergleich) == 0;
    });
  };
  // the lines the account's work records of the booking date need that
  // are no duplicates (from the current record on)
  const auto tagesBedarf = [&](const std::string& datum) {
    const std::uint32_t stand = z.recno();
    Kandidaten k = kandidaten;
    int n = 0;
    for (; !z.eof() && feld(z, "BANKKTO").compare(0, bankKto.size(), bankKto) == 0 && feld(z, "BUCH_DAT") == datum;
         z.skip(1)) {
      if (z.deleted() || chck(zahl(z, "UMSATZ")) == 0) continue;
      if (tagHatteZeilen) {
        const auto t = doppelt(k, vergleichsText());
        if (t != k.end()) {
          t->second.clear();
          continue;
        }
      }
      n += bank::zeilenFuerText(BV_GetText());
    }
    z.goTo(stand);
    return n;
  };

  table::selectArea(z.number());
  z.setOrder(1);
  z.seek(Value(bankKto), false);
  QxProgressSet(static_cast<double>(z.lastRec()), "Import Bank " + bankKto);
  while (!z.eof() && feld(z, "BANKKTO").compare(0, bankKto.size(), bankKto) == 0) {
    QxProgressLauf();
    const std::string buchDat = feld(z, "BUCH_DAT");
    const std::string yymm = buchDat.substr(std::min<std::size_t>(6, buchDat.size()), 2) +
                             buchDat.substr(std::min<std::size_t>(3, buchDat.size()), 2);
    if (yymm != perYYMM || z.deleted()) {
      if (yymm != perYYMM) varSetzen("cHinWeisPeriode", Value(yymm));
      z.skip(1);
      continue;
    }
    // a statement without a turnover (none in the file, or none that could
    // be read) leaves its record with the amount 0: no statement line, a
    // head line always carries its amount
    if (chck(zahl(z, "UMSATZ")) == 0) {
      z.deleteRecord();
      z.skip(1);
      continue;
    }
    const std::string tag = buchDat.substr(0, 2);
    if (const std::string d = datkkurz(buchDat); d != verDat) {
      verDat = d;
      tagSchl = periode + konto + tag;
      tagHatteZeilen = tagSuchen(bvk, tagSchl, false);
      lfdNr = letzteLfdNr(bvk, tagSchl) + 1;
      // the day's lines from before this transfer, as the duplicate check
      // compares them
      kandidaten.clear();
      if (tagHatteZeilen)
        for (tagSuchen(bvk, tagSchl, false); !bvk.eof() && tagVon(bvk) == tagSchl; bvk.skip(1))
          if (bvk.recno() <= vorher)
            kandidaten.emplace_back(bvk.recno(), tagSchl + str122(zahl(bvk, "UMSATZ")) + feld(bvk, "AUSZUGNR") +
                                                     feld(bvk, "TEXT"));
      // the lines the day's new turnovers need, counted before the first
      // is written: a day they would take past the numbering stays whole
      // in the work table (carried over) and is named
      tagVoll = lfdNr - 1 + tagesBedarf(buchDat) > kHoechsteLfdNr;
      if (tagVoll)
        bank::importHinweis("Die Ums\x84tze des Kontos " + textutil::trim(kto) + " vom " + buchDat + " brauchen mehr als " +
                 std::to_string(kHoechsteLfdNr) + " Auszugszeilen des Tages; sie werden nicht \x81" "bernommen.");
    }
    if (tagVoll) {
      z.skip(1);
      continue;
    }
    const double umsatz = chck(zahl(z, "UMSATZ"));
    const std::string nr = auszugNr(feld(z, "AUSZUG"), nrBreite);
    const std::string txt = BV_GetText();

    const std::vector<std::string> folge = folgeTexte(txt.size() > kBlock ? txt.substr(kBlock) : std::string());
    const auto kopf = [&](int lfd) {
      bvk.put("PERIODE", Value(periode));
      bvk.put("KONTONR", Value(konto));
      bvk.put("TAG", Value(tag));
      bvk.put("LFDNR", Value(lfdText(lfd)));
      if (bvk.fieldPos("FIL_NR") && leer(feld(bvk, "FIL_NR"))) text(bvk, "FIL_NR", filNr);
    };
    // the continuation lines of the entry, numbered on from lfdNr
    const auto folgeZeilen = [&](const std::vector<std::string>& texte) {
      table::selectArea(bvk.number());
      for (const std::string& t : texte) {
        satzadd();
        kopf(lfdNr);
        bvk.put("TEXT", Value(t));
        const std::uint32_t n = bvk.recno();
        updFibu("KTOAUSZ", "N",
                "Kto-Auszug " + feld(bvk, "KONTONR") + " Tag " + tag + "/" + lfdText(lfdNr) + " Vzweck");
        bvk.goTo(n);
        bvk.unlock();
        ++lfdNr;
      }
    };
    const auto nummernPruefen = [&](int zeilen) {
      if (lfdNr + zeilen - 1 > kHoechsteLfdNr) zuBreit("LFDNR", Value(static_cast<double>(lfdNr + zeilen - 1)));
    };

    if (tagHatteZeilen) {
      const auto treffer = doppelt(kandidaten, vergleichsText());
      if (treffer != kandidaten.end()) {
        treffer->second.clear();  // this line answers for one record only
        // an entry that ends the day with fewer continuation lines than its
        // text needs was cut short (a transfer stopped while writing it):
        // the rest is written now
        if (!folge.empty()) {
          bvk.goTo(treffer->first);
          std::size_t da = 0;
          for (bvk.skip(1); !bvk.eof() && tagVon(bvk) == tagSchl && zahl(bvk, "UMSATZ") == 0 && da < folge.size() &&
                            textutil::rtrim(feld(bvk, "TEXT")) == textutil::rtrim(folge[da]);
               bvk.skip(1))
            ++da;
          if (da < folge.size() && (bvk.eof() || tagVon(bvk) != tagSchl)) {
            const std::vector<std::string> rest(folge.begin() + static_cast<std::ptrdiff_t>(da), folge.end());
            nummernPruefen(static_cast<int>(rest.size()));
            folgeZeilen(rest);
          }
        }
        table::selectArea(z.number());
        z.deleteRecord();
        z.skip(1);
        continue;
      }
    }

    // everything this work record writes is checked first
    nummernPruefen(1 + static_cast<int>(folge.size()));
    passtZahl(bvk, "UMSATZ", umsatz);
    passtZahl(bvk, "SALDO", zahl(z, "END_SALDO"));
    Zahler zahler;
    if (!leer(feld(z, "AGEBERBANK"))) {
      if (!verz) verz.emplace(bank);
      zahler = zahlerZuordnen(z, bank, *verz, kreditor, umsatz);
      passtText(bvk, "GKONTONR", zahler.gkonto);
      if (zahler.satz && (!mitBlz || leer(zahler.blz))) passtZahl(bvk, "AGEBER_SNR", 10000.0 + zahler.satz);
    }

    varSetzen("nAnzImport", Value(static_cast<long long>(varZahl("nAnzImport")) + 1));
    table::selectArea(bvk.number());
    satzadd();
    kopf(lfdNr);
    const double pnnr = zahl(z, "PNNR");
    bvk.put("PNNR", Value(pnnr == 0 ? std::string() : textutil::rightAligned(static_cast<long long>(pnnr), 6)));
    bvk.put("VALUTA", Value(feld(z, "VALUTA")));
    geld(bvk, "UMSATZ", umsatz);
    geld(bvk, "SALDO", zahl(z, "END_SALDO"));
    bvk.put("AUSZUGNR", Value(nr));
    const std::uint32_t zeilenNr = bvk.recno();
    // the line whole before anything else is written: a transfer stopped
    // after it leaves a line the next import recognises
    if (zahler.satz) {
      bvk.put("GKONTONR", Value(zahler.gkonto));
      if (mitBlz && !leer(zahler.blz)) {
        text(bvk, "BLZ", zahler.blz);
        text(bvk, "BANKKONTO", zahler.bankkonto);
      } else {
        // (a payer known by a foreign IBAN alone has no bank code: the
        // record's number names it, as in a table without BLZ)
        bvk.put("AGEBER_SNR", Value(10000.0 + zahler.satz));
      }
    }
    bvk.put("TEXT", Value(txt.substr(0, kBlock)));
    updFibu("KTOAUSZ", "N", "Kto-Auszug " + feld(bvk, "KONTONR") + " Tag " + tag + "/" + lfdText(lfdNr));
    bvk.goTo(zeilenNr);
    bvk.unlock();
    ++lfdNr;
    folgeZeilen(folge);
    table::selectArea(z.number());
    z.deleteRecord();
    z.skip(1);
  }
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(BV_AKTSATZ) {
  qx::fibu::BV_AKTSATZ(textOr(args[0]), textOr(args[1]));
  return Value();
}
QX_FUNCTION(BV_GetText) { return Value(qx::fibu::BV_GetText()); }
