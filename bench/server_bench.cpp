// The server engine beside the NTX engine, in the same run: seeks by key,
// a scan of every record, appends with two orders and a journal record
// each (in one process and in four at once), each through a work area
// ("DBFNTX" on a DBF with NTX files, "ADSDBE" on a throwaway local
// PostgreSQL cluster over loopback), and the upload and download of the
// table by the transfer tool.  QX_SERVER_BENCH_RECORDS sets the table's
// size (default 200,000).  Aims: a seek under 100 us, a scan of 1M records
// under 3 s, 5,000 appends per second in one process and 10,000 across
// four, a transfer of 1M records under 30 s.  The appends inside a unit of
// work (the server's transaction of a booking, 50 appends a unit on the
// server; on the folder the same appends): 20,000 a second in one process.
// A run on the server works in sets: a walk of 100,000 records along an
// order, 100,000 seeks of 2,000 keys in a read snapshot (within 2x the
// folder's each), 100,000 appends in one unit (150,000 a second), each
// with its round trips counted (500 rows or more a trip).  Run with
// QX_PG_DURABLE=1 for a server that flushes its commits, as by default.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <ctime>

#include <sys/wait.h>
#include <unistd.h>

#include "bench/bench_util.h"
#include "bench/pg_bench_util.h"
#include "platform/lang/value.h"
#include "platform/os/system.h"
#include "platform/server/session.h"
#include "platform/server/transfer.h"
#include "platform/server/unit.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace {

using qx::benchutil::spreadKey;
using qx::lang::Value;
using qx::table::WorkArea;

int records() {
  const char* e = std::getenv("QX_SERVER_BENCH_RECORDS");
  const int n = e ? std::atoi(e) : 0;
  return n > 0 ? n : 200000;
}

using Cluster = qx::benchutil::PgCluster;

class Fixture {
 public:
  Fixture() {
    if (!tmp_.ok() || !cluster_.ok()) return;
    dir_ = tmp_.windows() + "\\";
    const std::string dbf = dir_ + "BENCH.DBF";
    qx::table::createTable(dbf, {{"KEY", 'C', 10, 0}, {"NAME", 'C', 30, 0}, {"BETRAG", 'N', 12, 2}});
    WorkArea* a = qx::table::useArea(true, "DBFNTX", dbf, "BUILD", false);
    for (int i = 0; i < records(); ++i) {
      a->append();
      a->put(1, Value(spreadKey(i)));
      a->put(2, Value("Name " + std::to_string(i)));
      a->put(3, Value(i * 0.01));
    }
    a->orderCreate(dir_ + "BENCHKEY", "KEY", {}, false);
    a->orderCreate(dir_ + "BENCHBET", "BETRAG", {}, false);
    qx::table::closeArea();
    // The change journal every append writes a record into.
    qx::table::createTable(dir_ + "KENN.DBF", {{"KENNUNG", 'C', 20, 0}, {"DATUM", 'C', 8, 0}, {"SB", 'C', 5, 0},
                                               {"ART", 'C', 1, 0}, {"DATEI", 'C', 12, 0}, {"INFO", 'C', 40, 0}});
    session_ = std::make_shared<qx::server::ServerSession>(cluster_.settings());
    qx::server::installOpener(session_);
    qx::table::dbeLoad("ADSDBE");
    const auto t0 = std::chrono::steady_clock::now();
    qx::server::upload(*session_, dbf, {dir_ + "BENCHKEY", dir_ + "BENCHBET"}, true);
    uploadSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    qx::server::upload(*session_, dir_ + "KENN.DBF", {}, true);
    std::mt19937 rng(42);
    for (int i = 0; i < 20000; ++i) keys_.push_back(Value(spreadKey(static_cast<int>(rng() % records()))));
    ready_ = true;
  }
  ~Fixture() {
    qx::table::closeAll();
    qx::server::installOpener(nullptr);
  }
  bool ready() const { return ready_; }
  WorkArea* open(bool server, const std::string& alias) {
    WorkArea* w = qx::table::useArea(true, server ? "ADSDBE" : "DBFNTX", dir_ + "BENCH.DBF", alias, true);
    w->orderListAdd(dir_ + "BENCHKEY");  // on the server: its orders of these names
    w->orderListAdd(dir_ + "BENCHBET");
    w->setOrder(1);
    return w;
  }
  WorkArea* openJournal(bool server, const std::string& alias) {
    return qx::table::useArea(true, server ? "ADSDBE" : "DBFNTX", dir_ + "KENN.DBF", alias, true);
  }
  const qx::server::ConnectSettings& settings() const { return cluster_.settings(); }
  const std::vector<Value>& keys() const { return keys_; }
  double uploadSeconds() const { return uploadSeconds_; }
  std::shared_ptr<qx::server::ServerSession> session() { return session_; }
  const std::string& dir() const { return dir_; }

