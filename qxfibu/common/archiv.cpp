/*
 * Moves an item and its split lines between the live tables and the archive, one record at a time.
 * delrech() fetches the four work areas and picks the direction; postenVerschieben() writes the
 * item to its target, moves the lines singly and blanks the source item last. Locking, copying,
 * journal and blanking act on the currently selected area, so each step depends on the selection
 * made before it.
 */
#include "qxfibu/common/archiv.h"

#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/updfibu.h"

namespace qx::fibu {

// The number comes before FART here but after it in splitKey(): invoice RE-1 of a debtor starts
// with "DRE-1" as an item and with "DRRE-1" as a split line.
std::string postenKey(table::WorkArea& a) {
  return feld(a, "ART") + feld(a, "NUMMER") + feld(a, "FART") + feld(a, "KONTONR");
}

namespace {

using lang::Value;

// ART + FART + NUMMER, the lines of one item.
std::string splitKey(table::WorkArea& a) { return feld(a, "ART") + feld(a, "FART") + feld(a, "NUMMER"); }
// The whole key of a split line in order 1 (ART + FART + NUMMER + ST_SCHL + KST).
std::string zeilenKey(table::WorkArea& a) { return splitKey(a) + feld(a, "ST_SCHL") + feld(a, "KST"); }

// Makes the record of the key current and locked in the area: the one found
// in order 1, or a new one appended.
void zielSatz(table::WorkArea& ziel, const std::string& key) {
  table::selectArea(ziel.number());
  if (ziel.order() != 1) ziel.setOrder(1);
  // A blank key is not searched for, since it could hit a blanked record; a new record is appended
  // instead.
  if (!satz::blankText(key) && ziel.seek(Value(key)) && !ziel.eof()) {
    satzlockOderAbbruch();
  } else {
    satzadd();
  }
}

}  // namespace

bool ausbuchDatum(Value& datum) {
  Value belDat;
  // On false, datum is left untouched.
  if (!lang::tryGetVariable("cBelDat", belDat)) return false;
  datum = belDat.isText() ? belDat : Value(std::string());
  return true;
}

void postenVerschieben(table::WorkArea& kopf, table::WorkArea& zeilen, table::WorkArea& zielKopf,
                       table::WorkArea& zielZeilen, bool archivieren,
                       const std::vector<std::pair<std::string, lang::Value>>& werte, const KennSchreiber& kennSchreiber) {
  auto updFibu = [&](const std::string& datei, const char* art, const std::string& info) {
    // The writer gets the current area, so the record reported on has to be selected before the
    // call.
    if (kennSchreiber) kennSchreiber(*table::currentArea(), datei, art, info);
    else fibu::updFibu(datei, art, info);
  };
  const std::string zielKopfDatei = archivieren ? "QXALTR.DBF" : "QXRECH.DBF";
  const std::string zielZeilenDatei = archivieren ? "QXALTS.DBF" : "QXSPLIT.DBF";
  const std::string kopfDatei = archivieren ? "QXRECH.DBF" : "QXALTR.DBF";
  const std::string zeilenDatei = archivieren ? "QXSPLIT.DBF" : "QXALTS.DBF";
  Value belDat;
  const bool mitBelDat = ausbuchDatum(belDat);

  // 1. the item into its target
  zielSatz(zielKopf, postenKey(kopf));
  // The copy comes first, because it would overwrite the values put below.
  SATZCOPY(kopf.alias());
  if (zielKopf.fieldPos("AUSBUCHDAT") && mitBelDat)
    zielKopf.put("AUSBUCHDAT", archivieren ? belDat : Value(" "));
  // Put after the date, so an AUSBUCHDAT in werte wins; names the target table lacks are skipped.
  for (const auto& [name, v] : werte)
    if (zielKopf.fieldPos(name)) zielKopf.put(name, v);
  const std::string kopfText = feld(zielKopf, "FART") + " " + feld(zielKopf, "NUMMER") + " KTO " + feld(zielKopf, "KONTONR");
  updFibu(zielKopfDatei, "N", (archivieren ? "Ablage Rg./Gut " : "Reaktiv Rg./Gut ") + kopfText);
  zielKopf.unlock();

  // 2. each split line: target written, then the source line blanked
  const std::string key = splitKey(kopf);
  // With a blank key the loop would keep finding the lines it had just blanked.
  if (!satz::blankText(key)) {
    for (;;) {
      table::selectArea(zeilen.number());
      if (zeilen.order() != 1) zeilen.setOrder(1);
      // Searches afresh on each pass, because blanking a line changes its key and with it the
      // place in the index. Three lines take three passes, and the fourth finds none and ends the
      // loop.
      zeilen.seek(Value(key));
      // The whole key is compared, so lines of RE-10 are not taken for those of RE-1.
      if (zeilen.eof() || splitKey(zeilen) != key) break;
      zielSatz(zielZeilen, zeilenKey(zeilen));
      SATZCOPY(zeilen.alias());
      const std::string zeilenText = feld(zielZeilen, "FART") + " " + feld(zielZeilen, "NUMMER");
      updFibu(zielZeilenDatei, "N", (archivieren ? "Ablage Spl " : "Reaktiv. Spl ") + zeilenText);
      zielZeilen.unlock();
      // zielSatz() selected the target; without switching back, the lock and the blanking would
      // hit the copy.
      table::selectArea(zeilen.number());
      satzlockOderAbbruch();
      // Written before delsatz(), while FART and NUMMER can still be read.
      updFibu(zeilenDatei, "L", (archivieren ? "Splitt " : "Reaktiv. Spl ") + feld(zeilen, "FART") + " " + feld(zeilen, "NUMMER"));
      delsatz();
      zeilen.unlock();
    }
  }

  // 3. the item's source record blanked last
  table::selectArea(kopf.number());
  // Until this point the source item still exists, so an interrupted move can be started again
  // from it.
  satzlockOderAbbruch();
  const std::string quelle = feld(kopf, "FART") + " " + feld(kopf, "NUMMER") + " KTO " + feld(kopf, "KONTONR");
  // The literal is split because a hex escape would also take in the "be" that follows.
  updFibu(kopfDatei, "L", (archivieren ? "\x9A" "bern. Ablage Rg./Gut " : "Reaktiv Rg./Gut ") + quelle);
  delsatz();
  kopf.unlock();
}

bool delrech(std::string_view para) {
  const std::string p(para);
  table::WorkArea& rech = satz::areaOf("RECH", "DELRECH");
  table::WorkArea& split = satz::areaOf("SPLIT", "DELRECH");
  table::WorkArea& altr = satz::areaOf("ALTR", "DELRECH");
  table::WorkArea& alts = satz::areaOf("ALTS", "DELRECH");
  // The words are found anywhere in the text, in capitals only; with neither, nothing moves.
  if (p.find("DEL") != std::string::npos) postenVerschieben(rech, split, altr, alts, true);
  if (p.find("REAKTIV") != std::string::npos) postenVerschieben(altr, alts, rech, split, false);
  return true;
}

}  // namespace qx::fibu

QX_FUNCTION(delrech) { return qx::lang::Value(qx::fibu::delrech(qx::lang::args::textOr(args[0]))); }
