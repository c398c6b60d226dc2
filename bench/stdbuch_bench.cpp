// The posting run of the standard booking templates over 1,000 lines, 500
// of them on a debtor (each an open item with the account's terms), a whole
// run of the demo's qxeval (headless) on a copy of the demo installation,
// as the clerk starts it from the list: F9, the run mask with all lines
// into 2024/05 (no demo bookings there), F6.  Each line is one booking
// unit: its journal line through buchAdd, its open item and the template's
// stamp.
//   BM_Start:          qxeval starting and ending, the cost in every figure;
//   BM_Lauf1000:       the whole run; it fails unless the period then holds
//                      1,000 journal lines and the open items 500 more.
// Every iteration starts from the company as it was made (copied back,
// not timed).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/demo_bench_util.h"
#include "bench/fibu_bench_util.h"
#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;

constexpr int kZeilen = 1000;
constexpr int kPosten = 500;

struct Installation {
  qx::benchutil::DemoKopie demo{"qxstdbuchbench", true};
  bool ok = false;
  long long postenVorher = 0;

  Installation() {
    if (!demo.ok()) return;
    const std::string d = "R:\\QX5\\FIRMA1\\";
    using qx::benchutil::oeffneTabelle;
    oeffneTabelle(d, "QXRECH", "R", false);
    postenVorher = table::areaByAlias("R")->lastRec();
    table::closeArea();
    oeffneTabelle(d, "QXSTDBU", "S", false);
    table::WorkArea* s = table::areaByAlias("S");
    s->zap();
    for (int i = 0; i < kZeilen; ++i) {
      const bool debitor = i % 2 == 0;
      s->append(false);
      s->put("SOLL", Value(debitor ? "10000" : "4200"));
      s->put("HABEN", Value(debitor ? "8400" : "1200"));
      s->put("BETRAG", Value(119.0 + i % 13));
      s->put("ST_SCHL", Value(debitor ? "3" : "9"));
      s->put("ST_SH", Value(debitor ? "H" : "S"));
      s->put("ST_BETRAG", Value((119.0 + i % 13) * 19 / 119));
      s->put("BUCH_TEXT", Value("Vorlage " + std::to_string(i)));
      s->put("BEL_NR", Value("V" + std::to_string(10000 + i)));
    }
    s->commit();
    table::closeArea();
    demo.firmaSichern();
    ok = lauf({"1"});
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

void BM_Lauf1000(benchmark::State& state) {
  Installation& in = installation();
  const std::vector<std::string> texte = {
      "cp_sbnr := '001', cp_datum := '15.05.2024', opendbf('QXKTO', 'S_KTO'), opendbf('QXKTO', 'H_KTO'), "
      "opendbf('QXSTDBU', 'STDBU', '', .T., '', .F.)",
      "GuiTestScript({'2024', 13, '05', 13, '20240515', 13, 'J', 13, 'A', 65653}), IF(StdEin(-8) == 7, 0, QUIT)",
      "IF(BUCH->(LASTREC()) == " + std::to_string(kZeilen) + " .AND. RECH->(LASTREC()) == " +
          std::to_string(in.postenVorher + kPosten) + ", 0, QUIT)"};
  qx::benchutil::laufNachZurueck(state, in, texte, "the run failed or left lines unposted");
  state.SetItemsProcessed(state.iterations() * kZeilen);
}
BENCHMARK(BM_Lauf1000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
