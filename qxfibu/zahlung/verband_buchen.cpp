// The posting of an association payment, DSG_verbuch: per allocated item
// its discount ("DS" over the item's tax keys), its rebates ("D%"), its
// payment ("DZ" from the association's settlement account to the member)
// with the item's settlement, payment history, change-journal line and,
// once nothing is open, its move into the archive; then the over-payment,
// the charges (with a new open invoice for a charged member) and last the
// line of the money received.  No line has a split number.
//
// The whole payment is one booking unit (BuchungsGruppe): its lines and
// every write that follows from them are recorded in the period's intent
// file before the first of them, so a program killed at any write leaves
// the payment whole (the next booking finishes it) or not at all.  Before
// that, every allocated item is locked in record order and read again:
// an item that no longer takes its row (settled meanwhile, gone, or taken
// by a payment run) refuses the posting, nothing written, and the form
// shows again.  The locks are held until the unit is written.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/rdif.h"
#include "qxfibu/zahlung/stapel.h"
#include "qxfibu/zahlung/verband.h"

namespace qx::fibu {

using lang::Value;

namespace {

Value menue(const std::string& maske) {
  if (lang::isFunction("QXMENU")) return lang::callFunction("QXMENU", {Value(maske)});
  return Value();
}
void hinweis(const std::string& text) {
  if (lang::isFunction("QxMsgBox")) lang::callFunction("QxMsgBox", {Value(text)});
  else QxError(text);
}
bool gefunden(const Value& v) { return !(v.isText() && v.text() == kEofMarker); }

// One allocation row as the posting takes it.
struct Zeile {
  std::uint32_t satz = 0;
  std::string konto;
  double zahlung = 0, skonto = 0, ausgl = 0, rabatt = 0, fwZahlung = 0, fwSkonto = 0;
  std::string lfdnr;
};

// The rows with an amount, in the order of SATZNR.
std::vector<Zeile> zeilenLesen() {
  std::map<std::uint32_t, Zeile> m;
  table::WorkArea& z = satz::areaOf("ZWI", "DSG_VERBUCH");
  satz::KeepArea keep;
  for (z.goTop(); !z.eof(); z.skip(1)) {
    if (z.deleted()) continue;
    const long n = std::atol(feld(z, "SATZNR").c_str());
    Zeile l{static_cast<std::uint32_t>(n > 0 ? n : 0), feld(z, "KONTONR"), zahl(z, "ZAHLUNG"), zahl(z, "SKONTO"),
            zahl(z, "AUSGL"), zahl(z, "RABATT"), zahl(z, "FW_ZAHLUNG"), zahl(z, "FW_SKONTO"), feld(z, "LFDNR")};
    if (n <= 0 || (l.zahlung == 0 && l.ausgl == 0 && l.skonto == 0 && l.rabatt == 0)) continue;
    m[l.satz] = l;
  }
  std::vector<Zeile> v;
  for (auto& [n, l] : m) v.push_back(l);
  return v;
}

// Does the item RECH stands on (locked, read afresh) still take the row?
bool nimmtZeile(table::WorkArea& r, const Zeile& l) {
  if (r.eof() || r.deleted() || feld(r, "KONTONR") != l.konto || !leerWeiss(feld(r, "RSACHBE"))) return false;
  const double sign = feld(r, "FART") == "R" ? 1 : -1;
  const double summe = chck((l.zahlung + l.skonto) * sign + l.rabatt);
  return summe <= 0 || chck(zahlung::DZ_RDIF(r) - summe) >= 0;
}

// The rebate lines of the item (FART + NUMMER) in the rebate table RGRT.
struct Rabatt {
  std::string konto, kst;
  double betrag = 0;
};
std::vector<Rabatt> rabatte(const std::string& fart, const std::string& nummer) {
  std::vector<Rabatt> v;
  table::WorkArea* g = table::areaByAlias("RGRT");
  if (!g) return v;
  satz::KeepArea keep;
  for (g->goTop(); !g->eof(); g->skip(1))
    if (!g->deleted() && feld(*g, "FART") + feld(*g, "NUMMER") == fart + nummer && zahl(*g, "RAB_BETRAG") != 0 &&
        !leerWeiss(feld(*g, "RAB_KTONR")))
      v.push_back({feld(*g, "RAB_KTONR"), feld(*g, "KST"), zahl(*g, "RAB_BETRAG")});
  return v;
}

std::string texte() { return pad(varText("cBuchText"), 30) + pad(varText("c2BuchText"), 30); }

// Plans one allocation row into the unit (its item locked, RECH on it).
// A discount that cannot be split is dropped; `skontoFehler` notes it.
void zeilePlanen(table::WorkArea& r, Zeile l, bool& skontoFehler) {
  const std::string art = varText("cRechArt"), verband = varText("cHaben");
  const std::string fart = feld(r, "FART"), nummer = feld(r, "NUMMER"), konto = feld(r, "KONTONR");
  const double sign = fart == "R" ? 1 : -1;
  table::WorkArea& split = satz::areaOf("SPLIT", "DSG_VERBUCH");
  table::WorkArea& altr = satz::areaOf("ALTR", "DSG_VERBUCH");
  table::WorkArea& alts = satz::areaOf("ALTS", "DSG_VERBUCH");
  table::WorkArea& buch = satz::areaOf("BUCH", "DSG_VERBUCH");
  table::WorkArea& kto = satz::areaOf("KTO", "DSG_VERBUCH");
  lang::setVariable("cRechNr", Value(nummer));
  lang::setVariable("cRechFart", Value(fart));
  const std::uint32_t satz = r.recno();

  // the item's settlement, its history, its change-journal line, its move
  auto folgen = [&] {
    r.goTo(satz);
    BuchungsFolgen f;
    const double bisSkonto = zahl(r, "BIS_SKONTO") + l.skonto * sign, bisZahl = zahl(r, "BIS_ZAHL") + l.zahlung * sign;
    const double bisSons = zahl(r, "BIS_SONS") + l.rabatt;
    table::selectArea(r.number());
    // the history as the item's paid parts count it: a credit note's row
    // holds its payment negative, its history line and BIS_ZAHL positive
    f.historie(l.zahlung * sign, l.skonto * sign, l.ausgl, l.rabatt, l.lfdnr);
    f.aendern(r, {{"BIS_SKONTO", geldWert(bisSkonto)}, {"BIS_ZAHL", geldWert(bisZahl)}, {"BIS_SONS", geldWert(bisSons)}},
              "QXRECH.DBF", "A", "Rg./Gut " + fart + " " + nummer + " KTO " + konto);
    const double offen = chck(zahl(r, "BETRAG") - (bisZahl + bisSkonto + zahl(r, "BIS_GUT") + bisSons));
    if (offen == 0) f.verschieben(r, split, altr, alts, true);
    return f;
  };

  std::vector<std::function<bool()>> zeilen;
  if (l.skonto != 0)
    zeilen.push_back([&] {
      table::selectArea(r.number());
      if (BuchSkontoSplit(l.skonto, l.fwSkonto, "", art + "S", "Skonto")) return true;
      skontoFehler = true;
      l.skonto = 0;
      l.fwSkonto = 0;
      return false;
    });
  if (l.rabatt != 0)
    for (const Rabatt& rb : rabatte(fart, nummer))
      zeilen.push_back([&, rb] {
        satz::KeepArea keep;
        const bool da = gefunden(QXSEEK("KTO", 1, Value(pad(rb.konto, 7)))) && !kto.eof() && feld(kto, "KONTONR") == pad(rb.konto, 7);
        lang::setVariable("cKST", Value(da && feld(kto, "KST_JN") == "J" ? rb.kst : std::string()));
        const std::string st = art + (da ? pad(feld(kto, "STEUERART"), 1) : std::string(" "));
        table::selectArea(r.number());
        return BuchSplit(rb.betrag * sign, 0, rb.konto, art + "%", texte(), st == "DV" || st == "KM", false, 6);
      });
  if (l.zahlung != 0)
    zeilen.push_back([&] {
      lang::setVariable("cKST", Value(std::string()));
      const std::string k = feld(r, "FW_KODE");
      table::selectArea(buch.number());
      return buchAdd(art + "Z", verband, konto, l.zahlung, "", 0, texte(), leerWeiss(k) ? varText("cFKode") : k,
                     l.fwZahlung);
    });
  zeilenMitFolgen(zeilen, folgen, r, buch);
}

// The tax side of a charge line, from its accounts: the side of the one
// with a tax kind; for a charged member the credit side, as on an
// invoice of its own; else the debit side, where the charge account
// bears the tax.
std::string belastSeite(const std::string& konto, bool debitor) {
  table::WorkArea& kto = satz::areaOf("KTO", "DSG_VERBUCH");
  auto steuerArt = [&](const std::string& k) {
    satz::KeepArea keep;
    if (leerWeiss(k) || !gefunden(QXSEEK("KTO", 1, Value(pad(k, 7)))) || kto.eof() || feld(kto, "KONTONR") != pad(k, 7))
      return std::string();
    return textutil::trim(feld(kto, "STEUERART"));
  };
  if (!steuerArt(konto).empty()) return "S";
  if (!steuerArt(varText("cHaben")).empty()) return "H";
  return debitor ? "H" : "S";
}

// Plans the over-payment, the charges and the money received.
void schlussPlanen(const std::string& letzteRechNr) {
  table::WorkArea& buch = satz::areaOf("BUCH", "DSG_VERBUCH");
  table::WorkArea& kto = satz::areaOf("KTO", "DSG_VERBUCH");
  table::WorkArea& r = satz::areaOf("RECH", "DSG_VERBUCH");
  const std::string verband = varText("cHaben");
  const std::string stSH = varText("cStSH");
  // the over-payment, to its account with that account's tax
  const double uz = varZahl("nUZahl");
  if (uz > 0) {
    const std::string uzKonto = pad(varText("cUzahlKTO"), 7);
    std::string schl;
    {
      satz::KeepArea keep;
      if (gefunden(QXSEEK("KTO", 1, Value(uzKonto))) && !kto.eof() && feld(kto, "KONTONR") == uzKonto) schl = feld(kto, "STEUER");
    }
    lang::PrivateScope scope;
    lang::declarePrivate("cSK_StSchl", Value(schl));
    lang::declarePrivate("nStBetrag", geldWert(chck(ErmSteuer(schl, uz))));
    lang::setVariable("cStSH", Value("H"));
    lang::setVariable("cRechNr", Value(letzteRechNr));
    lang::setVariable("cKST", Value(std::string()));
    table::selectArea(buch.number());
    buchAdd("", varText("cKontoNr"), uzKonto, uz, schl, varZahl("nStBetrag"), "\x9A" "berzahl Verband", "", 0);
  }
  varSetzen("n_lkey", Value(0));
  lang::setVariable("cRechNr", Value(std::string()));
  // the charges
  Value a;
  if (lang::tryGetVariable("aBelast", a) && a.isArray())
    for (const Value& z : a.arr().items) {
      if (!z.isArray() || z.arr().items.size() < 6) continue;
      const auto& p = z.arr().items;
      auto t = [&](std::size_t i) { return p[i].isText() ? p[i].text() : std::string(); };
      const double betrag = p[3].isNumber() ? p[3].asDouble() : 0;
      const std::string konto = t(0), kst = t(1), schl = textutil::trim(t(2));
      if (leerWeiss(konto) || chck(betrag) == 0) continue;
      lang::PrivateScope scope;
      lang::declarePrivate("nBelastSt", geldWert(schl.empty() ? 0 : chck(ErmSteuer(schl, betrag))));
      bool debitor = false;
      {
        satz::KeepArea keep;
        const std::string key = "D" + pad(konto, 7);
        debitor = gefunden(QXSEEK("KTO", 2, Value(key))) && !kto.eof() && feld(kto, "ART") + feld(kto, "KONTONR") == key;
      }
      const std::string nummer = leerWeiss(t(4)) ? varText("cBelNr") : t(4);
      lang::setVariable("cRechNr", Value(debitor ? pad(nummer, 15) : std::string(15, ' ')));
      lang::setVariable("cKST", Value(kst));
      lang::setVariable("cStSH", Value(belastSeite(konto, debitor)));
      if (debitor) {
        // the member's new invoice for the charge
        std::string zkode, suchkode, vnr;
        {
          satz::KeepArea keep;
          QXSEEK("KTO", 2, Value("D" + pad(konto, 7)));
          zkode = feld(kto, "ZKODE");
          suchkode = feld(kto, "SUCHKODE");
          vnr = feld(kto, "VNR");
        }
        BuchungsFolgen f;
        f.anhaengen(r,
                    {{"ART", Value("D")},
                     {"FART", Value("R")},
                     {"KONTONR", Value(pad(konto, 7))},
                     {"NUMMER", Value(pad(nummer, 15))},
                     {"FREMDNR", Value(t(5))},
                     {"DATUM", Value(varText("cBelDat"))},
                     {"SACHBE", Value(varText("cp_sbnr"))},
                     {"ZKODE", Value(zkode)},
                     {"SUCHKODE", Value(suchkode)},
                     {"VNR", Value(vnr)},
                     {"GKONTONR", Value(verband)},
                     {"ST_SCHL", Value(schl)},
                     {"PERIODE", Value(varText("cPeriode"))},
                     {"BETRAG", geldWert(std::abs(betrag))},
                     {"ST_BETRAG", geldWert(std::abs(varZahl("nBelastSt")))}},
                    "QXRECH.DBF", "N", "Rg./Gut R " + pad(nummer, 15) + " KTO " + pad(konto, 7));
        folgenGeben(std::move(f));
      }
      table::selectArea(buch.number());
      buchAdd(debitor ? "DR" : "", konto, verband, betrag, schl, varZahl("nBelastSt"), "Belastung", "", 0);
      folgenZurueck();
      lang::setVariable("cRechNr", Value(std::string(15, ' ')));
      lang::setVariable("cKST", Value(std::string()));
    }
  // the money received
  lang::setVariable("cStSH", Value(stSH));
  lang::setVariable("cRechNr", Value(std::string()));
  table::selectArea(buch.number());
  buchAdd("", varText("cSoll"), verband, varZahl("nBetrag"), "", 0, texte(), "", 0);
}

}  // namespace

bool DSG_verbuch() {
  table::WorkArea& r = satz::areaOf("RECH", "DSG_VERBUCH");
  table::WorkArea& z = satz::areaOf("ZWI", "DSG_VERBUCH");
  const std::vector<Zeile> liste = zeilenLesen();
  QxProgressStart("FI KZ PROGRESS", "Verband Zahlungen");
  QxProgressSet(static_cast<double>(z.lastRec()), "Verbuche Verbandzahlungen");
  lang::setVariable("cSplitNr", Value(std::string()));
  // every item locked in record order and read again
  table::selectArea(r.number());
  std::vector<std::uint32_t> gesperrt;
  auto freigeben = [&] {
    for (std::uint32_t n : gesperrt)
      if (r.isLocked(n)) r.runlock(n);
    gesperrt.clear();
  };
  std::string nichtOffen;
  std::vector<Zeile> buchbar;
  for (const Zeile& l : liste) {
    if (l.satz > r.lastRec()) continue;  // no longer there: passed over
    r.goTo(l.satz);
    if (!r.isLocked(l.satz) && !r.rlock(l.satz) && !satzlock()) continue;
    if (r.isLocked(l.satz)) gesperrt.push_back(l.satz);
  }
  r.refresh();
  for (const Zeile& l : liste) {
    if (l.satz > r.lastRec()) continue;
    r.goTo(l.satz);
    if (!nimmtZeile(r, l)) {
      if (nichtOffen.empty()) nichtOffen = textutil::trim(feld(r, "NUMMER"));
      if (nichtOffen.empty()) nichtOffen = std::to_string(l.satz);
      continue;
    }
    buchbar.push_back(l);
  }
  if (!nichtOffen.empty()) {
    freigeben();
    QxProgressENDE();
    hinweis("Der Posten " + nichtOffen + " ist inzwischen nicht mehr so weit offen; es wurde nichts gebucht.");
    return false;
  }
  // the unit: every line with what follows from it
  bool skontoFehler = false, gut = false;
  std::string letzte;
  {
    BuchungsGruppe gruppe;
    for (const Zeile& l : buchbar) {
      QxProgressLauf();
      table::selectArea(r.number());
      r.goTo(l.satz);
      letzte = feld(r, "NUMMER");
      zeilePlanen(r, l, skontoFehler);
    }
    schlussPlanen(letzte);
    gut = gruppe.schreiben();
  }
  freigeben();
  QxProgressENDE();
  lang::setVariable("cRechNr", Value(std::string()));
  lang::setVariable("cKST", Value(std::string()));
  varSetzen("n_lkey", Value(0));
  table::selectArea(satz::areaOf("BUCH", "DSG_VERBUCH").number());
  // messages once nothing is locked any more
  if (skontoFehler) menue("FI FALSCHE SKO");
  // too many items for one unit: nothing was written; the clerk learns how
  // many fit and goes back to the form to book them in parts
  if (const GruppeZuGross zg = buchGruppeZuGross(); !gut && zg.zeilen > 0) {
    const std::size_t posten = buchbar.size() * zg.hoechstens / zg.zeilen;
    hinweis("Verbandzahlung " + textutil::trim(varText("cBelNr")) + ": " + std::to_string(buchbar.size()) +
            " Posten sind zu viele f\x81r eine Buchung; h\x94" "chstens etwa " + std::to_string(posten) +
            " Posten je Zahlung. Es wurde nichts gebucht: bitte die Zahlung aufteilen.");
    return false;
  }
  // a unit refused whole, or left in flight for the next booking to
  // finish: either way the run ends, so nothing is booked twice
  if (!gut) hinweis("Verbandzahlung " + textutil::trim(varText("cBelNr")) + ": " + buchAddFehler());
  return true;
}

}  // namespace qx::fibu

QX_FUNCTION(DSG_verbuch) {
  qx::fibu::DSG_verbuch();
  return qx::lang::Value();
}
