// The recurring cost bookings' posting run (KLRWie_Ein(-8), menu Y/8) of
// one head with 1,000 marked template lines into March 2024 of the demo
// company, as whole qxeval runs on a copy of the demo installation: the
// run mask filled by the scripted driver, the checks, the period's new
// journal, each line looked for among what a cut-short run left, appended
// and its template marked.
//   BM_KlrWieLauf:   opening the head's lines and the run;
//   BM_KlrWieOeffnen: opening the head's lines alone (the program's start
//                    and the opening, to set against the run).
// The company folder is put back before every repetition (outside the
// timing).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/demo_bench_util.h"

namespace {

const char* kOeffnen =
    "cp_sbnr := '001', cp_datum := '15.03.2024', c_hwahl := 'Y/8', KLR_OpenDBF(), "
    "cWiePos := cQXLaufwerk + cQXVerzeichniss + 'QXK_00142536', opendbf('QXK_WIEPOS', 'BUCH', '', .T., '', .F.)";

struct Installation {
  qx::benchutil::DemoKopie demo{"qxklrwiederbench", true};
  bool bereit = false;
  Installation() {
    if (!demo.ok()) return;
    bereit = demo.lauf({"cp_sbnr := '001', cp_datum := '15.03.2024', KLR_OpenDBF(), GuiTestScript({27}), "
                        "QxKLRWiederkehrendeBuchungen(), cDateiWieder := cQXLaufwerk + cQXVerzeichniss + 'QXK_WIE', "
                        "opendbf('QXK_WIE', 'WIEKOPF'), GuiTestClock('14:25:36'), GuiTestScript({13, 'Miete', 65657}), "
                        "KLRWie_Wahl(28), WIEKOPF->(DBGOBOTTOM()), GuiTestScript({27}), KLRWie_Wahl(13)",
                        std::string(kOeffnen) + ", AEVAL(ARRAY(1000), {|x, i| BUCH->(DBAPPEND()), BUCH->BUCH_ART := 'STD', "
                        "BUCH->SOLL := '4210', BUCH->KST := STR(100 * (i % 3 + 1), 3), BUCH->BETRAG := 10 + i % 97, "
                        "BUCH->BUCH_TEXT := 'Miete', BUCH->MERKER := 'J', BUCH->(DBUNLOCK())}), BUCH->(DBCOMMIT())"});
    if (bereit) demo.firmaSichern();
  }
};

Installation& installation() {
  static Installation i;
  return i;
}

void lauf(benchmark::State& state, const std::vector<std::string>& texte) {
  Installation& i = installation();
  if (!i.bereit) return state.SkipWithError("the demo copy could not be prepared");
  int fehler = 0;
  for (auto _ : state) {
    state.PauseTiming();
    i.demo.firmaZurueck();
    state.ResumeTiming();
    if (!i.demo.lauf(texte)) ++fehler;
  }
  if (fehler) state.SkipWithError("a run failed");
}

void BM_KlrWieLauf(benchmark::State& state) {
  lauf(state, {kOeffnen, "GuiTestScript({'2024', 13, '03', 13, '20240320', 13, 'W', 13, 'M', 65653}), "
                         "IF(KLRWie_Ein(-8) == 7, nil, QUIT(1)), nZ := 0, BUCH->(DBEVAL({|| nZ++}, {|| PERIODE == '202403'})), "
                         "IF(nZ == 1000, nil, QUIT(1))"});
  state.SetItemsProcessed(1000 * state.iterations());
}
BENCHMARK(BM_KlrWieLauf)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_KlrWieOeffnen(benchmark::State& state) { lauf(state, {kOeffnen}); }
BENCHMARK(BM_KlrWieOeffnen)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
