// The disposal of an asset: the mask "FI ABGANG" with its after-field
// checks, which propose the depreciation of the year of disposal, and the
// recording of the disposal: the year table of the valuation in force cut
// at the year of disposal, the movements' schedules cut with it, the
// disposal fields and both protections written to the asset under its
// record lock.
#include <string>

#include "basics/function/helpers/datum.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/anlagen/anlagen.h"
#include "qxfibu/anlagen/anlagen_intern.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/stamm/definition/rahmen.h"

namespace qx::fibu::anlagen {

using lang::Value;

namespace {

// The disposal date of the dialog as YYYYMMDD ("" when blank).
std::string abgangsDatum() {
  const std::string d = datkurz(textVar("cAbgang"));
  return leer(d) ? std::string() : pad(d, 8);
}

// The fiscal year of the disposal date (DD.MM.YYYY).
int abgangsJahr() {
  const std::string a = textVar("cAbgang");
  int jahr = ziffern(a, 6, 4);
  if (afaLetzterMonat() - ziffern(a, 3, 2) < 0) ++jahr;
  return jahr;
}

// AFAJJ on the asset's record of the year; false when there is none.
bool aufJahr(int jahr) {
  table::WorkArea& afa = satz::areaOf("AFA", "AFA_ABGANG");
  table::WorkArea& jj = satz::areaOf("AFAJJ", "AFA_ABGANG");
  const std::string snr = feld(afa, "SNR");
  const std::string j = satz::zeroPadded(static_cast<std::uint64_t>(jahr), 4);
  const Value r = QXSEEK("AFAJJ", 1, Value(snr + j));
  return !(r.isText() && r.text() == kEofMarker) && !jj.eof() && feld(jj, "SNR") == snr && feld(jj, "JAHR").substr(0, 4) == j;
}

// The proposed depreciation of the year of disposal, AFAJJ on its record:
// the year's amount with the movements' and the special depreciation, for
// the months of the dialog.
void vorschlag() {
  table::WorkArea& jj = satz::areaOf("AFAJJ", "AFA_ABGANG");
  table::selectArea(jj.number());
  tzu_erm();
  double afa = zahl(jj, "BETRAG") + varZahl("nTZuAfa") - varZahl("nTAbAfa") + zahl(jj, "SON_BETRAG");
  const double monate = varZahl("nABMonat");
  if (monate != 12) afa = afa / 12 * monate;
  varSetzen("nABAfa", Value(afa));
}

void monateUndVorschlag() {
  varSetzen("nABMonat", Value(afa_defmonat(abgangsDatum(), "J")));
  vorschlag();
}

// The year table cut at the year of disposal AFAJJ stands on: the year
// keeps its months, the later years nothing, the total falls by the
// difference.
void schneiden(table::WorkArea& afa, table::WorkArea& jj) {
  const std::string snr = feld(afa, "SNR");
  const double kosten = zahl(afa, "BETRAG");
  table::selectArea(jj.number());
  if (!satzlock()) return;
  double wert = zahl(jj, "BETRAG") + zahl(jj, "SON_BETRAG");
  const double monate = varZahl("nABMonat");
  jj.put("AFA_MONAT", Value(monate));
  for (const char* f : {"BUCH_WERT", "BUCH_PROZ", "SON_BWERT", "SON_BWPROZ"}) geld(jj, f, 0);
  if (monate < 12) {
    geld(jj, "BETRAG", (zahl(jj, "BETRAG") + zahl(jj, "SON_BETRAG")) / 12 * monate);
    geld(jj, "PROZ", (zahl(jj, "PROZ") + zahl(jj, "SON_PROZ")) / 12 * monate);
    geld(jj, "SON_BETRAG", 0);
    geld(jj, "SON_PROZ", 0);
  }
  jj.unlock();
  wert -= zahl(jj, "BETRAG");
  for (jj.skip(1); !jj.eof() && feld(jj, "SNR") == snr && pad(feld(jj, "POS"), 1) != "X"; jj.skip(1)) {
    if (!satzlock()) continue;
    wert += zahl(jj, "BETRAG") + zahl(jj, "SON_BETRAG");
    for (const char* f : {"BETRAG", "PROZ", "BUCH_WERT", "BUCH_PROZ", "SON_PROZ", "SON_BETRAG", "SON_BWERT", "SON_BWPROZ"})
      geld(jj, f, 0);
    text(jj, "LINEAR", " ");
    jj.put("AFA_MONAT", Value(0LL));
    jj.unlock();
  }
  if (!jj.eof() && feld(jj, "SNR") == snr && feld(jj, "JAHR").rfind("GESA", 0) == 0 && satzlock()) {
    geld(jj, "BETRAG", zahl(jj, "BETRAG") - wert);
    geld(jj, "BUCH_WERT", 0);
    geld(jj, "PROZ", kosten == 0 ? 0 : chcklen(zahl(jj, "BETRAG") / (kosten * 0.01), 6, 2));
    jj.unlock();
  }
}

}  // namespace

int ab_datum() {
  const std::string d = abgangsDatum();
  if (d.empty()) return 9;
  const int jahr = abgangsJahr();
  table::WorkArea& afa = satz::areaOf("AFA", "AB_DATUM");
  if (!kalenderDatum(d) || d < feld(afa, "ZUGANG")) return 1;
  if (varWahr("FeldUpdate") && !leer(textVar("cBerArt")) && aufJahr(jahr)) monateUndVorschlag();
  return 3;
}

int ab_berart() {
  const int jahr = abgangsJahr();
  if (varWahr("FeldUpdate")) {
    if (leer(textVar("cBerArt")) || !aufJahr(jahr)) {
      varSetzen("nABAfa", Value(0LL));
      varSetzen("nABMonat", Value(0LL));
    } else {
      monateUndVorschlag();
    }
  }
  return 3;
}

int ab_monat() {
  const int jahr = abgangsJahr();
  if (varWahr("FeldUpdate")) {
    if (!aufJahr(jahr)) varSetzen("nABAfa", Value(0LL));
    else vorschlag();
  }
  return 3;
}

int afa_abgang() {
  table::WorkArea& afa = satz::areaOf("AFA", "AFA_ABGANG");
  table::selectArea(afa.number());
  if (afa.eof()) return 0;
  const std::uint32_t rec = afa.recno();
  // A disposal recorded before is read from the asset itself: the
  // register's flag may stand from another asset.
  const bool vorher = varWahr("tfAbgang") || !leer(feld(afa, "ABGANG"));
  lang::PrivateScope scope;
  lang::declarePrivate("cAbgang", Value(leer(feld(afa, "ABGANG")) ? std::string("  .  .    ") : datlang(feld(afa, "ABGANG"))));
  lang::declarePrivate("nABBetrag", Value(zahl(afa, "ABBETRAG")));
  lang::declarePrivate("nABMonat", Value(zahl(afa, "ABMONAT")));
  lang::declarePrivate("cBerArt", Value(vorher ? feld(afa, "ABBERART") : std::string("2")));
  lang::declarePrivate("nABAfa", Value(zahl(afa, "ABAFA")));
  lang::declarePrivate("cABMan", Value(pad(feld(afa, "ABMAN_JN"), 1)));
  lang::declarePrivate("nABManAfa", Value(zahl(afa, "ABMAN_AFA")));
  for (const char* t : {"nTZuGesamt", "nTZuAfa", "nTZuBWert", "nTAbGesamt", "nTAbAfa", "nTAbBWert"})
    if (Value v; !lang::tryGetVariable(t, v)) lang::declarePrivate(t, Value(0LL));
  if (afa_update()) afa_werte("LOESCH_JJ NEU");
  afa.goTo(rec);
  if (afa_2update()) afa_werte("LOESCH_JJ NEU", "S");
  table::selectArea(afa.number());
  afa.goTo(rec);
  definition::laufe("QXEMASK", {Value("FI ABGANG"), Value(" /Q=27 /Q=-9 ")});
  table::selectArea(afa.number());
  afa.goTo(rec);
  const std::string datum = abgangsDatum();
  if (datum.empty() || lkey() != -9) return 0;
  // The asset is written under its lock; one the caller holds stays the
  // caller's.
  const bool selbst = !afa.isLocked(rec);
  if (selbst && !satzlock()) return 0;
  if (vorher) {
    text(afa, "ABMAN_JN", textVar("cABMan"));
    geld(afa, "ABMAN_AFA", varZahl("nABManAfa"));
    if (selbst) afa.runlock(rec);
    return 0;
  }
  abgangSchreiben(rec);
  if (selbst) afa.runlock(rec);
  varSetzen("tfAbgang", Value(true));
  return 3;
}

void abgangSchreiben(std::uint32_t rec) {
  table::WorkArea& afa = satz::areaOf("AFA", "AFA_ABGANG");
  const std::string datum = abgangsDatum();
  const int jahr = abgangsJahr();
  if (aufJahr(jahr)) schneiden(afa, satz::areaOf("AFAJJ", "AFA_ABGANG"));
  table::selectArea(afa.number());
  afa.goTo(rec);
  text(afa, "ABGANG", datum);
  tzu_abgang(satz::zeroPadded(static_cast<std::uint64_t>(jahr), 4));
  table::selectArea(afa.number());
  afa.goTo(rec);
  text(afa, "AFA_SCHUTZ", "J");
  text(afa, "AFA_2SCHUT", "J");
  afa.put("ABMONAT", Value(varZahl("nABMonat")));
  text(afa, "ABBERART", textVar("cBerArt"));
  geld(afa, "ABAFA", varZahl("nABAfa"));
  text(afa, "ABMAN_JN", textVar("cABMan"));
  geld(afa, "ABMAN_AFA", varZahl("nABManAfa"));
  geld(afa, "ABBETRAG", varZahl("nABBetrag"));
}

}  // namespace qx::fibu::anlagen

namespace an = qx::fibu::anlagen;
using qx::lang::Value;

QX_FUNCTION(afa_abgang) { return Value(static_cast<long long>(an::afa_abgang())); }
QX_FUNCTION(ab_datum) { return Value(static_cast<long long>(an::ab_datum())); }
QX_FUNCTION(ab_berart) { return Value(static_cast<long long>(an::ab_berart())); }
QX_FUNCTION(ab_monat) { return Value(static_cast<long long>(an::ab_monat())); }
