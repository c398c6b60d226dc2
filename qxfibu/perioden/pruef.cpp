// The booking check run of one period and the account check of the chart.
//
// The line pass tests each journal line against five rules (the first that
// holds is its finding); the split pass sums every split booking (lines of
// one SPLITNR, through a temporary index BUCHPRUEF.NTX in the company
// folder) and reports a broken one with an entry for each of its lines.
// Findings go to QXBPRUEF with the line's fields; a period's old findings
// are blanked first.  The account check blanks the second and later
// records of one kind and number in the chart and logs each of them.
#include <unordered_map>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/dbfpruef.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/perioden/intern.h"
#include "qxfibu/perioden/perioden.h"

namespace qx::fibu::perioden {

namespace {

bool splitArt(const std::string& art) {
  return art == " Y" || art == "Y " || art == "DU" || art == "DY" || art == "KU" || art == "KY";
}

bool leer(const std::string& s) { return textutil::trim(s).empty(); }

// Blanks every entry of the key (its PERIODE), in one pass in record
// order: the table is small, and its index may be out of step with it (a
// run killed between a record and its key), which must neither hide an
// entry nor lead to one that no longer holds the key and is blanked for
// ever.
void eintraegeLoeschen(table::WorkArea& b, const std::string& key) {
  if (key.empty()) return;
  table::selectArea(b.number());
  b.setOrder(0);
  for (b.goTop(); !b.eof(); b.skip(1)) {
    if (feld(b, "PERIODE").rfind(key, 0) != 0) continue;
    const std::uint32_t nr = b.recno();
    if (!satzlock()) continue;
    b.goTo(nr);
    if (feld(b, "PERIODE").rfind(key, 0) == 0) delsatz();
    b.runlock(nr);
  }
  b.setOrder(1);
}

// Is the account in the chart?  Asked once per account and run.
bool kontoDa(table::WorkArea& kto, const std::string& konto, std::unordered_map<std::string, bool>& bekannt) {
  auto it = bekannt.find(konto);
  if (it != bekannt.end()) return it->second;
  const int ordnung = kto.order();
  kto.setOrder(1);
  const bool da = kto.seek(Value(konto)) && !kto.eof();
  kto.setOrder(ordnung);
  bekannt.emplace(konto, da);
  return da;
}


}  // namespace

void VerwPer_AddFehler(std::string_view cText, bool lKonto) {
  table::WorkArea& b = satz::areaOf("BPRUEF", "VERWPER_ADDFEHLER");
  table::selectArea(b.number());
  // a blanked entry is taken again before the table grows
  b.setOrder(1);
  leersatz(11);
  // (an index out of step may name an entry that is not blank: it stays)
  if (!leer(feld(b, "PERIODE"))) {
    b.unlock();
    satzadd();
  }
  text(b, "PERIODE", lKonto ? "......" : textVar("cPeriode"));
  text(b, "FEHLERTEXT", cText);
  if (!lKonto) SATZCOPY("BUCH");
  b.unlock();
  table::selectArea(b.number());
}

int VerwPER_pruef() {
  const std::string periode = textVar("cPeriode");
  table::WorkArea& b = satz::areaOf("BPRUEF", "VERWPER_PRUEF");
  table::WorkArea& kto = satz::areaOf("KTO", "VERWPER_PRUEF");
  int anzahl = 0;
  {
    lang::PrivateScope scope;
    lang::declarePrivate("cDirPeriode", Value(textVar("cDirOriPeriode")));
    if (table::areaByAlias("BUCH")) closedbf("BUCH");
    const std::string r = opendbf("QXBUCH", "BUCH", "", false);
    if (r.empty() || !table::areaByAlias("BUCH")) return 0;
  }
  table::WorkArea& buch = satz::areaOf("BUCH", "VERWPER_PRUEF");
  eintraegeLoeschen(b, periode);

  // line pass: the fields read from the record's bytes, laid out once
  const Textfeld fSoll = textfeld(buch, "SOLL"), fHaben = textfeld(buch, "HABEN"),
                 fStSchl = textfeld(buch, "ST_SCHL"), fSplitNr = textfeld(buch, "SPLITNR");
  const int pSoll = buch.fieldPos("SOLL"), pHaben = buch.fieldPos("HABEN"), pSplitNr = buch.fieldPos("SPLITNR"),
            pBetrag = buch.fieldPos("BETRAG"), pStBetrag = buch.fieldPos("ST_BETRAG");
  std::unordered_map<std::string, bool> bekannt;
  std::string soll, haben;
  buch.setOrder(0);
  table::selectArea(buch.number());
  for (buch.goTop(); !buch.eof(); buch.skip(1)) {
    const char* rec = buch.recordBytes();
    const std::string_view stSchl = fStSchl.von(rec);
    soll.assign(fSoll.von(rec));
    haben.assign(fHaben.von(rec));
    const double betrag = buch.numberIn(rec, pBetrag), stBetrag = buch.numberIn(rec, pStBetrag);
    const bool split = !leerText(fSplitNr.von(rec));
    const bool sollLeer = leerText(soll), habenLeer = leerText(haben), schlLeer = leerText(stSchl);
    std::string fehler;
    if ((sollLeer || habenLeer) && !(sollLeer && habenLeer) && !split && betrag != 0) {
      fehler = "SOLL/HABEN FEHLT";
    } else if (schlLeer && stBetrag != 0) {
      fehler = "Steuer-Schl\x81ssel fehlt";
    } else if (stBetrag != 0 || !schlLeer) {
      const double t = schlLeer ? 0 : chck(ErmSteuer(std::string(stSchl), betrag));
      table::selectArea(buch.number());
      if (std::abs(chck(stBetrag) - t) > 0.02 + 1e-9 && feld(buch, "BEL_DAT") > "20090101")
        fehler = "Steuer falsch " + lang::formatNumber(stBetrag, 10, 2);
    }
    if (fehler.empty() && !sollLeer && betrag != 0 && !kontoDa(kto, soll, bekannt)) fehler = "KTO " + soll + " nicht definiert";
    if (fehler.empty() && !habenLeer && betrag != 0 && !kontoDa(kto, haben, bekannt)) fehler = "KTO " + haben + " nicht definiert";
    if (!fehler.empty()) {
      VerwPer_AddFehler(fehler, false);
      ++anzahl;
      table::selectArea(buch.number());
    }
  }

  // split pass over a temporary index of the split numbers
  const std::string index = firmenVerzeichnis() + "BUCHPRUEF";
  table::selectArea(buch.number());
  buch.orderCreate(index, buch.fieldPos("FIL_NR") ? "FIL_NR+SPLITNR" : "SPLITNR", {}, false);
  buch.goTop();
  while (!buch.eof() && leerText(fSplitNr.von(buch.recordBytes()))) buch.skip(1);
  while (!buch.eof()) {
    const std::string nr = feldAn(buch, pSplitNr);
    const std::uint32_t erste = buch.recno();
    double hSpl = 0, sSpl = 0, hBetrag = 0, sBetrag = 0;
    std::string cHaben, cSoll, cAlle;
    for (; !buch.eof() && feldAn(buch, pSplitNr) == nr; buch.skip(1)) {
      const std::string soll = feldAn(buch, pSoll), haben = feldAn(buch, pHaben);
      const double betrag = zahlAn(buch, pBetrag);
      if (leer(soll + haben) || betrag == 0) continue;
      if (splitArt(feld(buch, "ART"))) {
        if (feld(buch, "ST_SH") == "H") {
          if (!leer(haben)) hSpl += betrag;
          if (cSoll.find(soll) == std::string::npos) cSoll += soll;
        } else {
          if (!leer(soll)) sSpl += betrag;
          if (cHaben.find(haben) == std::string::npos) cHaben += haben;
        }
      } else {
        if (!leer(soll)) sBetrag += betrag;
        if (!leer(haben)) hBetrag += betrag;
        if (leer(soll)) cAlle += haben;
        if (leer(haben)) cAlle += soll;
      }
    }
    hSpl = chck(hSpl), sSpl = chck(sSpl), hBetrag = chck(hBetrag), sBetrag = chck(sBetrag);
    const std::string k = cHaben + cSoll;
    const bool kaputt = (sSpl != 0 && hSpl != 0) || (sSpl != 0 && hSpl == 0 && hBetrag != sSpl) ||
                        (sSpl == 0 && hSpl != 0 && sBetrag != hSpl) || (sSpl != 0 && hSpl == 0 && sBetrag != 0) ||
                        (sSpl == 0 && hSpl != 0 && hBetrag != 0) || (!leer(k) && cAlle.size() != 7) ||
                        (!leer(k) && k.find(cAlle) == std::string::npos) || (sSpl == 0 && hSpl == 0 && !cAlle.empty());
    if (kaputt) {
      ++anzahl;
      const std::uint32_t weiter = buch.eof() ? 0 : buch.recno();
      buch.goTo(erste);
      for (; !buch.eof() && feld(buch, "SPLITNR") == nr; buch.skip(1)) {
        VerwPer_AddFehler("Fehlerhafte Splitt-Buchung", false);
        table::selectArea(buch.number());
      }
      if (weiter) buch.goTo(weiter);
    }
    while (!buch.eof() && leerText(fSplitNr.von(buch.recordBytes()))) buch.skip(1);
  }
  closedbf("BUCH");
  QxFErase(index + ".NTX");
  table::selectArea(satz::areaOf("INFO", "VERWPER_PRUEF").number());
  return anzahl;
}

int VerwPer_PruefKonto() {
  table::WorkArea& b = satz::areaOf("BPRUEF", "VERWPER_PRUEFKONTO");
  table::WorkArea& kto = satz::areaOf("KTO", "VERWPER_PRUEFKONTO");
  eintraegeLoeschen(b, "......");
  table::selectArea(kto.number());
  kto.setOrder(2);
  kto.goTop();
  std::vector<std::uint32_t> doppelt;
  std::string vorher = feld(kto, "ART") + feld(kto, "KONTONR");
  for (kto.skip(1); !kto.eof(); kto.skip(1)) {
    const std::string key = feld(kto, "ART") + feld(kto, "KONTONR");
    if (key == vorher && !leer(feld(kto, "KONTONR"))) doppelt.push_back(kto.recno());
    vorher = key;
  }
  int n = 0;
  for (std::uint32_t nr : doppelt) {
    kto.goTo(nr);
    if (kto.eof() || !satzlock()) continue;
    // each record blanked is logged with its whole content first
    VerwPer_Fehler("Doppeltes Konto entfernt (Satz " + std::to_string(nr) + "):" + SATZINHALT("KTO"));
    table::selectArea(kto.number());
    delsatz();
    kto.runlock(nr);
    ++n;
  }
  kto.setOrder(1);
  return n;
}

}  // namespace qx::fibu::perioden

namespace {
using qx::lang::Value;
namespace p = qx::fibu::perioden;
}  // namespace

QX_FUNCTION(VerwPER_pruef) { return Value(p::VerwPER_pruef()); }
QX_FUNCTION(VerwPer_PruefKonto) { return Value(p::VerwPer_PruefKonto()); }
QX_FUNCTION(VerwPer_AddFehler) {
  p::VerwPer_AddFehler(qx::lang::args::textOr(args[0]), args[1].isLogical() && args[1].logical());
  return Value();
}
