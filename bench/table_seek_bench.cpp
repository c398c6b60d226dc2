// Cached seeks: 100,000 random keys sought in an indexed table of 100,000
// records, through the work-area API, through DBSEEK called by name (as
// command texts and definition data call it), and on the bare NTX index as
// the lower bound.  The index pages and records are in the engine's cache
// after the first pass, so the figures are the cost per cached seek (aim:
// under 2 microseconds).  A skip through the order is measured beside them.
// The same seek and skip on a copy of the table opened shared: each move
// looks at the order's header in the file (another program's changes), one
// small read.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "platform/lang/registry.h"
#include "platform/os/path.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace {

using qx::benchutil::spreadKey;
using qx::lang::Value;

constexpr int kRecords = 100000;

class Fixture {
 public:
  Fixture() {
    if (!tmp_.ok()) return;
    dir_ = tmp_.windows() + "\\";
    build("SEEKSH");
    qx::table::closeArea();
    shared_ = qx::table::useArea(true, "", dir_ + "SEEKSH", "", true);
    shared_->orderListAdd(dir_ + "SEEKSHKEY");
    area_ = build("SEEK");  // the current area (DBSEEK by name)
    std::mt19937 rng(42);
    for (int i = 0; i < kRecords; ++i) keys_.push_back(Value(spreadKey(static_cast<int>(rng() % kRecords))));
  }
  // The table and its order, opened alone.
  qx::table::WorkArea* build(const std::string& name) {
    qx::table::createTable(dir_ + name, {{"KEY", 'C', 10, 0}, {"NAME", 'C', 30, 0}, {"BETRAG", 'N', 12, 2}});
    qx::table::WorkArea* a = qx::table::useArea(true, "", dir_ + name, "", false);
    for (int i = 0; i < kRecords; ++i) {
      a->append();
      a->put(1, Value(spreadKey(i)));
      a->put(2, Value("Name " + std::to_string(i)));
      a->put(3, Value(i * 0.01));
    }
    a->orderCreate(dir_ + name + "KEY", "KEY", {}, false);
    return a;
  }
  ~Fixture() { qx::table::closeAll(); }
  qx::table::WorkArea* area() { return area_; }
  qx::table::WorkArea* sharedArea() { return shared_; }
  const std::vector<Value>& keys() const { return keys_; }

 private:
  qx::benchutil::TempDir tmp_{"qxseekbench"};
  std::string dir_;
  qx::table::WorkArea* area_ = nullptr;
  qx::table::WorkArea* shared_ = nullptr;
  std::vector<Value> keys_;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// Seeks of the fixture's keys in an area.
void seekKeys(benchmark::State& state, qx::table::WorkArea* a) {
  const auto& keys = fixture().keys();
  std::size_t i = 0, found = 0;
  for (auto _ : state) {
    found += a->seek(keys[i]);
    if (++i == keys.size()) i = 0;
  }
  if (found == 0) state.SkipWithError("no key found");
  state.SetItemsProcessed(state.iterations());
}

void BM_SeekWorkArea(benchmark::State& state) { seekKeys(state, fixture().area()); }
BENCHMARK(BM_SeekWorkArea);

void BM_SeekWorkAreaShared(benchmark::State& state) { seekKeys(state, fixture().sharedArea()); }
BENCHMARK(BM_SeekWorkAreaShared);

void BM_SeekByName(benchmark::State& state) {
  Fixture& f = fixture();
  const auto& keys = f.keys();
  const qx::lang::FunctionEntry* fn = qx::lang::findFunction("DBSEEK");
  if (!fn) {
    state.SkipWithError("DBSEEK is not registered");
    return;
  }
  std::size_t i = 0, found = 0;
  for (auto _ : state) {
    Value key = keys[i];
    Value* slot = &key;
    qx::lang::Args args(&slot, 1);
    found += qx::lang::callEntry(*fn, args).logical();
    if (++i == keys.size()) i = 0;
  }
  if (found == 0) state.SkipWithError("no key found");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SeekByName);

// Skipping forward through the controlling order (wrapping to the top).
void skipOrder(benchmark::State& state, qx::table::WorkArea* a) {
  a->goTop();
  for (auto _ : state) {
    a->skip(1);
    if (a->eof()) a->goTop();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_SkipOrder(benchmark::State& state) { skipOrder(state, fixture().area()); }
BENCHMARK(BM_SkipOrder);

void BM_SkipOrderShared(benchmark::State& state) { skipOrder(state, fixture().sharedArea()); }
BENCHMARK(BM_SkipOrderShared);

void BM_SeekNtxOnly(benchmark::State& state) {
  Fixture& f = fixture();
  qx::table::NtxIndex* idx = f.area()->index();
  std::vector<std::string> keys;
  for (const Value& v : f.keys()) keys.push_back(v.text());
  std::size_t i = 0, found = 0;
  for (auto _ : state) {
    found += idx->seek(keys[i]);
    if (++i == keys.size()) i = 0;
  }
  if (found == 0) state.SkipWithError("no key found");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SeekNtxOnly);

}  // namespace

BENCHMARK_MAIN();
