// The payment history of open items (bzahlAdd, bzahlLoesch) and the split
// booking of an amount against an open item over its tax keys (BuchSplit,
// BuchEinSplit).  All work on the open item on which RECH stands.
//
// A journal line is referred to from the history by BUCHSNR: its record
// number right-aligned in six characters, or with a branch number FIL_NR
// (as stored, three wide) followed by the line's SNR.  Record numbers repeat from period to period,
// so a history line is always taken together with its PERIODE.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/zahltext.h"
#include "basics/function/records/satz.h"
#include "basics/masken/classic/emaske.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/updfibu.h"
#include "qxfibu/common/lookup.h"
#include "qxfibu/common/waehrung.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu {

namespace {

using lang::Value;


// Refusals of a split booking go to the error log and the display box; a
// batch caller never waits on them.
void meldungText(const std::string& t) { QxError(t); }

std::string filialNr() {
  table::WorkArea* s = table::areaByAlias("SYSDAT");
  return s ? feld(*s, "FIL_NR") : std::string();
}

// The reference of the journal line on which BUCH stands, as BUCHSNR keeps it.
std::string buchReferenz() { return bzahlReferenz(satz::areaOf("BUCH", "BZAHL").recno()); }

std::string infoText(table::WorkArea& z) {
  return "Zahl/Ausb KTO " + feld(z, "KONTONR") + " " + feld(z, "FART") + " " + feld(z, "NUMMER");
}

// The item's currency for a split line (FwRechKode: the item's, else the booking's).
std::string postenWaehrung() {
  Value v = lang::callFunction("FwRechKode", {});
  return v.isText() ? v.text() : std::string();
}

}  // namespace

// ---- payment history ------------------------------------------------------------

std::string bzahlReferenz(std::uint32_t nSatz) {
  table::WorkArea& buch = satz::areaOf("BUCH", "BZAHL");
  const std::string fil = filialNr();
  if (!leer(fil)) {
    const std::uint32_t alt = buch.recno();
    if (alt != nSatz) buch.goTo(nSatz);
    const std::string ref = fil + feld(buch, "SNR");
    if (alt != nSatz) buch.goTo(alt);
    return ref;
  }
  char b[16];
  std::snprintf(b, sizeof b, "%6u", nSatz);
  return b;
}

bool bzahlAdd(double nBetrag, double nSkonto, double nGutschrift, double nSonstiges, std::string_view cBelegNr,
              const std::string* cGegenKto) {
  satz::KeepArea keep;
  if (chck(nBetrag + nSkonto + nGutschrift + nSonstiges) == 0) return false;
  table::WorkArea& rech = satz::areaOf("RECH", "BZAHLADD");
  table::WorkArea& z = satz::areaOf("BZAHL", "BZAHLADD");
  const std::string ref = buchReferenz();
  const int breite = satz::fieldLen(z, "BUCHSNR");
  if (breite > 0 && ref.size() > static_cast<std::size_t>(breite))
    lang::raiseError(lang::kGenDataWidth, "Data width error", "BZAHLADD", {Value(ref), Value(breite)});
  table::selectArea(z.number());
  satzadd();
  for (const char* f : {"ART", "FART", "NUMMER", "KONTONR"}) text(z, f, feld(rech, f));
  text(z, "DATUM", varText("cBelDat"));
  text(z, "PERIODE", varText("cPeriode"));
  geld(z, "BETRAG", nBetrag);
  geld(z, "SKONTO", nSkonto);
  geld(z, "GUTSCHRIFT", nGutschrift);
  geld(z, "SONSTIGES", nSonstiges);
  text(z, "BUCHSNR", ref);
  text(z, "BEL_NR", cBelegNr);
  text(z, "GKONTONR", cGegenKto ? *cGegenKto : varText("cGKontonr"));
  updFibu("QXBZAHL.DBF", "N", infoText(z));
  z.unlock();
  return true;
}

