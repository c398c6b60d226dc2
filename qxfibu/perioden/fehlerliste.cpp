// The booking check's error list (its search list and print outputs) and
// the split repair: one balancing journal line added to a broken split
// booking through the entry mask "FI VERW PER REP".  The repair writes the
// line and its change-journal line only; the closing run rebuilds the
// totals from the journal.
#include "basics/function/catalogue/qxopen.h"
#include "basics/druck/lilafunktion.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/clock.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/updfibu.h"
#include "qxfibu/perioden/intern.h"
#include "qxfibu/perioden/perioden.h"

namespace qx::fibu::perioden {

namespace {

constexpr const char* kDruck = "QXLISTEFEHLERPERIODEN.INI";

// The codes are compared at their full two characters, blanks included, so " Y" and "Y " are
// separate kinds and a trimmed ART would match neither.
bool splitArt(const std::string& art) {
  return art == " Y" || art == "Y " || art == "DU" || art == "DY" || art == "KU" || art == "KY";
}

// The print of the list through the report engine.
void drucken(const std::string& schalter) { LiLaDruck(Value(kDruck), Value(schalter)); }

}  // namespace

// Key 0 opens the list and runs the search mask "FI VERW PER PRU", whose menu calls this function
// again with -5, -3 or -2 while the list is still open. Those calls rely on the area selected
// here. Any other key does nothing, and the result is 0 in every case.
int VerwPer_SichtPruef(int nKey) {
  if (nKey == 0) {
    table::KeepArea keep;
    if (opendbf("QXBPRUEF", "BPRUEF", "", false).empty() || !table::areaByAlias("BPRUEF")) return 0;
    table::WorkArea& b = satz::areaOf("BPRUEF", "VERWPER_SICHTPRUEF");
    table::selectArea(b.number());
    b.setOrder(1);
    b.setFilter(lang::eval("{|| ! empty(periode)}"), "! empty(periode)");
    b.goTop();
    if (lang::isFunction("QXSUCHE")) lang::callFunction("QXSUCHE", {Value("FI VERW PER PRU"), Value("BPRUEF")});
    // The area is looked up again by alias, because the search runs foreign code in between and
    // the earlier reference may no longer hold.
    if (table::WorkArea* a = table::areaByAlias("BPRUEF")) a->clearFilter();
    closedbf("BPRUEF");
    return 0;
  }
  if (nKey == -2) {
    drucken("/DESIGNER");
  } else if (nKey == -3 || nKey == -5) {
    // Printing starts at the first record, not at the one the user has marked. The two keys differ
    // only in the switch: -3 passes "/START /EXCEL", -5 an empty one.
    if (table::WorkArea* a = table::currentArea()) a->goTop();
    drucken(nKey == -3 ? "/START /EXCEL" : "");
  }
  return 0;
}

// Expects the error list to be the current area, placed on the entry to repair. Every refusal
// returns before a journal line is appended.
int VerwPER_RepSplit() {
  table::WorkArea* fehler = table::currentArea();
  if (!fehler) return 0;
  const std::string periode = feld(*fehler, "PERIODE"), nr = feld(*fehler, "SPLITNR");
  if (leer(nr)) {
    if (lang::isFunction("QxMsgBox")) lang::callFunction("QxMsgBox", {Value("Nur defekte Splittbuchungen")});
    return 0;
  }
  // no line is added to a committed period
  if (festgeschrieben(textutil::trim(periode))) {
    if (lang::isFunction("QxMsgBox")) lang::callFunction("QxMsgBox", {Value(festMeldung(periode))});
    return 0;
  }
  // the entries of the split booking: its voucher and the repair amount
  std::string belNr, belDat, art;
  double betrag = 0;
  {
    // KeepArea covers the area selection; order and record of the list are put back by hand below,
    // so the user's position survives the scan.
    table::KeepArea keep;
    table::selectArea(fehler->number());
    const std::uint32_t vorher = fehler->recno();
    const int ordnung = fehler->order();
    fehler->setOrder(1);
    // The key joins both fields untrimmed, and the loop compares them the same way. Trimming the
    // period here would break the match.
    fehler->seek(Value(periode + nr));
    for (; !fehler->eof() && feld(*fehler, "PERIODE") + feld(*fehler, "SPLITNR") == periode + nr; fehler->skip(1)) {
      belNr = feld(*fehler, "BEL_NR");
      belDat = feld(*fehler, "BEL_DAT");
      if (splitArt(feld(*fehler, "ART"))) {
        art = feld(*fehler, "ART");
        // Part lines are summed and the last one sets the kind: two DU entries of 100 and 50 give
        // 150 and "DU". The voucher comes from the last entry of whatever kind.
        betrag += zahl(*fehler, "BETRAG");
      }
    }
    fehler->setOrder(ordnung);
    fehler->goTo(vorher);
  }
  const std::string p = textutil::trim(periode);
  if (p.size() != 6) return 0;
  lang::PrivateScope scope;
  // Private to this call, so the called functions see the period under repair and the caller's
  // value returns on exit.
  lang::declarePrivate("cPeriode", Value(p));
  if (OPENPERIODE(std::atoi(p.substr(0, 4).c_str()), std::atoi(p.substr(4, 2).c_str()), p) != 0) return 0;
  table::WorkArea* buch = table::areaByAlias("BUCH");
  if (!buch) return 0;
  table::selectArea(buch->number());
  satzadd();
  // The record number is kept to return to the new line after the mask, and it also feeds SNR and
  // DATUM_DSC.
  const std::uint32_t neu = buch->recno();
  const std::string einDat = datkurz(satz::publicText("cp_datum"));
  const os::LocalDateTime t = os::localNow();
  char uhr[16];
  std::snprintf(uhr, sizeof uhr, "%02d%02d%02d", t.hour, t.minute, t.second);
  const std::string erstes = art.substr(0, 1);
  text(*buch, "ART", " ");
  text(*buch, "SACHBE", satz::publicText("cp_sbnr"));
  text(*buch, "EIN_DAT", einDat);
  text(*buch, "EIN_UHR", uhr);
  text(*buch, "PERIODE", p);
  // (an empty kind counts as contained in "DK", as the runtime's $ has it)
  text(*buch, "BUCH_ART", erstes.empty() || erstes == "D" || erstes == "K" ? erstes + "Z" : std::string("B"));
  text(*buch, "BEL_NR", belNr);
  text(*buch, "BEL_DAT", belDat);
  geld(*buch, "BETRAG", betrag);
  text(*buch, "SPLITNR", nr);
  if (buch->fieldPos("FIL_NR")) {
    if (leer(feld(*buch, "FIL_NR")))
      if (table::WorkArea* s = table::areaByAlias("SYSDAT")) text(*buch, "FIL_NR", feld(*s, "FIL_NR"));
    text(*buch, "SNR", lang::formatInteger(static_cast<long long>(neu), 5));
  }
  if (buch->fieldPos("DATUM_DSC")) text(*buch, "DATUM_DSC", QxNumDescend(einDat + satz::zeroPadded(neu, 5)));
  // The mask edits the BUCH fields directly, so the summed amount is only a proposal; the accounts
  // are left for the user to enter.
  if (lang::isFunction("QXEMASK"))
    lang::callFunction("QXEMASK", {Value("FI VERW PER REP"), Value("/ESC=on /T<Reperatur Splittbuchung/T>")});
  table::selectArea(buch->number());
  buch->goTo(neu);
  // Key 27 is Escape: the line appended beforehand is deleted again and no change-journal entry is
  // written.
  if (lkey() == 27) {
    delsatz();
  } else {
    updFibu(p + ".PER", "N",
            "Buchung S " + feld(*buch, "SOLL") + " H " + feld(*buch, "HABEN") + lang::formatNumber(zahl(*buch, "BETRAG"), 12, 2));
  }
  buch->unlock();
  buch->commit();
  CLOSEPERIODE();
  return 0;
}

}  // namespace qx::fibu::perioden

QX_FUNCTION(VerwPer_SichtPruef) {
  return qx::lang::Value(qx::fibu::perioden::VerwPer_SichtPruef(qx::lang::args::intOr(args[0])));
}
QX_FUNCTION(VerwPER_RepSplit) { return qx::lang::Value(qx::fibu::perioden::VerwPER_RepSplit()); }
