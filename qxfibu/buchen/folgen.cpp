// The follow-up writes of a booking line (absicht.h): what a payment
// changes because of its line, recorded in the line's intent entry and
// made after its postings, by the booking itself or by the recovery of a
// killed one, each exactly once.
//
// A recovery cannot tell from an open item alone whether its change was
// made; it tells by the values: the record holds the values after (made),
// or those before (made now), or neither, when another clerk changed it
// since; then it is left and logged, never changed twice.  An appended
// record is found among the records appended since the entry was made.
// A write the kill stopped at a page boundary (the new values up to the
// page's end, the old bytes after it) counts as not made and is written
// again, as the journal line is.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <thread>

#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/table/killrepair.h"
#include "platform/table/table.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/buchen/buchung_intern.h"
#include "qxfibu/common/archiv.h"
#include "qxfibu/common/schluessel.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/common/updfibu.h"

namespace qx::fibu {

namespace {

using lang::Value;

// The texts a caller gives for the line's record number, and for it as
// a text five wide.
const std::string kSatzMarke = "\x01SATZ\x01";
const std::string kSatzTextMarke = "\x01SNR\x01";

thread_local std::vector<absicht::Folge> tFolgen;
thread_local int tHalten = 0;
// The follow-ups of a FolgenMitgeben, and how many of them the last line
// that took follow-ups took (0: not taken).
thread_local std::vector<absicht::Folge> tMit;
thread_local std::size_t tMitGenommen = 0;
// How many FolgenMitgeben live (a FolgenDazu adds to theirs).
thread_local int tMitTiefe = 0;

std::string nativ(const std::string& p) {
  if (!p.empty() && p[0] == '/') return p;
  const os::MappedPath m = os::toNativePath(p);
  return m.ok() ? m.path : p;
}

std::string zahlText(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "N%.4f", v);
  return b;
}

// A field's value as the entry keeps it.
std::string wertText(table::WorkArea& a, const std::string& name, const Value& v) {
  const bool zahlFeld = satz::fieldType(a, name) == 'N';
  if (v.isText() && v.text() == kSatzMarke) return zahlFeld ? "N#" : "C#";
  if (v.isText() && v.text() == kSatzTextMarke) return "C%";
  if (zahlFeld) return zahlText(v.isNumber() ? v.asDouble() : 0);
  return "C" + (v.isText() ? v.text() : satz::valueText(v));
}

std::string aktuell(table::WorkArea& a, const std::string& name) {
  return wertText(a, name, a.get(name));
}

}  // namespace

Value BuchungsFolgen::satzNummer() { return Value(kSatzMarke); }
Value BuchungsFolgen::satzText() { return Value(kSatzTextMarke); }

void BuchungsFolgen::historie(double nBetrag, double nSkonto, double nGutschrift, double nSonstiges,
                              std::string_view cBelegNr, const std::string* cGegenKto) {
  if (chck(nBetrag + nSkonto + nGutschrift + nSonstiges) == 0) return;
  table::WorkArea& rech = satz::areaOf("RECH", "BZAHLADD");
  table::WorkArea& z = satz::areaOf("BZAHL", "BZAHLADD");
  std::vector<std::pair<std::string, Value>> werte;
  for (const char* n : {"ART", "FART", "NUMMER", "KONTONR"}) werte.emplace_back(n, Value(feld(rech, n)));
  werte.emplace_back("DATUM", Value(varText("cBelDat")));
  werte.emplace_back("PERIODE", Value(varText("cPeriode")));
  werte.emplace_back("BETRAG", geldWert(nBetrag));
  werte.emplace_back("SKONTO", geldWert(nSkonto));
  werte.emplace_back("GUTSCHRIFT", geldWert(nGutschrift));
  werte.emplace_back("SONSTIGES", geldWert(nSonstiges));
  werte.emplace_back("BUCHSNR", satzNummer());
  werte.emplace_back("BEL_NR", Value(std::string(cBelegNr)));
  werte.emplace_back("GKONTONR", Value(cGegenKto ? *cGegenKto : varText("cGKontonr")));
  anhaengen(z, werte, "QXBZAHL.DBF", "N",
            "Zahl/Ausb KTO " + feld(rech, "KONTONR") + " " + feld(rech, "FART") + " " + feld(rech, "NUMMER"));
}

