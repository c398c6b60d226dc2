// U1SONSBUCH: the merchandise program's other bookings (DBUCH records of
// kind "B") into the journal, each with its own accounts, amount, tax key,
// text and cost centre; when one of its accounts is a debtor or creditor
// account the booking also becomes an open item of that account.
//
// A record's journal line, its open item and its transfer mark are one
// booking unit (BuchungsGruppe): a kill at any write leaves all three or
// none, so each record is posted exactly once.  The document date is the
// record's date as YYYYMMDD (DatCheck), as in the other runs.  The number
// of the open item (the receipt number, a blank and the item's record
// number in five digits) must fit the 15 characters of an open-item
// number: a longer one is refused with an error line and nothing posted.
// One display window shows the record being posted and goes at the end.
#include <cmath>
#include <string>

#include "basics/function/helpers/datum.h"
#include "basics/function/records/satz.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/wawi/wawi.h"

namespace qx::fibu::wawi {

using lang::Value;
using textutil::trim;

namespace {

bool hat(table::WorkArea& a, const char* f) { return a.fieldPos(f) > 0; }
bool da(const char* alias, int order, const std::string& key) {
  return QXSEEK(alias, order, Value(key)).text() != kEofMarker;
}
void fehler(table::WorkArea& dbuch, const char* was) {
  table::KeepArea keep;
  table::selectArea(dbuch.number());
  U1_WRITE(was, "FF");
}
void setzen(const char* n, Value v) { varSetzen(n, std::move(v)); }

}  // namespace

bool U1SONSBUCH() {
  lang::PrivateScope scope;
  table::WorkArea* dbuchP = table::areaByAlias("DBUCH");
  table::WorkArea* rechP = table::areaByAlias("RECH");
  table::WorkArea* kto = table::areaByAlias("KTO");
  table::WorkArea* buch = table::areaByAlias("BUCH");
  table::WorkArea* drech = table::areaByAlias("DRECH");
  const int rgLen = drech ? satz::fieldLen(*drech, "NUMMER") : 10;
  for (auto [n, v] : std::initializer_list<std::pair<const char*, Value>>{
           {"nRGLen", Value(static_cast<long long>(rgLen))}, {"cDRechFart", Value("")}, {"tfKRgSperre", Value(false)},
           {"tfVerband", Value(false)}, {"cRechArt", Value("D")}, {"cRechFArt", Value("")}, {"cSoll", Value("")},
           {"cHaben", Value("")}, {"cStSH", Value("H")}, {"cBelNr", Value("")}, {"cBelDat", Value("")},
           {"cRechNr", Value("")}, {"cKST", Value("")}, {"cSteuer", Value("")}, {"nStBetrag", Value(0LL)},
           {"cKontoNr", Value("")}, {"cGKontoNr", Value("")}, {"nKTO_Summe", Value(0LL)}, {"nFwBetrag", Value(0LL)},
           {"cKST2", Value("")}, {"cSplitNr", Value("")}})
    lang::declarePrivate(n, v);
  if (!dbuchP || !rechP || !kto || !buch) return true;
  table::WorkArea &dbuch = *dbuchP, &rech = *rechP;
  // the booking kind of the journal lines from here to the window's end
  varSetzen("cBuchArt", Value("B"));
  const std::string bis = varText("cBisDatum");
  const std::string marke = DatKCheck(datkurz(varText("cp_datum")), satz::fieldLen(dbuch, "FIB_DAT"));
  const bool objNr = hat(rech, "OBJNR") && drech && hat(*drech, "OBJNR");
  Value fenster;
  table::selectArea(dbuch.number());
  dbuch.goTop();
  while (!dbuch.eof()) {
    table::selectArea(dbuch.number());
    const std::uint32_t r = dbuch.recno();
    const double umsatz = zahl(dbuch, "UMSATZ");
    const std::string soll = feld(dbuch, "SOLL"), haben = feld(dbuch, "HABEN");
    const bool nehmen = leer(feld(dbuch, "FIB_DAT")) && chck(umsatz) != 0 && trim(feld(dbuch, "ART")) == "B" &&
                        DatCheck(feld(dbuch, "DATUM")) <= bis && !leer(soll) && !leer(haben);
    if (!nehmen) {
      dbuch.skip();
      continue;
    }
    if (lang::isFunction("QXDISP")) {
      fenster = lang::callFunction("QXDISP", {Value("U1 \x9a" "BERGABE"), Value(10LL)});
      table::selectArea(dbuch.number());
      dbuch.goTo(r);
    }
    auto weiter = [&] {
      table::selectArea(dbuch.number());
      dbuch.goTo(r);
      dbuch.skip();
    };
    {
      table::KeepArea keep;
      if (!da("KTO", 1, pad(trim(soll), 7)) || !da("KTO", 1, pad(trim(haben), 7))) {
        fehler(dbuch, "SOLL/HABEN");
        weiter();
        continue;
      }
    }
    const std::string belNr = feld(dbuch, "BELEGNR"), steuer = feld(dbuch, "MWST_IBM");
    setzen("cSoll", Value(soll));
    setzen("cHaben", Value(haben));
    setzen("cStSH", Value("H"));
    setzen("cBelNr", Value(belNr));
    setzen("cBelDat", Value(DatCheck(feld(dbuch, "DATUM"))));
    setzen("cRechNr", Value(""));
    setzen("cKST", Value(feld(dbuch, "KST")));
    setzen("cSteuer", Value(steuer));
    const double stBetrag = chck(ErmSteuer(steuer, umsatz));
    setzen("nStBetrag", geldWert(stBetrag));
    setzen("cKontoNr", Value(""));
    // 4. the open-item account: a debtor first, then a creditor
    std::string konto, gegen, seite;
    {
      table::KeepArea keep;
      const std::pair<std::string, bool> faelle[] = {{"D", true}, {"D", false}, {"K", true}, {"K", false}};
      for (const auto& [art, sollSeite] : faelle) {
        const std::string k = pad(trim(sollSeite ? soll : haben), 7);
        if (da("KTO", 2, art + k)) {
          konto = sollSeite ? soll : haben;
          gegen = sollSeite ? haben : soll;
          seite = art;
          if (!sollSeite) setzen("cStSH", Value("S"));
          break;
        }
      }
    }
    BuchungsGruppe gruppe;
    BuchungsFolgen folgen;
    if (!konto.empty()) {
      setzen("cKontoNr", Value(konto));
      setzen("cGKontoNr", Value(gegen));
      setzen("cRechArt", Value(seite));
      const std::string fart = umsatz < 0 ? "G" : "R";
      setzen("cRechFArt", Value(fart));
      // the item's number from the record it is planned at
      const std::uint32_t neu = rech.lastRec() + 1;
      const std::string nummer = trim(belNr) + " " + satz::zeroPadded(neu, 5);
      if (nummer.size() > static_cast<std::size_t>(satz::fieldLen(rech, "NUMMER"))) {
        fehler(dbuch, "NR BREIT");
        weiter();
        continue;
      }
      table::KeepArea keep;
      const std::string such = da("KTO", 1, pad(trim(konto), 7)) ? feld(*kto, "SUCHKODE") : std::string();
      std::vector<std::pair<std::string, Value>> werte = {
          {"ART", Value(seite)},        {"FART", Value(fart)},
          {"KONTONR", Value(konto)},    {"NUMMER", Value(nummer)},
          {"FREMDNR", Value(nummer)},   {"DATUM", Value(varText("cBelDat"))},
          {"SACHBE", Value(varText("cp_sbnr"))}, {"BETRAG", geldWert(std::fabs(umsatz))},
          {"SUCHKODE", Value(such)},    {"GKONTONR", Value(gegen)},
          {"PERIODE", Value(varText("cPeriode"))}, {"ST_BETRAG", geldWert(stBetrag)},
          {"ST_SCHL", Value(steuer)}};
      if (objNr) werte.push_back({"OBJNR", Value(feld(dbuch, "KST"))});
      folgen.anhaengen(rech, werte, "QXRECH.DBF", "N", "QX Sonst " + fart + " " + nummer + " KTO " + konto);
    }
    // the record's mark goes with its line
    table::selectArea(dbuch.number());
    dbuch.goTo(r);
    if (!satzlock()) {
      weiter();
      continue;
    }
    folgen.aendern(dbuch, {{"FIB_DAT", Value(marke)}});
    folgenGeben(std::move(folgen));
    table::selectArea(buch->number());
    bool gut = buchAdd("", soll, haben, chck(umsatz), steuer, stBetrag, feld(dbuch, "TEXT"), "", 0);
    if (!gut) folgenZurueck();
    gut = gut && gruppe.schreiben();
    table::selectArea(dbuch.number());
    dbuch.goTo(r);
    dbuch.runlock(r);
    setzen("cRechArt", Value("D"));
    weiter();
  }
  if (fenster.isObject()) {
    lang::ArgList keine{};
    lang::objectCall(fenster, "destroy", keine.args());
  }
  table::selectArea(dbuch.number());
  return true;
}

}  // namespace qx::fibu::wawi

QX_FUNCTION(U1SONSBUCH) { return qx::lang::Value(qx::fibu::wawi::U1SONSBUCH()); }
