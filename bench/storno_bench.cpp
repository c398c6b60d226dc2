// The reversal run over a full period: 89,990 journal lines with their
// totals rows and cross-reference lines (a journal holds at most 99,999
// lines, the width of SNR), 1,000 of them marked in the marker table as the
// reversal form marks them, then the run that hands each to its worker and
// removes it with its totals, cross-reference lines, payment history, log
// line and change journal (branch number set).  One iteration is one run of
// 1,000 bookings; the marking of the next thousand is not timed.
#include <benchmark/benchmark.h>

#include <string>

#include "basics/function/helpers/dateiart.h"
#include "bench/bench_util.h"
#include "bench/fibu_bench_util.h"
#include "basics/function/records/satz.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/common/temp.h"
#include "qxfibu/storno/formular_intern.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;
namespace fibu = qx::fibu;
using qx::benchutil::fuelleTabelle;
using qx::benchutil::oeffneTabelle;

constexpr int kKonten = 200, kZeilen = 89990, kLauf = 1000;

std::string konto(int i) { return std::to_string(4000 + i % kKonten); }

class Fixture {
 public:
  Fixture() {
    if (!tmp_.ok()) return;
    dir_ = tmp_.windows() + "\\";
    qx::benchutil::sachbearbeiter();
    for (const char* t : {"QXKTO", "QXINFO", "QXBZAHL"}) table::createTable(dir_ + fibu::tabelle(t)->datei, fibu::tabelle(t)->felder);
    fuelleTabelle(dir_, "QXKTO", kKonten, [](table::WorkArea& a, int i) {
      a.put("ART", Value("S"));
      a.put("KONTONR", Value(konto(i)));
    });
    fuelleTabelle(dir_, "QXINFO", 1, [this](table::WorkArea& a, int) {
      a.put("ART", Value("P0"));
      a.put("KEY1", Value("202403"));
      a.put("TEXT", Value(" "));
      a.put("TEXT1", Value(dir_ + "202403\\"));
    });
    fuelleTabelle(dir_, "QXBZAHL", 0, [](table::WorkArea&, int) {});
    qx::benchutil::firmenDaten(dir_, true);
    const std::string d = dir_ + "202403\\";
    qx::QxIsDirCreate(d);
    for (const char* t : {"QXBUCH", "QXKTOSUM", "QXKTO_X"}) table::createTable(d + fibu::tabelle(t)->datei, fibu::tabelle(t)->felder);
    fuelleTabelle(d, "QXBUCH", kZeilen, [&](table::WorkArea& a, int i) {
      a.put("ART", Value("SA"));
      a.put("BUCH_ART", Value("SA "));
      a.put("SACHBE", Value("007"));
      a.put("PERIODE", Value("202403"));
      a.put("SOLL", Value(konto(i)));
      a.put("HABEN", Value(konto(i + 1)));
      a.put("BETRAG", Value(100.0));
      a.put("FIL_NR", Value("01"));
      a.put("SNR", Value(qx::satz::zeroPadded(static_cast<std::uint64_t>(i + 1), 5)));
    });
    fuelleTabelle(d, "QXKTOSUM", kKonten, [&](table::WorkArea& a, int i) {
      a.put("PERIODE", Value("202403"));
      a.put("KONTONR", Value(konto(i)));
      a.put("SOLL", Value(100.0 * kZeilen / kKonten));
      a.put("HABEN", Value(100.0 * kZeilen / kKonten));
      a.put("BEW_ANZ", Value(static_cast<long long>(2 * kZeilen / kKonten)));
    });
    fuelleTabelle(d, "QXKTO_X", 2 * kZeilen, [&](table::WorkArea& a, int i) {
      a.put("PERIODE", Value("202403"));
      a.put("KONTONR", Value(konto(i / 2 + i % 2)));
      a.put("S_H", Value(i % 2 ? "H" : "S"));
      a.put("SATZNR", Value(static_cast<long long>(i / 2 + 1)));
    });
    table::closeAll();
    qx::benchutil::ordnerSichern(tmp_.native(), sicherung_.native() + "/firma");
  }
  ~Fixture() { table::closeAll(); }
  bool ok() const { return tmp_.ok() && sicherung_.ok(); }

  // The company's tables and the period, shared, as the reversal form has
  // them, in the state the set-up left (each repetition reverses the same
  // lines); the form's variables and its marker table.
  void oeffne() {
    table::closeAll();
    qx::benchutil::ordnerZurueck(tmp_.native(), sicherung_.native() + "/firma");
    for (const char* t : {"QXKTO", "QXINFO", "QXBZAHL"}) oeffneTabelle(dir_, t);
    qx::benchutil::oeffneFirmenDaten(dir_);
    for (const char* t : {"QXBUCH", "QXKTOSUM", "QXKTO_X"}) oeffneTabelle(dir_ + "202403\\", t);
    const std::pair<const char*, Value> vars[] = {
        {"cPeriode", Value("202403")}, {"cSperre", Value(" ")}, {"cSach", Value("007")}, {"nVonMarker", Value(1LL)},
        {"cQXLaufwerk", Value("")},    {"cQXVerzeichniss", Value(dir_)}, {"cQXTemp", Value(dir_)},
        {"cZwiDatei", Value("")},      {"cSplitnr", Value("")},          {"cListSplit", Value("")},
        {"nRecsplit", Value(0LL)},     {"tfLoesch", Value(false)},       {"cOPSach", Value("")},
        {"CP_DATUM", Value("17.12.2026")}};
    for (const auto& [n, v] : vars) qx::setPublic(n, v);
    const std::string z = fibu::openTemp("QXSTOR", "ZWIBUCH", Value("BUCH"));
    qx::setPublic("cZwiDatei", Value(z));
  }

  // Marks the lines from..from+kLauf-1 as the marking command copies them.
  void markieren(int von) {
    table::WorkArea* buch = table::areaByAlias("BUCH");
    table::WorkArea* zwi = table::areaByAlias("ZWIBUCH");
    table::selectArea(zwi->number());
    zwi->orderListClear();
    zwi->zap();
    for (int i = 0; i < kLauf; ++i) {
      buch->goTo(static_cast<std::uint32_t>(von + i));
      zwi->append();
      qx::SATZCOPY("BUCH");
      char t[16];
      std::snprintf(t, sizeof t, "%6d", von + i);
      zwi->put("PERIODE", Value(std::string(t)));
      zwi->unlock();
    }
    zwi->commit();
  }

  qx::benchutil::TempDir tmp_{"qxstornobench"}, sicherung_{"qxstornobench_kopie"};
  std::string dir_;
};

void BM_StornoLauf(benchmark::State& state) {
  static Fixture f;
  if (!f.ok()) return state.SkipWithError("no temp folder");
  f.oeffne();
  int von = 1, rest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.markieren(von);
    von += kLauf;
    state.ResumeTiming();
    fibu::stornoform::lauf();
    state.PauseTiming();
    rest += static_cast<int>(table::areaByAlias("ZWIBUCH")->lastRec());
    state.ResumeTiming();
  }
  if (rest) state.SkipWithError(("bookings left marked: " + std::to_string(rest)).c_str());
  state.SetItemsProcessed(state.iterations() * kLauf);
  table::closeAll();
}
BENCHMARK(BM_StornoLauf)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
