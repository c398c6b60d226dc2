// An instalment plan of 99 instalments over an invoice split into three tax
// keys, a whole run of the demo's qxeval (headless) on a copy of the demo
// installation, as the clerk runs it: the invoice chosen in the selection
// form, 99 instalments into 2024/03, the review, the posting (99 re-booked
// instalments, each an open item with its terms and three split lines, as
// one booking unit; the invoice archived).
//   BM_Start:        qxeval starting and ending, the cost in every figure;
//   BM_Plan99:       the whole run; it fails unless the debtor then has the
//                    99 instalment items and 297 split lines.
// Every iteration starts from the company as it was made (copied back,
// not timed).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/demo_bench_util.h"
#include "bench/fibu_bench_util.h"

namespace {

struct Installation {
  qx::benchutil::DemoKopie demo{"qxratebench", true};
  bool ok = false;

  Installation() {
    if (!demo.ok()) return;
    // an invoice of 10000 split over three keys (200 + 100 + 45)
    ok = lauf({"cp_sbnr := '001', cp_datum := '15.03.2024', RECH->(DBSETORDER(1)), RECH->(DBAPPEND()), RECH->ART := 'D', "
               "RECH->FART := 'R', RECH->KONTONR := '10000', RECH->NUMMER := 'AR-2024-021', RECH->DATUM := '20240310', "
               "RECH->BETRAG := 345, RECH->SUCHKODE := 'MUELLER', RECH->ZKODE := 'Z10', RECH->PERIODE := '202403', "
               "DefZkode(), RECH->(DBUNLOCK()), AEVAL({{'3', 200}, {'2', 100}, {'9', 45}}, {|a| SPLIT->(DBAPPEND()), "
               "SPLIT->ART := 'D', SPLIT->FART := 'R', SPLIT->NUMMER := 'AR-2024-021', SPLIT->ST_SCHL := a[1], "
               "SPLIT->BETRAG := a[2], SPLIT->(DBUNLOCK())}), 1"});
    demo.firmaSichern();
  }
  void zurueck() { demo.firmaZurueck(); }
  bool lauf(const std::vector<std::string>& texte) const { return demo.lauf(texte); }
};

Installation& installation() {
  static Installation in;
  return in;
}

void BM_Start(benchmark::State& state) { qx::benchutil::nurStart(state, installation()); }
BENCHMARK(BM_Start)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Plan99(benchmark::State& state) {
  Installation& in = installation();
  if (!in.ok) {
    state.SkipWithError("the demo invoice could not be split");
    return;
  }
  const std::vector<std::string> texte = {
      "cp_sbnr := '001', cp_datum := '15.03.2024', GuiTestScript({"
      "{'EVAL', 'RECH->(DBSETORDER(1), DBSEEK(\"DAR-2024-021\")), Rate_SetRg(1)'}, 65657, "
      "13, 13, 13, 13, 13, '99', 13, '2024/03', 65657, 65657, 13}), IF(Rate_Def() == 7, 0, QUIT)",
      "nR := 0, RECH->(DBEVAL({|| nR++}, {|| LEFT(NUMMER, 8) == 'RV-0001-'})), nS := 0, "
      "SPLIT->(DBEVAL({|| nS++}, {|| LEFT(NUMMER, 8) == 'RV-0001-'})), IF(nR == 99 .AND. nS == 297, 0, QUIT)"};
  qx::benchutil::laufNachZurueck(state, in, texte, "the plan was not posted whole");
  state.SetItemsProcessed(state.iterations() * 99);
}
BENCHMARK(BM_Plan99)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
