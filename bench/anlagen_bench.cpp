// The fixed-asset register's schedule:
//   BM_PlanNeu50: afa_werte "LOESCH_JJ NEU" of an asset with a 50-year
//                 schedule (2 % linear, acquired in April: 51 year records
//                 and the total record deleted and written again), in a
//                 year table that holds 200 other assets' schedules.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_util.h"
#include "bench/fibu_bench_util.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/anlagen/anlagen.h"
#include "qxfibu/common/tabdef.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;
namespace fibu = qx::fibu;
using qx::benchutil::neueTabelle;

class Fixture {
 public:
  Fixture() {
    if (!tmp_.ok()) return;
    dir_ = tmp_.windows() + "\\";
    qx::benchutil::sachbearbeiter();
    qx::setPublic("cQXLaufwerk", Value(dir_));
    qx::setPublic("cQXVerzeichniss", Value(""));
    neueTabelle(dir_, "QXSYSDAT", 1, [](table::WorkArea& a, int) { a.put("SVOR_LETZT", Value(12LL)); });
    neueTabelle(dir_, "QXINFO", 1, [](table::WorkArea& a, int) {
      a.put("ART", Value("AF"));
      a.put("KEY1", Value("L50"));
      a.put("KEY2", Value("L"));
      a.put("TEXT4", Value("3"));
      a.put("TEXT5", Value("0"));
    });
    neueTabelle(dir_, "QXAFA", 201, [](table::WorkArea& a, int i) {
      a.put("SNR", Value(fibu::anlagen::strZahl(i + 1, 5, 0)));
      a.put("ZUGANG", Value("20200415"));
      a.put("BETRAG", Value(50000.0));
      a.put("AFA_ART", Value("L50"));
      a.put("AFA_JAHRE", Value(50LL));
      a.put("AFA_PROZ", Value(2.0));
    });
    for (const char* t : {"QXAFAJAHR", "QXAFA2JAHR", "QXAFATZUGANG"}) neueTabelle(dir_, t, 0, [](table::WorkArea&, int) {});
    for (const char* t : {"QXSYSDAT", "QXINFO", "QXAFA", "QXAFAJAHR", "QXAFATZUGANG"})
      qx::benchutil::oeffneTabelle(dir_, t);
    qx::lang::declarePrivate("aAFADBF", Value::newArray());
    qx::lang::declarePrivate("cBilanzArt", Value("H"));
    qx::lang::declarePrivate("cLastBilanzArt", Value("H"));
    // the other assets' schedules first, then the measured asset's
    table::WorkArea* afa = table::areaByAlias("AFA");
    afa->setOrder(3);
    for (std::uint32_t r = 2; r <= 201; ++r) {
      afa->goTo(r);
      fibu::anlagen::afa_werte("LOESCH_JJ NEU");
    }
    afa->goTo(1);
  }
  ~Fixture() { table::closeAll(); }
  bool ok() const { return tmp_.ok(); }

  qx::benchutil::TempDir tmp_{"qxanlagenbench"};
  std::string dir_;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_PlanNeu50(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp folder");
  for (auto _ : state) fibu::anlagen::afa_werte("LOESCH_JJ NEU");
  state.SetItemsProcessed(state.iterations() * 52);
}
BENCHMARK(BM_PlanNeu50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
