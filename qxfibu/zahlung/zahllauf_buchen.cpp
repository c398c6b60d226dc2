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
// On the database server the lines go in blocks, each one server
// transaction (ServerBlock below); the transit lines of a number whose
// last line is in the block go with it.
//
// The file in divisions, in this order: the identities of a line's and a
// transit's bookings and their look-up in the journal; the posting's order
// and the offset check; one line posted (zeileBuchen); the transit lines;
// the marks and the server block (ServerBlock); KZ_Verbuchen, the run;
// KZ_LoeschAll and KZ_BuchUml2.
//
// The marker 999999999.99 in AUSGL is never booked or added to an item.
// An exchange difference whose currency names no gain or loss account is
// not booked, stays open on the item and is named in the error log.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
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
#include "platform/lang/error.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/server/hints.h"
#include "platform/server/unit.h"
#include "platform/table/error.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/archiv.h"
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

namespace {
// The last journal line whose second text is each identity (absent when
// none, or when the journal keeps no second text), found in one walk of
// the journal from its end, which stops once every identity is found.
std::map<std::string, std::uint32_t> imJournalAlle(const std::set<std::string>& kennungen) {
  std::map<std::string, std::uint32_t> treffer;
  table::WorkArea* buch = table::areaByAlias("BUCH");
  if (kennungen.empty() || !buch || !buch->fieldPos("BUCH_2TEXT")) return treffer;
  std::map<std::string, std::string> gesucht;  // the second text as stored -> the identity
  for (const std::string& k : kennungen) gesucht.emplace(pad(k, 30), k);
  table::KeepArea keep;
  const int ord = buch->order();
  const std::uint32_t pos = buch->eof() ? 0 : buch->recno();
  buch->setOrder(0);
  for (std::uint32_t n = buch->lastRec(); n >= 1 && treffer.size() < gesucht.size(); --n) {
    buch->goTo(n);
    if (buch->deleted()) continue;
    if (const auto g = gesucht.find(feld(*buch, "BUCH_2TEXT")); g != gesucht.end()) treffer.emplace(g->second, n);
  }
  buch->setOrder(ord);
  if (pos) buch->goTo(pos);
  return treffer;
}
}  // namespace

