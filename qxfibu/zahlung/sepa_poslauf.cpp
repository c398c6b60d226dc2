// The position runs of an order: the item lines (SEPASPLIT) say what is
// paid or collected, the positions (SEPAPOS) to or from whom.  Each run
// builds the order's positions anew from its lines (written into the
// records of its old positions, those left over blanked), with the bank
// data, holder, search code and (direct debits) mandate of the payee,
// numbers positions and lines, and counts the positions that fail
// their checks; the file writer writes no file while a run answers more
// than 0.  Once the order's file has been written (tfErstellt) nothing is
// rebuilt.
//
// QxSepa_PosLauf groups the lines by account and, for a collective account,
// by its one-time address (order 4: NUMMER+KONTONR+SAMMKENN+...), so two
// one-time payees of one collective account are never paid into one
// account.  IBANs are stored upper-cased without inner blanks, BICs
// upper-cased.  An order of more than 9999 positions or lines cannot be
// numbered: the lines beyond are left without position and each counts as
// a failed check.  A direct-debit mandate fails when it is missing, has no
// signature date, or lies more than 1080 days before the collection date
// (from its last collection, or from its signature while never used).
//
// The other-payments run is called twice for one order in a row: by the
// other-payments selection and again by the file run just before it writes
// the file.  A run that finds the order as its last run on this thread left
// it takes that run's positions as they are and answers its count (see
// SonsZStand): rebuilding them would write the same records again.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "basics/function/helpers/datum.h"
#include "basics/function/records/satz.h"
#include "platform/lang/dates.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/settings.h"
#include "platform/lang/textutil.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"

namespace qx::fibu::sepa {

using lang::Value;

namespace {

// The four digits of a position or line number (printf's %04d).
std::string nr4(int n) {
  if (n >= 0 && n <= 9999) {
    std::string s(4, '0');
    for (std::size_t i = 4; i-- > 0 && n; n /= 10) s[i] = static_cast<char>('0' + n % 10);
    return s;
  }
  char b[24];
  std::snprintf(b, sizeof b, "%04d", n);
  return b;
}

// The time of day as text (satz::timeNow's) for the positions of one run:
// written anew only when the clock has reached another second since the
// last position.  The time of day is read (a conversion to local time)
// only once the clock's milliseconds may have passed the end of the second
// last read: its rest, less the hundredth the reading is cut to and a
// hundredth more for the drift between the two.  (Kept for one run only:
// a run never outlives the clock it started with.)
class Uhrzeit {
 public:
  const std::string& text() {
    lang::Clock& c = lang::clock();
    const std::int64_t ms = c.nowMs();
    if (!text_.empty() && ms < sicherBis_) return text_;
    const double s = c.secondsSinceMidnight();
    const long ganz = static_cast<long>(s);
    if (ganz != sekunde_ || text_.empty()) {
      text_ = lang::timeOfDayText(s);
      sekunde_ = ganz;
    }
    const double rest = static_cast<double>(ganz + 1) - s - 0.02;
    sicherBis_ = rest > 0 ? ms + static_cast<std::int64_t>(rest * 1000) : ms;
    return text_;
  }

