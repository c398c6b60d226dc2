// Instalment plans (menu "Z/R"): open invoices of one debtor divided into
// instalment open items.  The clerk chooses the invoices (aRg, through
// Rate_SetRg), sets the plan (re-booking account, plan number, dates,
// terms, number of instalments), reviews the instalments computed into the
// work table RATE and posts the plan: the open amounts re-booked from the
// debtor to the re-booking account, each instalment booked back onto the
// debtor as an open item of its own (terms and tax-key split lines), the
// invoices archived.
//
// The posting is one booking unit (BuchungsGruppe): every journal line with
// its open items, split lines and archive moves, or nothing.  Each invoice
// is locked and its open amount read again before anything is written; an
// amount that changed since it was chosen, a locked or committed period
// refuse the plan.  The split lines of an instalment add up to it: the last
// one takes the cent.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "platform/lang/args.h"
#include "platform/lang/dates.h"
#include "platform/lang/textutil.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/common/temp.h"
#include "qxfibu/kasse/kasse_intern.h"
#include "qxfibu/kasse/rate.h"
#include "qxfibu/kasse/stdbuch.h"
#include "qxfibu/perioden/intern.h"
#include "qxfibu/zahlung/rdif.h"

namespace qx::fibu::kasse {

using lang::Value;

namespace {

// Pads with leading zeros and never cuts: ziffern(7, 4) gives "0007", a number wider than breite
// keeps all its digits.
std::string ziffern(long n, int breite) {
  char b[32];
  std::snprintf(b, sizeof b, "%0*ld", breite, n);
  return b;
}

// Gives a reference to the script variable aRg itself, so a change through it changes the clerk's
// selection. Without the variable a shared empty value stands in; it is no array, so rgElemente()
// then returns null.
Value& rgListe() {
  static Value leer;
  Value* v = lang::variableSlot("aRg");
  return v ? *v : leer;
}

// Null when aRg is no array. The pointer leads into the live array: it must not be used after aRg
// is given another value.
std::vector<Value>* rgElemente() {
  Value& a = rgListe();
  return a.isArray() ? &a.arr().items : nullptr;
}

// Reading past the end, or into something that is no array, gives an empty value, so callers need
// no length check.
const Value& element(const Value& rg, std::size_t i) {
  static const Value leer;
  return rg.isArray() && rg.arr().items.size() > i ? rg.arr().items[i] : leer;
}

// A form of the plan run by name, when it is there; false without it.
bool form(const char* name) {
  if (!lang::isFunction("QXPROJEKT") || !Qxfile(name)) {
    melden(std::string("Programmteil ") + name + " ist nicht vorhanden.");
    return false;
  }
  lang::callFunction("QXPROJEKT", {Value(name)});
  return true;
}

// Plan 7 becomes "RV-0007"; rateBerechnen appends the instalment's number, "RV-0007-01". planDa
// and the seeks for "DRV-" depend on this form.
std::string planNummer(long plan) { return "RV-" + ziffern(plan, 4); }

// Is there an item (open or settled) of the plan number?
bool planDa(long plan) {
  const std::string key = "D" + planNummer(plan);
  for (const char* alias : {"RECH", "ALTR"}) {
    table::WorkArea* a = table::areaByAlias(alias);
    if (!a) continue;
    satz::KeepArea keep;
    // Order and record are noted here and put back before the result is returned, because RECH is
    // also the area the clerk is browsing. An area that stood at its end has no record to return
    // to.
    const int order = a->order();
    const std::uint32_t rec = a->eof() ? 0 : a->recno();
    const Value r = QXSEEK(alias, 1, Value(key));
    // The record found is compared with the key once more, as a beginning only: "DRV-0007" has to
    // match the item "DRV-0007-01".
    const bool da = !(r.isText() && r.text() == kEofMarker) && !a->eof() && feld(*a, "ART").substr(0, 1) == "D" &&
                    (feld(*a, "ART") + feld(*a, "NUMMER")).rfind(key, 0) == 0;
    a->setOrder(order);
    if (rec) a->goTo(rec);
    if (da) return true;
  }
  return false;
}

}  // namespace

// Due date of instalment i, from a document date as YYYYMMDD. Thirty days per instalment choose
// year and month, the day is taken from the document date: 20240315 with i = 2 lands on 14 May and
// gives 20240515. An unreadable date gives eight blanks.
std::string rateFrist(const std::string& belegDatum, int i) {
  const std::int32_t j = lang::stod(belegDatum);
  if (j == 0) return std::string(8, ' ');
  const lang::Ymd ziel = lang::ymdFromJulian(j + 30 * i);
  int tag = std::atoi(belegDatum.substr(6, 2).c_str());
  // a day the month lacks: its last day
  while (tag > 28 && lang::julianFromYmd(ziel.year, ziel.month, tag) == 0) --tag;
  // The day may have been lowered above: 20240131 with i = 3 reaches April, which has no 31st, and
  // gives 20240430.
  return lang::dtos(lang::julianFromYmd(ziel.year, ziel.month, tag));
}

// Divides the total into rounded instalments, the last one being worked out from what the earlier
// ones leave: 100.00 in three gives 33.33, 33.33 and 33.34.
std::vector<double> rateBetraege(double gesamt, int anzahl) {
  std::vector<double> r;
  double summe = 0;
  for (int i = 1; i <= anzahl; ++i) {
    double b = chck(gesamt / anzahl);
    if (i == anzahl && chck(summe) != chck(gesamt)) b = chck(chck(gesamt) - chck(summe));
    else summe += b;
    r.push_back(b);
  }
  return r;
}

// Divides one instalment by percentages; the result has the same order and length as prozente. The
// last share is the remainder and its percentage is not read: 10.00 at three times 33.333 gives
// 3.33, 3.33 and 3.34. A single share therefore takes the whole instalment.
std::vector<double> splitBetraege(double rate, const std::vector<double>& prozente) {
  std::vector<double> r;
  double summe = 0;
  for (std::size_t i = 0; i < prozente.size(); ++i) {
    const double b = i + 1 == prozente.size() ? chck(rate - summe) : chck(rate * 0.01 * prozente[i]);
    summe = chck(summe + b);
    r.push_back(b);
  }
  return r;
}

// Acts on the invoice RECH stands on. Mode 3 only asks whether it is chosen ("OK" or empty text);
// any other mode toggles it, so a second call takes the invoice out again.
Value Rate_SetRg(int nMode) {
  table::WorkArea& rech = satz::areaOf("RECH", "RATE_SETRG");
  std::vector<Value>* rg = rgElemente();
  const long long rec = rech.eof() ? 0 : rech.recno();
  auto stelle = [&]() -> long {
    if (!rg) return -1;
    for (std::size_t i = 0; i < rg->size(); ++i)
      if (element((*rg)[i], 0).asInt() == rec) return static_cast<long>(i);
    return -1;
  };
  if (nMode == 3) return Value(std::string(stelle() >= 0 ? "OK" : ""));
  // Only items with FART "R" can be chosen; ratePosten checks the same again under the lock.
  if (!rg || rec == 0 || feld(rech, "FART") != "R") return Value(0LL);
  if (const long i = stelle(); i >= 0) {
    rg->erase(rg->begin() + i);
    return Value(0LL);
  }
  const std::string konto = feld(rech, "KONTONR") + " " + feld(rech, "SUCHKODE");
  // The first entry fixes the debtor for the whole plan, since the posting uses one account for
  // all invoices. Once the list is empty again, another debtor can be chosen.
  if (!rg->empty() && element((*rg)[0], 1).text() != konto) {
    hinweisBox("Rg. nur von " + element((*rg)[0], 1).text() + " definieren !");
    return Value(0LL);
  }
  // Layout of an entry, read by index elsewhere: 0 record number, 1 account and search code, 2
  // open amount, 3 full amount, 4 invoice number. Element 2 is what ratePosten later compares with
  // the locked record, element 3 is the base of the tax-key percentages.
  rg->push_back(Value::array({Value(rec), Value(konto), geldWert(zahlung::DZ_RDIF(rech)),
                              geldWert(zahl(rech, "BETRAG")), Value(feld(rech, "NUMMER"))}));
  return Value(0LL);
}

// Adds the open amounts as they were when chosen, not as they stand in RECH now; 0 without a
// selection.
double Rate_GesamtBetrag() {
  double s = 0;
  if (const std::vector<Value>* rg = rgElemente())
    for (const Value& e : *rg) s += element(e, 2).asDouble();
  return chck(s);
}

std::string Rate_RechNr() {
  std::string s;
  if (const std::vector<Value>* rg = rgElemente())
    for (const Value& e : *rg) s += element(e, 4).text() + " ";
  return s;
}

// Adds up the instalments not deleted in RATE, 0 when the work table is not open. It moves through
// the whole table, so record and current area are put back for a mask that may be showing them.
double Rate_Summe() {
  table::WorkArea* r = table::areaByAlias("RATE");
  if (!r) return 0;
  table::WorkArea* vorher = table::currentArea();
  const std::uint32_t rec = r->eof() ? 0 : r->recno();
  double s = 0;
  for (r->goTop(); !r->eof(); r->skip(1))
    if (!r->deleted()) s += zahl(*r, "BETRAG");
  // The area stood at its end before: going past the last record restores that state.
  if (rec) r->goTo(rec);
  else r->goBottom(), r->skip(1);
  if (vorher) table::selectArea(vorher->number());
  return chck(s);
}

int RATE_ZKODE() {
  // F7 is this field's own key: the list's last key must not end the mask,
  // so it is cleared, as any other key is, save the mask's two ways out:
  // F10 pressed in this field saves the plan's parameters as in any other
  // field, Esc abandons them.
  const long long taste = lkey();
  if (taste == -9 || taste == kEscTaste) return 0;
  if (taste == -6) {
    satz::KeepArea keep;
    // The choice from the list is taken over only if it was not left with Esc and INFO stands on a
    // record; otherwise cZKode keeps its value.
    table::WorkArea& info = satz::areaOf("INFO", "RATE_ZKODE");
    QXSEEK("INFO", 1, Value("ZK"));
    table::selectArea(info.number());
    rufeWennDa("QXSUCHE", {Value("FI RECH ZKODE"), Value("INFO")});
    if (lkey() != kEscTaste && !info.eof()) setzen("cZKode", Value(pad(feld(info, "KEY1"), 3).substr(0, 3)));
  }
  lang::setVariable("n_lkey", Value(0LL));
  return 0;
}

int RATE_Aendern() {
  // \x84 is the letter ä in the DOS code pages 437 and 850. The escape ends there only because "n"
  // is no hex digit; a following letter a to f would be read as part of it.
  rufeWennDa("QXEMASK", {Value("FI RA AEN"), Value("/ESC=on /T<Raten \x84ndern/T>")});
  return 0;
}

// Puts KTO and, if open, ADR on the debtor and RATE on its first record before the list is
// started.
int Rate_Druck() {
  const std::string konto = textVar("cKontonr");
  QXSEEK("KTO", 2, Value("D" + konto));
  if (table::areaByAlias("ADR")) QXSEEK("ADR", 1, Value(konto));
  table::WorkArea& r = satz::areaOf("RATE", "RATE_DRUCK");
  table::selectArea(r.number());
  r.goTop();
  rufeWennDa("LiLaDruck", {Value("QXLISTERATE.INI"), Value("")});
  return 0;
}

namespace {

// The parameters after the mask: the first refusal's text, "" when none.
std::string parameterFehler() {
  // The checks only read, so the mask can be shown again after a refusal with the clerk's entries
  // unchanged.
  const std::string konto = textutil::trim(textVar("cBuchKonto"));
  if (konto.empty() || !kontoDa(konto)) return "Umbuchungskonto fehlt !";
  if (leerWeiss(textVar("abDatum")) || leerWeiss(textVar("cBelegDatum")) || lang::stod(textutil::trim(textVar("abDatum"))) == 0 ||
      lang::stod(textutil::trim(textVar("cBelegDatum"))) == 0)
    return "Datum ist falsch !";
  const long anz = static_cast<long>(varZahl("nAnz"));
  if (anz < 1 || anz > kRatenHoechstens)
    return "Die Zahl der Raten geht von 1 bis " + std::to_string(kRatenHoechstens) + " !";
  const std::string per = textutil::trim(textVar("cPeriode"));
  // Expects seven characters such as "2024/03" with a month from 1 to 12; ratePosten turns this
  // into "202403".
  if (per.size() != 7 || per[4] != '/' || std::atoi(per.substr(5, 2).c_str()) < 1 ||
      std::atoi(per.substr(5, 2).c_str()) > 12)
    return "Periode ist falsch (JJJJ/MM) !";
  const long plan = static_cast<long>(varZahl("nlfdRateNr"));
  // The upper bound keeps the number within the four digits of planNummer. The range is tested
  // first, so planDa searches only for numbers that fit.
  if (plan < 1 || plan > 9999 || planDa(plan))
    return "Lfd. Nr. " + ziffern(plan, 4) + " Rate ist bereits vorhanden !";
  return {};
}

// Step 9 and 10: the instalments into RATE.
void rateBerechnen() {
  // RECH must stand on the first chosen invoice: account, search code and VNR of every instalment
  // are copied from there. Rate_Def moves it there before the call.
  table::WorkArea& rate = satz::areaOf("RATE", "RATE_DEF");
  table::WorkArea& rech = satz::areaOf("RECH", "RATE_DEF");
  const long plan = static_cast<long>(varZahl("nlfdRateNr"));
  const int anz = static_cast<int>(varZahl("nAnz"));
  const std::string belDat = textutil::trim(textVar("cBelegDatum"));
  const std::vector<double> betraege = rateBetraege(Rate_GesamtBetrag(), anz);
  double summe = 0;
  for (int i = 1; i <= anz; ++i) {
    table::selectArea(rate.number());
    satzadd();
    rate.put("ART", Value("D"));
    rate.put("FART", Value("R"));
    rate.put("NUMMER", Value(planNummer(plan) + "-" + ziffern(i, 2)));
    for (const char* f : {"KONTONR", "SUCHKODE", "VNR"})
      if (feldDa(rech, f)) rate.put(f, rech.get(f));
    rate.put("DATUM", Value(belDat));
    rate.put("SACHBE", Value(satz::publicText("cp_sbnr")));
    geld(rate, "BETRAG", betraege[static_cast<std::size_t>(i - 1)]);
    rate.put("ZKODE", Value(textVar("cZKode")));
    char t[32];
    std::snprintf(t, sizeof t, "%2d. Rate", i);
    rate.put("INFOTEXT", Value(std::string(t)));
    rate.put("FRIST", Value(rateFrist(belDat, i)));
    rate.unlock();
    // nSum leaves out the last instalment: for 100.00 in three it ends at 66.66.
    if (i < anz) summe += betraege[static_cast<std::size_t>(i - 1)];
  }
  lang::setVariable("nSum", Value(chck(summe)));
  rate.commit();
}

// The part of the chosen invoices that falls to one tax key: the amount is collected first, the
// percentage worked out once all invoices are read.
struct Anteil {
  std::string schl;
  double betrag = 0, prozent = 0;
};

// One entry per tax key, in the order first met. That order carries over to prozente and to the
// split amounts, which are matched by index.
void anteilDazu(std::vector<Anteil>& a, const std::string& schl, double betrag) {
  for (Anteil& x : a)
    if (x.schl == schl) {
      x.betrag += betrag;
      return;
    }
  a.push_back({schl, betrag, 0});
}

}  // namespace

// Posts the reviewed plan; returns 7 when it is written, otherwise 0. Everything that can refuse
// the plan early (period, locks, changed amounts) comes before the booking group is begun. RATE
// must be open and aRg filled.
int ratePosten() {
  table::WorkArea* rech = &satz::areaOf("RECH", "RATE_DEF");
  table::WorkArea& split = satz::areaOf("SPLIT", "RATE_DEF");
  table::WorkArea& altr = satz::areaOf("ALTR", "RATE_DEF");
  table::WorkArea& alts = satz::areaOf("ALTS", "RATE_DEF");
  table::WorkArea& rate = satz::areaOf("RATE", "RATE_DEF");
  // A copy, so the loops below all run over the same invoices whatever happens to aRg meanwhile.
  std::vector<Value> rg = rgElemente() ? *rgElemente() : std::vector<Value>{};
  if (rg.empty()) return 0;
  const std::string kontonr = textVar("cKontonr"), buchKonto = textutil::trim(textVar("cBuchKonto"));
  const long plan = static_cast<long>(varZahl("nlfdRateNr"));

  // 12. the tax-key shares of the invoices
  std::vector<Anteil> anteile;
  double gesamtRg = 0;
  for (const Value& e : rg) {
    rech->goTo(static_cast<std::uint32_t>(element(e, 0).asInt()));
    // Full amounts, not open ones, because the split lines cover the whole invoice. With 595.00
    // split into 476.00 and 119.00 the shares are 80 and 20 percent, even if 300.00 is already
    // paid.
    gesamtRg += element(e, 3).asDouble();
    const std::string key = feld(*rech, "ART") + feld(*rech, "FART") + feld(*rech, "NUMMER");
    bool mitSplit = false;
    table::selectArea(split.number());
    split.setOrder(1);
    for (split.seek(Value(key)); !split.eof() && feld(split, "ART") + feld(split, "FART") + feld(split, "NUMMER") == key;
         split.skip(1)) {
      if (split.deleted()) continue;
      mitSplit = true;
      anteilDazu(anteile, feld(split, "ST_SCHL"), zahl(split, "BETRAG"));
    }
    // An invoice without split lines counts in full under its own tax key.
    if (!mitSplit) anteilDazu(anteile, feld(*rech, "ST_SCHL"), zahl(*rech, "BETRAG"));
  }

  // 13. the period: open, not locked, not committed
  std::string per = textutil::trim(textVar("cPeriode"));
  per.erase(std::remove(per.begin(), per.end(), '/'), per.end());
  lang::setVariable("cPeriode", Value(per));
  if (per.size() != 6 || OPENPERIODE(std::atoi(per.substr(0, 4).c_str()), std::atoi(per.substr(4, 2).c_str()), "") != 0) {
    maske("FI FALSCHE PER");
    return 0;
  }
  // Closes the period on every return from here on. It is declared after the successful opening,
  // so a failed OPENPERIODE is not followed by a close, and before the group, so the group is
  // destroyed first.
  struct Schliessen {
    ~Schliessen() { CLOSEPERIODE(); }
  } schliessen;
  {
    satz::KeepArea keep;
    table::WorkArea& info = satz::areaOf("INFO", "RATE_DEF");
    // A record "P0" plus period in INFO whose TEXT is "J" marks the period as locked; a missing
    // record does not lock it.
    const Value r = QXSEEK("INFO", 1, Value("P0" + per));
    if (!(r.isText() && r.text() == kEofMarker) && !info.eof() && feld(info, "ART") == "P0" &&
        textutil::trim(feld(info, "TEXT")) == "J") {
      maske("FI PER GESPERRT");
      return 0;
    }
  }
  if (perioden::festgeschrieben(per)) {
    hinweisBox("Die Periode " + per.substr(0, 4) + "/" + per.substr(4, 2) +
               " ist festgeschrieben; der Ratenplan wird nicht gebucht.");
    return 0;
  }
  buchAddNachholen();

  // 14. the journal writer's variables
  setzen("cBuchArt", Value("DR"));
  // cBelNr, cBelDat and cRechNr are filled anew before each journal line below; the others are
  // left empty here for the whole plan.
  for (const char* v : {"cKST", "cKST2", "cBelNr", "cBelDat", "cRechNr", "cSplitNr", "cStSH"}) setzen(v, Value(""));
  setzen("cKTO_Disp", Value(std::string(7, ' ')));
  setzen("nKTO_Summe", Value(0LL));
  setzen("cSperre", Value(""));

  // 16. percentages and booking text
  std::string text;
  for (Anteil& a : anteile) {
    // A total of 0 would divide by zero. The exact percentage is kept for the amounts, only the
    // text cuts it: 300.00 and 45.00 of 345.00 read "86%" and "13%".
    a.prozent = gesamtRg == 0 ? 0 : a.betrag / (gesamtRg / 100);
    text += std::to_string(static_cast<long long>(a.prozent)) + "% " + a.schl + " /  ";
  }
  // With a single tax key the percentage is set outright, which also covers a total of 0, and the
  // text loses its trailing slash.
  if (anteile.size() == 1) {
    anteile[0].prozent = 100;
    text = "100% " + anteile[0].schl;
  }
  std::vector<double> prozente;
  for (const Anteil& a : anteile) prozente.push_back(a.prozent);

  // the instalments' open items with their terms, made before the group
  std::vector<OffenerPosten> posten;
  table::selectArea(rate.number());
  rate.setOrder(1);
  // Record numbers in instalment order. raten[i] and posten[i] belong to the same instalment from
  // here to the end, so neither may be sorted or shortened alone.
  std::vector<std::uint32_t> raten;
  for (rate.goTop(); !rate.eof(); rate.skip(1))
    if (!rate.deleted()) raten.push_back(rate.recno());
  QXSEEK("KTO", 2, Value("D" + kontonr));
  const std::string bankeinzug = feld(satz::areaOf("KTO", "RATE_DEF"), "BANKEINZUG");
  for (std::uint32_t n : raten) {
    rate.goTo(n);
    OffenerPosten op;
    op.art = "D";
    op.fart = "R";
    op.konto = kontonr;
    op.gkonto = buchKonto;
    op.nummer = feld(rate, "NUMMER");
    // The due date stands in as the item's date while the terms are made; the loop after
    // zahlungsbedingungen puts the document date back.
    op.datum = feld(rate, "FRIST");
    op.sachbe = satz::publicText("cp_sbnr");
    op.zkode = feld(rate, "ZKODE");
    op.suchkode = feld(rate, "SUCHKODE");
    // With one tax key it stands on the item itself; with several it stays empty and split lines
    // carry them.
    op.stSchl = anteile.size() == 1 ? anteile[0].schl : std::string();
    op.betrag = zahl(rate, "BETRAG");
    const std::string zk = textutil::trim(op.zkode);
    // The debtor's BANKEINZUG is passed on only if ifBank_Einzug says yes to the payment code; an
    // empty code is not asked about.
    const bool einzug = !zk.empty() && rufeWennDa("ifBank_Einzug", {Value(zk)}).isTrue();
    op.zusatz = {{"PERIODE", Value(per)},
                 {"BANKEINZUG", Value(einzug ? bankeinzug : std::string())},
                 {"INFOTEXT", Value(feld(rate, "INFOTEXT"))},
                 {"VNR", Value(feldDa(rate, "VNR") ? feld(rate, "VNR") : std::string())}};
    posten.push_back(std::move(op));
  }
  {
    // The pointers lead into posten, which must not grow while they are in use.
    std::vector<OffenerPosten*> zeiger;
    for (OffenerPosten& op : posten) zeiger.push_back(&op);
    zahlungsbedingungen(zeiger);
  }
  for (std::size_t i = 0; i < posten.size(); ++i) {
    rate.goTo(raten[i]);
    posten[i].datum = feld(rate, "DATUM");
    // The due date shown in the review wins over the one the terms produced.
    for (auto& [f, v] : posten[i].bedingungen)
      if (f == "FRIST") v = Value(feld(rate, "FRIST"));
  }
  // Each invoice locked and its open amount read again.  The terms above
  // are made on a work table standing in for RECH, which closes and opens
  // RECH again: so the locks are taken only now, on the area open now.
  rech = &satz::areaOf("RECH", "RATE_DEF");
  // Remembers the locks taken so far, so a refusal at the third invoice also releases the first
  // two. Every return below has to call freigeben().
  std::vector<std::uint32_t> gesperrt;
  auto freigeben = [&] {
    for (std::uint32_t n : gesperrt) rech->runlock(n);
  };
  for (const Value& e : rg) {
    const auto n = static_cast<std::uint32_t>(element(e, 0).asInt());
    table::selectArea(rech->number());
    rech->goTo(n);
    if (rech->eof() || !satzlock()) {
      freigeben();
      return 0;
    }
    gesperrt.push_back(n);
    // Read again after locking: what was read before the lock may be out of date by now.
    rech->refresh();
    rech->goTo(n);
    // The record must still be the invoice chosen, with the same open amount. Chosen at 345.00 and
    // since then reduced by a payment of 100.00, it shows 245.00 and the whole plan is refused.
    if (rech->deleted() || feld(*rech, "NUMMER") != element(e, 4).text() || feld(*rech, "FART") != "R" ||
        chck(zahlung::DZ_RDIF(*rech)) != chck(element(e, 2).asDouble())) {
      freigeben();
      hinweisBox("Die Rechnung " + textutil::trim(element(e, 4).text()) +
                 " ist seit der Auswahl ge\x84ndert worden; der Ratenplan wird nicht gebucht.");
      return 0;
    }
  }

  table::WorkArea& buch = satz::areaOf("BUCH", "RATE_DEF");

  BuchungsGruppe gruppe;
  // 15. the open amounts out of the debtor, each invoice archived with its line
  for (const Value& e : rg) {
    rech->goTo(static_cast<std::uint32_t>(element(e, 0).asInt()));
    lang::setVariable("cBelNr", Value(feld(*rech, "NUMMER")));
    lang::setVariable("cBelDat", Value(feld(*rech, "DATUM")));
    lang::setVariable("cRechNr", Value(planNummer(plan)));
    BuchungsFolgen f;
    f.verschieben(*rech, split, altr, alts, true, {{"AUSBUCHDAT", Value(textutil::trim(textVar("cBelegDatum")))}});
    // The archive move is handed over before the journal line it belongs to; if buchAdd fails,
    // folgenZurueck() takes it back.
    folgenGeben(std::move(f));
    table::selectArea(buch.number());
    // Moves the open amount to the re-booking account; the instalment lines below name the two
    // accounts in reverse. As Rate_Def lets only equal sums through, 345.00 moved out comes back
    // as, say, three times 115.00.
    if (!buchAdd("DR", buchKonto, kontonr, element(e, 2).asDouble(), "", 0, "Umbuchung auf Ratenzahlung", "", 0)) {
      folgenZurueck();
      freigeben();
      hinweisBox("Der Ratenplan ist nicht gebucht: " + buchAddFehler());
      return 0;
    }
  }
  // 18. each instalment onto the debtor with its open item and split lines
  for (std::size_t i = 0; i < posten.size(); ++i) {
    rate.goTo(raten[i]);
    lang::setVariable("cBelNr", Value(feld(rate, "NUMMER")));
    lang::setVariable("cBelDat", Value(feld(rate, "DATUM")));
    lang::setVariable("cRechNr", Value(feld(rate, "NUMMER")));
    BuchungsFolgen f;
    f.anhaengen(*rech, posten[i].werte(), "QXRECH.DBF", "N");
    if (anteile.size() > 1) {
      // Shares of 300.00 and 45.00 in 345.00 turn an instalment of 115.00 into split lines of
      // 100.00 and 15.00.
      const std::vector<double> teile = splitBetraege(zahl(rate, "BETRAG"), prozente);
      for (std::size_t k = 0; k < anteile.size(); ++k)
        f.anhaengen(split,
                    {{"ART", Value("D")},
                     {"FART", Value("R")},
                     {"NUMMER", Value(feld(rate, "NUMMER"))},
                     {"ST_SCHL", Value(anteile[k].schl)},
                     {"BETRAG", geldWert(teile[k])}},
                    "QXSPLIT.DBF", "N");
    }
    folgenGeben(std::move(f));
    table::selectArea(buch.number());
    if (!buchAdd("DR", kontonr, buchKonto, zahl(rate, "BETRAG"), "", 0, text, "", 0)) {
      folgenZurueck();
      freigeben();
      hinweisBox("Der Ratenplan ist nicht gebucht: " + buchAddFehler());
      return 0;
    }
  }
  // The invoices stay locked until the group has been written, so their amounts cannot change
  // between check and posting; the locks go whether it succeeded or not.
  const bool ok = gruppe.schreiben();
  freigeben();
  if (!ok) {
    hinweisBox("Der Ratenplan ist nicht gebucht: " + buchAddFehler());
    return 0;
  }
  hinweisBox("Ratenzahlungen wurden erfolgreich definiert !");
  return 7;
}

// Leads the clerk from choosing invoices to posting and returns ratePosten's result, or 0 when
// left early. The private variables declared here are how the masks, the Rate_ functions and
// ratePosten share the plan; they end with the scope.
int Rate_Def() {
  lang::PrivateScope scope;
  lang::declarePrivate("aRg", Value::newArray());
  lang::declarePrivate("cOPRechArt", Value("D"));
  lang::declarePrivate("nSum", Value(0.0));
  lang::declarePrivate("aSbDaten", rufeWennDa("GetSBBuchInfo"));
  lang::declarePrivate("aDBI", Value::newArray());
  lang::declarePrivate("cZWIDatei", Value("ZWRATE"));
  lang::declarePrivate("cKontonr", Value(""));
  const std::string belDat = datkurz(satz::publicText("cp_datum"));
  lang::declarePrivate("cBelegDatum", Value(belDat));
  lang::declarePrivate("abDatum", Value(belDat));
  lang::declarePrivate("nAnz", Value(3LL));
  lang::declarePrivate("cBuchKonto", Value(std::string(7, ' ')));
  lang::declarePrivate("nlfdRateNr", Value(1LL));
  lang::declarePrivate("cZKode", Value("   "));
  // the clerk's booking period, shown as YYYY/MM
  const Value akt = INIFind(varWert("aSbDaten"), Value("BUCHEN"), "AKT-PERIODE");
  const std::string p = pad(akt.isText() ? akt.text() : std::string(), 8);
  // The padding keeps substr within bounds if no period is stored; the result is then blanks
  // around a slash, which parameterFehler refuses.
  lang::declarePrivate("cPeriode", Value(p.substr(0, 4) + "/" + p.substr(4, 2)));

  // 1.-3. the invoices
  table::WorkArea& rech = satz::areaOf("RECH", "RATE_DEF");
  rech.setOrder(2);
  QXSEEK("RECH", 2, Value("D"));
  form("QxFib_Zusatzpakete_RatenDef.MSK");
  const std::vector<Value>* rg = rgElemente();
  if (!rg || rg->empty()) return 0;

  // 4.-6. the plan's parameters
  Value dbi = INIRead("QXRATE.DBI");
  if (!dbi.isArray()) dbi = Value::newArray();
  lang::setVariable("aDBI", dbi);
  const Value konto = INIFind(dbi, Value("RATE"), "BUCH-KONTO");
  if (konto.isText()) lang::setVariable("cBuchKonto", Value(pad(konto.text(), 7)));
  const Value lfd = INIFind(dbi, Value("RATE"), "LFDNR");
  // Proposes the number after the last one stored, 1 when none is stored.
  lang::setVariable("nlfdRateNr", Value(static_cast<long long>((lfd.isNumber() ? lfd.asInt() : 0) + 1)));
  const Value zk = INIFind(dbi, Value("RATE"), "ZKODE");
  if (zk.isText()) lang::setVariable("cZKode", Value(pad(zk.text(), 3)));
  lang::setVariable("n_lkey", Value(0LL));
  for (;;) {
    rufeWennDa("QXEMASK", {Value("FI RA DEF"), Value("/Q=27 /Q=-9 /T<Ratenzahlungen/T>")});
    // Any way out of the mask other than F10 abandons the plan before anything is stored.
    if (lkey() != -9) return 0;
    const std::string fehler = parameterFehler();
    if (fehler.empty()) break;
    hinweisBox(fehler);
  }
  // Stored before the review, so a plan abandoned there still uses up its number: after an
  // abandoned plan 7 the next proposal is 8.
  dbi = INISet(dbi, Value("RATE"), "BUCH-KONTO", Value(textutil::trim(textVar("cBuchKonto"))));
  dbi = INISet(dbi, Value("RATE"), "LFDNR", Value(static_cast<long long>(varZahl("nlfdRateNr"))));
  dbi = INISet(dbi, Value("RATE"), "ZKODE", Value(textutil::trim(textVar("cZKode"))));
  INIWrite(dbi, "QXRATE.DBI");

  // 7. the instalment table
  const TabellenDef* d = tabelle("QXRECH");
  // RATE gets the fields of the open-item table, which lets rateBerechnen fill it under the same
  // field names.
  std::vector<Value> struktur;
  if (d)
    for (const auto& f : d->felder)
      struktur.push_back(Value::array({Value(f.name), Value(std::string(1, f.type)), Value(static_cast<long long>(f.len)),
                                       Value(static_cast<long long>(f.dec))}));
  const std::string name = openTemp(textVar("cZWIDatei"), "RATE", Value::array(std::move(struktur)));
  if (name.empty() || !table::areaByAlias("RATE")) {
    hinweisBox(verzeichnisNichtBenutzbar(textVar("cZWIDatei")));
    return 0;
  }
  lang::setVariable("cZWIDatei", Value(name));
  table::WorkArea& rate = satz::areaOf("RATE", "RATE_DEF");
  // A name without a backslash is taken to lie in the folder cQXTemp; a name with a path is used
  // as it is.
  rate.orderCreate((name.find('\\') == std::string::npos ? varText("cQXTemp") + name : name) + ".NTX", "NUMMER", {}, false);
  // Needed on every way out once RATE is open. RECH is looked up afresh because ratePosten may
  // have opened it again.
  auto schliessen = [&] {
    closedbf("RATE");
    table::selectArea(satz::areaOf("RECH", "RATE_DEF").number());
  };

  // 8.-10. the instalments
  rech.goTo(static_cast<std::uint32_t>(element((*rg)[0], 0).asInt()));
  lang::setVariable("cKontonr", Value(feld(rech, "KONTONR")));
  rateBerechnen();

  // 11. the review, until the sums agree
  for (;;) {
    table::selectArea(rate.number());
    rate.goTop();
    // Cleared so that an Esc left over from an earlier mask does not end the review.
    lang::setVariable("n_lkey", Value(0LL));
    const bool da = form("QxFib_Zusatzpakete_RatenEinzel.MSK");
    if (lkey() == kEscTaste) {
      schliessen();
      return 0;
    }
    // The clerk may have changed instalments: they must again add up to the chosen open amounts,
    // or the review starts over.
    if (chck(Rate_GesamtBetrag()) == chck(Rate_Summe())) break;
    hinweisBox("Summe stimmt nicht !");
    // Without the form nobody can correct the sums, and the loop would never end.
    if (!da) {
      schliessen();
      return 0;
    }
  }
  const int r = ratePosten();
  schliessen();
  // (the posting opens RECH anew: the area is looked up again)
  satz::areaOf("RECH", "RATE_DEF").setOrder(1);
  QXSEEK("RECH", 1, Value("DRV-"));
  return r;
}

// Shows the existing plans: RECH is placed at the first debtor item whose number begins with "RV-"
// before the form opens.
int QxZusatzpaketeRaten() {
  lang::PrivateScope scope;
  lang::declarePrivate("cOPRechArt", Value("D"));
  lang::declarePrivate("CP_FWR", Value(1LL));
  lang::setVariable("n_lkey", Value(999LL));
  table::WorkArea& rech = satz::areaOf("RECH", "QXZUSATZPAKETERATEN");
  rech.setOrder(1);
  QXSEEK("RECH", 1, Value("DRV-"));
  form("QxFib_Zusatzpakete_RatenSicht.MSK");
  return 0;
}

}  // namespace qx::fibu::kasse

namespace ks = qx::fibu::kasse;
using qx::lang::Value;

QX_FUNCTION(QxZusatzpaketeRaten) { return Value(static_cast<long long>(ks::QxZusatzpaketeRaten())); }
QX_FUNCTION(Rate_Def) { return Value(static_cast<long long>(ks::Rate_Def())); }
// Called without an argument the mode is 0, which toggles the current invoice.
QX_FUNCTION(Rate_SetRg) { return ks::Rate_SetRg(static_cast<int>(qx::lang::args::intOr(args[0], 0))); }
QX_FUNCTION(Rate_GesamtBetrag) { return qx::fibu::geldWert(ks::Rate_GesamtBetrag()); }
QX_FUNCTION(Rate_RechNr) { return Value(ks::Rate_RechNr()); }
QX_FUNCTION(Rate_Summe) { return qx::fibu::geldWert(ks::Rate_Summe()); }
QX_FUNCTION(RATE_ZKODE) { return Value(static_cast<long long>(ks::RATE_ZKODE())); }
QX_FUNCTION(RATE_Aendern) { return Value(static_cast<long long>(ks::RATE_Aendern())); }
QX_FUNCTION(Rate_Druck) { return Value(static_cast<long long>(ks::Rate_Druck())); }
