// The posting of a payment run (KZ_Verbuchen): every line of the work
// table SZAHL becomes journal lines (offset, payment, discount, exchange
// difference), a payment-history line and the paid parts of its open item;
// settled items move to the archive, each posted line is copied to QXUML.
// Before anything is posted the offset check (PruefAusgleich) nets each
// payee's credit notes against his invoices.  KZ_LoeschAll deletes every
// line and frees its item; KZ_BuchUml2 posts the collective transit lines
// of one payment number.
//
// A line is posted as one unit (BuchungsGruppe): its journal lines with
// the item's paid parts, the history line, the item's move to the archive,
// its copy in QXUML and its own mark BUCHRECNO, so that a kill at any write
// leaves the line whole or untouched, and the next booking finishes a unit
// left in flight.  Before its first booking the line is marked -1 under its
// lock (written through); its bookings carry the line's identity ("ZL" +
// kind + SATZNR + document number) in the second booking text.  A rerun
// first finishes what the journal's intent file holds, then passes over
// the lines marked as posted; a line still marked -1 is looked up in the
// journal by its identity and counts as posted when it is there.  The
// transit lines of one payment number are a unit of their own, identified
// by bank and payment number, posted after the number's last line.
//
// The marker 999999999.99 in AUSGL is never booked or added to an item.
// An exchange difference whose currency names no gain or loss account is
// not booked, stays open on the item and is named in the error log.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/zahlung/sepa.h"
#include "qxfibu/zahlung/zahllauf.h"
#include "qxfibu/zahlung/zahlung.h"