bool bzahlLoesch() {
  table::WorkArea& z = satz::areaOf("BZAHL", "BZAHLLOESCH");
  const std::string ref = buchReferenz();
  const std::string periode = pad(varText("cPeriode"), 6);
  table::selectArea(z.number());
  const int vorher = z.order();
  if (vorher != 2) z.setOrder(2);
  // the line of the open period that is not cancelled yet
  std::uint32_t treffer = 0;
  const std::string key = pad(ref, static_cast<std::size_t>(std::max(satz::fieldLen(z, "BUCHSNR"), 0)));
  if (z.seek(Value(key))) {
    for (; !z.eof() && feld(z, "BUCHSNR") == key; z.skip(1)) {
      if (!z.deleted() && feld(z, "PERIODE") == periode) {
        treffer = z.recno();
        break;
      }
    }
  }
  if (vorher != 2) z.setOrder(vorher);
  if (treffer == 0) return false;
  z.goTo(treffer);
  if (!satzlock()) return false;
  if (z.deleted() || feld(z, "PERIODE") != periode) {  // cancelled meanwhile by another instance
    z.unlock();
    return false;
  }
  const std::string info = infoText(z);
  z.deleteRecord();
  updFibu("QXBZAHL.DBF", "A", info);
  z.unlock();
  dupliz();
  for (const char* f : {"BETRAG", "SKONTO", "GUTSCHRIFT", "SONSTIGES"}) geld(z, f, -zahl(z, f));
  z.deleteRecord();
  updFibu("QXBZAHL.DBF", "N", info);
  z.unlock();
  return true;
}

// ---- split bookings ---------------------------------------------------------------

