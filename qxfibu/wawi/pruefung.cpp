// The two runs that look from the accounting back at the merchandise
// program:
//
//   U1ROP      the open-item return: each item the returned-debit booking
//              put into QXROP whose merchandise invoice stands in the
//              archive goes back among the open invoices, with its
//              positions and the accounting's paid and discount amounts,
//              flagged ROP "J".  Every return record is consumed; one that
//              cannot be applied (no open item, or the invoice neither
//              open nor archived) gets an error line ("ROP NICHT").
//   U1QXPruef  the check run: every open invoice, credit note and payment
//              of a side up to the end date without its merchandise
//              invoice is an error line ("QX PRUEF").
//
// The move back is made so that a killed run is finished by the next: the
// positions are found before they are added (never twice), the invoice is
// added to the open invoices before its archived copy goes, and a return
// whose invoice stands both open (not being archived) and in the archive is
// a move under way, which the next run completes.  The return record goes
// last.
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/wawi/wawi.h"

namespace qx::fibu::wawi {

using lang::Value;
using textutil::trim;

namespace {

// Found in order 1, and the record found really has the key: after a kill
// an index may still hold the key of a record that was emptied.
bool da(const char* alias, const std::string& key) {
  if (QXSEEK(alias, 1, Value(key)).text() == kEofMarker) return false;
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a || a->eof()) return false;
  const int alt = a->order();
  a->setOrder(1);
  const Value k = a->orderKeyVal();
  a->setOrder(alt);
  return k.isText() && k.text().compare(0, key.size(), key) == 0;
}

// Every record of the area whose NUMMER + FART is key, emptied; read in
// record order, so a record the index lost after a kill is found too.
void leeren(table::WorkArea& a, const std::string& key) {
  table::KeepArea keep;
  table::selectArea(a.number());
  const int alt = a.setOrder(0);
  for (std::uint32_t r = 1; r <= a.lastRec(); ++r) {
    a.goTo(r);
    if (a.eof() || feld(a, "NUMMER") + feld(a, "FART") != key) continue;
    if (satzlock()) {
      delsatz();
      a.unlock();
    }
  }
  a.setOrder(alt);
  a.commit();
}

}  // namespace