namespace qx::fibu::zahllauf {

using lang::Value;

namespace {

using textutil::trim;

// The mark of a posted line that booked no journal line of its own.
constexpr double kOhneZeile = 999999;

Value menue(const std::string& maske) {
  if (lang::isFunction("QXMENU")) return lang::callFunction("QXMENU", {Value(maske)});
  return Value();
}

std::string art() { return trim(textVar("cBuchArt")); }

// The voucher date the posting proposes: the clerk's working date datum
// (YYYYMMDD) where it lies in the booking period (YYYYMM, month 13 the
// year's December), else the period's day nearest it: its last day for a
// later working date, its first for an earlier one.
std::string belegdatumVorschlag(const std::string& datum, const std::string& periode) {
  if (datum.size() != 8 || periode.size() != 6 || periode.find_first_not_of("0123456789") != std::string::npos)
    return datum;
  const std::string monat = periode.substr(4, 2) == "13" ? periode.substr(0, 4) + "12" : periode;
  const int m = std::atoi(monat.c_str() + 4);
  if (m < 1 || m > 12) return datum;
  if (datum.compare(0, 6, monat) < 0) return monat + "01";
  if (datum.compare(0, 6, monat) == 0) return datum;
  using namespace std::chrono;
  const unsigned tag =
      static_cast<unsigned>(year_month_day_last(year(std::atoi(monat.substr(0, 4).c_str())) / month(m) / last).day());
  return monat + (tag < 10 ? "0" : "") + std::to_string(tag);
}

// One entry of the transit list.
struct Umlauf {
  std::string seite, konto;
  double betrag = 0;
  std::string text, lfdnr;
};

std::string umlaufKennung(const std::string& lfdnr) { return "ZLU" + pad(textVar("cBank"), 7) + pad(lfdnr, 12); }

std::string zeilenKennung(table::WorkArea& s) {
  return "ZL" + pad(art(), 2) + feld(s, "SATZNR") + " " + trim(feld(s, "RECH_NR"));
}

}  // namespace

// The text of a booking with the identity as its second text.
std::string mitKennung(const std::string& text, const std::string& kennung) { return pad(text, 30) + kennung; }

// The last journal line whose second text is the identity; 0 when none
// (or the journal keeps no second text).
std::uint32_t imJournal(const std::string& kennung) {
  table::WorkArea* buch = table::areaByAlias("BUCH");
  if (!buch || !buch->fieldPos("BUCH_2TEXT")) return 0;
  table::KeepArea keep;
  const int ord = buch->order();
  const std::uint32_t pos = buch->eof() ? 0 : buch->recno();
  buch->setOrder(0);
  const std::string k = pad(kennung, 30);
  std::uint32_t treffer = 0;
  for (std::uint32_t n = buch->lastRec(); n >= 1 && !treffer; --n) {
    buch->goTo(n);
    if (!buch->deleted() && feld(*buch, "BUCH_2TEXT") == k) treffer = n;
  }
  buch->setOrder(ord);
  if (pos) buch->goTo(pos);
  return treffer;
}

namespace {

// The lines of the table in the posting's order: payment number, payee
// and one-time address (without a second transit account payee and
// address), each group in record order.
std::vector<std::uint32_t> buchungsFolge(table::WorkArea& s, bool mitLfdnr) {
  struct Z {
    std::string key;
    std::uint32_t rec;
  };
  std::vector<Z> z;
  s.setOrder(0);
  for (s.goTop(); !s.eof(); s.skip(1)) {
    if (s.deleted()) continue;
    z.push_back({(mitLfdnr ? feld(s, "LFDNR") : std::string()) + feld(s, "KONTONR") + feld(s, "SAMMKENN"), s.recno()});
  }
  std::stable_sort(z.begin(), z.end(), [](const Z& a, const Z& b) { return a.key < b.key; });
  std::vector<std::uint32_t> r;
  r.reserve(z.size());
  for (const Z& x : z) r.push_back(x.rec);
  return r;
}

// The offset check over the lines in their order (PruefAusgleich).
bool ausgleichPruefen(table::WorkArea& s, const std::vector<std::uint32_t>& zeilen) {
  if (!leer(textVar("cVerband"))) return true;
  bool ok = true;
  std::size_t i = 0;
  while (i < zeilen.size()) {
    s.goTo(zeilen[i]);
    const std::string payee = feld(s, "KONTONR") + feld(s, "SAMMKENN");
    std::size_t j = i;
    double zahlungen = 0, gut = 0, fwGut = 0;
    for (; j < zeilen.size(); ++j) {
      s.goTo(zeilen[j]);
      if (feld(s, "KONTONR") + feld(s, "SAMMKENN") != payee) break;
      const double z = zahl(s, "ZAHLUNG");
      if (z > 0) {
        zahlungen = chck(zahlungen + z);
        geld(s, "AUSGL", 0);
        geld(s, "FW_AUSGL", 0);
      } else {
        gut = chck(gut - z);
        fwGut = chck(fwGut - zahl(s, "FW_ZAHLUNG"));
        geld(s, "AUSGL", -z);
        geld(s, "FW_AUSGL", -zahl(s, "FW_ZAHLUNG"));
      }
    }
    if (gut > 0) {
      double rest = gut, fwRest = fwGut;
      for (std::size_t k = i; k < j; ++k) {
        s.goTo(zeilen[k]);
        if (gut > zahlungen) {
          geld(s, "AUSGL", kAusglMarke);
          geld(s, "FW_AUSGL", kAusglMarke);
          ok = false;
          continue;
        }
        const double z = zahl(s, "ZAHLUNG");
        if (z <= 0 || rest <= 0) continue;
        const double a = std::min(z, rest);
        const double fw = z > rest ? fwRest : zahl(s, "FW_ZAHLUNG");
        geld(s, "AUSGL", a);
        geld(s, "FW_AUSGL", fw);
        rest = chck(rest - a);
        fwRest = chck(fwRest - fw);
      }
    }
    i = j;
  }
  s.flush();
  return ok;
}

// The run's state while it posts.
struct Lauf {
  table::WorkArea& s;
  table::WorkArea& r;
  table::WorkArea* uml;
  std::string kind, rechArt, bank, umlauf2, druck, belNr;
  bool verband = false, fw = false;
  int fehler = 0;
  std::vector<Umlauf> umlauf;
  bool umlaufAusFrueher = false;  // an entry of a line an earlier run posted
};

// The payment line's journal line: kind, debit, credit, text.
struct ZahlZeile {
  std::string art, soll, haben, text;
};
ZahlZeile zahlZeile(const Lauf& l, const std::string& konto, const std::string& zahlKonto, const std::string& lfdnr) {
  if (l.kind == "LD") return {"LD", zahlKonto, konto, "Lastschrift  "};
  const bool scheck = l.druck == "S";
  if (l.kind == "GD") return {"DJ", konto, zahlKonto, scheck ? "Sch-Nr: " + lfdnr : "Gut. Bankeinzug"};
  return {"KZ", konto, zahlKonto, scheck ? "Sch-Nr: " + lfdnr : "Zahlung  #" + lfdnr};
}

enum class Ergebnis { gebucht, ohneSkonto, fehler };

// One line as one unit; SZAHL and RECH on the line and its item.
Ergebnis zeileBuchen(Lauf& l, bool skontoWeg, Umlauf* eintrag) {
  table::WorkArea& s = l.s;
  table::WorkArea& r = l.r;
  const std::string kennung = zeilenKennung(s);
  double zahlung = zahl(s, "ZAHLUNG"), fwZahlung = zahl(s, "FW_ZAHLUNG");
  double skonto = skontoWeg ? 0 : zahl(s, "SKONTO"), fwSkonto = skontoWeg ? 0 : zahl(s, "FW_SKONTO");
  double ausgl = zahl(s, "AUSGL"), fwAusgl = zahl(s, "FW_AUSGL");
  // the marker is no amount: never booked, never added to the item
  if (istMarke(ausgl) || ausgl < 0) ausgl = 0, fwAusgl = 0;
  if (istMarke(fwAusgl)) fwAusgl = 0;
  const double kursdif = zahl(s, "KURSDIF");
  const bool rechnung = feld(r, "FART") == "R";
  const double faktor = rechnung ? 1 : -1;
  std::string zahlKonto = feld(s, "UML_KTO");
  if (leer(zahlKonto)) zahlKonto = feld(s, "BANK_KTO");
  if (leer(zahlKonto)) zahlKonto = l.bank;
  const std::string konto = feld(s, "KONTONR");
  const std::string lfdnr = feld(s, "LFDNR");
  lang::setVariable("cKontoNr", Value(konto));
  lang::setVariable("cRechNr", Value(feld(r, "NUMMER")));
  lang::setVariable("cBelNr", Value(leer(l.belNr) ? feld(r, "NUMMER") : l.belNr));
  lang::setVariable("cRechFArt", Value(feld(r, "FART")));
  const Value wk = lang::callFunction("FwRechKode", {});
  const std::string waehrung = wk.isText() ? wk.text() : std::string();

  const bool ausglZeile = ausgl > 0;
  if (ausglZeile && zahlung > 0) {
    zahlung = chck(zahlung - ausgl);
    fwZahlung = chck(fwZahlung - fwAusgl);
  }
  const bool zahlZeileDa = (zahlung > 0 || (l.verband && zahlung != 0));
  const bool skontoZeile = chck(skonto) != 0 && (zahlung != 0 || ausgl > 0);
  // the exchange difference
  std::string kursKonto, kursText;
  double kursBetrag = 0;
  if (chck(kursdif) != 0) {
    kursBetrag = chck(kursdif * faktor);
    const WaehrungsKonten k = waehrungsKonten(feld(r, "FW_KODE"));
    kursKonto = kursBetrag > 0 ? k.gewinn : k.verlust;
    kursText = kursBetrag > 0 ? "Kurs-Gewinn" : "Kurs-Verlust";
    if (leer(kursKonto)) {
      QxError("F\x81r die W\x84hrung " + trim(feld(r, "FW_KODE")) + " ist kein " +
              (kursBetrag > 0 ? "Kursgewinn" : "Kursverlust") + "konto hinterlegt; die Kursdifferenz von " +
              trim(feld(r, "NUMMER")) + " wurde nicht gebucht.");
      kursBetrag = 0;
    }
  }

  // the item locked and read again; its new values planned
  table::selectArea(r.number());
  if (!satzlock()) return Ergebnis::fehler;
  r.goTo(r.recno());
  std::vector<std::pair<std::string, Value>> werte;
  double bisZahl = zahl(r, "BIS_ZAHL"), bisSkonto = zahl(r, "BIS_SKONTO"), bisGut = zahl(r, "BIS_GUT"),
         bisSons = zahl(r, "BIS_SONS");
  double fwBisZah = zahl(r, "FW_BIS_ZAH"), fwBisSko = zahl(r, "FW_BIS_SKO"), fwBisSon = zahl(r, "FW_BIS_SON");
  if (ausglZeile) {
    bisGut = chck(bisGut + ausgl);
    if (l.fw) fwBisSon = chck(fwBisSon + fwAusgl);
  }
  if (kursBetrag != 0) bisSons = chck(bisSons + kursdif);
  if (zahlung > 0 || (zahlung == 0 && ausgl > 0 && skonto != 0) || (zahlung < 0 && l.verband)) {
    bisZahl = chck(bisZahl + std::fabs(zahlung));
    bisSkonto = chck(bisSkonto + std::fabs(skonto));
    if (l.fw) {
      fwBisZah = chck(fwBisZah + std::fabs(fwZahlung));
      fwBisSko = chck(fwBisSko + std::fabs(fwSkonto));
    }
  } else if (zahlung < 0) {
    bisSkonto = chck(bisSkonto + std::fabs(skonto));
    if (l.fw) fwBisSko = chck(fwBisSko + std::fabs(fwSkonto));
  }
  werte = {{"BIS_ZAHL", geldWert(bisZahl)},     {"BIS_SKONTO", geldWert(bisSkonto)}, {"BIS_GUT", geldWert(bisGut)},
           {"BIS_SONS", geldWert(bisSons)},     {"FW_BIS_ZAH", geldWert(fwBisZah)},  {"FW_BIS_SKO", geldWert(fwBisSko)},
           {"FW_BIS_SON", geldWert(fwBisSon)},  {"RSACHBE", Value(std::string(" "))}};
  const bool erledigt = chck(zahl(r, "BETRAG") - (bisZahl + bisSkonto + bisGut + bisSons)) == 0;

  BuchungsFolgen f;
  f.historie(std::fabs(zahlung), std::fabs(skonto), ausgl, 0, lfdnr, &l.bank);
  f.aendern(r, werte, "QXRECH.DBF", "A",
            "Rg./Gut " + feld(r, "FART") + " " + feld(r, "NUMMER") + " KTO " + feld(r, "KONTONR"));
  if (erledigt)
    f.verschieben(r, satz::areaOf("SPLIT", "KZ_VERBUCHEN"), satz::areaOf("ALTR", "KZ_VERBUCHEN"),
                  satz::areaOf("ALTS", "KZ_VERBUCHEN"), true);
  f.aendern(s, {{"BUCHRECNO", BuchungsFolgen::satzNummer()},
                {"ZAHLUNG", geldWert(zahlung)},
                {"FW_ZAHLUNG", geldWert(fwZahlung)},
                {"SKONTO", geldWert(skonto)},
                {"FW_SKONTO", geldWert(fwSkonto)}});
  if (l.uml && chck(zahlung) != 0) {
    std::vector<std::pair<std::string, Value>> kopie;
    for (const char* n : {"SATZNR", "KONTONR", "SUCHKODE", "RECH_NR", "RECHART", "SAMMKENN", "BANK_KTO", "UML_KTO",
                          "VERBAND", "RABATT", "FW_RABATT", "KURSDIF", "AUSGL", "FW_AUSGL", "LFDNR"})
      kopie.emplace_back(n, s.get(n));
    kopie.emplace_back("ZAHLUNG", geldWert(zahlung));
    kopie.emplace_back("FW_ZAHLUNG", geldWert(fwZahlung));
    kopie.emplace_back("SKONTO", geldWert(skonto));
    kopie.emplace_back("FW_SKONTO", geldWert(fwSkonto));
    kopie.emplace_back("BUCHRECNO", BuchungsFolgen::satzNummer());
    kopie.emplace_back("PERIODE", Value(textVar("cPeriode")));
    kopie.emplace_back("BUCHART", Value(l.kind));
    kopie.emplace_back("SACHBE", Value(satz::publicText("cp_sbnr")));
    kopie.emplace_back("BUCH_DAT", Value(textVar("cBelDat")));
    f.anhaengen(*l.uml, kopie);
  }

  // the bookings, one unit with the follow-ups; the follow-ups go with the
  // payment, else with the offset, else with the discount
  const char anker = zahlZeileDa ? 'Z' : ausglZeile ? 'A' : skontoZeile ? 'S' : 0;
  bool ok = true;
  {
    BuchungsGruppe gruppe;
    table::WorkArea& buch = satz::areaOf("BUCH", "KZ_VERBUCHEN");
    auto buchen = [&](char was, std::string_view a, std::string_view soll, std::string_view haben, double betrag,
                      const std::string& text, double fwBetrag) {
      if (anker == was) folgenGeben(f);
      table::selectArea(buch.number());
      return buchAdd(a, soll, haben, betrag, "", 0, mitKennung(text, kennung), waehrung, fwBetrag);
    };
    if (ausglZeile)
      ok = buchen('A', l.rechArt + (rechnung ? "A" : "B"), "", "", ausgl,
                  (rechnung ? "Rg-Ausgleich KTO " : "GutAusgleich KTO ") + konto, fwAusgl);
    if (ok && zahlZeileDa) {
      const ZahlZeile z = zahlZeile(l, konto, zahlKonto, lfdnr);
      ok = buchen('Z', z.art, z.soll, z.haben, zahlung, z.text, fwZahlung);
      if (ok && eintrag)
        *eintrag = {l.kind == "LD" ? "H" : "S", zahlKonto, zahlung,
                    feld(s, "KONTONR") + " " + feld(r, "SUCHKODE"), lfdnr};
    }
    if (ok && skontoZeile) {
      if (anker == 'S') folgenGeben(f);
      table::selectArea(r.number());
      if (!BuchSkontoSplit(skonto, fwSkonto, "", feld(r, "ART") + "S", mitKennung("Skonto", kennung))) {
        folgenZurueck();
        r.unlock();
        return Ergebnis::ohneSkonto;
      }
    }
    if (ok && kursBetrag != 0) {
      table::selectArea(r.number());
      ok = BuchSplit(kursBetrag, 0, kursKonto, l.rechArt + (rechnung ? "W" : "Q"), mitKennung(kursText, kennung), false,
                     false, 5);
    }
    if (ok && !anker) ok = folgenSchreiben(f, 0);
    if (folgenZurueck()) ok = false;
    if (ok) ok = gruppe.schreiben();
  }
  table::selectArea(r.number());
  r.unlock();
  if (!ok) {
    QxError("Zahlungslauf: die Zahlung " + trim(feld(s, "RECH_NR")) + " KTO " + trim(konto) +
            " wurde nicht gebucht: " + buchAddFehler());
    return Ergebnis::fehler;
  }
  return Ergebnis::gebucht;
}

bool umlaufBuchen(std::vector<Umlauf>& liste) {
  if (liste.empty()) return false;
  const std::string umlauf2 = textVar("cUmlauf2");
  const std::string kennung = umlaufKennung(liste.front().lfdnr);
  const Value stSH = varWert("cStSH"), buchArt = varWert("cBuchArt"), belNr = varWert("cBelNr"),
              splitNr = varWert("cSplitNr"), rechNr = varWert("cRechNr");
  const bool mehr = liste.size() > 1;
  lang::setVariable("cBuchArt", Value(std::string("B")));
  lang::setVariable("cBelNr", Value(liste.front().lfdnr));
  lang::setVariable("cRechNr", Value(std::string()));
  lang::setVariable("cSplitNr", Value(std::string(mehr ? "START" : "")));
  bool ok = true;
  {
    BuchungsGruppe gruppe;
    table::WorkArea& buch = satz::areaOf("BUCH", "KZ_BUCHUML2");
    double summe = 0;
    for (const Umlauf& e : liste) {
      if (!ok) break;
      table::selectArea(buch.number());
      const bool soll = e.seite == "S";
      lang::setVariable("cStSH", Value(std::string(soll ? "S" : "H")));
      ok = buchAdd(mehr ? " Y" : "B", soll ? e.konto : umlauf2, soll ? umlauf2 : e.konto, e.betrag, "", 0,
                   mitKennung(e.text, kennung), "", 0, mehr ? (soll ? "S-" : "H-") : "SH");
      summe = chck(summe + e.betrag);
    }
    if (ok && mehr) {
      const bool soll = liste.front().seite == "S";
      lang::setVariable("cStSH", Value(std::string(soll ? "H" : "S")));
      table::selectArea(buch.number());
      ok = buchAdd("B", soll ? "" : umlauf2, soll ? umlauf2 : "", summe, "", 0, mitKennung(liste.front().text, kennung),
                   "", 0, soll ? "H" : "S");
    }
    if (ok) ok = gruppe.schreiben();
  }
  if (!ok)
    QxError("Zahlungslauf: die Sammelbuchung des Umlaufs " + trim(liste.front().lfdnr) +
            " wurde nicht gebucht: " + buchAddFehler());
  lang::setVariable("cStSH", stSH);
  lang::setVariable("cBuchArt", buchArt);
  lang::setVariable("cBelNr", belNr);
  lang::setVariable("cSplitNr", splitNr);
  lang::setVariable("cRechNr", rechNr);
  liste.clear();
  if (table::WorkArea* s = table::areaByAlias("SZAHL")) table::selectArea(s->number());
  return ok;
}

// The transit list of the payment number: posted unless a run before
// posted it already (its lines stand in the journal).
void umlaufAbschliessen(Lauf& l) {
  if (l.umlauf.empty()) return;
  if (l.umlaufAusFrueher && imJournal(umlaufKennung(l.umlauf.front().lfdnr))) l.umlauf.clear();
  else if (!umlaufBuchen(l.umlauf)) ++l.fehler;
  l.umlauf.clear();
  l.umlaufAusFrueher = false;
}

// The open items at the run's first item, in the company's order.
void rechPositionieren(table::WorkArea& r) {
  table::selectArea(r.number());
  Value firma;
  lang::tryGetVariable("aINIFirma", firma);
  const Value v = firma.isArray() ? INIFind(firma, Value("ZAHLUNGEN"), "SORTIERUNG") : Value();
  r.setOrder(v.isText() && trim(v.text()) == "KONTONR" ? 2 : 5);
  r.seek(Value(textVar("cRechArt")));
}

void setzeMarke(table::WorkArea& s, double wert) {
  table::selectArea(s.number());
  if (!s.isLocked(s.recno()) && !satzlock()) return;
  geld(s, "BUCHRECNO", wert);
  s.unlock();
  s.flush();
}

}  // namespace

bool PruefAusgleich() {
  table::WorkArea& s = satz::current("PRUEFAUSGLEICH");
  std::vector<std::uint32_t> zeilen;
  for (s.goTop(); !s.eof(); s.skip(1))
    if (!s.deleted()) zeilen.push_back(s.recno());
  const bool ok = ausgleichPruefen(s, zeilen);
  s.goTop();
  return ok;
}

int KZ_Verbuchen() {
  table::WorkArea& s = satz::areaOf("SZAHL", "KZ_VERBUCHEN");
  table::WorkArea& r = satz::areaOf("RECH", "KZ_VERBUCHEN");
  if (!s.fieldPos("BUCHRECNO")) {
    sepa::meldung("Die Zahlungstabelle hat keine Buchungsmarke (BUCHRECNO); bitte den Zahlungslauf neu starten.");
    return 0;
  }
  lang::PrivateScope scope;
  const std::string umlauf2 = textVar("cUmlauf2");
  const bool mitUmlauf2 = !leer(umlauf2);
  lang::declarePrivate("cKTOBank", Value(std::string()));
  lang::declarePrivate("cKontoNr", Value(std::string()));
  lang::declarePrivate("cVerLfdnr", Value(std::string("xx")));
  const Value sicRechFArt = varWert("cRechFArt");
  // 2, 3 the posting's order and the offset check; a run that began to
  // post keeps the offsets it booked
  table::selectArea(s.number());
  std::vector<std::uint32_t> zeilen = buchungsFolge(s, mitUmlauf2);
  bool begonnen = false;
  for (std::uint32_t z : zeilen) {
    s.goTo(z);
    if (zahl(s, "BUCHRECNO") != 0) begonnen = true;
  }
  if (!begonnen && !ausgleichPruefen(s, zeilen)) {
    s.setOrder(1);
    menue("FI KZ FEHL 1");
    return 0;
  }
  // a creditor payment is posted only once its medium is made: the print
  // gives each paid line the number of the cheque or transfer that pays it
  if (!begonnen && art() == "KZ") {
    for (std::uint32_t z : zeilen) {
      s.goTo(z);
      if (!istMarke(zahl(s, "AUSGL")) && chck(zahl(s, "ZAHLUNG")) > 0 && leer(feld(s, "LFDNR"))) {
        s.setOrder(1);
        sepa::meldung("Zahlungen ohne Zahlungsnummer: erst Zahlungsliste und Zahlungstr\x84ger drucken, dann "
                      "verbuchen!");
        return 0;
      }
    }
  }
  // 4 the confirmation, 5 the period lock.  The voucher date the run
  // proposed (the working date) is moved into the booking period first; a
  // date the clerk typed stays as typed.
  if (const std::string bel = trim(textVar("cBelDat")); bel == datkurz(textVar("cp_datum")))
    lang::setVariable("cBelDat", Value(belegdatumVorschlag(bel, trim(textVar("cPeriode")))));
  lang::setVariable("n_lkey", Value(0));
  if (lang::isFunction("QXEMASK")) lang::callFunction("QXEMASK", {Value("FI KZ VERBUCHEN"), Value("Q=27 Q=-9")});
  if (lkey() != -9) {
    s.setOrder(1);
    return 0;
  }
  if (trim(textVar("cSperre")) == "J") {
    menue("FI PER GESPERRT");
    s.setOrder(1);
    return 0;
  }
  // a voucher date outside the booking period only when the clerk says so
  if (!sepa::belegdatumBestaetigt(trim(textVar("cBelDat")), trim(textVar("cPeriode")))) {
    s.setOrder(1);
    return 0;
  }
  const Value sicBelNr = varWert("cBelNr");
  // the table of posted lines, open while lines are posted (a unit left in
  // flight appends its copy there)
  bool umlOffen = false;
  if (!table::areaByAlias("UML")) {
    table::KeepArea keep;
    if (const TabellenDef* d = tabelle("QXUML"); d && !os::exists(firmaVerzeichnis() + d->datei))
      tabelleAnlegen(*d, firmaVerzeichnis());
    opendbf("QXUML", "UML");
    umlOffen = table::areaByAlias("UML") != nullptr;
  }
  // the archive of settled items and the payment history (open in the
  // booking mask; opened here for a run started elsewhere)
  std::vector<std::string> geoeffnet;
  for (auto [name, alias] : {std::pair{"QXALTR", "ALTR"}, std::pair{"QXALTS", "ALTS"}, std::pair{"QXBZAHL", "BZAHL"}})
    if (!table::areaByAlias(alias)) {
      table::KeepArea keep;
      opendbf(name, alias);
      if (table::areaByAlias(alias)) geoeffnet.emplace_back(alias);
    }
  // what a killed run left in the intent file is finished first
  buchAddNachholen();
  Lauf l{s, r, table::areaByAlias("UML"), art(), textVar("cRechArt"), textVar("cBank"), umlauf2, textVar("cDruckArt"),
         textVar("cBelNr"), !leer(textVar("cVerband")), varZahl("CP_FWR") > 0, 0, {}, false};
  // The tables are written through to the disk once per 500 lines, not
  // at every booking: a kill loses nothing made visible, and the intent
  // file finishes a unit in flight.
  struct Festschreiben {
    Value vorher = lang::callFunction("buchAddSync", {Value(false)});
    void jetzt() {
      for (const char* a : {"BUCH", "KTOSUM", "KTO_X", "KENN", "BZAHL", "RECH", "SPLIT", "ALTR", "ALTS", "UML", "SZAHL"})
        if (table::WorkArea* w = table::areaByAlias(a)) w->commit();
    }
    ~Festschreiben() {
      jetzt();
      if (vorher.isLogical()) lang::callFunction("buchAddSync", {vorher});
    }
  } festschreiben;
  std::size_t seitCommit = 0;
  // 6 the progress
  Value fortschritt = QxProgressMini(static_cast<double>(zeilen.size()), "Buche Zahlungen");
  std::string letzteLfdnr = "xx";
  // 7 the lines
  for (std::uint32_t z : zeilen) {
    if (fortschritt.isObject()) {
      const Value n = lang::objectGet(fortschritt, "nAnz2");
      lang::objectSet(fortschritt, "nAnz2", Value(static_cast<long long>((n.isNumber() ? n.asInt() : 0) + 1)));
    }
    table::selectArea(s.number());
    s.goTo(z);
    if (s.deleted()) continue;
    const double marke = zahl(s, "BUCHRECNO");
    if (chck(zahl(s, "ZAHLUNG")) == 0 && marke == 0) continue;
    if (leer(feld(s, "SATZNR"))) continue;
    const std::string lfdnr = feld(s, "LFDNR");
    if (mitUmlauf2 && lfdnr != letzteLfdnr) {
      umlaufAbschliessen(l);
      letzteLfdnr = lfdnr;
      lang::setVariable("cVerLfdnr", Value(lfdnr));
    }
    if (marke > 0) {
      // posted by a run before: its transit entry still counts for its number
      if (mitUmlauf2 && chck(zahl(s, "ZAHLUNG")) != 0 && (zahl(s, "ZAHLUNG") > 0 || l.verband)) {
        std::string zk = feld(s, "UML_KTO");
        if (leer(zk)) zk = feld(s, "BANK_KTO");
        if (leer(zk)) zk = l.bank;
        l.umlauf.push_back({l.kind == "LD" ? "H" : "S", zk, zahl(s, "ZAHLUNG"),
                            feld(s, "KONTONR") + " " + feld(s, "SUCHKODE"), lfdnr});
        l.umlaufAusFrueher = true;
      }
      continue;
    }
    if (marke < 0) {
      // a run before was cut off here: its bookings, when in the journal, stand whole
      if (const std::uint32_t j = imJournal(zeilenKennung(s))) {
        QxError("Zahlungslauf: die Zahlung " + trim(feld(s, "RECH_NR")) + " KTO " + trim(feld(s, "KONTONR")) +
                " war schon gebucht (Journalzeile " + std::to_string(j) + ").");
        setzeMarke(s, j);
        continue;
      }
    }
    // the line's item, unchanged since the selection
    lang::callFunction("go_krech", {});
    const bool passt = !r.eof() && (leer(feld(s, "RECH_NR")) ||
                                    feld(s, "RECHART") + feld(s, "RECH_NR") == feld(r, "ART") + feld(r, "NUMMER")) &&
                       feld(s, "KONTONR") == feld(r, "KONTONR");
    table::selectArea(s.number());
    if (!passt) {
      geld(s, "ZAHLUNG", 0);
      geld(s, "BUCHRECNO", 0);
      s.flush();
      continue;
    }
    setzeMarke(s, -1);
    Umlauf eintrag;
    Ergebnis e = zeileBuchen(l, false, mitUmlauf2 ? &eintrag : nullptr);
    if (e == Ergebnis::ohneSkonto) {
      // the discount is not booked: dropped from the line and its item
      table::selectArea(s.number());
      geld(s, "SKONTO", 0);
      geld(s, "FW_SKONTO", 0);
      s.flush();
      e = zeileBuchen(l, true, mitUmlauf2 ? &eintrag : nullptr);
    }
    table::selectArea(s.number());
    s.goTo(z);
    if (e != Ergebnis::gebucht) {
      ++l.fehler;
      setzeMarke(s, 0);
      continue;
    }
    if (zahl(s, "BUCHRECNO") == 0) setzeMarke(s, kOhneZeile);
    if (mitUmlauf2 && !eintrag.seite.empty()) l.umlauf.push_back(eintrag);
    if (++seitCommit >= 500) {
      festschreiben.jetzt();
      seitCommit = 0;
    }
  }
  // 8 the transit of the last payment number
  if (mitUmlauf2) umlaufAbschliessen(l);
  // 9, 10 the posted lines leave the work table; a line that could not be
  // posted stays for the next run
  table::selectArea(s.number());
  bool alle = l.fehler == 0;
  if (alle) {
    s.zap();
  } else {
    for (s.goTop(); !s.eof(); s.skip(1))
      if (!s.deleted() && (zahl(s, "BUCHRECNO") != 0 || chck(zahl(s, "ZAHLUNG")) == 0)) s.deleteRecord();
  }
  double ges = 0, fwGes = 0;
  for (s.goTop(); !s.eof(); s.skip(1))
    if (!s.deleted()) ges += zahl(s, "ZAHLUNG"), fwGes += zahl(s, "FW_ZAHLUNG");
  s.flush();
  s.setOrder(1);
  lang::setVariable("nGesZahl", geldWert(chck(ges)));
  lang::setVariable("nFwGesZahl", geldWert(chck(fwGes)));
  if (umlOffen) closedbf("UML");
  for (const std::string& a : geoeffnet) closedbf(a);
  if (fortschritt.isObject()) {
    lang::Args keine(nullptr, 0);
    lang::objectCall(fortschritt, "ende", keine);
  }
  // 11, 12 the open items as at the start; the run's values back
  rechPositionieren(r);
  lang::setVariable("cRechFArt", sicRechFArt);
  lang::setVariable("cBelNr", sicBelNr);
  if (!alle)
    sepa::meldung(std::to_string(l.fehler) +
                  " Zahlungen konnten nicht gebucht werden (siehe Fehlerprotokoll); sie bleiben im Zahlungslauf.");
  return 7;
}

void postenFreigeben(table::WorkArea& s) {
  table::WorkArea& r = satz::areaOf("RECH", "KZ_LOESCHALL");
  const std::uint32_t vorher = r.eof() ? 0 : r.recno();
  for (s.goTop(); !s.eof(); s.skip(1)) {
    if (s.deleted()) continue;
    const std::string t = trim(feld(s, "SATZNR"));
    const long n = t.empty() ? 0 : std::atol(t.c_str());
    if (n <= 0 || static_cast<std::uint32_t>(n) > r.lastRec()) continue;
    table::selectArea(r.number());
    r.goTo(static_cast<std::uint32_t>(n));
    if (r.eof() || !satzlock()) continue;
    text(r, "RSACHBE", " ");
    r.unlock();
  }
  if (vorher) r.goTo(vorher);
}

int KZ_LoeschAll() {
  table::WorkArea& s = satz::areaOf("SZAHL", "KZ_LOESCHALL");
  // the question names what goes: every line of the proposal, not the
  // line the list stands on
  const Value a = QxMsgBox("Alle Zahlungen des Vorschlags l\x94schen?", Value("JN"));
  if (!(a.isText() && trim(a.text()).rfind('J', 0) == 0)) return 0;
  postenFreigeben(s);
  table::selectArea(s.number());
  s.zap();
  lang::setVariable("nGesZahl", geldWert(0));
  lang::setVariable("nFwGesZahl", geldWert(0));
  return 7;
}

bool KZ_BuchUml2(lang::Value& liste) {
  std::vector<Umlauf> l;
  if (liste.isArray())
    for (const Value& e : liste.arr().items) {
      if (!e.isArray() || e.arr().items.size() < 5) continue;
      const auto& x = e.arr().items;
      l.push_back({textVon(x[0]), textVon(x[1]), x[2].isNumber() ? x[2].asDouble() : 0, textVon(x[3]), textVon(x[4])});
    }
  if (liste.isArray()) liste.arr().items.clear();
  return umlaufBuchen(l);
}

}  // namespace qx::fibu::zahllauf

namespace {
namespace zl = qx::fibu::zahllauf;
}  // namespace

QX_FUNCTION(PruefAusgleich) { return qx::lang::Value(zl::PruefAusgleich()); }
QX_FUNCTION(KZ_Verbuchen) { return qx::lang::Value(zl::KZ_Verbuchen()); }
QX_FUNCTION(KZ_LoeschAll) { return qx::lang::Value(zl::KZ_LoeschAll()); }
QX_FUNCTION(KZ_BuchUml2) {
  qx::lang::Value l = args[0];
  return qx::lang::Value(zl::KZ_BuchUml2(l));
}
