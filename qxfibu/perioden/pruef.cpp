// The booking check run of one period and the account check of the chart.
//
// The line pass tests each journal line against five rules (the first that
// holds is its finding); the split pass sums every split booking (lines of
// one SPLITNR in the order of FIL_NR+SPLITNR: the split lines kept from the
// line pass, sorted by their key bytes as the key's index orders them, in
// a folder and on the database server alike; a journal whose fields are
// not text fields through a temporary index BUCHPRUEF.NTX in the company
// folder) and reports a broken one with an
// entry for each of its lines.  The closing run hands each line to the
// check in its own pass over the journal (BuchungsPruefung).
// Findings go to QXBPRUEF with the line's fields; a period's old findings
// are blanked first.  The account check blanks the second and later
// records of one kind and number in the chart and logs each of them.
#include <algorithm>
#include <cmath>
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

}  // namespace

BuchungsPruefung::BuchungsPruefung(const table::WorkArea& buch, Kontenplan* kontenplan)
    : fSoll_(textfeld(buch, "SOLL")),
      fHaben_(textfeld(buch, "HABEN")),
      fStSchl_(textfeld(buch, "ST_SCHL")),
      fSplitNr_(textfeld(buch, "SPLITNR")),
      fFilNr_(textfeld(buch, "FIL_NR")),
      pSoll_(buch.fieldPos("SOLL")),
      pHaben_(buch.fieldPos("HABEN")),
      pSplitNr_(buch.fieldPos("SPLITNR")),
      pBetrag_(buch.fieldPos("BETRAG")),
      pStBetrag_(buch.fieldPos("ST_BETRAG")),
      mitFiliale_(buch.fieldPos("FIL_NR") != 0),
      // (the key FIL_NR+SPLITNR of two text fields is their bytes side by
      // side; the server's order of it compares those bytes as an index
      // file does, so a temporary order of the journal on the server, a
      // key computed and written for each of its records, is not needed)
      nachBytes_(fSplitNr_.offset >= 0 && (!mitFiliale_ || fFilNr_.offset >= 0)),
      kontenplan_(kontenplan ? *kontenplan : eigener_) {}

void BuchungsPruefung::zeile(table::WorkArea& buch) {
  const std::uint32_t satz = buch.recno();
  if (satz <= letzter_) {
    std::erase_if(befunde_, [&](const Befund& b) { return b.satz == satz; });
    std::erase_if(split_, [&](const SplitZeile& z) { return z.satz == satz; });
    wieder_ = true;
  }
  letzter_ = std::max(letzter_, satz);
  // the line pass: the first rule that holds is the line's finding
  const char* rec = buch.recordBytes();
  const std::string_view stSchl = fStSchl_.von(rec), soll = fSoll_.von(rec), haben = fHaben_.von(rec);
  const double betrag = buch.numberIn(rec, pBetrag_), stBetrag = buch.numberIn(rec, pStBetrag_);
  const bool split = !leerText(fSplitNr_.von(rec));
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
  if (fehler.empty() && !sollLeer && betrag != 0 && !kontoDa(soll)) fehler = "KTO " + std::string(soll) + " nicht definiert";
  if (fehler.empty() && !habenLeer && betrag != 0 && !kontoDa(haben))
    fehler = "KTO " + std::string(haben) + " nicht definiert";
  if (!fehler.empty()) befunde_.push_back({satz, std::move(fehler)});

  // for the split pass: the split lines' fields, the keys of the others
  if (nachBytes_) {
    schluessel_.assign(mitFiliale_ ? fFilNr_.von(rec) : std::string_view());
    schluessel_.append(fSplitNr_.von(rec));
  }
  if (split) {
    split_.push_back({schluessel_, feldAn(buch, pSplitNr_), feldAn(buch, pSoll_), feldAn(buch, pHaben_), feld(buch, "ART"),
                      feld(buch, "ST_SH"), zahlAn(buch, pBetrag_), satz});
  } else if (nachBytes_ && schluessel_ != letzteGrenze_) {
    grenzen_.insert(schluessel_);
    letzteGrenze_ = schluessel_;
  }
}

