// Special depreciation of a year and the ancillary costs of an asset.
//
// The special depreciation is entered in a year record of the valuation
// in force and spread by afa_werte "SONDER"; a refusal removes all of the
// asset's special depreciation in that valuation.  Ancillary costs are
// movement records of kind "V"; when their sum changed while their list
// was open, the asset's cost moves by the difference (under the asset's
// record lock) and the year amounts are recomputed from their percentages.
#include <string>

#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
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

// The sum of the asset's ancillary costs, TZUGANG left on the first.
double vorkosten(table::WorkArea& tz, const std::string& snr) {
  // The order number and the selected area are not restored, so callers must select their own area
  // again after the call. A blank SNR or an asset without kind "V" records gives 0.
  table::selectArea(tz.number());
  tz.setOrder(1);
  double s = 0;
  if (leer(snr) || !tz.seek(Value(snr + "V"))) return 0;
  // The key puts an asset's records of one kind next to each other, so the sum can stop at the
  // first record of another SNR or ART.
  for (; !tz.eof() && feld(tz, "SNR") == snr && feld(tz, "ART") == "V"; tz.skip(1)) s += zahl(tz, "BETRAG");
  tz.seek(Value(snr + "V"));
  return chck(s);
}

// Moves TZUGANG and sets its order 1 but does not select it. Both fields are compared again after
// the seek, so only an exact hit counts.
bool hatBewegung(table::WorkArea& tz, const std::string& snr) {
  tz.setOrder(1);
  return !leer(snr) && tz.seek(Value(snr + "A")) && !tz.eof() && feld(tz, "SNR") == snr && feld(tz, "ART") == "A";
}

}  // namespace

// Key 28 enters special depreciation in the current year record, and -4 (F5) removes it. The
// result is 0 when the asset, the line or the lock refuses or Esc ends the mask. Otherwise it is
// 1, even when the spread was refused and taken back.
int afa_sonder(int k) {
  table::WorkArea& afa = satz::areaOf("AFA", "AFA_SONDER");
  table::WorkArea& jj = satz::areaOf("AFAJJ", "AFA_SONDER");
  table::WorkArea& tz = satz::areaOf("TZUGANG", "AFA_SONDER");
  table::selectArea(jj.number());
  const std::string snr = feld(afa, "SNR");
  if (k == 28 || k == -4) {
    const std::uint32_t rec = jj.recno();
    const bool gesperrt = !leer(feld(afa, "ABGANG")) || hatBewegung(tz, snr);
    table::selectArea(jj.number());
    jj.goTo(rec);
    if (gesperrt) {
      definition::frage("FI AFA NO AEN");
      table::selectArea(jj.number());
      return 0;
    }
  }
  // POS "X" marks the total line, which is no year and takes no entry.
  if (jj.eof() || pad(feld(jj, "POS"), 1) == "X") return 0;
  const std::string b = bewertungInKraft();
  if (k == 28) {
    // The mask hands its input back through these two variables; the scope drops them on every
    // return.
    lang::PrivateScope scope;
    lang::declarePrivate("nBetrag", Value(0LL));
    lang::declarePrivate("nProz", Value(0LL));
    const std::uint32_t rec = jj.recno();
    definition::laufe("QXEMASK", {Value("FI SON AEN"), Value("/Q=27 /Q=-9 /ESC=on  /T<Sonderabschreibung/T>")});
    if (lkey() == 27) return 0;
    table::selectArea(jj.number());
    jj.goTo(rec);
    if (!satzlock()) return 0;
    const double kosten = zahl(afa, "BETRAG"), proz = varZahl("nProz"), betrag = varZahl("nBetrag");
    // A percentage above 0 wins over an amount. With a cost of 10,500.00, 20 % gives 2,100.00,
    // while an amount of 2,500.00 alone gives 23.81 %. A cost of 0 gives 0 % instead of a division
    // by zero.
    if (proz > 0) {
      geld(jj, "SON_PROZ", chcklen(proz, 6, 2));
      geld(jj, "SON_BETRAG", chcklen(kosten * 0.01 * proz, 12, 2));
    } else {
      geld(jj, "SON_BETRAG", chcklen(betrag, 12, 2));
      geld(jj, "SON_PROZ", kosten == 0 ? 0 : chcklen(betrag / (kosten * 0.01), 6, 2));
    }
    jj.runlock(rec);
    // A result of 1 is the refusal: after 60 % in 2024, another 60 % in 2025 clears both years,
    // not just the new one.
    if (afa_werte("SONDER", b, b) == 1) {
      afa_werte("LOESCH_SON", b, b);
      definition::frage("FALSCHE");
    }
  } else if (k == -4 && definition::frage("LOESCHEN").rfind('J', 0) == 0) {
    // Pressed on 2026, this also clears an entry made in 2024.
    afa_werte("LOESCH_SON", b, b);
  }
  // Looked up by alias again, since a valuation switch closes and reopens AFAJJ.
  table::selectArea(satz::areaOf("AFAJJ", "AFA_SONDER").number());
  return 1;
}