// The last journal line whose second text is the identity; 0 when none
// (or the journal keeps no second text).
std::uint32_t imJournal(const std::string& kennung) {
  const auto t = imJournalAlle(std::set<std::string>{kennung});
  return t.empty() ? 0 : t.begin()->second;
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

// The payment of the line less its offset, in the home and the foreign
// currency, as the posting books it and leaves it in the line (the marker
// of an offset refused is no amount).
std::pair<double, double> zahlungOhneAusgleich(table::WorkArea& s) {
  double zahlung = zahl(s, "ZAHLUNG"), fwZahlung = zahl(s, "FW_ZAHLUNG");
  double ausgl = zahl(s, "AUSGL"), fwAusgl = zahl(s, "FW_AUSGL");
  if (istMarke(ausgl) || ausgl < 0) ausgl = 0, fwAusgl = 0;
  if (istMarke(fwAusgl)) fwAusgl = 0;
  if (ausgl > 0 && zahlung > 0) {
    zahlung = chck(zahlung - ausgl);
    fwZahlung = chck(fwZahlung - fwAusgl);
  }
  return {zahlung, fwZahlung};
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
  // The lines go in a server block whose commit the work table, in the
  // company folder, cannot join: a posted line's mark and amounts are
  // written after the block's commit (zeileGebucht), not by its bookings.
  bool markenNachCommit = false;
  bool imBlock = false;  // a server block is open: a booking refused half written spoils it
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

// verworfen: refused inside a server block after it began to write, so
// the block stands no more (it is taken back and its lines posted again
// one by one).
enum class Ergebnis { gebucht, ohneSkonto, fehler, verworfen };

// One line as one unit; SZAHL and RECH on the line and its item.  With
// markenNachCommit the line's journal line the mark will name goes to
// *journalZeile (0 when the line booked none of its own).
Ergebnis zeileBuchen(Lauf& l, bool skontoWeg, Umlauf* eintrag, std::uint32_t* journalZeile = nullptr) {
  table::WorkArea& s = l.s;
  table::WorkArea& r = l.r;
  const std::string kennung = zeilenKennung(s);
  const auto [zahlung, fwZahlung] = zahlungOhneAusgleich(s);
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
  if (!(l.markenNachCommit && l.imBlock))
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
    // (in a block the journal's creation lock is held: the group's lines
    // follow its last record, the anchor the offset's line when both are)
    const std::uint32_t zeilen = gruppe.zeilen();
    const std::uint32_t vorher = ok && journalZeile ? buch.lastRec() : 0;
    if (ok) {
      ok = gruppe.schreiben();
      if (!ok && l.imBlock) {
        table::selectArea(r.number());
        r.unlock();
        return Ergebnis::verworfen;
      }
    }
    if (ok && journalZeile && anker)
      *journalZeile = zeilen && buch.lastRec() == vorher + zeilen ? vorher + 1 + (anker == 'Z' && ausglZeile ? 1 : 0)
                                                                  : imJournal(kennung);
  }
  // (in a block the item stays locked to the block's end, as the server
  // holds a record the unit wrote anyway: the locks the block took together
  // as it began stay the area's)
  table::selectArea(r.number());
  if (!l.imBlock) r.unlock();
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
// False when it could not be posted.
bool umlaufAbschliessen(Lauf& l) {
  if (l.umlauf.empty()) return true;
  bool ok = true;
  if (l.umlaufAusFrueher && imJournal(umlaufKennung(l.umlauf.front().lfdnr))) {
    l.umlauf.clear();
  } else if (!umlaufBuchen(l.umlauf)) {
    ++l.fehler;
    ok = false;
  }
  l.umlauf.clear();
  l.umlaufAusFrueher = false;
  return ok;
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

// (a mark that stands already is not written again)
void setzeMarke(table::WorkArea& s, double wert) {
  table::selectArea(s.number());
  if (zahl(s, "BUCHRECNO") == wert) return;
  if (!s.isLocked(s.recno()) && !satzlock()) return;
  geld(s, "BUCHRECNO", wert);
  s.unlock();
  s.flush();
}

// A line a server block posted, after the block's commit (or found in the
// journal after a kill between that commit and this): its mark and the
// payment less its offset, as its bookings leave a line in one unit with
// them.  REQUIRES: the line still holds the payment as it was posted
// (marked -1, not yet written here).
void zeileGebucht(table::WorkArea& s, double marke) {
  const auto [zahlung, fwZahlung] = zahlungOhneAusgleich(s);
  table::selectArea(s.number());
  if (!s.isLocked(s.recno()) && !satzlock()) return;
  geld(s, "BUCHRECNO", marke);
  geld(s, "ZAHLUNG", zahlung);
  geld(s, "FW_ZAHLUNG", fwZahlung);
  s.unlock();
  s.flush();
}

// Do the tables a line writes all live on the database server (the work
// table, which its bookings mark, may stay in the company folder)?
bool alleAmServer(const Lauf& l) {
  for (const char* a : {"BUCH", "KTOSUM", "KTO_X", "RECH", "SPLIT", "ALTR", "ALTS", "BZAHL"}) {
    table::WorkArea* w = table::areaByAlias(a);
    if (!w || !w->server()) return false;
  }
  if (l.uml && !l.uml->server()) return false;
  const table::WorkArea* kenn = table::areaByAlias("KENN");
  return !kenn || kenn->server();
}

// On a company whose tables a line writes live on the database server the
// lines go in blocks: each block of up to kZeilen lines is one server
// transaction, from its first line's first read to its commit, holding the
// journal's creation lock throughout; its lines' bookings open no unit of
// their own inside it.  A kill or a lost connection before the block's
// commit leaves nothing of its lines on the server, after it all of them.
// A line refused before it writes (its item held by another clerk, a
// booking the journal refuses) leaves nothing and the block goes on; one
// refused after it began to write, a statement the server refuses or the
// block's commit refused, takes the block back whole, and its lines are
// posted again one by one, each its own unit as outside a block.  As the
// block begins, the reads its lines will make are named to the server, so
// that they go together.  Where the work table stays in the company folder
// its lines are marked -1 before their bookings and get their marks after
// the block's commit; a kill in between leaves lines marked -1 whose
// bookings the journal shows (the next run finds them by their identity).
class ServerBlock {
 public:
  explicit ServerBlock(bool an) : an_(an) {}
  // The lines a block holds at most.
  static constexpr std::size_t kZeilen = 100;
  bool aktiv() const { return an_; }
  bool offen() const { return unit_.has_value(); }
  // REQUIRES: aktiv(), !offen().  The block begins at index ab of the
  // posting's order zeilen; the work table stands elsewhere afterwards.
  void beginnen(const Lauf& l, const std::vector<std::uint32_t>& zeilen, std::size_t ab) {
    unit_.emplace();
    journal_.emplace(satz::areaOf("BUCH", "KZ_VERBUCHEN"));
    imTeil_.emplace();
    vorauslesen(l, zeilen, ab);
  }
  // Commits the block; false with the server's reason when it could not be
  // committed (and nothing of it stays).
  bool abschliessen(std::string& grund, table::WorkArea& r, table::WorkArea& s) {
    imTeil_.reset();
    journal_.reset();
    const bool gut = unit_->commit(grund);
    unit_.reset();
    r.unlock();
    if (s.server()) s.unlock();
    return gut;
  }
  // The reads and locks of the block's lines named to the server, so that
  // they go in a few round trips: the lines themselves where the work
  // table is on the server (their marks are written in the block), their
  // items (read, locked and read again by each line), the accounts the
  // payments and the transit book on with their totals rows of the
  // period (read, then locked together), and the tables each line appends
  // to, taken for the block's appends.
  void vorauslesen(const Lauf& l, const std::vector<std::uint32_t>& zeilen, std::size_t ab) {
    auto hinweise = [](table::WorkArea* a) { return a ? server::seekHints(a->server()) : nullptr; };
    table::WorkArea& s = l.s;
    std::vector<std::uint32_t> saetze, posten;
    std::vector<std::string> nummern;
    auto konto = [&](const std::string& k) {
      if (const std::string nr = trim(k); !nr.empty() && nr.size() <= 7 &&
                                          std::find(nummern.begin(), nummern.end(), pad(nr, 7)) == nummern.end())
        nummern.push_back(pad(nr, 7));
    };
    for (std::size_t i = ab; i < zeilen.size() && posten.size() < kZeilen; ++i) {
      s.goTo(zeilen[i]);
      if (s.deleted() || zahl(s, "BUCHRECNO") > 0 || chck(zahl(s, "ZAHLUNG")) == 0) continue;
      const std::string t = trim(feld(s, "SATZNR"));
      const long n = t.empty() ? 0 : std::atol(t.c_str());
      if (n <= 0) continue;
      saetze.push_back(zeilen[i]);
      posten.push_back(static_cast<std::uint32_t>(n));
      konto(feld(s, "KONTONR"));
      konto(!leer(feld(s, "UML_KTO")) ? feld(s, "UML_KTO") : !leer(feld(s, "BANK_KTO")) ? feld(s, "BANK_KTO") : l.bank);
    }
    if (!leer(l.umlauf2)) konto(l.umlauf2);
    // (read first: the locks are taken together only for a table the
    // block's transaction has used already)
    auto sperren = [&](table::WorkArea& a, const std::vector<std::uint32_t>& nr) {
      if (server::SeekHints* h = hinweise(&a)) {
        h->willRead(nr);
        h->willLockRecords(nr);
      }
    };
    if (s.server()) sperren(s, saetze);
    sperren(l.r, posten);
    // (each item paid in full moves to the archive, which is first sought
    // by its key: the keys are looked up together, and a key the archive
    // lacks costs its seek no trip; the block holds the items' locks, under
    // which their keys are archived)
    if (table::WorkArea* altr = table::areaByAlias("ALTR"); altr && l.r.server())
      if (server::SeekHints* h = hinweise(altr)) {
        std::vector<Value> schluessel;
        for (const std::uint32_t n : posten) {
          l.r.goTo(n);
          if (!l.r.eof() && !l.r.deleted()) schluessel.emplace_back(postenKey(l.r));
        }
        h->willLookUp(altr->orderName(1), schluessel);
      }
    for (const char* a : {"BUCH", "KTO_X", "BZAHL", "ALTR", "ALTS"})
      if (server::SeekHints* h = hinweise(table::areaByAlias(a))) h->willAppendInUnit();
    if (server::SeekHints* h = hinweise(l.uml)) h->willAppendInUnit();
    table::WorkArea* kto = table::areaByAlias("KTO");
    table::WorkArea* ktosum = table::areaByAlias("KTOSUM");
    server::SeekHints* hk = hinweise(kto);
    server::SeekHints* hs = hinweise(ktosum);
    if (!hk || !hs || nummern.empty()) return;
    const std::string periode = pad(textVar("cPeriode"), 6);
    std::vector<Value> konten, summen;
    for (const std::string& nr : nummern) {
      konten.emplace_back(nr);
      summen.emplace_back(periode + nr);
    }
    hk->willSeek(kto->orderName(1), konten);
    hs->willSeek(ktosum->orderName(1), summen);
    hs->sendHints();
    hs->willLock(ktosum->orderName(1), summen);
  }
  // The open block taken back whole.
  void verwerfen(table::WorkArea& r, table::WorkArea& s) {
    imTeil_.reset();
    journal_.reset();
    unit_.reset();
    r.unlock();
    if (s.server()) s.unlock();
  }

 private:
  bool an_;
  // (the journal's lock ends before the block, the bookings' part first)
  std::optional<server::Unit> unit_;
  std::optional<JournalBlock> journal_;
  std::optional<ImTeilDesAufrufers> imTeil_;
};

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
  // file finishes a unit in flight.  (A table on the database server has
  // its bookings committed by their units: its pending write goes, and its
  // record is not read again as the commit of a work area would read it.)
  struct Festschreiben {
    Value vorher = lang::callFunction("buchAddSync", {Value(false)});
    void jetzt() {
      for (const char* a : {"BUCH", "KTOSUM", "KTO_X", "KENN", "BZAHL", "RECH", "SPLIT", "ALTR", "ALTS", "UML", "SZAHL"})
        if (table::WorkArea* w = table::areaByAlias(a)) {
          if (w->server()) w->flush();
          else w->commit();
        }
    }
    ~Festschreiben() {
      jetzt();
      if (vorher.isLogical()) lang::callFunction("buchAddSync", {vorher});
    }
  } festschreiben;
  std::size_t seitCommit = 0;
  // The lines a run before left marked -1 whose bookings stand in the
  // journal (looked up together, in one walk of the journal).
  std::map<std::uint32_t, std::uint32_t> frueherGebucht;
  {
    std::map<std::uint32_t, std::string> offen;
    std::set<std::string> kennungen;
    for (std::uint32_t z : zeilen) {
      s.goTo(z);
      if (!s.deleted() && zahl(s, "BUCHRECNO") < 0) kennungen.insert(offen[z] = zeilenKennung(s));
    }
    const std::map<std::string, std::uint32_t> j = imJournalAlle(kennungen);
    for (const auto& [z, k] : offen)
      if (const auto t = j.find(k); t != j.end()) frueherGebucht.emplace(z, t->second);
  }
  ServerBlock block(alleAmServer(l));
  l.markenNachCommit = block.aktiv() && !s.server();
  // the lines the open block posted, with the journal lines their marks
  // name, written after its commit (markenNachCommit)
  std::vector<std::pair<std::uint32_t, std::uint32_t>> nachCommit;
  std::size_t imBlock = 0;     // lines posted in the open block
  std::size_t einzelnBis = 0;  // the lines before this one go one by one (a block taken back)
  // What the run held as the open block began: a block taken back starts
  // again from there.
  struct Anfang {
    std::size_t zeile = 0;
    int fehler = 0;
    std::vector<Umlauf> umlauf;
    bool umlaufAusFrueher = false;
    std::string letzteLfdnr;
    // (the posting's variables, which a booking cut off by the server's
    // refusal may leave as it set them)
    std::vector<std::pair<std::string, Value>> variablen;
  } anfang;
  const auto variablen = [] {
    std::vector<std::pair<std::string, Value>> v;
    for (const char* n : {"cVerLfdnr", "cStSH", "cBuchArt", "cBelNr", "cSplitNr", "cRechNr", "cKontoNr", "cRechFArt"})
      v.emplace_back(n, varWert(n));
    return v;
  };
  // 6 the progress
  Value fortschritt = QxProgressMini(static_cast<double>(zeilen.size()), "Buche Zahlungen");
  std::string letzteLfdnr = "xx";
  // The open block committed and its lines' marks written after it; false
  // when the server refused the commit (and nothing of the block stays).
  auto blockSchliessen = [&] {
    if (!block.offen()) return true;
    l.imBlock = false;
    std::string grund;
    if (!block.abschliessen(grund, r, s)) return false;
    if (l.markenNachCommit)
      for (const auto& [z, j] : nachCommit) {
        s.goTo(z);
        zeileGebucht(s, j ? j : kOhneZeile);
      }
    nachCommit.clear();
    imBlock = 0;
    return true;
  };
  // The open block taken back: the run as it began, its lines up to the
  // one at index bis (that one included) to go one by one; the index to
  // go on with.
  auto blockZuruecknehmen = [&](std::size_t bis) {
    block.verwerfen(r, s);
    l.imBlock = false;
    nachCommit.clear();
    imBlock = 0;
    l.fehler = anfang.fehler;
    l.umlauf = anfang.umlauf;
    l.umlaufAusFrueher = anfang.umlaufAusFrueher;
    letzteLfdnr = anfang.letzteLfdnr;
    for (const auto& [n, v] : anfang.variablen) lang::setVariable(n, v);
    einzelnBis = bis + 1;
    return anfang.zeile;
  };
  enum class Weiter { ja, blockWeg };
  // The line z at index i of the posting's order.
  auto zeileVerbuchen = [&](std::uint32_t z, std::size_t i) {
    table::selectArea(s.number());
    s.goTo(z);
    if (s.deleted()) return Weiter::ja;
    double marke = zahl(s, "BUCHRECNO");
    if (chck(zahl(s, "ZAHLUNG")) == 0 && marke == 0) return Weiter::ja;
    if (leer(feld(s, "SATZNR"))) return Weiter::ja;
    if (block.aktiv() && !block.offen() && i >= einzelnBis) {
      block.beginnen(l, zeilen, i);
      l.imBlock = true;
      anfang = {i, l.fehler, l.umlauf, l.umlaufAusFrueher, letzteLfdnr, variablen()};
      table::selectArea(s.number());
      s.goTo(z);
    }
    const std::string lfdnr = feld(s, "LFDNR");
    if (mitUmlauf2 && lfdnr != letzteLfdnr) {
      if (!umlaufAbschliessen(l) && l.imBlock) return Weiter::blockWeg;
      letzteLfdnr = lfdnr;
      lang::setVariable("cVerLfdnr", Value(lfdnr));
      table::selectArea(s.number());
      s.goTo(z);
    }
    if (marke < 0) {
      // a run before was cut off here: its bookings, when in the journal,
      // stand whole; the line is marked as its bookings would have left it
      if (const auto j = frueherGebucht.find(z); j != frueherGebucht.end()) {
        QxError("Zahlungslauf: die Zahlung " + trim(feld(s, "RECH_NR")) + " KTO " + trim(feld(s, "KONTONR")) +
                " war schon gebucht (Journalzeile " + std::to_string(j->second) + ").");
        zeileGebucht(s, j->second);
        marke = j->second;
      }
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
      return Weiter::ja;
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
      return Weiter::ja;
    }
    // (in a block whose marks go with its bookings the line is marked by
    // them alone, a kill before the commit leaves it unmarked; it is
    // locked for them to the block's end, as the block took it)
    if (!(l.imBlock && !l.markenNachCommit)) setzeMarke(s, -1);
    else if (!s.isLocked(s.recno()) && !satzlock()) {
      ++l.fehler;
      return Weiter::ja;
    }
    Umlauf eintrag;
    std::uint32_t journalZeile = 0;
    std::uint32_t* jz = l.imBlock && l.markenNachCommit ? &journalZeile : nullptr;
    Ergebnis e = zeileBuchen(l, false, mitUmlauf2 ? &eintrag : nullptr, jz);
    if (e == Ergebnis::ohneSkonto) {
      // the discount is not booked: dropped from the line and its item
      table::selectArea(s.number());
      geld(s, "SKONTO", 0);
      geld(s, "FW_SKONTO", 0);
      s.flush();
      e = zeileBuchen(l, true, mitUmlauf2 ? &eintrag : nullptr, jz);
    }
    if (e == Ergebnis::verworfen) return Weiter::blockWeg;
    table::selectArea(s.number());
    s.goTo(z);
    if (e != Ergebnis::gebucht) {
      ++l.fehler;
      setzeMarke(s, 0);
      return Weiter::ja;
    }
    if (jz) nachCommit.emplace_back(z, journalZeile);
    else if (zahl(s, "BUCHRECNO") == 0) setzeMarke(s, kOhneZeile);
    if (mitUmlauf2 && !eintrag.seite.empty()) l.umlauf.push_back(eintrag);
    if (l.imBlock) ++imBlock;
    return Weiter::ja;
  };
  // 7 the lines
  for (std::size_t i = 0; i < zeilen.size(); ++i) {
    if (fortschritt.isObject()) {
      const Value n = lang::objectGet(fortschritt, "nAnz2");
      lang::objectSet(fortschritt, "nAnz2", Value(static_cast<long long>((n.isNumber() ? n.asInt() : 0) + 1)));
    }
    Weiter w = Weiter::ja;
    try {
      w = zeileVerbuchen(zeilen[i], i);
    } catch (const std::exception& x) {
      // (a statement of the block refused by the server, which a later
      // round trip reports: the block again, line by line)
      const bool vomServer = dynamic_cast<const table::TableError*>(&x) || dynamic_cast<const lang::RuntimeError*>(&x);
      if (!l.imBlock || !vomServer) throw;
      w = Weiter::blockWeg;
    }
    if (w == Weiter::blockWeg || (l.imBlock && server::Unit::spoiled()) ||
        (imBlock >= ServerBlock::kZeilen && !blockSchliessen())) {
      i = blockZuruecknehmen(i);
      if (fortschritt.isObject()) lang::objectSet(fortschritt, "nAnz2", Value(static_cast<long long>(i)));
      --i;
      continue;
    }
    if (++seitCommit >= 500 && !block.offen()) {
      festschreiben.jetzt();
      seitCommit = 0;
    }
  }
  if (!blockSchliessen()) {
    // the last block refused at its commit: its lines again, one by one
    for (std::size_t i = blockZuruecknehmen(zeilen.size() - 1); i < zeilen.size(); ++i) zeileVerbuchen(zeilen[i], i);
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
