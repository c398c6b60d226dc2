// The open-item kind of a booking (Def_RechArt): from the kinds of the two
// accounts (S_KTO and H_KTO positioned on them), the sign of the amount,
// the tax kind of the general-ledger side and the open-item number named,
// whether the booking creates an invoice or credit note, settles an
// existing item, or is a plain booking.
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu {

namespace {

using lang::Value;


struct Seite {
  std::string konto, art, steuerArt;
};
// The account of a side as its work area stands: kind " " when the work
// area does not stand on the entered account.
Seite seite(const char* alias, const std::string& konto) {
  Seite s{pad(konto, 7), " ", ""};
  table::WorkArea* a = table::areaByAlias(alias);
  if (a && !leer(konto) && !a->eof() && feld(*a, "KONTONR") == s.konto) {
    s.art = pad(feld(*a, "ART"), 1);
    s.steuerArt = textutil::trim(feld(*a, "STEUERART"));
  }
  return s;
}

bool postenDa(const std::string& art, const std::string& nummer, const std::string& fart, const std::string& konto) {
  table::WorkArea* r = table::areaByAlias("RECH");
  if (!r) return false;
  const std::string key = art + pad(nummer, 15) + fart + pad(konto, 7);
  const Value v = QXSEEK("RECH", 1, Value(key));
  return !(v.isText() && v.text() == kEofMarker) && !r->eof() &&
         feld(*r, "ART") + feld(*r, "NUMMER") + feld(*r, "FART") + feld(*r, "KONTONR") == key;
}

Value fehler(const char* feldName, const std::string& fart) {
  return Value::array({Value(feldName), Value(fart == "G" ? "Falsche Gutschriftsnr." : "Falsche Rechnungsnr.")});
}

void setzen(const std::string& art, const std::string& fart, const std::string& konto, const std::string& gegen,
            const std::string& ausb) {
  lang::setVariable("cRechArt", Value(art));
  lang::setVariable("cRechFArt", Value(fart));
  lang::setVariable("cKontoNr", Value(pad(konto, 7)));
  lang::setVariable("cGKontonr", Value(pad(gegen, 7)));
  lang::setVariable("cAusbuchungOP", Value(ausb));
}

}  // namespace

Value Def_RechArt() {
  Value b;
  const bool minus = lang::tryGetVariable("nBetrag", b) && b.isNumber() && b.asDouble() < 0;
  const std::string v = minus ? "-" : "+";
  const std::string soll = varText("cSoll"), haben = varText("cHaben");
  setzen(" ", " ", "", "", " ");
  const Seite s = seite("S_KTO", soll), h = seite("H_KTO", haben);
  const bool sLeer = leer(soll), hLeer = leer(haben);

  if (sLeer && hLeer) return Value(1);
  if (hLeer && s.art == "D") return setzen("D", minus ? "G" : "R", soll, "", " "), Value(0);
  if (sLeer && h.art == "D") return setzen("D", minus ? "R" : "G", haben, "", " "), Value(0);
  if (sLeer && h.art == "K") return setzen("K", minus ? "G" : "R", haben, "", " "), Value(0);
  if (hLeer && s.art == "K") return setzen("K", minus ? "R" : "G", soll, "", " "), Value(0);
  const std::string paar = s.art + h.art;
  if (sLeer || hLeer || paar == "DD" || paar == "KK" || paar == "SS") return Value(1);

  const std::string opBelNr = varText("cOPBelNr");
  const bool persS = s.art == "D" || s.art == "K", persH = h.art == "D" || h.art == "K";
  const bool neu = leer(opBelNr) && ((persS && !h.steuerArt.empty()) || (persH && !s.steuerArt.empty()));
  const std::string t = paar + v;
  std::string art, fart;
  if (neu) {
    if (t == "DS+" || t == "SD-") art = "D", fart = "R";
    else if (t == "DS-" || t == "SD+") art = "D", fart = "G";
    else if (t == "SK+" || t == "KS-") art = "K", fart = "R";
    else if (t == "SK-" || t == "KS+") art = "K", fart = "G";
  } else {
    if (t == "DS-" || t == "SD+") art = "D", fart = "R";
    else if (t == "DS+" || t == "SD-") art = "D", fart = "G";
    else if (t == "SK-" || t == "KS+") art = "K", fart = "R";
    else if (t == "SK+" || t == "KS-") art = "K", fart = "G";
  }
  if (art.empty()) return Value(1);  // a pair of a debtor and a creditor, or an unknown account
  const bool sollIstPosten = s.art == art;
  const std::string konto = sollIstPosten ? s.konto : h.konto, gegen = sollIstPosten ? h.konto : s.konto;
  setzen(art, fart, konto, gegen, neu ? " " : "J");
  if (neu) {
    const std::string belNr = varText("cBelNr");
    if (leer(belNr) || postenDa(art, belNr, fart, konto)) return fehler("cBelNr", fart);
    return Value(0);
  }
  if (!leer(opBelNr) && !postenDa(art, opBelNr, fart, konto)) {
    if (fart == "G" && postenDa(art, opBelNr, "Z", konto)) {
      lang::setVariable("cRechFArt", Value("Z"));
    } else {
      return fehler("cOpBelNr", fart);
    }
  }
  return Value(0);
}

}  // namespace qx::fibu

QX_FUNCTION(Def_RechArt) { return qx::fibu::Def_RechArt(); }