// Compares the cost sum from before the list with the one after it. The variables declared here
// are shared with afa_Vorkost, which reads tfSonder and sets nGes and cTZugang. The result is 3 on
// every path.
int afa_DefVork() {
  table::WorkArea& afa = satz::areaOf("AFA", "AFA_DEFVORK");
  table::WorkArea& jj = satz::areaOf("AFAJJ", "AFA_DEFVORK");
  table::WorkArea& tz = satz::areaOf("TZUGANG", "AFA_DEFVORK");
  const std::uint32_t anlage = afa.recno();
  const std::string snr = feld(afa, "SNR");
  lang::PrivateScope scope;
  lang::declarePrivate("n1Vorkost", Value(vorkosten(tz, snr)));
  lang::declarePrivate("n2Vorkost", Value(0LL));
  lang::declarePrivate("tfSonder", Value(false));
  lang::declarePrivate("nGes", Value(0LL));
  // A cTZugang that already exists is kept, so what afa_Vorkost assigns reaches the outer
  // variable.
  if (Value v; !lang::tryGetVariable("cTZugang", v)) lang::declarePrivate("cTZugang", Value(""));
  table::selectArea(jj.number());
  jj.setOrder(1);
  if (!leer(snr) && jj.seek(Value(snr)))
    for (; !jj.eof() && feld(jj, "SNR") == snr && pad(feld(jj, "POS"), 1) != "X"; jj.skip(1))
      if (zahl(jj, "SON_BETRAG") > 0 || zahl(jj, "SON_PROZ") > 0) {
        varSetzen("tfSonder", Value(true));
        break;
      }
  // Called for its position only: it selects TZUGANG and puts it on the asset's first cost record
  // before the list opens.
  vorkosten(tz, snr);
  definition::laufe("QXSUCHE", {Value("FI VORKOST"), Value("TZUGANG")});
  const double n1 = varZahl("n1Vorkost"), n2 = vorkosten(tz, snr);
  varSetzen("n2Vorkost", Value(n2));
  table::selectArea(afa.number());
  afa.goTo(anlage);
  if (!gleich(n1, n2)) {
    // The cost is written under the asset's lock; one the caller (the
    // asset mask) holds stays the caller's.
    const bool selbst = !afa.isLocked(anlage);
    if (selbst && !satzlock()) return 3;
    // BETRAG already contains the old sum, so only the difference is added: 12,000.00 - 0 + 800.00
    // = 12,800.00.
    geld(afa, "BETRAG", zahl(afa, "BETRAG") - n1 + n2);
    table::selectArea(jj.number());
    jj.setOrder(1);
    if (jj.seek(Value(snr)))
      for (; !jj.eof() && feld(jj, "SNR") == snr && pad(feld(jj, "POS"), 1) != "X"; jj.skip(1)) {
        if (!satzlock()) continue;
        // Clearing the amount leaves the percentage as the figure to recompute from.
        geld(jj, "BETRAG", 0);
        const double m = zahl(jj, "AFA_MONAT");
        // A part year stores its reduced percentage, so it is first raised to the full year: 7.50
        // * 12 / 9 = 10.00. After "AEN" the nine months stand at 7.50 % again, 960.00 of
        // 12,800.00. The test for m > 0 also prevents a division by zero.
        if (m > 0 && m < 12) geld(jj, "PROZ", zahl(jj, "PROZ") * (12 / m));
        jj.unlock();
      }
    table::selectArea(afa.number());
    afa.goTo(anlage);
    const std::string b = bewertungInKraft();
    afa_werte("AEN", b, b);
    table::selectArea(afa.number());
    afa.goTo(anlage);
    if (selbst) afa.runlock(anlage);
  }
  return 3;
}

