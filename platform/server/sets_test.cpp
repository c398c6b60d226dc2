// The server engine works in sets: a walk reads growing blocks, a unit's
// appends go in blocks of many rows (seen at once by the unit's own reads,
// absent under a kill at any of their statements), a read snapshot reads
// each record once, many records by number go in one statement, and a
// record about to be locked is read as it is now, never from a block or a
// kept read.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/lang/value.h"
#include "platform/server/pg_testcluster.h"
#include "platform/server/server_table.h"
#include "platform/server/unit.h"
#include "platform/table/error.h"

namespace qx::server {
namespace {

using lang::Value;

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The key of record n: its number, right-aligned in ten digits.
std::string keyOf(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%010d", n);
  return b;
}

void elsewhere(const std::function<void()>& f) { std::thread(f).join(); }

// Walks the table from the top along its order: the records met, each
// key above the one before.
int walk(ServerTable& t) {
  int n = 0;
  std::string last;
  for (t.goTop(); !t.eof(); t.skip()) {
    const std::string k = trimmed(t.get(1).text());
    EXPECT_LT(last, k);
    last = k;
    ++n;
  }
  return n;
}

class SetsTest : public testing::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    ServerTable::create(*conn_, "POSTEN", {{"KEY", 'C', 10, 0}, {"BETRAG", 'N', 10, 2}}, {{"PKEY", "KEY"}}, nullptr,
                        nullptr, schema_);
  }
  std::unique_ptr<ServerTable> open(PgConnection& c) { return ServerTable::open(c, "POSTEN", schema_); }
  // Records 1..n with the keys of their numbers, counted down (record 1
  // the last in the order), amount n, written by one unit.
  void fill(int n) {
    std::unique_ptr<ServerTable> t = open(*conn_);
    Unit u;
    for (int i = 1; i <= n; ++i) t->appendFilled({{1, Value(keyOf(n + 1 - i))}, {2, Value(1.0 * i)}});
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  // What another clerk sees now: "rows/count".
  std::string stand() {
    std::string s;
    elsewhere([&] {
      std::unique_ptr<PgConnection> c = connect();
      PgResult r = c->exec("SELECT (SELECT count(*) FROM \"POSTEN\")::text || '/' || (SELECT reccount FROM qx_tables "
                           "WHERE tab = 'POSTEN')::text",
                           "test");
      s = std::string(r.get(0, 0));
    });
    return s;
  }
  // Another clerk writes the amount of record n.
  void anderer(std::uint32_t n, double betrag) {
    elsewhere([&] {
      std::unique_ptr<PgConnection> c = connect();
      std::unique_ptr<ServerTable> t = open(*c);
      ASSERT_TRUE(t->rlock(n));
      t->goTo(n);
      t->put(2, Value(betrag));
      t->unlock();
    });
  }
};

// A walk along an order reads blocks that grow to thousands of rows; a
// row of a block that another clerk changed since, locked here, is read
// as he left it.
TEST_F(SetsTest, AWalkReadsGrowingBlocksAndARowLockedOnTheWayIsReadFresh) {
  constexpr int kRows = 10000;
  fill(kRows);
  PgConnection c(settings_);
  std::unique_ptr<ServerTable> t = open(c);
  const std::uint64_t vorher = c.roundTrips();
  EXPECT_EQ(walk(*t), kRows);
  EXPECT_LE(c.roundTrips() - vorher, static_cast<std::uint64_t>(kRows / 500)) << "blocks, not rows";
  // record 90 stands 50 rows after record 140 in the order: in the block
  t->goTop();
  while (!t->eof() && t->recno() != 140) t->skip();
  ASSERT_EQ(t->recno(), 140u);
  anderer(90, 4711);
  while (!t->eof() && t->recno() != 90) t->skip();
  ASSERT_EQ(t->recno(), 90u);
  ASSERT_TRUE(t->rlock(90));
  EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 4711) << "a locked record is read as the server holds it";
  t->unlock();
  // and so inside a unit, whose kept reads held the old row
  {
    Unit u;
    t->goTo(91);
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 91);
    anderer(91, 815);
    t->goTo(92);
    t->goTo(91);
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 91) << "unlocked: the unit's row as it read it";
    ASSERT_TRUE(t->rlock(91));
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 815);
    t->unlock();
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
}