// The split bookings in the order of their key: a booking is a run of lines
// of one split number (a line without one ends it, nullptr here); a broken
// one is counted once and gets an entry for each of its lines.
void BuchungsPruefung::splitPass(table::WorkArea& buch, const std::vector<const SplitZeile*>& folge, int& anzahl) {
  for (std::size_t i = 0; i < folge.size();) {
    if (!folge[i]) {
      ++i;
      continue;
    }
    const std::string& nr = folge[i]->nr;
    std::size_t j = i;
    double hSpl = 0, sSpl = 0, hBetrag = 0, sBetrag = 0;
    std::string cHaben, cSoll, cAlle;
    for (; j < folge.size() && folge[j] && folge[j]->nr == nr; ++j) {
      const SplitZeile& z = *folge[j];
      if (leer(z.soll + z.haben) || z.betrag == 0) continue;
      if (splitArt(z.art)) {
        if (z.stSh == "H") {
          if (!leer(z.haben)) hSpl += z.betrag;
          if (cSoll.find(z.soll) == std::string::npos) cSoll += z.soll;
        } else {
          if (!leer(z.soll)) sSpl += z.betrag;
          if (cHaben.find(z.haben) == std::string::npos) cHaben += z.haben;
        }
      } else {
        if (!leer(z.soll)) sBetrag += z.betrag;
        if (!leer(z.haben)) hBetrag += z.betrag;
        if (leer(z.soll)) cAlle += z.haben;
        if (leer(z.haben)) cAlle += z.soll;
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
      for (std::size_t n = i; n < j; ++n) {
        buch.goTo(folge[n]->satz);
        VerwPer_AddFehler("Fehlerhafte Splitt-Buchung", false);
        table::selectArea(buch.number());
      }
    }
    i = j;
  }
}

int BuchungsPruefung::schreiben(table::WorkArea& buch) {
  eintraegeLoeschen(satz::areaOf("BPRUEF", "VERWPER_PRUEF"), textVar("cPeriode"));
  int anzahl = 0;
  if (wieder_)
    std::stable_sort(befunde_.begin(), befunde_.end(), [](const Befund& a, const Befund& b) { return a.satz < b.satz; });
  table::selectArea(buch.number());
  buch.setOrder(0);
  for (const Befund& b : befunde_) {
    buch.goTo(b.satz);
    VerwPer_AddFehler(b.text, false);
    ++anzahl;
    table::selectArea(buch.number());
  }

  std::vector<const SplitZeile*> folge;
  if (nachBytes_) {
    // the index's order: the keys' bytes, equal keys by record number; one
    // entry per key of the lines without a split number does, as such a
    // run only ends a booking
    struct Eintrag {
      std::string_view schluessel;
      std::uint32_t satz;
      const SplitZeile* z;
    };
    std::vector<Eintrag> e;
    e.reserve(split_.size() + grenzen_.size());
    for (const std::string& g : grenzen_) e.push_back({g, 0, nullptr});
    for (const SplitZeile& z : split_) e.push_back({z.schluessel, z.satz, &z});
    std::sort(e.begin(), e.end(), [](const Eintrag& a, const Eintrag& b) {
      const int c = a.schluessel.compare(b.schluessel);
      return c != 0 ? c < 0 : a.satz < b.satz;
    });
    folge.reserve(e.size());
    for (const Eintrag& x : e) folge.push_back(x.z);
    splitPass(buch, folge, anzahl);
    return anzahl;
  }
  // through a temporary index of the split numbers
  std::vector<SplitZeile> gelesen;
  const std::string index = firmenVerzeichnis() + "BUCHPRUEF";
  buch.orderCreate(index, mitFiliale_ ? "FIL_NR+SPLITNR" : "SPLITNR", {}, false);
  for (buch.goTop(); !buch.eof(); buch.skip(1)) {
    if (leerText(fSplitNr_.von(buch.recordBytes()))) {
      if (!gelesen.empty() && gelesen.back().satz == 0) continue;
      gelesen.push_back({});
      gelesen.back().satz = 0;
      continue;
    }
    gelesen.push_back({std::string(), feldAn(buch, pSplitNr_), feldAn(buch, pSoll_), feldAn(buch, pHaben_),
                       feld(buch, "ART"), feld(buch, "ST_SH"), zahlAn(buch, pBetrag_), buch.recno()});
  }
  for (const SplitZeile& z : gelesen) folge.push_back(z.satz ? &z : nullptr);
  splitPass(buch, folge, anzahl);
  buch.orderListClear();
  QxFErase(index + ".NTX");
  return anzahl;
}

namespace {

// The journal of cDirOriPeriode opened with its indexes as BUCH; nullptr
// when it does not open.
table::WorkArea* journalZurPruefung() {
  lang::PrivateScope scope;
  lang::declarePrivate("cDirPeriode", Value(textVar("cDirOriPeriode")));
  if (table::areaByAlias("BUCH")) closedbf("BUCH");
  const std::string r = opendbf("QXBUCH", "BUCH", "", false);
  return r.empty() ? nullptr : table::areaByAlias("BUCH");
}

int pruefungSchreiben(BuchungsPruefung* gemacht) {
  satz::areaOf("BPRUEF", "VERWPER_PRUEF");
  satz::areaOf("KTO", "VERWPER_PRUEF");
  table::WorkArea* buch = journalZurPruefung();
  if (!buch) return 0;
  int anzahl = 0;
  if (gemacht) {
    anzahl = gemacht->schreiben(*buch);
  } else {
    BuchungsPruefung p(*buch);
    buch->setOrder(0);
    table::selectArea(buch->number());
    for (buch->goTop(); !buch->eof(); buch->skip(1)) p.zeile(*buch);
    anzahl = p.schreiben(*buch);
  }
  closedbf("BUCH");
  table::selectArea(satz::areaOf("INFO", "VERWPER_PRUEF").number());
  return anzahl;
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

int VerwPER_pruef() { return pruefungSchreiben(nullptr); }
int VerwPER_pruef(BuchungsPruefung& gemacht) { return pruefungSchreiben(&gemacht); }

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
