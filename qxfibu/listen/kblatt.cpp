// The account sheet's computation: ListeKBlatt_Ermitteln walks a company's
// period register over the run's range and has ListeKBlatt_PeriodenWerte
// write, per selected account and period, the opening-balance row, the
// posting rows (net, tax and EC-tax amounts with the contra account), the
// merged rows of variant 02 and the placeholder row of the month in which
// the balance starts anew.
#include "qxfibu/listen/kblatt.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/settings.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/server/hints.h"
#include "platform/server/unit.h"
#include "platform/table/batchread.h"
#include "platform/table/dbf_format.h"
#include "platform/table/guarded.h"
#include "platform/table/ntx.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/waehrung.h"
#include "qxfibu/listen/firmenlauf.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;
using textutil::trim;

bool beginntMit(std::string_view s, std::string_view t) { return s.compare(0, t.size(), t) == 0; }
std::string periodeText(const std::string& p) { return p.size() >= 6 ? p.substr(0, 4) + "/" + p.substr(4, 2) : p; }
// The row form of a period: MM/YY.
std::string zeilenPeriode(const std::string& p) { return p.size() >= 6 ? p.substr(4, 2) + "/" + p.substr(2, 2) : p; }
bool hatTextFeld(table::WorkArea& a, std::string_view name) { return satz::fieldType(a, name) == 'C'; }

std::string saldoNeu(table::WorkArea& kto, const std::string& periode) {
  std::string s;
  if (beginntMit(feld(kto, "SVORTRAG"), "J")) {
    s = "XX";
  } else {
    table::WorkArea* sys = table::areaByAlias("SYSDAT");
    const long long m = sys ? ganzzahl(*sys, "SVOR_LETZT", 0) : 0;
    s = (m >= 0 && m < 10 ? "0" : "") + std::to_string(m);
  }
  if (periode.size() >= 6 && periode.substr(4, 2) == "13") {
    Value dbi;
    lang::tryGetVariable("aSysDatDBI", dbi);
    const Value v = INIFind(dbi, Value("VERW"), "13MONATSALDO");
    if (v.isText() && beginntMit(v.text(), "J")) s = "13";
  }
  return s;
}

// Registers the account of ZWIKTO in neukto unless it is there.
void kontoMerken(table::WorkArea& kto, const std::string& periode) {
  table::WorkArea* neu = table::areaByAlias("NEUKTO");
  if (!neu) return;
  const std::string konto = pad(feld(kto, "KONTONR"), 7);
  if (neu->seek(Value(konto), false)) return;
  neu->append();
  text(*neu, "KONTONR", konto);
  text(*neu, "KONTOBEZ", feld(kto, "KONTOBEZ"));
  text(*neu, "SALDONEU", saldoNeu(kto, periode));
  text(*neu, "FW_KODE", feld(kto, "FW_KODE"));
  neu->unlock();
}

// Marks the account of neukto as converted at the run's rate.
void umgerechnetMerken(const std::string& konto) {
  table::WorkArea* neu = table::areaByAlias("NEUKTO");
  if (!neu || !neu->seek(Value(pad(konto, 7)), false)) return;
  if (feld(*neu, "UMGERECHN") != "J") text(*neu, "UMGERECHN", "J");
}

void setzeSaldo(table::WorkArea& w, double b) {
  geld(w, "SOLL", b < 0 ? -b : 0.0);
  geld(w, "HABEN", b < 0 ? 0.0 : b);
}

// A field of an area by its position, looked up once: read and written as
// feld, zahl, text and geld do by name, on the area's current record or on
// record bytes of the area's layout.
struct Feld {
  const char* name;
  int pos = 0, len = 0;
  const table::Field* f = nullptr;
  Feld(table::WorkArea& a, const char* n) : name(n), pos(a.fieldPos(n)) {
    if (pos) {
      f = &a.fields()[static_cast<std::size_t>(pos - 1)];
      len = f->len;
    }
  }
  // (straight from the record's bytes where the engine reads them so)
  std::string text(table::WorkArea& a) const {
    if (!pos) return {};
    lang::FieldRead r;
    if (a.readField(pos, r)) return r.kind == lang::FieldRead::Kind::Txt ? std::string(r.p, r.n) : std::string();
    const Value v = a.get(pos);
    return v.isText() ? v.text() : std::string();
  }
  double zahl(table::WorkArea& a) const {
    if (!pos) return 0;
    lang::FieldRead r;
    if (a.readField(pos, r)) return table::numberOf(r);
    const Value v = a.get(pos);
    return v.isNumber() ? v.asDouble() : 0.0;
  }
  // The text of a character field in record bytes ("" for another type).
  std::string_view in(const char* rec) const {
    if (!f || f->type != 'C') return {};
    return {rec + f->offset, static_cast<std::size_t>(f->len)};
  }
  double zahlIn(const char* rec) const { return f ? table::fieldNumber(*f, rec) : 0.0; }
  void schreib(table::WorkArea& a, std::string_view s) const {
    if (len <= 0) return;
    a.put(pos, Value(std::string(s.substr(0, static_cast<std::size_t>(len)))));
  }
  // A missing field is the runtime error, as geld by name.
  void geld(table::WorkArea& a, double v) const {
    if (pos)
      a.put(pos, geldWert(v));
    else
      fibu::geld(a, name, v);
  }
};

