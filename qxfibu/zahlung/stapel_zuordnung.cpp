// The batch payment's allocation: QxBuchStapelZahlung and the line action
// DZAHLUNG of its form, the open amount after a line (DZ_OP, FwDZ_OP) and
// the positioning of the work table on an item's line (go_zwi).
//
// The run's variables are privates of QxBuchStapelZahlung, so the form and
// every function it calls reach them by name: cKontoNr, nGesGut, nGesZahl,
// nUZahl, nFwGesGut, nFwGesZahl, nFwUZahl, nKursdif, cRechArt, cUzahlKTO.
// DZAHLUNG keeps nGesZahl, nFwGesZahl and nKursdif the sums of the lines'
// ZAHLUNG, FW_ZAHLUNG and KURSDIF (the over-payment counted in nGesZahl),
// and adds each line's KURSDIF2 to the booking's nBetrag.
#include <algorithm>
#include <cmath>
#include <string>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/waehrung.h"
#include "qxfibu/zahlung/rdif.h"
#include "qxfibu/zahlung/stapel.h"

namespace qx::fibu {

using lang::Value;

namespace {

// When no QXMENU is registered the answer is an empty Value, which antwortIst takes as neither "J"
// nor "JA": a question then counts as not confirmed.
Value menue(const std::string& maske) {
  if (lang::isFunction("QXMENU")) return lang::callFunction("QXMENU", {Value(maske)});
  return Value();
}
bool antwortIst(const Value& v, const char* w) { return v.isText() && textutil::trim(v.text()) == w; }

void maskeZeile(const char* maske) {
  if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value(maske), Value("/Q=27 /Q=-9 /ESC=on")});
}

table::WorkArea& rech() { return satz::areaOf("RECH", "DZAHLUNG"); }
table::WorkArea& zwi() { return satz::areaOf("ZWI", "DZAHLUNG"); }

// Doesn't seek: it reads the record on which the alias already stands, so the caller must have
// positioned S_KTO or H_KTO on the account. A closed area, a blank account, end of file or another
// account's record gives " ", which matches neither "D" nor "K".
std::string kontoArt(const char* alias, const std::string& konto) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a || leerWeiss(konto) || a->eof() || feld(*a, "KONTONR") != pad(konto, 7)) return " ";
  return pad(feld(*a, "ART"), 1);
}

// The width of six must match the SATZNR width given to zwiAnlegen in the run. Right alignment
// makes the character index sort like the numbers: item 9 ("     9") comes before item 12 ("
// 12").
std::string satzSchluessel(std::uint32_t n) { return textutil::rightAligned(static_cast<long long>(n), 6); }

void zusetzen(const char* var, double delta) { varSetzen(var, geldWert(varZahl(var) + delta)); }

// The item's currency as the booking takes it (FwRechKode: the item's, else
// the booking's).
std::string rechKode() {
  table::WorkArea& r = rech();
  const std::string k = feld(r, "FW_KODE");
  return leerWeiss(k) ? varText("cFKode") : k;
}

}  // namespace

// KURSDIF2 exists only in the batch layout, which DZAHLUNG needs because it reads and writes that
// field on the line.
Value zwiStruktur(int satzBreite, bool batch) {
  auto c = [](const char* n, int w) { return Value::array({Value(n), Value("C"), Value(w), Value(0)}); };
  auto n = [](const char* n) { return Value::array({Value(n), Value("N"), Value(14), Value(2)}); };
  Value s = Value::array({c("SATZNR", satzBreite), c("VERBAND", 5), n("ZAHLUNG"), c("KONTONR", 7), n("SKONTO"),
                          n("AUSGL"), n("RABATT"), c("LFDNR", 12), c("BANK_KTO", 7), c("UML_KTO", 7), c("TEXT", 30),
                          c("TEILZAHL", 1), c("RECH_NR", 15), n("FW_ZAHLUNG"), n("FW_SKONTO"), n("FW_AUSGL"),
                          n("FW_RABATT"), n("KURSDIF")});
  if (batch) s.arr().items.push_back(n("KURSDIF2"));
  s.arr().items.push_back(c("SUCHKODE", 15));
  return s;
}

// The order of the batch indexes matters: SATZNR comes first, and go_zwi selects order 1 to find
// an item's line. An already open ZWI is closed first, since the alias is used again.
bool zwiAnlegen(int satzBreite, bool batch, const std::string& dateiName) {
  closedbf("ZWI");
  std::string datei = dateiName;
  const Value index = batch ? Value::array({Value("SATZNR"), Value("KONTONR"), Value("VERBAND")}) : Value("satznr");
  return CreateDBFTemp(datei, std::string("ZWI"), zwiStruktur(satzBreite, batch), index) == 0 &&
         table::areaByAlias("ZWI") != nullptr;
}

