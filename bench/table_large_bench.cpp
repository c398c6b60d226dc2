// The table engine at a million records and more, end to end through the
// work area and the functions called by name:
//   - seeks through a work area on an index of 1M and 4M keys, beside the
//     bare index's seek of the same keys in the same run (aims: under 1 us
//     through the area, under 0.7 us bare);
//   - ORDCREATE of 1M keys (aim: under 0.3 s) and its growth to 4M keys,
//     beside what n log n predicts;
//   - creating a table of 1M records with DBAPPEND and FIELDPUT, exclusive
//     (aim: under 2 s).
// Tables are written straight as bytes into a temp folder (KEY C 11, NAME C 20:
// 32 bytes a record); each figure is a median of several runs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "platform/lang/registry.h"
#include "platform/table/bulk.h"
#include "platform/table/dbf_format.h"
#include "platform/table/workarea.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;

// The key of record i (0-based): "K" and ten digits, a permutation of the
// record numbers so that keys in record order are not in key order.
std::string keyOf(std::uint32_t i) {
  char b[16];
  std::snprintf(b, sizeof b, "K%010u", i * 2654435761u);
  return b;
}

class Tables {
 public:
  // The table of n records (made on first use), in Windows path form.
  const std::string& withRecords(std::uint32_t n) {
    std::string& p = made_[n];
    if (!p.empty() || !dir_.ok()) return p;
    std::string name = "T" + std::to_string(n);
    table::Structure s = table::normaliseStructure({{"KEY", 'C', 11, 0}, {"NAME", 'C', 20, 0}}, table::Flavor::DBase3);
    table::Header h = table::makeHeader(s, table::Flavor::DBase3, 2026, 12, 17);
    h.recCount = n;
    std::FILE* f = std::fopen((dir_.native() + "/" + name + ".DBF").c_str(), "wb");
    if (!f) return p;
    std::string head = table::encodeHeader(h);
    std::fwrite(head.data(), 1, head.size(), f);
    qx::benchutil::writeRecords(f, 0, n, h.recordLen, [&](std::uint32_t i, char* rec, std::size_t size) {
      std::snprintf(rec, size, " %s%-20s", keyOf(i).c_str(), ("NAME " + std::to_string(i)).c_str());
    });
    std::fclose(f);
    p = dir_.windows() + "\\" + name;
    return p;
  }
  std::string path(const std::string& name) const { return dir_.windows() + "\\" + name; }

 private:
  qx::benchutil::TempDir dir_{"qxlargebench"};
  std::map<std::uint32_t, std::string> made_;
};

Tables& tables() {
  static Tables t;
  return t;
}

const qx::lang::FunctionEntry& fn(const char* name) { return *qx::lang::findFunction(name); }

// ---- seeks through the work area --------------------------------------------------