// A row of ZWIWERTE built in its record bytes, the fields set as schreib
// and geld put them (the same bytes and the same errors), and appended in
// one write.
class Zeile {
 public:
  explicit Zeile(table::WorkArea& w) : w_(w) {
    const std::vector<table::Field>& fs = w.fields();
    std::size_t n = 1;
    for (const table::Field& f : fs) n = std::max(n, static_cast<std::size_t>(f.offset + f.len));
    leer_.assign(n, ' ');
    for (const table::Field& f : fs) table::blankField(f, leer_.data());
    rec_ = leer_;
  }
  void neu() { rec_ = leer_; }
  const char* bytes() const { return rec_.data(); }
  void text(const Feld& f, std::string_view s) {
    if (f.len <= 0) return;
    s = s.substr(0, static_cast<std::size_t>(f.len));
    char* p = rec_.data() + f.f->offset;
    if (f.f->type == 'C') {
      if (!s.empty()) std::memcpy(p, s.data(), s.size());  // an empty text may have no storage
      // (a journal field copied into one of its width needs no blanks)
      if (s.size() < static_cast<std::size_t>(f.len)) std::memset(p + s.size(), ' ', static_cast<std::size_t>(f.len) - s.size());
      return;
    }
    table::guarded("FIELDPUT", [&] { table::encodeField(*f.f, rec_.data(), Value(std::string(s))); });
  }
  void geld(const Feld& f, double v) {
    if (!f.f) {
      fibu::geld(w_, f.name, v);  // the error of a missing field
      return;
    }
    if (f.f->type == 'N' || f.f->type == 'F') {
      // The text a put of geldWert(v) writes; asterisks (too wide) take
      // the put's way to its error.
      const double r = chck(v);
      // (most rows have one side zero: its text is made once per field)
      const std::string made = r == 0 ? std::string() : table::formatNumber(r, f.len, f.f->dec);
      const std::string& t = r == 0 ? null(*f.f) : made;
      if (t.find('*') == std::string::npos) {
        std::memcpy(rec_.data() + f.f->offset, t.data(), t.size());
        return;
      }
    }
    table::guarded("FIELDPUT", [&] { table::encodeField(*f.f, rec_.data(), geldWert(v)); });
  }
  // Appends the row, leaves the area without locks (as an append, its puts
  // and an unlock do) and gives its record number.  A table file with
  // orders takes it through append and puts, which keep its indexes.
  std::uint32_t anhaengen() {
    std::uint32_t n = 0;
    if (w_.server() || w_.orderCount() == 0) {
      n = w_.appendBytes(rec_.data());
    } else if (w_.append()) {
      for (int i = 1; i <= w_.fieldCount(); ++i)
        if (w_.fields()[static_cast<std::size_t>(i - 1)].type != 'M') w_.put(i, w_.valueIn(rec_.data(), i));
      n = w_.recno();
    }
    w_.unlock();
    return n;
  }

 private:
  // The text of 0 in a numeric field f.
  const std::string& null(const table::Field& f) {
    for (const auto& [feld, text] : nullen_)
      if (feld == &f) return text;
    return nullen_.emplace_back(&f, table::formatNumber(0.0, f.len, f.dec)).second;
  }

  table::WorkArea& w_;
  std::string leer_, rec_;
  std::vector<std::pair<const table::Field*, std::string>> nullen_;
};

}  // namespace

double kblattEuSteuer(double betrag, double satzProzent) {
  // Cents times hundredths of a percent, rounded on whole numbers.
  const long long cent = std::llround(betrag * 100);
  const long long satz = std::llround(satzProzent * 100);
  const long long p = cent * satz;
  const long long q = (std::llabs(p) + 5000) / 10000;
  return static_cast<double>(p < 0 ? -q : q) / 100.0;
}

double KBlattWaehrung::betrag(const std::string& kontoFw, double heim, double fw, bool* umgerechnet) const {
  if (!fremd) return heim;
  if (waehrungsKode(kontoFw) == kode) return fw;
  if (umgerechnet) *umgerechnet = true;
  return kurs == 0 ? 0.0 : chck(heim * einheit / kurs);
}

KBlattWaehrung kblattWaehrung() {
  KBlattWaehrung w;
  const std::string code = textVar("cFwKode");
  w.kode = waehrungsKode(code);
  w.fremd = istFremd(code);
  w.kurs = varZahl("nFwKurs");
  w.einheit = varZahl("nFwEinheit");
  if (w.einheit == 0) w.einheit = 1;
  return w;
}

namespace {
bool ohneSucheSchalter = false;
}

void setKBlattOhneSuche(bool ohne) { ohneSucheSchalter = ohne; }
bool kblattOhneSuche() {
  static const bool umgebung = [] {
    const char* e = std::getenv("QX_KBLATT_OHNE_SUCHE");
    return e && *e && *e != '0';
  }();
  return ohneSucheSchalter || umgebung;
}

KBlattSuche& kblattSuche() {
  static thread_local KBlattSuche s;
  return s;
}

void KBlattSuche::starten(const std::string& datei, bool verdichtetLauf) {
  beenden();
  aktiv = true;
  verdichtet = verdichtetLauf;
  indexDatei = datei;
}

void KBlattSuche::indexBauen() {
  if (!aktiv) return;
  const std::string datei = indexDatei;
  beenden();
  if (table::WorkArea* w = table::areaByAlias("ZWIWERTE")) w->orderCreate(datei, "kontonr+datum+periode", {}, false);
}

KBlattProtokoll& kblattProtokoll() {
  static thread_local KBlattProtokoll p;
  return p;
}

std::string KBlattProtokoll::meldung() const {
  std::string t;
  auto liste = [](const std::vector<std::string>& v) {
    std::string r;
    for (std::size_t i = 0; i < v.size(); ++i) r += (i ? ", " : "") + v[i];
    return r;
  };
  if (!firmen.empty()) t += "Firma nicht lesbar: " + liste(firmen) + ". ";
  if (!perioden.empty()) t += "Nicht lesbare Perioden uebergangen: " + liste(perioden) + ". ";
  if (zeilen)
    t += std::to_string(zeilen) + " Buchungszeile(n) ohne gueltigen Journalsatz uebergangen (" + liste(zeilenOrte) +
         "). ";
  return trim(t);
}

namespace {

// Lines read ahead at most before the rows of their accounts are written:
// the lines of a group of accounts, or a part of one account's.  A test's
// qxeval sets another number in QX_KBLATT_VORRAT (0: each account walks
// its lines through the area instead).
std::size_t vorratLinien() {
  static const std::size_t n = [] {
    const char* e = std::getenv("QX_KBLATT_VORRAT");
    return e && *e ? static_cast<std::size_t>(std::strtoull(e, nullptr, 10)) : std::size_t{8192};
  }();
  return n;
}

// Record bytes kept side by side in pieces of 64 KiB, which stay for the
// next group: the memory of a run does not grow with its lines, and no
// large block is given back to the heap between groups.
class KBlattAblage {
 public:
  // (a record is at most 65,535 bytes: it fits a piece)
  char* ablegen(const char* rec, std::size_t len) {
    char* p = platz(len);
    std::memcpy(p, rec, len);
    return p;
  }
  // Room for a record of len bytes.
  char* platz(std::size_t len) {
    if (inGebrauch_ == 0 || bei_ + len > kStueck) {
      if (inGebrauch_ == stuecke_.size()) stuecke_.emplace_back(new char[kStueck]);
      ++inGebrauch_;
      bei_ = 0;
    }
    char* p = stuecke_[inGebrauch_ - 1].get() + bei_;
    bei_ += len;
    return p;
  }
  void leeren() { inGebrauch_ = bei_ = 0; }