void BuchungsFolgen::anhaengen(table::WorkArea& a, const std::vector<std::pair<std::string, Value>>& werte,
                               std::string_view kennDatei, std::string_view kennArt, std::string_view kennText) {
  absicht::Folge f;
  f.art = 'A';
  f.alias = a.alias();
  f.datei = nativ(a.path());
  f.satz = a.lastRec();
  if (!kennDatei.empty()) {
    f.kennDatei = std::string(kennDatei);
    f.kennText = std::string(kennArt) + std::string(kennText);
  }
  for (const auto& [name, v] : werte)
    if (a.fieldPos(name)) f.felder.push_back({name, wertText(a, name, v), {}});
  folgen_.push_back(std::move(f));
}

void BuchungsFolgen::verschieben(table::WorkArea& kopf, table::WorkArea& zeilen, table::WorkArea& zielKopf,
                                 table::WorkArea& zielZeilen, bool archivieren,
                                 const std::vector<std::pair<std::string, Value>>& werte) {
  absicht::Folge f;
  f.art = 'M';
  f.alias = kopf.alias();
  f.datei = nativ(kopf.path());
  f.satz = kopf.recno();
  f.felder.push_back({"@KEY", "C" + postenKey(kopf), "C" + feld(kopf, "ART") + feld(kopf, "FART") + feld(kopf, "NUMMER")});
  f.felder.push_back({"@ZEILEN", "C" + nativ(zeilen.path()), "C" + zeilen.alias()});
  f.felder.push_back({"@ZIEL", "C" + nativ(zielKopf.path()), "C" + zielKopf.alias()});
  f.felder.push_back({"@ZIELZEILEN", "C" + nativ(zielZeilen.path()), "C" + zielZeilen.alias()});
  f.felder.push_back({"@ARCHIV", archivieren ? "N1" : "N0", {}});
  f.felder.push_back({"@VOR", zahlText(zielKopf.lastRec()), zahlText(zielZeilen.lastRec())});
  bool mitAusbuch = false;
  for (const auto& [name, v] : werte) {
    if (!zielKopf.fieldPos(name)) continue;
    f.felder.push_back({name, wertText(zielKopf, name, v), {}});
    mitAusbuch = mitAusbuch || textutil::upperAscii(name) == "AUSBUCHDAT";
  }
  // The archived item's write-off date is the one of this booking: kept in
  // the entry, so that a recovery in another program (another cBelDat)
  // writes the same.
  Value datum;
  if (archivieren && !mitAusbuch && zielKopf.fieldPos("AUSBUCHDAT") && ausbuchDatum(datum))
    f.felder.push_back({"AUSBUCHDAT", wertText(zielKopf, "AUSBUCHDAT", datum), {}});
  folgen_.push_back(std::move(f));
}

void BuchungsFolgen::aendern(table::WorkArea& a, const std::vector<std::pair<std::string, Value>>& werte,
                             std::string_view kennDatei, std::string_view kennArt, std::string_view kennText) {
  absicht::Folge f;
  f.art = 'U';
  f.alias = a.alias();
  f.datei = nativ(a.path());
  f.satz = a.recno();
  if (!kennDatei.empty()) {
    f.kennDatei = std::string(kennDatei);
    f.kennText = std::string(kennArt) + std::string(kennText);
  }
  for (const auto& [name, v] : werte)
    if (a.fieldPos(name)) f.felder.push_back({name, wertText(a, name, v), aktuell(a, name)});
  folgen_.push_back(std::move(f));
}

void folgenGeben(BuchungsFolgen f) {
  tFolgen = std::move(f.folgen_);
}

bool folgenZurueck() {
  const bool da = !tFolgen.empty();
  tFolgen.clear();
  return da;
}

FolgenMitgeben::FolgenMitgeben(BuchungsFolgen f) {
  tMit = std::move(f.folgen_);
  tMitGenommen = 0;
  ++tMitTiefe;
}
FolgenMitgeben::~FolgenMitgeben() {
  --tMitTiefe;
  tMit.clear();
  tMitGenommen = 0;
}
bool FolgenMitgeben::genommen() const { return tMitGenommen > 0; }

FolgenDazu::FolgenDazu(BuchungsFolgen f) : vorher_(tMit.size()), anzahl_(f.folgen_.size()) {
  for (absicht::Folge& x : f.folgen_) tMit.push_back(std::move(x));
}
FolgenDazu::~FolgenDazu() {
  if (tMitTiefe == 0) {
    tMit.clear();
    tMitGenommen = 0;
  } else if (tMit.size() >= vorher_ + anzahl_) {
    tMit.resize(vorher_);  // no line took them: the outer ones wait alone
  }
}

