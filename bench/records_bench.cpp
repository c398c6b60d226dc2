// The record protocol's hot paths:
//   - a journalled new record: satzadd + three fields + upd + unlock, on a
//     shared table with two indexes and the journal table QXKENN open, in
//     one process and in four processes writing the same tables at once
//     (records per second in "items_per_second");
//     beside the bound: the same processes making only the system calls the
//     lock and journal protocol needs per record (26: for each of the two
//     appends the append lock, the count, the record lock, record, count and
//     release; the two record writes and unlocks; for each index its lock,
//     header read, leaf and header writes and release), printed as
//     "ratio_to_bound".  That bound writes its records over a region of
//     fixed size; the engine's tables grow by a record at every append,
//     which costs the kernel more (the file's size and blocks change), so a
//     second bound makes the same calls but appends where the count it read
//     says, growing its files as the tables grow ("ratio_to_growing_bound");
//   - QXSEEK with a result expression (a key sought in another work area
//     and one of its fields returned, the caller's area put back), beside
//     the bare seek through the work area as the lower bound.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/records/journal.h"
#include "basics/function/records/satz.h"
#include "bench/bench_util.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace {

using qx::benchutil::spreadKey;
using qx::lang::Value;
namespace table = qx::table;

constexpr int kSeekRecords = 20000;

class Fixture {
 public:
  Fixture() {
    if (!tmp_.ok()) return;
    dir_ = tmp_.windows() + "\\";
    qx::benchutil::sachbearbeiter();

    table::createTable(dir_ + "QXSYSDAT", {{"FIL_NR", 'C', 1, 0}});
    table::WorkArea* s = table::useArea(true, "", dir_ + "QXSYSDAT", "", false);
    s->append();
    s->put(1, Value("1"));
    table::closeArea();
    table::createTable(dir_ + "QXKENN", {{"KENNUNG", 'C', 20, 0}, {"DATUM", 'C', 8, 0}, {"SB", 'C', 5, 0},
                                         {"ART", 'C', 1, 0}, {"DATEI", 'C', 12, 0}, {"INFO", 'C', 40, 0},
                                         {"REF_MACRO", 'C', 20, 0}});
    table::createTable(dir_ + "QXBUCH", {{"KENNUNG", 'C', 10, 0}, {"KONTO", 'C', 10, 0}, {"NAME", 'C', 30, 0},
                                         {"BETRAG", 'N', 12, 2}});
    table::WorkArea* b = table::useArea(true, "", dir_ + "QXBUCH", "", false);
    b->orderCreate(dir_ + "BUCH1", "KONTO", {}, false);
    b->orderCreate(dir_ + "BUCH2", "NAME", {}, false);
    table::closeArea();

    table::createTable(dir_ + "QXSEEK", {{"KEY", 'C', 10, 0}, {"NAME", 'C', 30, 0}});
    table::WorkArea* k = table::useArea(true, "", dir_ + "QXSEEK", "", false);
    for (int i = 0; i < kSeekRecords; ++i) {
      k->append();
      k->put(1, Value(spreadKey(i)));
      k->put(2, Value("Name " + std::to_string(i)));
    }
    k->orderCreate(dir_ + "SEEKKEY", "KEY", {}, false);
    table::closeArea();
    std::mt19937 rng(7);
    for (int i = 0; i < 10000; ++i) keys_.push_back(Value(spreadKey(static_cast<int>(rng() % kSeekRecords))));
  }
  ~Fixture() { table::closeAll(); }
  bool ok() const { return tmp_.ok(); }

  // The tables of a writer, shared, in this process's (or child's) areas.
  void openWriter() {
    table::closeAll();
    table::useArea(true, "", dir_ + "QXSYSDAT", "SYSDAT", true);
    table::useArea(true, "", dir_ + "QXKENN", "KENN", true);
    table::WorkArea* b = table::useArea(true, "", dir_ + "QXBUCH", "BUCH", true);
    b->orderListAdd(dir_ + "BUCH1");
    b->orderListAdd(dir_ + "BUCH2");
  }
  // One journalled new record.
  static void writeOne(int id, long n) {
    table::WorkArea& b = *table::areaByAlias("BUCH");
    table::selectArea(b.number());
    qx::satzadd();
    char konto[32];
    std::snprintf(konto, sizeof konto, "%d%08ld", id, n);
    b.put(2, Value(konto));
    b.put(3, Value("Buchung"));
    b.put(4, Value(n * 0.01));
    qx::upd("QXBUCH.DBF", "N", konto);
    b.unlock();
  }
  void openSeek() {
    table::closeAll();
    table::WorkArea* k = table::useArea(true, "", dir_ + "QXSEEK", "SEEKT", true);
    k->orderListAdd(dir_ + "SEEKKEY");
    table::createTable(dir_ + "OTHER", {{"X", 'C', 1, 0}});
    table::useArea(true, "", dir_ + "OTHER", "OTHER", true);
  }

