// The open-item runs over a large year: the demo company with 20,000 more
// debtors, 1,000,000 journal lines over the twelve periods of 2024 (an
// invoice and a later payment of each open item) and 100,000 open items,
// closed once by the closing run.  Measured, each as one run of the demo
// installation's qxeval: the retro-dated open-item log built from the
// first period on, the debtors' open items at the end of December rebuilt
// from it, and the open-item difference run of the last period.
#include <benchmark/benchmark.h>

#include <filesystem>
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

constexpr int kKonten = 20000, kZeilen = 1000000, kPosten = 100000;

std::string konto(int i) { return std::to_string(100000 + i % kKonten); }

struct Setup {
  qx::benchutil::DemoKopie demo{"oplog_bench", false};
  bool ok = false;
  bool run(const std::string& text) { return demo.lauf({text}); }
  Setup() {
    if (!demo.ok()) return;
    const fs::path firma = demo.firma();
    if (!run("AEVAL(ARRAY(" + std::to_string(kKonten) + "), {|x, i| KTO->(DBAPPEND()), KTO->ART := 'D', "
             "KTO->KONTONR := LTRIM(STR(99999 + i)), KTO->(DBUNLOCK())}), 'ok'"))
      return;
    // the journals and the open items straight through the table engine
    for (int m = 1; m <= 12; ++m) {
      char p[8];
      std::snprintf(p, sizeof p, "2024%02d", m);
      table::WorkArea* b = table::useArea(true, "DBFNTX", (firma / p / "QXBUCH.DBF").string(), "GEN", false);
      if (!b) return;
      for (int i = m - 1; i < kZeilen; i += 12) {
        const int posten = i / 2;
        const bool zahlung = i % 2 == 1;
        b->append();
        b->put("ART", Value(zahlung ? "DZ" : "DR"));
        b->put("PERIODE", Value(std::string(p)));
        b->put("SOLL", Value(zahlung ? std::string("1200") : konto(posten)));
        b->put("HABEN", Value(zahlung ? konto(posten) : std::string("8400")));
        b->put("BETRAG", Value(static_cast<double>(posten % 997) + 0.25));
        b->put("RECH_NR", Value("R" + std::to_string(posten)));
        b->put("BEL_NR", Value("R" + std::to_string(posten)));
        b->put("BEL_DAT", Value(std::string(p) + "15"));
      }
      b->commit();
      table::closeArea();
    }
    table::WorkArea* r = table::useArea(true, "DBFNTX", (firma / "QXRECH.DBF").string(), "GENR", false);
    if (!r) return;
    for (int i = 0; i < kPosten; ++i) {
      r->append();
      r->put("ART", Value("D"));
      r->put("FART", Value(i % 5 == 0 ? "Z" : "R"));
      r->put("KONTONR", Value(konto(i)));
      r->put("NUMMER", Value("O" + std::to_string(i)));
      r->put("BETRAG", Value(static_cast<double>(i % 400) + 1.5));
      r->put("PERIODE", Value("202412"));
    }
    r->commit();
    table::closeArea();
    ok = run("QxIndex('QXRECH', .F.), QXSEEK('INFO', 1, 'P0202401'), VerwPER_ABSCHL(2)");
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

void messen(benchmark::State& state, const std::string& text, long long menge) {
  Setup& s = setup();
  if (!s.ok) {
    state.SkipWithError("the large company could not be made");
    return;
  }
  for (auto _ : state)
    if (!s.run(text)) state.SkipWithError("the run did not end normally");
  state.SetItemsProcessed(state.iterations() * menge);
}

void BM_RueckOpLog(benchmark::State& state) {
  // the first period's log removed: every period is built again
  messen(state, "FERASE('R:\\QX5\\FIRMA1\\202401\\QXBLOG.DBF'), BLOG_Create('2024')", kZeilen);
}
void BM_OpZumStichtag(benchmark::State& state) {
  messen(state, "BLOG_CreateOp('202401', '202412', 'D', ' ')", kKonten);
}
void BM_OpDifferenzlauf(benchmark::State& state) { messen(state, "QxVerarbeitungOpLauf(.T.)", kPosten); }

}  // namespace

BENCHMARK(BM_RueckOpLog)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_OpZumStichtag)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_OpDifferenzlauf)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK_MAIN();
