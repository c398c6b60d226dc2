// Benchmarks of the table engine's storage layer over a table of 1,000,000
// records (NAME C 20, AMOUNT N 12.2, DAY D, OPEN L; 42 bytes a record),
// written once into a temp folder:
//   - sequential scans (records only, a numeric field, a text field), each
//     with its ratio to the raw read of the same file in the same run;
//   - NTX index build over 1,000,000 keys;
//   - 100,000 random seeks on a cached index;
//   - 100,000 locked appends to a shared table with one index.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "platform/lang/dates.h"
#include "platform/os/file.h"
#include "platform/os/path.h"
#include "platform/table/dbf_format.h"
#include "platform/table/fieldread.h"
#include "platform/table/ntx.h"
#include "platform/table/table.h"

namespace qx::table::bench {

constexpr std::uint32_t kRecords = 1000000;

class BenchTable {
 public:
  BenchTable() {
    if (!dir_.ok()) return;
    Structure s = normaliseStructure(
        {{"NAME", 'C', 20, 0}, {"AMOUNT", 'N', 12, 2}, {"DAY", 'D', 8, 0}, {"OPEN", 'L', 1, 0}}, Flavor::DBase3);
    Header h = makeHeader(s, Flavor::DBase3, 2026, 12, 17);
    h.recCount = kRecords;
    std::string bytes = encodeHeader(h);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> digit('0', '9');
    names_.reserve(kRecords);
    std::string rec(h.recordLen, ' ');
    const std::int32_t day0 = lang::julianFromYmd(2020, 1, 1);
    for (std::uint32_t i = 0; i < kRecords; ++i) {
      std::string name = "CUSTOMER ";
      for (int k = 0; k < 11; ++k) name += static_cast<char>(digit(rng));
      names_.push_back(name);
      rec[0] = ' ';
      encodeField(h.fields[0], rec.data(), lang::Value(name));
      encodeField(h.fields[1], rec.data(), lang::Value::number((i % 100000) / 100.0, 12, 2));
      encodeField(h.fields[2], rec.data(), lang::Value::date(day0 + static_cast<std::int32_t>(i % 2000)));
      encodeField(h.fields[3], rec.data(), lang::Value(i % 2 == 0));
      bytes += rec;
    }
    bytes.push_back(0x1A);
    std::FILE* f = std::fopen(native("BENCH.DBF").c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    size_ = static_cast<std::int64_t>(bytes.size());
  }
  std::string path(const std::string& name) const { return dir_.windows() + "\\" + name; }
  std::string native(const std::string& name) const { return dir_.native() + "/" + name; }
  const std::vector<std::string>& names() const { return names_; }
  std::int64_t size() const { return size_; }

 private:
  benchutil::TempDir dir_{"qxtablebench"};
  std::vector<std::string> names_;
  std::int64_t size_ = 0;
};

inline const BenchTable& benchTable() {
  static BenchTable t;
  return t;
}

}  // namespace qx::table::bench

namespace {

using namespace qx::table;
using bench::benchTable;



// The file read in 64 KiB pieces through the system's file handle: the bound.
void BM_RawReadSameFile(benchmark::State& state) {
  std::error_code ec;
  auto f = qx::os::File::open(benchTable().path("BENCH.DBF"), qx::os::Access::Read, qx::os::Share::Shared,
                              qx::os::Disposition::OpenExisting, ec);
  std::vector<char> buf(64 * 1024);
  std::int64_t total = 0;
  for (auto _ : state) {
    std::uint64_t sum = 0;
    for (std::int64_t off = 0;; off += static_cast<std::int64_t>(buf.size())) {
      std::int64_t n = f.readAt(buf.data(), buf.size(), off);
      if (n <= 0) break;
      sum += static_cast<unsigned char>(buf[0]);
      total += n;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(total);
}
BENCHMARK(BM_RawReadSameFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// One raw read of the whole file, as BM_RawReadSameFile does it: the bound of a scan.
std::uint64_t rawRead(qx::os::File& f, std::vector<char>& buf) {
  std::uint64_t sum = 0;
  for (std::int64_t off = 0;; off += static_cast<std::int64_t>(buf.size())) {
    std::int64_t n = f.readAt(buf.data(), buf.size(), off);
    if (n <= 0) break;
    sum += static_cast<unsigned char>(buf[0]);
  }
  return sum;
}

// A scan timed against the raw read of the same file in the same run:
// medians of 5 of each, taken in turn.  Prints ms per scan, the raw read's
// ms and their ratio (x_raw), and the ratio in processor time (x_raw_cpu).
template <class Scan>
void scanAgainstRawRead(benchmark::State& state, Scan scan) {
  std::error_code ec;
  auto f = qx::os::File::open(benchTable().path("BENCH.DBF"), qx::os::Access::Read, qx::os::Share::Shared,
                              qx::os::Disposition::OpenExisting, ec);
  std::vector<char> buf(64 * 1024);
  for (auto _ : state) {
    auto [scanS, rawS] = qx::benchutil::pairedMedians(
        5, [&] { scan(); }, [&] { benchmark::DoNotOptimize(rawRead(f, buf)); });
    // The same in processor time (the system calls' share included), which
    // a loaded machine disturbs less than the time on the clock.
    auto [scanC, rawC] = qx::benchutil::pairedCpuMedians(
        5, [&] { scan(); }, [&] { benchmark::DoNotOptimize(rawRead(f, buf)); });
    state.SetIterationTime(scanS);
    state.counters["ms"] = scanS * 1e3;
    state.counters["raw_ms"] = rawS * 1e3;
    state.counters["x_raw"] = scanS / rawS;
    state.counters["x_raw_cpu"] = scanC / rawC;
  }
  state.SetItemsProcessed(state.iterations() * bench::kRecords);
}

// The scans, each compiled once: inlined into both timing loops, the compiler
// kept the running total in a register in one copy and in memory in the
// other, which put a store and a load on every record of the wall-clock figure.
[[gnu::noinline]] std::uint64_t countLive(Table& t) {
  std::uint64_t live = 0;
  t.refresh();
  const std::uint32_t n = t.recCount();
  for (std::uint32_t i = 1; i <= n; ++i) live += !Table::isDeleted(t.record(i));
  return live;
}

// Every record of the table a block of the cache at a time (Table::records).
template <class F>
void byBlock(Table& t, F f) {
  t.refresh();
  const std::uint32_t n = t.recCount();
  const std::size_t len = t.recordLength();
  for (std::uint32_t i = 1; i <= n;) {
    std::uint32_t count;
    const char* p = t.records(i, count);
    count = std::min(count, n - i + 1);
    for (const char* end = p + count * len; p != end; p += len) f(p);
    i += count;
  }
}

[[gnu::noinline]] std::uint64_t countLiveByBlock(Table& t) {
  std::uint64_t live = 0;
  byBlock(t, [&](const char* r) { live += !Table::isDeleted(r); });
  return live;
}

[[gnu::noinline]] double sumFieldByBlock(Table& t, int field) {
  double sum = 0;
  const Field& f = t.fields()[static_cast<std::size_t>(field)];
  byBlock(t, [&](const char* r) { sum += qx::table::fieldNumber(f, r); });
  return sum;
}

// The field read as the accounting's passes and the evaluator's field
// references read it (fieldread.h): the number or the bytes, no value.
[[gnu::noinline]] double sumField(Table& t, int field) {
  double sum = 0;
  t.refresh();
  const Field& f = t.fields()[static_cast<std::size_t>(field)];
  const std::uint32_t n = t.recCount();
  for (std::uint32_t i = 1; i <= n; ++i) sum += qx::table::fieldNumber(f, t.record(i));
  return sum;
}

[[gnu::noinline]] std::size_t textLengths(Table& t, int field) {
  std::size_t len = 0;
  t.refresh();
  const Field& f = t.fields()[static_cast<std::size_t>(field)];
  const std::uint32_t n = t.recCount();
  qx::lang::FieldRead r;
  for (std::uint32_t i = 1; i <= n; ++i)
    if (qx::table::readField(f, t.record(i), r)) len += r.n;
  return len;
}

// The same through a value object per record (Table::getField), for
// callers that keep the value.
[[gnu::noinline]] double sumFieldValues(Table& t, int field) {
  double sum = 0;
  t.refresh();
  const std::uint32_t n = t.recCount();
  for (std::uint32_t i = 1; i <= n; ++i) sum += t.getField(t.record(i), field).asDouble();
  return sum;
}

[[gnu::noinline]] std::size_t textValueLengths(Table& t, int field) {
  std::size_t len = 0;
  t.refresh();
  const std::uint32_t n = t.recCount();
  for (std::uint32_t i = 1; i <= n; ++i) len += t.getField(t.record(i), field).text().size();
  return len;
}

// Every record visited (deleted flag looked at): the engine's scan cost.
// Aim: at most 1.5 times the raw read.
void BM_ScanRecords(benchmark::State& state) {
  auto t = Table::open(benchTable().path("BENCH.DBF"));
  scanAgainstRawRead(state, [&] { benchmark::DoNotOptimize(countLive(*t)); });
}
BENCHMARK(BM_ScanRecords)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The same a block of records at a time.
void BM_ScanRecordBlocks(benchmark::State& state) {
  auto t = Table::open(benchTable().path("BENCH.DBF"));
  scanAgainstRawRead(state, [&] { benchmark::DoNotOptimize(countLiveByBlock(*t)); });
}
BENCHMARK(BM_ScanRecordBlocks)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The same with one numeric field read as a value per record.  Aim: at most
// 3 times the raw read.
void BM_ScanWithFieldValue(benchmark::State& state) {
  auto t = Table::open(benchTable().path("BENCH.DBF"));
  scanAgainstRawRead(state, [&] { benchmark::DoNotOptimize(sumField(*t, 1)); });
}
BENCHMARK(BM_ScanWithFieldValue)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_ScanWithFieldValueByBlock(benchmark::State& state) {
  auto t = Table::open(benchTable().path("BENCH.DBF"));
  scanAgainstRawRead(state, [&] { benchmark::DoNotOptimize(sumFieldByBlock(*t, 1)); });
}
BENCHMARK(BM_ScanWithFieldValueByBlock)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The same with the text field read as a value per record (20 bytes).
void BM_ScanWithTextValue(benchmark::State& state) {
  auto t = Table::open(benchTable().path("BENCH.DBF"));
  scanAgainstRawRead(state, [&] { benchmark::DoNotOptimize(textLengths(*t, 0)); });
}
BENCHMARK(BM_ScanWithTextValue)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The two through value objects.
void BM_ScanWithFieldValueObject(benchmark::State& state) {
  auto t = Table::open(benchTable().path("BENCH.DBF"));
  scanAgainstRawRead(state, [&] { benchmark::DoNotOptimize(sumFieldValues(*t, 1)); });
}
BENCHMARK(BM_ScanWithFieldValueObject)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_ScanWithTextValueObject(benchmark::State& state) {
  auto t = Table::open(benchTable().path("BENCH.DBF"));
  scanAgainstRawRead(state, [&] { benchmark::DoNotOptimize(textValueLengths(*t, 0)); });
}
BENCHMARK(BM_ScanWithTextValueObject)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Keys read from the table through a key callback, sorted, tree written.
void BM_IndexBuildFromTable(benchmark::State& state) {
  auto t = Table::open(benchTable().path("BENCH.DBF"));
  const int nameIndex = t->fieldIndex("NAME");
  for (auto _ : state) {
    NtxIndex::create(benchTable().path("NAME.NTX"), *t, IndexSpec{"NAME", "", 20, 0, false},
                     [&](const Record& r) { return std::string(r.data() + r.table().fields()[nameIndex].offset, 20); });
  }
  state.SetItemsProcessed(state.iterations() * bench::kRecords);
}
BENCHMARK(BM_IndexBuildFromTable)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with the key made as a field value (what a key expression costs at least).
void BM_IndexBuildWithFieldValues(benchmark::State& state) {
  auto t = Table::open(benchTable().path("BENCH.DBF"));
  for (auto _ : state) {
    NtxIndex::create(benchTable().path("NAME2.NTX"), *t, IndexSpec{"NAME", "", 20, 0, false},
                     [](const Record& r) { return r.field(0).text(); });
  }
  state.SetItemsProcessed(state.iterations() * bench::kRecords);
}
BENCHMARK(BM_IndexBuildWithFieldValues)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RandomSeeks100k(benchmark::State& state) {
  {
    auto t = Table::open(benchTable().path("BENCH.DBF"));
    NtxIndex::create(benchTable().path("SEEK.NTX"), *t, IndexSpec{"NAME", "", 20, 0, false},
                     [](const Record& r) { return std::string(r.data() + 1, 20); });
  }
  auto x = NtxIndex::open(benchTable().path("SEEK.NTX"), true, false, 1 << 16);
  std::mt19937 rng(11);
  std::vector<std::string> keys;
  const auto& names = benchTable().names();
  for (int i = 0; i < 100000; ++i) keys.push_back(names[rng() % names.size()]);
  for (const auto& k : keys) x->seek(k);  // warm the cache
  std::uint64_t found = 0;
  for (auto _ : state) {
    for (const auto& k : keys) found += x->seek(k);
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
  state.counters["time_per_seek"] = benchmark::Counter(
      static_cast<double>(state.iterations() * keys.size()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RandomSeeks100k)->Unit(benchmark::kMillisecond)->UseRealTime();

// Append blank, fill the fields, update the index, release the locks; the
// table and the index are open shared, so every append takes the append lock,
// the record lock and the index lock.
void BM_LockedAppends100k(benchmark::State& state) {
  const std::string dbf = benchTable().path("APPEND.DBF"), ntx = benchTable().path("APPEND.NTX");
  std::mt19937 rng(5);
  for (auto _ : state) {
    state.PauseTiming();
    Table::create(dbf, {{"NAME", 'C', 20, 0}, {"AMOUNT", 'N', 12, 2}});
    {
      auto t0 = Table::open(dbf);
      NtxIndex::create(ntx, *t0, IndexSpec{"NAME", "", 20, 0, false}, [](const Record& r) { return r.field(0).text(); });
    }
    auto t = Table::open(dbf);
    auto x = NtxIndex::open(ntx);
    state.ResumeTiming();
    for (int i = 0; i < 100000; ++i) {
      std::string r = t->blankRecord();
      std::string name = "NAME " + std::to_string(rng());
      t->putField(r.data(), 0, qx::lang::Value(name));
      t->putField(r.data(), 1, qx::lang::Value(i * 0.5));
      std::uint32_t n = t->appendRecord(r.data());
      x->insert(name, n);
      t->unlockAll();
    }
  }
  state.SetItemsProcessed(state.iterations() * 100000);
  state.counters["time_per_append"] = benchmark::Counter(
      static_cast<double>(state.iterations() * 100000), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LockedAppends100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
