// One company's pass of the audit export for IDEA (IDEA_Ermitteln): the
// periods cVPeriode..cBPeriode of its register, read once each in record
// order; opening balances at the first period, the booking records, and at
// the last period the debtor and creditor accounts against their
// collective accounts and the balances of the automatic (tax) accounts;
// after the walk the sum records of the collective accounts.  Balances
// come from the period totals: B = E_SALDO - SOLL + HABEN.
#include <string>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/export/export_gemeinsam.h"
#include "qxfibu/export/idea.h"

namespace qx::fibu::idea {

using lang::Value;

namespace {

// Turns a missing alias into a runtime error, so callers use the reference without a null test.
// saldo asks areaByAlias itself, because there a missing KTOSUM only means that no balance exists.
table::WorkArea& bereich(const char* alias) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (!a) lang::raiseError(lang::kGenNoAlias, "Alias does not exist", "IDEA_Ermitteln", {Value(alias)});
  return *a;
}

// A fixed account of the code table: KEY2 (7) and TEXT1; blank when missing.
std::pair<std::string, std::string> festkonto(const char* art) {
  table::WorkArea& i = bereich("ZWIINFO");
  i.setOrder(1);
  // Seven blanks, not an empty string, keep the width of a real account number. For G0S a blank
  // result also switches off the opening balances, since IDEA_Ermitteln tests c9000 with leer.
  if (!i.seek(Value(art)) || !i.found()) return {std::string(7, ' '), std::string()};
  return {pad(feld(i, "KEY2"), 7), feld(i, "TEXT1")};
}

// The balance of an account in the period, false when it has no totals record.
bool saldo(const std::string& konto, double& b, double* eroeffnung = nullptr) {
  table::WorkArea* s = table::areaByAlias("KTOSUM");
  if (!s) return false;
  s->setOrder(1);
  // The key is period plus account padded to 7, so cPeriode must already name the period being
  // walked. On false neither b nor *eroeffnung is touched; callers preset them to 0.
  if (!s->seek(Value(textVar("cPeriode") + pad(konto, 7)), false) || !s->found()) return false;
  // With E_SALDO 100, SOLL 30 and HABEN 50 the balance is 100 - 30 + 50 = 120.
  b = zahl(*s, "E_SALDO") - zahl(*s, "SOLL") + zahl(*s, "HABEN");
  if (eroeffnung) *eroeffnung = zahl(*s, "E_SALDO");
  return true;
}

// One balance record for anfuegen. The callers fill it by position in braces, so a change in the
// order of the members silently moves values into other fields.
struct Satz {
  std::string kontonr, kontobez, gkonto, gkontobez, periode;
  double betrag = 0;
  std::string belegdat, buchtext;
};

// Writes the fields by name, without the field lines of aFelder, and puts the caller's work area
// back at the end. The record limit is not looked at here: a new file is begun only by the booking
// writers.
void anfuegen(const Satz& s) {
  table::WorkArea& e = bereich("EXCEL");
  const int vorher = table::currentAreaNumber();
  table::selectArea(e.number());
  satzadd();
  text(e, "KONTONR", s.kontonr);
  text(e, "KONTOBEZ", s.kontobez);
  text(e, "GKONTO", s.gkonto);
  text(e, "GKONTOBEZ", s.gkontobez);
  text(e, "PERIODE", s.periode);
  geld(e, "BETRAG", s.betrag);
  text(e, "BELEGDAT", s.belegdat);
  text(e, "BUCHTEXT", s.buchtext);
  e.unlock();
  table::selectArea(vorher);
}

// The accounts of ZWIKTO in their order: number, name, kind.
struct Konto {
  std::string nr, name, art;
};
// Copies the accounts out first, so the loops over them do not depend on where ZWIKTO stands. The
// numbers are padded to 7 because eroeffnung compares them with c9000, which has that width, by
// plain ==.
std::vector<Konto> konten() {
  std::vector<Konto> out;
  table::WorkArea& k = bereich("ZWIKTO");
  for (k.goTop(); !k.eof(); k.skip(1)) out.push_back({pad(feld(k, "KONTONR"), 7), feld(k, "KONTOBEZ"), feld(k, "ART")});
  return out;
}

// The literal is split after \x94 (o umlaut in the DOS code page) because a hex escape takes in
// every hex digit that follows, and the next letters are f.
const char* const kEroeffnung = "Er\x94" "ffnungssaldo ";

// Books each account's opening balance against the carry-forward account c9000, dated the first of
// the period. An E_SALDO of 100 gives c9000 against the account with -100 and, with cEinzelBuchung
// "J", the mirrored record with +100.
void eroeffnung(const std::string& periode) {
  const std::string c9000 = textVar("c9000"), txt = textVar("c9000Txt");
  const std::string datum = datlang(periode + "01");
  for (const Konto& k : konten()) {
    double b = 0, e = 0;
    // saldo has to stand first in the condition, as it fills e. The carry-forward account is left
    // out so that it is not booked against itself; the closing balance b plays no part here.
    if (!saldo(k.nr, b, &e) || k.nr == c9000 || e == 0) continue;
    anfuegen({c9000, txt, k.nr, k.name, periode, -e, datum, kEroeffnung});
    if (textVar("cEinzelBuchung") == "J") anfuegen({k.nr, k.name, c9000, txt, periode, e, datum, kEroeffnung});
  }
}

void buchungen(const std::string& periode, const std::string& firmaName) {
  table::WorkArea& b = bereich("BUCH");
  table::selectArea(b.number());
  // Without an active order the walk follows the record numbers, and lastRec is the matching total
  // for the progress display.
  b.orderListClear();
  b.goTop();
  QxProgressSet(static_cast<double>(b.lastRec()),
                textutil::trim(firmaName) + " Periode " + periode.substr(0, 4) + "/" + periode.substr(4, 2));
  const std::string einzel = textVar("cEinzelBuchung");
  // The empty test is needed because find("") returns 0, which would count as a hit. "N" leaves
  // schreiben false, so the loop does not run and only the balances are exported.
  const bool schreiben = !einzel.empty() && std::string("JA").find(einzel) != std::string::npos;
  while (!b.eof() && schreiben) {
    QxProgressLauf();
    // Only bookings with both accounts filled and the PERIODE of this pass are written; "J" then
    // gives the debit and credit views, "A" the single record.
    if (!leer(feld(b, "HABEN")) && !leer(feld(b, "SOLL")) && feld(b, "PERIODE") == periode) {
      if (einzel == "J") IDEA_2BuchSatz();
      else IDEA_BuchSatz();
    }
    table::selectArea(b.number());
    b.skip(1);
  }
}

// Walks the accounts once for two uses. With switch "E" each debtor or creditor with a balance
// gets its own record against the collective account, with the sign turned: a balance of -500 is
// written as 500. Independently of the switch the balances are added up by kind, and summe decides
// later whether the total is written.
void sammelkonten(const std::string& periode) {
  const std::string datum = LTagDat(periode);
  // Element 0 of aDebi and aKredi holds the running total; it is read here, raised in the loop and
  // stored below, and summe reads the same named values after the walk.
  Value debi = varWert("aDebi"), kredi = varWert("aKredi");
  double sDebi = debi.isArray() && !debi.arr().items.empty() ? debi.arr().items[0].asDouble() : 0;
  double sKredi = kredi.isArray() && !kredi.arr().items.empty() ? kredi.arr().items[0].asDouble() : 0;
  for (const Konto& k : konten()) {
    double b = 0;
    if (!saldo(k.nr, b) || b == 0) continue;
    const std::string art = k.art.substr(0, 1);
    if (art == "D" && textVar("cForDebi") == "E")
      anfuegen({textVar("cForDebiKto"), textVar("cForDebiTxt"), k.nr, k.name, periode, -b, datum, textVar("cForDebiTxt")});
    else if (art == "K" && textVar("cForKredi") == "E")
      anfuegen(
          {textVar("cForKrediKto"), textVar("cForKrediTxt"), k.nr, k.name, periode, -b, datum, textVar("cForKrediTxt")});
    if (art == "D") sDebi += b;
    else if (art == "K") sKredi += b;
  }
  if (debi.isArray() && !debi.arr().items.empty()) debi.arr().items[0] = geldWert(sDebi);
  if (kredi.isArray() && !kredi.arr().items.empty()) kredi.arr().items[0] = geldWert(sKredi);
}

// Writes the closing balance of each automatic account. The accounts come from TEXT4, TEXT5 and
// TEXT7 of the ST records, so this moves the record pointer of ZWIINFO, which IDEA_Ermitteln is
// walking at the same time.
void automatik(const std::string& periode) {
  std::vector<std::string> nummern;
  table::WorkArea& i = bereich("ZWIINFO");
  i.setOrder(1);
  for (bool ok = i.seek(Value("ST")) && i.found(); ok && !i.eof() && feld(i, "ART").substr(0, 2) == "ST"; i.skip(1))
    for (const char* f : {"TEXT4", "TEXT5", "TEXT7"}) {
      const std::string nr = feld(i, f).substr(0, 7);
      bool da = false;
      // Several tax keys may share an account; without this test its balance would be written once
      // for each of them.
      for (const std::string& n : nummern) da = da || n == nr;
      if (!da && !leer(nr)) nummern.push_back(nr);
    }
  Value aKto = Value::newArray();
  for (const std::string& n : nummern) aKto.arr().items.push_back(Value(n));
  lang::declarePrivate("aKto", aKto);
  const std::string datum = LTagDat(periode);
  for (const std::string& n : nummern) {
    double b = 0;
    if (!saldo(n, b) || b == 0) continue;
    lang::declarePrivate("cKontonr", Value(n));
    const std::string name = textVon(QXSEEK("ZWIKTO", 1, Value(pad(n, 7)), Value("ZWIKTO->KONTOBEZ")));
    // A balance has no contra account, so both contra fields stay empty.
    anfuegen({n, name, "", "", periode, b, datum, "Saldo " + datum});
  }
}

// The counterpart to "E" in sammelkonten: with switch "S" one record carries the total of the
// kind, dated the last day of cBPeriode. There is no test for 0, so a zero total gives a record
// too.
void summe(const char* art, const char* schalter, const char* feldName) {
  table::WorkArea& i = bereich("ZWIINFO");
  i.setOrder(1);
  if (!i.seek(Value(art)) || !i.found() || textVar(schalter) != "S") return;
  const Value a = varWert(feldName);
  const double s = a.isArray() && !a.arr().items.empty() ? a.arr().items[0].asDouble() : 0;
  const std::string bis = textVar("cBPeriode");
  anfuegen({pad(feld(i, "KEY2"), 7), feld(i, "TEXT1"), "", "", bis, s, LTagDat(bis), feld(i, "TEXT1")});
}

// Builds a new array at each call, so aDebi and aKredi do not add into the same elements.
Value dreiNullen() {
  Value a = Value::newArray();
  for (int n = 0; n < 3; ++n) a.arr().items.push_back(Value(0LL));
  return a;
}

}  // namespace

