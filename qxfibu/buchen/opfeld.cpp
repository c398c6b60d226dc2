// The open-item reference of a payment in the booking mask: whether the
// field is offered (OK_OP), the item chosen or typed (BUCH_NR_OP) and
// checked (BUCH_CHECK_OP), the write-off proposed for a small rest and the
// exchange difference of a foreign-currency item, and the write-off dialog
// "FI BUCH OP DIF" (its foreign-currency variant "FI BUCH OP DIF2") with its
// after-input callbacks NR_OPKTO, NR_OPBetrag and NR_FwOPBetr.  OpGesDif is
// what would stay open after the booking, OpGesSkonto the foreign write-off
// of the whole foreign rest.
//
// The callbacks read the open items without locking them; an item held by a
// payment run (RSACHBE) or blocked (GESPERRT) is refused by its marks.  The
// save posts payment, write-off and exchange difference from the variables
// set here.  A foreign-currency difference is never folded into the payment:
// even a rounding difference of a cent or two stays in nOPDiff, so the bank
// line keeps the amount the bank booked and the difference is posted as an
// exchange difference.
#include <cmath>
#include <string>

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/zahltext.h"
#include "basics/function/records/satz.h"
#include "basics/masken/forms/runner.h"
#include "platform/lang/args.h"
#include "basics/function/helpers/dateiart.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/buchen/buchung_intern.h"
#include "qxfibu/common/waehrung.h"

namespace qx::fibu {

using namespace buchen;

namespace opfeld {

constexpr int kF7 = -6, kEsc = 27, kHoch = 5;

void setLkey(int k) { lang::setVariable("n_lkey", Value(k)); }
void setze(const char* name, double v) { lang::setVariable(name, geldWert(v)); }

// The field of the account a side's work area stands on ("" when it does
// not stand on the entered account).
std::string kontoFeld(const char* alias, const std::string& konto, const char* name) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a || leer(konto) || a->eof() || feld(*a, "KONTONR") != pad(konto, 7)) return "";
  return feld(*a, name);
}

table::WorkArea& rech() { return satz::areaOf("RECH", "BUCH_NR_OP"); }

bool fremdModus() { return varZahl("CP_FWR") > 0; }

// A classic mask or list of the base library run by name.
void lauf(const char* runner, std::initializer_list<Value> args) { lang::callFunction(runner, args); }

bool hatFremdKode(table::WorkArea& r) { return !leerWeiss(feld(r, "FW_KODE")) && !leerWeiss(varText("cFKode")); }

// Is the write-off account in the chart?  Sought without moving the chart
// off the record the booking stands on.
bool ausbuchKontoDa(const std::string& konto) {
  table::WorkArea& kto = satz::areaOf("KTO", "NR_OPKTO");
  const std::uint32_t satzNr = kto.recno();
  const int order = kto.order();
  kto.setOrder(1);
  const bool da = kto.seek(Value(pad(konto, 7)), false) && kto.found() && feld(kto, "KONTONR") == pad(konto, 7);
  kto.setOrder(order);
  kto.goTo(satzNr);
  return da;
}

// The account the dialog has told missing while its amount was taken (once
// per dialog; the account field tells at every Enter).
thread_local std::string gemeldet;

// The clerk is told that the write-off account is missing from the chart
// (false), so that he chooses one with F7 before anything is booked.
bool ausbuchKontoPruefen(bool einmal = false) {
  const std::string konto = textutil::trim(varText("cOpAusb"));
  if (konto.empty() || ausbuchKontoDa(konto)) return true;
  if (einmal && gemeldet == konto) return false;
  gemeldet = konto;
  QxMsgBox("Konto " + konto + " nicht vorhanden");
  return false;
}