 private:
  static constexpr std::size_t kStueck = 64 * 1024;
  std::vector<std::unique_ptr<char[]>> stuecke_;
  std::size_t inGebrauch_ = 0, bei_ = 0;  // pieces in use, bytes used of the last
};

// The cross-reference lines of a period's accounts and the journal records
// they name, read ahead by ListeKBlatt_Ermitteln for a group of accounts:
// each account's entries found through KTO_X's order on PERIODE+KONTONR by
// their keys alone, then the cross-reference records read in record order,
// then the journal records they name in record order, each once.  The rows
// are written afterwards, account by account, from what was read, in the
// order the walk of each account through the order gives; an account with
// more lines than a group holds is read on in parts while its rows are
// written.  Only for tables in files whose areas this run opened (so no
// filter); a server table takes the walk.
struct KBlattVorrat {
  struct Linie {
    std::uint32_t x = 0;         // the KTO_X record
    const char* xSatz = nullptr;  // its bytes
    const char* bSatz = nullptr;  // its journal record's bytes (nullptr: none)
  };
  struct Konto {
    std::string schluessel;        // PERIODE+KONTONR sought
    std::size_t von = 0, bis = 0;  // its lines: those of the key, then the entry after them
    bool gefunden = false;         // a visible entry with the key
    bool grenze = false;           // the last line is the entry after the key's
    std::string grenzeKey;         // that entry's key
    bool mehr = false;             // more entries with the key follow (weiterKey, weiterSatz)
    std::string weiterKey;
    std::uint32_t weiterSatz = 0;
  };
  std::vector<Linie> linien;
  std::vector<Konto> konten;
  KBlattAblage ktoxSaetze, buchSaetze;
  std::int64_t buchAnzahl = 0;
  long long ktoxAnzahl = 0;  // KTO_X's count, for the progress
  void leeren() {
    linien.clear();
    konten.clear();
    ktoxSaetze.leeren();
    buchSaetze.leeren();
  }
};

// Can the period's tables be read ahead (files, KTO_X with its order 1)?
bool vorratMoeglich() {
  table::WorkArea* ktox = table::areaByAlias("KTO_X");
  table::WorkArea* buch = table::areaByAlias("BUCH");
  return ktox && buch && !ktox->server() && !buch->server() && ktox->orderCount() >= 1;
}

// Gathers the entries of k's key by the order alone, from where the order
// stands, at most `platz` of them.
void vorratSammeln(KBlattVorrat& v, KBlattVorrat::Konto& k, table::NtxIndex& idx, std::size_t platz) {
  const std::string_view key = std::string_view(k.schluessel).substr(0, static_cast<std::size_t>(idx.keySize()));
  k.von = v.linien.size();
  k.grenze = k.mehr = false;
  std::size_t n = 0;
  while (!idx.eof() && idx.key().compare(0, key.size(), key) == 0) {
    if (n == platz) {
      k.mehr = true;
      k.weiterKey = idx.key();
      k.weiterSatz = idx.recno();
      break;
    }
    v.linien.emplace_back().x = idx.recno();
    ++n;
    if (!idx.next()) break;
  }
  // The walk of the area goes on while the records it reaches have the
  // key: the entry after the key's is read too.
  if (!k.mehr && !idx.eof()) {
    v.linien.emplace_back().x = idx.recno();
    k.grenze = true;
    k.grenzeKey = idx.key();
  }
  k.bis = v.linien.size();
}

// The entries of the account of ZWIKTO in the period, by their keys.
void vorratKonto(KBlattVorrat& v, table::WorkArea& kto, const std::string& periode) {
  table::NtxIndex& idx = *table::areaByAlias("KTO_X")->index(1);
  KBlattVorrat::Konto& k = v.konten.emplace_back();
  k.schluessel = periode + pad(feld(kto, "KONTONR"), 7);
  idx.seek(std::string_view(k.schluessel).substr(0, static_cast<std::size_t>(idx.keySize())), false);
  vorratSammeln(v, k, idx, vorratLinien() - std::min(vorratLinien() - 1, v.linien.size()));
}

// Is a cross-reference record the one of the key (PERIODE+KONTONR)?
bool hatSchluessel(const Feld& xPeriode, const Feld& xKonto, std::string_view schluessel, const char* x) {
  const std::string_view xp = xPeriode.in(x), xk = xKonto.in(x);
  return schluessel.substr(0, xp.size()) == xp && schluessel.substr(std::min(xp.size(), schluessel.size())) == xk;
}

// Sorts pairs (record, line) built in rising line order by their records,
// lines of one record staying in their order (the order std::sort of the
// pairs gives): a stable radix sort on the record's bytes, a pass for each
// byte in which the records differ.
void nachSaetzen(std::vector<std::pair<std::uint32_t, std::uint32_t>>& folge) {
  if (folge.size() < 64) {
    std::sort(folge.begin(), folge.end());
    return;
  }
  std::uint32_t oder = 0, und = ~std::uint32_t{0};
  for (const auto& f : folge) oder |= f.first, und &= f.first;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> hilf(folge.size());
  for (int schiebe = 0; schiebe < 32; schiebe += 8) {
    if ((((oder ^ und) >> schiebe) & 0xFF) == 0) continue;  // every record has this byte alike
    std::size_t zahl[257] = {};
    for (const auto& f : folge) ++zahl[((f.first >> schiebe) & 0xFF) + 1];
    for (int b = 0; b < 256; ++b) zahl[b + 1] += zahl[b];
    for (const auto& f : folge) hilf[zahl[(f.first >> schiebe) & 0xFF]++] = f;
    folge.swap(hilf);
  }
}

// Reads the records of the lines gathered: the cross-reference records,
// then the journal records, each in record order; direkt: the group is
// the period's only one.
void vorratLesen(KBlattVorrat& v, bool direkt) {
  table::WorkArea& ktox = *table::areaByAlias("KTO_X");
  table::WorkArea& buchA = *table::areaByAlias("BUCH");
  table::Table& xt = ktox.table();
  const std::size_t xLaenge = xt.recordLength();
  const Feld xPeriode(ktox, "PERIODE"), xKonto(ktox, "KONTONR"), xSatz(ktox, "SATZNR");
  const bool ohneGeloeschte = lang::threadSettings().deleted;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> folge;  // record, line
  folge.reserve(v.linien.size());
  for (std::uint32_t i = 0; i < v.linien.size(); ++i) folge.emplace_back(v.linien[i].x, i);
  nachSaetzen(folge);
  // The records wanted, each once.  The period's only group reads them
  // straight from the files into its memory with few calls (they lie too
  // far apart for the cache's blocks); a period of several groups or parts
  // reads them through the tables' caches (readAhead), whose blocks the
  // later groups find again (the lines of many accounts fill them).
  std::vector<std::uint32_t> saetze;
  std::vector<char*> ziele;
  auto lesen = [&](table::Table& t, KBlattAblage& ablage, std::size_t laenge, auto&& gelesen) {
    saetze.clear();
    ziele.clear();
    for (const auto& f : folge)
      if (saetze.empty() || saetze.back() != f.first) {
        saetze.push_back(f.first);
        if (direkt) ziele.push_back(ablage.platz(laenge));
      }
    if (direkt) {
      table::readRecords(t, saetze.data(), saetze.size(), ziele.data());
    } else {
      t.readAhead(saetze.data(), saetze.size());
      for (const std::uint32_t n : saetze) ziele.push_back(ablage.ablegen(t.record(n), laenge));
    }
    std::size_t s = 0;
    for (std::size_t j = 0; j < folge.size(); ++j) {
      if (j > 0 && folge[j].first != folge[j - 1].first) ++s;
      gelesen(folge[j].second, ziele[s]);
    }
  };
  // (a record the order names beyond the table's end fails as the area's step does)
  table::guarded("DBSKIP", [&] {
    lesen(xt, v.ktoxSaetze, xLaenge, [&](std::uint32_t i, const char* r) { v.linien[i].xSatz = r; });
  });
  // The journal: the area first takes what other handles of this process wrote.
  buchA.goTo(buchA.recno());
  table::Table& bt = buchA.table();
  v.buchAnzahl = static_cast<std::int64_t>(buchA.lastRec());
  folge.clear();
  for (const KBlattVorrat::Konto& k : v.konten) {
    for (std::size_t i = k.von; i < k.bis; ++i) {
      const char* r = v.linien[i].xSatz;
      const long long nr = static_cast<long long>(xSatz.zahlIn(r));
      if (!(ohneGeloeschte && table::Table::isDeleted(r)) && hatSchluessel(xPeriode, xKonto, k.schluessel, r) &&
          nr > 0 && nr <= v.buchAnzahl)
        folge.emplace_back(static_cast<std::uint32_t>(nr), static_cast<std::uint32_t>(i));
    }
  }
  nachSaetzen(folge);
  lesen(bt, v.buchSaetze, bt.recordLength(), [&](std::uint32_t i, const char* r) { v.linien[i].bSatz = r; });
  // As the area's seek: found when an entry with the key is not hidden.
  for (KBlattVorrat::Konto& k : v.konten)
    for (std::size_t i = k.von; i < k.bis - (k.grenze ? 1 : 0) && !k.gefunden; ++i)
      k.gefunden = !(ohneGeloeschte && table::Table::isDeleted(v.linien[i].xSatz));
}

// The next part of the lines of account k, the last of the group: the
// group's other lines are done.
void vorratWeiter(KBlattVorrat& v, std::size_t k) {
  table::NtxIndex& idx = *table::areaByAlias("KTO_X")->index(1);
  KBlattVorrat::Konto konto = std::move(v.konten[k]);
  v.leeren();
  v.konten.resize(k + 1);
  // (an entry gone meanwhile: the walk goes on from the next one)
  idx.seekEntry(konto.weiterKey, konto.weiterSatz);
  vorratSammeln(v, konto, idx, vorratLinien());
  v.konten[k] = std::move(konto);
  vorratLesen(v, false);
}

int periodenWerte(KBlattVorrat* vorrat, std::size_t kontoNr);

}  // namespace