// Opens the company's accounts and code table, publishes the named values the helpers read, then
// walks the period register from cVPeriode to cBPeriode. The order of the steps is the order of
// the records in the output: opening balances, bookings, closing balances, totals.
int IDEA_Ermitteln(long long /*nFirmaRec*/, const std::string& firmaName, const std::string& verzeich) {
  const std::string dir = exporte::firmenOrdner(verzeich);

  // The names declared below end with this scope, so each company starts with fresh totals and its
  // own fixed accounts.
  lang::PrivateScope scope;
  opendbf("QXKTO", "ZWIKTO", {}, true, dir);
  opendbf("QXINFO", "ZWIINFO", {}, true, dir);
  lang::declarePrivate("cPeriode", Value(""));
  lang::declarePrivate("cDirPeriode", Value(""));
  lang::declarePrivate("aDebi", dreiNullen());
  lang::declarePrivate("aKredi", dreiNullen());
  // festkonto reads ZWIINFO, so it can run only after that table is open.
  const auto s = festkonto("G0S"), d = festkonto("G0D"), k = festkonto("G0K");
  lang::declarePrivate("c9000", Value(s.first));
  lang::declarePrivate("c9000Txt", Value(s.second));
  lang::declarePrivate("cForDebiKto", Value(d.first));
  lang::declarePrivate("cForDebiTxt", Value(d.second));
  lang::declarePrivate("cForKrediKto", Value(k.first));
  lang::declarePrivate("cForKrediTxt", Value(k.second));

  // The first company's pass makes the output table over the run's test
  // file; a later company of a consolidated run goes on in the open one
  // (making it anew would drop the records of the companies before).
  if (!table::areaByAlias("EXCEL")) neueIdeaDatei();

  const std::string von = textVar("cVPeriode"), bis = textVar("cBPeriode");
  table::WorkArea& info = bereich("ZWIINFO");
  info.setOrder(1);
  info.seek(Value("P0" + von), true);
  while (!info.eof() && feld(info, "ART").substr(0, 2) == "P0") {
    const std::string periode = feld(info, "KEY1").substr(0, 6);
    // Periods are YYYYMM texts, so comparing them as text is comparing them in time: "202312" is
    // less than "202401".
    if (periode > bis) break;
    varSetzen("cPeriode", Value(periode));
    varSetzen("cDirPeriode", Value(textVar("cQXLaufwerk") + textutil::trim(feld(info, "TEXT1"))));
    // The place in the register is kept because automatik seeks in the same work area. Without the
    // goTo below, the skip would go on from the ST records and the walk would end early.
    const std::uint32_t merke = info.recno();
    if (OPEN3PERIODE() == 0) {
      // Opening balances belong to the first period only, as later ones already contain the
      // movements before them. When cVPeriode equals cBPeriode, this step and the closing balances
      // both run in the same pass.
      if (!leer(textVar("c9000")) && periode == von && textVar("cSaldoVortrag") == "J") eroeffnung(periode);
      buchungen(periode, firmaName);
      if (periode == bis) {
        sammelkonten(periode);
        if (textVar("cAutoBuch") == "J") automatik(periode);
      }
      CLOSEPERIODE();
    } else if (lang::variableExists("cIDEAOhne")) {
      // named at the end of the run instead of being passed over unseen
      varSetzen("cIDEAOhne", Value(textVar("cIDEAOhne") + " " + periode.substr(0, 4) + "/" + periode.substr(4, 2)));
    }
    info.goTo(merke);
    info.skip(1);
  }
  // These need ZWIINFO for the account and its text, so they stand before the tables are closed.
  summe("G0D", "cForDebi", "aDebi");
  summe("G0K", "cForKredi", "aKredi");
  closedbf("ZWIKTO");
  closedbf("ZWIINFO");
  return 0;
}

}  // namespace qx::fibu::idea

namespace {
using qx::lang::Value;
using qx::lang::args::textOr;
QX_FUNCTION(IDEA_Ermitteln) {
  return Value(static_cast<long long>(qx::fibu::idea::IDEA_Ermitteln(args[0].isNumber() ? args[0].asInt() : 0,
                                                                       textOr(args[1]), textOr(args[2]))));
}
}  // namespace