 private:
  std::string text_;
  long sekunde_ = -1;
  std::int64_t sicherBis_ = 0;
};

bool gefunden(const Value& r) { return !(r.isText() && r.text() == kEofMarker); }

struct Bank {
  std::string iban, bic, inhaber;
};

// The holder built from the account's address (rule A).
std::string adressInhaber(const std::string& konto) {
  table::WorkArea* adr = table::areaByAlias("ADR");
  if (!adr || !gefunden(QXSEEK("ADR", 1, Value(konto))) || feld(*adr, "KONTONR") != konto) return {};
  std::string s = textutil::rtrim(feld(*adr, "NAME1")) + " " + feld(*adr, "NAME2");
  if (varWahr("tfFirmaAlsKontoInh")) s = textutil::rtrim(feld(*adr, "FIRMA")) + " " + s;
  return textutil::trim(s);
}

Bank bankDesKontos(const std::string& konto, bool regelA = true) {
  Bank b;
  table::WorkArea* bank = table::areaByAlias("BANK");
  if (bank && gefunden(QXSEEK("BANK", 1, Value(konto))) && feld(*bank, "KONTONR") == konto) {
    b.iban = ibanNormal(textutil::rtrim(feld(*bank, "IBAN")));
    b.bic = ibanNormal(textutil::rtrim(feld(*bank, "BIC")));
    b.inhaber = textutil::trim(feld(*bank, "INHABER"));
  }
  if (b.inhaber.empty() && regelA) b.inhaber = adressInhaber(konto);
  return b;
}

// The bank source of a line: the one-time address of a collective
// account, else the account's bank record.  regelB: the holder of a
// one-time address without INHABER is its own name (turnover refunds).
Bank bankDerZeile(table::WorkArea& s, bool regelB) {
  const std::string konto = feld(s, "KONTONR"), kenn = feld(s, "SAMMKENN");
  if (leer(kenn)) return bankDesKontos(konto);
  Bank b;
  table::WorkArea* samm = table::areaByAlias("SAMM");
  if (samm && gefunden(QXSEEK("SAMM", 1, Value(kenn))) && textutil::trim(feld(*samm, "KENNUNG")) == textutil::trim(kenn)) {
    b.iban = ibanNormal(textutil::rtrim(feld(*samm, "IBAN")));
    b.bic = ibanNormal(textutil::rtrim(feld(*samm, "BIC")));
    b.inhaber = textutil::trim(feld(*samm, "INHABER"));
    if (b.inhaber.empty() && regelB)
      b.inhaber = textutil::trim(textutil::rtrim(feld(*samm, "NAME1")) + " " + feld(*samm, "NAME2"));
  }
  if (b.inhaber.empty() && !regelB) b.inhaber = adressInhaber(konto);
  return b;
}

// The fields of the positions and the item lines a run reads and writes,
// their places looked up once a run.
struct PosFelder {
  Feld nummer, posnr, konto, sbnr, sbname, datum, uhrzeit, such, iban, bic, inhaber, mannr, udat, ldat, manart, betrag,
      rbetrag, gbetrag, skbetrag, anz;
  explicit PosFelder(table::WorkArea& p)
      : nummer(p, "NUMMER"), posnr(p, "POSNR"), konto(p, "KONTONR"), sbnr(p, "SB_NR"), sbname(p, "SB_NAME"),
        datum(p, "DATUM"), uhrzeit(p, "UHRZEIT"), such(p, "SUCHKODE"), iban(p, "IBAN"), bic(p, "BIC"),
        inhaber(p, "INHABER"), mannr(p, "SP_MANNR"), udat(p, "SP_UDAT"), ldat(p, "SP_LDAT"), manart(p, "SP_MANART"),
        betrag(p, "BETRAG"), rbetrag(p, "RBETRAG"), gbetrag(p, "GBETRAG"), skbetrag(p, "SKBETRAG"), anz(p, "ANZ") {}
};

struct ZeilenFelder {
  Feld nummer, konto, fart, belnr, sammkenn, sonsznr, betrag, skonto, posnr, splitnr;
  explicit ZeilenFelder(table::WorkArea& s)
      : nummer(s, "NUMMER"), konto(s, "KONTONR"), fart(s, "FART"), belnr(s, "BEL_NR"), sammkenn(s, "SAMMKENN"),
        sonsznr(s, "SONSZNR"), betrag(s, "BETRAG"), skonto(s, "SKONTO"), posnr(s, "POSNR"), splitnr(s, "SPLITNR") {}
};

// The order's existing positions in the order of index 1 (order number and
// position number): the run writes its positions into these records, one
// after the other, and appends only when it needs more; the records it
// does not need are blanked at its end.  A record holding the same position
// number keeps its index keys, so the index files are not written.
struct AltePositionen {
  std::vector<std::uint32_t> recs;
  std::size_t naechste = 0;
};

// A run over one order: its tables and their fields, and what the window's
// context gives every position of the run (clerk, working date, the item
// kind of the open items).
struct Lauf {
  table::WorkArea* kopf = nullptr;
  table::WorkArea* pos = nullptr;
  table::WorkArea* split = nullptr;
  std::optional<PosFelder> pf;
  std::optional<ZeilenFelder> sf;
  std::string nr;
  std::string sbnr, sbname, datum, opArt, rechFArt;
  AltePositionen alt;
  Uhrzeit uhrzeit;
  bool ok = false;
};

std::string suchkode(Lauf& l) {
  table::WorkArea* rech = table::areaByAlias("RECH");
  if (!rech) return {};
  table::WorkArea& s = *l.split;
  const std::string key = pad(l.opArt, 1) + pad(l.sf->belnr.text(s), 15) + pad(l.sf->fart.text(s), 1) +
                          pad(l.sf->konto.text(s), 7);
  if (!gefunden(QXSEEK("RECH", 1, Value(key)))) return {};
  return feld(*rech, "SUCHKODE");
}

void altePositionen(Lauf& l) {
  table::WorkArea& pos = *l.pos;
  table::selectArea(pos.number());
  pos.setOrder(1);
  pos.seek(Value(l.nr));
  for (; !pos.eof() && l.pf->nummer.text(pos) == l.nr; pos.skip(1)) l.alt.recs.push_back(pos.recno());
}

// Blanks the records of the old positions the run has not reused.  Under
// the table's file lock (dateiGesperrt) a record needs no lock of its own
// and is flushed, the file lock kept.
void restLoeschen(table::WorkArea& pos, AltePositionen& a, bool dateiGesperrt = false) {
  table::selectArea(pos.number());
  for (; a.naechste < a.recs.size(); ++a.naechste) {
    pos.goTo(a.recs[a.naechste]);
    if (!dateiGesperrt && !satzlock()) continue;
    delsatz();
    if (dateiGesperrt) pos.flush();
    else pos.unlock();
  }
}

// The next record for a position, current and locked: an old position of
// the order, blanked, or a new record.  Under the table's file lock
// (dateiGesperrt) a record needs no lock of its own.
bool positionsSatz(table::WorkArea& pos, AltePositionen& a, bool dateiGesperrt) {
  table::selectArea(pos.number());
  if (a.naechste < a.recs.size()) {
    pos.goTo(a.recs[a.naechste++]);
    if (!dateiGesperrt && !satzlock()) return false;
    delsatz();
    return true;
  }
  return satzadd();
}

// The amounts a new position starts from: zero for the runs that add their
// lines into it; a run of one line per position gives the line's own
// (what adding the line to zero amounts writes), so each amount is written
// once instead of zeroed, read back and written again.
struct Betraege {
  double betrag = 0, rbetrag = 0, gbetrag = 0, skbetrag = 0, anz = 0;
};

// A new position record (locked) with the fields every run writes.
bool positionAnlegen(Lauf& l, int n, const std::string& konto, const std::string& such, const Bank& b,
                     bool dateiGesperrt = false, const Betraege& w = {}) {
  table::WorkArea& pos = *l.pos;
  if (!positionsSatz(pos, l.alt, dateiGesperrt)) return false;
  const PosFelder& f = *l.pf;
  f.nummer.setzen(pos, l.nr);
  f.posnr.setzen(pos, nr4(n));
  f.konto.setzen(pos, konto);
  f.sbnr.setzen(pos, l.sbnr);
  f.sbname.setzen(pos, l.sbname);
  f.datum.setzen(pos, l.datum);
  f.uhrzeit.setzen(pos, l.uhrzeit.text());
  f.such.setzen(pos, such);
  f.iban.setzen(pos, b.iban);
  f.bic.setzen(pos, b.bic);
  f.inhaber.setzen(pos, b.inhaber);
  f.betrag.geld(pos, w.betrag);
  f.rbetrag.geld(pos, w.rbetrag);
  f.gbetrag.geld(pos, w.gbetrag);
  f.skbetrag.geld(pos, w.skbetrag);
  if (w.anz == 0) f.anz.wert(pos, Value(0));
  else f.anz.wert(pos, Value(w.anz));
  return true;
}

void mandatSetzen(Lauf& l, const std::string& konto, int zart) {
  table::WorkArea* bank = table::areaByAlias("BANK");
  std::string mannr, udat, ldat;
  if (bank && gefunden(QXSEEK("BANK", 1, Value(konto))) && feld(*bank, "KONTONR") == konto) {
    const std::string n = zart == 1 ? "1" : "2";
    mannr = textutil::trim(feld(*bank, "SP_MANNR" + n));
    udat = feld(*bank, "SP_UDAT" + n);
    ldat = feld(*bank, "SP_LDAT" + n);
  }
  table::WorkArea& pos = *l.pos;
  l.pf->mannr.setzen(pos, mannr);
  l.pf->udat.setzen(pos, udat);
  l.pf->ldat.setzen(pos, ldat);
  l.pf->manart.setzen(pos, leer(ldat) ? "0" : "1");
}

// 1 when the position fails the bank-data check.
// Every run tests the IBAN (also the turnover refunds, whose check once
// left it out) and the BIC's form: a file never carries an invalid one.
// The refusals of the last position run, as the file run words its own:
// "Position 0007: IBAN DE89-3704 ungültig!" (read by sepadatei's notice).
thread_local std::vector<std::string> tAbgelehnt;

// The refusal of a line or of the whole order, noted once per reason.
void ablehnenAuftrag(const std::string& grund) {
  const std::string t = "Auftrag: " + grund;
  if (std::find(tAbgelehnt.begin(), tAbgelehnt.end(), t) == tAbgelehnt.end()) tAbgelehnt.push_back(t);
}

// 1 after the refusal of the position the run stands on is noted.
int ablehnen(Lauf& l, const std::string& grund) {
  const std::string nr = l.pos && !l.pos->eof() ? textutil::rtrim(l.pf->posnr.text(*l.pos)) : std::string();
  if (nr.empty()) ablehnenAuftrag(grund);
  else tAbgelehnt.push_back("Position " + nr + ": " + grund);
  return 1;
}

// "DD.MM.YYYY" of a YYYYMMDD date.
std::string tagText(const std::string& d) {
  return d.size() >= 8 ? d.substr(6, 2) + "." + d.substr(4, 2) + "." + d.substr(0, 4) : d;
}

int bankPruefung(Lauf& l) {
  table::WorkArea& pos = *l.pos;
  const std::string iban = textutil::rtrim(l.pf->iban.text(pos)), bic = textutil::rtrim(l.pf->bic.text(pos));
  const double betrag = chck(l.pf->betrag.zahl(pos));
  if (betrag <= 0) return ablehnen(l, "Betrag " + textutil::trim(lang::formatNumber(betrag, 14, 2)) + " ist nicht zul\x84ssig!");
  if (iban.empty()) return ablehnen(l, "IBAN fehlt (Konto " + textutil::rtrim(l.pf->konto.text(pos)) + ")!");
  if (!ibanGueltig(iban)) return ablehnen(l, "IBAN " + iban + " ung\x81ltig!");
  if (!bicGueltig(bic)) return ablehnen(l, "BIC " + bic + " ung\x81ltig (IBAN " + iban + ")!");
  return 0;
}

int mandatPruefung(Lauf& l, const std::string& abdatum) {
  table::WorkArea& pos = *l.pos;
  const std::string mannr = textutil::rtrim(l.pf->mannr.text(pos)), udat = l.pf->udat.text(pos),
                    ldat = l.pf->ldat.text(pos);
  if (leer(mannr)) return ablehnen(l, "Mandat fehlt (Konto " + textutil::rtrim(l.pf->konto.text(pos)) + ")!");
  if (leer(udat)) return ablehnen(l, "Mandat " + mannr + ": Unterschriftsdatum fehlt!");
  const std::int32_t ab = lang::stod(abdatum);
  if (ab == 0) return 0;
  // a mandate unused for 36 months has lapsed
  const std::int32_t von = lang::stod(leer(ldat) ? udat : ldat);
  if (von != 0 && ab - von > 1080)
    return ablehnen(l, "Mandat " + mannr + " seit dem " + tagText(leer(ldat) ? udat : ldat) +
                           " nicht genutzt, vor dem Einzug am " + tagText(abdatum) + " verfallen!");
  return 0;
}

double vorzeichen(const Lauf& l, const std::string& fart) {
  const double f = fart == "R" ? 1.0 : -1.0;
  return l.rechFArt == "G" ? -f : f;
}

// dateiGesperrt: the run holds the table's file lock, which the line's
// write keeps (flushed, not unlocked).
void zeileEintragen(Lauf& l, const std::string& posnr, int m, bool dateiGesperrt = false) {
  table::WorkArea& s = *l.split;
  table::selectArea(s.number());
  if (!dateiGesperrt && !satzlock()) return;
  l.sf->posnr.setzen(s, posnr);
  l.sf->splitnr.setzen(s, nr4(m));
  if (dateiGesperrt) s.flush();
  else s.unlock();
}

// The amounts of a position made of the current line alone, unsigned (the
// line added to zero amounts, as zeileAddieren(l, 1) would write them).
Betraege zeilenBetraege(Lauf& l) {
  table::WorkArea& s = *l.split;
  Betraege w;
  w.betrag = l.sf->betrag.zahl(s);
  (l.sf->fart.text(s) == "R" ? w.rbetrag : w.gbetrag) = w.betrag;
  w.skbetrag = l.sf->skonto.zahl(s);
  w.anz = 1;
  return w;
}

void zeileAddieren(Lauf& l, double f) {
  table::WorkArea& pos = *l.pos;
  table::WorkArea& s = *l.split;
  const PosFelder& p = *l.pf;
  const double betrag = l.sf->betrag.zahl(s), skonto = l.sf->skonto.zahl(s);
  p.betrag.geld(pos, p.betrag.zahl(pos) + betrag * f);
  if (l.sf->fart.text(s) == "R") p.rbetrag.geld(pos, p.rbetrag.zahl(pos) + betrag);
  else p.gbetrag.geld(pos, p.gbetrag.zahl(pos) + betrag);
  p.skbetrag.geld(pos, p.skbetrag.zahl(pos) + skonto * f);
  p.anz.wert(pos, Value(p.anz.zahl(pos) + 1));
}

Lauf beginnen(bool altePositionenLesen = true) {
  Lauf l;
  if (varWahr("tfErstellt")) return l;
  l.kopf = table::areaByAlias("SEPAKOPF");
  l.pos = table::areaByAlias("SEPAPOS");
  l.split = table::areaByAlias("SEPASPLIT");
  if (!l.pos || !l.split) return l;
  l.pf.emplace(*l.pos);
  l.sf.emplace(*l.split);
  l.nr = pad(textVar("cAuftragsnummer"), kNummerBreite);
  l.sbnr = textVar("cp_sbnr");
  l.sbname = textVar("cp_sbname");
  l.datum = arbeitsDatum();
  l.opArt = textVar("cOPArt");
  l.rechFArt = textVar("cRechFArt");
  if (altePositionenLesen) altePositionen(l);
  tAbgelehnt.clear();
  l.ok = true;
  return l;
}

void beenden(Lauf& l, bool posZuletzt) {
  restLoeschen(*l.pos, l.alt);
  l.split->setOrder(3);
  l.pos->setOrder(1);
  table::selectArea(posZuletzt ? l.pos->number() : l.split->number());
}

// The line records of the order in the walk's order.
std::vector<std::uint32_t> zeilen(Lauf& l, int ordnung) {
  std::vector<std::uint32_t> r;
  table::selectArea(l.split->number());
  l.split->setOrder(ordnung);
  l.split->seek(Value(l.nr));
  for (; !l.split->eof() && l.sf->nummer.text(*l.split) == l.nr; l.split->skip(1)) r.push_back(l.split->recno());
  return r;
}

}  // namespace

std::string abgelehntePositionen() {
  std::string t;
  const std::size_t zeigen = std::min<std::size_t>(tAbgelehnt.size(), 10);
  for (std::size_t i = 0; i < zeigen; ++i) t += "\r\n" + tAbgelehnt[i];
  if (tAbgelehnt.size() > zeigen) t += "\r\n... und " + std::to_string(tAbgelehnt.size() - zeigen) + " weitere";
  return t;
}

int posLauf() {
  Lauf l = beginnen();
  if (!l.ok) return 0;
  const bool ld = textVar("cBuchArt") == "LD";
  const int zart = l.kopf ? static_cast<int>(zahl(*l.kopf, "ZART")) : 0;
  const std::string abdatum = l.kopf ? feld(*l.kopf, "ABDATUM") : std::string();
  int fehler = 0, n = 0, m = 0;
  std::string gruppe;
  bool offen = false;
  auto abschliessen = [&] {
    if (!offen) return;
    table::selectArea(l.pos->number());
    fehler += bankPruefung(l);
    if (ld) fehler += mandatPruefung(l, abdatum);
    offen = false;
  };
  for (std::uint32_t rec : zeilen(l, 4)) {
    l.split->goTo(rec);
    const std::string konto = l.sf->konto.text(*l.split);
    const std::string g = konto + "|" + l.sf->sammkenn.text(*l.split);
    if (!offen || g != gruppe) {
      abschliessen();
      if (n >= kMaxPositionen || m >= kMaxPositionen) {
        ++fehler;
        ablehnenAuftrag("mehr als " + std::to_string(kMaxPositionen) + " Positionen!");
        continue;
      }
      const Bank b = bankDerZeile(*l.split, false);
      const std::string such = suchkode(l);
      if (!positionAnlegen(l, ++n, konto, such, b)) {
        ++fehler;
        ablehnenAuftrag("Position " + nr4(n) + " (Konto " + textutil::rtrim(konto) + ") nicht angelegt, gesperrt!");
        continue;
      }
      if (ld) mandatSetzen(l, konto, zart);
      gruppe = g;
      offen = true;
      l.split->goTo(rec);
    } else {
      if (m >= kMaxPositionen) {
        ++fehler;
        ablehnenAuftrag("mehr als " + std::to_string(kMaxPositionen) + " Positionen!");
        continue;
      }
      table::selectArea(l.pos->number());
      if (!satzlock()) {
        ++fehler;
        ablehnen(l, "gesperrt!");
        continue;
      }
    }
    zeileAddieren(l, vorzeichen(l, l.sf->fart.text(*l.split)));
    l.pos->unlock();
    zeileEintragen(l, l.pf->posnr.text(*l.pos), ++m);
  }
  abschliessen();
  beenden(l, true);
  return fehler;
}

namespace {

// A digest of the records of a walk: their numbers and bytes in the order
// walked.  Each step is a one-to-one map of the digest so far, so a walk
// that differs from another in a single record, number or byte never gives
// the same digest.
struct Abdruck {
  std::uint64_t h = 0x243F6A8885A308D3ull;
  std::uint64_t saetze = 0;
  void mische(std::uint64_t w) { h = (std::rotl(h, 29) ^ w) * 0x9E3779B97F4A7C15ull; }
  void satz(std::uint32_t nr, const char* p, std::size_t len) {
    ++saetze;
    mische(nr);
    mische(len);
    std::size_t i = 0;
    for (; i + 8 <= len; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      mische(w);
    }
    std::uint64_t w = 0;
    std::memcpy(&w, p + i, len - i);
    mische(w);
  }
  bool operator==(const Abdruck&) const = default;
};

// The order's records in the area's index `ordnung` (its key begins with
// the order number): every visible record from the order's first key on
// while NUMMER is the order's number, as a seek and a walk there see them.
Abdruck abdruck(table::WorkArea& a, int ordnung, const std::string& nr) {
  Abdruck d;
  const Feld nummer(a, "NUMMER");
  a.setOrder(ordnung);
  a.seek(Value(nr));
  const std::size_t len = a.table().recordLength();
  for (; !a.eof() && nummer.text(a) == nr; a.skip(1)) d.satz(a.recno(), a.recordBytes(), len);
  return d;
}

// What the last other-payments run of this thread built from, taken while it
// still held the files of the positions and the lines:
// - the three table files it worked on, the order number, the clerk's
//   number and name and the working date (written into every position),
//   the deleted setting;
// - the order's positions (index 1) and lines (index 3) with their record
//   numbers and bytes as the run left them, and the order's other payments
//   (index 1 of QXSEPA_SZ, whose keys are the seeks of the run) as it read
//   them;
// - its count of failed checks.
// A run that finds all of it the same, under the same two file locks,
// would write every position into the record it has now with the bytes
// it has now (only the time of day of the run would differ) and count the
// same checks: it keeps the positions and answers that count.  Any change
// (a line, an other payment or a position changed, added, removed or
// deleted, by this program or, once its caches see it, by another; a record
// moved in an index; the clerk or the working date changed), another file
// under one of the aliases, a server table, or a last run that could not
// hold both files makes it build the positions anew.  (The file run opens
// the other payments' table again for itself: the walk then reads that
// table from the file.)
struct SonsZStand {
  bool gueltig = false;
  std::string pos, split, quelle;
  std::string nr, sbnr, sbname, datum;
  bool deleted = false;
  Abdruck positionen, zeilen, zahlungen;
  int fehler = 0;
  std::vector<std::string> abgelehnt;  // the run's refusals
};
thread_local SonsZStand tStand;

// The state now, with the digest of the other payments the run read; the
// digests of positions and lines are walked unless the run gives those it
// took of the records it wrote.
SonsZStand standJetzt(Lauf& l, table::WorkArea& quelle, const Abdruck& zahlungen, const Abdruck* positionen = nullptr,
                      const Abdruck* zeilen = nullptr) {
  SonsZStand s;
  s.pos = l.pos->table().nativePath();
  s.split = l.split->table().nativePath();
  s.quelle = quelle.table().nativePath();
  s.nr = l.nr;
  s.sbnr = l.sbnr;
  s.sbname = l.sbname;
  s.datum = l.datum;
  s.deleted = lang::threadSettings().deleted;
  s.positionen = positionen ? *positionen : abdruck(*l.pos, 1, l.nr);
  s.zeilen = zeilen ? *zeilen : abdruck(*l.split, 3, l.nr);
  s.zahlungen = zahlungen;
  return s;
}

bool gleicherStand(const SonsZStand& a, const SonsZStand& b) {
  return a.gueltig && a.pos == b.pos && a.split == b.split && a.quelle == b.quelle && a.nr == b.nr && a.sbnr == b.sbnr &&
         a.sbname == b.sbname && a.datum == b.datum && a.deleted == b.deleted && a.positionen == b.positionen &&
         a.zeilen == b.zeilen && a.zahlungen == b.zahlungen;
}

bool dateiTabellen(const Lauf& l, const table::WorkArea* quelle) {
  return quelle && !l.pos->server() && !l.split->server() && !quelle->server();
}

// The other payments of an order (QXSEPA_SZ, alias SEPASONSZ) found in one
// walk over its index 1 (NUMMER+SONSZNR) instead of one seek per line: for
// each payment number the record of its first visible payment, the record
// the seek of the line's number finds (the key is the two fields, so the
// seek's checks of both are the walk's), whose search code and bank data a
// line then reads; and the walk's digest (SonsZStand) of those records.  A
// run that may keep its positions walks for the digest alone first.  The
// walk leaves the area on its record and in its order; once the run has
// looked up its lines, ende() leaves it where the last line's seek would
// have (that seek made once).
class SonsZZahlungen {
 public:
  SonsZZahlungen(table::WorkArea* sz, std::string nr) : sz_(sz), nr_(std::move(nr)) {
    if (sz_) f_.emplace(*sz_);
  }
  table::WorkArea* area() const { return sz_; }
  const Abdruck& abdruck() const { return abdruck_; }

