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
// on its own), and a rerun completes a marked line
// from what the journal holds for its reference (the bookings found are not
// written again, the open item and the history only once).  The booking
// period is the clerk's: when it cannot be opened (or is locked) nothing is
// posted, the run never falls back into another period.  Lines that could
// not be posted keep the order in the live tables.  The grouping clears the
// AUSGL of every line of the order first, so an earlier check's values do
// not stay.  Every open item gives back the part the order held (BIS_SEPA)
// as its payment is recorded.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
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

// Copies the records of the order from a live table into its archive twin
// (field by field) and blanks them; the head last, with its INFO stamp.
void archivieren(const std::string& nr, const std::string& info, const std::string& archivNr) {
  tabellenOeffnen(true);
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
      table::selectArea(z->number());
      if (!satzadd()) break;
      SATZCOPY(p.von);
      if (!archivNr.empty()) text(*z, "NUMMER", archivNr);
      z->unlock();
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
  if (satzadd()) {
    SATZCOPY("SEPAKOPF");
    if (!archivNr.empty()) text(*ak, "NUMMER", archivNr);
    text(*ak, "INFO", info);
    ak->unlock();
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

// The journal line of the current period that carries this text and the
// item's number, written by an earlier, cut-off run; 0 when there is none.
std::uint32_t journalZeile(const std::string& art, const std::string& text, const std::string& rechNr) {
  table::WorkArea* b = table::areaByAlias("BUCH");
  if (!b) return 0;
  satz::KeepArea keep;
  table::selectArea(b->number());
  const int alt = b->order();
  b->setOrder(0);
  std::uint32_t r = 0;
  const std::string t1 = pad(text, 30), t2 = text.size() > 30 ? text.substr(30) : std::string();
  for (b->goBottom(); !b->bof() && b->recno() > 0; b->skip(-1)) {
    if (feld(*b, "ART") == pad(art, 2) && feld(*b, "BUCH_TEXT") == t1 && textutil::rtrim(feld(*b, "BUCH_2TEXT")) == textutil::rtrim(t2) &&
        textutil::trim(feld(*b, "RECH_NR")) == textutil::trim(rechNr)) {
      r = b->recno();
      break;
    }
    if (b->recno() == 1) break;
  }
  b->setOrder(alt);
  return r;
}

// Whether the history holds a line of the current period for this open
// item written with or after the line's booking rec (BUCHSNR as the
// history keeps it: the journal's record number six wide, or with a branch
// number the branch and the journal's SNR, which is then matched exactly).
// The history line refers to the journal line BUCH stood on when it was
// written: the discount's, when the line had one.
bool historieZeile(std::uint32_t rec, table::WorkArea& rech) {
  table::WorkArea* bz = table::areaByAlias("BZAHL");
  table::WorkArea* b = table::areaByAlias("BUCH");
  if (!bz || !b) return false;
  satz::KeepArea keep;
  std::string ref;
  table::WorkArea* sys = table::areaByAlias("SYSDAT");
  const std::string fil = sys ? feld(*sys, "FIL_NR") : std::string();
  if (!leer(fil)) {
    const std::uint32_t alt = b->recno();
    b->goTo(rec);
    ref = pad(textutil::rtrim(fil) + feld(*b, "SNR"), 8);
    b->goTo(alt);
  }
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
      da = ref.empty() ? std::strtoul(snr.c_str(), nullptr, 10) >= rec : snr == ref;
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
  table::WorkArea* s = table::areaByAlias("SEPASPLIT");
  table::selectArea(s->number());
  call("QXEMASK", {Value("FI KZ VERBUCHEN"), Value("Q=27 Q=-9")});
  if (lkey() != -9) return schliessen(), 0;
  if (textVar("cSperre") == "J") {
    schliessen();
    if (lang::isFunction("QXMENU")) call("QXMENU", {Value("FI PER GESPERRT")});
    return 0;
  }
  table::selectArea(kopf->number());
  if (!kopf->isLocked(kopf->recno()) && !kopf->rlock(kopf->recno())) {
    schliessen();
    return meldung("Auftrag befindet sich in Bearbeitung!"), 0;
  }
  text(*kopf, "BPERIODE", textVar("cPeriode"));
  kopf->commit();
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
      const Value g = QXSEEK("RECH", 1, Value(rk));
      if (!gefunden(g) || rech->eof() || feld(*rech, "ART") + feld(*rech, "NUMMER") + feld(*rech, "FART") + feld(*rech, "KONTONR") != rk) {
        if (marke == 0) alleGebucht = false;
        if (marke <= 0) log.zeile(*s, nr, ": OP nicht gefunden", true);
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
      const bool zahlend = ist(zahlArten, fart);
      const std::string ref = nr + " " + feld(*s, "POSNR") + " " + feld(*s, "SPLITNR");
      std::uint32_t rec = 0;
      bool fehlgeschlagen = false;
      if (ausgl > 0) {
        const std::string t = (feld(*rech, "FART") == "R" ? "SEPA Rg-Ausgleich KTO " : "SEPA GutAusgleich KTO ") + konto + " " + ref;
        const std::string a = opArt + (feld(*rech, "FART") == "R" ? "A" : "B");
        const bool schon = fortsetzen && journalZeile(a, t, bel) != 0;
        if (buchen(a, "", "", ausgl, t, rec, fortsetzen)) {
          s->put("BUCHRECNO", Value(static_cast<long long>(rec)));
          if (!schon) {
            rech->goTo(rr);
            table::selectArea(rech->number());
            if (satzlock()) {
              geld(*rech, "BIS_GUT", zahl(*rech, "BIS_GUT") + ausgl);
              text(*rech, "RSACHBE", " ");
              rech->unlock();
            }
            table::selectArea(s->number());
          }
        } else {
          fehlgeschlagen = true;
        }
        offen = chck(offen - ausgl);
      }
      if (zahlend && offen > 0 && art != "SZ") {
        std::string t, a = art, soll = konto, haben = bankKto;
        if (art == "KZ") t = "SEPA Zahlung #" + feld(*s, "SPLITNR") + std::string(12, ' ') + ref;
        else if (art == "LD") t = "SEPA Lastschrift" + std::string(14, ' ') + ref, soll = bankKto, haben = konto;
        else t = "Gut. Bankeinzug", a = "DJ";
        if (buchen(a, soll, haben, offen, t, rec, fortsetzen)) s->put("BUCHRECNO", Value(static_cast<long long>(rec)));
        else fehlgeschlagen = true;
      } else if (!zahlend && offen > 0 && art == "KZ" && verband) {
        std::uint32_t r2 = 0;
        if (!buchen("DJ", konto, bankKto, offen * rfakt, "SEPA Gutschrift " + std::string(14, ' ') + ref, r2, fortsetzen))
          fehlgeschlagen = true;
      }
      if (fehlgeschlagen) {
        // the line stays marked: the next run completes it from the journal
        s->put("BUCHRECNO", Value(-1));
        s->unlock();
        log.zeile(*s, nr, ": Buchung nicht m\x94glich", false);
        alleGebucht = false;
        continue;
      }
      // an earlier cut-off run recorded the payment already when its history line is there
      rech->goTo(rr);
      const bool historieDa = fortsetzen && rec && historieZeile(rec, *rech);
      // a run cut off between the history line and the item's update left the item without its payment
      table::selectArea(s->number());
      s->goTo(zr);
      rech->goTo(rr);
      const bool bezahlt = postenBezahlt(*s, *rech, rk, gehalten, historieDa);
      if (!bezahlt) {
        rech->goTo(rr);
        table::selectArea(rech->number());
        double skonto = zahl(*s, "SKONTO");
        if (!historieDa && skonto != 0 && (offen != 0 || ausgl > 0)) {
          satz::KeepArea keep;
          if (!call("BuchSkontoSplit", {geldWert(skonto * rfakt), Value(0), Value(std::string()), Value(feld(*rech, "ART") + "S"),
                                        Value("Skonto")})
                   .isTrue()) {
            table::selectArea(s->number());
            geld(*s, "SKONTO", 0);
            skonto = 0;
          }
        }
        rech->goTo(rr);
        table::selectArea(rech->number());
        if (!historieDa)
          call("bzahlAdd", {geldWert(std::abs(offen)), geldWert(std::abs(skonto)), geldWert(ausgl), Value(0),
                          Value(std::string(12, ' ')), Value(feld(*kopf, "KONTONR"))});
        rech->goTo(rr);
        table::selectArea(rech->number());
        if (satzlock()) {
          if ((offen > 0 && zahlend) || (offen == 0 && ausgl > 0 && skonto != 0) || (offen > 0 && art == "KZ" && verband)) {
            geld(*rech, "BIS_ZAHL", zahl(*rech, "BIS_ZAHL") + std::abs(offen));
            geld(*rech, "BIS_SKONTO", zahl(*rech, "BIS_SKONTO") + std::abs(skonto));
          } else if (offen > 0) {
            geld(*rech, "BIS_SKONTO", zahl(*rech, "BIS_SKONTO") + std::abs(skonto));
          }
          // the order's hold on the item ends with its payment
          if (rech->fieldPos("BIS_SEPA")) geld(*rech, "BIS_SEPA", std::max(0.0, chck(zahl(*rech, "BIS_SEPA") - gehalten)));
          call("updFibu", {Value("QXRECH.DBF"), Value("A"),
                           Value("Rg./Gut " + feld(*rech, "FART") + " " + feld(*rech, "NUMMER") + " KTO " + feld(*rech, "KONTONR"))});
          rech->unlock();
          rech->goTo(rr);
          if (call("DZ_RDIF", {}).asDouble() == 0) call("delrech", {Value("DEL")});
        }
      } else if (fortsetzen) {
        // paid already, but a settled item not yet in the archive of settled items
        rech->goTo(rr);
        table::selectArea(rech->number());
        if (call("DZ_RDIF", {}).asDouble() == 0 && satzlock()) {
          rech->unlock();
          rech->goTo(rr);
          call("delrech", {Value("DEL")});
        }
      }
      table::selectArea(s->number());
      s->goTo(zr);
      if (zahl(*s, "BUCHRECNO") < 0) s->put("BUCHRECNO", Value(static_cast<double>(rec ? rec : 0)));
      if (zahl(*s, "BUCHRECNO") <= 0) {
        // nothing to book for this line (an opposite item fully offset without AUSGL): done all the same
        s->put("BUCHRECNO", Value(rec ? static_cast<double>(rec) : 999999.0));
      }
      s->unlock();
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