// True only when ZWI stands on the line of the current RECH record; the found key is compared
// again before it counts. With RECH at end of file, ZWI is moved past its last record too, so that
// DZ_OP and FwDZ_OP count no line.
bool go_zwi() {
  table::WorkArea& r = rech();
  table::WorkArea& z = zwi();
  if (z.order() != 1) z.setOrder(1);
  const std::string key = satzSchluessel(r.recno());
  if (r.eof()) {
    z.goBottom();
    if (!z.eof()) z.skip(1);
    return false;
  }
  return z.seek(Value(key)) && !z.eof() && feld(z, "SATZNR") == key;
}

// Uses both areas where they stand, so go_zwi has to come first when the item has changed. An item
// with 100.00 open and a line paying 100.01 gives -0.01: too much allocated shows as a negative
// amount. At the end of ZWI the whole open amount is returned.
double DZ_OP() {
  table::WorkArea& z = zwi();
  const double zeile = z.eof() ? 0
                               : zahl(z, "ZAHLUNG") + zahl(z, "SKONTO") + zahl(z, "AUSGL") + zahl(z, "RABATT") +
                                     zahl(z, "KURSDIF");
  return chck(zahlung::DZ_RDIF(rech()) - zeile);
}

// KURSDIF is left out here, unlike in DZ_OP: the exchange difference settles only the
// house-currency side of an item.
double FwDZ_OP() {
  table::WorkArea& z = zwi();
  const double zeile = z.eof() ? 0
                               : zahl(z, "FW_ZAHLUNG") + zahl(z, "FW_SKONTO") + zahl(z, "FW_AUSGL") +
                                     zahl(z, "FW_RABATT");
  return chck(zahlung::FwDZ_RDIF(rech()) - zeile);
}

