// The closing run over a large year: the demo company with 2,000 more
// general-ledger accounts and 1,000,000 journal lines spread over the
// twelve periods of 2024, closed by the demo installation's qxeval
// (VerwPER_ABSCHL(2): every period's totals and cross-reference lines
// rebuilt, carried forward, indexed and checked).  One iteration is one
// whole run as a process, each on the company as the set-up left it (put
// back untimed: a run past the last period opens the next one).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_util.h"
#include "bench/demo_bench_util.h"
#include "platform/lang/value.h"
#include "platform/os/process.h"
#include "platform/table/workarea.h"

namespace {

namespace fs = std::filesystem;
using qx::lang::Value;
namespace table = qx::table;

constexpr int kKonten = 2000, kZeilen = 1000000;

struct Setup {
  qx::benchutil::DemoKopie demo{"abschluss_bench", false};
  bool ok = false;
  Setup() {
    if (!demo.ok()) return;
    const fs::path firma = demo.firma();
    // the accounts through the program, so the chart's indexes follow
    if (!demo.lauf(
            {"AEVAL(ARRAY(" + std::to_string(kKonten) + "), {|x, i| KTO->(DBAPPEND()), KTO->ART := 'S', "
             "KTO->KONTONR := LTRIM(STR(20000 + i)), KTO->B_G := IF(i % 2 == 0, 'B', 'G'), "
             "KTO->SVORTRAG := IF(i % 2 == 0, 'J', 'N'), KTO->(DBUNLOCK())}), SYSDAT->(RLOCK()), "
             "SYSDAT->SVOR_LETZT := 12, SYSDAT->(DBUNLOCK())"}))
      return;
    // the journals straight through the table engine
    for (int m = 1; m <= 12; ++m) {
      char p[8];
      std::snprintf(p, sizeof p, "2024%02d", m);
      table::WorkArea* b = table::useArea(true, "DBFNTX", (firma / p / "QXBUCH.DBF").string(), "GEN", false);
      if (!b) return;
      for (int i = m - 1; i < kZeilen; i += 12) {
        b->append();
        b->put("ART", Value("  "));
        b->put("PERIODE", Value(std::string(p)));
        b->put("SOLL", Value(std::to_string(20001 + i % kKonten)));
        b->put("HABEN", Value(std::to_string(20001 + (i * 7 + 3) % kKonten)));
        b->put("BETRAG", Value(static_cast<double>(i % 997) + 0.25));
        b->put("BEL_DAT", Value(std::string(p) + "15"));
      }
      b->commit();
      table::closeArea();
    }
    demo.firmaSichern();
    ok = true;
  }
  void zurueck() const { demo.firmaZurueck(); }
  bool lauf(const std::vector<std::string>& texte) const { return demo.lauf(texte); }
};

void BM_Abschlusslauf(benchmark::State& state) {
  static Setup s;
  qx::benchutil::laufNachZurueck(state, s, {"VerwPER_ABSCHL(2)"}, "the closing run did not end normally");
  state.SetItemsProcessed(state.iterations() * kZeilen);
}

}  // namespace

BENCHMARK(BM_Abschlusslauf)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK_MAIN();