  // The walk: the digest, and with saetze the payments' records by number
  // (room for `erwartet` of them made at once).
  // REQUIRES: the run holds what it needs held (the walk is its reading).
  void lesen(bool saetze, std::size_t erwartet = 0) {
    abdruck_ = {};
    saetze_.clear();
    if (!sz_) return;
    if (saetze) saetze_.reserve(erwartet);
    const Stelle stelle(sz_);
    sz_->setOrder(1);
    sz_->seek(Value(nr_));
    const std::size_t len = sz_->table().recordLength();
    for (; !sz_->eof() && f_->nummer.text(*sz_) == nr_; sz_->skip(1)) {
      abdruck_.satz(sz_->recno(), sz_->recordBytes(), len);
      if (saetze) saetze_.emplace_back(f_->sonsznr.text(*sz_), sz_->recno());
    }
    stelle.zurueck();
    ersteJeSchluessel(saetze_);
  }

  // The bank data and search code of the payment a line names (empty when
  // the order has none of that number).
  Bank bank(const std::string& sonsznr, std::string& such) {
    Bank b;
    if (!sz_) return b;
    letzte_ = sonsznr;
    gefragt_ = true;
    const std::uint32_t* satz = suche(saetze_, sonsznr);
    if (!satz) return b;
    sz_->goTo(*satz);
    such = f_->such.text(*sz_);
    b.iban = ibanNormal(textutil::rtrim(f_->iban.text(*sz_)));
    b.bic = ibanNormal(textutil::rtrim(f_->bic.text(*sz_)));
    b.inhaber = textutil::trim(f_->inhaber.text(*sz_));
    return b;
  }