// Takes the line's old amounts out of the totals, changes the line and adds the new ones. Action 1
// proposes a payment, 2 also the discount, 3 the discount and then a mask for a part payment; 1 or
// 2 on a line already paid takes the payment off again. With a payment of 100.00 and three items
// of 60.00, successive calls give 60.00, 40.00 and nothing, and the third line is deleted. Returns
// 1 only when an existing line cannot be locked, before any total has changed.
Value DZAHLUNG(int nAktion) {
  table::WorkArea& r = rech();
  if (r.eof() || r.deleted()) return Value(0);
  const std::uint32_t satz = r.recno();
  const std::string art = feld(r, "ART"), fart = feld(r, "FART");
  const double betrag = zahl(r, "BETRAG");
  auto zurueck = [&] {
    table::selectArea(r.number());
    return Value(0);
  };
  // 2-4 items the run cannot take
  if ((art == "D" && fart != "R") ||
      (art + fart == "KR" && betrag > 0 && kontoArt("H_KTO", varText("cHaben")) == "K") ||
      (art + fart == "KR" && betrag < 0 && kontoArt("S_KTO", varText("cSoll")) == "K")) {
    // For debtors only kind R passes. A creditor invoice is refused when it is positive with the
    // creditor on the credit side, or negative with the creditor on the debit side.
    menue("FI KEINE RG");
    return zurueck();
  }
  if (!leerWeiss(feld(r, "RSACHBE"))) {
    menue("FI RG IN ZAHLUN");
    return zurueck();
  }
  const std::string fKode = varText("cFKode"), fwKode = feld(r, "FW_KODE");
  const bool fwr = varZahl("CP_FWR") > 0;
  // Only two different codes are refused. If either the item or the booking has no code, the line
  // goes on to the house-currency or the mixed branch below.
  if (fwr && !leerWeiss(fKode) && !leerWeiss(fwKode) && textutil::trim(fwKode) != textutil::trim(fKode)) {
    menue("FI FWR FALSCH");
    return zurueck();
  }
  // 5 the item's line, locked
  table::WorkArea& z = zwi();
  // satzadd, satzlock and delsatz are called without naming an area, so ZWI has to be the selected
  // one.
  table::selectArea(z.number());
  if (!go_zwi()) {
    satzadd();
    text(z, "SATZNR", satzSchluessel(satz));
    text(z, "KONTONR", feld(r, "KONTONR"));
  } else {
    if (!satzlock()) return 1;
  }
  // 6 the line out of the totals
  zusetzen("nGesZahl", -zahl(z, "ZAHLUNG"));
  zusetzen("nFwGesZahl", -zahl(z, "FW_ZAHLUNG"));
  zusetzen("nKursdif", -zahl(z, "KURSDIF"));
  zusetzen("nBetrag", -zahl(z, "KURSDIF2"));
  // Because the line's own payment was just taken out of nGesZahl, this is what the payment has
  // left for this line: 100.00 with 60.00 on other lines gives 40.00.
  const double rest = chck(varZahl("nBetrag") - varZahl("nGesZahl"));
  // The smaller of open amount and rest: 60.00 open with 40.00 left gives 40.00. An overspent
  // payment (rest -5.00) gives 0 for an item with a positive open amount; a negative open amount
  // may stay negative.
  auto hoechstens = [](double offen, double rest) {
    const double v = std::min(offen, rest);
    return v < 0 && offen >= 0 ? 0.0 : v;
  };
  // A discount is proposed only on a line without discount and payment, so one already entered is
  // not overwritten.
  const bool neuVorschlag = (nAktion == 2 || nAktion == 3) && zahl(z, "SKONTO") == 0 && zahl(z, "ZAHLUNG") == 0;
  const bool wegnehmen = zahl(z, "ZAHLUNG") != 0 && (nAktion == 1 || nAktion == 2);
  const std::string datum = varText("cBelDat");
  if (!fwr || leerWeiss(rechKode())) {
    // 7 house currency
    if (neuVorschlag) geld(z, "SKONTO", zahl(r, "SK_BETRAG"));
    if (wegnehmen) {
      geld(z, "ZAHLUNG", 0);
      geld(z, "SKONTO", 0);
    } else if (zahl(z, "ZAHLUNG") == 0) {
      // The discount must already be on the line, since DZ_OP subtracts it: an item of 100.00 with
      // 2.00 discount gets 98.00. A credit cleared in AUSGL lowers the proposal in the same way.
      geld(z, "ZAHLUNG", hoechstens(DZ_OP(), rest));
    }
    if (nAktion == 3) maskeZeile("FI SZAHL TEILZ");
  } else if (!leerWeiss(fwKode) && !leerWeiss(fKode)) {
    // 8 item and payment in the foreign currency
    if (neuVorschlag) geld(z, "FW_SKONTO", chck(zahl(r, "FW_BETRAG") * 0.01 * zahl(r, "SK_PROZ")));
    if (wegnehmen) {
      for (const char* f : {"ZAHLUNG", "SKONTO", "KURSDIF2"}) geld(z, f, 0);
      // the foreign fields follow the house ones (all 0)
      geld(z, "FW_ZAHLUNG", 0);
      geld(z, "FW_SKONTO", 0);
      FwDZahlPruef(0, 1);
    } else if (zahl(z, "ZAHLUNG") == 0) {
      const double fwRest = chck(varZahl("nFBetrag") - varZahl("nFwGesZahl"));
      geld(z, "FW_ZAHLUNG", hoechstens(FwDZ_OP(), fwRest));
      // Derives the house side from the foreign payment just set. For an item of 1,000.00 USD
      // booked at 1,000.00 EUR, 500.00 USD worth 450.00 EUR gives ZAHLUNG 450.00 and KURSDIF
      // 50.00.
      FwDZahlPruef(0, 2);
      const double kd = std::fabs(chck(zahl(z, "KURSDIF")));
      // A difference of one or two cents is moved into the payment instead of staying an exchange
      // difference. KURSDIF2 remembers it so that nBetrag can follow: with KURSDIF 0.02 both
      // ZAHLUNG and nBetrag rise by 0.02 and still agree. The 1e-9 keeps binary rounding from
      // excluding the limits.
      if (kd >= 0.01 - 1e-9 && kd <= 0.02 + 1e-9) {
        geld(z, "ZAHLUNG", zahl(z, "ZAHLUNG") + zahl(z, "KURSDIF"));
        geld(z, "KURSDIF2", zahl(z, "KURSDIF"));
        geld(z, "KURSDIF", 0);
      }
    }
    if (nAktion == 3) maskeZeile("FI SZAHL T FWR");
  } else {
    // 9 mixed: a foreign item paid in house currency, or the reverse
    if (neuVorschlag) geld(z, "SKONTO", zahl(r, "SK_BETRAG"));
    if (wegnehmen) {
      for (const char* f : {"ZAHLUNG", "SKONTO", "FW_ZAHLUNG", "FW_SKONTO"}) geld(z, f, 0);
    } else if (zahl(z, "ZAHLUNG") == 0) {
      // Here the house amount leads, limited by the house rest, and the foreign fields are derived
      // from it afterwards.
      geld(z, "ZAHLUNG", hoechstens(DZ_OP(), rest));
      FwDZahlPruef(0, 1);
    }
    if (nAktion == 3) maskeZeile("FI SZAHL T MIT");
  }
  table::selectArea(z.number());
  // 10 a discount needs a tax key on the item or its first split line
  if ((fart == "R" || fart == "G") && zahl(z, "SKONTO") + zahl(z, "FW_SKONTO") > 0 && leerWeiss(feld(r, "ST_SCHL"))) {
    auto splitSchluessel = [&] {
      table::WorkArea* s = table::areaByAlias("SPLIT");
      if (!s) return std::string();
      satz::KeepArea keep;
      const Value v = QXSEEK("SPLIT", 1, Value(art + fart + feld(r, "NUMMER")));
      if ((v.isText() && v.text() == kEofMarker) || s->eof() ||
          feld(*s, "ART") + feld(*s, "FART") + feld(*s, "NUMMER") != art + fart + feld(r, "NUMMER"))
        return std::string();
      return feld(*s, "ST_SCHL");
    };
    if (leerWeiss(splitSchluessel())) {
      if (antwortIst(menue("FI ST FEHLT"), "J")) {
        table::selectArea(r.number());
        BuchSteuerKorrektur();
        table::selectArea(z.number());
      }
      // The split line is read again, as the correction may have supplied the key. Without one the
      // discount is dropped, but the payment is not recalculated: 98.00 proposed on 100.00 stays
      // 98.00.
      if (leerWeiss(splitSchluessel())) {
        geld(z, "SKONTO", 0);
        geld(z, "FW_SKONTO", 0);
      }
    }
  }
  // 11 a line without payment, clearing and discount goes
  if (zahl(z, "ZAHLUNG") == 0 && zahl(z, "AUSGL") == 0 && zahl(z, "SKONTO") == 0 && zahl(z, "RABATT") == 0) {
    // DZ_OP and FwDZ_OP test for end of file but not for deletion, so a deleted line that is still
    // current must hold zeros or it would reduce the open amount.
    for (const char* f : {"FW_ZAHLUNG", "FW_SKONTO", "KURSDIF", "KURSDIF2"}) geld(z, f, 0);
    delsatz();
  }
  // 12 the line back into the totals
  if (!z.eof() && !z.deleted()) {
    // A deleted line is skipped here, and its old amounts have already left the totals, so nothing
    // of it remains in them.
    zusetzen("nFwGesZahl", zahl(z, "FW_ZAHLUNG"));
    zusetzen("nGesZahl", zahl(z, "ZAHLUNG"));
    zusetzen("nKursdif", zahl(z, "KURSDIF"));
    zusetzen("nBetrag", zahl(z, "KURSDIF2"));
  }
  z.unlock();
  return zurueck();
}