void BM_SeekWorkAreaLarge(benchmark::State& state) {
  const auto n = static_cast<std::uint32_t>(state.range(0));
  const std::string& dbf = tables().withRecords(n);
  if (dbf.empty()) return state.SkipWithError("no table");
  table::WorkArea* a = table::useArea(true, "", dbf, "", false);
  a->orderCreate(tables().path("SEEK" + std::to_string(n)), "KEY", {}, false);
  std::mt19937 rng(42);
  std::vector<Value> keys;
  std::vector<std::string> raw;
  for (int i = 0; i < 100000; ++i) {
    keys.push_back(Value(keyOf(static_cast<std::uint32_t>(rng() % n))));
    raw.push_back(keys.back().text());
  }
  table::NtxIndex* idx = a->index();
  std::size_t found = 0;
  for (const Value& k : keys) found += a->seek(k);  // warm the cache
  for (auto _ : state) {
    auto [areaS, bareS] = qx::benchutil::pairedMedians(
        5, [&] { for (const Value& k : keys) found += a->seek(k); },
        [&] { for (const std::string& k : raw) found += idx->seek(k); });
    const double per = 1e6 / static_cast<double>(keys.size());
    state.SetIterationTime(areaS);
    state.counters["us_area"] = areaS * per;
    state.counters["us_bare"] = bareS * per;
    state.counters["x_bare"] = areaS / bareS;
  }
  if (found == 0) state.SkipWithError("no key found");
  table::closeAll();
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}
BENCHMARK(BM_SeekWorkAreaLarge)
    ->Arg(1000000)
    ->Arg(4000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// ---- index build end to end ----------------------------------------------------------

// ORDCREATE("<bag>",, "KEY") called by name on a table of n records: the
// medians of 3 runs of the time on the clock and of the processor time.
std::pair<double, double> ordCreateSeconds(std::uint32_t n) {
  const std::string& dbf = tables().withRecords(n);
  table::closeAll();
  table::useArea(true, "", dbf, "", false);
  std::vector<double> wall, cpu;
  for (int i = 0; i < 3; ++i) {
    qx::lang::ArgList args{Value(tables().path("BUILD" + std::to_string(n))), Value(), Value("KEY")};
    double c = 0;
    wall.push_back(qx::benchutil::secondsOf(
        [&] { c = qx::benchutil::threadCpuSecondsOf([&] { qx::lang::callEntry(fn("ORDCREATE"), args); }); }));
    cpu.push_back(c);
    table::currentArea()->orderListClear();
  }
  table::closeAll();
  return {qx::benchutil::median(wall), qx::benchutil::median(cpu)};
}

// Prints seconds for 1M keys (aim: under 0.3 s) and for 4M keys, and the
// growth from 1M to 4M in processor time (growth) beside the one n log n
// predicts (nlogn).
void BM_OrdCreateEndToEnd(benchmark::State& state) {
  if (tables().withRecords(1000000).empty()) return state.SkipWithError("no table");
  for (auto _ : state) {
    auto [t1, c1] = ordCreateSeconds(1000000);
    auto [t4, c4] = ordCreateSeconds(4000000);
    state.SetIterationTime(t1);
    state.counters["s_1M"] = t1;
    state.counters["s_4M"] = t4;
    state.counters["cpu_1M"] = c1;
    state.counters["cpu_4M"] = c4;
    state.counters["growth"] = c4 / c1;
    state.counters["nlogn"] = 4.0 * std::log2(4e6) / std::log2(1e6);
  }
}
BENCHMARK(BM_OrdCreateEndToEnd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// ---- exclusive creation ----------------------------------------------------------

// DBAPPEND() and two FIELDPUT() calls by name per record, 1M records, on a
// table opened exclusive.  The run ends with DBCLOSEAREA (its header written).
void BM_CreateExclusive1M(benchmark::State& state) {
  constexpr int kRecords = 1000000;
  const std::string dbf = tables().path("CREATED");
  const auto& append = fn("DBAPPEND");
  const auto& put = fn("FIELDPUT");
  std::vector<std::string> keys;
  keys.reserve(kRecords);
  for (int i = 0; i < kRecords; ++i) keys.push_back(keyOf(static_cast<std::uint32_t>(i)));
  std::uint32_t count = 0;
  for (auto _ : state) {
    table::closeAll();
    table::createTable(dbf, {{"KEY", 'C', 11, 0}, {"NAME", 'C', 20, 0}, {"BETRAG", 'N', 12, 2}});
    double s = qx::benchutil::secondsOf([&] {
      table::useArea(true, "", dbf, "", false);
      for (int i = 0; i < kRecords; ++i) {
        qx::lang::ArgList none(qx::lang::Values{});
        qx::lang::callEntry(append, none);
        qx::lang::ArgList key{Value(1), Value(keys[static_cast<std::size_t>(i)])};
        qx::lang::callEntry(put, key);
        qx::lang::ArgList amount{Value(3), Value::number(i * 0.01, 12, 2)};
        qx::lang::callEntry(put, amount);
      }
      count = table::currentArea()->lastRec();
      table::closeAll();
    });
    state.SetIterationTime(s);
    state.counters["s"] = s;
    state.counters["records_per_s"] = kRecords / s;
  }
  if (count != kRecords) state.SkipWithError("wrong record count");
}
BENCHMARK(BM_CreateExclusive1M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
