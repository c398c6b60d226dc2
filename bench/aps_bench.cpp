// One word looked for in an APS text table of 100,000 records (identifier
// and a 120-character text): the library's open, the word's batches and the
// close, as one search definition runs them.
#include <benchmark/benchmark.h>

#include <string>

#include "basics/function/pattern/aps.h"
#include "bench/bench_util.h"
#include "platform/table/table.h"

namespace {

constexpr std::uint32_t kRecords = 100000;

struct Files {
  qx::benchutil::TempDir dir{"qxaps"};
  std::string table = dir.windows() + "\\KUNDAPS.DBF";
  Files() {
    qx::table::Table::create(table, {{"APSKENN", 'C', 10, 0}, {"MEMOTEXT", 'C', 120, 0}});
    auto t = qx::table::Table::open(table, {.shared = false});
    std::string rec = t->blankRecord();
    std::uint32_t x = 4711;
    for (std::uint32_t i = 1; i <= kRecords; ++i) {
      x = x * 1103515245u + 12345u;
      // one record in a hundred names the town looked for
      const std::string ort = (x >> 8) % 100 == 0 ? "Wolfenbuettel" : "Ort" + std::to_string((x >> 4) % 5000);
      t->putField(rec.data(), 0, qx::lang::Value("K" + std::to_string(i)));
      t->putField(rec.data(), 1,
                  qx::lang::Value(" Kunde " + std::to_string(x % 100000) + " GmbH Musterstrasse " +
                                  std::to_string((x >> 12) % 999) + " " + ort + " Telefon 0531 " +
                                  std::to_string(x % 9999999)));
      t->appendRecord(rec.data());
    }
    t->commit();
  }
};

Files& files() {
  static Files f;
  return f;
}

void BM_ApsOneWord(benchmark::State& state) {
  Files& f = files();
  std::size_t hits = 0;
  for (auto _ : state) {
    const std::string h = qx::aps::APSOPENDBF(f.table);
    hits = qx::QxVolltextSucheAPS("wolfenBUETTEL", h).size();
    qx::aps::APSCLOSEDBF(h);
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_ApsOneWord)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
