// Set-up shared by the accounting's benchmark programs: the tables of the
// catalogue written straight with their orders, opened shared as the
// accounting's functions have them, and a company's system data.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/lang/value.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/tabdef.h"

namespace qx::benchutil {

// Fills the catalogued table `name` (made before) in dir with n records,
// record i written by f(area, i), then makes its orders.
template <class F>
void fuelleTabelle(const std::string& dir, const char* name, int n, F f) {
  const fibu::TabellenDef* d = fibu::tabelle(name);
  table::WorkArea* a = table::useArea(true, "DBFNTX", dir + d->datei, d->alias, false);
  for (int i = 0; i < n; ++i) {
    a->append();
    f(*a, i);
  }
  a->commit();
  for (const auto& o : d->ordnungen) a->orderCreate(dir + o.datei, o.schluessel, {}, false);
  table::closeArea();
}

// Makes the catalogued tables in dir, empty and without their orders.
inline void legeTabellenAn(const std::string& dir, std::initializer_list<const char*> namen) {
  for (const char* name : namen) table::createTable(dir + fibu::tabelle(name)->datei, fibu::tabelle(name)->felder);
}

// Makes the catalogued table `name` in dir and fills it as fuelleTabelle.
template <class F>
void neueTabelle(const std::string& dir, const char* name, int n, F f) {
  legeTabellenAn(dir, {name});
  fuelleTabelle(dir, name, n, f);
}

// Opens the catalogued table `name` in dir shared (or exclusive) under
// alias (its own when none is given) with its orders, the first one set.
inline table::WorkArea* oeffneTabelle(const std::string& dir, const char* name, const char* alias = nullptr,
                                      bool shared = true) {
  const fibu::TabellenDef* d = fibu::tabelle(name);
  table::WorkArea* a = table::useArea(true, "DBFNTX", dir + d->datei, alias ? std::string(alias) : d->alias, shared);
  for (const auto& o : d->ordnungen) a->orderListAdd(dir + o.datei);
  if (!d->ordnungen.empty()) a->setOrder(1);
  return a;
}

// A company's system data in dir: QXSYSDAT and the empty change journal
// QXKENN; with `satz` QXSYSDAT gets its one record (branch "01", currency
// "EUR").
inline void firmenDaten(const std::string& dir, bool satz) {
  table::createTable(dir + "QXSYSDAT.DBF", {{"FIL_NR", 'C', 3, 0}, {"FW_AKTFW", 'C', 3, 0}});
  table::createTable(dir + "QXKENN.DBF", {{"KENNUNG", 'C', 40, 0}, {"DATUM", 'C', 8, 0}, {"SB", 'C', 5, 0},
                                          {"ART", 'C', 1, 0}, {"DATEI", 'C', 12, 0}, {"INFO", 'C', 60, 0}});
  if (!satz) return;
  table::WorkArea* s = table::useArea(true, "DBFNTX", dir + "QXSYSDAT.DBF", "SYSDAT", false);
  s->append();
  s->put("FIL_NR", lang::Value("01"));
  s->put("FW_AKTFW", lang::Value("EUR"));
  s->commit();
  table::closeArea();
}

// A period's journal of `zeilen` lines (account konto(i) to konto(i + 1),
// 100.00 each) in dir (the period folder, made before), a totals row for
// each of `konten` accounts and two cross-reference lines per journal line,
// with their orders; konto(i) names the i-th account.
template <class K>
void periodeFuellen(const std::string& dir, const std::string& p, int zeilen, int konten, K konto) {
  for (const char* t : {"QXBUCH", "QXKTOSUM", "QXKTO_X"}) table::createTable(dir + fibu::tabelle(t)->datei, fibu::tabelle(t)->felder);
  fuelleTabelle(dir, "QXBUCH", zeilen, [&](table::WorkArea& a, int i) {
    a.put("PERIODE", lang::Value(p));
    a.put("SOLL", lang::Value(konto(i)));
    a.put("HABEN", lang::Value(konto(i + 1)));
    a.put("BETRAG", lang::Value(100.0));
  });
  fuelleTabelle(dir, "QXKTOSUM", konten, [&](table::WorkArea& a, int i) {
    a.put("PERIODE", lang::Value(p));
    a.put("KONTONR", lang::Value(konto(i)));
  });
  fuelleTabelle(dir, "QXKTO_X", 2 * zeilen, [&](table::WorkArea& a, int i) {
    a.put("PERIODE", lang::Value(p));
    a.put("KONTONR", lang::Value(konto(i / 2 + i % 2)));
    a.put("SATZNR", lang::Value(static_cast<long long>(i / 2 + 1)));
  });
}

// Opens the system data shared as SYSDAT (on its record) and KENN.
inline void oeffneFirmenDaten(const std::string& dir) {
  table::useArea(true, "DBFNTX", dir + "QXSYSDAT.DBF", "SYSDAT", true)->goTop();
  table::useArea(true, "DBFNTX", dir + "QXKENN.DBF", "KENN", true);
}

}  // namespace qx::benchutil
