// Posting an order whose SEPA file has been written: per payee account the
// credit notes and invoices of the order are offset (AUSGL), then every
// item line gets its settlement, payment and discount bookings through the
// booking's primitives, the paid parts of its open item, a payment-history
// line, and a settled item moves to the archive of settled items.  The
// order goes to the SEPA archive when every line is posted.
//
// The run is safe to repeat after a crash: a line is marked BUCHRECNO -1
// (committed) before its first booking (the lines of a group of 500 at
// once; the group's postings are committed together at its end, not each
// on its own), and a rerun completes a marked line step by step: each of
// its bookings (settlement, payment, discount) carries the line's identity
// (order, position, split number) in its text and is not written again
// when the journal of the period holds it; the history line is found by
// the item and the journal lines it refers to; the item's update (paid,
// discount and credited parts, and the order's hold, in one record write)
// is told from its held part; an item moved to the archive of settled
// items with its history there makes the line done.  A marked line that
// cannot be completed keeps the order in the live tables.  The booking
// period is the clerk's: when it cannot be opened (or is locked) nothing is
// posted, the run never falls back into another period.  Lines that could
// not be posted keep the order in the live tables.  The grouping clears the
// AUSGL of every line of the order first, so an earlier check's values do
// not stay.  Every open item gives back the part the order held (BIS_SEPA)
// as its payment is recorded.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/zahltext.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/killrepair.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"