// The exchange difference: what remains of the home open amount after
// write-off and payment, less the home value at the voucher date's rate of
// what remains open in foreign currency.
double kursDifferenz() {
  table::WorkArea& r = rech();
  const std::string kode = varText("cFKode"), datum = varText("cBelDat");
  return chck(DZ_RDIF(r) - varZahl("nOPAusb") - varZahl("nBetrag") -
              FWR2Akt(FwDZ_RDIF(r) - varZahl("nFWOpAusb") - varZahl("nFBetrag"), kode, datum));
}

}  // namespace opfeld

using namespace opfeld;

double DZ_RDIF(table::WorkArea& r) {
  return chck(zahl(r, "BETRAG") - zahl(r, "BIS_ZAHL") - zahl(r, "BIS_SKONTO") - zahl(r, "BIS_GUT") - zahl(r, "BIS_SONS"));
}
double FwDZ_RDIF(table::WorkArea& r) {
  return chck(zahl(r, "FW_BETRAG") - (zahl(r, "FW_BIS_ZAH") + zahl(r, "FW_BIS_SKO") + zahl(r, "FW_BIS_SON")));
}

int OK_OP() {
  Def_RechArt();
  const std::string art = varText("cBuchArt"), rechArt = varText("cRechArt"), rechFArt = varText("cRechFArt");
  const std::string soll = varText("cSoll"), haben = varText("cHaben");
  const std::string art3 = pad(art, 3), paar = pad(rechArt, 1) + pad(rechFArt, 1);
  const bool zahlArt = art3 == "DS " || art3 == "KS " || art3 == "DSG" || art3 == "RLD";
  if ((zahlArt || paar == "DR" || paar == "KR" || leerWeiss(rechArt)) && varText("cAusbuchungOP") != "J") {
    const std::string geld = kontoFeld("H_KTO", haben, "GELDKONTO") + kontoFeld("S_KTO", soll, "GELDKONTO");
    const std::string arten = kontoFeld("H_KTO", haben, "ART") + kontoFeld("S_KTO", soll, "ART");
    const bool person = arten.find('D') != std::string::npos || arten.find('K') != std::string::npos;
    return geld.find('A') != std::string::npos && person ? 0 : 2;
  }
  return 0;
}

double OpGesDif() {
  return chck(DZ_RDIF(rech()) - varZahl("nOPAusb") - varZahl("nOPDiff") - std::fabs(varZahl("nBetrag")));
}

