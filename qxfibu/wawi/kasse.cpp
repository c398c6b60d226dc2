// U1KASSE: the cash run of the customer side (kind "B").  Every record of
// the merchandise cash book QXKABU not transferred yet and dated up to the
// end date settles the open item of its invoice or credit note: a discount
// (kind "2") becomes discount lines on the item, a payment (kind "4"
// without tax, "9" with the record's tax key) one payment line, and the
// item's payment history grows by one line; kinds "1" and "8" post nothing.
// An invoice not transferred yet goes to the invoice posting first.
//
// What a record posts is one booking unit (BuchungsGruppe): its journal
// lines, the item's paid part and history line, the archiving of an item
// it settles, and the record's own transfer mark.  A kill at any write
// leaves all of them or none, so the record is posted exactly once: either
// it carries its mark, or nothing of it was written and the next run takes
// it.  A record that stops at an error stays unmarked with an error line.
#include <cmath>
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/kundcode.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/archiv.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/wawi/wawi.h"

namespace qx::fibu::wawi {

using lang::Value;
using textutil::trim;

namespace {

bool hat(table::WorkArea& a, const char* f) { return a.fieldPos(f) > 0; }
bool da(const char* alias, const std::string& key) { return QXSEEK(alias, 1, Value(key)).text() != kEofMarker; }
void fehler(table::WorkArea& kabu, const char* was) {
  table::KeepArea keep;
  table::selectArea(kabu.number());
  U1_WRITE(was, "FF");
}
void setzen(const char* n, Value v) { varSetzen(n, std::move(v)); }
// The open amount of the item RECH stands on (DZ_RDIF, called by name).
double offen(table::WorkArea& rech) {
  table::KeepArea keep;
  table::selectArea(rech.number());
  const Value v = lang::isFunction("DZ_RDIF") ? lang::callFunction("DZ_RDIF") : Value(0LL);
  return v.isNumber() ? v.asDouble() : 0;
}

}  // namespace

bool U1KASSE() {
  lang::PrivateScope scope;
  table::WorkArea* drech = table::areaByAlias("DRECH");
  table::WorkArea* kunde = table::areaByAlias("KUNDE");
  const int rgLen = drech ? satz::fieldLen(*drech, "NUMMER") : 10;
  for (auto [n, v] : std::initializer_list<std::pair<const char*, Value>>{
           {"nRGLen", Value(static_cast<long long>(rgLen))}, {"cDRechFart", Value("")}, {"tfKRgSperre", Value(false)},
           {"tfVerband", Value(false)}, {"cRechArt", Value("D")}, {"cRechFArt", Value("")}, {"cRechFart", Value("")},
           {"nKasUmsatz", Value(0LL)}, {"cStSchl", Value("")}, {"cStSH", Value("H")}, {"nStBetrag", Value(0LL)},
           {"cSoll", Value("")}, {"cHaben", Value("")}, {"cRechNr", Value("")}, {"cBelNr", Value("")},
           {"cBelDat", Value("")}, {"cKST", Value("")}, {"cKontoNr", Value("")}, {"cKontonr", Value("")},
           {"cGKontoNr", Value("")}, {"nRFakt", Value(1LL)}, {"cFremdBelNr", Value("")},
           // what the posting primitives read besides
           {"nKTO_Summe", Value(0LL)}, {"nFwBetrag", Value(0LL)}, {"cKST2", Value("")}, {"cSteuer", Value("")},
           {"cSP_StSchl", Value("")}})
    lang::declarePrivate(n, v);
  if (opendbf("QXKABU", "KABU", "KABU", false).empty()) return true;
  table::WorkArea* kabuP = table::areaByAlias("KABU");
  table::WorkArea* rechP = table::areaByAlias("RECH");
  table::WorkArea* buch = table::areaByAlias("BUCH");
  if (!kabuP || !rechP || !buch) {
    closedbf("KABU");
    return true;
  }
  table::WorkArea &kabu = *kabuP, &rech = *rechP;
  table::WorkArea* split = table::areaByAlias("SPLIT");
  table::WorkArea* altr = table::areaByAlias("ALTR");
  table::WorkArea* alts = table::areaByAlias("ALTS");
  kabu.setOrder(0);
  const std::string bis = varText("cBisDatum");
  const std::string marke = DatKCheck(datkurz(varText("cp_datum")), satz::fieldLen(kabu, "FIB_DAT"));
  const long long ordKnr = static_cast<long long>(varZahl("nIndexOrdKNR"));
  for (std::uint32_t r = 1; r <= kabu.lastRec(); ++r) {
    table::selectArea(kabu.number());
    kabu.goTo(r);
    if (kabu.eof() || kabu.deleted()) continue;
    const std::string art = trim(feld(kabu, "ART"));
    const double umsatz = zahl(kabu, "UMSATZ");
    if (!leer(feld(kabu, "FIB_DAT")) || chck(umsatz) == 0 || art.size() != 1 ||
        std::string("12489").find(art) == std::string::npos || DatCheck(feld(kabu, "DATUM")) > bis ||
        leer(feld(kabu, "SOLL")) || leer(feld(kabu, "HABEN")) || leer(feld(kabu, "BELEGNR")))
      continue;
    QxProgressLauf();
    const std::string soll = feld(kabu, "SOLL"), haben = feld(kabu, "HABEN");
    {
      table::KeepArea keep;
      if (!da("KTO", pad(trim(soll), 7)) || !da("KTO", pad(trim(haben), 7))) {
        fehler(kabu, "SOLL/HABEN");
        continue;
      }
    }
    const std::string fart = umsatz < 0 ? "G" : "R";
    const std::string belNr = feld(kabu, "BELEGNR");
    const std::string rechNr = pad(pad(belNr, belNr.size() + 10).substr(0, 15), 15);
    setzen("cSoll", Value(soll));
    setzen("cHaben", Value(haben));
    setzen("nKasUmsatz", geldWert(umsatz));
    setzen("cRechFArt", Value(fart));
    setzen("cRechFart", Value(fart));
    setzen("cDRechFart", Value(fart));
    setzen("cRechNr", Value(rechNr));
    setzen("cBelNr", Value(belNr));
    setzen("cStSH", Value("H"));
    setzen("cKST", Value(""));
    setzen("cKontoNr", Value(""));
    // 4. the merchandise invoice, transferred first when it is not yet
    if (drech && kunde) {
      table::selectArea(drech->number());
      drech->setOrder(1);
      if (drech->seek(Value(fart + pad(trim(belNr), static_cast<std::size_t>(rgLen)))) && !drech->eof()) {
        table::selectArea(kunde->number());
        if (ordKnr > 0) {
          const int alt = kunde->order();
          kunde->setOrder(static_cast<int>(ordKnr));
          kunde->seek(Value(feld(*drech, "KNR")));
          kunde->setOrder(alt);
        } else {
          QxGoKnrKunde(feld(*drech, "KNR"));
        }
        const std::string konto = hat(*kunde, "FIB_SAMMEL") && !leer(feld(*kunde, "FIB_SAMMEL"))
                                      ? feld(*kunde, "FIB_SAMMEL")
                                      : feld(*kunde, "FIBU_KONTO");
        setzen("cKontoNr", Value(konto));
        setzen("cKontonr", Value(konto));
        setzen("cBelDat", Value(DatCheck(feld(*drech, "DATUM"))));
        table::selectArea(drech->number());
        if (leer(feld(*drech, "FIB_DAT")) && !NEU_RECH()) continue;
      }
    }
    table::selectArea(kabu.number());
    kabu.goTo(r);
    setzen("cBelDat", Value(DatCheck(feld(kabu, "DATUM"))));
    // 6. the open item
    table::selectArea(rech.number());
    if (!da("RECH", "D" + rechNr + fart)) {
      fehler(kabu, "RG FEHLT");
      continue;
    }
    table::selectArea(rech.number());
    const std::uint32_t posten = rech.recno();
    const std::string konto = feld(rech, "KONTONR");
    setzen("cKontoNr", Value(konto));
    setzen("nRFakt", Value(feld(rech, "FART") == "R" ? 1LL : -1LL));
    const double faktor = feld(rech, "FART") == "R" ? 1 : -1;
    const double a = std::fabs(umsatz);
    if (!satzlock()) continue;
    const std::string kenn = "Rg./Gut " + feld(rech, "FART") + " " + feld(rech, "NUMMER") + " KTO " + konto;
    const std::string belNr2 = feld(kabu, "BEL_NR");
    bool gut = true;
    if (art == "2" || art == "4" || art == "9") {
      // the unit: journal lines, the item's parts and history, its
      // archiving when settled, the record's mark
      BuchungsGruppe gruppe;
      BuchungsFolgen folgen;
      const bool skonto = art == "2";
      table::selectArea(rech.number());
      rech.goTo(posten);
      folgen.historie(skonto ? 0 : a, skonto ? a : 0, 0, 0, belNr2);
      const char* teil = skonto ? "BIS_SKONTO" : "BIS_ZAHL";
      folgen.aendern(rech, {{teil, geldWert(chck(zahl(rech, teil) + a))}}, "QXRECH.DBF", "A", kenn);
      const bool erledigt = chck(offen(rech) - a) == 0;
      if (erledigt && split && altr && alts) folgen.verschieben(rech, *split, *altr, *alts, true);
      table::selectArea(kabu.number());
      kabu.goTo(r);
      if (!satzlock()) {
        table::selectArea(rech.number());
        rech.unlock();
        continue;
      }
      folgen.aendern(kabu, {{"FIB_DAT", Value(marke)}});
      setzen("cGKontoNr", Value(feld(rech, "GKONTONR")));
      folgenGeben(std::move(folgen));
      if (skonto) {
        table::selectArea(rech.number());
        rech.goTo(posten);
        gut = BuchSplit(a * faktor, 0, "", "DS", "Skonto", false, false, 5);
        if (!gut) {
          folgenZurueck();
          fehler(kabu, "SKONTO FALSCH");
        }
      } else {
        std::string st, text = "Zahlung KTO " + konto;
        double stB = 0;
        if (art == "9") {
          st = feld(kabu, "MWST_IBM");
          setzen("cStSchl", Value(st));
          setzen("cStSH", Value("S"));
          stB = chck(ErmSteuer(st, umsatz));
          setzen("nStBetrag", geldWert(stB));
          text = feld(kabu, "TEXT");
        }
        table::selectArea(buch->number());
        gut = buchAdd("DZ", soll, haben, chck(a * faktor), st, stB, text, "", 0);
        if (!gut) folgenZurueck();
      }
      gut = gut && gruppe.schreiben();
      setzen("cStSH", Value("H"));
      table::selectArea(kabu.number());
      kabu.goTo(r);
      kabu.unlock();
      table::selectArea(rech.number());
      if (rech.isLocked(posten)) rech.runlock(posten);
      if (!gut) continue;
    } else {
      // kinds "1" and "8": the mark alone; a settled item is archived
      table::selectArea(rech.number());
      rech.unlock();
      table::selectArea(kabu.number());
      kabu.goTo(r);
      if (!satzlock()) continue;
      text(kabu, "FIB_DAT", marke);
      kabu.unlock();
      kabu.commit();
      table::selectArea(rech.number());
      rech.goTo(posten);
      if (!rech.eof() && chck(offen(rech)) == 0) delrech("DEL");
    }
    // 10. the cash list line (the item for its search code)
    table::selectArea(rech.number());
    if (!da("RECH", "D" + rechNr + fart) && altr) QXSEEK("ALTR", 1, Value("D" + rechNr + fart));
    table::selectArea(kabu.number());
    kabu.goTo(r);
    U1_WRITE("POS", "BR");
  }
  closedbf("KABU");
  return true;
}

}  // namespace qx::fibu::wawi

QX_FUNCTION(U1KASSE) { return qx::lang::Value(qx::fibu::wawi::U1KASSE()); }