 private:
  Cluster cluster_;
  qx::benchutil::TempDir tmp_{"qxserverbench"};
  std::string dir_;
  std::shared_ptr<qx::server::ServerSession> session_;
  std::vector<Value> keys_;
  double uploadSeconds_ = 0;
  bool ready_ = false;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// The bench table opened for a benchmark under its alias on the server or
// the folder; nullptr (the benchmark skipped) without a cluster.
WorkArea* openFor(benchmark::State& st, bool server, const char* serverAlias, const char* folderAlias) {
  Fixture& f = fixture();
  if (!f.ready()) {
    st.SkipWithError("no cluster");
    return nullptr;
  }
  return f.open(server, server ? serverAlias : folderAlias);
}

void seek(benchmark::State& st, bool server) {
  Fixture& f = fixture();
  WorkArea* w = openFor(st, server, "SSEEK", "LSEEK");
  if (!w) return;
  qx::table::AreaScope scope(w->number());
  std::size_t i = 0, found = 0;
  for (auto _ : st) {
    found += w->seek(f.keys()[i++ % f.keys().size()]);
  }
  if (found != static_cast<std::size_t>(st.iterations())) st.SkipWithError("a key was not found");
  qx::table::closeArea();
}
void BM_SeekNtx(benchmark::State& st) { seek(st, false); }
void BM_SeekServer(benchmark::State& st) { seek(st, true); }

// The round trips of the thread's connection to the bench folder so far.
std::uint64_t trips(Fixture& f, bool server) {
  return server ? f.session()->connectionFor(f.dir() + "BENCH.DBF")->roundTrips() : 0;
}

// The calling thread's processor time so far.
double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A walk from the top in an order (0: record order) over at most `most`
// records, with the rows read a round trip.
void walk(benchmark::State& st, bool server, int order, std::int64_t most, const char* serverAlias,
          const char* folderAlias) {
  WorkArea* w = openFor(st, server, serverAlias, folderAlias);
  if (!w) return;
  Fixture& f = fixture();
  qx::table::AreaScope scope(w->number());
  w->setOrder(order);
  const std::uint64_t t0 = trips(f, server);
  std::int64_t n = 0;
  double cpu = 0;
  for (auto _ : st) {
    const double c0 = threadCpuSeconds();
    std::int64_t i = 0;
    for (w->goTop(); !w->eof() && i < most; w->skip()) ++i;
    n += i;
    cpu += threadCpuSeconds() - c0;
  }
  // (this process's own time; the rest of the wall time it waited for the server)
  st.counters["ms ours"] = cpu * 1000 / static_cast<double>(st.iterations());
  st.counters["records/s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
  if (server) {
    st.counters["rows/trip"] =
        static_cast<double>(n) / static_cast<double>(std::max<std::uint64_t>(trips(f, server) - t0, 1));
    st.counters["trips/500"] = static_cast<double>(trips(f, server) - t0) * 500 / static_cast<double>(std::max<std::int64_t>(n, 1));
  }
  qx::table::closeArea();
}
void scan(benchmark::State& st, bool server) { walk(st, server, 0, INT64_MAX, "SSCAN", "LSCAN"); }
void BM_ScanNtx(benchmark::State& st) { scan(st, false); }
void BM_ScanServer(benchmark::State& st) { scan(st, true); }

// A walk of 100,000 records along the key order, as a report or an export
// goes through a table.
void walkOrder(benchmark::State& st, bool server) { walk(st, server, 1, 100000, "SWALK", "LWALK"); }
void BM_WalkOrderNtx(benchmark::State& st) { walkOrder(st, false); }
void BM_WalkOrderServer(benchmark::State& st) { walkOrder(st, true); }

// 100,000 seeks of 2,000 distinct keys, as a run looks up the same
// accounts again and again: on the server inside a read snapshot.
void seekSnapshot(benchmark::State& st, bool server) {
  WorkArea* w = openFor(st, server, "SSNAP", "LSNAP");
  if (!w) return;
  Fixture& f = fixture();
  qx::table::AreaScope scope(w->number());
  constexpr int kSeeks = 100000, kKeys = 2000;
  std::size_t found = 0, seeks = 0;
  const std::uint64_t t0 = trips(f, server);
  for (auto _ : st) {
    std::optional<qx::server::Snapshot> snapshot;
    if (server) snapshot.emplace();
    for (int i = 0; i < kSeeks; ++i) found += w->seek(f.keys()[static_cast<std::size_t>((i * 7919) % kKeys)]);
    seeks += kSeeks;
  }
  if (found != seeks) st.SkipWithError("a key was not found");
  st.counters["seeks/s"] = benchmark::Counter(static_cast<double>(seeks), benchmark::Counter::kIsRate);
  if (server) st.counters["trips"] = static_cast<double>(trips(f, server) - t0) / static_cast<double>(st.iterations());
  qx::table::closeArea();
}
void BM_SeekSnapshotNtx(benchmark::State& st) { seekSnapshot(st, false); }
void BM_SeekSnapshotServer(benchmark::State& st) { seekSnapshot(st, true); }

// One clerk's append as the record protocol writes it: the new record
// (appended and gone to, as satzadd does) with its fields, its change
// journal record (appended whole and released, as the journal writer
// does), and the new record released (each write its own transaction).
void appendOne(WorkArea* w, WorkArea* kenn, int i) {
  w->append(true);
  w->goTo(w->recno());
  w->put(1, Value("N" + std::to_string(i)));
  w->put(3, Value(i * 0.5));
  kenn->appendFilled({{1, Value("K" + std::to_string(i))},
                      {2, Value("20261220")},
                      {3, Value("01")},
                      {4, Value("N")},
                      {5, Value("BENCH.DBF")},
                      {6, Value("Name " + std::to_string(i))}});
  w->unlock();
}

void append(benchmark::State& st, bool server) {
  Fixture& f = fixture();
  if (!f.ready()) return st.SkipWithError("no cluster");
  WorkArea* kenn = f.openJournal(server, server ? "SKENN" : "LKENN");
  WorkArea* w = f.open(server, server ? "SAPP" : "LAPP");
  qx::table::AreaScope scope(w->number());
  // (both tables' connection: the same folder)
  const auto c = server ? f.session()->connectionFor(f.dir() + "BENCH.DBF") : nullptr;
  const std::uint64_t trips = c ? c->roundTrips() : 0;
  int i = 0;
  for (auto _ : st) appendOne(w, kenn, i++);
  st.counters["appends/s"] = benchmark::Counter(static_cast<double>(i), benchmark::Counter::kIsRate);
  if (c) st.counters["trips/append"] = static_cast<double>(c->roundTrips() - trips) / std::max(i, 1);
  qx::table::closeArea();
  qx::table::selectArea(kenn->number());
  qx::table::closeArea();
}
void BM_AppendNtx(benchmark::State& st) { append(st, false); }
void BM_AppendServer(benchmark::State& st) { append(st, true); }

// A change journal record appended whole (its key the prefix and i);
// false when refused.
bool journalRecord(WorkArea* kenn, const char* prefix, int i) {
  return kenn->appendFilled({{1, Value(prefix + std::to_string(i))},
                             {2, Value("20261220")},
                             {3, Value("01")},
                             {4, Value("N")},
                             {5, Value("BENCH.DBF")},
                             {6, Value("Name " + std::to_string(i))}}) != 0;
}

// The appends of a booking unit: each record appended whole (appendFilled,
// as the change journal's records and the posting's filled records are),
// kUnit of them one unit of work: on the server one transaction, committed
// at the unit's end; on the folder the same appends.
void appendInUnit(benchmark::State& st, bool server) {
  Fixture& f = fixture();
  if (!f.ready()) return st.SkipWithError("no cluster");
  constexpr int kUnit = 50;
  WorkArea* kenn = f.openJournal(server, server ? "SUKENN" : "LUKENN");
  qx::table::AreaScope scope(kenn->number());
  int i = 0;
  bool ok = true;
  std::optional<qx::server::Unit> unit;
  for (auto _ : st) {
    if (server && !unit) unit.emplace();
    ok = journalRecord(kenn, "U", i) && ok;
    if (++i % kUnit == 0 && unit) {
      std::string reason;
      ok = unit->commit(reason) && ok;
      unit.reset();
    }
  }
  if (unit) {
    std::string reason;
    ok = unit->commit(reason) && ok;
    unit.reset();
  }
  if (!ok) st.SkipWithError("an append or a commit failed");
  st.counters["appends/s"] = benchmark::Counter(static_cast<double>(i), benchmark::Counter::kIsRate);
  qx::table::closeArea();
}
void BM_AppendInUnitNtx(benchmark::State& st) { appendInUnit(st, false); }
void BM_AppendInUnitServer(benchmark::State& st) { appendInUnit(st, true); }

// A run's appends: 100,000 records appended whole inside one unit of work
// (on the server one transaction, its commit timed with it).
void appendRun(benchmark::State& st, bool server) {
  Fixture& f = fixture();
  if (!f.ready()) return st.SkipWithError("no cluster");
  constexpr int kRun = 100000;
  WorkArea* kenn = f.openJournal(server, server ? "SRKENN" : "LRKENN");
  qx::table::AreaScope scope(kenn->number());
  bool ok = true;
  std::uint64_t tripsUsed = 0;
  for (auto _ : st) {
    const std::uint64_t t0 = trips(f, server);
    const auto start = std::chrono::steady_clock::now();
    std::optional<qx::server::Unit> unit;
    if (server) unit.emplace();
    for (int i = 0; i < kRun; ++i)
      ok = journalRecord(kenn, "R", i) && ok;
    if (unit) {
      std::string reason;
      ok = unit->commit(reason) && ok;
    }
    st.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    tripsUsed += trips(f, server) - t0;
  }
  if (!ok) st.SkipWithError("an append or a commit failed");
  st.counters["appends/s"] = benchmark::Counter(static_cast<double>(kRun) * static_cast<double>(st.iterations()),
                                                benchmark::Counter::kIsRate);
  if (server) {
    st.counters["appends/trip"] = static_cast<double>(kRun) * static_cast<double>(st.iterations()) /
                                  static_cast<double>(std::max<std::uint64_t>(tripsUsed, 1));
    st.counters["trips/500"] = static_cast<double>(tripsUsed) * 500 / (static_cast<double>(kRun) * static_cast<double>(st.iterations()));
  }
  qx::table::closeArea();
}
void BM_AppendRunNtx(benchmark::State& st) { appendRun(st, false); }
void BM_AppendRunServer(benchmark::State& st) { appendRun(st, true); }

// A run's record appends and rewrites inside one unit of work (on the
// server one transaction, its commit timed with it): kRun records appended
// one by one (append, field writes, unlock, as a posting run fills its
// records), then as many records locked, changed and given up on a walk
// along the key order (as a closing run rewrites its totals; 1,000 a unit),
// with the round trips and statements counted per 500 records.
void recordRun(benchmark::State& st, bool server, bool rewrite) {
  WorkArea* w = openFor(st, server, rewrite ? "SREWR" : "SRAPP", rewrite ? "LREWR" : "LRAPP");
  if (!w) return;
  Fixture& f = fixture();
  qx::table::AreaScope scope(w->number());
  constexpr int kRun = 100000;
  const auto c = server ? f.session()->connectionFor(f.dir() + "BENCH.DBF") : nullptr;
  bool ok = true;
  std::uint64_t tripsUsed = 0, statementsUsed = 0;
  for (auto _ : st) {
    const std::uint64_t t0 = c ? c->roundTrips() : 0, s0 = c ? c->statements() : 0;
    const auto start = std::chrono::steady_clock::now();
    std::optional<qx::server::Unit> unit;
    if (server) unit.emplace();
    if (rewrite) {
      // (a unit of kPeriod rewrites at a time: each record written stays
      // locked to its unit's commit, a lock the server keeps in its lock
      // table, so a unit cannot rewrite a whole table of this size)
      constexpr int kPeriod = 1000;
      int i = 0;
      for (w->goTop(); !w->eof() && i < kRun; w->skip(), ++i) {
        ok = w->rlock(w->recno()) && ok;
        w->put(3, Value(w->get(3).asDouble() + 0.01));
        w->unlock();
        if (unit && (i + 1) % kPeriod == 0) {
          std::string reason;
          ok = unit->commit(reason) && ok;
          unit.emplace();
        }
      }
      ok = ok && i == kRun;
    } else {
      for (int i = 0; i < kRun; ++i) {
        ok = w->append(true) && ok;
        w->put(1, Value("R" + std::to_string(i)));
        w->put(2, Value("Run " + std::to_string(i)));
        w->put(3, Value(i * 0.5));
        w->unlock();
      }
    }
    if (unit) {
      std::string reason;
      ok = unit->commit(reason) && ok;
    }
    st.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (c) tripsUsed += c->roundTrips() - t0, statementsUsed += c->statements() - s0;
  }
  if (!ok) st.SkipWithError("a lock, an append or a commit failed");
  const double rows = static_cast<double>(kRun) * static_cast<double>(st.iterations());
  st.counters["records/s"] = benchmark::Counter(rows, benchmark::Counter::kIsRate);
  if (c) {
    st.counters["trips/500"] = static_cast<double>(tripsUsed) * 500 / rows;
    st.counters["statements/500"] = static_cast<double>(statementsUsed) * 500 / rows;
  }
  qx::table::closeArea();
}
void BM_RecordAppendRunNtx(benchmark::State& st) { recordRun(st, false, false); }
void BM_RecordAppendRunServer(benchmark::State& st) { recordRun(st, true, false); }
void BM_RewriteRunNtx(benchmark::State& st) { recordRun(st, false, true); }
void BM_RewriteRunServer(benchmark::State& st) { recordRun(st, true, true); }

// Four processes appending at once, each with sessions of its own.  Each
// connects and opens its tables first and says so on a pipe; the clock
// runs from the start signal, when all four are ready, to the end of the
// last (the appends, not the logins and opens, are measured).
void appendFour(benchmark::State& st, bool server) {
  Fixture& f = fixture();
  if (!f.ready()) return st.SkipWithError("no cluster");
  constexpr int kProcesses = 4, kEach = 2500;
  for (auto _ : st) {
    int ready[2], go[2];
    if (pipe(ready) != 0 || pipe(go) != 0) return st.SkipWithError("no pipe");
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
      const pid_t pid = fork();
      if (pid == 0) {
        int rc = 0;
        char c = 'r';
        close(ready[0]);
        close(go[1]);
        try {
          // The parent's connections are not touched here (_exit below).
          if (server) qx::server::installOpener(std::make_shared<qx::server::ServerSession>(f.settings()));
          WorkArea* kenn = f.openJournal(server, "PKENN");
          WorkArea* w = f.open(server, "PAPP");
          const bool said = write(ready[1], &c, 1) == 1;
          close(ready[1]);  // (so the parent's count ends when a child fails)
          if (!said || read(go[0], &c, 1) != 1) throw 1;
          for (int i = 0; i < kEach; ++i) appendOne(w, kenn, p * kEach + i);
        } catch (...) {
          rc = 1;
        }
        std::fflush(nullptr);
        _exit(rc);
      }
      children.push_back(pid);
    }
    close(ready[1]);
    close(go[0]);
    // (a child that failed before it was ready closes its end: read ends)
    int readyCount = 0;
    for (char c; readyCount < kProcesses && read(ready[0], &c, 1) == 1;) ++readyCount;
    const auto t0 = std::chrono::steady_clock::now();
    const std::string start(kProcesses, 'g');
    const bool started = write(go[1], start.data(), start.size()) == static_cast<ssize_t>(start.size());
    close(go[1]);
    close(ready[0]);
    bool ok = started && readyCount == kProcesses;
    for (pid_t c : children) {
      int status = 0;
      ok = waitpid(c, &status, 0) == c && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
    }
    st.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    if (!ok) st.SkipWithError("a process failed");
  }
  st.counters["appends/s"] = benchmark::Counter(static_cast<double>(kProcesses * kEach) *
                                                    static_cast<double>(st.iterations()),
                                                benchmark::Counter::kIsRate);
}
void BM_AppendFourNtx(benchmark::State& st) { appendFour(st, false); }
void BM_AppendFourServer(benchmark::State& st) { appendFour(st, true); }

void BM_Upload(benchmark::State& st) {
  Fixture& f = fixture();
  if (!f.ready()) return st.SkipWithError("no cluster");
  for (auto _ : st) st.SetIterationTime(f.uploadSeconds());
  st.counters["records"] = records();
  st.counters["records/s"] = records() / f.uploadSeconds();
}

void BM_Download(benchmark::State& st) {
  Fixture& f = fixture();
  if (!f.ready()) return st.SkipWithError("no cluster");
  for (auto _ : st) qx::server::download(*f.session(), f.dir() + "BENCH.DBF", f.dir() + "BACK.DBF");
  st.counters["records/s"] = benchmark::Counter(static_cast<double>(records()) * static_cast<double>(st.iterations()),
                                                benchmark::Counter::kIsRate);
}

}  // namespace

// Wall-clock time throughout: the server's share of the work is done in
// its own processes, outside this one's CPU time.
BENCHMARK(BM_SeekNtx)->UseRealTime();
BENCHMARK(BM_SeekServer)->UseRealTime();
BENCHMARK(BM_ScanNtx)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScanServer)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WalkOrderNtx)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WalkOrderServer)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SeekSnapshotNtx)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SeekSnapshotServer)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AppendRunNtx)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_AppendRunServer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RecordAppendRunNtx)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RecordAppendRunServer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RewriteRunNtx)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RewriteRunServer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_AppendNtx)->UseRealTime();
BENCHMARK(BM_AppendServer)->UseRealTime();
BENCHMARK(BM_AppendInUnitNtx)->UseRealTime();
BENCHMARK(BM_AppendInUnitServer)->UseRealTime();
BENCHMARK(BM_AppendFourNtx)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendFourServer)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Upload)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Download)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