Value BUCH_NR_OP() {
  lang::setVariable("cLetztesEingabeFeld", Value("OPBELNR"));
  if (OK_OP() != 0) return Value(0);
  lang::setVariable("nOPFehler", Value(0));
  Value ergebnis(0);
  table::WorkArea& r = rech();
  if (lkey() == kF7) {
    const int ordnung = r.order();
    QXSEEK("RECH", 2, Value(varText("cRechArt") + varText("cKontoNr")), Value(""), 2);
    const char* maske = "QxFib_BuchOPBeleg.MSK";
    if (!Qxfile(maske)) {
      QxError(std::string("Datei ") + maske + " nicht vorhanden !");
      setLkey(kEsc);
    } else {
      forms::QXPROJEKT(Value(maske));
    }
    if (r.order() != ordnung) r.setOrder(ordnung);
    if (lkey() == 28) {
      // post at once: a payment of the chosen item; a refusal (nothing
      // posted) keeps the kind the clerk typed and says why in the status line
      const Value artVorher = Value(varText("cBuchArt"));
      lang::setVariable("cBuchArt", Value(varText("cRechArt") + "S "));
      const Value antwort = Buch_Save("");
      if (antwort.isArray()) lang::setVariable("cBuchArt", artVorher);
      Buch_Meldung(antwort);
      setLkey(0);
      return Value("cBuchArt");
    }
    if (lkey() != kEsc && !r.eof()) lang::setVariable("cOPBelNr", Value(pad(feld(r, "NUMMER"), 15)));
    setLkey(0);
    ergebnis = Value("NEXT");
  }
  lang::setVariable("nOPFehler", Value(0));
  if (leerWeiss(varText("cOPBelNr")) || lkey() == kEsc) return ergebnis;

  const Value art = Def_RechArt();
  if (art.isArray()) {
    const auto& a = art.arr().items;
    const Value meldung = Value::array({a.size() >= 2 ? a[1] : Value(""), Value("4"), Value("6")});
    lang::setVariable("nOPFehler", meldung);
    return meldung;
  }
  if (art.isNumber() && art.asInt() > 0) {
    lang::setVariable("nOPFehler", Value(art.asInt()));
    return ergebnis;
  }
  // the item as Def_RechArt positioned it
  if (feld(r, "GESPERRT") == "J") return lang::setVariable("nOPFehler", Value(3)), ergebnis;
  if (!leerWeiss(feld(r, "RSACHBE"))) return lang::setVariable("nOPFehler", Value(4)), ergebnis;
  if (varText("cRechFArt") == "Z") {
    setze("nOPAusb", 0);
    setze("nOPDiff", 0);
    return ergebnis;
  }
  const std::string kodeBuchung = textutil::trim(varText("cFKode")), kodePosten = textutil::trim(feld(r, "FW_KODE"));
  if (!kodeBuchung.empty() && !kodePosten.empty() && kodeBuchung != kodePosten)
    return lang::setVariable("nOPFehler", Value(5)), ergebnis;

  const bool fremd = fremdModus() && hatFremdKode(r);
  if (fremd) {
    const std::string kode = feld(r, "FW_KODE"), datum = varText("cBelDat");
    lang::setVariable("cFKode", Value(kode));
    // the full discount in foreign currency; amount and percentage have two
    // decimals each, so four decimals hold the product exactly
    const double fwAusb = std::round(zahl(r, "FW_BETRAG") * zahl(r, "SK_PROZ")) / 100.0;
    lang::setVariable("nFWOpAusb", Value(fwAusb));
    setze("nOPAusb", FWR2Akt(fwAusb, kode, datum));
    setze("nOPDiff", kursDifferenz());
    if (chck(varZahl("nFBetrag")) == 0) setze("nFBetrag", Akt2FWR(varZahl("nBetrag"), kode, datum));
  } else {
    const double betrag = zahl(r, "BETRAG");
    double ausb = chck(DZ_RDIF(r) - std::fabs(varZahl("nBetrag")));
    // a rest of more than ten percent is a partial payment, nothing to write off
    if (std::fabs(qx::div(ausb, betrag * 0.01)) > 10) ausb = 0;
    setze("nOPAusb", ausb);
    lang::setVariable("nFWOpAusb", geldWert(0));
    setze("nOPDiff", 0);
  }

  const double diff = varZahl("nOPDiff");
  if (chck(varZahl("nOPAusb") + diff) != 0 && (lkey() != kHoch || chck(diff) == 0)) {
    if (leerWeiss(varText("cOpAusb"))) {
      const std::string schl = feld(r, "ST_SCHL");
      table::WorkArea& info = satz::areaOf("INFO", "BUCH_NR_OP");
      if (steuerSuchen(schl)) lang::setVariable("cOpAusb", Value(pad(feld(info, "TEXT4").substr(0, 7), 7)));
    }
    Value projekt;
    if (lang::tryGetVariable("oProjekt", projekt) && projekt.isObject() && lang::isFunction("Projekt_RefreshObjekt"))
      lang::callFunction("Projekt_RefreshObjekt", {Value::array({Value("EMASK-OPBELEGNR")})});
    const std::uint32_t satzNr = r.recno();
    gemeldet.clear();
    lauf("QXEMASK", {Value(fremd ? "FI BUCH OP DIF2" : "FI BUCH OP DIF"), Value("/ESC=on /Q=27 /Q=-9")});
    if (lkey() == kEsc) {
      setze("nOPAusb", 0);
      lang::setVariable("cOpAusb", Value(""));
      lang::setVariable("nFWOpAusb", geldWert(0));
      setze("nOPDiff", 0);
    }
    setLkey(0);
    // the dialog's lookups move other tables; the item stays the current one
    if (r.recno() != satzNr) r.goTo(satzNr);
  }
  if (OpGesDif() < 0) lang::setVariable("nOPFehler", Value(6));
  return ergebnis;
}

