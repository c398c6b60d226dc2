// Partial additions and disposals of an asset (QXAFATZUGANG): the list of
// an asset's movements "FI AFA TZU" with its commands, each movement's
// schedule of its own (value records "B" per fiscal year and a total
// record), the change of one year's value, the date check of the movement
// and ancillary-cost masks, the totals of a year or a date range, and the
// cut of the movements' schedules when the whole asset is disposed of.
//
// A movement's number (POS) is the highest one of the asset plus 1,
// found and taken under the asset's record lock, so two clerks adding a
// movement to one asset at once never take one number; the two-character
// POS ends at 99, a further movement is refused.
#include <string>
#include <vector>

#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/anlagen/anlagen.h"
#include "qxfibu/anlagen/anlagen_intern.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/stamm/definition/rahmen.h"

namespace qx::fibu::anlagen {

using lang::Value;

namespace {

// The asset AFA stands on, with its movement table. The asset number is taken as a copy, so it
// still names the asset after later seeks and deletions have moved the record pointers.
struct Bereich {
  table::WorkArea& afa;
  table::WorkArea& tz;
  std::string snr;
};

Bereich bereich(const char* op) {
  table::WorkArea& afa = satz::areaOf("AFA", op);
  table::WorkArea& tz = satz::areaOf("TZUGANG", op);
  return {afa, tz, feld(afa, "SNR")};
}

// Seeks in order 1 and then compares the found record itself: true only if SNR, ART, POS and DATUM
// joined begin with the key. A key may therefore stop early, as SNR + "A" for the first movement
// or SNR + "B" + POS for the first value of one. It leaves TZUGANG selected and on order 1, which
// the loops of the callers rely on.
bool suche(table::WorkArea& tz, const std::string& key) {
  table::selectArea(tz.number());
  tz.setOrder(1);
  if (!tz.seek(Value(key)) || tz.eof()) return false;
  return (feld(tz, "SNR") + feld(tz, "ART") + feld(tz, "POS") + feld(tz, "DATUM")).compare(0, key.size(), key) == 0;
}

// The asset's movement records ("A") as record numbers, in key order.
std::vector<std::uint32_t> bewegungen(Bereich& b) {
  // Numbers are collected before any work is done, because the callers seek, add and delete in
  // this same table and would lose their place in a running skip loop.
  std::vector<std::uint32_t> r;
  if (leer(b.snr) || !suche(b.tz, b.snr + "A")) return r;
  for (; !b.tz.eof() && feld(b.tz, "SNR") == b.snr && feld(b.tz, "ART") == "A"; b.tz.skip(1)) r.push_back(b.tz.recno());
  return r;
}

// The lock and the deletion name no area, so the record's table must be the selected one; after
// suche() it is.
void loeschSatz(table::WorkArea& a) {
  if (!satzlock()) return;
  delsatz();
  a.unlock();
}

// The schedule of the movement TZUGANG stands on, from the year table of
// the valuation in force.
void bewegungsPlan(Bereich& b, const std::string& berArt) {
  table::WorkArea& jj = satz::areaOf("AFAJJ", "AFA_TZUGANG");
  const std::string datum = feld(b.tz, "DATUM"), pos = feld(b.tz, "POS");
  const double betrag = zahl(b.tz, "BETRAG");
  const int jahr = afaWirtschaftsjahr(datum);
  lang::PrivateScope scope;
  lang::declarePrivate("cBerArt", Value(berArt));
  double m1 = afa_defmonat(datum, "");
  // With calculation kind "5" a movement dated in the calendar year of the acquisition gets no
  // months, and so no depreciation, in its first year.
  if (datum.substr(0, 4) == feld(b.afa, "ZUGANG").substr(0, 4) && berArt == "5") m1 = 0;
  const std::string jahrText = satz::zeroPadded(static_cast<std::uint64_t>(jahr), 4);
  const std::string folgeText = satz::zeroPadded(static_cast<std::uint64_t>(jahr + 1), 4);
  // the months left: the first year's and those of the asset's later years
  double monate = m1;
  table::selectArea(jj.number());
  jj.setOrder(1);
  // Counting starts with the year after the movement, as its own year is already in m1. The total
  // record also carries a JAHR, beginning with GESA, and must not add months.
  if (jj.seek(Value(b.snr + folgeText), true))
    for (; !jj.eof() && feld(jj, "SNR") == b.snr; jj.skip(1))
      if (feld(jj, "JAHR").rfind("GESA", 0) != 0) monate += zahl(jj, "AFA_MONAT");
  // Years times percentage tells how much of the amount is written off in the end: 10 years at 10
  // % give 100. The uncapped product is kept for the decision on the remainder below.
  double gesProz = zahl(b.afa, "AFA_JAHRE") * zahl(b.afa, "AFA_PROZ");
  const double rohProz = gesProz;
  if (gesProz > 99.99) gesProz = 100;
  // The yearly percentage that spreads the amount over the months left. An addition of 2,400.00 in
  // July 2024 to an asset running until March 2030 has 6 + 60 + 3 = 69 months: 100 / 5.75 = 17.39
  // %, or 417.36 for a full year. Without months the percentage is 0 instead of a division by
  // zero.
  const double p = monate == 0 ? 0 : chcklen(gesProz / (monate / 12), 6, 2);
  double basis = betrag, gesamt = 0;
  std::uint32_t letzter = 0;
  std::vector<std::uint32_t> jahre;
  // Starts at the movement's fiscal year and stops at the total record, whose POS begins with X.
  // If the asset has no record for that year, the list stays empty and only a total record of 0 is
  // written.
  if (jj.seek(Value(b.snr + jahrText)) && !jj.eof())
    for (; !jj.eof() && feld(jj, "SNR") == b.snr && pad(feld(jj, "POS"), 1) != "X"; jj.skip(1)) jahre.push_back(jj.recno());
  for (std::uint32_t r : jahre) {
    jj.goTo(r);
    const std::string jjJahr = feld(jj, "JAHR");
    // A year in which the asset itself has neither amount nor percentage gets a record without
    // depreciation, which carries the book value on unchanged.
    const bool ohne = zahl(jj, "BETRAG") == 0 && zahl(jj, "PROZ") == 0;
    const double jjMonat = zahl(jj, "AFA_MONAT");
    const bool degressiv = pad(feld(jj, "LINEAR"), 1) == "D";
    afaSatzNeu(b.tz);
    text(b.tz, "SNR", b.snr);
    text(b.tz, "ART", "B");
    text(b.tz, "POS", pos);
    text(b.tz, "DATUM", jjJahr);
    b.tz.put("AFA_MONAT", Value(jjJahr.substr(0, 4) == jahrText ? m1 : jjMonat));
    // First the amount of a full year; a year of fewer months is cut below. For 417.36 that makes
    // 208.68 in a first year of 6 months.
    geld(b.tz, "BETRAG", basis / 100 * p);
    if (ohne) {
      geld(b.tz, "BUCH_WERT", betrag - gesamt);
      b.tz.put("AFA_MONAT", Value(0LL));
      geld(b.tz, "BETRAG", 0);
    } else {
      const double monat = zahl(b.tz, "AFA_MONAT");
      if (monat == 12) {
        geld(b.tz, "PROZ", p);
      } else {
        geld(b.tz, "PROZ", p / 12 * monat);
        geld(b.tz, "BETRAG", zahl(b.tz, "BETRAG") / 12 * monat);
      }
      gesamt = chck(gesamt + zahl(b.tz, "BETRAG"));
      // Only a declining year lowers the base of the next one; a linear schedule keeps calculating
      // from the full amount.
      if (degressiv) basis = chck(basis - zahl(b.tz, "BETRAG"));
      geld(b.tz, "BUCH_WERT", betrag - gesamt);
      letzter = b.tz.recno();
    }
    b.tz.unlock();
    table::selectArea(jj.number());
  }
  table::selectArea(b.tz.number());
  // Rounding leaves a remainder, which the last year with depreciation takes. In the example the
  // years add up to 2,399.82, so 2030 rises from 104.34 to 104.52 and the total is exactly
  // 2,400.00. This is done only if years times percentage exceed 99, so 3 x 33.33 counts as
  // complete while a partial write-off keeps its calculated total.
  if (letzter) {
    b.tz.goTo(letzter);
    if (satzlock()) {
      geld(b.tz, "BUCH_WERT", 0);
      if (rohProz > 99) {
        geld(b.tz, "BETRAG", zahl(b.tz, "BETRAG") + betrag - gesamt);
        gesamt = betrag;
      }
      b.tz.unlock();
    }
  }
  // The total sorts behind the years, since DATUM is part of the key and letters follow digits
  // there. The loops over a schedule depend on that: they close with this record.
  afaSatzNeu(b.tz);
  text(b.tz, "SNR", b.snr);
  text(b.tz, "ART", "B");
  text(b.tz, "POS", pos);
  geld(b.tz, "PROZ", 0);
  text(b.tz, "DATUM", "GESAMT");
  geld(b.tz, "BETRAG", gesamt);
  b.tz.unlock();
}

int neueBewegung(Bereich& b) {
  table::selectArea(b.afa.number());
  const std::uint32_t anlage = b.afa.recno();
  // A lock the caller already holds is neither taken again nor released here; every way out below
  // frees the asset only if this method locked it.
  const bool selbst = !b.afa.isLocked(anlage);
  if (selbst && !satzlock()) return 0;
  // What another clerk wrote under the asset's lock before counts: the
  // records are read afresh, one by one, not through the index's pages.
  b.tz.refresh();
  int hoechste = 0;
  // Goes through the whole table by record number and counts only "A" records, as the "B" records
  // repeat the POS of their movement.
  const std::uint32_t n = b.tz.lastRec();
  for (std::uint32_t r = 1; r <= n; ++r) {
    b.tz.goTo(r);
    if (feld(b.tz, "SNR") == b.snr && feld(b.tz, "ART") == "A")
      hoechste = std::max(hoechste, ziffern(feld(b.tz, "POS"), 0, 2));
  }
  if (hoechste >= 99) {
    if (selbst) b.afa.runlock(anlage);
    definition::meldung("Diese Anlage hat schon 99 Bewegungen; eine weitere ist nicht m\x94glich.");
    return 0;
  }
  afaSatzNeu(b.tz);
  text(b.tz, "SNR", b.snr);
  text(b.tz, "ART", "A");
  text(b.tz, "POS", strZahl(hoechste + 1, 2, 0));
  text(b.tz, "ZU_AB", "Z");
  // The record is written with its key before the asset is free again, so
  // the next clerk's count sees the number taken; then it is locked again
  // for the mask.
  const std::uint32_t rec = b.tz.recno();
  b.tz.unlock();
  b.tz.goTo(rec);
  if (!satzlock()) {
    if (selbst) b.afa.runlock(anlage);
    return 0;
  }
  if (selbst) b.afa.runlock(anlage);
  // The mask edits the date in this variable; afa_dattzu() checks it and writes it to DATUM.
  varSetzen("cTZugang", Value(feld(b.tz, "DATUM")));
  definition::laufe("QXEMASK", {Value("FI AFA TZU"), Value("/Q=27 /Q=-9 /ESC=on  /T<Teilzugang/T>")});
  table::selectArea(b.tz.number());
  b.tz.goTo(rec);
  // A movement needs an amount and a real calendar date. Otherwise its record goes again before
  // any schedule is built, and the 0 makes afa_TZUGANG() return without seeking the list's first
  // entry.
  if (zahl(b.tz, "BETRAG") == 0 || leer(feld(b.tz, "DATUM")) || !kalenderDatum(feld(b.tz, "DATUM"))) {
    delsatz();
    b.tz.unlock();
    definition::frage("FI TZU FEHLER");
    table::selectArea(b.tz.number());
    return 0;
  }
  b.tz.unlock();
  const AfaTyp typ = afaTyp(feld(b.afa, "AFA_ART"));
  const std::string berArt = typ.gefunden ? typ.berArt : " ";
  // Read now, because bewegungsPlan() leaves TZUGANG on the total record it has just added.
  const bool abgang = feld(b.tz, "ZU_AB") == "A";
  bewegungsPlan(b, berArt);
  if (abgang) definition::frage("FI TZU HINWEIS");
  table::selectArea(b.tz.number());
  // Back to the movement itself, as the display takes POS and amount from the record TZUGANG
  // stands on.
  b.tz.goTo(rec);
  afa_TZUGANG(-5);
  return 7;
}

void bewegungLoeschen(Bereich& b) {
  table::selectArea(b.tz.number());
  if (b.tz.eof() || leer(feld(b.tz, "SNR") + feld(b.tz, "POS"))) return;
  if (definition::frage("LOESCHEN").rfind('J', 0) != 0) return;
  // Kept before the deletion, since the value records are found by it. The movement goes first,
  // then its "B" records including the total, one seek for each.
  const std::string pos = feld(b.tz, "POS");
  if (suche(b.tz, b.snr + "A" + pos)) loeschSatz(b.tz);
  while (suche(b.tz, b.snr + "B" + pos)) loeschSatz(b.tz);
}

// Leaves the movement's number and amount in cPos and nBetrag, where tzu_eand() finds them when a
// year's value is changed. Both must be set before the seek, which moves on to a value record.
void werteZeigen(Bereich& b) {
  table::selectArea(b.tz.number());
  varSetzen("cPos", Value(feld(b.tz, "POS")));
  varSetzen("nBetrag", Value(zahl(b.tz, "BETRAG")));
  suche(b.tz, b.snr + "B" + feld(b.tz, "POS"));
  definition::laufe("QXSUCHE", {Value("FI AFA TZU JJ"), Value("TZUGANG")});
}

}  // namespace

// Builds the schedules of all movements of the current asset again from AFAJJ, so the year table
// must already be up to date. The movement records themselves stay as they are; changes made by
// hand to their yearly values are lost.
void bewegungenNeu() {
  Bereich b = bereich("AFA_AENDERN");
  const AfaTyp typ = afaTyp(feld(b.afa, "AFA_ART"));
  const std::string berArt = typ.gefunden ? typ.berArt : " ";
  for (std::uint32_t r : bewegungen(b)) {
    b.tz.goTo(r);
    const std::string pos = feld(b.tz, "POS");
    while (suche(b.tz, b.snr + "B" + pos)) loeschSatz(b.tz);
    // The deletions have moved the pointer, and bewegungsPlan() reads date, number and amount from
    // the current record.
    b.tz.goTo(r);
    bewegungsPlan(b, berArt);
  }
  table::selectArea(b.afa.number());
}

// With 0 it opens the list of movements; the other values are key codes: 28 (F1) adds a movement,
// -4 (F5) deletes one, -5 (F6) shows its yearly values. Any other key only returns to the first
// movement.
int afa_TZUGANG(int n) {
  Bereich b = bereich("AFA_TZUGANG");
  if (n == 0) {
    lang::PrivateScope scope;
    for (const char* t : {"cTZugang", "cPos"}) lang::declarePrivate(t, Value(""));
    lang::declarePrivate("nBetrag", Value(0LL));
    table::selectArea(b.tz.number());
    // Both valuations are brought up to date before the list opens, because a new movement takes
    // its months and years from the asset's year table.
    if (afa_update()) afa_werte("LOESCH_JJ NEU DISP");
    if (afa_2update()) afa_werte("LOESCH_JJ NEU DISP", "S");
    suche(b.tz, b.snr + "A");
    definition::laufe("QXSUCHE", {Value("FI AFA TZU"), Value("TZUGANG")});
    table::selectArea(b.afa.number());
    return 0;
  }
  int ergebnis = 7;
  if (n == 28) {
    // An asset already disposed of takes no further movement.
    if (leer(feld(b.afa, "ABGANG"))) ergebnis = neueBewegung(b);
  } else if (n == -4) {
    bewegungLoeschen(b);
  } else if (n == -5) {
    werteZeigen(b);
  }
  if (ergebnis == 0) return 0;
  suche(b.tz, b.snr + "A");
  return 7;
}

// Changes one year's value of a movement by hand, then recalculates the percentage of that year
// and the book values and total of the whole schedule. The other years keep their amounts.
int tzu_eand() {
  Bereich b = bereich("TZU_EAND");
  if (!leer(feld(b.afa, "ABGANG"))) {
    definition::frage("FALSCHE");
    return 0;
  }
  table::selectArea(b.tz.number());
  if (b.tz.eof() || !satzlock()) return 0;
  // The total is calculated from the years and cannot be edited.
  if (feld(b.tz, "DATUM").rfind("GESAMT", 0) == 0) {
    b.tz.unlock();
    return 0;
  }
  const std::uint32_t rec = b.tz.recno();
  definition::laufe("QXEMASK", {Value("FI AFA TZU AEN"), Value("/Q=27 /Q=-9 /ESC=on  /T<Wert \x84ndern/T>")});
  table::selectArea(b.tz.number());
  b.tz.goTo(rec);
  const double nBetrag = varZahl("nBetrag");
  // The year's share of the movement's amount: 600.00 of 2,400.00 give 25.00 %. Without an amount
  // it is 0.
  geld(b.tz, "PROZ", nBetrag == 0 ? 0 : chcklen(zahl(b.tz, "BETRAG") / (nBetrag * 0.01), 6, 2));
  b.tz.unlock();
  const std::string pos = textVar("cPos").empty() ? feld(b.tz, "POS") : pad(textVar("cPos"), 2);
  const std::string key = b.snr + "B" + pos;
  // The book value runs down from the full amount: 2,400.00 with 208.68 and then 600.00 leaves
  // 2,191.32 and 1,591.32. The total record comes last, receives the sum of the years and ends the
  // loop.
  double bwert = nBetrag, gesamt = 0;
  if (suche(b.tz, key))
    for (; !b.tz.eof() && feld(b.tz, "SNR") + feld(b.tz, "ART") + feld(b.tz, "POS") == key; b.tz.skip(1)) {
      bwert = chck(bwert - zahl(b.tz, "BETRAG"));
      if (!satzlock()) break;
      if (feld(b.tz, "DATUM").rfind("GESAMT", 0) == 0) {
        geld(b.tz, "BETRAG", gesamt);
        geld(b.tz, "BUCH_WERT", 0);
        b.tz.unlock();
        break;
      }
      geld(b.tz, "BUCH_WERT", bwert);
      b.tz.unlock();
      gesamt = chck(gesamt + zahl(b.tz, "BETRAG"));
    }
  suche(b.tz, key);
  return 7;
}

// Returns 1 to refuse the date and 0 to accept it. An empty date passes here; neueBewegung()
// removes a record left without one.
int afa_dattzu() {
  table::WorkArea& tz = satz::areaOf("TZUGANG", "AFA_DATTZU");
  const std::string d = pad(textVar("cTZugang"), 8);
  text(tz, "DATUM", d);
  if (leer(d)) return 0;
  if (!kalenderDatum(d)) return 1;
  // nothing of an asset is dated before its acquisition
  table::WorkArea* afa = table::areaByAlias("AFA");
  // The dates are texts of the form YYYYMMDD, so comparing them as text is comparing them in time:
  // 20200414 lies before 20200415.
  if (afa && !afa->eof() && !leer(feld(*afa, "ZUGANG")) && d < feld(*afa, "ZUGANG")) return 1;
  return 0;
}

// Adds up the movements for the year AFAJJ stands on, additions and disposals apart. The amounts
// count only movements dated in that year, while depreciation and book value come from the value
// records of that year and so include earlier movements. The results go to the nTZu and nTAb
// variables; an asset without a number of years gets zeros.
int tzu_erm() {
  Bereich b = bereich("TZU_ERM");
  table::WorkArea& jj = satz::areaOf("AFAJJ", "TZU_ERM");
  const std::string jahr = feld(jj, "JAHR").substr(0, 4);
  double zu = 0, zuAfa = 0, zuBw = 0, ab = 0, abAfa = 0, abBw = 0;
  if (zahl(b.afa, "AFA_JAHRE") != 0) {
    for (std::uint32_t r : bewegungen(b)) {
      b.tz.goTo(r);
      const bool abg = feld(b.tz, "ZU_AB") == "A";
      if (feld(b.tz, "DATUM").substr(0, 4) == jahr) (abg ? ab : zu) += zahl(b.tz, "BETRAG");
      const std::string key = b.snr + "B" + feld(b.tz, "POS") + jahr;
      if (suche(b.tz, key)) {
        (abg ? abBw : zuBw) += zahl(b.tz, "BUCH_WERT");
        (abg ? abAfa : zuAfa) += zahl(b.tz, "BETRAG");
      }
    }
  }
  varSetzen("nTZuGesamt", Value(chck(zu)));
  varSetzen("nTZuAfa", Value(chck(zuAfa)));
  varSetzen("nTZuBWert", Value(chck(zuBw)));
  varSetzen("nTAbGesamt", Value(chck(ab)));
  varSetzen("nTAbAfa", Value(chck(abAfa)));
  varSetzen("nTAbBWert", Value(chck(abBw)));
  table::selectArea(jj.number());
  return 0;
}

// Works on movement amounts alone, without their schedules. The three opening values are read from
// their variables and added to, so the caller must set them before each call. For a range of the
// year 2024, an addition dated 2023 raises nBWert1, nPreis1 and nBWertV1, one dated within 2024
// raises nBWert1 only, and a later one changes nothing.
int tzu_OhneAFA(const std::string& von, const std::string& bis) {
  Bereich b = bereich("TZU_OHNEAFA");
  double zu = 0, ab = 0;
  double bw1 = varZahl("nBWert1"), preis1 = varZahl("nPreis1"), bwv1 = varZahl("nBWertV1");
  const std::vector<std::uint32_t> alle = bewegungen(b);
  for (std::uint32_t r : alle) {
    b.tz.goTo(r);
    const bool abg = feld(b.tz, "ZU_AB") == "A";
    const std::string d = feld(b.tz, "DATUM");
    const double betrag = zahl(b.tz, "BETRAG");
    if (d <= bis) bw1 += abg ? -betrag : betrag;
    if (d < von) {
      preis1 += abg ? -betrag : betrag;
      bwv1 += abg ? -betrag : betrag;
      (abg ? ab : zu) += betrag;
    }
  }
  varSetzen("nTZuGesamt", Value(chck(zu)));
  varSetzen("nTAbGesamt", Value(chck(ab)));
  for (const char* t : {"nTZuAfa", "nTZuBWert", "nTAbAfa", "nTAbBWert"}) varSetzen(t, Value(0LL));
  // Without movements the caller's three values stay exactly as they were.
  if (!alle.empty()) {
    varSetzen("nBWert1", Value(chck(bw1)));
    varSetzen("nPreis1", Value(chck(preis1)));
    varSetzen("nBWertV1", Value(chck(bwv1)));
  }
  table::selectArea(b.afa.number());
  return 0;
}

// Sum of the movements of one kind, "Z" or "A" as in ZU_AB, with both end dates included.
double tzu_akt(const std::string& art, const std::string& von, const std::string& bis) {
  Bereich b = bereich("TZU_AKT");
  double summe = 0;
  for (std::uint32_t r : bewegungen(b)) {
    b.tz.goTo(r);
    const std::string d = feld(b.tz, "DATUM");
    if (feld(b.tz, "ZU_AB") == pad(art, 1) && von <= d && d <= bis) summe += zahl(b.tz, "BETRAG");
  }
  table::selectArea(b.afa.number());
  return chck(summe);
}

// Cuts the movements' schedules to the months the asset's own year table still shows, so AFAJJ
// must hold the state after the disposal. With a disposal in May 2028, 417.36 becomes 417.36 / 12
// x 5 = 173.90 for 2028, the later years become 0, and the total falls from 2,400.00 to 1,634.66.
int tzu_abgang(const std::string& jahr) {
  Bereich b = bereich("TZU_ABGANG");
  table::WorkArea& jj = satz::areaOf("AFAJJ", "TZU_ABGANG");
  const std::string abgang = feld(b.afa, "ABGANG").substr(0, 4);
  for (std::uint32_t r : bewegungen(b)) {
    b.tz.goTo(r);
    const std::string key = b.snr + "B" + feld(b.tz, "POS");
    double summe = 0;
    if (!suche(b.tz, key)) continue;
    for (; !b.tz.eof() && feld(b.tz, "SNR") + feld(b.tz, "ART") + feld(b.tz, "POS") == key; b.tz.skip(1)) {
      if (feld(b.tz, "DATUM").rfind("GESAMT", 0) == 0) {
        if (satzlock()) {
          geld(b.tz, "BETRAG", summe);
          b.tz.unlock();
        }
        break;
      }
      const std::string j = feld(b.tz, "DATUM").substr(0, 4);
      // The seek needs order 1; the order found is put back, though the record pointer of AFAJJ is
      // not.
      const int ord = jj.order();
      jj.setOrder(1);
      const bool da = jj.seek(Value(b.snr + j)) && !jj.eof() && feld(jj, "SNR") == b.snr && feld(jj, "JAHR").substr(0, 4) == j;
      const double a = da ? zahl(jj, "AFA_MONAT") : 0;
      jj.setOrder(ord);
      table::selectArea(b.tz.number());
      // A year the asset no longer has keeps its record here, with zero values.
      if (!da) {
        if (satzlock()) {
          for (const char* f : {"BETRAG", "PROZ", "BUCH_WERT"}) geld(b.tz, f, 0);
          b.tz.unlock();
        }
      } else if ((j == pad(jahr, 4) && a < 12) || (!leer(abgang) && j > abgang)) {
        if (satzlock()) {
          geld(b.tz, "BETRAG", zahl(b.tz, "BETRAG") / 12 * a);
          geld(b.tz, "PROZ", zahl(b.tz, "PROZ") / 12 * a);
          b.tz.put("AFA_MONAT", Value(a));
          geld(b.tz, "BUCH_WERT", 0);
          b.tz.unlock();
        }
      }
      // Added after the cut, so the total record receives the reduced values.
      summe = chck(summe + zahl(b.tz, "BETRAG"));
    }
  }
  table::selectArea(jj.number());
  return 0;
}

}  // namespace qx::fibu::anlagen

namespace an = qx::fibu::anlagen;
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;

QX_FUNCTION(afa_TZUGANG) { return Value(static_cast<long long>(an::afa_TZUGANG(static_cast<int>(intOr(args[0]))))); }
QX_FUNCTION(tzu_eand) { return Value(static_cast<long long>(an::tzu_eand())); }
QX_FUNCTION(afa_dattzu) { return Value(static_cast<long long>(an::afa_dattzu())); }
QX_FUNCTION(tzu_erm) { return Value(static_cast<long long>(an::tzu_erm())); }
QX_FUNCTION(tzu_OhneAFA) { return Value(static_cast<long long>(an::tzu_OhneAFA(textOr(args[0]), textOr(args[1])))); }
QX_FUNCTION(tzu_akt) { return Value(an::tzu_akt(textOr(args[0]), textOr(args[1]), textOr(args[2]))); }
QX_FUNCTION(tzu_abgang) { return Value(static_cast<long long>(an::tzu_abgang(textOr(args[0])))); }