int U1ROP() {
  lang::PrivateScope scope;
  for (const char* n : {"cRechNr", "cKontonr"}) lang::declarePrivate(n, Value(""));
  table::WorkArea* rech = table::areaByAlias("RECH");
  table::WorkArea* drech = table::areaByAlias("DRECH");
  table::WorkArea* dpos = table::areaByAlias("DPOS");
  table::WorkArea* daltr = table::areaByAlias("DALTR");
  table::WorkArea* daltp = table::areaByAlias("DALTP");
  if (opendbf("QXROP", "ROP", "ROP", false).empty()) return 0;
  table::WorkArea* ropP = table::areaByAlias("ROP");
  if (!ropP || !rech || !drech || !dpos || !daltr || !daltp) {
    closedbf("ROP");
    return 0;
  }
  table::WorkArea& rop = *ropP;
  const std::size_t breite = static_cast<std::size_t>(satz::fieldLen(*drech, "NUMMER"));
  rop.setOrder(0);
  for (std::uint32_t r = 1; r <= rop.lastRec(); ++r) {
    table::selectArea(rop.number());
    rop.goTo(r);
    const std::string art = feld(rop, "ART"), fart = feld(rop, "FART"), nummer = feld(rop, "NUMMER");
    const std::string konto = feld(rop, "KONTONR");
    if (leer(fart + art + nummer)) continue;
    const std::string n = pad(nummer, breite);
    varSetzen("cRechNr", Value(nummer));
    varSetzen("cKontonr", Value(konto));
    const bool posten = da("RECH", art + pad(nummer, 15) + fart + pad(konto, 7));
    bool offen = false, imArchiv = false, unterwegs = false;
    if (posten) {
      offen = da("DRECH", fart + n);
      // an open invoice that is not being archived, and its archived copy
      // still there: a move back under way
      const bool zurueck = offen && leer(feld(*drech, "LOESCHEN"));
      imArchiv = da("DALTR", fart + n);
      unterwegs = zurueck && imArchiv;
    }
    if (!posten || (!offen && !imArchiv)) {
      table::selectArea(rop.number());
      rop.goTo(r);
      U1_WRITE("ROP NICHT", "FF");
    } else if (imArchiv && (!offen || unterwegs)) {
      const std::string anummer = feld(*daltr, "NUMMER"), afart = feld(*daltr, "FART");
      const std::uint32_t alt = daltr->recno();
      // 1. the positions, each once
      table::selectArea(daltp->number());
      daltp->setOrder(1);
      daltp->seek(Value(anummer + afart));
      for (; !daltp->eof() && feld(*daltp, "NUMMER") + feld(*daltp, "FART") == anummer + afart; daltp->skip()) {
        const std::uint32_t p = daltp->recno();
        table::selectArea(dpos->number());
        if (!da("DPOS", anummer + afart + feld(*daltp, "POSNR"))) {
          table::selectArea(dpos->number());
          satzadd();
          SATZCOPY("DALTP");
        } else {
          table::selectArea(dpos->number());
          if (!satzlock()) {
            table::selectArea(daltp->number());
            daltp->goTo(p);
            continue;
          }
        }
        text(*dpos, "LOESCHEN", " ");
        dpos->unlock();
        table::selectArea(daltp->number());
        daltp->goTo(p);
      }
      dpos->commit();
      // 3. the invoice among the open ones (a move under way has it there)
      if (!unterwegs) {
        table::selectArea(daltr->number());
        daltr->goTo(alt);
        table::selectArea(drech->number());
        satzadd();
        SATZCOPY("DALTR");
        geldFallsDa(*drech, "BEZAHLT", zahl(*rech, "BIS_ZAHL"));
        geldFallsDa(*drech, "SKONTO", zahl(*rech, "BIS_SKONTO"));
        text(*drech, "LOESCHEN", " ");
        if (satz::fieldType(*drech, "ROP") == 'C') text(*drech, "ROP", "J");
        drech->unlock();
        drech->commit();
      }
      // 2. and 4. the archived positions and invoice emptied
      leeren(*daltp, anummer + afart);
      table::selectArea(daltr->number());
      daltr->goTo(alt);
      if (satzlock()) {
        delsatz();
        daltr->unlock();
      }
      daltr->commit();
    }
    // the return record consumed
    table::selectArea(rop.number());
    rop.goTo(r);
    if (satzlock()) {
      delsatz();
      rop.unlock();
    }
    rop.commit();
  }
  closedbf("ROP");
  return 0;
}

int U1QXPruef(std::string_view seite) {
  table::WorkArea* rech = table::areaByAlias("RECH");
  table::WorkArea* drech = table::areaByAlias("DRECH");
  if (!rech || !drech) return 0;
  const std::string art(seite), bis = varText("cBisDatum");
  const std::size_t breite = static_cast<std::size_t>(satz::fieldLen(*drech, "NUMMER"));
  table::selectArea(rech->number());
  QxProgressSet(static_cast<double>(rech->lastRec()),
                std::string("Pr\x81" "flauf ") + (art == "D" ? "Debitor" : "Kredito"));
  for (rech->goTop(); !rech->eof(); rech->skip()) {
    const std::string fart = feld(*rech, "FART");
    if (fart.size() != 1 || std::string("RGZ").find(fart) == std::string::npos || feld(*rech, "ART") != art ||
        feld(*rech, "DATUM") > bis)
      continue;
    QxProgressLauf();
    const std::uint32_t r = rech->recno();
    if (!da("DRECH", fart + pad(feld(*rech, "NUMMER"), breite))) {
      table::KeepArea keep;
      table::selectArea(rech->number());
      rech->goTo(r);
      U1_WRITE("QX PRUEF", "FF");
    }
    table::selectArea(rech->number());
    rech->goTo(r);
  }
  return 0;
}

}  // namespace qx::fibu::wawi

QX_FUNCTION(U1ROP) { return qx::lang::Value(static_cast<long long>(qx::fibu::wawi::U1ROP())); }
QX_FUNCTION(U1QXPruef) {
  return qx::lang::Value(
      static_cast<long long>(qx::fibu::wawi::U1QXPruef(args.size() && args[0].isText() ? args[0].text() : "D")));
}
