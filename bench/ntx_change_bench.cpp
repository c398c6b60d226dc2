// Index changes on the bare NTX index, exclusive (no lock calls), so the
// figures are the tree's own work: 50,000 insertions and then 50,000
// removals of random keys.  With 100-byte keys a page holds 8 keys, so
// nearly every third insertion splits a page and removals refill and merge
// often; with 10-byte keys (50 a page) most changes touch one leaf.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_util.h"
#include "platform/table/ntx.h"

namespace {

using qx::table::IndexSpec;
using qx::table::NtxBuilder;
using qx::table::NtxIndex;

constexpr int kKeys = 50000;

std::vector<std::pair<std::string, std::uint32_t>> randomKeys(int keySize) {
  std::mt19937 rng(11);
  std::vector<std::pair<std::string, std::uint32_t>> keys;
  for (int i = 0; i < kKeys; ++i) {
    std::string k = std::to_string(rng());
    k.resize(static_cast<std::size_t>(keySize), ' ');
    keys.emplace_back(std::move(k), static_cast<std::uint32_t>(i + 1));
  }
  return keys;
}

void BM_NtxInsertThenRemove(benchmark::State& state) {
  const int keySize = static_cast<int>(state.range(0));
  qx::benchutil::TempDir dir("ntxchange");
  const std::string path = dir.windows() + "\\CHANGE.NTX";
  auto keys = randomKeys(keySize);
  for (auto _ : state) {
    state.PauseTiming();
    NtxBuilder(IndexSpec{"KEY", "", keySize, 0, false}).write(path);
    auto x = NtxIndex::open(path, false);
    state.ResumeTiming();
    for (const auto& [k, rec] : keys) x->insert(k, rec);
    for (const auto& [k, rec] : keys) x->remove(k, rec);
  }
  state.counters["time_per_change"] = benchmark::Counter(static_cast<double>(state.iterations() * 2 * kKeys),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NtxInsertThenRemove)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