// Handles a key in the cost list: 28 adds a record and returns 8; deleting, refusing and other
// keys return 1.
int afa_Vorkost(int k) {
  table::WorkArea& afa = satz::areaOf("AFA", "AFA_VORKOST");
  table::WorkArea& tz = satz::areaOf("TZUGANG", "AFA_VORKOST");
  table::selectArea(tz.number());
  if (varWahr("tfSonder") || !leer(feld(afa, "ABGANG"))) {
    definition::frage("FI SONDER DEF");
    table::selectArea(tz.number());
    return 1;
  }
  const std::string snr = feld(afa, "SNR");
  if (k == 28) {
    // Taken before the new record exists, so that its amount can be added once in the comparison
    // below.
    const double ges = vorkosten(tz, snr);
    varSetzen("nGes", Value(ges));
    afaSatzNeu(tz);
    const std::uint32_t rec = tz.recno();
    varSetzen("cTZugang", Value(std::string(8, ' ')));
    // Number and kind are set before the mask runs, because they make the record one of this
    // asset's ancillary costs.
    text(tz, "SNR", snr);
    text(tz, "ART", "V");
    definition::laufe("QXEMASK", {Value("FI VORKOST"), Value("/Q=27 /Q=-9 /T<Nebenkosten/T>")});
    table::selectArea(tz.number());
    tz.goTo(rec);
    const std::string d = feld(tz, "DATUM");
    // The record exists before the mask opens, so an entry abandoned without date or amount is
    // caught here and deleted. Dates compare as YYYYMMDD text: for an asset of 20200415, 20200414
    // is refused.
    const bool falsch = leer(d) || zahl(tz, "BETRAG") == 0 || d < feld(afa, "ZUGANG") || !kalenderDatum(d);
    if (falsch) {
      definition::frage("FALSCHE");
      table::selectArea(tz.number());
      tz.goTo(rec);
      delsatz();
    }
    tz.runlock(rec);
    // Only a message; the record stays. The asset's cost is still the old one here, since
    // afa_DefVork moves it after the list closes.
    if (!falsch && ges + zahl(tz, "BETRAG") > zahl(afa, "BETRAG")) definition::frage("FI VORKOST BTR");
    vorkosten(tz, snr);
    return 8;
  }
  // The record's owner and kind are checked before the question, so an empty list asks nothing.
  if (k == -4 && !tz.eof() && feld(tz, "SNR") == snr && feld(tz, "ART") == "V" &&
      definition::frage("LOESCHEN").rfind('J', 0) == 0) {
    table::selectArea(tz.number());
    if (satzlock()) {
      delsatz();
      tz.unlock();
    }
  }
  table::selectArea(tz.number());
  return 1;
}

// Sums the costs dated outside von to bis, both days counting as inside. With 500.00 on 20200501
// and 300.00 on 20210301, the range 20200415 to 20201231 gives 300.00. AFA is left selected.
double abzug_vkost(const std::string& von, const std::string& bis) {
  table::WorkArea& afa = satz::areaOf("AFA", "ABZUG_VKOST");
  table::WorkArea& tz = satz::areaOf("TZUGANG", "ABZUG_VKOST");
  const std::string snr = feld(afa, "SNR");
  double s = 0;
  table::selectArea(tz.number());
  tz.setOrder(1);
  if (!leer(snr) && tz.seek(Value(snr + "V")))
    for (; !tz.eof() && feld(tz, "SNR") == snr && feld(tz, "ART") == "V"; tz.skip(1)) {
      const std::string d = feld(tz, "DATUM");
      if (d < von || d > bis) s += zahl(tz, "BETRAG");
    }
  table::selectArea(afa.number());
  return chck(s);
}

}  // namespace qx::fibu::anlagen

namespace an = qx::fibu::anlagen;
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;

QX_FUNCTION(afa_sonder) { return Value(static_cast<long long>(an::afa_sonder(static_cast<int>(intOr(args[0]))))); }
QX_FUNCTION(afa_DefVork) { return Value(static_cast<long long>(an::afa_DefVork())); }
QX_FUNCTION(afa_Vorkost) { return Value(static_cast<long long>(an::afa_Vorkost(static_cast<int>(intOr(args[0]))))); }
QX_FUNCTION(abzug_vkost) { return Value(an::abzug_vkost(textOr(args[0]), textOr(args[1]))); }
