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
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "basics/function/helpers/datum.h"
#include "basics/function/records/satz.h"
#include "platform/lang/dates.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/sepa.h"

namespace qx::fibu::sepa {

using lang::Value;

namespace {

std::string nr4(int n) {
  char b[24];
  std::snprintf(b, sizeof b, "%04d", n);
  return b;
}

std::string uhrzeit() { return satz::timeNow(); }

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

std::string suchkode(table::WorkArea& s) {
  table::WorkArea* rech = table::areaByAlias("RECH");
  if (!rech) return {};
  const std::string key =
      pad(textVar("cOPArt"), 1) + pad(feld(s, "BEL_NR"), 15) + pad(feld(s, "FART"), 1) + pad(feld(s, "KONTONR"), 7);
  if (!gefunden(QXSEEK("RECH", 1, Value(key)))) return {};
  return feld(*rech, "SUCHKODE");
}

// The order's existing positions in the order of index 1 (order number and
// position number): the run writes its positions into these records, one
// after the other, and appends only when it needs more; the records it
// does not need are blanked at its end.  A record holding the same position
// number keeps its index keys, so the index files are not written.
struct AltePositionen {
  std::vector<std::uint32_t> recs;
  std::size_t naechste = 0;
};

AltePositionen altePositionen(table::WorkArea& pos, const std::string& nr) {
  AltePositionen a;
  table::selectArea(pos.number());
  pos.setOrder(1);
  pos.seek(Value(nr));
  for (; !pos.eof() && feld(pos, "NUMMER") == nr; pos.skip(1)) a.recs.push_back(pos.recno());
  return a;
}

// Blanks the records of the old positions the run has not reused.
void restLoeschen(table::WorkArea& pos, AltePositionen& a) {
  table::selectArea(pos.number());
  for (; a.naechste < a.recs.size(); ++a.naechste) {
    pos.goTo(a.recs[a.naechste]);
    if (!satzlock()) continue;
    delsatz();
    pos.unlock();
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

// A new position record (locked) with the fields every run writes.
bool positionAnlegen(table::WorkArea& pos, AltePositionen& alt, const std::string& nr, int n, const std::string& konto,
                     const std::string& such, const Bank& b, bool dateiGesperrt = false) {
  if (!positionsSatz(pos, alt, dateiGesperrt)) return false;
  text(pos, "NUMMER", nr);
  text(pos, "POSNR", nr4(n));
  text(pos, "KONTONR", konto);
  text(pos, "SB_NR", textVar("cp_sbnr"));
  text(pos, "SB_NAME", textVar("cp_sbname"));
  text(pos, "DATUM", arbeitsDatum());
  text(pos, "UHRZEIT", uhrzeit());
  text(pos, "SUCHKODE", such);
  text(pos, "IBAN", b.iban);
  text(pos, "BIC", b.bic);
  text(pos, "INHABER", b.inhaber);
  for (const char* f : {"BETRAG", "RBETRAG", "GBETRAG", "SKBETRAG"}) geld(pos, f, 0);
  pos.put("ANZ", Value(0));
  return true;
}

void mandatSetzen(table::WorkArea& pos, const std::string& konto, int zart) {
  table::WorkArea* bank = table::areaByAlias("BANK");
  std::string mannr, udat, ldat;
  if (bank && gefunden(QXSEEK("BANK", 1, Value(konto))) && feld(*bank, "KONTONR") == konto) {
    const std::string n = zart == 1 ? "1" : "2";
    mannr = textutil::trim(feld(*bank, "SP_MANNR" + n));
    udat = feld(*bank, "SP_UDAT" + n);
    ldat = feld(*bank, "SP_LDAT" + n);
  }
  text(pos, "SP_MANNR", mannr);
  text(pos, "SP_UDAT", udat);
  text(pos, "SP_LDAT", ldat);
  text(pos, "SP_MANART", leer(ldat) ? "0" : "1");
}

// 1 when the position fails the bank-data check.
// Every run tests the IBAN (also the turnover refunds, whose check once
// left it out) and the BIC's form: a file never carries an invalid one.
int bankPruefung(table::WorkArea& pos) {
  const std::string iban = textutil::rtrim(feld(pos, "IBAN"));
  if (chck(zahl(pos, "BETRAG")) <= 0 || iban.empty() || !ibanGueltig(iban) || !bicGueltig(feld(pos, "BIC"))) return 1;
  return 0;
}

int mandatPruefung(table::WorkArea& pos, const std::string& abdatum) {
  const std::string mannr = feld(pos, "SP_MANNR"), udat = feld(pos, "SP_UDAT"), ldat = feld(pos, "SP_LDAT");
  if (leer(mannr) || leer(udat)) return 1;
  const std::int32_t ab = lang::stod(abdatum);
  if (ab == 0) return 0;
  const std::int32_t von = lang::stod(leer(ldat) ? udat : ldat);
  if (von != 0 && ab - von > 1080) return 1;
  return 0;
}

double vorzeichen(const std::string& fart) {
  const double f = fart == "R" ? 1.0 : -1.0;
  return textVar("cRechFArt") == "G" ? -f : f;
}

// dateiGesperrt: the run holds the table's file lock, which the line's
// write keeps (flushed, not unlocked).
void zeileEintragen(table::WorkArea& s, const std::string& posnr, int m, bool dateiGesperrt = false) {
  table::selectArea(s.number());
  if (!dateiGesperrt && !satzlock()) return;
  text(s, "POSNR", posnr);
  text(s, "SPLITNR", nr4(m));
  if (dateiGesperrt) s.flush();
  else s.unlock();
}

void zeileAddieren(table::WorkArea& pos, table::WorkArea& s, double f) {
  const double betrag = zahl(s, "BETRAG"), skonto = zahl(s, "SKONTO");
  geld(pos, "BETRAG", zahl(pos, "BETRAG") + betrag * f);
  if (feld(s, "FART") == "R") geld(pos, "RBETRAG", zahl(pos, "RBETRAG") + betrag);
  else geld(pos, "GBETRAG", zahl(pos, "GBETRAG") + betrag);
  geld(pos, "SKBETRAG", zahl(pos, "SKBETRAG") + skonto * f);
  pos.put("ANZ", Value(zahl(pos, "ANZ") + 1));
}

struct Lauf {
  table::WorkArea* kopf = nullptr;
  table::WorkArea* pos = nullptr;
  table::WorkArea* split = nullptr;
  std::string nr;
  AltePositionen alt;
  bool ok = false;
};

Lauf beginnen() {
  Lauf l;
  if (varWahr("tfErstellt")) return l;
  l.kopf = table::areaByAlias("SEPAKOPF");
  l.pos = table::areaByAlias("SEPAPOS");
  l.split = table::areaByAlias("SEPASPLIT");
  if (!l.pos || !l.split) return l;
  l.nr = pad(textVar("cAuftragsnummer"), kNummerBreite);
  l.alt = altePositionen(*l.pos, l.nr);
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
  for (; !l.split->eof() && feld(*l.split, "NUMMER") == l.nr; l.split->skip(1)) r.push_back(l.split->recno());
  return r;
}

}  // namespace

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
    fehler += bankPruefung(*l.pos);
    if (ld) fehler += mandatPruefung(*l.pos, abdatum);
    offen = false;
  };
  for (std::uint32_t rec : zeilen(l, 4)) {
    l.split->goTo(rec);
    const std::string konto = feld(*l.split, "KONTONR");
    const std::string g = konto + "|" + feld(*l.split, "SAMMKENN");
    if (!offen || g != gruppe) {
      abschliessen();
      if (n >= kMaxPositionen || m >= kMaxPositionen) {
        ++fehler;
        continue;
      }
      const Bank b = bankDerZeile(*l.split, false);
      const std::string such = suchkode(*l.split);
      if (!positionAnlegen(*l.pos, l.alt, l.nr, ++n, konto, such, b)) {
        ++fehler;
        continue;
      }
      if (ld) mandatSetzen(*l.pos, konto, zart);
      gruppe = g;
      offen = true;
      l.split->goTo(rec);
    } else {
      if (m >= kMaxPositionen) {
        ++fehler;
        continue;
      }
      table::selectArea(l.pos->number());
      satzlock();
    }
    zeileAddieren(*l.pos, *l.split, vorzeichen(feld(*l.split, "FART")));
    l.pos->unlock();
    zeileEintragen(*l.split, feld(*l.pos, "POSNR"), ++m);
  }
  abschliessen();
  beenden(l, true);
  return fehler;
}

namespace {

// One position per line (turnover refunds, other payments): the bank
// source gives the payee's bank data and search code of the current line.
int einzelLauf(const std::function<Bank(table::WorkArea&, std::string&)>& bankQuelle) {
  Lauf l = beginnen();
  if (!l.ok) return 0;
  int fehler = 0, n = 0;
  // Both tables are held by their file locks for the run when both can be
  // had at once: then no record takes a lock of its own, each written
  // record is flushed, not unlocked, and the indexes take the whole run as
  // one batch.  Otherwise (another clerk holds a record or the file) the
  // records are locked one by one, and the positions and the lines'
  // numbers go into their indexes in runs (table::IndexBatch), not one
  // index write per record; a run is ended before waiting for a line
  // another clerk holds.
  const std::vector<std::uint32_t> recs = zeilen(l, 3);
  bool gesperrt = l.pos->flock();
  if (gesperrt && !l.split->flock()) {
    l.pos->unlock();
    gesperrt = false;
  }
  const int lauflaenge = gesperrt ? std::numeric_limits<int>::max() : 256;
  table::IndexBatch positionen(l.pos, lauflaenge), zeilenLauf(l.split, lauflaenge);
  for (std::uint32_t rec : recs) {
    l.split->goTo(rec);
    if (n >= kMaxPositionen) {
      ++fehler;
      continue;
    }
    std::string such;
    const Bank b = bankQuelle(*l.split, such);
    positionen.step();
    if (!positionAnlegen(*l.pos, l.alt, l.nr, ++n, feld(*l.split, "KONTONR"), such, b, gesperrt)) {
      ++fehler;
      continue;
    }
    l.split->goTo(rec);
    zeileAddieren(*l.pos, *l.split, 1);
    fehler += bankPruefung(*l.pos);
    if (gesperrt) {
      l.pos->flush();
    } else {
      l.pos->unlock();
      if (!l.split->rlock(rec)) {
        positionen.pause();
        zeilenLauf.pause();
      }
    }
    zeilenLauf.step();
    zeileEintragen(*l.split, nr4(n), n, gesperrt);
  }
  positionen.end();
  zeilenLauf.end();
  if (gesperrt) {
    l.pos->unlock();
    l.split->unlock();
  }
  beenden(l, false);
  return fehler;
}

}  // namespace

int posLaufURV() {
  return einzelLauf([](table::WorkArea& s, std::string& such) {
    such = suchkode(s);
    return bankDerZeile(s, true);
  });
}

int posLaufSonsZ() {
  table::WorkArea* sz = table::areaByAlias("SEPASONSZ");
  const std::string nr = pad(textVar("cAuftragsnummer"), kNummerBreite);
  return einzelLauf([&](table::WorkArea& s, std::string& such) {
    Bank b;
    if (sz && gefunden(QXSEEK("SEPASONSZ", 1, Value(nr + feld(s, "SONSZNR")))) && feld(*sz, "NUMMER") == nr &&
        feld(*sz, "SONSZNR") == feld(s, "SONSZNR")) {
      such = feld(*sz, "SUCHKODE");
      b.iban = ibanNormal(textutil::rtrim(feld(*sz, "IBAN")));
      b.bic = ibanNormal(textutil::rtrim(feld(*sz, "BIC")));
      b.inhaber = textutil::trim(feld(*sz, "INHABER"));
    }
    return b;
  });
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
  const std::string konto = feld(*l.split, "KONTONR"), such = suchkode(*l.split);
  Bank b = bankDesKontos(vkto);
  if (!positionAnlegen(*l.pos, l.alt, l.nr, 1, konto, such, b)) {
    beenden(l, true);
    return 1;
  }
  int m = 0, fehler = 0;
  for (std::uint32_t rec : recs) {
    l.split->goTo(rec);
    if (m >= kMaxPositionen) {
      ++fehler;
      continue;
    }
    zeileAddieren(*l.pos, *l.split, vorzeichen(feld(*l.split, "FART")));
    zeileEintragen(*l.split, "0001", ++m);
  }
  table::selectArea(l.pos->number());
  fehler += bankPruefung(*l.pos);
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
  table::selectArea(pos->number());
  pos->setOrder(1);
  pos->seek(Value(nr));
  for (; !pos->eof() && feld(*pos, "NUMMER") == nr; pos->skip(1)) {
    ++anzahl;
    summe += zahl(*pos, "BETRAG");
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