namespace {

// The account a split line books against: the caller's, else the key's
// discount account (TEXT4).  INFO stands on the key afterwards.
std::string splitKonto(std::string_view cStSchl, std::string_view cKonto) {
  if (!leer(cKonto)) return std::string(cKonto);
  if (!steuerSuchen(cStSchl)) return {};
  return feld(satz::areaOf("INFO", "BUCHSPLIT"), "TEXT4").substr(0, 7);
}

struct Anteil {
  std::string schluessel, kst;
  double betrag = 0, fw = 0;
};

// A split line of an item: its tax key, cost centre and amount.
struct SplitZeile {
  std::string schluessel, kst;
  double betrag = 0;
};

// The item's split lines from the current one on (SPLIT on the first line of the key).
std::vector<SplitZeile> splitZeilen(table::WorkArea& split, const std::string& key) {
  std::vector<SplitZeile> z;
  for (; !split.eof() && (feld(split, "ART") + feld(split, "FART") + feld(split, "NUMMER")) == key; split.skip(1))
    z.push_back({feld(split, "ST_SCHL"), feld(split, "KST"), zahl(split, "BETRAG")});
  return z;
}

// The shares of an amount (and its foreign amount) over the item's split
// lines: each line's share in proportion to its part of the item's amount,
// the last one taking the rest so that the shares add up exactly.  The cost
// centre is the line's own, or `festeKst` for every share when one is given.
std::vector<Anteil> anteileRechnen(const std::vector<SplitZeile>& zeilen, table::WorkArea& rech, double nBetrag,
                                   double nFwBetrag, const std::optional<std::string>& festeKst) {
  const double gesamt = zahl(rech, "BETRAG");
  const std::string waehrung = nFwBetrag == 0 ? std::string() : postenWaehrung();
  const std::string belDat = varText("cBelDat");
  std::vector<Anteil> liste;
  double s = 0, sf = 0;
  for (std::size_t i = 0; i < zeilen.size(); ++i) {
    Anteil a;
    a.betrag = chck(div(nBetrag * zeilen[i].betrag, gesamt));  // N * line / item, decimal-safe
    if (nFwBetrag != 0) a.fw = Akt2FWR(a.betrag, waehrung, belDat);
    a.schluessel = zeilen[i].schluessel;
    a.kst = festeKst ? *festeKst : zeilen[i].kst;
    if (i + 1 == zeilen.size()) {
      a.betrag = chck(nBetrag - s);
      a.fw = chck(nFwBetrag - sf);
    }
    s = chck(s + a.betrag);
    sf = chck(sf + a.fw);
    liste.push_back(a);
  }
  return liste;
}

int kstLaenge() { return LaengeKST() > 0 ? LaengeKST() : 8; }
std::string kstLeer() { return std::string(static_cast<std::size_t>(kstLaenge()), ' '); }

// The clerk's tax keys of the item RECH stands on (mask "FI OHNE STEUER"):
// up to three lines of key, cost centre and amount that make the item's
// amount; none when the clerk leaves the mask or it cannot be shown.
std::optional<std::vector<SplitZeile>> steuerErfragen() {
  satz::KeepArea keep;
  lang::PrivateScope scope;
  table::WorkArea& rech = satz::areaOf("RECH", "BUCHSTEUERKORREKTUR");
  const double gesamt = zahl(rech, "BETRAG");
  lang::declarePrivate("nS_Betrag1", geldWert(gesamt));
  for (const char* n : {"nS_Betrag2", "nS_Betrag3"}) lang::declarePrivate(n, geldWert(0));
  for (const char* n : {"cS_Schl1", "cS_Schl2", "cS_Schl3"}) lang::declarePrivate(n, Value("   "));
  for (const char* n : {"cS_Kst1", "cS_Kst2", "cS_Kst3"}) lang::declarePrivate(n, Value(kstLeer()));
  for (;;) {
    classic::QXEMASK("FI OHNE STEUER", "/T<Eingabe Steuerschl\x81ssel/T>)");
    if (lkey() == 27) return std::nullopt;
    // a line with an amount needs its key, a key needs its amount; the lines make the item's amount
    bool falsch = false;
    double summe = 0;
    for (int i = 1; i <= 3; ++i) {
      const std::string n = std::to_string(i);
      const double b = varZahl("nS_Betrag" + n);
      const bool schluessel = !leer(varText("cS_Schl" + n));
      if ((schluessel && chck(b) == 0) || (!schluessel && chck(b) != 0)) falsch = true;
      summe += b;
    }
    if (chck(summe) == 0 || chck(summe) != chck(gesamt)) falsch = true;
    if (!falsch) break;
    if (lang::isFunction("QXMENU")) lang::callFunction("QXMENU", {Value("FALSCHE")});
  }
  std::vector<SplitZeile> zeilen;
  for (int i = 1; i <= 3; ++i) {
    const std::string n = std::to_string(i);
    if (!leer(varText("cS_Schl" + n)))
      zeilen.push_back({varText("cS_Schl" + n), varText("cS_Kst" + n), varZahl("nS_Betrag" + n)});
  }
  return zeilen;
}

// The split lines of the item RECH stands on replaced by `zeilen`: each old
// line blanked (the change journal's "L"), each new one appended ("N").
// With `folgen` the writes become follow-ups of the payment's line, the old
// lines locked until it is booked (the caller unlocks SPLIT); without, they
// are written at once.
void splitErsetzen(table::WorkArea& rech, table::WorkArea& split, const std::vector<SplitZeile>& zeilen,
                   BuchungsFolgen* folgen) {
  const std::string key = feld(rech, "ART") + feld(rech, "FART") + feld(rech, "NUMMER");
  const std::string kenn = "Splitt " + feld(rech, "FART") + " " + feld(rech, "NUMMER");
  table::selectArea(split.number());
  if (split.order() != 1) split.setOrder(1);
  std::vector<std::uint32_t> alte;
  if (split.seek(Value(key)))
    for (; !split.eof() && feld(split, "ART") + feld(split, "FART") + feld(split, "NUMMER") == key; split.skip(1))
      alte.push_back(split.recno());
  for (std::uint32_t n : alte) {
    split.goTo(n);
    satzlockOderAbbruch();
    if (folgen) {
      folgen->aendern(split, {{"ART", Value(" ")}, {"FART", Value(" ")}, {"NUMMER", Value(" ")}, {"ST_SCHL", Value(" ")},
                              {"KST", Value(" ")}, {"BETRAG", geldWert(0)}},
                      "QXSPLIT.DBF", "L", kenn);
    } else {
      updFibu("QXSPLIT.DBF", "L", kenn);
      delsatz();
      split.unlock();
    }
  }
  for (const SplitZeile& z : zeilen) {
    if (folgen) {
      folgen->anhaengen(split, {{"ART", Value(feld(rech, "ART"))}, {"FART", Value(feld(rech, "FART"))},
                                {"NUMMER", Value(feld(rech, "NUMMER"))}, {"ST_SCHL", Value(z.schluessel)},
                                {"KST", Value(z.kst)}, {"BETRAG", geldWert(z.betrag)}},
                        "QXSPLIT.DBF", "N", kenn);
      continue;
    }
    table::selectArea(split.number());
    satzadd();
    text(split, "ART", feld(rech, "ART"));
    text(split, "FART", feld(rech, "FART"));
    text(split, "NUMMER", feld(rech, "NUMMER"));
    text(split, "ST_SCHL", z.schluessel);
    text(split, "KST", z.kst);
    geld(split, "BETRAG", z.betrag);
    updFibu("QXSPLIT.DBF", "N", kenn);
    split.unlock();
  }
}

// Lets go of the item's old split lines a rewrite locked (splitErsetzen)
// once the payment's lines are booked or refused.
struct SplitFreigabe {
  table::WorkArea& split;
  bool gesperrt = false;
  ~SplitFreigabe() {
    if (gesperrt) split.unlock();
  }
};

// The item's split lines for a payment's shares (SPLIT on the item's first
// line, or none): its own when they carry tax keys, else the clerk's, whose
// rewrite of the item's lines goes into `folgen` (empty when refused).
std::optional<std::vector<SplitZeile>> zeilenZurZahlung(table::WorkArea& rech, table::WorkArea& split,
                                                        const std::string& key, bool ersteDa, BuchungsFolgen& folgen) {
  if (ersteDa && !leer(feld(split, "ST_SCHL"))) return splitZeilen(split, key);
  std::optional<std::vector<SplitZeile>> zeilen = steuerErfragen();
  if (!zeilen || zeilen->empty()) return std::nullopt;
  splitErsetzen(rech, split, *zeilen, &folgen);
  return zeilen;
}

}  // namespace

