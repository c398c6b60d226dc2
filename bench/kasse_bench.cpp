// The open-item ledger hook of the journal writer:
//   BM_HookNichtGelistet: OpSach_buch for a journal line whose accounts are
//                         not listed (the cached list text, no table read);
//   BM_KandidatenSuche:   the automatic matching's search over 10,000 open
//                         items of the account, none of the amount (every
//                         item read through order 1).
#include <benchmark/benchmark.h>

#include <string>

#include "basics/function/helpers/appshell_services.h"
#include "bench/bench_util.h"
#include "bench/fibu_bench_util.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/kasse/opsach.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;
namespace fibu = qx::fibu;
using qx::benchutil::neueTabelle;

constexpr int kPosten = 10000;

// One instance serves both benchmarks: its tables stay open between them, so the record BUCH
// stands on is shared state that each benchmark sets for itself.
class Fixture {
 public:
  Fixture() {
    if (!tmp_.ok()) return;
    dir_ = tmp_.windows() + "\\";
    qx::benchutil::sachbearbeiter();
    // The single list entry names 1590, the account that the open items and the second journal
    // line carry.
    neueTabelle(dir_, "QXINFO", 1, [](table::WorkArea& a, int) {
      a.put("ART", Value("OP"));
      a.put("KEY1", Value("1590"));
      a.put("TEXT1", Value(" "));
      a.put("TEXT2", Value("S "));
    });
    neueTabelle(dir_, "QXKTO", 3, [](table::WorkArea& a, int i) {
      a.put("ART", Value("S"));
      a.put("KONTONR", Value(i == 0 ? "1590" : i == 1 ? "1200" : "4000"));
    });
    neueTabelle(dir_, "QXBUCH", 2, [](table::WorkArea& a, int i) {
      a.put("PERIODE", Value("202403"));
      // Record 1 books 4000 against 1200, neither of them the listed 1590; record 2 debits 1590.
      a.put("SOLL", Value(i == 0 ? "4000" : "1590"));
      a.put("HABEN", Value("1200"));
      a.put("BETRAG", Value(100.0));
    });
    neueTabelle(dir_, "OP", kPosten, [](table::WorkArea& a, int i) {
      a.put("PERIODE", Value("202403"));
      a.put("KONTONR", Value("1590"));
      a.put("S_H", Value("H"));
      // Amounts run from 1.0 (i = 0) to 97.0 (i = 96) and start again at 1.0 (i = 97), so no item
      // reaches the journal line's 100.0 and the search cannot end early on a match.
      a.put("BETRAG", Value(1.0 + i % 97));
      a.put("BUCH_SNR", Value(std::to_string(i % 99999 + 1)));
    });
    for (const char* t : {"QXINFO", "QXKTO", "QXBUCH", "OP"}) qx::benchutil::oeffneTabelle(dir_, t);
  }
  // The destructor body runs before the members are destroyed, so the tables are closed while tmp_
  // still exists.
  ~Fixture() { table::closeAll(); }
  bool ok() const { return tmp_.ok(); }

  qx::benchutil::TempDir tmp_{"qxkassebench"};
  std::string dir_;
};

Fixture& fixture() {
  // Built on the first call, which both benchmarks make ahead of their timed loop, so filling the
  // tables is not measured.
  static Fixture f;
  return f;
}

void BM_HookNichtGelistet(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp folder");
  table::areaByAlias("BUCH")->goTo(1);
  fibu::kasse::OpSach_buch();  // the list text built once
  for (auto _ : state) fibu::kasse::OpSach_buch();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HookNichtGelistet)->Unit(benchmark::kNanosecond);

void BM_KandidatenSuche(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp folder");
  // The search call gets only account and side; this positions the journal on the line debiting
  // 1590 with 100.0.
  table::areaByAlias("BUCH")->goTo(2);
  for (auto _ : state) benchmark::DoNotOptimize(fibu::kasse::opsach_Auto("1590", "S"));
}
BENCHMARK(BM_KandidatenSuche)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