int ListeKBlatt_PeriodenWerte() { return periodenWerte(nullptr, 0); }

namespace {

int periodenWerte(KBlattVorrat* vorrat, std::size_t kontoNr) {
  table::WorkArea* ktoP = table::areaByAlias("ZWIKTO");
  table::WorkArea* werteP = table::areaByAlias("ZWIWERTE");
  table::WorkArea* ktoxP = table::areaByAlias("KTO_X");
  table::WorkArea* buchP = table::areaByAlias("BUCH");
  if (!ktoP || !werteP || !ktoxP || !buchP) return 1;
  table::WorkArea& kto = *ktoP;
  table::WorkArea& werte = *werteP;
  table::WorkArea& ktox = *ktoxP;
  table::WorkArea& buch = *buchP;
  // On a server journal the account's lines are read in a read snapshot
  // (unless the caller has one, or a unit), where the journal records
  // named ahead are kept.
  std::optional<server::Snapshot> schnappschuss;
  if (buch.server() && !server::Unit::active()) schnappschuss.emplace();

  const std::string periode = textVar("cPeriode");
  const std::string zp = zeilenPeriode(periode);
  const std::string konto = pad(feld(kto, "KONTONR"), 7);
  const std::string kontoFw = feld(kto, "FW_KODE");
  const KBlattWaehrung fw = kblattWaehrung();
  bool umgerechnet = false;
  const bool verdichtet = textVar("cKBlattNr") == "02";
  KBlattSuche& suche = kblattSuche();
  if (suche.aktiv && suche.verdichtet != verdichtet) suche.indexBauen();
  const Feld wKonto(werte, "KONTONR"), wPeriode(werte, "PERIODE"), wDatum(werte, "DATUM");
  // Finds the first row of the key (the opening row by its prefix "konto.").
  auto finde = [&](const std::string& key, bool eroeffnung) {
    if (!suche.aktiv) return werte.seek(Value(key), false);
    std::uint32_t satz = 0;
    if (eroeffnung) {
      auto it = suche.eroeffnung.lower_bound(key);
      if (it != suche.eroeffnung.end() && beginntMit(it->first, key)) satz = it->second;
    } else {
      auto it = suche.voll.find(key);
      if (it != suche.voll.end()) satz = it->second;
    }
    if (!satz) return false;
    werte.goTo(satz);
    return true;
  };
  // Registers the row appended as record satz under its key.
  Zeile zeile(werte);
  auto anhaengen = [&] {
    const std::uint32_t satz = zeile.anhaengen();
    if (!suche.aktiv || !satz) return;
    const char* r = zeile.bytes();
    const std::string_view datum = wDatum.in(r);
    const bool eroeffnung = !datum.empty() && datum[0] == '.';
    if (!eroeffnung && !suche.verdichtet) return;
    std::string key;
    key.reserve(32);
    key.append(wKonto.in(r)).append(datum).append(wPeriode.in(r));
    if (eroeffnung) suche.eroeffnung.emplace(key, satz);
    if (suche.verdichtet) suche.voll.emplace(std::move(key), satz);
  };
  const Feld wBelegNr(werte, "BELEGNR"), wSoll(werte, "SOLL"), wHaben(werte, "HABEN"), wText(werte, "BUCH_TEXT"),
      w2Text(werte, "BUCH_2TEXT"), wGkonto(werte, "GKONTO"), wKst(werte, "KST"), wKst2(werte, "KST2"),
      wKtraeger(werte, "KTRAEGER"), wStSchl(werte, "ST_SCHL"), wStBetrag(werte, "ST_BETRAG"),
      wJournal(werte, "JOURNAL"), wRechNr(werte, "RECH_NR"), wEinDat(werte, "EIN_DAT"), wSplit(werte, "SPLITNR"),
      wBuchSnr(werte, "BUCHSNR"), wEinUhr(werte, "EIN_UHR"), wArt(werte, "ART"), wBuchArt(werte, "BUCH_ART"),
      wUstid(werte, "USTID");
  // A posting row writes each of these fields; when the area has no other,
  // the bytes of the row before need no blanking.
  const bool alleFelder = [&] {
    std::vector<int> p;
    for (const Feld* f : {&wKonto, &wPeriode, &wDatum, &wBelegNr, &wSoll, &wHaben, &wText, &w2Text, &wGkonto, &wKst,
                          &wKst2, &wKtraeger, &wStSchl, &wStBetrag, &wJournal, &wRechNr, &wEinDat, &wSplit, &wBuchSnr,
                          &wEinUhr, &wArt, &wBuchArt, &wUstid})
      if (f->pos) p.push_back(f->pos);
    std::sort(p.begin(), p.end());
    return std::unique(p.begin(), p.end()) - p.begin() == werte.fieldCount();
  }();
  auto saldo = [&](double b) {
    zeile.geld(wSoll, b < 0 ? -b : 0.0);
    zeile.geld(wHaben, b < 0 ? 0.0 : b);
  };

  // The opening balance in the first period this company computes (the
  // from-period, or the next registered one when the register lacks it).
  std::string ebPeriode = textVar("cVPeriode");
  if (lang::variableExists("cKBlattEBPeriode")) ebPeriode = textVar("cKBlattEBPeriode");
  if (periode == ebPeriode) {
    double b = 0;
    if (table::WorkArea* sum = table::areaByAlias("KTOSUM")) {
      if (sum->order() != 1) sum->setOrder(1);
      if (sum->seek(Value(periode + konto), false))
        b = fw.betrag(kontoFw, zahl(*sum, "E_SALDO"), zahl(*sum, "FW_E_SALDO"), &umgerechnet);
    }
    if (finde(konto + ".", true)) {
      // An earlier company of the run wrote it: the balances add up.
      b = chck(b + zahl(werte, "HABEN") - zahl(werte, "SOLL"));
      setzeSaldo(werte, b);
      werte.unlock();
    } else {
      zeile.neu();
      zeile.text(wKonto, konto);
      zeile.text(wPeriode, zp);
      zeile.text(wBelegNr, "EB");
      zeile.text(wDatum, ".");
      zeile.text(wEinDat, ".");
      saldo(b);
      anhaengen();
    }
  }

  if (ktox.order() != 1) ktox.setOrder(1);
  const std::string schluessel = periode + konto;
  const bool vorab = vorrat != nullptr;
  bool gefunden = false;
  if (vorab) {
    // (a part read ahead whose entries are all hidden: the next one)
    while (!vorrat->konten[kontoNr].gefunden && vorrat->konten[kontoNr].mehr) vorratWeiter(*vorrat, kontoNr);
    gefunden = vorrat->konten[kontoNr].gefunden;
  } else {
    gefunden = ktox.seek(Value(schluessel), false);
  }
  if (!gefunden) {
    table::WorkArea* sys = table::areaByAlias("SYSDAT");
    const long long svor = sys ? ganzzahl(*sys, "SVOR_LETZT", -1) : -1;
    const long long monat = periode.size() >= 6 ? std::atoll(periode.substr(4, 2).c_str()) : -2;
    bool platz = !beginntMit(feld(kto, "SVORTRAG"), "J") && monat == svor;
    if (periode.size() >= 6 && periode.substr(4, 2) == "13") {
      Value dbi;
      lang::tryGetVariable("aSysDatDBI", dbi);
      const Value v = INIFind(dbi, Value("VERW"), "13MONATSALDO");
      platz = platz || (v.isText() && beginntMit(v.text(), "J"));
    }
    if (platz) {
      zeile.neu();
      zeile.text(wKonto, konto);
      zeile.text(wPeriode, zp);
      anhaengen();
    }
    if (umgerechnet) umgerechnetMerken(konto);
    return 1;
  }

  const bool ustid = varWahr("tfUStID") && hatTextFeld(buch, "USTID");
  const bool mitEu = satz::fieldType(ktox, "EUBETRAG") == 'N';
  const bool fwSteuerFeld = satz::fieldType(buch, "FW_ST_BETR") == 'N';
  const bool mitKst2 = hatTextFeld(buch, "KST2"), mitKtraeger = hatTextFeld(buch, "KTRAEGER");
  const double euSatz = zahl(kto, "EU_STSATZ");
  // The fields' positions, looked up once for all the account's lines.
  const Feld xPeriode(ktox, "PERIODE"), xKonto(ktox, "KONTONR"), xSatz(ktox, "SATZNR"), xSh(ktox, "S_H"),
      xStJn(ktox, "ST_JN"), xEu(ktox, "EUBETRAG");
  const Feld bSoll(buch, "SOLL"), bHaben(buch, "HABEN"), bPeriode(buch, "PERIODE"), bBetrag(buch, "BETRAG"),
      bFwBetrag(buch, "FW_BETRAG"), bStBetrag(buch, "ST_BETRAG"), bFwSt(buch, "FW_ST_BETR"), bStSh(buch, "ST_SH"),
      bBelDat(buch, "BEL_DAT"), bBelNr(buch, "BEL_NR"), bText(buch, "BUCH_TEXT"), b2Text(buch, "BUCH_2TEXT"),
      bKst(buch, "KST"), bKst2(buch, "KST2"), bKtraeger(buch, "KTRAEGER"), bStSchl(buch, "ST_SCHL"),
      bJournal(buch, "JOURNAL"), bRechNr(buch, "RECH_NR"), bEinDat(buch, "EIN_DAT"), bSplit(buch, "SPLITNR"),
      bEinUhr(buch, "EIN_UHR"), bArt(buch, "ART"), bBuchArt(buch, "BUCH_ART"), bUstid(buch, "USTID");
  // Without lines read ahead the journal records are read where the table
  // keeps them, without a copy into the area (a server table: the area
  // goes onto each); the area first takes what other handles of this
  // process wrote.
  table::Table* buchDatei = buch.server() ? nullptr : &buch.table();
  std::int64_t buchSaetze = 0;
  if (vorab) {
    buchSaetze = vorrat->buchAnzahl;
  } else {
    buchSaetze = static_cast<std::int64_t>(buch.lastRec());
    if (buchDatei) buch.goTo(buch.recno());
  }
  // The journal record of a line; nullptr when it is missing.
  auto journal = [&](long long nr) -> const char* {
    // As QXGOTO: a number outside the table goes to the end.
    if (nr <= 0 || nr > buchSaetze) return nullptr;
    if (buchDatei) return buchDatei->record(static_cast<std::uint32_t>(nr));
    buch.goTo(static_cast<std::uint32_t>(nr));
    return buch.eof() ? nullptr : buch.recordBytes();
  };
  auto passt = [&](const char* x) { return hatSchluessel(xPeriode, xKonto, schluessel, x); };
  long long fehlerhaft = 0;
  // The rows of one line: its cross-reference record's S_H, ST_JN and
  // EUBETRAG and its journal record b.  A line whose journal record is
  // missing, blanked (a logical delete) or another period's or another
  // account's lists nothing and is told.
  auto linie = [&](long long nr, std::string_view sh, std::string_view stjn, double euX, const char* b) {
    if (!b) {
      ++fehlerhaft;
      return;
    }
    const std::string_view soll = bSoll.in(b), haben = bHaben.in(b);
    const bool steuerZeile = beginntMit(stjn, "J") || beginntMit(stjn, "I");
    const bool fremd = (textutil::rtrimView(soll).empty() && textutil::rtrimView(haben).empty()) || bPeriode.in(b) != periode ||
                       (!steuerZeile && pad(sh == "S" ? soll : haben, 7) != konto);
    if (fremd) {
      ++fehlerhaft;
      return;
    }
    const std::string_view g = sh == "S" ? haben : soll;
    const double betrag = bBetrag.zahlIn(b), fwBetrag = bFwBetrag.zahlIn(b);
    const double stBetrag = bStBetrag.zahlIn(b);
    // The stored foreign tax, or the tax's share of the foreign amount.
    const double fwSteuer = fwSteuerFeld ? bFwSt.zahlIn(b)
                            : betrag != 0 ? chck(stBetrag * fwBetrag / betrag)
                                          : 0.0;
    double a = fw.betrag(kontoFw, betrag, fwBetrag, &umgerechnet);
    const double t = fw.betrag(kontoFw, stBetrag, fwSteuer, &umgerechnet);
    if (bStSh.in(b) == sh && !sh.empty()) a = chck(a - t);
    if (beginntMit(stjn, "J")) {
      a = t;
    } else if (beginntMit(stjn, "I")) {
      const double eu = mitEu ? euX : 0.0;
      a = eu != 0 ? fw.betrag(kontoFw, eu, eu, &umgerechnet) : kblattEuSteuer(a, euSatz);
    }
    const std::string_view belDat = bBelDat.in(b);
    if (verdichtet && finde(konto + pad(belDat, 8) + zp, false)) {
      wSoll.geld(werte, wSoll.zahl(werte) + (sh == "S" ? a : 0.0));
      wHaben.geld(werte, wHaben.zahl(werte) + (sh == "H" ? a : 0.0));
      wStBetrag.geld(werte, wStBetrag.zahl(werte) + t);
      for (const Feld* f : {&wBelegNr, &w2Text, &wGkonto, &wKst, &wKst2, &wKtraeger, &wStSchl, &wJournal, &wUstid})
        f->schreib(werte, "");
      const std::string bt = wText.text(werte);
      if (beginntMit(bt, "Verdichtet ")) {
        const long long n = std::atoll(trim(bt.substr(11)).c_str()) + 1;
        wText.schreib(werte, "Verdichtet " + std::to_string(n));
      } else {
        wText.schreib(werte, "Verdichtet 2");
      }
      werte.unlock();
      return;
    }
    if (!alleFelder) zeile.neu();
    zeile.text(wKonto, konto);
    zeile.text(wPeriode, zp);
    zeile.text(wBelegNr, bBelNr.in(b));
    zeile.text(wDatum, belDat);
    zeile.geld(wSoll, sh == "S" ? a : 0.0);
    zeile.geld(wHaben, sh == "H" ? a : 0.0);
    zeile.text(wText, bText.in(b));
    zeile.text(w2Text, b2Text.in(b));
    zeile.text(wGkonto, g);
    zeile.text(wKst, bKst.in(b));
    zeile.text(wKst2, mitKst2 ? bKst2.in(b) : "");
    zeile.text(wKtraeger, mitKtraeger ? bKtraeger.in(b) : "");
    zeile.text(wStSchl, bStSchl.in(b));
    zeile.geld(wStBetrag, t);
    zeile.text(wJournal, bJournal.in(b));
    zeile.text(wRechNr, bRechNr.in(b));
    zeile.text(wEinDat, bEinDat.in(b));
    zeile.text(wSplit, bSplit.in(b));
    // The journal record's number, right aligned in 8 places.
    char snr[24];
    char* e = snr + sizeof snr;
    char* p = e;
    for (unsigned long long v = static_cast<unsigned long long>(nr); v || p == e; v /= 10) *--p = static_cast<char>('0' + v % 10);
    while (e - p < 8) *--p = ' ';
    zeile.text(wBuchSnr, std::string_view(p, static_cast<std::size_t>(e - p)));
    zeile.text(wEinUhr, bEinUhr.in(b));
    zeile.text(wArt, bArt.in(b));
    zeile.text(wBuchArt, bBuchArt.in(b));
    zeile.text(wUstid, ustid ? bUstid.in(b) : "");
    anhaengen();
  };
  auto ausSatz = [&](const char* x) {
    const long long nr = static_cast<long long>(xSatz.zahlIn(x));
    linie(nr, xSh.in(x), xStJn.in(x), mitEu ? xEu.zahlIn(x) : 0.0, journal(nr));
  };
  if (vorab) {
    const bool ohneGeloeschte = lang::threadSettings().deleted;
    bool weiter = true;
    for (;;) {
      const KBlattVorrat::Konto& k = vorrat->konten[kontoNr];
      for (std::size_t i = k.von; i < k.bis && weiter; ++i) {
        const KBlattVorrat::Linie& l = vorrat->linien[i];
        if (ohneGeloeschte && table::Table::isDeleted(l.xSatz)) continue;
        if (!passt(l.xSatz)) {
          weiter = false;
          break;
        }
        const long long nr = static_cast<long long>(xSatz.zahlIn(l.xSatz));
        linie(nr, xSh.in(l.xSatz), xStJn.in(l.xSatz), mitEu ? xEu.zahlIn(l.xSatz) : 0.0, l.bSatz);
      }
      if (!weiter || !k.mehr) break;
      vorratWeiter(*vorrat, kontoNr);
    }
    // The entry after the key's was hidden or had the key in its record
    // too (an order behind its records): the walk goes on through the
    // order as the area's steps would.
    const KBlattVorrat::Konto& k = vorrat->konten[kontoNr];
    if (weiter && k.grenze) {
      table::NtxIndex& idx = *ktox.index(1);
      if (idx.seekEntry(k.grenzeKey, vorrat->linien[k.bis - 1].x)) {
        while (idx.next()) {
          const char* x = table::guarded("DBSKIP", [&] { return ktox.table().record(idx.recno()); });
          if (ohneGeloeschte && table::Table::isDeleted(x)) continue;
          if (!passt(x)) break;
          // (copied: reading the journal may not move this view)
          const std::string satz(x, ktox.table().recordLength());
          ausSatz(satz.data());
        }
      }
    }
  } else if (buchDatei) {
    for (; !ktox.eof(); ktox.skip(1)) {
      const char* x = ktox.recordBytes();
      if (!passt(x)) break;
      ausSatz(x);
    }
  } else {
    // A server journal: the account's cross-reference records first (the
    // walk fetches them in blocks), then their journal records named to the
    // engine together, so that going to each one costs no round trip.
    std::vector<std::string> xSaetze;
    std::vector<std::uint32_t> nummern;
    const std::vector<table::Field>& xFelder = ktox.fields();
    const std::size_t xLaenge = xFelder.empty() ? 1 : static_cast<std::size_t>(xFelder.back().offset + xFelder.back().len);
    for (; !ktox.eof(); ktox.skip(1)) {
      const char* x = ktox.recordBytes();
      if (!passt(x)) break;
      xSaetze.emplace_back(x, xLaenge);
      const long long nr = static_cast<long long>(xSatz.zahlIn(x));
      if (nr > 0 && nr <= buchSaetze) nummern.push_back(static_cast<std::uint32_t>(nr));
    }
    if (server::SeekHints* h = server::seekHints(buch.server())) h->willRead(nummern);
    for (const std::string& x : xSaetze) ausSatz(x.data());
  }
  if (fehlerhaft) {
    KBlattProtokoll& p = kblattProtokoll();
    p.zeilen += fehlerhaft;
    const std::string ort = trim(textVar("cKBlattFirma")) + " " + periodeText(periode) + " " + trim(konto);
    p.zeilenOrte.push_back(trim(ort));
  }
  if (umgerechnet) umgerechnetMerken(konto);
  return 0;
}

}  // namespace