// ---- the run ---------------------------------------------------------------------

namespace {

// Goes with the return value 1 of the run. Abandoning the form leaves nBetrag alone and returns 0.
void ablehnen() {
  varSetzen("nBetrag", geldWert(0));
}

// The booking type's text (code table BA) when the clerk wrote none.
void buchTextVorbelegen() {
  if (!leerWeiss(varText("cBuchText"))) return;
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) return;
  satz::KeepArea keep;
  const int breite = satz::fieldLen(*info, "KEY1");
  // The type is padded to the width of KEY1 so that the key matches the index and the comparison
  // below. Without a matching record the text stays blank and the posting goes on.
  const std::string key = "BA" + pad(textutil::trim(varText("cBuchArt")), static_cast<std::size_t>(breite > 0 ? breite : 15));
  const Value v = QXSEEK("INFO", 1, Value(key));
  if ((v.isText() && v.text() == kEofMarker) || info->eof() || feld(*info, "ART") + feld(*info, "KEY1") != key) return;
  varSetzen("cBuchText", Value(feld(*info, "TEXT1").substr(0, 30)));
}

}  // namespace

// Returns 1 when the run is refused before the form opens, else 0. After a 0, n_lkey tells the
// outcome: 27 for abandoned, 0 for posted.
int QxBuchStapelZahlung() {
  const std::string buchArt = varText("cBuchArt"), soll = varText("cSoll"), haben = varText("cHaben");
  lang::PrivateScope scope;
  const std::string rechArt = textutil::trim(buchArt) == "DS" ? "D" : "K";
  // DS takes the credit account; other types take it only if it is a creditor, else the debit
  // account. For DS 1200/10000 this is 10000.
  const std::string konto =
      pad(textutil::trim(buchArt) == "DS" || kontoArt("H_KTO", haben) == "K" ? haben : soll, 7);
  lang::declarePrivate("cKontoNr", Value(konto));
  for (const char* n : {"nGesGut", "nGesZahl", "nUZahl", "nFwGesGut", "nFwGesZahl", "nFwUZahl", "nKursdif"})
    lang::declarePrivate(n, geldWert(0));
  lang::declarePrivate("cRechArt", Value(rechArt));
  lang::declarePrivate("cUzahlKTO", Value(std::string(7, ' ')));
  // DZAHLUNG enters its foreign-currency branches only with CP_FWR above 0, so a booking with a
  // currency code has to raise it before the form runs.
  if (!leerWeiss(varText("cFKode"))) varSetzen("CP_FWR", Value(2));
  // what an earlier posting of this program left unfinished comes first
  QxStapelNachholen();
  // 2 the accounts: both given, the paying account of the payment's kind
  if (leerWeiss(soll) || leerWeiss(haben) || kontoArt(konto == pad(haben, 7) ? "H_KTO" : "S_KTO", konto) != rechArt) {
    ablehnen();
    menue("FALSCHE");
    return 1;
  }
  // 3 the account has open items
  {
    table::WorkArea& r = rech();
    const Value v = QXSEEK("RECH", 2, Value(rechArt + konto));
    if ((v.isText() && v.text() == kEofMarker) || r.eof() || feld(r, "ART") + feld(r, "KONTONR") != rechArt + konto) {
      ablehnen();
      menue("FALSCHE");
      return 1;
    }
  }
  // 4 the work table
  if (!zwiAnlegen(6, true)) {
    ablehnen();
    return 1;
  }
  // 5 the form until the allocation adds up, or Esc
  varSetzen("n_lkey", Value(0));
  // Only 27 in n_lkey ends the loop without a posting, so each path that shows the form again must
  // first leave another value there.
  while (lkey() != 27) {
    table::WorkArea& r = rech();
    table::selectArea(r.number());
    r.setOrder(2);
    r.seek(Value(rechArt + konto));
    // Without QXPROJEKT the run ends as if by Esc; otherwise the loop would have no form to wait
    // on.
    if (lang::isFunction("QXPROJEKT")) lang::callFunction("QXPROJEKT", {Value("QxFib_DZahl_Stapel.MSK")});
    else varSetzen("n_lkey", Value(27));
    if (lkey() == 27) break;
    auto frage = [] {
      varSetzen("n_lkey", Value(antwortIst(menue("FALSCHE"), "JA") ? 27 : 0));
    };
    // Credits cleared must balance over all lines: a credit note of 20.00 needs 20.00 taken off
    // invoices before the posting may start.
    if (chck(varZahl("nGesGut")) != 0) {
      frage();
      continue;
    }
    // A booking amount of zero skips this comparison, so a run that only clears credits against
    // invoices can pass.
    if (chck(varZahl("nBetrag")) > 0 && chck(varZahl("nBetrag")) != chck(varZahl("nGesZahl"))) {
      frage();
      continue;
    }
    if (leerWeiss(varText("cBelNr"))) {
      maskeZeile("FI DZAHL BELNR");
      // Esc in this mask leads back to the form with the allocation kept; it doesn't abandon the
      // run.
      if (lkey() == 27 || leerWeiss(varText("cBelNr")) || leerWeiss(varText("cBelDat"))) {
        varSetzen("n_lkey", Value(0));
        continue;
      }
    }
    // 6 the posting; a refusal (nothing written) shows the form again
    buchTextVorbelegen();
    if (!StpZahl_verbuch()) {
      varSetzen("n_lkey", Value(0));
      continue;
    }
    varSetzen("n_lkey", Value(0));
    break;
  }
  // 7 the run's work tables
  for (const char* a : {"ZWI", "RAB", "RGRT"})
    if (table::areaByAlias(a)) closedbf(a);
  if (table::WorkArea* b = table::areaByAlias("BUCH")) table::selectArea(b->number());
  return 0;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
}  // namespace

QX_FUNCTION(QxBuchStapelZahlung) { return Value(qx::fibu::QxBuchStapelZahlung()); }
// Without a usable argument the action is 1, the plain payment.
QX_FUNCTION(DZAHLUNG) { return qx::fibu::DZAHLUNG(intOr(args[0], 1)); }
QX_FUNCTION(DZ_OP) { return qx::fibu::geldWert(qx::fibu::DZ_OP()); }
QX_FUNCTION(FwDZ_OP) { return qx::fibu::geldWert(qx::fibu::FwDZ_OP()); }
// Scripts get only the positioning; whether a line was found is not passed on.
QX_FUNCTION(go_zwi) {
  qx::fibu::go_zwi();
  return Value(std::string());
}