// A walk that locks and writes each record it meets (a closing run) keeps
// its blocks: a round trip a lock, none a record read.
TEST_F(SetsTest, AWalkThatLocksAndWritesEachRecordKeepsItsBlocks) {
  constexpr int kRows = 2000;
  fill(kRows);
  PgConnection c(settings_);
  std::unique_ptr<ServerTable> t = open(c);
  {
    Unit u;
    const std::uint64_t vorher = c.roundTrips();
    int n = 0;
    for (t->goTop(); !t->eof(); t->skip()) {
      ASSERT_TRUE(t->rlock(t->recno()));
      t->put(2, Value(t->get(2).asDouble() + 0.5));
      t->unlock();
      ++n;
    }
    EXPECT_EQ(n, kRows);
    EXPECT_LE(c.roundTrips() - vorher, static_cast<std::uint64_t>(kRows + kRows / 20)) << "no read a record";
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  for (std::uint32_t r : {1u, 777u, 2000u}) {
    t->goTo(r);
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), r + 0.5);
  }
}

// Inside a unit appends are queued and go in blocks: a few round trips for
// thousands of rows, nothing seen by others before the commit, and the
// unit's own walk, seeks and writes meet them at once.
TEST_F(SetsTest, AUnitsAppendsGoInBlocksAndItsOwnReadsMeetThemAtOnce) {
  fill(10);
  PgConnection c(settings_);
  std::unique_ptr<ServerTable> t = open(c);
  constexpr int kNeu = 4990;
  {
    Unit u;
    EXPECT_EQ(t->appendFilled({{1, Value(keyOf(5000))}, {2, Value(11.0)}}), 11u);
    const std::uint64_t vorher = c.roundTrips();
    for (int i = 1; i < kNeu; ++i)
      ASSERT_EQ(t->appendFilled({{1, Value(keyOf(10 + i))}, {2, Value(11.0 + i)}}), static_cast<std::uint32_t>(11 + i));
    EXPECT_LE(c.roundTrips() - vorher, 3u) << "a round trip a block of rows";
    EXPECT_EQ(t->lastRec(), 5000u);
    EXPECT_EQ(stand(), "10/10") << "nothing is seen before the commit";
    // the walk along the order meets the old rows and the new ones
    EXPECT_EQ(walk(*t), 5000);
    // appended after the walk's blocks: a seek and a write meet it
    EXPECT_EQ(t->appendFilled({{1, Value(keyOf(7000))}, {2, Value(7.0)}}), 5001u);
    ASSERT_TRUE(t->seek(Value(keyOf(7000))));
    EXPECT_EQ(t->recno(), 5001u);
    EXPECT_EQ(t->appendFilled({{1, Value(keyOf(7001))}, {2, Value(8.0)}}), 5002u);
    t->goTo(5002);
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 8);
    t->put(2, Value(9.0));
    t->flush();
    EXPECT_EQ(t->appendFilled({{1, Value(keyOf(7002))}, {2, Value(10.0)}}), 5003u);
    // a nested unit taken back takes back its queued rows only
    {
      Unit innen;
      EXPECT_EQ(t->appendFilled({{1, Value(keyOf(7003))}}), 5004u);
    }
    EXPECT_EQ(t->lastRec(), 5003u);
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  EXPECT_EQ(stand(), "5003/5003");
  t->goTo(5002);
  EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 9);
  t->goTo(5003);
  EXPECT_EQ(trimmed(t->get(1).text()), keyOf(7002));
  t->goTo(2500);
  EXPECT_EQ(trimmed(t->get(1).text()), keyOf(2499));
  // reads of another table between the appends leave the queued rows
  // queued (a unit left without commit: nothing of it stays)
  ServerTable::create(c, "KONTEN", {{"NR", 'C', 4, 0}}, {{"KNR", "NR"}}, nullptr, nullptr, schema_);
  std::unique_ptr<ServerTable> k = ServerTable::open(c, "KONTEN", schema_);
  k->appendFilled({{1, Value("1200")}});
  {
    Unit u;
    t->appendFilled({{1, Value(keyOf(6000))}});
    ASSERT_TRUE(k->seek(Value("1200")));
    const std::uint64_t vorher = c.roundTrips();
    for (int i = 1; i <= 1000; ++i) {
      t->appendFilled({{1, Value(keyOf(6000 + i))}});
      ASSERT_TRUE(k->seek(Value("1200")));
      EXPECT_EQ(k->lastRec(), 1u);
    }
    EXPECT_LE(c.roundTrips() - vorher, 1u) << "the other table's reads send no block";
    EXPECT_EQ(t->lastRec(), 6004u);
  }
  EXPECT_EQ(stand(), "5003/5003");
}