  qx::benchutil::TempDir tmp_{"qxrecordsbench"};
  std::string dir_;
  std::vector<Value> keys_;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// The system calls of one journalled record and nothing else, on files of
// their own laid out like the tables and indexes (see the top of the file).
// With grow, each append goes where the count in the file's first bytes
// says and raises it, so the two data files grow as tables do; fresh
// starts the files anew (once, before processes share them).
class SyscallBound {
 public:
  SyscallBound(const std::string& dir, bool grow, bool fresh = true) : grow_(grow) {
    for (int i = 0; i < 4; ++i) {
      std::string path = dir + (grow ? "/GROWING" : "/BOUND") + std::to_string(i);
      fd_[i] = ::open(path.c_str(), O_RDWR | O_CREAT | (fresh ? O_TRUNC : 0), 0644);
      std::string zero(grow && i < 2 ? 1024 : 4096, '\0');
      if (fresh && fd_[i] >= 0 && ::pwrite(fd_[i], zero.data(), zero.size(), 0) != static_cast<ssize_t>(zero.size()))
        fd_[i] = -1;
    }
  }
  ~SyscallBound() {
    for (int fd : fd_)
      if (fd >= 0) ::close(fd);
  }
  bool ok() const { return fd_[0] >= 0 && fd_[1] >= 0 && fd_[2] >= 0 && fd_[3] >= 0; }
  void record(long n) {
    const int buch = fd_[0], kenn = fd_[1];
    const long b = append(buch, n, 64);
    const long k = append(kenn, n, 108);
    write(kenn, 108, at(k, 108));
    lock(kenn, F_UNLCK, kLock + 1 + k, false);
    write(buch, 64, at(b, 64));
    for (int i = 2; i < 4; ++i) {
      lock(fd_[i], F_WRLCK, kLock, true);
      read(fd_[i], 1024, 0);
      write(fd_[i], 1024, 1024);
      write(fd_[i], 1024, 0);
      lock(fd_[i], F_UNLCK, kLock, false);
    }
    lock(buch, F_UNLCK, kLock + 1 + b, false);
  }

 private:
  static constexpr off_t kLock = 1000000000;
  static void lock(int fd, short type, off_t at, bool wait) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    (void)::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
  }
  void read(int fd, std::size_t len, off_t at) { (void)::pread(fd, buf_, len, at); }
  void write(int fd, std::size_t len, off_t at) { (void)::pwrite(fd, buf_, len, at); }
  // Where record n of length len goes.
  off_t at(long n, std::size_t len) const {
    return 1024 + (grow_ ? n - 1 : n % 2048) * static_cast<off_t>(len);
  }
  // One append; gives the new record's number (n itself on a fixed region).
  long append(int fd, long n, std::size_t len) {
    lock(fd, F_WRLCK, kLock, true);
    std::uint32_t head[2] = {};
    (void)::pread(fd, head, 8, 0);
    if (grow_) n = static_cast<long>(head[1]) + 1;
    lock(fd, F_WRLCK, kLock + 1 + n, false);
    write(fd, len + 1, at(n, len));
    head[1] = static_cast<std::uint32_t>(n);
    (void)::pwrite(fd, reinterpret_cast<char*>(head) + 1, 7, 1);
    lock(fd, F_UNLCK, kLock, false);
    return n;
  }
  bool grow_ = false;
  int fd_[4] = {-1, -1, -1, -1};
  char buf_[1024] = {};
};

struct CpuTimes {
  double user = 0, system = 0;  // seconds
};
CpuTimes cpuTimes() {
  rusage u {};
  ::getrusage(RUSAGE_SELF, &u);
  auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return {sec(u.ru_utime), sec(u.ru_stime)};
}