namespace qx::fibu::sepa {

using lang::Value;

namespace {

bool gefunden(const Value& r) { return !(r.isText() && r.text() == kEofMarker); }

// The lines of an order posted between two commits of the touched tables.
constexpr std::size_t kBuchGruppe = 500;

bool ist(std::string_view zeichen, const std::string& fart) {
  return !fart.empty() && zeichen.find(fart[0]) != std::string_view::npos && fart != " ";
}

Value call(const char* n, std::initializer_list<Value> a) { return lang::callFunction(n, a); }

// A crash of the posting for the tests of its rerun: QX_SEPA_ABBRUCH
// "<step>" or "<step> <document number>" ends the process at once, as a
// kill would (nothing more written, nothing committed), right after that
// step of the first line (of that document) that makes it.  The steps:
// MARKE (a group's marks committed), AUSGLEICH, ZAHLUNG, SKONTO (the
// line's bookings), HISTORIE (bzahlAdd), POSTEN (the item's update),
// ABLAGE (the item moved to the archive of settled items), ZEILE (the
// line's journal reference written), ARCHIV (a record copied into the
// order's archive, before its blanking), KOPF (the head's copy).
void abbruchPunkt(const char* schritt, const std::string& bel = {}) {
  static const std::string abbruch = [] {
    const char* e = std::getenv("QX_SEPA_ABBRUCH");
    return e ? std::string(e) : std::string();
  }();
  if (abbruch.empty()) return;
  const std::size_t leerz = abbruch.find(' ');
  if (abbruch.substr(0, leerz) != schritt) return;
  if (leerz != std::string::npos && textutil::trim(abbruch.substr(leerz + 1)) != textutil::trim(bel)) return;
  std::fflush(nullptr);
  ::raise(SIGKILL);
}

}  // namespace

bool ausgleichErmitteln(const std::string& zahlArten) {
  table::WorkArea* s = table::areaByAlias("SEPASPLIT");
  if (!s) return true;
  const std::string nr = pad(textVar("cAuftragsnummer"), kNummerBreite);
  table::selectArea(s->number());
  s->setOrder(3);
  // every line of the order starts from 0
  std::vector<std::uint32_t> alle;
  s->seek(Value(nr));
  for (; !s->eof() && feld(*s, "NUMMER") == nr; s->skip(1)) alle.push_back(s->recno());
  // an order a run has begun to post keeps the settlement that run booked
  // (its lines gone to the archive already would change the grouping)
  for (std::uint32_t r : alle) {
    s->goTo(r);
    if (zahl(*s, "BUCHRECNO") != 0) return true;
  }
  for (std::uint32_t r : alle) {
    s->goTo(r);
    if (zahl(*s, "AUSGL") == 0 || !satzlock()) continue;
    geld(*s, "AUSGL", 0);
    s->unlock();
  }
  std::size_t i = 0;
  while (i < alle.size()) {
    s->goTo(alle[i]);
    const std::string konto = feld(*s, "KONTONR");
    std::size_t j = i;
    double zahl1 = 0, gegen = 0;
    for (; j < alle.size(); ++j) {
      s->goTo(alle[j]);
      if (feld(*s, "KONTONR") != konto) break;
      if (ist(zahlArten, feld(*s, "FART"))) zahl1 = chck(zahl1 + zahl(*s, "BETRAG"));
      else gegen = chck(gegen + zahl(*s, "BETRAG"));
    }
    auto verteilen = [&](bool zahlende, double summe) {
      for (std::size_t k = i; k < j && summe > 0; ++k) {
        s->goTo(alle[k]);
        if (ist(zahlArten, feld(*s, "FART")) != zahlende) continue;
        const double a = std::min(zahl(*s, "BETRAG"), summe);
        if (!satzlock()) continue;
        geld(*s, "AUSGL", a);
        s->unlock();
        summe = chck(summe - a);
      }
    };
    if (zahl1 > 0) verteilen(false, zahl1);
    if (gegen > 0) verteilen(true, gegen);
    i = j;
  }
  s->commit();
  return true;
}

// ---- archive --------------------------------------------------------------------

namespace {

bool gleicherWert(const Value& a, const Value& b) {
  if (a.isText() && b.isText()) return a.text() == b.text();
  if (a.isNumber() && b.isNumber()) return a.asDouble() == b.asDouble();
  if (a.isDate() && b.isDate()) return a.julian() == b.julian();
  if (a.isLogical() && b.isLogical()) return a.isTrue() == b.isTrue();
  return a.isNil() && b.isNil();
}

// Whether the archive twin z holds a copy of v's current record already
// (the same number and position in its order 1 and every field equal): a
// run cut off between a record's copy and its blanking left it there.
bool schonKopiert(table::WorkArea& v, table::WorkArea& z) {
  satz::KeepArea keep;
  table::selectArea(z.number());
  const int alt = z.order();
  z.setOrder(1);
  const std::string key = feld(v, "NUMMER") + feld(v, "POSNR");
  bool da = false;
  if (z.seek(Value(key)))
    for (; !z.eof() && feld(z, "NUMMER") + feld(z, "POSNR") == key && !da; z.skip(1)) {
      if (z.deleted()) continue;
      da = true;
      for (int i = 1; i <= v.fieldCount() && da; ++i) {
        const int j = z.fieldPos(v.fieldName(i));
        da = j > 0 && gleicherWert(v.get(i), z.get(j));
      }
    }
  z.setOrder(alt);
  return da;
}

}  // namespace

// Copies the records of the order from a live table into its archive twin
// (field by field) and blanks them; the head last, with its INFO stamp.  A
// rerun after a run cut off in between copies no record twice: a line whose
// copy is there is only blanked, a head whose posting copy is there too.
void archivieren(const std::string& nr, const std::string& info, const std::string& archivNr) {
  tabellenOeffnen(true);
  // a run killed in a copy or a blanking: made whole by the table engine
  // (the tables may have been open since before the kill)
  for (const char* a : {"SEPAALTS", "SEPAALTP", "SEPAALTK", "SEPASPLIT", "SEPAPOS"})
    if (table::WorkArea* w = table::areaByAlias(a)) table::repairKilledWriters(*w);
  struct Paar {
    const char *von, *nach;
    int ordnung;
  };
  for (Paar p : {Paar{"SEPASPLIT", "SEPAALTS", 1}, Paar{"SEPAPOS", "SEPAALTP", 1}}) {
    table::WorkArea* v = table::areaByAlias(p.von);
    table::WorkArea* z = table::areaByAlias(p.nach);
    for (;;) {
      const Value r = QXSEEK(p.von, p.ordnung, Value(nr));
      if (!gefunden(r) || v->eof() || feld(*v, "NUMMER") != nr) break;
      if (!archivNr.empty() || !schonKopiert(*v, *z)) {
        table::selectArea(z->number());
        if (!satzadd()) break;
        SATZCOPY(p.von);
        if (!archivNr.empty()) text(*z, "NUMMER", archivNr);
        z->unlock();
        abbruchPunkt("ARCHIV");
      }
      table::selectArea(v->number());
      if (!satzlock()) break;
      delsatz();
      v->unlock();
    }
    z->commit();
    v->commit();
  }
  table::WorkArea* k = table::areaByAlias("SEPAKOPF");
  table::WorkArea* ak = table::areaByAlias("SEPAALTK");
  table::selectArea(ak->number());
  // the posting's copy of the head a cut-off run wrote already
  bool kopfDa = false;
  if (archivNr.empty()) {
    const int alt = ak->order();
    ak->setOrder(1);
    const std::string key = feld(*k, "ART") + feld(*k, "NUMMER");
    if (ak->seek(Value(key)))
      for (; !ak->eof() && feld(*ak, "ART") + feld(*ak, "NUMMER") == key && !kopfDa; ak->skip(1))
        kopfDa = !ak->deleted() && feld(*ak, "INFO").rfind("BUCH ", 0) == 0 && info.rfind("BUCH ", 0) == 0;
    ak->setOrder(alt);
  }
  if (!kopfDa && satzadd()) {
    SATZCOPY("SEPAKOPF");
    if (!archivNr.empty()) text(*ak, "NUMMER", archivNr);
    text(*ak, "INFO", info);
    ak->unlock();
    abbruchPunkt("KOPF");
  }
  ak->commit();
  table::selectArea(k->number());
  if (k->isLocked(k->recno()) || satzlock()) {
    delsatz();
    k->unlock();
  }
  k->commit();
}

// ---- posting ---------------------------------------------------------------------

namespace {

struct Fehlerlog {
  int anzahl = 0;
  void zeile(table::WorkArea& s, const std::string& nr, const std::string& text, bool ersteOP) {
    if (anzahl == 0) {
      const std::string titel = ersteOP ? textVar("cp_datum") + " " + satz::timeNow() + textVar("cp_sbnr") + " " + textVar("cBuchArt")
                                        : textVar("cp_datum") + " " + satz::timeNow() + " " + textVar("cBuchArt") + textVar("cp_sbnr");
      QxStrfile("\r\n" + titel + "\r\nKONTONR SUCHKODE" + std::string(7, ' ') + " BELEGNUMMER     F BETRAG\r\n",
                "QXSEPAFEHLER.LOG", true);
    }
    std::string such;
    table::WorkArea* p = table::areaByAlias("SEPAPOS");
    if (p && gefunden(QXSEEK("SEPAPOS", 1, Value(nr + feld(s, "POSNR")))) && feld(*p, "NUMMER") == nr &&
        feld(*p, "POSNR") == feld(s, "POSNR"))
      such = feld(*p, "SUCHKODE");
    else such = std::string(15, ' ');
    const double b = zahl(s, "BETRAG") * (feld(s, "FART") == "R" ? 1 : -1);
    QxStrfile(feld(s, "KONTONR") + " " + such + " " + feld(s, "BEL_NR") + " " + feld(s, "FART") + " " + DZ(b, 12, 2) +
                  text + "\r\n",
              "QXSEPAFEHLER.LOG", true);
    ++anzahl;
  }
};

// The journal lines of the current period after record bis that carry this
// text and the item's number, written by an earlier, cut-off run, the last
// one first (at most one when einer); none when there is none.  Every
// booking of a line carries the line's identity (order, position, split
// number) in its text, so another clerk's bookings of the same item never
// match.
std::vector<std::uint32_t> journalZeilen(const std::string& art, const std::string& text, const std::string& rechNr,
                                         std::uint32_t bis, bool einer) {
  std::vector<std::uint32_t> r;
  table::WorkArea* b = table::areaByAlias("BUCH");
  if (!b) return r;
  satz::KeepArea keep;
  table::selectArea(b->number());
  const int alt = b->order();
  b->setOrder(0);
  const std::string t1 = pad(text, 30), t2 = text.size() > 30 ? text.substr(30) : std::string();
  for (b->goBottom(); !b->bof() && b->recno() > bis; b->skip(-1)) {
    if (feld(*b, "ART") == pad(art, 2) && feld(*b, "BUCH_TEXT") == t1 && textutil::rtrim(feld(*b, "BUCH_2TEXT")) == textutil::rtrim(t2) &&
        textutil::trim(feld(*b, "RECH_NR")) == textutil::trim(rechNr)) {
      r.push_back(b->recno());
      if (einer) break;
    }
    if (b->recno() == 1) break;
  }
  b->setOrder(alt);
  return r;
}

// The last journal line of the current period with this text and the
// item's number; 0 when there is none.
std::uint32_t journalZeile(const std::string& art, const std::string& text, const std::string& rechNr) {
  const auto r = journalZeilen(art, text, rechNr, 0, true);
  return r.empty() ? 0 : r.front();
}

// Whether the history holds a line of the current period for this open
// item (in RECH or, moved already, in ALTR) that refers to one of the
// line's journal lines (BUCHSNR as the history keeps it: the journal's
// record number six wide, or with a branch number the branch and the
// journal's SNR).  The posting writes the history with BUCH on the line's
// last booking: its last discount line, or its settlement or payment.
// A line without any booking has nothing the history could refer to: no,
// or, when beliebig, any history line of the item in the period.
bool historieZeile(const std::vector<std::uint32_t>& buchungen, table::WorkArea& rech, bool beliebig = false) {
  table::WorkArea* bz = table::areaByAlias("BZAHL");
  table::WorkArea* b = table::areaByAlias("BUCH");
  if (!bz || !b || (buchungen.empty() && !beliebig)) return false;
  satz::KeepArea keep;
  table::WorkArea* sys = table::areaByAlias("SYSDAT");
  const bool filiale = sys && !leer(feld(*sys, "FIL_NR"));
  std::vector<std::string> refs;
  if (filiale)
    for (std::uint32_t r : buchungen) refs.push_back(pad(bzahlReferenz(r), 8));
  const std::string periode = pad(textVar("cPeriode"), 6);
  const std::string schluessel = feld(rech, "ART") + feld(rech, "FART") + feld(rech, "NUMMER");
  const std::string konto = feld(rech, "KONTONR");
  table::selectArea(bz->number());
  const int alt = bz->order();
  bz->setOrder(1);
  bool da = false;
  if (bz->seek(Value(schluessel)))
    for (; !bz->eof() && feld(*bz, "ART") + feld(*bz, "FART") + feld(*bz, "NUMMER") == schluessel && !da; bz->skip(1)) {
      if (bz->deleted() || feld(*bz, "PERIODE") != periode || feld(*bz, "KONTONR") != konto) continue;
      const std::string snr = feld(*bz, "BUCHSNR");
      if (buchungen.empty()) da = true;
      else if (filiale) da = std::find(refs.begin(), refs.end(), snr) != refs.end();
      else
        da = std::find(buchungen.begin(), buchungen.end(), static_cast<std::uint32_t>(std::strtoul(snr.c_str(), nullptr, 10))) !=
             buchungen.end();
    }
  bz->setOrder(alt);
  return da;
}

// Whether the open item already carries this line's payment.  The item's
// update gives the line's hold back (BIS_SEPA) in the same record write as
// its paid parts, so the item shows it when its held part is below what
// the item's unposted lines (this one included) hold.  Without the field
// the history line alone decides.
bool postenBezahlt(table::WorkArea& s, table::WorkArea& rech, const std::string& rk, double gehalten, bool historieDa) {
  if (!historieDa) return false;
  if (rech.fieldPos("BIS_SEPA") == 0 || chck(gehalten) <= 0) return true;
  const std::uint32_t zurueck = s.recno();
  const int alt = s.order();
  s.setOrder(2);
  double offen = 0;
  if (s.seek(Value(rk)))
    for (; !s.eof() && feld(s, "ART") + feld(s, "BEL_NR") + feld(s, "FART") + feld(s, "KONTONR") == rk; s.skip(1))
      // this line counts whatever its mark says by now (the rerun has given it its journal line)
      if (zahl(s, "BUCHRECNO") <= 0 || s.recno() == zurueck) offen += zahl(s, "BETRAG") + zahl(s, "SKONTO");
  s.setOrder(alt);
  s.goTo(zurueck);
  return chck(zahl(rech, "BIS_SEPA")) <= chck(offen - gehalten);
}

bool buchen(const std::string& art, const std::string& soll, const std::string& haben, double betrag,
            const std::string& text, std::uint32_t& rec, bool fortsetzen) {
  if (fortsetzen) {
    rec = journalZeile(art, text, textVar("cRechNr"));
    if (rec) return true;
  }
  const Value ok = call("buchAdd", {Value(art), Value(soll), Value(haben), geldWert(betrag), Value(std::string()), Value(0),
                                    Value(text), Value(std::string(3, ' ')), Value(0)});
  table::WorkArea* b = table::areaByAlias("BUCH");
  rec = ok.isTrue() && b && !b->eof() ? b->recno() : 0;
  return ok.isTrue();
}

}  // namespace

bool imZeitraum(const std::string& datum, const std::string& periode) {
  if (datum.size() != 8 || periode.size() != 6) return false;
  if (periode.substr(4, 2) == "13") return datum.compare(0, 6, periode.substr(0, 4) + "12") == 0;
  return datum.compare(0, 6, periode) == 0;
}

bool belegdatumBestaetigt(const std::string& datum, const std::string& periode) {
  // a date of the calendar: it reads back as typed
  const Value d = lang::callFunction("STOD", {Value(datum)});
  const Value zurueck = lang::callFunction("DTOS", {d});
  if (datum.size() != 8 || !zurueck.isText() || zurueck.text() != datum) {
    meldung("Belegdatum " + datum + " ist kein g\x81ltiges Datum (JJJJMMTT) !");
    return false;
  }
  if (imZeitraum(datum, periode)) return true;
  const std::string tag = datum.size() == 8 ? datum.substr(6, 2) + "." + datum.substr(4, 2) + "." + datum.substr(0, 4) : datum;
  return frage("", "Belegdatum " + tag + " liegt au\xE1" "erhalb der Periode " + periode.substr(0, 4) + "/" +
                       periode.substr(4, 2) + ". Trotzdem buchen?");
}

int verbuchen() {
  table::WorkArea* kopf = table::areaByAlias("SEPAKOPF");
  if (!kopf || kopf->eof()) return 0;
  const std::string fehlt = fehlendesProgramm({"buchAdd", "bzahlAdd", "BuchSkontoSplit", "delrech", "updFibu", "OPENPERIODE",
                                               "CLOSEPERIODE", "GetSBBuchInfo", "GetPeriodenSperre", "DZ_RDIF", "QXEMASK",
                                               "buchAddMoeglich"});
  if (!fehlt.empty()) return meldung(fehlt), 0;
  const std::string art = textVar("cBuchArt");
  const std::string zahlArten = art == "GD" ? "ZG" : "R";
  lang::PrivateScope scope;
  const Value sb = call("GetSBBuchInfo", {});
  lang::declarePrivate("aSbDaten", sb);
  const Value per = INIFind(sb, Value("BUCHEN"), "AKT-PERIODE");
  lang::declarePrivate("cPeriode", Value(per.isText() ? textutil::trim(per.text()) : std::string()));
  lang::declarePrivate("cSperre", call("GetPeriodenSperre", {}));
  lang::declarePrivate("cBelNr", Value(std::string()));
  lang::declarePrivate("cBelDat", Value(arbeitsDatum()));
  lang::declarePrivate("cStSH", Value(std::string(3, ' ')));
  const Value lk = lang::isFunction("LaengeKST") ? call("LaengeKST", {}) : Value(8.0);
  const std::string kst(static_cast<std::size_t>(lk.isNumber() ? lk.asDouble() : 8), ' ');
  lang::declarePrivate("cKST", Value(kst));
  lang::declarePrivate("cKST2", Value(kst));
  lang::declarePrivate("cSplitNr", Value(std::string()));
  for (const char* v : {"cKTO_disp", "cGKontonr", "cHaben", "cSoll"}) lang::declarePrivate(v, Value(std::string(7, ' ')));
  lang::declarePrivate("oBuchungen", Value());
  lang::declarePrivate("oKAuszug", Value());
  lang::declarePrivate("aDisplayFelder", Value::array({}));
  lang::declarePrivate("cSicPeriode", Value(std::string()));
  lang::declarePrivate("okSchnellModus", Value(false));
  const std::string nr = feld(*kopf, "NUMMER");
  lang::declarePrivate("cAuftragsnummer", Value(nr));
  lang::declarePrivate("cKontoNr", Value(std::string()));
  lang::declarePrivate("cSicRechFart", Value(textVar("cRechFArt")));
  lang::declarePrivate("cSicBelNr", Value(std::string()));
  const std::string bankKto = leer(feld(*kopf, "UMLKONTO")) ? feld(*kopf, "KONTONR") : feld(*kopf, "UMLKONTO");
  const std::string kontoKopf = feld(*kopf, "KONTONR");
  lang::declarePrivate("cKTOBank", Value(bankKto));
  lang::declarePrivate("cRechNr", Value(std::string()));
  lang::declarePrivate("nRFakt", Value(1));
  lang::declarePrivate("nKTO_Summe", Value(0));
  table::selectArea(kopf->number());
  if (leer(feld(*kopf, "ERSTDAT"))) return meldung("SEPA-Datei noch nicht erstellt!"), 0;
  const std::string p = textVar("cPeriode");
  const int jahr = p.size() >= 4 ? std::atoi(p.substr(0, 4).c_str()) : 0, monat = p.size() >= 6 ? std::atoi(p.substr(4, 2).c_str()) : 0;
  if (p.size() != 6 || call("OPENPERIODE", {Value(jahr), Value(monat)}).asDouble() > 0)
    return meldung("Fehler: Periode nicht angelegt/benutzbar " + p), 1;
  auto schliessen = [] { call("CLOSEPERIODE", {}); };
  // A working date outside the booking period is no document date for it:
  // the order's execution date is offered in its place when it lies inside.
  {
    const std::string ausf = textutil::trim(feld(*kopf, "ABDATUM"));
    if (!imZeitraum(textutil::trim(textVar("cBelDat")), p) && imZeitraum(ausf, p))
      lang::setVariable("cBelDat", Value(ausf));
  }
  table::WorkArea* s = table::areaByAlias("SEPASPLIT");
  table::selectArea(s->number());
  call("QXEMASK", {Value("FI KZ VERBUCHEN"), Value("Q=27 Q=-9")});
  if (lkey() != -9) return schliessen(), 0;
  if (textVar("cSperre") == "J") {
    schliessen();
    if (lang::isFunction("QXMENU")) call("QXMENU", {Value("FI PER GESPERRT")});
    return 0;
  }
  // Neither the working date nor the execution date lies in the period:
  // the clerk is asked before a document date outside it is posted.
  if (!belegdatumBestaetigt(textutil::trim(textVar("cBelDat")), p)) {
    schliessen();
    return 0;
  }
  table::selectArea(kopf->number());
  if (!kopf->isLocked(kopf->recno()) && !kopf->rlock(kopf->recno())) {
    schliessen();
    return meldung("Auftrag befindet sich in Bearbeitung!"), 0;
  }
  text(*kopf, "BPERIODE", textVar("cPeriode"));
  kopf->commit();
  // the records a killed run appended (history lines, items and their lines
  // moved to the archive of settled items) made whole by the table engine
  // before the checks below look for them
  for (const char* a : {"BZAHL", "ALTR", "ALTS", "KENN"})
    if (table::WorkArea* w = table::areaByAlias(a)) table::repairKilledWriters(*w);
  ausgleichErmitteln(zahlArten);
  lang::setVariable("cSicBelNr", Value(textVar("cBelNr")));
  const std::string sicBel = textVar("cBelNr");
  table::WorkArea* rech = table::areaByAlias("RECH");
  const std::string opArt = textVar("cOPArt");
  const bool verband = varZahl("nVerband") > 0;
  Fehlerlog log;
  bool alleGebucht = true;
  table::selectArea(s->number());
  s->setOrder(1);
  std::vector<std::uint32_t> zeilen;
  s->seek(Value(nr));
  for (; !s->eof() && feld(*s, "NUMMER") == nr; s->skip(1)) zeilen.push_back(s->recno());
  // Each booking's tables are written through to the disk once per group
  // of lines, not once per booking: the group's unposted lines are marked
  // -1 and committed before its first booking (so a rerun after a crash
  // looks in the journal before it books a marked line), the bookings are
  // made visible to the other instances as they are written, and the
  // group ends with every table the postings touch committed.
  const Value syncVorher = lang::isFunction("buchAddSync") ? call("buchAddSync", {Value(false)}) : Value();
  struct SyncZurueck {
    const Value& v;
    ~SyncZurueck() {
      if (v.isLogical()) call("buchAddSync", {v});
    }
  } syncZurueck{syncVorher};
  auto festschreiben = [] {
    for (const char* a : {"BUCH", "KTOSUM", "KTO_X", "KENN", "BZAHL", "RECH", "SPLIT", "ALTR", "ALTS", "SEPASPLIT"})
      if (table::WorkArea* w = table::areaByAlias(a)) w->commit();
  };
  std::unordered_set<std::uint32_t> markiert;  // the lines this run marked
  for (std::size_t gruppe = 0; gruppe < zeilen.size(); gruppe += kBuchGruppe) {
    const std::size_t gruppenEnde = std::min(zeilen.size(), gruppe + kBuchGruppe);
    table::selectArea(s->number());
    for (std::size_t i = gruppe; i < gruppenEnde; ++i) {
      s->goTo(zeilen[i]);
      if (zahl(*s, "BUCHRECNO") != 0 || !s->rlock(zeilen[i])) continue;
      s->put("BUCHRECNO", Value(-1.0));
      s->runlock(zeilen[i]);
      markiert.insert(zeilen[i]);
    }
    s->commit();
    abbruchPunkt("MARKE");
    for (std::size_t i = gruppe; i < gruppenEnde; ++i) {
      const std::uint32_t zr = zeilen[i];
      table::selectArea(s->number());
      s->goTo(zr);
      const bool neu = markiert.count(zr) > 0;
      // a line this run marked and then could not book is unmarked again
      auto freigeben = [&] {
        if (!neu) return;
        table::selectArea(s->number());
        s->goTo(zr);
        if (!s->rlock(zr)) return;
        s->put("BUCHRECNO", Value(0.0));
        s->runlock(zr);
      };
      const std::string bel = feld(*s, "BEL_NR"), fart = feld(*s, "FART"), konto = feld(*s, "KONTONR");
      const std::string rk = pad(opArt, 1) + pad(bel, 15) + pad(fart, 1) + pad(konto, 7);
      const double marke = neu ? 0 : zahl(*s, "BUCHRECNO");
      const bool zahlend = ist(zahlArten, fart);
      const std::string ref = nr + " " + feld(*s, "POSNR") + " " + feld(*s, "SPLITNR");
      // the line's bookings: the settlement (AUSGL), the payment or the
      // association's credit note, the discount; each carries the line's
      // identity in its text
      const std::string ausglArt = opArt + (fart == "R" ? "A" : "B");
      const std::string ausglText = (fart == "R" ? "SEPA Rg-Ausgleich KTO " : "SEPA GutAusgleich KTO ") + konto + " " + ref;
      std::string zahlArt = art, zahlText, zahlSoll = konto, zahlHaben = bankKto;
      if (art == "KZ") zahlText = "SEPA Zahlung #" + feld(*s, "SPLITNR") + std::string(12, ' ') + ref;
      else if (art == "LD") zahlText = "SEPA Lastschrift" + std::string(14, ' ') + ref, zahlSoll = bankKto, zahlHaben = konto;
      else zahlText = pad("Gut. Bankeinzug", 30) + ref, zahlArt = "DJ";
      const std::string gutText = "SEPA Gutschrift " + std::string(14, ' ') + ref;
      const std::string skontoArt = opArt + "S", skontoText = pad("Skonto", 30) + ref;
      const Value g = QXSEEK("RECH", 1, Value(rk));
      if (!gefunden(g) || rech->eof() || feld(*rech, "ART") + feld(*rech, "NUMMER") + feld(*rech, "FART") + feld(*rech, "KONTONR") != rk) {
        if (marke < 0) {
          // a cut-off run may have completed the line up to its item's move
          // to the archive of settled items: every booking the line makes
          // in the journal and the item there with a history line referring
          // to them (a line without bookings: any of the period) make it done
          const double ausglZ = zahl(*s, "AUSGL"), offenZ = chck(zahl(*s, "BETRAG") - ausglZ);
          std::vector<std::uint32_t> gebucht;
          std::uint32_t zeilenRec = 0;
          bool fehlt = false;
          for (auto [ja, a, t] : {std::tuple{ausglZ > 0, ausglArt, ausglText},
                                  std::tuple{zahlend && offenZ > 0 && art != "SZ", zahlArt, zahlText},
                                  std::tuple{!zahlend && offenZ > 0 && art == "KZ" && verband, std::string("DJ"), gutText}})
            if (ja) {
              const std::uint32_t r = journalZeile(a, t, bel);
              if (!r) fehlt = true;
              gebucht.push_back(r);
              if (a != "DJ" || zahlend) zeilenRec = r;
            }
          if (zahl(*s, "SKONTO") != 0 && (offenZ != 0 || ausglZ > 0)) {
            const auto sk = journalZeilen(skontoArt, skontoText, bel, 0, false);
            if (sk.empty()) fehlt = true;
            gebucht.insert(gebucht.end(), sk.begin(), sk.end());
          }
          table::WorkArea* altr = table::areaByAlias("ALTR");
          bool abgelegt = false;
          if (altr && !fehlt) {
            satz::KeepArea keep;
            table::selectArea(altr->number());
            const int alt = altr->order();
            altr->setOrder(1);
            abgelegt = altr->seek(Value(rk)) && !altr->eof() &&
                       feld(*altr, "ART") + feld(*altr, "NUMMER") + feld(*altr, "FART") + feld(*altr, "KONTONR") == rk &&
                       historieZeile(gebucht, *altr, true);
            altr->setOrder(alt);
          }
          table::selectArea(s->number());
          s->goTo(zr);
          if (abgelegt && s->rlock(zr)) {
            s->put("BUCHRECNO", Value(zeilenRec ? static_cast<double>(zeilenRec) : 999999.0));
            s->runlock(zr);
            continue;
          }
        }
        // the order stays until every line is posted
        if (marke <= 0) {
          alleGebucht = false;
          log.zeile(*s, nr, ": OP nicht gefunden", true);
        }
        freigeben();
        continue;
      }
      if (marke > 0) {
        log.zeile(*s, nr, ": Zahlung bereits verbucht", false);
        continue;
      }
      const bool fortsetzen = marke < 0;
      const std::uint32_t rr = rech->recno();
      // the line's bookings are written whole or the line waits for the next run
      if (!call("buchAddMoeglich", {Value(3)}).isTrue()) {
        log.zeile(*s, nr, ": Buchung nicht m\x94glich", false);
        alleGebucht = false;
        freigeben();
        continue;
      }
      const double rfakt = ist(zahlArten, feld(*rech, "FART")) ? 1 : -1;
      lang::setVariable("nRFakt", Value(rfakt));
      table::selectArea(s->number());
      s->goTo(zr);
      if (!satzlock()) {
        alleGebucht = false;
        freigeben();
        continue;
      }
      if (!fortsetzen && !neu) {
        s->put("BUCHRECNO", Value(-1.0));
        s->commit();
      }
      lang::setVariable("cKontoNr", Value(konto));
      lang::setVariable("cRechNr", Value(bel));
      lang::setVariable("cRechFArt", Value(fart));
      lang::setVariable("cBelNr", Value(!sicBel.empty() ? sicBel : feld(*rech, "NUMMER")));
      double offen = zahl(*s, "BETRAG");
      const double ausgl = zahl(*s, "AUSGL"), gehalten = zahl(*s, "BETRAG") + zahl(*s, "SKONTO");
      std::uint32_t rec = 0;
      std::vector<std::uint32_t> buchungen;  // every journal line of this line, in the order written
      bool fehlgeschlagen = false;
      double skonto = zahl(*s, "SKONTO");
      // The line's payment history and its item's update go with its last
      // booking (absicht.h): the item is locked from here to that booking,
      // and its new values are known before the first one.
      const double offenNachAusgl = chck(offen - (ausgl > 0 ? ausgl : 0));
      const bool zahlungKommt = (zahlend && offenNachAusgl > 0 && art != "SZ") || (!zahlend && offenNachAusgl > 0 && art == "KZ" && verband);
      auto folgenBauen = [&](double sk, bool mitHistorie) {
        rech->goTo(rr);
        BuchungsFolgen f;
        if (mitHistorie) f.historie(std::abs(offenNachAusgl), std::abs(sk), ausgl, 0, std::string(12, ' '), &kontoKopf);
        std::vector<std::pair<std::string, Value>> w;
        if (ausgl > 0) {
          w.emplace_back("BIS_GUT", geldWert(zahl(*rech, "BIS_GUT") + ausgl));
          w.emplace_back("RSACHBE", Value(std::string(" ")));
        }
        if ((offenNachAusgl > 0 && zahlend) || (offenNachAusgl == 0 && ausgl > 0 && sk != 0) ||
            (offenNachAusgl > 0 && art == "KZ" && verband)) {
          w.emplace_back("BIS_ZAHL", geldWert(zahl(*rech, "BIS_ZAHL") + std::abs(offenNachAusgl)));
          w.emplace_back("BIS_SKONTO", geldWert(zahl(*rech, "BIS_SKONTO") + std::abs(sk)));
        } else if (offenNachAusgl > 0) {
          w.emplace_back("BIS_SKONTO", geldWert(zahl(*rech, "BIS_SKONTO") + std::abs(sk)));
        }
        // the order's hold on the item ends with its payment
        w.emplace_back("BIS_SEPA", geldWert(std::max(0.0, chck(zahl(*rech, "BIS_SEPA") - gehalten))));
        f.aendern(*rech, w, "QXRECH.DBF", "A",
                  "Rg./Gut " + feld(*rech, "FART") + " " + feld(*rech, "NUMMER") + " KTO " + feld(*rech, "KONTONR"));
        return f;
      };
      // 'S' the discount, 'Z' the payment, 'A' the settlement takes them; 0 none
      char folgenBei = 0;
      bool folgenGemacht = false;
      if (!fortsetzen) {
        rech->goTo(rr);
        table::selectArea(rech->number());
        if (!satzlock()) {
          log.zeile(*s, nr, ": Buchung nicht m\x94glich", false);
          alleGebucht = false;
          table::selectArea(s->number());
          s->goTo(zr);
          s->unlock();
          freigeben();
          continue;
        }
        folgenBei = skonto != 0 && (offenNachAusgl != 0 || ausgl > 0) ? 'S' : zahlungKommt ? 'Z' : ausgl > 0 ? 'A' : 0;
      }
      auto folgenVor = [&](char bei) {
        if (folgenBei == bei) folgenGeben(folgenBauen(skonto, true));
      };
      auto folgenNach = [&](char bei, bool ok) {
        if (folgenBei != bei) return;
        folgenGemacht = !folgenZurueck() && ok;
      };
      if (ausgl > 0) {
        // the item's credited part (BIS_GUT) goes with its update below, in one write with its hold
        folgenVor('A');
        const bool ok = buchen(ausglArt, "", "", ausgl, ausglText, rec, fortsetzen);
        folgenNach('A', ok);
        if (ok) {
          if (rec) buchungen.push_back(rec);
          abbruchPunkt("AUSGLEICH", bel);
        } else {
          fehlgeschlagen = true;
        }
        offen = chck(offen - ausgl);
      }
      if (zahlend && offen > 0 && art != "SZ") {
        folgenVor('Z');
        const bool ok = buchen(zahlArt, zahlSoll, zahlHaben, offen, zahlText, rec, fortsetzen);
        folgenNach('Z', ok);
        if (ok) {
          if (rec) buchungen.push_back(rec);
          abbruchPunkt("ZAHLUNG", bel);
        } else {
          fehlgeschlagen = true;
        }
      } else if (!zahlend && offen > 0 && art == "KZ" && verband) {
        std::uint32_t r2 = 0;
        folgenVor('Z');
        const bool ok = buchen("DJ", konto, bankKto, offen * rfakt, gutText, r2, fortsetzen);
        folgenNach('Z', ok);
        if (ok) {
          if (r2) buchungen.push_back(r2);
          abbruchPunkt("ZAHLUNG", bel);
        } else {
          fehlgeschlagen = true;
        }
      }
      // the discount a cut-off run booked already (after the line's other bookings)
      std::vector<std::uint32_t> skontoDa;
      double skontoGebucht = 0;
      if (fortsetzen && skonto != 0 && !fehlgeschlagen) {
        skontoDa = journalZeilen(skontoArt, skontoText, bel, buchungen.empty() ? 0 : buchungen.front(), false);
        table::WorkArea* b = table::areaByAlias("BUCH");
        const std::uint32_t alt = b->recno();
        for (std::uint32_t r : skontoDa) {
          b->goTo(r);
          skontoGebucht = chck(skontoGebucht + std::abs(zahl(*b, "BETRAG")));
        }
        b->goTo(alt);
        std::sort(skontoDa.begin(), skontoDa.end());
        buchungen.insert(buchungen.end(), skontoDa.begin(), skontoDa.end());
        // a discount split over several tax keys and cut off between its lines
        if (!skontoDa.empty() && skontoGebucht != chck(std::abs(skonto))) {
          s->unlock();
          log.zeile(*s, nr, ": Skonto nur teilweise gebucht", false);
          alleGebucht = false;
          continue;
        }
      }
      // the line stays marked: the next run completes it from the journal
      auto zurueckstellen = [&] {
        table::selectArea(s->number());
        s->goTo(zr);
        s->put("BUCHRECNO", Value(-1));
        s->unlock();
        log.zeile(*s, nr, ": Buchung nicht m\x94glich", false);
        alleGebucht = false;
      };
      if (fehlgeschlagen) {
        if (!fortsetzen) {
          rech->goTo(rr);
          rech->unlock();
        }
        zurueckstellen();
        continue;
      }
      // an earlier cut-off run recorded the payment already when its history line is there
      rech->goTo(rr);
      const bool historieDa = fortsetzen && historieZeile(buchungen, *rech);
      // (a run of an older version may have been cut off between the history line and the item's update)
      table::selectArea(s->number());
      s->goTo(zr);
      rech->goTo(rr);
      const bool bezahlt = !fortsetzen ? false : postenBezahlt(*s, *rech, rk, gehalten, historieDa);
      if (!bezahlt) {
        rech->goTo(rr);
        table::selectArea(rech->number());
        if (fortsetzen && !satzlock()) {
          // the item waits for the next run, which finds the history and gives it its payment
          zurueckstellen();
          continue;
        }
        if (!historieDa && skontoDa.empty() && skonto != 0 && (offen != 0 || ausgl > 0)) {
          satz::KeepArea keep;
          table::WorkArea* b = table::areaByAlias("BUCH");
          const std::uint32_t vorher = b ? b->lastRec() : 0;
          folgenVor('S');
          const bool ok = call("BuchSkontoSplit", {geldWert(skonto * rfakt), Value(0), Value(std::string()), Value(skontoArt),
                                                   Value(skontoText)})
                              .isTrue();
          folgenNach('S', ok);
          if (!ok) {
            // written through at once: a rerun must not give the item the discount that was not booked
            table::selectArea(s->number());
            geld(*s, "SKONTO", 0);
            s->flush();
            skonto = 0;
          } else if (b && !b->eof() && b->recno() > vorher) {
            buchungen.push_back(b->recno());
          }
          abbruchPunkt("SKONTO", bel);
        }
        rech->goTo(rr);
        table::selectArea(rech->number());
        if (!folgenGemacht) {
          // no booking of this run took them (a rerun, a refused discount,
          // nothing to book): a unit of their own, referring to the line's
          // last booking
          table::WorkArea* b = table::areaByAlias("BUCH");
          std::uint32_t letzte = b && !b->eof() ? b->recno() : 0;
          if (!buchungen.empty()) letzte = *std::max_element(buchungen.begin(), buchungen.end());
          folgenSchreiben(folgenBauen(skonto, !historieDa), letzte);
        }
        abbruchPunkt("HISTORIE", bel);
        rech->goTo(rr);
        table::selectArea(rech->number());
        rech->unlock();
        abbruchPunkt("POSTEN", bel);
        rech->goTo(rr);
        if (call("DZ_RDIF", {}).asDouble() == 0) {
          call("delrech", {Value("DEL")});
          abbruchPunkt("ABLAGE", bel);
        }
      } else if (fortsetzen) {
        // paid already, but a settled item not yet in the archive of settled items
        rech->goTo(rr);
        table::selectArea(rech->number());
        if (call("DZ_RDIF", {}).asDouble() == 0 && satzlock()) {
          rech->unlock();
          rech->goTo(rr);
          call("delrech", {Value("DEL")});
          abbruchPunkt("ABLAGE", bel);
        }
      }
      // the line's journal reference is written last: until then it stays
      // marked -1 (the record may reach the file any time the area moves),
      // so a run cut off before shows it as under way.  A line with
      // nothing to book (an opposite item fully offset without AUSGL) is
      // done all the same.
      table::selectArea(s->number());
      s->goTo(zr);
      s->put("BUCHRECNO", Value(rec ? static_cast<double>(rec) : 999999.0));
      s->unlock();
      abbruchPunkt("ZEILE", bel);
    }
    festschreiben();
  }
  lang::setVariable("cRechFArt", Value(textVar("cSicRechFart")));
  lang::setVariable("cBelNr", Value(textVar("cSicBelNr")));
  if (alleGebucht) {
    archivieren(nr, "BUCH " + textVar("cp_datum") + " " + satz::timeNow() + " " + textVar("cp_sbnr"), {});
  } else {
    table::selectArea(kopf->number());
    kopf->unlock();
  }
  schliessen();
  if (log.anzahl > 0) {
    meldung("Beim Verbuchen sind " + std::to_string(log.anzahl) + " Fehler aufgetreten!");
    if (Qxfile("QxFib_SEPA_FehlerBrowser.MSK")) formular("QxFib_SEPA_FehlerBrowser.MSK");
  }
  if (!alleGebucht)
    meldung("Nicht alle Positionen konnten verbucht werden; der Auftrag bleibt bestehen.");
  return 0;
}

}  // namespace qx::fibu::sepa

namespace {
using qx::lang::Value;
namespace sepa = qx::fibu::sepa;
}  // namespace

QX_FUNCTION(QxSepa_AusgleichErmitteln) {
  return Value(sepa::ausgleichErmitteln(args[0].isText() ? args[0].text() : std::string("R")));
}
QX_FUNCTION(QxSepa_Verbuchen) { return Value(sepa::verbuchen()); }