bool kblattFilter(const std::function<void(std::uint32_t, const char*)>& satz) {
  if (!beginntMit(textVar("cBeBucht"), "J")) return false;
  table::WorkArea* w = table::areaByAlias("ZWIWERTE");
  if (!w) return false;
  table::selectArea("ZWIWERTE");
  // In record order, whatever order the area has: a first pass finds the
  // accounts with an amount in one of their rows, a second deletes the rows
  // of the others.  The progress moves every kSchritt rows.
  constexpr std::uint32_t kSchritt = 1024;
  QxProgressSet((w->lastRec() + kSchritt - 1) / kSchritt, "Filter: Bebuchte Konten");
  const Feld konto(*w, "KONTONR"), soll(*w, "SOLL"), haben(*w, "HABEN");
  std::unordered_map<std::string, bool> bebucht;
  w->setOrder(0);
  std::string letztes;
  bool* letztesBebucht = nullptr;
  bool alle = true;
  std::uint32_t zeilen = 0;
  auto zeile = [&](std::string_view k, auto&& betrag) {
    if (++zeilen % kSchritt == 0) QxProgressLauf();
    if (!letztesBebucht || k != letztes) {
      letztes = k;
      letztesBebucht = &bebucht.try_emplace(letztes, false).first->second;
    }
    if (!*letztesBebucht && betrag()) *letztesBebucht = true;
  };
  // The first pass reads a table file's records straight from the table
  // when the area has no filter of its own: the same rows in the same order
  // as the area's steps (those the deleted setting hides are left out), and
  // each record's bytes go to satz.
  const bool direkt = satz && !w->server() && w->filterText().empty() && konto.f && konto.f->type == 'C';
  if (direkt) {
    w->flush();
    table::Table& t = w->table();
    t.writePending();
    const std::uint32_t n = t.refreshCount();
    const bool ohneGeloeschte = lang::threadSettings().deleted;
    table::guarded("DBSKIP", [&] {
      for (std::uint32_t i = 1; i <= n; ++i) {
        const char* r = t.record(i);
        satz(i, r);
        if (ohneGeloeschte && table::Table::isDeleted(r)) continue;
        zeile(konto.in(r), [&] { return soll.zahlIn(r) != 0 || haben.zahlIn(r) != 0; });
      }
    });
  } else {
    for (w->goTop(); !w->eof(); w->skip(1))
      zeile(konto.text(*w), [&] { return soll.zahl(*w) != 0 || haben.zahl(*w) != 0; });
  }
  for (const auto& [k, b] : bebucht) alle = alle && b;
  if (!alle) {
    for (w->goTop(); !w->eof(); w->skip(1))
      if (!bebucht[konto.text(*w)]) w->deleteRecord();
  }
  w->orderListClear();
  // With every account booked no row is deleted: nothing to pack.
  if (alle) w->goTop();
  else w->pack();
  return direkt && alle;
}

