// The account sheet's entry selection ListeKBlatt_EWahl: the hand-picked
// accounts of one account kind in the table EWAHL (kept in the temp folder
// by the print run), maintained from the selection mask and the lists "FI
// EWAHL" (the chosen accounts) and "FI EWAHL KTO" (the accounts of the kind)
// by code; the result tells the calling list how to go on.
#include <string>

#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;

bool rufe(const char* name, std::initializer_list<Value> args, Value* ergebnis = nullptr) {
  if (!lang::isFunction(name)) return false;
  const Value r = lang::callFunction(name, args);
  if (ergebnis) *ergebnis = r;
  return true;
}

// A value within a range by leading characters: with an upper bound, not
// below the lower and not above the upper over their own lengths; without
// one, beginning with the lower.
bool imBereich(const std::string& wert, const std::string& vonRoh, const std::string& bisRoh) {
  const std::string von = trim(vonRoh), bis = trim(bisRoh);
  if (bis.empty()) return wert.compare(0, von.size(), von) == 0;
  return wert.substr(0, von.size()) >= von && wert.substr(0, bis.size()) <= bis;
}

// The first account of the kind in the chart's order 2 (kind + number).
void aufErstesKonto(table::WorkArea& kto, const std::string& art) {
  kto.setOrder(2);
  kto.seek(Value(art), true);
}

bool inAuswahl(table::WorkArea& e, const std::string& konto) {
  if (e.order() != 1 && e.orderCount() > 0) e.setOrder(1);
  return e.seek(Value(pad(konto, 7)), false);
}

void aufnehmen(table::WorkArea& e, const std::string& konto) {
  e.append();
  text(e, "KONTONR", konto);
  e.unlock();
}

}  // namespace

int ListeKBlatt_EWahl(long long code) {
  table::WorkArea* e = table::areaByAlias("EWAHL");
  table::WorkArea* kto = table::areaByAlias("KTO");
  const std::string art = textVar("cKTOArt");
  switch (code) {
    case 1:
      if (e) {
        table::selectArea("EWAHL");
        e->goTop();
        rufe("QXSUCHE", {Value("FI EWAHL"), Value("EWAHL")});
      }
      return 3;
    case 28:
      if (kto) {
        aufErstesKonto(*kto, art);
        rufe("QXSUCHE", {Value("FI EWAHL KTO"), Value("KTO")});
        kto->setOrder(1);
      }
      return 1;
    case -1: {
      if (!e || !kto) return 0;
      // The range mask's own bounds hide the sheet's account range.
      lang::PrivateScope scope;
      lang::declarePrivate("cKTOVon", Value(std::string(7, ' ')));
      lang::declarePrivate("cKTOBis", Value(std::string(7, ' ')));
      lang::declarePrivate("cGruppeVon", Value(std::string(3, ' ')));
      lang::declarePrivate("cGruppeBis", Value(std::string(3, ' ')));
      rufe("QXEMASK", {Value("FI EWAHL KTO"), Value("/ESC=on")});
      const std::string von = textVar("cKTOVon"), bis = textVar("cKTOBis");
      const std::string gVon = textVar("cGruppeVon"), gBis = textVar("cGruppeBis");
      if (lkey() == 27 || (leer(von) && leer(gVon))) return 0;
      table::WorkArea* adr = table::areaByAlias("ADR");
      aufErstesKonto(*kto, art);
      for (; !kto->eof() && feld(*kto, "ART").compare(0, art.size(), art) == 0; kto->skip(1)) {
        const std::string konto = feld(*kto, "KONTONR");
        if (!leer(von) && !imBereich(konto, von, bis)) continue;
        if (!leer(gVon)) {
          if (!adr) continue;
          if (adr->order() != 1) adr->setOrder(1);
          if (!adr->seek(Value(pad(konto, 7)), false)) continue;
          if (!imBereich(feld(*adr, "GRUPPE"), gVon, gBis)) continue;
        }
        if (!inAuswahl(*e, konto)) aufnehmen(*e, konto);
      }
      kto->setOrder(1);
      table::selectArea("EWAHL");
      e->goTop();
      return 7;
    }
    case -4:
      if (e && e->lastRec() > 0 && !e->eof()) {
        e->deleteRecord();
        e->pack();
        e->goTop();
      }
      return 1;
    case -5:
      if (e && e->lastRec() > 0) {
        Value antwort;
        rufe("QXMENU", {Value("LOESCHEN")}, &antwort);
        if (antwort.isText() && antwort.text().rfind("J", 0) == 0) {
          e->zap();
          e->orderListClear();
          e->orderCreate(textVar("cDateiEWahl"), "KONTONR", Value(), false);
        }
      }
      return 1;
    case -6:
      if (e && kto && !kto->eof()) {
        const std::string konto = feld(*kto, "KONTONR");
        if (inAuswahl(*e, konto)) {
          e->deleteRecord();
          e->pack();
        } else {
          aufnehmen(*e, konto);
        }
        table::selectArea("KTO");
      }
      return 1;
    default:
      return 1;
  }
}

}  // namespace qx::fibu::listen

namespace {

QX_FUNCTION(ListeKBlatt_EWahl) {
  return qx::lang::Value(qx::fibu::listen::ListeKBlatt_EWahl(qx::lang::args::intOr(args[0], 0)));
}

}  // namespace
