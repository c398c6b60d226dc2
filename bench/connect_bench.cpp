// The connect library's hot paths: the compare run of one table definition
// with 100,000 pre-run records of which 1,000 changed since the state sent
// (an index build over each table, one seek per record both ways), and the
// last 10 lines of a 50 MB log (the connect window's log list).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_util.h"
#include "connect/connect.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace {

using qx::lang::Value;
namespace co = qx::connect;
namespace table = qx::table;

constexpr int kRecords = 100000;
constexpr int kChanged = 1000;

struct Mandant {
  qx::benchutil::TempDir dir{"qxconnect_bench"};
  Mandant() {
    ::setenv("QX_DRIVE_T", dir.native().c_str(), 1);
    qx::lang::declarePublic("cp_datum", Value("16.05.2024"));
    qx::lang::declarePublic("cp_sbnr", Value("001"));
    table::createTable("T:\\QXCO_SYS.DBF", {{"MANDANTNR", 'C', 10, 0}, {"NAME", 'C', 40, 0}, {"HAUPTVERZ", 'C', 100, 0},
                                             {"INI", 'M', 10, 0}}, "DBFNTX");
    table::WorkArea* s = table::useArea(true, "DBFNTX", "T:\\QXCO_SYS.DBF", "CONNECTSYS", true);
    s->appendFilled({{1, Value("1")}, {2, Value("Bank")}, {3, Value("T:\\CO")}});
    qx::lang::declarePublic("aMandantINI", Value());
    qx::lang::declarePublic("cLogVerz", Value());
    co::QxCo_OpenMandant("1");
    table::WorkArea* k = table::areaByAlias("COKOPF");
    k->appendFilled({{1, Value("01")}, {2, Value("Artikel")}, {3, Value("ART.DBF")}, {10, Value("E")}, {11, Value("DBF ")}});
    const table::Structure st = {{"KENNUNG", 'C', 20, 0}, {"BEZ", 'C', 40, 0}, {"PREIS", 'N', 10, 2}};
    for (const char* f : {"T:\\CO\\1\\VORLAUF\\ART.DBF", "T:\\CO\\1\\VERGL\\ART.DBF"}) {
      const bool vergl = std::string(f).find("VERGL") != std::string::npos;
      table::createTable(f, st, "DBFNTX");
      table::WorkArea* a = table::useArea(true, "DBFNTX", f, "FUELL", false);
      for (int i = 0; i < kRecords; ++i) {
        const bool anders = vergl && i % (kRecords / kChanged) == 0;
        a->appendFilled({{1, Value("K" + std::to_string(i * 7919 % kRecords))},
                         {2, Value(std::string(anders ? "alt " : "Artikel ") + std::to_string(i))},
                         {3, Value(i * 0.5)}});
      }
      table::closeArea();
    }
  }
};

void BM_CompareOf100000RecordsWith1000Changes(benchmark::State& state) {
  static Mandant m;
  long long eintraege = 0;
  for (auto _ : state) {
    co::QxCo_LaufVergleich(true, "0");
    table::WorkArea* a = table::useArea(true, "DBFNTX", "T:\\CO\\1\\EXPORT\\ART.KENN", "KENN", true);
    eintraege = a->lastRec();
    table::closeArea();
  }
  state.counters["entries"] = static_cast<double>(eintraege);
  if (eintraege != kChanged) state.SkipWithError("the compare found another number of changes");
}
BENCHMARK(BM_CompareOf100000RecordsWith1000Changes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LastTenLinesOfA50MbLog(benchmark::State& state) {
  static qx::benchutil::TempDir dir{"qxconnect_log"};
  static const std::string file = [] {
    const std::string f = dir.native() + "/QXCO_PROTOKOLL16.LOG";
    std::ofstream o(f, std::ios::binary);
    std::string zeile = "\r\n16.05.2024 10:00:00 001: " + std::string(70, 'x');
    for (std::size_t n = 0; n < 50u * 1024 * 1024; n += zeile.size()) o << zeile;
    return f;
  }();
  for (auto _ : state) benchmark::DoNotOptimize(co::QxMemoReadB(file, 10));
}
BENCHMARK(BM_LastTenLinesOfA50MbLog)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