bool BuchEinSplit(std::string_view cStSchl, double nBetrag, double nFwBetrag, std::string_view cKonto,
                  std::string_view cArt, std::string_view cText, bool lUmkehr) {
  const double steuer = ErmSteuer(cStSchl, nBetrag);
  const std::string konto = splitKonto(cStSchl, cKonto);
  if (leer(konto)) return false;
  table::WorkArea& rech = satz::areaOf("RECH", "BUCHEINSPLIT");
  const std::string posten = feld(rech, "KONTONR");
  const bool debitor = feld(rech, "ART") == "D" && textutil::trim(varText("cBuchArt")) != "GD" && !lUmkehr;
  lang::setVariable("cStSH", Value(debitor ? "S" : "H"));
  const std::string waehrung = nFwBetrag == 0 ? std::string() : postenWaehrung();
  const bool ok = debitor ? buchAdd(cArt, konto, posten, nBetrag, cStSchl, steuer, cText, waehrung, nFwBetrag)
                          : buchAdd(cArt, posten, konto, nBetrag, cStSchl, steuer, cText, waehrung, nFwBetrag);
  table::selectArea(satz::areaOf("BUCH", "BUCHEINSPLIT").number());
  return ok;
}

bool BuchSplit(double nBetrag, double nFwBetrag, std::string_view cKonto, std::string_view cArt, std::string_view cText,
               bool lEinzeln, bool lUmkehr, int nArgs) {
  if (nArgs < 7) lUmkehr = false;
  if (chck(nBetrag) == 0) return false;
  table::WorkArea& rech = satz::areaOf("RECH", "BUCHSPLIT");
  const bool ohneSchluessel = leer(feld(rech, "ST_SCHL"));
  const bool mitGegenkonto = !leer(feld(rech, "GKONTONR"));

  // a single line with the account's own key
  if ((ohneSchluessel && mitGegenkonto) || (nArgs == 6 && lEinzeln)) {
    std::string k = "   ";
    if (table::WorkArea* kto = table::areaByAlias("KTO"))
      if (!kto->eof() && !leer(cKonto) && feld(*kto, "KONTONR") == pad(cKonto, 7)) k = feld(*kto, "STEUER");
    return BuchEinSplit(k, nBetrag, nFwBetrag, cKonto, cArt, cText, lUmkehr);
  }
  // a single line with the item's key
  if (!ohneSchluessel) {
    BuchEinSplit(feld(rech, "ST_SCHL"), nBetrag, nFwBetrag, cKonto, cArt, cText, lUmkehr);
    return true;
  }
  if (mitGegenkonto) return false;

  // in proportion to the item's split lines: every share and its account
  // is settled first, then the lines are booked, all or none
  table::WorkArea& split = satz::areaOf("SPLIT", "BUCHSPLIT");
  const std::string key = feld(rech, "ART") + feld(rech, "FART") + feld(rech, "NUMMER");
  auto ersteZeile = [&] {
    table::selectArea(split.number());
    if (split.order() != 1) split.setOrder(1);
    return split.seek(Value(key)) && !split.eof() && (feld(split, "ART") + feld(split, "FART") + feld(split, "NUMMER")) == key;
  };
  // the clerk's keys for an item without: its lines rewritten with the payment's line
  BuchungsFolgen neu;
  SplitFreigabe freigeben{split};
  const bool ersteDa = ersteZeile();
  const std::optional<std::vector<SplitZeile>> splitz = zeilenZurZahlung(rech, split, key, ersteDa, neu);
  freigeben.gesperrt = !neu.leer();
  if (!splitz) return false;
  const std::vector<Anteil> anteile = anteileRechnen(*splitz, rech, nBetrag, nFwBetrag, std::nullopt);
  unsigned zeilen = 0;
  for (const Anteil& a : anteile) {
    if (a.betrag == 0) continue;
    ++zeilen;
    if (leer(splitKonto(a.schluessel, cKonto))) {
      meldungText("Der Steuerschl\x81ssel " + textutil::trim(a.schluessel) +
                  " hat kein Skontokonto; es wurde nichts gebucht.");
      return false;
    }
  }
  if (!buchAddMoeglich(zeilen)) return false;
  FolgenDazu dazu(std::move(neu));
  for (const Anteil& a : anteile) {
    lang::setVariable("cKST", Value(a.kst));
    if (a.betrag == 0) continue;
    BuchEinSplit(a.schluessel, a.betrag, a.fw, cKonto, cArt, cText, lUmkehr);
  }
  table::selectArea(split.number());
  return true;
}

