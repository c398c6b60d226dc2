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
#include <cstdio>
#include <cstdlib>

#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/table/table.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/buchen/buchung_intern.h"
#include "qxfibu/common/updfibu.h"

namespace qx::fibu {

namespace {

using lang::Value;

// The text a caller gives for the line's record number.
const std::string kSatzMarke = "\x01SATZ\x01";

thread_local std::vector<absicht::Folge> tFolgen;
thread_local int tHalten = 0;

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
  if (zahlFeld) return zahlText(v.isNumber() ? v.asDouble() : 0);
  return "C" + (v.isText() ? v.text() : satz::valueText(v));
}

std::string aktuell(table::WorkArea& a, const std::string& name) {
  return wertText(a, name, a.get(name));
}

}  // namespace

Value BuchungsFolgen::satzNummer() { return Value(kSatzMarke); }

void BuchungsFolgen::historie(double nBetrag, double nSkonto, double nGutschrift, double nSonstiges,
                              std::string_view cBelegNr, const std::string* cGegenKto) {
  if (chck(nBetrag + nSkonto + nGutschrift + nSonstiges) == 0) return;
  table::WorkArea& rech = satz::areaOf("RECH", "BZAHLADD");
  table::WorkArea& z = satz::areaOf("BZAHL", "BZAHLADD");
  absicht::Folge f;
  f.art = 'A';
  f.alias = z.alias();
  f.datei = nativ(z.path());
  f.kennDatei = "QXBZAHL.DBF";
  f.kennText = "NZahl/Ausb KTO " + feld(rech, "KONTONR") + " " + feld(rech, "FART") + " " + feld(rech, "NUMMER");
  auto setzen = [&](const char* name, const Value& v) {
    if (z.fieldPos(name)) f.felder.push_back({name, wertText(z, name, v), {}});
  };
  for (const char* n : {"ART", "FART", "NUMMER", "KONTONR"}) setzen(n, Value(feld(rech, n)));
  setzen("DATUM", Value(varText("cBelDat")));
  setzen("PERIODE", Value(varText("cPeriode")));
  setzen("BETRAG", geldWert(nBetrag));
  setzen("SKONTO", geldWert(nSkonto));
  setzen("GUTSCHRIFT", geldWert(nGutschrift));
  setzen("SONSTIGES", geldWert(nSonstiges));
  setzen("BUCHSNR", satzNummer());
  setzen("BEL_NR", Value(std::string(cBelegNr)));
  setzen("GKONTONR", Value(cGegenKto ? *cGegenKto : varText("cGKontonr")));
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

FolgenHalten::FolgenHalten() { ++tHalten; }
FolgenHalten::~FolgenHalten() { --tHalten; }

namespace buchen {

std::vector<absicht::Folge> folgenNehmen() {
  if (tHalten > 0) return {};
  std::vector<absicht::Folge> f = std::move(tFolgen);
  tFolgen.clear();
  for (absicht::Folge& x : f)
    if (x.art == 'A')
      if (table::WorkArea* a = table::areaByAlias(x.alias)) x.satz = a->lastRec();
  return f;
}

void folgenZurueckgeben(std::vector<absicht::Folge> f) { tFolgen = std::move(f); }

namespace {

// The open area of the table file; the alias's when it is that file.
table::WorkArea* flaeche(const absicht::Folge& f) {
  table::WorkArea* a = table::areaByAlias(f.alias);
  if (a && nativ(a->path()) == f.datei) return a;
  for (int i = 1; i <= table::highestArea(); ++i)
    if (table::WorkArea* b = table::areaAt(i); b && !b->server() && nativ(b->path()) == f.datei) return b;
  return nullptr;
}

// A value of the entry as it goes into the field.
Value wert(const std::string& w, std::uint32_t satz) {
  if (w == "N#") return Value(static_cast<double>(satz));
  if (w == "C#") return Value(bzahlReferenz(satz));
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

void sperren(table::WorkArea& a, std::uint32_t n) {
  table::selectArea(a.number());
  a.goTo(n);
  if (!a.isLocked(n)) satzlock();
  a.refresh();
  a.goTo(n);
}

}  // namespace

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
      // its append killed before the line was written
      if (leer(feld(*kenn, "KENNUNG")) && leer(feld(*kenn, "DATEI")) && kenn->rlock(n)) {
        kenn->refresh();
        kenn->goTo(n);
        if (leer(feld(*kenn, "KENNUNG")) && leer(feld(*kenn, "DATEI"))) kenn->deleteRecord();
        kenn->unlock();
      }
    }
    table::selectArea(a.number());
  }
  return updFibu(datei, art, info);
}

bool folgenMachen(const absicht::Eintrag& e, bool nachholen, std::string& fehler) {
  satz::KeepArea keep;
  for (const absicht::Folge& f : e.folgen) {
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
          } else if (std::string(a->recordBytes() + 1, a->table().recordLength() - 1) ==
                         a->table().blankRecord().substr(1) &&
                     a->rlock(n)) {
            // a blank record: its append was killed before the values
            a->refresh();
            a->goTo(n);
            if (std::string(a->recordBytes() + 1, a->table().recordLength() - 1) == a->table().blankRecord().substr(1))
              a->deleteRecord();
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
      if (!nachholen || haelt(*a, f, e.satz, false)) {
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