int ListeKBlatt_Filter() {
  kblattFilter({});
  return 0;
}

int ListeKBlatt_Ermitteln(const std::string& cName, const std::string& cDir) {
  const std::string dir = firmenOrdner(cDir);
  if (!table::areaByAlias("ZWIWERTE") || !table::areaByAlias("NEUKTO")) return 0;
  FirmaSchliessen schliessen;

  // A company whose chart or register does not open is left out and named.
  if (!firmaOeffnen(dir)) {
    kblattProtokoll().firmen.push_back(trim(cName).empty() ? dir : trim(cName));
    return 0;
  }
  table::WorkArea& kto = *table::areaByAlias("ZWIKTO");
  table::WorkArea& info = *table::areaByAlias("ZWIINFO");
  info.setOrder(1);

  const std::string vP = textVar("cVPeriode"), bP = textVar("cBPeriode");
  const std::string art = textVar("cKTOArt");
  const std::string von = trim(textVar("cKTOVon")), bis = pad(textVar("cKTOBis"), 7);
  table::WorkArea* ewahl = table::areaByAlias("EWAHL");
  const bool einzeln = ewahl && ewahl->lastRec() > 0;

  lang::PrivateScope scope;
  lang::declarePrivate("cPeriode", Value(""));
  lang::declarePrivate("cDirPeriode", Value(""));
  lang::declarePrivate("cKBlattEBPeriode", Value(""));
  lang::declarePrivate("cKBlattFirma", Value(trim(cName)));

  auto rechneKonto = [&](const std::string& periode, KBlattVorrat* v, std::size_t k) {
    table::WorkArea* x = table::areaByAlias("KTO_X");
    const long long saetze = v ? v->ktoxAnzahl : x ? static_cast<long long>(x->lastRec()) : 0;
    QxProgressSet(saetze, trim(cName) + " Periode " + periode.substr(0, 4) + "/" + periode.substr(periode.size() - 2) +
                              " Konto " + feld(kto, "KONTONR") + " wird bearbeitet. ");
    kontoMerken(kto, periode);
    periodenWerte(v, k);
  };

  // The lines read ahead, their memory kept from period to period (a
  // period's pieces taken anew would be new pages to the system each time).
  KBlattVorrat v;
  periodenDurchlaufen(
      info, vP, bP,
      [&](const std::string& periode) {
        // (on the server: the period's tables read in one snapshot, see periodenWerte)
        std::optional<server::Snapshot> schnappschuss;
        if (table::WorkArea* b = table::areaByAlias("BUCH"); b && b->server() && !server::Unit::active())
          schnappschuss.emplace();
        if (textVar("cKBlattEBPeriode").empty()) lang::setVariable("cKBlattEBPeriode", Value(periode));
        // The accounts of the run, in its order.
        std::vector<std::uint32_t> konten;
        kto.setOrder(2);
        if (einzeln) {
          for (ewahl->goTop(); !ewahl->eof(); ewahl->skip(1))
            if (kto.seek(Value(art + pad(feld(*ewahl, "KONTONR"), 7)), false)) konten.push_back(kto.recno());
        } else {
          kto.seek(Value(art + von), true);
          for (; !kto.eof() && beginntMit(feld(kto, "ART"), art) && (von.empty() || pad(feld(kto, "KONTONR"), 7) <= bis);
               kto.skip(1))
            konten.push_back(kto.recno());
        }
        if (!vorratMoeglich() || vorratLinien() == 0) {
          for (const std::uint32_t satz : konten) {
            kto.goTo(satz);
            rechneKonto(periode, nullptr, 0);
          }
          return;
        }
        // The lines of a group of accounts read ahead, then their rows
        // written account by account.
        v.leeren();
        table::WorkArea& ktox = *table::areaByAlias("KTO_X");
        if (ktox.order() != 1) ktox.setOrder(1);
        ktox.goTo(ktox.recno());  // takes what other handles of this process wrote
        v.ktoxAnzahl = static_cast<long long>(ktox.lastRec());
        std::size_t erstes = 0;
        auto gruppe = [&](std::size_t ende) {
          vorratLesen(v, erstes == 0 && ende == konten.size() && !v.konten.back().mehr);
          for (std::size_t i = erstes; i < ende; ++i) {
            kto.goTo(konten[i]);
            rechneKonto(periode, &v, i - erstes);
          }
          v.leeren();
          erstes = ende;
        };
        for (std::size_t i = 0; i < konten.size(); ++i) {
          kto.goTo(konten[i]);
          vorratKonto(v, kto, periode);
          if (v.linien.size() >= vorratLinien() || v.konten.back().mehr) gruppe(i + 1);
        }
        if (erstes < konten.size()) gruppe(konten.size());
      },
      [&](const std::string& periode) {
        kblattProtokoll().perioden.push_back((trim(cName).empty() ? "" : trim(cName) + " ") + periodeText(periode));
      });
  table::selectArea("ZWIWERTE");
  return 0;
}

}  // namespace qx::fibu::listen

namespace {

using qx::lang::Value;
namespace listen = qx::fibu::listen;

QX_FUNCTION(ListeKBlatt_Ermitteln) {
  using qx::lang::args::textOr;
  return Value(listen::ListeKBlatt_Ermitteln(textOr(args[0]), textOr(args[1])));
}
QX_FUNCTION(ListeKBlatt_PeriodenWerte) { return Value(listen::ListeKBlatt_PeriodenWerte()); }
QX_FUNCTION(ListeKblatt_FwrBetrag) {
  using qx::lang::args::numberOr;
  return qx::fibu::geldWert(
      listen::kblattWaehrung().betrag(qx::lang::args::textOr(args[0]), numberOr(args[1]), numberOr(args[2])));
}

}  // namespace