// ---- discounts and the tax keys of an item ------------------------------------

namespace {

// Does the general-ledger account require a cost centre?  (Order 2 of the
// chart: kind "S" + account number.)
bool kstPflichtSach(std::string_view konto) {
  if (leer(konto)) return false;
  table::WorkArea* kto = table::areaByAlias("KTO");
  if (!kto) return false;
  const std::string key = "S" + pad(konto, 7);
  const Value r = QXSEEK("KTO", 2, Value(key), Value(""), -1);
  return !(r.isText() && r.text() == kEofMarker) && !kto->eof() && feld(*kto, "ART") + feld(*kto, "KONTONR") == key &&
         feld(*kto, "KST_JN") == "J";
}

bool mitSkontoKst() {
  Value v;
  return lang::tryGetVariable("tfSkontoKst", v) && v.isTrue();
}

}  // namespace

bool BuchSkontoEinSplit(std::string_view cStSchl, double nBetrag, double nFwBetrag, std::string_view cKonto,
                        std::string_view cArt, std::string_view cText, bool lUmkehr) {
  const double steuer = ErmSteuer(cStSchl, nBetrag);
  const std::string konto = splitKonto(cStSchl, cKonto);
  if (leer(konto)) return false;
  if (!kstPflichtSach(konto)) lang::setVariable("cKST", Value(kstLeer()));
  table::WorkArea& rech = satz::areaOf("RECH", "BUCHSKONTOEINSPLIT");
  const std::string posten = feld(rech, "KONTONR");
  const bool debitor = feld(rech, "ART") == "D" && textutil::trim(varText("cBuchArt")) != "GD" && !lUmkehr;
  lang::setVariable("cStSH", Value(debitor ? "S" : "H"));
  const std::string waehrung = nFwBetrag == 0 ? std::string() : postenWaehrung();
  const bool ok = debitor ? buchAdd(cArt, konto, posten, nBetrag, cStSchl, steuer, cText, waehrung, nFwBetrag)
                          : buchAdd(cArt, posten, konto, nBetrag, cStSchl, steuer, cText, waehrung, nFwBetrag);
  table::selectArea(satz::areaOf("BUCH", "BUCHSKONTOEINSPLIT").number());
  return ok;
}

