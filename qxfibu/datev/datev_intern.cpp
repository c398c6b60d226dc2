/*
 * Forwards progress steps to a window, converts values, works out month ends and keeps the raw
 * bytes of freshly filled tables for a later reader. The kept tables sit in a per-thread map by
 * path, so filling and taking must happen on one thread. An entry passes through anfangen, satz
 * for each record, gefuellt and einheitEnde(true) before nehmen gives its bytes out. A step that
 * does not fit drops the entry, and nehmen then returns nothing.
 */
#include "qxfibu/datev/datev_intern.h"

#include "basics/function/helpers/fortschritt.h"
#include "platform/lang/dates.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/server/hints.h"
#include "platform/server/unit.h"

namespace qx::fibu::datev {

using lang::Value;

Fortschritt::Fortschritt() {
  Value p;
  if (lang::tryGetVariable("oProgress", p) && p.isObject()) fenster_ = progressOf(p);
}

void Fortschritt::phase(double max, std::string_view text) {
  if (fenster_) fenster_->wechsel(Value(max), Value(std::string(text)), false, Value());
}

void Fortschritt::weiter() {
  if (fenster_) fenster_->weiter(1);
}

Value val(const std::string& s) {
  const Value v = lang::callFunction("VAL", {Value(s)});
  return v.isNumber() ? v : Value(0LL);
}

double zahlVon(const Value& v) { return v.isNumber() ? v.asDouble() : 0; }

int monatsEnde(int jahr, int monat) {
  if (monat < 1 || monat > 12) return 0;
  // For February 2024 this is 1 March 2024, and the day before it gives 29; December takes 1
  // January of the next year.
  const std::int32_t erster = monat == 12 ? lang::julianFromYmd(jahr + 1, 1, 1) : lang::julianFromYmd(jahr, monat + 1, 1);
  return erster == 0 ? 0 : lang::ymdFromJulian(erster - 1).day;
}

namespace gemerkt {
namespace {

struct Tabelle {
  std::uint64_t area = 0;  // the filling area's token
  std::vector<table::Field> felder;
  std::size_t laenge = 0;
  std::uint32_t anzahl = 0;
  std::string saetze;
  std::string schreiber;
  bool gefuellt = false, gueltig = false;
};

// by the table's path
thread_local std::unordered_map<std::string, Tabelle> tTabellen;

// The bytes kept of every table.
std::size_t behalten() {
  std::size_t n = 0;
  for (const auto& [pfad, e] : tTabellen) n += e.saetze.size();
  return n;
}

bool gleicheFelder(const std::vector<table::Field>& a, const std::vector<table::Field>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].name != b[i].name || a[i].type != b[i].type || a[i].len != b[i].len || a[i].dec != b[i].dec ||
        a[i].offset != b[i].offset)
      return false;
  return true;
}

Tabelle* offen(table::WorkArea& t) {
  const auto it = tTabellen.find(t.path());
  // The token must match too: another area opened on the same path cannot add to the entry, nor
  // can anything once it is filled.
  return it == tTabellen.end() || it->second.gefuellt || it->second.area != t.token() ? nullptr : &it->second;
}

}  // namespace

void anfangen(table::WorkArea& t) {
  // Erased before the checks, so bytes of an earlier table at this path do not outlive it when the
  // new one is not kept.
  tTabellen.erase(t.path());
  if (!t.server() || !server::Unit::active() || !server::seekHints(t.server())) return;
  Tabelle& e = tTabellen[t.path()];
  e.area = t.token();
  e.felder = t.fields();
  for (const table::Field& f : e.felder) e.laenge = std::max(e.laenge, static_cast<std::size_t>(f.offset + f.len));
  e.laenge = std::max<std::size_t>(e.laenge, 1);
}

void satz(table::WorkArea& t, std::uint32_t nr, const char* bytes) {
  Tabelle* e = offen(t);
  if (!e) return;
  // (the bytes of the other tables counted at the table's first record
  // and every 4,096th: a run keeps one table or a few)
  if (nr != e->anzahl + 1 || e->saetze.size() + e->laenge > kGrenze ||
      (e->anzahl % 4096 == 0 && behalten() + 4096 * e->laenge > kGrenze)) {
    // Record numbers must run 1, 2, 3 without a gap, since a record's place in the bytes stands
    // for its number. Once the entry is gone, later calls for this table do nothing.
    tTabellen.erase(t.path());
    return;
  }
  e->saetze.append(bytes, e->laenge);
  ++e->anzahl;
}

void verwerfen(table::WorkArea& t) {
  if (offen(t)) tTabellen.erase(t.path());
}

void gefuellt(table::WorkArea& t) {
  Tabelle* e = offen(t);
  if (!e) return;
  server::SeekHints* h = server::seekHints(t.server());
  e->schreiber = h ? h->rowsWriter() : std::string();
  e->gefuellt = true;
  // Without a writer nehmen could not have the rows confirmed; an empty table has none to confirm
  // and stays.
  if (e->schreiber.empty() && e->anzahl > 0) tTabellen.erase(t.path());
}

void einheitEnde(bool committed) {
  for (auto it = tTabellen.begin(); it != tTabellen.end();) {
    // Already released by an earlier unit, so a later rollback does not drop it.
    if (it->second.gueltig) {
      ++it;
      continue;
    }
    if (committed && it->second.gefuellt) {
      it->second.gueltig = true;
      ++it;
    } else {
      it = tTabellen.erase(it);
    }
  }
}

std::optional<std::string> nehmen(table::WorkArea& t, std::size_t& laenge) {
  const auto it = tTabellen.find(t.path());
  if (it == tTabellen.end()) return std::nullopt;
  Tabelle e = std::move(it->second);
  // Removed before the checks, so a refused attempt uses the entry up as well.
  tTabellen.erase(it);
  server::SeekHints* h = server::seekHints(t.server());
  if (!e.gueltig || !h || !gleicheFelder(e.felder, t.fields()) || t.lastRec() != e.anzahl) return std::nullopt;
  if (e.anzahl > 0 && !h->rowsAllBy(e.schreiber, e.anzahl)) return std::nullopt;
  laenge = e.laenge;
  return std::move(e.saetze);
}

}  // namespace gemerkt

}  // namespace qx::fibu::datev