Value BUCH_CHECK_OP() {
  Value f;
  if (!lang::tryGetVariable("nOPFehler", f)) return Value(0);
  if (f.isArray()) return f;
  const int n = f.isNumber() ? static_cast<int>(f.asInt()) : 0;
  if (n == 0) return Value(0);
  const std::string fart = varText("cRechFArt");
  const std::string wort = fart == "G" ? "Gutschrift" : fart == "R" ? "Rechnung" : "Beleg";
  std::string text;
  switch (n) {
    case 3: text = wort + " ist gesperrt !"; break;
    case 4: text = wort + " ist in Zahlung !"; break;
    case 5: text = wort + " ist Falsch !"; break;
    case 6: text = wort + " OP-Differnz/Betrag falsch !"; break;
    default: text = "*Falsche Eingabe* !";
  }
  return Value::array({Value(text), Value("4"), Value("6")});
}

int NR_OPKTO() {
  if (lkey() == kF7 || varZahl("ms_button") == 3) {
    table::WorkArea& kto = satz::areaOf("KTO", "NR_OPKTO");
    // the chart goes back to the record the booking stands on
    const std::uint32_t vorher = kto.recno();
    QXSEEK("KTO", 2, Value("S"), Value(""), 2);
    lauf("QXSUCHE", {Value("BUCH KTO"), Value("KTO")});
    table::selectArea(kto.number());
    kto.setOrder(1);
    if (lkey() != kEsc && !kto.eof()) lang::setVariable("cOpAusb", Value(pad(feld(kto, "KONTONR"), 7)));
    kto.goTo(vorher);
    setLkey(0);
  }
  // an account the chart lacks keeps the clerk in the field
  return ausbuchKontoPruefen() ? 0 : 2;
}

int NR_OPBetrag() {
  if (chck(varZahl("nOPAusb")) == 0) return 0;
  if (OpGesDif() < 0) return 1;
  // the proposed account, told when the amount is taken (inside the dialog:
  // a message before it opens would run in the booking form's field check)
  ausbuchKontoPruefen(true);
  return 0;
}

int NR_FwOPBetr() {
  table::WorkArea& r = rech();
  setze("nOPAusb", FWR2Akt(varZahl("nFWOpAusb"), varText("cFKode"), varText("cBelDat")));
  setze("nOPDiff", kursDifferenz());
  const double fw = varZahl("nFWOpAusb");
  if (chck(fw) != 0 && chck(FwDZ_RDIF(r) - fw - varZahl("nFBetrag")) < 0) return 1;
  return 3;
}

int OpGesSkonto() {
  lang::setVariable("nFWOpAusb", geldWert(FwDZ_RDIF(rech()) - varZahl("nFBetrag")));
  NR_FwOPBetr();
  return 3;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
}  // namespace

QX_FUNCTION(OK_OP) { return Value(qx::fibu::OK_OP()); }
QX_FUNCTION(BUCH_NR_OP) { return qx::fibu::BUCH_NR_OP(); }
QX_FUNCTION(BUCH_CHECK_OP) { return qx::fibu::BUCH_CHECK_OP(); }
QX_FUNCTION(NR_OPKTO) { return Value(qx::fibu::NR_OPKTO()); }
QX_FUNCTION(NR_OPBetrag) { return Value(qx::fibu::NR_OPBetrag()); }
QX_FUNCTION(NR_FwOPBetr) { return Value(qx::fibu::NR_FwOPBetr()); }
QX_FUNCTION(OpGesDif) { return qx::fibu::geldWert(qx::fibu::OpGesDif()); }
QX_FUNCTION(OpGesSkonto) { return Value(qx::fibu::OpGesSkonto()); }
