// The year values of an asset: the view (afa_disp) with its forms
// QxFib_AFAWerte.MSK and QxFib_AFAWerteSonder.MSK, and the commands on a
// year row (afa_aendern): a row edited by hand, a year's amount,
// percentage or method changed (which protects the schedule), the
// schedule built afresh, and the disposal cancelled.
//
// Cancelling a disposal builds the schedule of the valuation in force
// again and, with it, the schedules of the asset's movements, which the
// disposal had cut.  The asset's protection and disposal date are written
// under its record lock.
#include <string>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/records/satz.h"
#include "basics/masken/forms/runner.h"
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

// Writes fields of the asset under its lock (one the caller holds stays).
template <class F>
void anlageSchreiben(table::WorkArea& afa, F f) {
  satz::KeepArea keep;
  table::selectArea(afa.number());
  const std::uint32_t rec = afa.recno();
  const bool selbst = !afa.isLocked(rec);
  if (selbst && !satzlock()) return;
  f();
  if (selbst) afa.runlock(rec);
}

void formular(const char* maske) {
  table::selectArea(satz::areaOf("AFAJJ", "AFA_DISP").number());
  forms::QXPROJEKT(Value(maske));  // a missing mask it reports itself
  AFA_SetBilanzArt("H");
  table::selectArea(satz::areaOf("AFA", "AFA_DISP").number());
}

// F5 and F8: the schedule of the valuation in force built afresh, its
// protection released, AFAJJ on the asset's first row.
void neuBerechnen(table::WorkArea& afa, bool bewegungenAuch) {
  const std::string b = bewertungInKraft();
  anlageSchreiben(afa, [&] {
    afa_werte("LOESCH_JJ NEU", b, b);
    if (bewegungenAuch) bewegungenNeu();
    table::selectArea(afa.number());
    text(afa, b == "S" ? "AFA_2SCHUT" : "AFA_SCHUTZ", "");
  });
  QXSEEK("AFAJJ", 1, Value(feld(afa, "SNR")));
  table::selectArea(satz::areaOf("AFAJJ", "AFA_AENDERN").number());
}

}  // namespace

int afa_disp(int nKey) {
  table::WorkArea& afa = satz::areaOf("AFA", "AFA_DISP");
  const std::uint32_t rec = afa.recno();
  if (afa_update()) afa_werte("LOESCH_JJ NEU DISP");
  afa.goTo(rec);
  if (afa_2update()) afa_werte("LOESCH_JJ NEU DISP", "S");
  table::selectArea(afa.number());
  afa.goTo(rec);
  if (nKey == 28) formular("QxFib_AFAWerte.MSK");
  else if (nKey == -1) formular("QxFib_AFAWerteSonder.MSK");
  definition::setLkey(0);
  return 3;
}

int afa_aendern(int nKey) {
  table::WorkArea& afa = satz::areaOf("AFA", "AFA_AENDERN");
  table::WorkArea& jj = satz::areaOf("AFAJJ", "AFA_AENDERN");
  const std::uint32_t zeile = jj.recno();
  table::selectArea(jj.number());
  const std::string b = bewertungInKraft();
  if (nKey == -2) {
    if (jj.eof()) return 1;
    const std::string pos = feld(jj, "POS");
    if (!satzlock()) return 1;
    definition::laufe("QXEMASK", {Value("FI AFA AEN MAN"), Value("/Q=27 /Q=-9 /ESC=on  /T<Jahreswerte/T>")});
    table::selectArea(jj.number());
    jj.goTo(zeile);
    if (zahl(jj, "BETRAG") == 0) delsatz();
    else if (pad(pos, 2) == "XX" && feld(jj, "JAHR").rfind("GESA", 0) != 0) text(jj, "POS", "");
    jj.runlock(zeile);
    afa_werte("MAN", b, b);
    QXGOTO("AFAJJ", zeile);
    table::selectArea(satz::areaOf("AFAJJ", "AFA_AENDERN").number());
    return 1;
  }
  if (jj.eof() || pad(feld(jj, "POS"), 1) == "X") return 0;
  if (nKey == -1 || nKey == -4) {
    table::WorkArea& tz = satz::areaOf("TZUGANG", "AFA_AENDERN");
    const std::string snr = feld(afa, "SNR");
    tz.setOrder(1);
    const bool teil = tz.seek(Value(snr + "A")) && !tz.eof() && feld(tz, "SNR") == snr && feld(tz, "ART") == "A";
    if (!leer(feld(afa, "ABGANG")) || teil) {
      definition::frage("FI AFA NO AEN");
      table::selectArea(jj.number());
      return 1;
    }
  }
  table::selectArea(jj.number());
  if (nKey == -1) {
    lang::PrivateScope scope;
    lang::declarePrivate("nBetrag", Value(zahl(jj, "BETRAG")));
    lang::declarePrivate("nProz", Value(zahl(jj, "PROZ")));
    lang::declarePrivate("cLinear", Value(pad(feld(jj, "LINEAR"), 1)));
    definition::laufe("QXEMASK", {Value("FI AFA AEN"), Value("/Q=27 /Q=-9 /ESC=on  /T<AfA " "\x84ndern/T>")});
    table::selectArea(jj.number());
    jj.goTo(zeile);
    const double betrag = varZahl("nBetrag"), proz = varZahl("nProz");
    const std::string linear = pad(textVar("cLinear"), 1);
    const bool betragNeu = !gleich(betrag, zahl(jj, "BETRAG")), prozNeu = !gleich(proz, zahl(jj, "PROZ"));
    const bool linearNeu = linear != pad(feld(jj, "LINEAR"), 1);
    if (lkey() == 27 || (!betragNeu && !prozNeu && !linearNeu)) return 0;
    if (!satzlock()) return 0;
    if (betragNeu) {
      geld(jj, "BETRAG", betrag);
      if (betrag != 0) geld(jj, "PROZ", 0);
    } else if (prozNeu) {
      geld(jj, "BETRAG", 0);
      geld(jj, "PROZ", proz);
    }
    if (linearNeu) text(jj, "LINEAR", linear == "L" ? "X" : "Y");
    jj.runlock(zeile);
    anlageSchreiben(afa, [&] {
      afa_werte("AEN", b, b);
      table::selectArea(afa.number());
      text(afa, b == "S" ? "AFA_2SCHUT" : "AFA_SCHUTZ", "J");
    });
    QXGOTO("AFAJJ", zeile);
    table::selectArea(satz::areaOf("AFAJJ", "AFA_AENDERN").number());
    return 1;
  }
  if (nKey == -4 || nKey == -7) {
    if (definition::frage("LOESCHEN").rfind('J', 0) != 0) {
      table::selectArea(jj.number());
      return 1;
    }
    const bool abgang = nKey == -7;
    if (abgang) anlageSchreiben(afa, [&] { text(afa, "ABGANG", ""); });
    neuBerechnen(afa, abgang);
    return 1;
  }
  return 1;
}

}  // namespace qx::fibu::anlagen

namespace an = qx::fibu::anlagen;
using qx::lang::Value;
using qx::lang::args::intOr;

QX_FUNCTION(afa_disp) { return Value(static_cast<long long>(an::afa_disp(static_cast<int>(intOr(args[0]))))); }
QX_FUNCTION(afa_aendern) { return Value(static_cast<long long>(an::afa_aendern(static_cast<int>(intOr(args[0]))))); }