  void ende() {
    if (sz_ && gefragt_) QXSEEK("SEPASONSZ", 1, Value(nr_ + letzte_));
  }

 private:
  struct Felder {
    Feld nummer, sonsznr, such, iban, bic, inhaber;
    explicit Felder(table::WorkArea& a)
        : nummer(a, "NUMMER"), sonsznr(a, "SONSZNR"), such(a, "SUCHKODE"), iban(a, "IBAN"), bic(a, "BIC"),
          inhaber(a, "INHABER") {}
  };
  table::WorkArea* sz_;
  std::string nr_;
  std::optional<Felder> f_;
  Abdruck abdruck_;
  std::vector<std::pair<std::string, std::uint32_t>> saetze_;
  std::string letzte_;
  bool gefragt_ = false;
};

// One position per line (turnover refunds, other payments): the bank
// source gives the payee's bank data and search code of the current line.
// zahlungen: the other payments when the run is an other-payments run,
// whose state is kept for the next run (SonsZStand); nullptr for the
// turnover refunds, which read the shared bank, address and item tables.
int einzelLauf(const std::function<Bank(Lauf&, std::string&)>& bankQuelle, SonsZZahlungen* zahlungen = nullptr) {
  Lauf l = beginnen(false);
  if (!l.ok) return 0;
  table::WorkArea* stand = zahlungen ? zahlungen->area() : nullptr;
  int fehler = 0, n = 0;
  // Both tables are held by their file locks for the run when both can be
  // had at once: then no record takes a lock of its own, each written
  // record is flushed, not unlocked, and the indexes take the whole run as
  // one batch.  Otherwise (another clerk holds a record or the file) the
  // records are locked one by one, and the positions and the lines'
  // numbers go into their indexes in runs (table::IndexBatch), not one
  // index write per record; a run is ended before waiting for a line
  // another clerk holds.
  bool gesperrt = l.pos->flock();
  if (gesperrt && !l.split->flock()) {
    l.pos->unlock();
    gesperrt = false;
  }
  const bool merken = gesperrt && dateiTabellen(l, stand);
  if (merken && tStand.gueltig) {
    zahlungen->lesen(false);
    SonsZStand jetzt = standJetzt(l, *stand, zahlungen->abdruck());
    if (gleicherStand(tStand, jetzt)) {
      l.pos->unlock();
      l.split->unlock();
      beenden(l, false);
      tAbgelehnt = tStand.abgelehnt;
      return tStand.fehler;
    }
  }
  tStand.gueltig = false;
  altePositionen(l);
  const std::vector<std::uint32_t> recs = zeilen(l, 3);
  if (zahlungen) zahlungen->lesen(true, recs.size());
  const int lauflaenge = gesperrt ? std::numeric_limits<int>::max() : 256;
  table::IndexBatch positionen(l.pos, lauflaenge), zeilenLauf(l.split, lauflaenge);
  // The digests of the state the run leaves, of the records as written: the
  // lines in the order walked (the run moves none of their index 3 keys),
  // the positions in their numbers' order, which is index 1's (the old
  // ones left over are blanked, so no longer the order's).
  Abdruck posAbdruck, zeilAbdruck;
  const std::size_t posLaenge = merken ? l.pos->table().recordLength() : 0;
  const std::size_t zeilLaenge = merken ? l.split->table().recordLength() : 0;
  auto zeileGemerkt = [&](std::uint32_t rec) {
    if (merken) zeilAbdruck.satz(rec, l.split->recordBytes(), zeilLaenge);
  };
  for (std::uint32_t rec : recs) {
    l.split->goTo(rec);
    if (n >= kMaxPositionen) {
      ++fehler;
      ablehnenAuftrag("mehr als " + std::to_string(kMaxPositionen) + " Positionen!");
      zeileGemerkt(rec);
      continue;
    }
    std::string such;
    const Bank b = bankQuelle(l, such);
    positionen.step();
    const Betraege w = zeilenBetraege(l);
    if (!positionAnlegen(l, ++n, l.sf->konto.text(*l.split), such, b, gesperrt, w)) {
      ++fehler;
      ablehnenAuftrag("Position " + nr4(n) + " (Konto " + textutil::rtrim(l.sf->konto.text(*l.split)) +
                      ") nicht angelegt, gesperrt!");
      l.split->goTo(rec);
      zeileGemerkt(rec);
      continue;
    }
    l.split->goTo(rec);
    fehler += bankPruefung(l);
    if (gesperrt) {
      l.pos->flush();
      if (merken) posAbdruck.satz(l.pos->recno(), l.pos->recordBytes(), posLaenge);
    } else {
      l.pos->unlock();
      if (!l.split->rlock(rec)) {
        positionen.pause();
        zeilenLauf.pause();
      }
    }
    zeilenLauf.step();
    zeileEintragen(l, nr4(n), n, gesperrt);
    zeileGemerkt(rec);
  }
  positionen.end();
  zeilenLauf.end();
  if (gesperrt) {
    // the old positions left over are blanked under the file lock too, so
    // that the state kept is the one the run leaves
    restLoeschen(*l.pos, l.alt, true);
    if (merken) {
      tStand = standJetzt(l, *stand, zahlungen->abdruck(), &posAbdruck, &zeilAbdruck);
      tStand.fehler = fehler;
      tStand.abgelehnt = tAbgelehnt;
      tStand.gueltig = true;
    }
    l.pos->unlock();
    l.split->unlock();
  }
  if (zahlungen) zahlungen->ende();
  beenden(l, false);
  return fehler;
}

}  // namespace

int posLaufURV() {
  return einzelLauf([](Lauf& l, std::string& such) {
    such = suchkode(l);
    return bankDerZeile(*l.split, true);
  });
}

int posLaufSonsZ() {
  SonsZZahlungen zahlungen(table::areaByAlias("SEPASONSZ"), pad(textVar("cAuftragsnummer"), kNummerBreite));
  return einzelLauf(
      [&](Lauf& l, std::string& such) { return zahlungen.bank(l.sf->sonsznr.text(*l.split), such); }, &zahlungen);
}

int posLaufVerband() {
  Lauf l = beginnen();
  if (!l.ok) return 0;
  const std::vector<std::uint32_t> recs = zeilen(l, 3);
  if (recs.empty()) {
    beenden(l, true);
    return 0;
  }
  const std::string vkto = l.kopf ? feld(*l.kopf, "VERBANDKTO") : std::string();
  l.split->goTo(recs.front());
  const std::string konto = l.sf->konto.text(*l.split), such = suchkode(l);
  Bank b = bankDesKontos(vkto);
  if (!positionAnlegen(l, 1, konto, such, b)) {
    beenden(l, true);
    return 1;
  }
  int m = 0, fehler = 0;
  for (std::uint32_t rec : recs) {
    l.split->goTo(rec);
    if (m >= kMaxPositionen) {
      ++fehler;
      ablehnenAuftrag("mehr als " + std::to_string(kMaxPositionen) + " Positionen!");
      continue;
    }
    zeileAddieren(l, vorzeichen(l, l.sf->fart.text(*l.split)));
    zeileEintragen(l, "0001", ++m);
  }
  table::selectArea(l.pos->number());
  fehler += bankPruefung(l);
  l.pos->unlock();
  beenden(l, true);
  return fehler ? 1 : 0;
}

int kopfUpdate() {
  if (varWahr("tfErstellt")) return 0;
  table::WorkArea* pos = table::areaByAlias("SEPAPOS");
  table::WorkArea* kopf = table::areaByAlias("SEPAKOPF");
  if (!pos || !kopf) return 0;
  const std::string nr = pad(textVar("cAuftragsnummer"), kNummerBreite);
  double summe = 0;
  int anzahl = 0;
  const Feld nummer(*pos, "NUMMER"), betrag(*pos, "BETRAG");
  table::selectArea(pos->number());
  pos->setOrder(1);
  pos->seek(Value(nr));
  for (; !pos->eof() && nummer.text(*pos) == nr; pos->skip(1)) {
    ++anzahl;
    summe += betrag.zahl(*pos);
  }
  table::selectArea(kopf->number());
  if (kopf->eof() || feld(*kopf, "NUMMER") != nr) return 0;
  // the callers hold the head's lock; a head not held is locked for the write
  const bool gehalten = kopf->isLocked(kopf->recno());
  if (!gehalten && !kopf->rlock(kopf->recno())) return 0;
  geld(*kopf, "ABBETRAG", summe);
  kopf->put("ABANZAHL", Value(anzahl));
  if (!gehalten) kopf->runlock(kopf->recno());
  return 0;
}

int posLaufFuerAuftrag() {
  const std::string art = textVar("cBuchArt");
  if (art == "SZ") return posLaufSonsZ();
  if (art == "GD" && varZahl("nURV") != 0) return posLaufURV();
  if (varZahl("nVerband") == 0) return posLauf();
  return posLaufVerband();
}

}  // namespace qx::fibu::sepa

namespace {
using qx::lang::Value;
namespace sepa = qx::fibu::sepa;
Value zahlWert(int n) { return Value(n); }
}  // namespace

QX_FUNCTION(QxSepa_PosLauf) { return zahlWert(sepa::posLauf()); }
QX_FUNCTION(QxSepa_PosLaufSonsZ) { return zahlWert(sepa::posLaufSonsZ()); }
QX_FUNCTION(QxSepa_PosLaufURV) { return zahlWert(sepa::posLaufURV()); }
QX_FUNCTION(QxSepa_PosLaufVerband) { return zahlWert(sepa::posLaufVerband()); }
QX_FUNCTION(QxSepa_KopfUpdate) { return zahlWert(sepa::kopfUpdate()); }