bool BuchSkontoSplit(double nBetrag, double nFwBetrag, std::string_view cKonto, std::string_view cArt,
                     std::string_view cText) {
  const Value kstVorher = lang::variableExists("cKST") ? lang::getVariable("cKST") : Value(kstLeer());
  auto ende = [&](bool r) {
    lang::setVariable("cKST", kstVorher);
    return r;
  };
  if (chck(nBetrag) == 0) return false;
  table::WorkArea& rech = satz::areaOf("RECH", "BUCHSKONTOSPLIT");
  table::WorkArea& split = satz::areaOf("SPLIT", "BUCHSKONTOSPLIT");
  const std::string key = feld(rech, "ART") + feld(rech, "FART") + feld(rech, "NUMMER");
  auto ersteZeile = [&] {
    table::selectArea(split.number());
    if (split.order() != 1) split.setOrder(1);
    return split.seek(Value(key)) && !split.eof() && (feld(split, "ART") + feld(split, "FART") + feld(split, "NUMMER")) == key;
  };
  // the cost centre of the single-line cases
  const bool ersteDa = ersteZeile();
  if (mitSkontoKst() && ersteDa && !leer(feld(split, "KST")) && kstPflichtSach(cKonto))
    lang::setVariable("cKST", Value(feld(split, "KST")));
  else
    lang::setVariable("cKST", Value(kstLeer()));
  const bool ohneSchluessel = leer(feld(rech, "ST_SCHL"));
  const bool mitGegenkonto = !leer(feld(rech, "GKONTONR"));
  if (ohneSchluessel && mitGegenkonto) {
    std::string k = "   ";
    if (table::WorkArea* kto = table::areaByAlias("KTO"))
      if (!kto->eof() && !leer(cKonto) && feld(*kto, "KONTONR") == pad(cKonto, 7)) k = feld(*kto, "STEUER");
    // true only when the line was booked: a key without its discount account
    // books nothing, and the caller must not count the discount as taken
    return ende(BuchSkontoEinSplit(k, nBetrag, nFwBetrag, cKonto, cArt, cText, false));
  }
  if (!ohneSchluessel) return ende(BuchSkontoEinSplit(feld(rech, "ST_SCHL"), nBetrag, nFwBetrag, cKonto, cArt, cText, false));
  if (mitGegenkonto) return ende(false);
  // the clerk's keys for an item without lines: its lines rewritten with the payment's line
  BuchungsFolgen neu;
  SplitFreigabe freigeben{split};
  const std::optional<std::vector<SplitZeile>> splitz =
      ersteDa ? std::optional(splitZeilen(split, key)) : zeilenZurZahlung(rech, split, key, false, neu);
  freigeben.gesperrt = !neu.leer();
  if (!splitz) return ende(false);
  // every share and its account first, then all lines or none
  const std::vector<Anteil> anteile =
      anteileRechnen(*splitz, rech, nBetrag, nFwBetrag, mitSkontoKst() ? std::nullopt : std::optional(kstLeer()));
  unsigned zeilen = 0;
  for (const Anteil& a : anteile) {
    if (leer(cKonto) && leer(splitKonto(a.schluessel, ""))) {
      meldungText("Der Steuerschl\x81ssel " + textutil::trim(a.schluessel) + " hat kein Skontokonto; es wurde nichts gebucht.");
      return ende(false);
    }
    if (a.betrag != 0) ++zeilen;
  }
  if (!buchAddMoeglich(zeilen)) return ende(false);
  FolgenDazu dazu(std::move(neu));
  // the follow-ups of the payment go with its last line
  unsigned gebucht = 0;
  for (const Anteil& a : anteile) {
    if (a.betrag == 0) continue;
    lang::setVariable("cKST", Value(a.kst));
    std::optional<FolgenHalten> halten;
    if (++gebucht < zeilen) halten.emplace();
    BuchSkontoEinSplit(a.schluessel, a.betrag, a.fw, cKonto, cArt, cText, false);
  }
  return ende(true);
}

