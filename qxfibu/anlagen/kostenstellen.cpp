// The cost-centre split of an asset (QXAFAKST: SNR, KST, PROZ): its list
// "FI AFA KST" and the list's commands, the checks of the asset's own
// cost-centre field, and the accumulated depreciation (or net partial
// additions) of an asset up to a year, which the asset lists divide over
// the split.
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

// Does the asset's account carry cost centres (KST_JN "J")?
bool mitKostenstellen(table::WorkArea& afa) {
  std::string kst;
  // kst is looked at after afaSachkonto has returned true, so an account it turns down counts as
  // one without cost centres.
  return afaSachkonto(feld(afa, "KONTONR"), &kst) && kst == "J";
}

}  // namespace

// Opens the split list on the current asset. An account with cost centres whose asset has a blank
// KST gets a message and no list. Both ways end with AFA selected and return 0, so the result does
// not tell them apart.
int AFA_KSTAuft() {
  table::WorkArea& afa = satz::areaOf("AFA", "AFA_KSTAUFT");
  if (mitKostenstellen(afa) && leer(feld(afa, "KST"))) {
    definition::meldung("Konto ist mit Kostenstelle J definiert");
    table::selectArea(afa.number());
    return 0;
  }
  QXSEEK("AFAKST", 1, Value(feld(afa, "SNR")));
  table::selectArea(satz::areaOf("AFAKST", "AFA_KSTAUFT").number());
  definition::laufe("QXSUCHE", {Value("FI AFA KST"), Value("AFAKST")});
  table::selectArea(afa.number());
  return 0;
}

// Serves the list by key: 0 returns the percent total, 28 adds a line, -1 edits and -4 deletes the
// line AFAKST stands on. Edit and delete do nothing when that line belongs to another asset, at
// the end of the table or when the lock fails.
double AFA_KstFunc(int nKey) {
  table::WorkArea& afa = satz::areaOf("AFA", "AFA_KSTFUNC");
  table::WorkArea& kst = satz::areaOf("AFAKST", "AFA_KSTFUNC");
  const std::uint32_t rec = kst.recno();
  const std::string snr = feld(afa, "SNR");
  table::selectArea(kst.number());
  if (nKey == 0) {
    double summe = 0;
    kst.setOrder(1);
    if (!leer(snr) && kst.seek(Value(snr)))
      for (; !kst.eof() && feld(kst, "SNR") == snr; kst.skip(1)) summe += zahl(kst, "PROZ");
    // The summing loop has moved AFAKST, so it goes back to the record it came from.
    QXGOTO("AFAKST", rec);
    if (table::WorkArea* menu = table::areaByAlias("MENU")) table::selectArea(menu->number());
    return chck(summe);
  }
  if (nKey == 28) {
    afaSatzNeu(kst);
    const std::uint32_t neu = kst.recno();
    text(kst, "SNR", snr);
    definition::laufe("QXEMASK", {Value("FI AFA KST")});
    table::selectArea(kst.number());
    kst.goTo(neu);
    kst.runlock(neu);
  } else if (nKey == -1 && !kst.eof() && feld(kst, "SNR") == snr) {
    if (satzlock()) {
      definition::laufe("QXEMASK", {Value("FI AFA KST")});
      table::selectArea(kst.number());
      kst.goTo(rec);
      kst.runlock(rec);
    }
  } else if (nKey == -4 && !kst.eof() && feld(kst, "SNR") == snr) {
    if (satzlock()) {
      delsatz();
      kst.runlock(rec);
    }
  }
  table::selectArea(kst.number());
  return 1;
}

// Without cost centres on the account KST is blanked, so that one entered for an earlier account
// does not stay in the record.
int afa_bkst() {
  table::WorkArea& afa = satz::areaOf("AFA", "AFA_BKST");
  if (mitKostenstellen(afa)) return 0;
  text(afa, "KST", " ");
  return 1;
}

// Key -6 first offers the choice of a cost centre. A blank KST is then refused with 2 unless the
// last key was 27, so the entry can still be left.
int afa_nkst() {
  table::WorkArea& afa = satz::areaOf("AFA", "AFA_NKST");
  if (lkey() == -6) {
    satz::KeepArea keep;
    definition::laufe("KST_GET", {Value("afa->kst")});
  }
  if (mitKostenstellen(afa) && leer(feld(afa, "KST")) && lkey() != 27) {
    definition::frage("FALSCHE");
    table::selectArea(afa.number());
    return 2;
  }
  table::selectArea(afa.number());
  return 0;
}

double afa_KAbschr(const std::string& jahr, int art) {
  table::WorkArea& afa = satz::areaOf("AFA", "AFA_KABSCHR");
  table::WorkArea& jj = satz::areaOf("AFAJJ", "AFA_KABSCHR");
  const std::string snr = feld(afa, "SNR");
  double summe = 0;
  table::selectArea(jj.number());
  jj.setOrder(1);
  // JAHR is compared as text with the year padded to 6 characters. The total record "GESA" sorts
  // after the digits and so ends the loop at the latest. For '2021' the demo asset gives 900.00 +
  // 1200.00 = 2100.00.
  if (!leer(snr) && jj.seek(Value(snr)))
    for (; !jj.eof() && feld(jj, "SNR") == snr && feld(jj, "JAHR") <= pad(jahr, 6); jj.skip(1)) {
      // tzu_erm may move AFAJJ, and the loop must skip on from the record it has just summed.
      const std::uint32_t rec = jj.recno();
      tzu_erm();
      table::selectArea(jj.number());
      jj.goTo(rec);
      summe += art == 0 ? zahl(jj, "BETRAG") + varZahl("nTZuAfa") - varZahl("nTAbAfa") + zahl(jj, "SON_BETRAG")
                        : varZahl("nTZuGesamt") - varZahl("nTAbGesamt");
    }
  table::selectArea(afa.number());
  return chck(summe);
}

}  // namespace qx::fibu::anlagen

namespace an = qx::fibu::anlagen;
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;

QX_FUNCTION(AFA_KSTAuft) { return Value(static_cast<long long>(an::AFA_KSTAuft())); }
QX_FUNCTION(AFA_KstFunc) { return Value(an::AFA_KstFunc(static_cast<int>(intOr(args[0])))); }
QX_FUNCTION(afa_bkst) { return Value(static_cast<long long>(an::afa_bkst())); }
QX_FUNCTION(afa_nkst) { return Value(static_cast<long long>(an::afa_nkst())); }
QX_FUNCTION(afa_KAbschr) { return Value(an::afa_KAbschr(textOr(args[0]), static_cast<int>(intOr(args[1])))); }