// A read snapshot reads the tables as they stood at its start: a key
// sought again, a record gone to again and the count cost no trip, what
// another clerk commits meanwhile is not seen in it (and is after it), and
// nothing is locked or written in it.
TEST_F(SetsTest, ASnapshotReadsEachRecordOnceAndLocksAndWritesNothing) {
  fill(40);
  PgConnection c(settings_);
  std::unique_ptr<ServerTable> t = open(c);
  {
    Snapshot s;
    EXPECT_TRUE(Snapshot::active());
    for (int runde = 0; runde < 3; ++runde) {
      const std::uint64_t vorher = c.roundTrips();
      for (int k = 1; k <= 40; k += 3) {
        ASSERT_TRUE(t->seek(Value(keyOf(k))));
        EXPECT_EQ(t->recno(), static_cast<std::uint32_t>(41 - k));
      }
      for (std::uint32_t n : {3u, 17u, 40u}) {
        t->goTo(n);
        EXPECT_DOUBLE_EQ(t->get(2).asDouble(), n * 1.0);
      }
      EXPECT_EQ(t->lastRec(), 40u);
      if (runde == 0) {
        anderer(38, 99);  // (the record of key 3)
        elsewhere([&] {
          std::unique_ptr<PgConnection> b = connect();
          open(*b)->appendFilled({{1, Value(keyOf(100))}});
        });
      } else {
        EXPECT_EQ(c.roundTrips(), vorher) << "round " << runde << ": everything read once";
      }
    }
    ASSERT_TRUE(t->seek(Value(keyOf(3))));
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 38) << "the record as the snapshot found it";
    // the table opened again: its description as read before (the open's
    // first rows are a read of the new area's own)
    open(c)->goTop();
    const std::uint64_t vorOpen = c.roundTrips();
    std::unique_ptr<ServerTable> wieder = open(c);
    EXPECT_EQ(trimmed(wieder->get(1).text()), keyOf(1));
    EXPECT_EQ(wieder->lastRec(), 40u);
    EXPECT_EQ(c.roundTrips(), vorOpen + 1) << "opened again with one trip, its first rows";
    EXPECT_FALSE(t->seek(Value(keyOf(100))));
    EXPECT_THROW(t->rlock(5), table::TableError);
    EXPECT_THROW(t->appendFilled({{1, Value("X")}}), table::TableError);
    t->goTo(5);
    EXPECT_THROW(t->put(2, Value(1.0)), table::TableError);
  }
  EXPECT_FALSE(Snapshot::active());
  ASSERT_TRUE(t->seek(Value(keyOf(3))));
  EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 99);
  EXPECT_EQ(t->lastRec(), 41u);
  ASSERT_TRUE(t->rlock(5));
  t->unlock();
}

// Many records named by number are read in one statement, in a snapshot
// and in a unit; a record among them locked in the unit is read anew.
TEST_F(SetsTest, ManyRecordsByNumberAreReadInOneStatement) {
  fill(3000);
  PgConnection c(settings_);
  std::unique_ptr<ServerTable> t = open(c);
  std::vector<std::uint32_t> nummern;
  for (std::uint32_t n = 7; n <= 3000; n += 13) nummern.push_back(n);
  for (bool unit : {false, true}) {
    std::optional<Snapshot> s;
    std::optional<Unit> u;
    if (unit) u.emplace();
    else s.emplace();
    t->goTo(1);
    const std::uint64_t vorher = c.roundTrips();
    t->willRead(nummern);
    // (the first time with its statement's preparation)
    EXPECT_EQ(c.roundTrips(), vorher + (unit ? 1 : 2));
    for (std::uint32_t n : nummern) {
      t->goTo(n);
      ASSERT_DOUBLE_EQ(t->get(2).asDouble(), n * 1.0);
    }
    EXPECT_EQ(c.roundTrips(), vorher + (unit ? 1 : 2)) << "gone to without a trip";
    if (unit) {
      anderer(20, 2020);
      t->goTo(20);
      EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 20);
      ASSERT_TRUE(t->rlock(20));
      EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 2020) << "locked: read anew";
      t->unlock();
      std::string grund;
      ASSERT_TRUE(u->commit(grund)) << grund;
    }
  }
}

