// The code-table definitions' hot paths, on tables made from the
// accounting's own table definitions:
//   - a tax key sought by "ST" + code + kind among 20,000 code records;
//   - the export of 10,000 cost units into a file of the code table's
//     structure and their import again (each import record sought on its
//     whole number), one run each, seconds in "seconds";
//   - payment terms applied again to 100,000 open items (half of them of the
//     code, some dunned, in a payment run or paid), one run, through the
//     booking's DefZkode (a stand-in that sets the discount where it is not
//     linked).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/records/satz.h"
#include "bench/bench_util.h"
#include "platform/lang/registry.h"
#include "platform/lang/settings.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/stamm/definition/rahmen.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;
namespace fibu = qx::fibu;
namespace def = qx::fibu::definition;

constexpr int kKodes = 20000, kKostentraeger = 10000, kPosten = 100000;

std::string steuerKode(int i) {
  char b[8];
  std::snprintf(b, sizeof b, "%03d", i % 1000);
  return b;
}

Value standIn(qx::lang::Args&) {
  if (table::WorkArea* r = table::areaByAlias("RECH")) r->put("SK_PROZ", Value(2.0));
  return Value();
}

class Fixture {
 public:
  Fixture() {
    if (!tmp_.ok()) return;
    dir_ = tmp_.windows() + "\\";
    qx::setPublic("cp_sbnr", Value("007"));
    qx::setPublic("CP_SATZLOCK_ERRORSYSMELDUNGEN", Value(""));
    if (!qx::lang::isFunction("DefZkode")) qx::lang::registerFunction("DefZkode", &standIn, "QXBENCH");
  }
  ~Fixture() { table::closeAll(); }
  bool ok() const { return tmp_.ok(); }

  // A definition's table made afresh, filled, its orders built, and opened
  // shared under its alias.
  template <class F>
  table::WorkArea& tabelle(const char* name, int n, F f, bool alleSchliessen = true) {
    if (alleSchliessen) table::closeAll();
    const fibu::TabellenDef* d = fibu::tabelle(name);
    table::createTable(dir_ + d->datei, d->felder);
    table::WorkArea* a = table::useArea(true, "DBFNTX", dir_ + d->datei, d->alias, false);
    for (int i = 0; i < n; ++i) {
      a->append();
      f(*a, i);
    }
    a->commit();
    for (const auto& o : d->ordnungen) a->orderCreate(dir_ + o.datei, o.schluessel, {}, false);
    table::closeArea();
    a = table::useArea(true, "DBFNTX", dir_ + d->datei, d->alias, true);
    for (const auto& o : d->ordnungen) a->orderListAdd(dir_ + o.datei);
    if (!d->ordnungen.empty()) a->setOrder(1);
    return *a;
  }

  qx::benchutil::TempDir tmp_{"qxdefbench"};
  std::string dir_;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// 20,000 code records: 2,000 tax keys (1,000 codes, each as M and V) among
// cost centres, banks and other kinds.
void BM_SteuerSchluessel(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp folder");
  f.tabelle("QXINFO", kKodes, [](table::WorkArea& a, int i) {
    if (i % 10 == 0) {
      a.put("ART", Value("ST"));
      a.put("KEY1", Value(steuerKode(i / 10)));
      a.put("KEY2", Value(i / 10 % 2 ? "V" : "M"));
      a.put("TEXT1", Value(" 19.00"));
    } else {
      static const char* arten[] = {"KO", "KR", "BN", "ZK", "P0", "UV", "FW", "BA", "G0"};
      a.put("ART", Value(arten[i % 9]));
      a.put("KEY1", Value(std::to_string(i)));
    }
  });
  std::size_t i = 0;
  for (auto _ : state) {
    const int k = static_cast<int>(i++ * 7 % 2000);
    benchmark::DoNotOptimize(def::steuerSchluesselSuchen(steuerKode(k), k % 2 ? "V" : "M"));
  }
}
BENCHMARK(BM_SteuerSchluessel);

void BM_KostentraegerAustausch(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp folder");
  const bool import = state.range(0) == 1;
  const std::string datei = f.dir_ + "KTRAEGEREXPORT.DBF";
  for (auto _ : state) {
    state.PauseTiming();
    f.tabelle("QXINFO", kKostentraeger + 100, [](table::WorkArea& a, int i) {
      a.put("ART", Value(i < kKostentraeger ? "KR" : "ST"));
      a.put("KEY1", Value(std::to_string(100000 + i * 7919 % 899999)));
      a.put("TEXT1", Value("Kostentr\x84ger " + std::to_string(i)));
    });
    if (import && !def::kostentraegerExportieren(datei).empty()) return state.SkipWithError("export failed");
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    if (import) {
      const def::KostentraegerImport e = def::kostentraegerImportieren(datei);
      if (!e.fehler.empty() || e.geaendert != kKostentraeger) return state.SkipWithError("import failed");
    } else if (!def::kostentraegerExportieren(datei).empty()) {
      return state.SkipWithError("export failed");
    }
    state.counters["seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
}
BENCHMARK(BM_KostentraegerAustausch)->ArgName("import")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ZahlkodeNeuberechnung(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp folder");
  for (auto _ : state) {
    state.PauseTiming();
    // The terms the booking's DefZkode reads: Z10, 2 % in 10 days, 30 net.
    f.tabelle("QXINFO", 1, [](table::WorkArea& a, int) {
      a.put("ART", Value("ZK"));
      a.put("KEY1", Value("Z10"));
      a.put("TEXT2", Value("  2.00  10  30"));
    });
    f.tabelle("QXRECH", kPosten, [](table::WorkArea& a, int i) {
      a.put("ART", Value("D"));
      a.put("FART", Value("R"));
      a.put("KONTONR", Value(std::to_string(10000 + i % 1000)));
      a.put("NUMMER", Value("RE" + std::to_string(100000 + i)));
      a.put("ZKODE", Value(i % 2 ? "Z10" : "N30"));
      a.put("BETRAG", Value(119.0));
      if (i % 7 == 0) a.put("MAHN_DAT", Value("20260101"));
      if (i % 11 == 0) a.put("BIS_SEPA", Value(119.0));
      if (i % 13 == 0) a.put("BIS_ZAHL", Value(50.0));
      a.put("DATUM", Value("20261201"));
    }, false);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    const def::ZahlkodeNeuberechnung n = def::zahlkodeNeuBerechnen("Z10");
    state.counters["seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["recomputed"] = n.neu;
  }
}
BENCHMARK(BM_ZahlkodeNeuberechnung)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
