// Credit notes set off against invoices within a batch payment: DGAusgl
// clears one item in a line mask, DZ_VORSCH proposes the whole allocation
// of the account at once (credits first, then the invoices in the run's
// order, each with its discount while due, paid from the payment's rest).
//
// Both sides of a clearing stand in AUSGL of the lines; nGesGut keeps their
// balance (credit side positive, invoice side negative, each term rounded to
// the cent), which must be 0 before the run may be saved.
#include <string>

#include "basics/function/helpers/datum.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/waehrung.h"
#include "qxfibu/zahlung/rdif.h"
#include "qxfibu/zahlung/stapel.h"

namespace qx::fibu {

using lang::Value;

namespace {

table::WorkArea& rech() { return satz::areaOf("RECH", "DGAUSGL"); }
table::WorkArea& zwi() { return satz::areaOf("ZWI", "DGAUSGL"); }
double teilen(double a, double b) { return b == 0 ? 0 : a / b; }
void zusetzen(const char* var, double delta) { varSetzen(var, geldWert(varZahl(var) + delta)); }

Value menue(const std::string& maske) {
  if (lang::isFunction("QXMENU")) return lang::callFunction("QXMENU", {Value(maske)});
  return Value();
}

// The line of the item RECH stands on, appended when it has none; locked.
void zeileHolen(table::WorkArea& r, table::WorkArea& z) {
  table::selectArea(z.number());
  if (!go_zwi()) {
    satzadd();
    text(z, "SATZNR", textutil::rightAligned(static_cast<long long>(r.recno()), 6));
    text(z, "KONTONR", feld(r, "KONTONR"));
  } else {
    satzlockOderAbbruch();
  }
}

}  // namespace

int DGAusgl() {
  table::WorkArea& r = rech();
  if (r.eof() || r.deleted()) return 0;
  table::WorkArea& z = zwi();
  zeileHolen(r, z);
  const bool rechnung = feld(r, "FART") == "R";
  const double s = rechnung ? -1 : 1;
  // 2 the line out of the balances
  zusetzen("nGesGut", -chck(zahl(z, "AUSGL") * s));
  zusetzen("nFwGesGut", -zahl(z, "FW_AUSGL") * s);
  zusetzen("nKursdif", -zahl(z, "KURSDIF"));
  const double ausglVorher = zahl(z, "AUSGL"), skontoVorher = zahl(z, "SKONTO");
  const std::string kode = feld(r, "FW_KODE"), datum = varText("cBelDat");
  const bool fwr = varZahl("CP_FWR") > 0;
  const std::string rechKode = leerWeiss(kode) ? varText("cFKode") : kode;
  auto maske = [](const char* m) {
    if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value(m), Value("/Q=27 /Q=-9 /ESC=on")});
  };
  // the invoice's proposal: what is open of it beyond the line's payment
  const double gesGut = varZahl("nGesGut");
  if (!fwr || leerWeiss(rechKode)) {
    // 3 house currency
    if (rechnung && zahl(z, "AUSGL") == 0) {
      const double vorschlag = chck(zahlung::DZ_RDIF(r) - (zahl(z, "ZAHLUNG") - zahl(z, "SKONTO")));
      geld(z, "AUSGL", vorschlag >= gesGut ? gesGut : vorschlag);
    } else if (!rechnung && zahl(z, "AUSGL") == 0) {
      geld(z, "AUSGL", zahlung::DZ_RDIF(r));
    }
    maske("FI SZAHL GAUSGL");
    table::selectArea(z.number());
    if (lkey() == 27) {
      geld(z, "AUSGL", ausglVorher);
      geld(z, "SKONTO", skontoVorher);
    }
  } else if (!leerWeiss(kode)) {
    // 4 the item in its foreign currency
    if (rechnung && zahl(z, "AUSGL") == 0) {
      const double vorschlag = zahlung::FwDZ_RDIF(r) - (zahl(z, "FW_ZAHLUNG") - zahl(z, "FW_SKONTO"));
      const double fwGesGut = varZahl("nFwGesGut");
      geld(z, "FW_AUSGL", vorschlag >= fwGesGut ? fwGesGut : chck(vorschlag));
    } else if (!rechnung && zahl(z, "FW_AUSGL") == 0) {
      geld(z, "FW_AUSGL", zahlung::FwDZ_RDIF(r));
    }
    geld(z, "AUSGL", FWR2Akt(zahl(z, "FW_AUSGL"), kode, datum));
    maske("FI SZAHL GUT FW");
    table::selectArea(z.number());
    const double p = teilen(zahl(z, "FW_AUSGL"), zahl(r, "FW_BETRAG") * 0.01) -
                     teilen(zahl(z, "AUSGL"), zahl(r, "BETRAG") * 0.01);
    geld(z, "KURSDIF", zahlung::FwDZ_RDIF(r) == 0 ? zahlung::DZ_RDIF(r) : chck(zahl(r, "BETRAG") * 0.01 * p));
  } else {
    // 5 a house-currency item on a booking with a currency code
    if (rechnung && zahl(z, "AUSGL") == 0) {
      const double vorschlag = chck(zahlung::DZ_RDIF(r) - (zahl(z, "ZAHLUNG") - zahl(z, "SKONTO")));
      geld(z, "AUSGL", vorschlag >= gesGut ? gesGut : vorschlag);
    } else if (!rechnung && zahl(z, "AUSGL") == 0) {
      geld(z, "AUSGL", zahlung::DZ_RDIF(r));
    }
    geld(z, "FW_AUSGL", Akt2FWR(zahl(z, "AUSGL"), varText("cFKode"), feld(r, "DATUM")));
    maske("FI SZAHL GUT MI");
    table::selectArea(z.number());
  }
  // 6 a line without payment and clearing goes (also one with a discount alone)
  if (zahl(z, "ZAHLUNG") == 0 && zahl(z, "AUSGL") == 0 && zahl(z, "RABATT") == 0) {
    delsatz();
  } else {
    // 7 the line back into the balances
    zusetzen("nGesGut", chck(zahl(z, "AUSGL") * s));
    zusetzen("nFwGesGut", zahl(z, "FW_AUSGL") * s);
    zusetzen("nKursdif", zahl(z, "KURSDIF"));
  }
  z.unlock();
  table::selectArea(r.number());
  return 0;
}