void BM_JournalledAppend(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp dir");
  f.openWriter();
  long n = 0;
  const CpuTimes cpu0 = cpuTimes();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) Fixture::writeOne(0, ++n);
  const double engine = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const CpuTimes cpu1 = cpuTimes();
  state.SetItemsProcessed(state.iterations());
  if (n > 0) {
    // Where the processor time of a record goes: the engine's own code, or
    // the kernel (the calls themselves and what they do to the files).
    state.counters["user_us"] = (cpu1.user - cpu0.user) / static_cast<double>(n) * 1e6;
    state.counters["system_us"] = (cpu1.system - cpu0.system) / static_cast<double>(n) * 1e6;
  }
  table::closeAll();
  if (n == 0) return;
  const long runs = std::min<long>(n, 20000);
  for (bool grow : {false, true}) {
    SyscallBound bound(f.tmp_.native(), grow);
    if (!bound.ok()) return state.SkipWithError("no bound files");
    const double seconds = qx::benchutil::secondsOf([&] {
      for (long i = 1; i <= runs; ++i) bound.record(i);
    });
    const double perRecord = seconds / static_cast<double>(runs);
    state.counters[grow ? "growing_bound_us" : "bound_us"] = perRecord * 1e6;
    state.counters[grow ? "ratio_to_growing_bound" : "ratio_to_bound"] = engine / static_cast<double>(n) / perRecord;
  }
}
BENCHMARK(BM_JournalledAppend)->Unit(benchmark::kMicrosecond);

// Four processes append journalled records to the same tables at once; one
// iteration is every process writing its share.
void BM_JournalledAppendFourProcesses(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp dir");
  constexpr int kProcesses = 4, kEach = 500;
  table::closeAll();
  double engine = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> kids;
    for (int p = 1; p <= kProcesses; ++p) {
      pid_t pid = ::fork();
      if (pid == 0) {
        int rc = 0;
        try {
          f.openWriter();
          for (long i = 1; i <= kEach; ++i) Fixture::writeOne(p, i);
          table::closeAll();
        } catch (...) {
          rc = 1;
        }
        ::_exit(rc);
      }
      kids.push_back(pid);
    }
    bool failed = false;
    for (pid_t k : kids) {
      int status = 0;
      ::waitpid(k, &status, 0);
      failed = failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }
    if (failed) return state.SkipWithError("a writer process failed");
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(t);
    engine += t;
  }
  state.SetItemsProcessed(state.iterations() * kProcesses * kEach);
  // The bounds: four processes making only the protocol's system calls on
  // shared files of their own (the growing one appends at the shared count).
  for (bool grow : {false, true}) {
    if (!SyscallBound(f.tmp_.native(), grow).ok()) return state.SkipWithError("no bound files");
    const double seconds = qx::benchutil::secondsOf([&] {
      std::vector<pid_t> kids;
      for (int p = 1; p <= kProcesses; ++p) {
        pid_t pid = ::fork();
        if (pid == 0) {
          SyscallBound bound(f.tmp_.native(), grow, false);
          if (!bound.ok()) ::_exit(1);
          for (long i = 1; i <= kEach; ++i) bound.record(p * 100000L + i);
          ::_exit(0);
        }
        kids.push_back(pid);
      }
      for (pid_t k : kids) ::waitpid(k, nullptr, 0);
    });
    state.counters[grow ? "growing_bound_ms" : "bound_ms"] = seconds * 1e3;
    state.counters[grow ? "ratio_to_growing_bound" : "ratio_to_bound"] =
        engine / static_cast<double>(state.iterations()) / seconds;
  }
}
BENCHMARK(BM_JournalledAppendFourProcesses)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_QxseekWithResult(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp dir");
  f.openSeek();
  const Value result("SEEKT->NAME");
  std::size_t i = 0;
  for (auto _ : state) {
    Value v = qx::QXSEEK("SEEKT", 1, f.keys_[i++ % f.keys_.size()], result);
    benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations());
  table::closeAll();
}
BENCHMARK(BM_QxseekWithResult)->Unit(benchmark::kMicrosecond);

void BM_QxseekByName(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp dir");
  f.openSeek();
  const qx::lang::FunctionEntry* e = qx::lang::findFunction("QXSEEK");
  std::size_t i = 0;
  for (auto _ : state) {
    qx::lang::ArgList args{Value("SEEKT"), Value(1), f.keys_[i++ % f.keys_.size()], Value("SEEKT->NAME")};
    Value v = qx::lang::callEntry(*e, args);
    benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations());
  table::closeAll();
}
BENCHMARK(BM_QxseekByName)->Unit(benchmark::kMicrosecond);

// Lower bound: the seek and the field read through the work area alone.
void BM_AreaSeekAndField(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp dir");
  f.openSeek();
  table::WorkArea& a = *table::areaByAlias("SEEKT");
  std::size_t i = 0;
  for (auto _ : state) {
    a.seek(f.keys_[i++ % f.keys_.size()]);
    Value v = a.get(2);
    benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations());
  table::closeAll();
}
BENCHMARK(BM_AreaSeekAndField)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