FolgenHalten::FolgenHalten() { ++tHalten; }
FolgenHalten::~FolgenHalten() { --tHalten; }

namespace buchen {

bool angehaengtSperren(table::WorkArea& a, std::uint32_t n) {
  bool frei = a.rlock(n);
  for (int i = 0; !frei && a.server() && i < 500; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    frei = a.rlock(n);
  }
  if (!frei) return false;
  a.refresh();
  a.goTo(n);
  return true;
}

namespace {

// The tables the follow-ups being made opened because no area had them
// open (QXALTOP of a match, in a program that never matched); closed when
// they are made.
thread_local Value* tGeoeffnet = nullptr;

// The table of the file opened by its catalogue entry under the alias
// (while follow-ups are made); nullptr when none fits.
table::WorkArea* oeffnen(const std::string& alias, const std::string& datei) {
  if (!tGeoeffnet || alias.empty() || table::areaByAlias(alias)) return nullptr;
  // (a table on the database server is named by its path without ".DBF")
  auto ohneEndung = [](std::string n) {
    n = textutil::upperAscii(n);
    return n.size() > 4 && n.compare(n.size() - 4, 4, ".DBF") == 0 ? n.substr(0, n.size() - 4) : n;
  };
  const std::size_t p = datei.find_last_of('/');
  const std::string name = ohneEndung(p == std::string::npos ? datei : datei.substr(p + 1));
  for (const TabellenDef& d : tabellen()) {
    if (ohneEndung(d.datei) != name) continue;
    satz::KeepArea keep;
    ifopendbf(*tGeoeffnet, d.name, alias);
    table::WorkArea* a = table::areaByAlias(alias);
    if (a && nativ(a->path()) == datei) return a;
    ifclosedbf(*tGeoeffnet, alias);
    return nullptr;
  }
  return nullptr;
}

// The open area of the table file; the alias's when it is that file.
table::WorkArea* flaeche(const std::string& alias, const std::string& datei) {
  table::WorkArea* a = table::areaByAlias(alias);
  if (a && nativ(a->path()) == datei) return a;
  for (int i = 1; i <= table::highestArea(); ++i)
    if (table::WorkArea* b = table::areaAt(i); b && nativ(b->path()) == datei) return b;
  return oeffnen(alias, datei);
}
table::WorkArea* flaeche(const absicht::Folge& f) { return flaeche(f.alias, f.datei); }

}  // namespace

void folgenZaehlen(std::vector<absicht::Folge>& f) {
  for (absicht::Folge& x : f)
    if (x.art == 'A')
      if (table::WorkArea* a = flaeche(x)) x.satz = a->lastRec();
}

std::vector<absicht::Folge> folgenNehmen() {
  if (tHalten > 0) return {};
  std::vector<absicht::Folge> f = std::move(tFolgen);
  tFolgen.clear();
  if (!tMit.empty()) {
    tMitGenommen = tMit.size();
    for (absicht::Folge& x : tMit) f.push_back(std::move(x));
    tMit.clear();
  }
  folgenZaehlen(f);
  return f;
}

std::vector<absicht::Folge> folgenAnsehen() {
  if (tHalten > 0) return {};
  std::vector<absicht::Folge> f = tFolgen;
  f.insert(f.end(), tMit.begin(), tMit.end());
  return f;
}

void folgenZurueckgeben(std::vector<absicht::Folge> f) {
  // the line that took them was refused: the mark waits for the next
  if (tMitGenommen > 0 && tMitGenommen <= f.size()) {
    tMit.assign(std::make_move_iterator(f.end() - static_cast<std::ptrdiff_t>(tMitGenommen)),
                std::make_move_iterator(f.end()));
    f.resize(f.size() - tMitGenommen);
    tMitGenommen = 0;
  }
  tFolgen = std::move(f);
}

namespace {

// A value of the entry as it goes into the field.
Value wert(const std::string& w, std::uint32_t satz) {
  if (w == "N#") return Value(static_cast<double>(satz));
  if (w == "C#") return Value(bzahlReferenz(satz));
  if (w == "C%") {
    const std::string t = std::to_string(satz);
    return Value(t.size() < 5 ? std::string(5 - t.size(), ' ') + t : t);
  }
  if (!w.empty() && w[0] == 'N') return geldWert(std::strtod(w.c_str() + 1, nullptr));
  return Value(w.empty() ? std::string() : w.substr(1));
}

// Does the current record hold the values (the after ones, or the before ones)?
bool haelt(table::WorkArea& a, const absicht::Folge& f, std::uint32_t satz, bool nach) {
  for (const absicht::Folge::Feld& x : f.felder) {
    const std::string& w = nach ? x.nach : x.vor;
    const Value v = wert(w, satz);
    if (w[0] == 'N') {
      if (chck(zahl(a, x.name) - v.asDouble()) != 0) return false;
    } else {
      const int len = satz::fieldLen(a, x.name);
      if (feld(a, x.name) != pad(v.text(), len > 0 ? static_cast<std::size_t>(len) : v.text().size())) return false;
    }
  }
  return true;
}

void setzen(table::WorkArea& a, const absicht::Folge& f, std::uint32_t satz) {
  for (const absicht::Folge::Feld& x : f.felder) {
    const Value v = wert(x.nach, satz);
    if (v.isText()) text(a, x.name, v.text());
    else a.put(x.name, v);
  }
}

// The record bytes `bild` with the values of the follow-up put in (after
// ones, or before ones); false for a memo field, whose bytes live elsewhere.
bool mitWerten(table::WorkArea& a, const absicht::Folge& f, std::uint32_t satz, bool nach, std::string& bild) {
  for (const absicht::Folge::Feld& x : f.felder) {
    const int i = a.fieldPos(x.name) - 1;
    if (i < 0) continue;
    if (a.fields()[static_cast<std::size_t>(i)].type == 'M') return false;
    bildFeld(a, bild, i, wert(nach ? x.nach : x.vor, satz));
  }
  return true;
}

// Is record n, as it stands, a write of `vorne` over `hinten` that a kill
// stopped at a page's end?  The system copies a write page by page and a
// killed process's write ends at a page boundary: the bytes before it are
// the new ones, those after it the old ones.  (A record on the database
// server is written by one statement, whole or not at all.)
bool seitenSchnitt(table::WorkArea& a, std::uint32_t n, const std::string& vorne, const std::string& hinten) {
  if (a.server()) return false;
  constexpr std::uint64_t kSeite = 4096;
  const std::size_t laenge = a.table().recordLength();
  const std::uint64_t anfang = a.table().header().headerLen + static_cast<std::uint64_t>(n - 1) * laenge;
  const std::string_view ist(a.recordBytes(), laenge);
  for (std::uint64_t grenze = (anfang / kSeite + 1) * kSeite; grenze < anfang + laenge; grenze += kSeite) {
    const std::size_t p = static_cast<std::size_t>(grenze - anfang);
    if (ist.substr(0, p) == std::string_view(vorne).substr(0, p) && ist.substr(p) == std::string_view(hinten).substr(p))
      return true;
  }
  return false;
}

// Record n (current) holds the appended record of the follow-up cut short
// by a kill: its values up to a page boundary and blanks after it.
bool anhangAbgeschnitten(table::WorkArea& a, const absicht::Folge& f, std::uint32_t satz, std::uint32_t n) {
  std::string bild = leerBild(a);
  return mitWerten(a, f, satz, true, bild) && seitenSchnitt(a, n, bild, leerBild(a));
}

// Record n (current) holds the change of the follow-up cut short by a
// kill: the values after up to a page boundary, those before after it.
bool aenderungAbgeschnitten(table::WorkArea& a, const absicht::Folge& f, std::uint32_t satz, std::uint32_t n) {
  std::string nach(a.recordBytes(), bildLaenge(a)), vor = nach;
  return mitWerten(a, f, satz, true, nach) && mitWerten(a, f, satz, false, vor) && seitenSchnitt(a, n, nach, vor);
}

// Does the current record hold nothing (its deletion mark aside)?
bool leererSatz(table::WorkArea& a) {
  const std::string blank = leerBild(a);
  return std::string_view(a.recordBytes() + 1, blank.size() - 1) == std::string_view(blank).substr(1);
}

void sperren(table::WorkArea& a, std::uint32_t n) {
  table::selectArea(a.number());
  a.goTo(n);
  if (!a.isLocked(n)) satzlockOderAbbruch();
  a.refresh();
  a.goTo(n);
}

}  // namespace

namespace {

// The move's own field of the follow-up ("" when it lacks it).
const absicht::Folge::Feld* bewegung(const absicht::Folge& f, const char* name) {
  for (const absicht::Folge::Feld& x : f.felder)
    if (x.name == name) return &x;
  return nullptr;
}

std::string ohneArt(const std::string& w) { return w.empty() ? w : w.substr(1); }

// Does record satz of the area still hold the item of the key (its move
// not made yet)?
bool haeltPosten(table::WorkArea& a, std::uint32_t satz, const std::string& key) {
  table::selectArea(a.number());
  a.goTo(satz);
  return !a.eof() && !table::Table::isDeleted(a.recordBytes()) && postenKey(a) == key;
}

// The records a killed move appended to the target since the entry: a
// blank one goes, the others get the keys its orders may lack.
void zielSichern(table::WorkArea& a, std::uint32_t vorher) {
  for (std::uint32_t n = vorher + 1, ende = a.lastRec(); n <= ende; ++n) {
    a.goTo(n);
    if (a.eof() || table::Table::isDeleted(a.recordBytes()) || !angehaengtSperren(a, n)) continue;
    if (leererSatz(a))
      a.deleteRecord();
    else
      schluesselSichern(a, a.recordBytes(), n);
    a.unlock();
  }
}

// A move follow-up (kind "M"): made, or in a recovery finished when the
// source still holds the item.
bool verschiebenMachen(const absicht::Folge& f, std::uint32_t kennVorher, bool nachholen, std::string& fehler) {
  const absicht::Folge::Feld *key = bewegung(f, "@KEY"), *zeilen = bewegung(f, "@ZEILEN"), *ziel = bewegung(f, "@ZIEL"),
                             *zielZeilen = bewegung(f, "@ZIELZEILEN"), *archiv = bewegung(f, "@ARCHIV"),
                             *vor = bewegung(f, "@VOR");
  if (!key || !zeilen || !ziel || !zielZeilen || !archiv || !vor) {
    fehler = "Die Verschiebung in QXBUCH.INT ist unvollst\x84ndig.";
    return false;
  }
  table::WorkArea* kopf = flaeche(f);
  table::WorkArea* z = flaeche(ohneArt(zeilen->vor), ohneArt(zeilen->nach));
  table::WorkArea* zk = flaeche(ohneArt(ziel->vor), ohneArt(ziel->nach));
  table::WorkArea* zz = flaeche(ohneArt(zielZeilen->vor), ohneArt(zielZeilen->nach));
  for (const auto& [a, datei] : {std::pair{kopf, &f.datei}, std::pair{z, &zeilen->nach}, std::pair{zk, &ziel->nach},
                                 std::pair{zz, &zielZeilen->nach}})
    if (!a) {
      fehler = "Die Tabelle " + (a == kopf ? *datei : ohneArt(*datei)) + " ist nicht ge\x94" "ffnet.";
      return false;
    }
  const std::string schluessel = ohneArt(key->nach);
  if (nachholen) {
    zielSichern(*zk, static_cast<std::uint32_t>(std::strtoul(vor->nach.c_str() + 1, nullptr, 10)));
    zielSichern(*zz, static_cast<std::uint32_t>(std::strtoul(vor->vor.c_str() + 1, nullptr, 10)));
    // records a killed move blanked keep no key of the item: the table
    // engine repairs them (the tables may be open since before the kill)
    table::repairKilledWriters(*kopf);
    table::repairKilledWriters(*z);
  }
  if (!haeltPosten(*kopf, f.satz, schluessel)) return true;  // moved already
  std::vector<std::pair<std::string, Value>> werte;
  for (const absicht::Folge::Feld& x : f.felder)
    if (x.name[0] != '@') werte.emplace_back(x.name, wert(x.nach, 0));
  if (nachholen) {
    postenVerschieben(*kopf, *z, *zk, *zz, archiv->nach == "N1", werte,
                      [&](table::WorkArea& a, const std::string& datei, const std::string& art, const std::string& text) {
                        kennEinmal(a, datei, art + text, kennVorher, true);
                      });
  } else {
    postenVerschieben(*kopf, *z, *zk, *zz, archiv->nach == "N1", werte);
  }
  for (table::WorkArea* a : {kopf, z, zk, zz}) a->flush();
  return true;
}

// In a recovery: is the record of the change moved away by a later
// follow-up of the entry (so its values went with it)?
bool weggezogen(const absicht::Eintrag& e, const absicht::Folge& u) {
  bool danach = false;
  for (const absicht::Folge& f : e.folgen) {
    if (&f == &u) danach = true;
    else if (danach && f.art == 'M' && f.datei == u.datei && f.satz == u.satz) {
      const absicht::Folge::Feld* key = bewegung(f, "@KEY");
      table::WorkArea* a = flaeche(f);
      return key && a && !haeltPosten(*a, f.satz, ohneArt(key->nach));
    }
  }
  return false;
}

// The group whose lines the recovery makes (GruppeNachholen).
thread_local const absicht::Eintrag* tGruppe = nullptr;

// Was the item's split line of the follow-up (a line appended or changed
// for the item) taken along by a later move of the unit's item, which is
// made already?  Its recovery then makes nothing: the line went with the
// item, and writing it again would leave it behind.
bool zeileWeggezogen(const absicht::Eintrag& e, const absicht::Folge& u) {
  std::string zeilenKey;
  for (const char* name : {"ART", "FART", "NUMMER"}) {
    const absicht::Folge::Feld* x = bewegung(u, name);
    if (!x) return false;
    const std::string w = ohneArt(u.art == 'A' ? x->nach : x->vor);
    zeilenKey += name == std::string("NUMMER") ? w : w.substr(0, 1);
  }
  if (textutil::trim(zeilenKey).empty()) return false;
  auto weg = [&](const absicht::Folge& f) {
    if (f.art != 'M') return false;
    const absicht::Folge::Feld* key = bewegung(f, "@KEY");
    const absicht::Folge::Feld* zeilen = bewegung(f, "@ZEILEN");
    if (!key || !zeilen || ohneArt(zeilen->nach) != u.datei) return false;
    if (textutil::trim(ohneArt(key->vor)) != textutil::trim(zeilenKey)) return false;
    table::WorkArea* a = flaeche(f);
    return a && !haeltPosten(*a, f.satz, ohneArt(key->nach));
  };
  // the moves of the entry after it, and of the group's further lines
  bool danach = false;
  for (const absicht::Folge& f : e.folgen) {
    if (danach && weg(f)) return true;
    danach = danach || &f == &u;
  }
  if (tGruppe) {
    const absicht::Eintrag* eintraege = tGruppe;
    bool spaeter = false;
    auto pruefen = [&](const absicht::Eintrag& x) {
      if (spaeter)
        for (const absicht::Folge& f : x.folgen)
          if (weg(f)) return true;
      spaeter = spaeter || x.satz == e.satz;
      return false;
    };
    if (pruefen(*eintraege)) return true;
    for (const absicht::Eintrag& w : eintraege->weitere)
      if (pruefen(w)) return true;
  }
  return false;
}

}  // namespace

GruppeNachholen::GruppeNachholen(const absicht::Eintrag& gruppe) { tGruppe = &gruppe; }
GruppeNachholen::~GruppeNachholen() { tGruppe = nullptr; }

bool kennEinmal(table::WorkArea& a, const std::string& datei, const std::string& kennText, std::uint32_t kennVorher,
                bool nachholen) {
  if (datei.empty() || kennText.empty()) return true;
  satz::KeepArea keep;
  table::selectArea(a.number());
  const std::string art = kennText.substr(0, 1), info = kennText.substr(1);
  table::WorkArea* kenn = table::areaByAlias("KENN");
  table::WorkArea* sys = table::areaByAlias("SYSDAT");
  const std::string fil = sys ? feld(*sys, "FIL_NR") : std::string();
  if (nachholen && kenn && !fil.empty() && fil[0] != ' ') {
    const JournalSchluessel s = journalSchluessel(a, datei, fil);
    const int breite = satz::fieldLen(*kenn, "KENNUNG");
    const std::string key = pad(s.key, breite > 0 ? static_cast<std::size_t>(breite) : s.key.size());
    const std::string dateiText = pad(s.datei, static_cast<std::size_t>(std::max(satz::fieldLen(*kenn, "DATEI"), 0)));
    for (std::uint32_t n = kennVorher + 1, ende = kenn->lastRec(); n <= ende; ++n) {
      kenn->goTo(n);
      if (kenn->eof() || table::Table::isDeleted(kenn->recordBytes())) continue;
      if (feld(*kenn, "KENNUNG") == key && feld(*kenn, "DATEI") == dateiText && textutil::trim(feld(*kenn, "ART")) == art) {
        if (!kenn->server()) schluesselSichern(*kenn, kenn->recordBytes(), n);
        return true;
      }
      // its append killed before the line was written (or, on the server,
      // the line's write still committing)
      if (leer(feld(*kenn, "KENNUNG")) && leer(feld(*kenn, "DATEI")) && angehaengtSperren(*kenn, n)) {
        const bool unsere =
            feld(*kenn, "KENNUNG") == key && feld(*kenn, "DATEI") == dateiText && textutil::trim(feld(*kenn, "ART")) == art;
        if (!unsere && leer(feld(*kenn, "KENNUNG")) && leer(feld(*kenn, "DATEI"))) kenn->deleteRecord();
        kenn->unlock();
        if (unsere) return true;
      }
    }
    table::selectArea(a.number());
  }
  return updFibu(datei, art, info);
}

bool folgenMachen(const absicht::Eintrag& e, bool nachholen, std::string& fehler) {
  Value geoeffnet = Value::newArray();
  struct Schliessen {
    Value& liste;
    Value* vorher;
    ~Schliessen() {
      tGeoeffnet = vorher;
      satz::KeepArea keep;
      ifclosedbfAll(liste);
    }
  } schliessen{geoeffnet, tGeoeffnet};
  tGeoeffnet = &geoeffnet;
  satz::KeepArea keep;
  for (const absicht::Folge& f : e.folgen) {
    if (f.art == 'M') {
      if (!verschiebenMachen(f, e.kennVorher, nachholen, fehler)) return false;
      continue;
    }
    if (f.art == 'U' && nachholen && weggezogen(e, f)) continue;
    if ((f.art == 'U' || f.art == 'A') && nachholen && zeileWeggezogen(e, f)) continue;
    table::WorkArea* a = flaeche(f);
    if (!a) {
      fehler = "Die Tabelle " + f.datei + " ist nicht ge\x94" "ffnet.";
      return false;
    }
    if (f.art == 'A') {
      std::uint32_t da = 0;
      if (nachholen) {
        for (std::uint32_t n = f.satz + 1, ende = a->lastRec(); n <= ende && !da; ++n) {
          a->goTo(n);
          if (a->eof() || table::Table::isDeleted(a->recordBytes())) continue;
          if (haelt(*a, f, e.satz, true)) {
            da = n;
          } else if (anhangAbgeschnitten(*a, f, e.satz, n) && a->rlock(n)) {
            // its values written only up to a page boundary: written again
            a->refresh();
            a->goTo(n);
            if (anhangAbgeschnitten(*a, f, e.satz, n)) {
              table::selectArea(a->number());
              setzen(*a, f, e.satz);
              a->flush();
              da = n;
            }
            a->unlock();
          } else if (leererSatz(*a) && angehaengtSperren(*a, n)) {
            // a blank record: its append was killed before the values (or,
            // on the server, their write was still committing)
            if (haelt(*a, f, e.satz, true)) da = n;
            else if (leererSatz(*a)) a->deleteRecord();
            a->unlock();
          }
        }
      }
      table::selectArea(a->number());
      if (da) {
        a->goTo(da);
        if (!a->server()) schluesselSichern(*a, a->recordBytes(), da);
      } else {
        satzadd();
        setzen(*a, f, e.satz);
      }
      kennEinmal(*a, f.kennDatei, f.kennText, e.kennVorher, nachholen);
      a->unlock();
    } else {
      sperren(*a, f.satz);
      if (!nachholen || haelt(*a, f, e.satz, false) || aenderungAbgeschnitten(*a, f, e.satz, f.satz)) {
        setzen(*a, f, e.satz);
      } else if (!haelt(*a, f, e.satz, true)) {
        QxError("Buchung: der Satz " + std::to_string(f.satz) + " von " + f.datei +
                " wurde nach dem Abbruch ge\x84ndert; die Werte der abgebrochenen Buchung bleiben ungeschrieben.");
        a->unlock();
        continue;
      }
      kennEinmal(*a, f.kennDatei, f.kennText, e.kennVorher, nachholen);
      a->unlock();
    }
    a->flush();
  }
  return true;
}

}  // namespace buchen

}  // namespace qx::fibu