int DZ_VORSCH() {
  const Value antwort = menue("FI SZAHL VORSCH");
  if (!(antwort.isText() && textutil::trim(antwort.text()) == "JA")) return 0;
  table::WorkArea& r = rech();
  table::WorkArea& z = zwi();
  const std::string schluessel = varText("cRechArt") + pad(varText("cKontoNr"), 7);
  const bool fwr = varZahl("CP_FWR") > 0;
  auto vonVorn = [&] {
    table::selectArea(r.number());
    r.setOrder(2);
    r.seek(Value(schluessel));
  };
  auto dabei = [&] { return !r.eof() && feld(r, "ART") + feld(r, "KONTONR") == schluessel; };
  // 2 the credit total; an account with foreign items is not proposed
  double c = 0;
  for (vonVorn(); dabei(); r.skip(1)) {
    if (r.deleted()) continue;
    if (fwr && !leerWeiss(feld(r, "FW_KODE"))) {
      menue("FI FWR FALSCH");
      return 0;
    }
    if (feld(r, "FART") != "R") c += zahlung::DZ_RDIF(r);
  }
  c = chck(c);
  // 3-4 credits first, then each invoice: credit, discount while due, payment
  double rest = varZahl("nBetrag"), summe = 0;
  // the working date (DD.MM.YYYY) as the discount dates are kept
  const std::string heute = datkurz(satz::publicText("CP_DATUM"));
  for (vonVorn(); dabei(); r.skip(1)) {
    if (r.deleted()) continue;
    const std::uint32_t satz = r.recno();
    zeileHolen(r, z);
    for (const char* f : {"SKONTO", "ZAHLUNG", "AUSGL"}) geld(z, f, 0);
    const double offen = zahlung::DZ_RDIF(r);
    if (feld(r, "FART") != "R") {
      geld(z, "AUSGL", offen);
    } else if (offen <= c) {
      geld(z, "AUSGL", offen);
      c = chck(c - offen);
    } else {
      if (c > 0) {
        geld(z, "AUSGL", c);
        c = 0;
      }
      const double sk = zahl(r, "SK_BETRAG");
      if (feld(r, "SK_DAT") >= heute && sk > 0 && DZ_OP() > sk && rest > 0) geld(z, "SKONTO", sk);
      const double op = DZ_OP();
      if (op <= rest) {
        geld(z, "ZAHLUNG", op);
        rest = chck(rest - op);
      } else if (rest > 0) {
        geld(z, "ZAHLUNG", rest);
        rest = 0;
      }
      summe += zahl(z, "ZAHLUNG");
    }
    z.unlock();
    table::selectArea(r.number());
    r.goTo(satz);
  }
  varSetzen("nGesZahl", geldWert(summe));
  varSetzen("nGesGut", geldWert(c));
  vonVorn();
  return 1;
}

}  // namespace qx::fibu

QX_FUNCTION(DGAusgl) { return qx::lang::Value(qx::fibu::DGAusgl()); }
QX_FUNCTION(DZ_VORSCH) { return qx::lang::Value(qx::fibu::DZ_VORSCH()); }