// Under the address checker the process's size counts the freed blocks its
// allocator holds back in quarantine (a quarter of a gigabyte); there the
// heap blocks in use are what the walk holds.
#ifdef __SANITIZE_ADDRESS__
// The checker's runtime answers it (gcc ships no header that declares it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif
long residentKb() {
#ifdef __SANITIZE_ADDRESS__
  return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, 6, "VmRSS:") == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
#endif
}

// A table of a million rows walks along its order, in a snapshot too, in
// bounded memory.
TEST_F(SetsTest, AMillionRowsWalkInBoundedMemory) {
  constexpr int kRows = 1000000;
  conn_->exec("INSERT INTO \"POSTEN\" (qx_recno, qx_deleted, \"KEY\", \"BETRAG\", qx_key1) SELECT g, false, lpad(g::text, "
              "10, '0'), g % 1000, convert_to(lpad(g::text, 10, '0'), 'UTF8') FROM generate_series(1, " +
                  std::to_string(kRows) + ") g; UPDATE qx_tables SET reccount = " + std::to_string(kRows) +
                  " WHERE tab = 'POSTEN'",
              "test");
  PgConnection c(settings_);
  std::unique_ptr<ServerTable> t = open(c);
  for (bool snapshot : {false, true}) {
    std::optional<Snapshot> s;
    if (snapshot) s.emplace();
    const long vorher = residentKb();
    long hoechst = vorher;
    int n = 0;
    for (t->goTop(); !t->eof(); t->skip()) {
      if (++n % 100000 == 0) hoechst = std::max(hoechst, residentKb());
    }
    EXPECT_EQ(n, kRows);
    EXPECT_LT(hoechst - vorher, 64L * 1024) << (snapshot ? "in a snapshot" : "outside one");
  }
}

// The kill trials: a program killed before any statement of a unit that
// appends in blocks (QX_TEST_KILL_AT_STATEMENT, read once at its first
// statement, so each trial is a program of its own: this test program run
// again with the child's test alone, disabled in the usual runs) leaves
// nothing of the unit.
constexpr int kKillRows = 4500;  // (the first append, two full blocks and the rest at the commit)

TEST(DISABLED_SetsKillChild, AppendsInBlocks) {
  const char* schema = std::getenv("QX_SETS_KILL_SCHEMA");
  ASSERT_NE(schema, nullptr) << "run by the kill trials";
  PgConnection c(testing::clusterSettings());
  std::unique_ptr<ServerTable> t = ServerTable::open(c, "POSTEN", schema);
  Unit u;
  for (int i = 1; i <= kKillRows; ++i) t->appendFilled({{1, Value(keyOf(i))}, {2, Value(1.0 * i)}});
  std::string grund;
  ASSERT_TRUE(u.commit(grund)) << grund;
}

TEST_F(SetsTest, AKillAtEveryStatementOfAUnitsBlocksLeavesTheUnitAbsent) {
  fill(5);
  int trials = 0;
  for (int n = 1; n < 20; ++n) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::setenv("QX_SETS_KILL_SCHEMA", schema_.c_str(), 1);
      ::setenv("QX_PG_DIR", testing::OwnCluster::get().dir().c_str(), 1);
      ::setenv("QX_TEST_KILL_AT_STATEMENT", std::to_string(n).c_str(), 1);
      ::execl("/proc/self/exe", "qx_server_tests", "--gtest_also_run_disabled_tests",
              "--gtest_filter=DISABLED_SetsKillChild.AppendsInBlocks", nullptr);
      std::_Exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 0) {
      EXPECT_EQ(stand(), std::to_string(5 + kKillRows) + "/" + std::to_string(5 + kKillRows));
      break;
    }
    ASSERT_EQ(WEXITSTATUS(status), 137) << "statement " << n;
    EXPECT_EQ(stand(), "5/5") << "killed before statement " << n;
    ++trials;
  }
  // (BEGIN, the first append, two blocks, the rest with the count, COMMIT)
  EXPECT_GE(trials, 5);
}

}  // namespace
}  // namespace qx::server