bool BuchSteuerKorrektur() {
  satz::KeepArea keep;
  const std::optional<std::vector<SplitZeile>> zeilen = steuerErfragen();
  if (!zeilen || zeilen->empty()) return false;
  splitErsetzen(satz::areaOf("RECH", "BUCHSTEUERKORREKTUR"), satz::areaOf("SPLIT", "BUCHSTEUERKORREKTUR"), *zeilen,
                nullptr);
  return true;
}

int ProClose() {
  Value haupt;
  if (lang::tryGetVariable("oQXHaupt", haupt) && haupt.isObject() && lang::isFunction("SetAppFocus"))
    lang::callFunction("SetAppFocus", {haupt});
  return 0;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::logicalOr;
using qx::lang::args::numberOr;
using qx::lang::args::textOr;

int gegeben(const qx::lang::Args& args) {
  int n = static_cast<int>(args.size());
  while (n > 0 && args[static_cast<std::size_t>(n - 1)].isNil()) --n;
  return n;
}
}  // namespace

QX_FUNCTION(bzahlAdd) {
  const std::string gegen = textOr(args[5]);
  return Value(qx::fibu::bzahlAdd(numberOr(args[0]), numberOr(args[1]), numberOr(args[2]), numberOr(args[3]),
                                  textOr(args[4]), gegeben(args) >= 6 ? &gegen : nullptr));
}
QX_FUNCTION(bzahlLoesch) { return Value(qx::fibu::bzahlLoesch()); }
QX_FUNCTION(BuchSplit) {
  return Value(qx::fibu::BuchSplit(numberOr(args[0]), numberOr(args[1]), textOr(args[2]), textOr(args[3]),
                                   textOr(args[4]), logicalOr(args[5], false), logicalOr(args[6], false), gegeben(args)));
}
QX_FUNCTION(BuchSkontoSplit) {
  return Value(qx::fibu::BuchSkontoSplit(numberOr(args[0]), numberOr(args[1]), textOr(args[2]), textOr(args[3]),
                                         textOr(args[4], "Skonto")));
}
QX_FUNCTION(BuchSkontoEinSplit) {
  return Value(qx::fibu::BuchSkontoEinSplit(textOr(args[0]), numberOr(args[1]), numberOr(args[2]), textOr(args[3]),
                                            textOr(args[4]), textOr(args[5]), logicalOr(args[6], false)));
}
QX_FUNCTION(BuchSteuerKorrektur) { return Value(qx::fibu::BuchSteuerKorrektur()); }
QX_FUNCTION(ProClose) { return Value(qx::fibu::ProClose()); }
QX_FUNCTION(BuchEinSplit) {
  return Value(qx::fibu::BuchEinSplit(textOr(args[0]), numberOr(args[1]), numberOr(args[2]), textOr(args[3]),
                                      textOr(args[4]), textOr(args[5]), logicalOr(args[6], false)));
}
