// The exchange-rate revaluation of the foreign-currency money accounts:
// each period's home balance is brought to the foreign balance at the last
// rate of the period's month, the difference booked against the gain or
// loss account of the currency (code record "FW": TEXT "J" switched on,
// TEXT3 gain account, TEXT4 loss account, TEXT6 first period revalued).
//
// Balances are credit minus debit (E_SALDO - SOLL + HABEN); the difference
// is home balance - foreign balance x rate, rounded to the cent, and a
// line is booked only when that rounded difference is not zero.
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/clock.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/waehrung.h"
#include "qxfibu/perioden/intern.h"
#include "qxfibu/perioden/perioden.h"

namespace qx::fibu::perioden {

namespace {

Value* fwKonten() {
  static thread_local Value leer;
  if (!lang::variableExists("aFWKTO")) return nullptr;
  leer = lang::getVariable("aFWKTO");
  return leer.isArray() ? &leer : nullptr;
}

// INFO on the currency record of the code; false when there is none.
bool waehrungSuchen(table::WorkArea& info, const std::string& kode) {
  info.setOrder(1);
  return info.seek(Value("FW" + kode)) && !info.eof() && feld(info, "ART") == "FW" &&
         textutil::trim(feld(info, "KEY1")) == textutil::trim(kode);
}

}  // namespace

void VerwPer_KursTabLoad() {
  table::WorkArea& info = satz::areaOf("INFO", "VERWPER_KURSTABLOAD");
  table::WorkArea& kto = satz::areaOf("KTO", "VERWPER_KURSTABLOAD");
  Value* liste = fwKonten();
  if (!liste) return;
  const std::uint32_t vorher = info.eof() ? 0 : info.recno();
  const int ordnung = info.order();
  info.setOrder(1);
  bool an = false;
  if (info.seek(Value("FW")))
    for (; !info.eof() && feld(info, "ART") == "FW"; info.skip(1))
      if (feld(info, "TEXT").rfind("J", 0) == 0) {
        an = true;
        break;
      }
  if (an) {
    const std::uint32_t ktoVorher = kto.eof() ? 0 : kto.recno();
    for (kto.goTop(); !kto.eof(); kto.skip(1))
      if (!textutil::trim(feld(kto, "FW_KODE")).empty() && feld(kto, "ART") == "S" && feld(kto, "GELDKONTO") == "G")
        liste->arr().items.push_back(Value(feld(kto, "ART") + feld(kto, "KONTONR")));
    kto.goTo(ktoVorher);
  }
  info.setOrder(ordnung);
  info.goTo(vorher);
}

double VerwPER_ERMKURS() {
  table::WorkArea& kto = satz::areaOf("KTO", "VERWPER_ERMKURS");
  table::WorkArea& kurs = satz::areaOf("KURS", "VERWPER_ERMKURS");
  table::WorkArea& ktosum = satz::areaOf("KTOSUM", "VERWPER_ERMKURS");
  const std::string periode = textVar("cPeriode");
  const std::string kode = waehrungsKode(feld(kto, "FW_KODE"));
  if (periode.size() != 6) return 0;
  kurs.setOrder(1);
  // a rate dated in the month (the thirteenth period has none)
  if (!kurs.seek(Value(kursSchluessel(kode, periode))) || kurs.eof()) return 0;
  // the newest rate on or before the 31st
  kurs.seek(Value(kursSchluessel(kode, periode + "31")), true);
  if (kurs.eof() || waehrungsKode(feld(kurs, "FW_KODE")) != kode || feld(kurs, "DATUM").substr(0, 6) != periode)
    return 0;
  if (ktosum.eof() || feld(ktosum, "PERIODE") != periode || feld(ktosum, "KONTONR") != feld(kto, "KONTONR")) return 0;
  const double heim = zahl(ktosum, "E_SALDO") - zahl(ktosum, "SOLL") + zahl(ktosum, "HABEN");
  const double fremd = zahl(ktosum, "FW_E_SALDO") - zahl(ktosum, "FW_SOLL") + zahl(ktosum, "FW_HABEN");
  return heim - fremd * zahl(kurs, "FW_KURS");
}

int VerwPer_Kurs(bool fest, const std::vector<std::uint32_t>& frei) {
  Value* liste = fwKonten();
  if (!liste) return 0;
  int offen = 0;
  table::WorkArea& kto = satz::areaOf("KTO", "VERWPER_KURS");
  table::WorkArea& info = satz::areaOf("INFO", "VERWPER_KURS");
  table::WorkArea& ktosum = satz::areaOf("KTOSUM", "VERWPER_KURS");
  table::WorkArea& buch = satz::areaOf("BUCH", "VERWPER_KURS");
  const std::string periode = textVar("cPeriode");
  const int ktoOrdnung = kto.order();
  std::size_t naechsteFrei = 0;
  for (const Value& e : liste->arr().items) {
    if (!e.isText()) continue;
    kto.setOrder(2);
    if (!kto.seek(Value(e.text())) || kto.eof()) continue;
    const std::string konto = feld(kto, "KONTONR");
    ktosum.setOrder(1);
    ktosum.seek(Value(periode + konto));
    if (!waehrungSuchen(info, feld(kto, "FW_KODE"))) continue;
    const std::string ab = feld(info, "TEXT6").substr(0, 6);
    if (feld(info, "TEXT").rfind("J", 0) != 0 || textutil::trim(ab).empty() || ab > periode) continue;
    const std::string gewinn = feld(info, "TEXT3").substr(0, 7), verlust = feld(info, "TEXT4").substr(0, 7);
    const double differenz = chck(VerwPER_ERMKURS());
    if (differenz == 0 || textutil::trim(gewinn).empty() || textutil::trim(verlust).empty()) continue;
    if (fest) {
      ++offen;
      continue;
    }

    table::selectArea(buch.number());
    if (naechsteFrei < frei.size()) {
      // the run holds the journal alone: the blanked record is free to take
      buch.goTo(frei[naechsteFrei++]);
      buch.rlock(buch.recno());
    } else {
      satzadd();
    }
    const std::uint32_t nr = buch.recno();
    const std::string einDat = datkurz(satz::publicText("cp_datum"));
    const os::LocalDateTime t = os::localNow();
    char uhr[16];
    std::snprintf(uhr, sizeof uhr, "%02d%02d%02d", t.hour, t.minute, t.second);
    text(buch, "ART", "FW");
    text(buch, "SACHBE", satz::publicText("cp_sbnr"));
    text(buch, "EIN_DAT", einDat);
    text(buch, "EIN_UHR", uhr);
    text(buch, "PERIODE", periode);
    text(buch, "BUCH_ART", "B");
    text(buch, "BUCH_TEXT", differenz > 0 ? "Kurs-Gewin" : "Kurs-Verlust");
    text(buch, "BEL_DAT", einDat);
    text(buch, "FW_KODE", feld(kto, "FW_KODE"));
    text(buch, "SOLL", differenz > 0 ? konto : verlust);
    text(buch, "HABEN", differenz > 0 ? gewinn : konto);
    geld(buch, "BETRAG", differenz > 0 ? differenz : -differenz);
    if (buch.fieldPos("DATUM_DSC")) text(buch, "DATUM_DSC", QxNumDescend(einDat + satz::zeroPadded(nr, 5)));
    buch.runlock(nr);
    VerwPer_BUCH();
  }
  kto.setOrder(ktoOrdnung);
  return offen;
}

}  // namespace qx::fibu::perioden

namespace {
using qx::lang::Value;
namespace p = qx::fibu::perioden;
}  // namespace

QX_FUNCTION(VerwPer_KursTabLoad) {
  p::VerwPer_KursTabLoad();
  return Value();
}
QX_FUNCTION(VerwPer_Kurs) {
  p::VerwPer_Kurs();
  return Value();
}
QX_FUNCTION(VerwPER_ERMKURS) { return qx::lang::numberValue(p::VerwPER_ERMKURS(), 2); }
