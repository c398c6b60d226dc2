// The full-text engine over 100,000 records (a 120-character text each):
// the build through the command language (create, one add per record, end)
// and one word searched with its hits walked, as qxXseek walks them.
#include <benchmark/benchmark.h>

#include <string>

#include "basics/function/fulltext/engine/qfind.h"
#include "bench/bench_util.h"

namespace {

constexpr std::uint32_t kRecords = 100000;

// Makes the same text for the same number on every run; the unsigned product wraps by design. For
// i = 1, x is 2654440472, giving "Kunde 40472 GmbH Musterstrasse 704 Ort2529 Telefon 0531
// 4440737".
std::string text(std::uint32_t i) {
  std::uint32_t x = 4711 + i * 2654435761u;
  // About one record in a hundred gets the searched town, so a search has roughly 1,000 hits to
  // find.
  const std::string ort = (x >> 8) % 100 == 0 ? "Wolfenbuettel" : "Ort" + std::to_string((x >> 4) % 5000);
  return "Kunde " + std::to_string(x % 100000) + " GmbH Musterstrasse " + std::to_string((x >> 12) % 999) + " " + ort +
         " Telefon 0531 " + std::to_string(x % 9999999);
}

struct Index {
  qx::benchutil::TempDir dir{"qxwrt"};
  std::string file = dir.windows() + "\\KUNDE.WRT";
  // Each call takes its own engine handle and writes to the same file name, so it can be repeated.
  // An error ends the adding early, but the handle is still given back.
  int build() {
    const int h = qx::QFINDINIT();
    int err = 0;
    std::string reply;
    qx::QxVolltextSucheNew(file, err, reply, h);
    for (std::uint32_t i = 1; i <= kRecords && err == 0; ++i) qx::QxVolltextSucheAPPEND(i, text(i), err, reply, h);
    qx::QxVolltextSucheBUILD(err, reply, h);
    qx::QFINDEXIT(h);
    return err;
  }
};

Index& index() {
  static Index i;
  // The comma expression turns the build into the initialiser of a static, so it runs once,
  // however many benchmarks ask for the index. BM_VolltextBuild100k therefore has one untimed
  // build before its timed ones.
  static bool built = (i.build(), true);
  (void)built;
  return i;
}

void BM_VolltextBuild100k(benchmark::State& state) {
  Index& i = index();
  for (auto _ : state) benchmark::DoNotOptimize(i.build());
}
BENCHMARK(BM_VolltextBuild100k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_VolltextSearchOneWord(benchmark::State& state) {
  Index& i = index();
  const int h = qx::QFINDINIT();
  int err = 0;
  std::string reply;
  qx::QxVolltextSucheOPEN(i.file, err, reply, h);
  std::size_t hits = 0;
  for (auto _ : state) {
    // Reset for each search, so the counter shows the hits of one search and not their sum.
    hits = 0;
    int r = qx::QxVolltextSuche("wolfenbuettel", err, reply, h);
    // The search itself yields the first hit and each further call the next; a nonzero err ends
    // the walk.
    while (err == 0) {
      benchmark::DoNotOptimize(r);
      ++hits;
      r = qx::QxVolltextSucheNext(err, reply, h);
    }
  }
  qx::QxVolltextSucheCLOSE(err, reply, h);
  qx::QFINDEXIT(h);
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_VolltextSearchOneWord)->Unit(benchmark::kMillisecond);

// The search command alone (its hits counted by the engine).
void BM_VolltextSearchCommand(benchmark::State& state) {
  Index& i = index();
  const int h = qx::QFINDINIT();
  int err = 0;
  std::string reply;
  qx::QxVolltextSucheOPEN(i.file, err, reply, h);
  // Leaves the hits unwalked, so the gap to BM_VolltextSearchOneWord is the cost of the walk.
  for (auto _ : state) benchmark::DoNotOptimize(qx::QxVolltextSuche("wolfenbuettel", err, reply, h));
  qx::QxVolltextSucheCLOSE(err, reply, h);
  qx::QFINDEXIT(h);
}
BENCHMARK(BM_VolltextSearchCommand)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
