// The exchange-rate difference of an open item (KursBuch): when a foreign
// item is settled, what its home amount and the home value of the payment
// leave over is booked against the gain or loss account of the item's
// currency.  The caller's sign convention: for an invoice of a debtor a
// positive difference is a loss, for an invoice of a creditor a gain; for
// every other item both are reversed and the amount handed on is negated.
// The booking goes through the split posting BuchSplit (called by name),
// which books it between the account and the item's partner account over
// the item's tax keys; the caller adds the difference to the item's paid
// parts itself.
//
// The accounts are the first 7 characters of TEXT3 (gains) and TEXT4
// (losses) of the currency's record "FW" + code in INFO.  A difference whose
// account is blank is not booked and is named in the error log: handed on,
// the split posting would book it on the tax key's discount account.
//
// QxZahlungDemo gives the demo's currencies their gain and loss accounts.
#include <string>

#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/zahlung.h"

namespace qx::fibu {

using lang::Value;

WaehrungsKonten waehrungsKonten(const std::string& kode) {
  WaehrungsKonten k;
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info || leer(kode)) return k;
  satz::KeepArea keep;
  const int breite = satz::fieldLen(*info, "KEY1");
  const std::string key = "FW" + pad(textutil::trim(kode), static_cast<std::size_t>(breite > 0 ? breite : 15));
  const Value r = QXSEEK("INFO", 1, Value(key));
  if ((r.isText() && r.text() == kEofMarker) || info->eof() || feld(*info, "ART") + feld(*info, "KEY1") != key) return k;
  k.gewinn = pad(feld(*info, "TEXT3"), 7);
  k.verlust = pad(feld(*info, "TEXT4"), 7);
  return k;
}

KursBuchung KursBuchEntscheiden(std::string_view art, std::string_view fart, double d) {
  KursBuchung b;
  if (chck(d) == 0 || (art != "D" && art != "K")) return b;
  const bool rechnung = fart == "R";
  // the gain row: a creditor invoice with d > 0 or another creditor item with
  // d < 0; a debtor invoice with d < 0 or another debtor item with d > 0
  const bool gewinn = art == "K" ? (rechnung ? d > 0 : d < 0) : (rechnung ? d < 0 : d > 0);
  b.buchen = true;
  b.betrag = rechnung ? d : -d;
  b.gewinn = gewinn;
  b.art = std::string(art) + (gewinn ? "W" : "Q");
  b.text = gewinn ? "Kurs-Gewinn" : "Kurs-Verlust";
  return b;
}

bool KursBuch(double nDifferenz) {
  table::WorkArea* rech = table::areaByAlias("RECH");
  if (!rech || rech->eof()) return true;
  const KursBuchung b = KursBuchEntscheiden(feld(*rech, "ART"), feld(*rech, "FART"), nDifferenz);
  if (!b.buchen) return true;
  const std::string kode = feld(*rech, "FW_KODE");
  const WaehrungsKonten k = waehrungsKonten(kode);
  const std::string konto = b.gewinn ? k.gewinn : k.verlust;
  const std::string nummer = textutil::trim(feld(*rech, "NUMMER"));
  if (leer(konto)) {
    QxError("F\x81r die W\x84hrung " + textutil::trim(kode) + " ist kein " + (b.gewinn ? "Kursgewinn" : "Kursverlust") +
            "konto hinterlegt; die Kursdifferenz von " + nummer + " wurde nicht gebucht.");
    return true;
  }
  if (!lang::isFunction("BuchSplit")) {
    QxError("Programmteil BuchSplit nicht vorhanden; die Kursdifferenz von " + nummer + " wurde nicht gebucht.");
    return true;
  }
  satz::KeepArea keep;
  lang::callFunction("BuchSplit", {geldWert(b.betrag), geldWert(0), Value(konto), Value(b.art), Value(b.text)});
  return true;
}

void QxZahlungDemo() {
  // the demo's currencies: gains on 2660, losses on 2150
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) return;
  satz::KeepArea keep;
  table::selectArea(info->number());
  for (info->goTop(); !info->eof(); info->skip(1)) {
    if (feld(*info, "ART") != "FW" || !leer(feld(*info, "TEXT3") + feld(*info, "TEXT4"))) continue;
    if (!satzlock()) continue;
    text(*info, "TEXT3", "2660");
    text(*info, "TEXT4", "2150");
    info->unlock();
  }
}

}  // namespace qx::fibu

QX_FUNCTION(KursBuch) { return qx::lang::Value(qx::fibu::KursBuch(qx::lang::args::numberOr(args[0]))); }
QX_FUNCTION(QxZahlungDemo) {
  qx::fibu::QxZahlungDemo();
  return qx::lang::Value();
}
