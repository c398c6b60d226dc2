// The server engine works in sets: a walk reads growing blocks, a unit's
// appends go in blocks of many rows (seen at once by the unit's own reads,
// absent under a kill at any of their statements), a read snapshot reads
// each record once, many records by number go in one statement, and a
// record about to be locked is read as it is now, never from a block or a
// kept read.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/lang/settings.h"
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

// A record appended, filled with the key of k and the amount, and given
// up, as a run fills its records one by one.
void neuerSatz(ServerTable& t, int k, double betrag) {
  t.append();
  t.put(1, Value(keyOf(k)));
  t.put(2, Value(betrag));
  t.unlock();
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
  // Records 1..n with the keys of their numbers (counted up) and the
  // amount of the expression of g (the number), put straight into the
  // server's table.
  void direkt(int n, const std::string& betrag) {
    conn_->exec("INSERT INTO \"POSTEN\" (qx_recno, qx_deleted, \"KEY\", \"BETRAG\", qx_key1) SELECT g, false, lpad(g::text, "
                "10, '0'), " + betrag + ", convert_to(lpad(g::text, 10, '0'), 'UTF8') FROM generate_series(1, " +
                    std::to_string(n) + ") g; UPDATE qx_tables SET reccount = " + std::to_string(n) +
                    " WHERE tab = 'POSTEN'",
                "test");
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
  // The sum of the amounts another clerk sees now.
  std::string summe() {
    std::string s;
    elsewhere([&] {
      std::unique_ptr<PgConnection> c = connect();
      PgResult r = c->exec("SELECT coalesce(sum(\"BETRAG\"), 0)::text FROM \"POSTEN\"", "test");
      s = std::string(r.get(0, 0));
    });
    return s;
  }
  void killTrials(const char* child, const std::string& whole, int atLeast);
  // Does another clerk's lock of record n succeed now (given up at once)?
  bool lockbar(std::uint32_t n) {
    bool frei = false;
    elsewhere([&] {
      std::unique_ptr<PgConnection> c = connect();
      std::unique_ptr<ServerTable> tb = open(*c);
      frei = tb->rlock(n);
      tb->unlock();
    });
    return frei;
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

// Inside a unit or a read snapshot a long walk has its next block read
// ahead while it works through the one it has (a statement sent without a
// round trip of its own), meets every record once in order, and sees what
// this connection wrote on the way into a record of the block read ahead;
// an area closed while its block is on the way leaves the connection as
// it was.  A walk in record order in a snapshot (an export reading its
// work table whole) asks for its next block as soon as it has one.
TEST_F(SetsTest, ALongWalkHasItsNextBlockReadAheadAndSeesItsOwnWritesOnTheWay) {
  constexpr int kRows = 10000;
  fill(kRows);
  struct Fall {
    const char* name;
    bool snapshot, write, close, recordOrder = false;
  };
  for (const Fall& f : {Fall{"unit", false, false, false}, Fall{"snapshot", true, false, false},
                        Fall{"snapshot, record order", true, false, false, true},
                        Fall{"unit, a write on the way", false, true, false},
                        Fall{"unit, the area closed on the way", false, false, true}}) {
    SCOPED_TRACE(f.name);
    PgConnection c(settings_);
    std::unique_ptr<ServerTable> t = open(c), andere = open(c);
    if (f.recordOrder) t->setOrder(0);
    std::optional<Unit> u;
    std::optional<Snapshot> s;
    if (f.snapshot) s.emplace();
    else u.emplace();
    // (the record at place p of the walk: in the order keys counted down)
    auto an = [&f](int p) { return static_cast<std::uint32_t>(f.recordOrder ? p : kRows + 1 - p); };
    const std::uint64_t trips = c.roundTrips();
    // (steps of the walk that sent a statement and waited for none: reads ahead)
    std::uint64_t vorausGesendet = 0, s0 = c.statements(), t0 = c.roundTrips();
    int n = 0;
    std::string last;
    bool fensterNeu = false;  // (the step before began a block: it waited for the server)
    for (t->goTop(); !t->eof(); t->skip()) {
      ++n;
      const bool trip = c.roundTrips() > t0;
      if (c.statements() > s0 && !trip && ++vorausGesendet == 1 && !f.write) {
        EXPECT_TRUE(fensterNeu || !f.recordOrder) << "the next block asked for at row " << n << ", not at once";
        // the read runs now, not at the walk's next round trip: its answer
        // comes while the walk is still in the block before (bounded wait)
        bool beantwortet = false;
        for (int i = 0; i < 400 && !beantwortet; ++i) {
          c.takeInput();
          beantwortet = PQisBusy(c.raw()) == 0;
          if (!beantwortet) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(beantwortet) << "the read ahead was answered before the walk needed it";
      }
      fensterNeu = trip;
      s0 = c.statements();
      t0 = c.roundTrips();
      const std::string k = trimmed(t->get(1).text());
      ASSERT_TRUE(f.recordOrder || last < k) << last << " before " << k;
      last = k;
      ASSERT_EQ(t->recno(), an(n));
      const double betrag = t->get(2).asDouble();
      if (f.write && n == 200) {
        // place 300 lies in the block read ahead by now
        ASSERT_GT(vorausGesendet, 0u);
        ASSERT_TRUE(andere->rlock(an(300)));
        andere->goTo(an(300));
        andere->put(2, Value(4711.0));
        andere->unlock();
        s0 = c.statements();
        t0 = c.roundTrips();
      }
      if (f.write && n == 300) EXPECT_DOUBLE_EQ(betrag, 4711) << "the connection's own write";
      else ASSERT_DOUBLE_EQ(betrag, an(n));
      if (f.close && n == 200) break;
    }
    EXPECT_GT(vorausGesendet, 0u) << "the next block read ahead";
    if (f.close) {
      t.reset();
      andere->goTo(an(5000));
      EXPECT_DOUBLE_EQ(andere->get(2).asDouble(), an(5000));
    } else {
      EXPECT_EQ(n, kRows);
      EXPECT_LE(c.roundTrips() - trips, static_cast<std::uint64_t>(kRows / 500)) << "blocks, not rows";
    }
    if (u) {
      std::string grund;
      ASSERT_TRUE(u->commit(grund)) << grund;
    }
  }
  EXPECT_EQ(summe(), std::to_string(kRows * (kRows + 1) / 2 - (kRows + 1 - 300) + 4711) + ".00");
}

// A walk of a table held alone, announced (willWalk), takes its first
// rows as the side connection read them, beside this connection's work;
// what this connection changed of the table meanwhile, or had changed in
// its transaction before, and a DELETED setting changed since, make the
// walk read as without the announcement; a table longer than what is read
// ahead is walked on after those rows.
TEST_F(SetsTest, AnAnnouncedWalkTakesTheRowsTheSideConnectionReadUnlessTheTableChanged) {
  constexpr int kRows = 3000;
  fill(kRows);
  // (record n holds the amount n; the case's change of record 7, if any)
  enum class Aenderung { keine, nachher, vorher, geloeschtVerborgen };
  struct Fall {
    const char* name;
    Aenderung aenderung;
    bool vomVorlesen;  // the walk takes the rows read ahead
  };
  SideReader side(settings_);
  for (const Fall& f : {Fall{"nothing changed", Aenderung::keine, true},
                        Fall{"a write after the announcement", Aenderung::nachher, false},
                        Fall{"a write of the unit before it", Aenderung::vorher, false},
                        Fall{"deleted records hidden since", Aenderung::geloeschtVerborgen, false}}) {
    SCOPED_TRACE(f.name);
    PgConnection c(settings_);
    std::unique_ptr<ServerTable> t = open(c);
    t->setOrder(0);
    Unit u;
    double erwartet7 = 7;
    auto schreiben = [&](double betrag) {
      ASSERT_TRUE(t->rlock(7));
      t->goTo(7);
      t->put(2, Value(betrag));
      t->unlock();
      erwartet7 = betrag;
    };
    if (f.aenderung == Aenderung::vorher) schreiben(4711);
    if (f.aenderung == Aenderung::geloeschtVerborgen) {
      ASSERT_TRUE(t->rlock(7));
      t->goTo(7);
      t->deleteRecord();
      t->unlock();
      std::string grund;
      ASSERT_TRUE(u.commit(grund)) << grund;
    }
    t->willWalk(side);
    if (f.aenderung == Aenderung::nachher) schreiben(4712);
    if (f.aenderung == Aenderung::geloeschtVerborgen) lang::threadSettings().deleted = true;
    std::optional<Unit> u2;
    if (f.aenderung == Aenderung::geloeschtVerborgen) u2.emplace();
    const std::uint64_t trips = c.roundTrips();
    std::uint32_t n = 0;
    for (t->goTop(); !t->eof(); t->skip()) {
      ++n;
      if (f.aenderung == Aenderung::geloeschtVerborgen && n == 7) ++n;  // (hidden)
      ASSERT_EQ(t->recno(), n);
      ASSERT_DOUBLE_EQ(t->get(2).asDouble(), n == 7 ? erwartet7 : n);
    }
    lang::threadSettings().deleted = false;
    EXPECT_EQ(n, static_cast<std::uint32_t>(kRows));
    // (read ahead: the trip that finds nothing after them, and the unit's
    // first; read as before: growing blocks, six of them)
    if (f.vomVorlesen) EXPECT_LE(c.roundTrips() - trips, 2u);
    else EXPECT_GE(c.roundTrips() - trips, 5u);
    std::string grund;
    if (u2) ASSERT_TRUE(u2->commit(grund)) << grund;
    else ASSERT_TRUE(u.commit(grund)) << grund;
    if (f.aenderung == Aenderung::geloeschtVerborgen) {
      // (the record back for the next case)
      Unit w;
      ASSERT_TRUE(t->rlock(7));
      t->goTo(7);
      t->recall();
      t->unlock();
      ASSERT_TRUE(w.commit(grund)) << grund;
    }
    if (erwartet7 != 7) {
      Unit w;
      schreiben(7);
      ASSERT_TRUE(w.commit(grund)) << grund;
    }
  }
}

// A forked child has no side thread: its side read fails at once (a walk
// then reads as without the announcement) and its end of the reader does
// not wait for the thread, instead of waiting for ever.
TEST_F(SetsTest, ASideReadInAForkedChildFailsAtOnce) {
  auto side = std::make_unique<SideReader>(settings_);
  ASSERT_EQ(side->read({"SELECT 1", {}}, "test").get().rows(), 1);
  const pid_t kind = ::fork();
  ASSERT_GE(kind, 0);
  if (kind == 0) {
    ::alarm(10);  // (a wait for the parent's thread would end the child by the signal)
    std::future<PgResult> f = side->read({"SELECT 1", {}}, "test");
    int code = 1;
    if (f.wait_for(std::chrono::seconds(5)) == std::future_status::ready) {
      try {
        f.get();
      } catch (const table::TableError&) {
        code = 0;
      }
    }
    side.reset();  // (and its end does not wait for the parent's thread either)
    std::_Exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(kind, &status, 0), kind);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A walk announced of a table longer than what is read ahead takes those
// rows and reads the rest after them as a walk does.
TEST_F(SetsTest, AnAnnouncedWalkOfALongerTableGoesOnAfterTheRowsReadAhead) {
  const int kRows = ServerTable::kWalkAhead + 5000;
  direkt(kRows, "g");
  SideReader side(settings_);
  PgConnection c(settings_);
  std::unique_ptr<ServerTable> t = open(c);
  t->setOrder(0);
  Unit u;
  t->willWalk(side);
  int n = 0;
  for (t->goTop(); !t->eof(); t->skip()) {
    ++n;
    ASSERT_EQ(t->recno(), static_cast<std::uint32_t>(n));
    ASSERT_DOUBLE_EQ(t->get(2).asDouble(), n);
  }
  EXPECT_EQ(n, kRows);
  std::string grund;
  ASSERT_TRUE(u.commit(grund)) << grund;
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

// Inside a unit the records a run appends and fills one by one (append,
// field writes, unlock) and the records it locks, changes and gives up
// are queued per table and go as one statement a block: a handful of
// statements for thousands of records.  The unit's own reads (another
// area of the connection too) meet them at once, a record locked here is
// read as the unit left it, nothing is seen by others before the commit,
// and a record written stays locked to the commit while one only locked
// and given up is free at once.
TEST_F(SetsTest, AUnitsRecordAppendsAndRewritesGoInBlocksAndItsOwnReadsMeetThem) {
  fill(10);
  PgConnection c(settings_);
  std::unique_ptr<ServerTable> t = open(c), t2 = open(c);
  constexpr int kNeu = 5000;
  auto neu = [&](int i) {
    neuerSatz(*t, 20000 + i, 2.0 * i);
    ASSERT_EQ(t->recno(), static_cast<std::uint32_t>(10 + i));
  };
  {
    Unit u;
    neu(1);  // (the unit's first append: its count, alone)
    const std::uint64_t statements = c.statements(), trips = c.roundTrips();
    for (int i = 2; i <= kNeu; ++i) neu(i);
    // the old records but the last two rewritten on a walk along the order: lock, change, give up
    int alt = 0;
    for (t->goTop(); !t->eof(); t->skip()) {
      if (t->recno() > 8) continue;
      ASSERT_TRUE(t->rlock(t->recno()));
      t->put(2, Value(t->get(2).asDouble() + 100));
      t->unlock();
      ++alt;
    }
    EXPECT_EQ(alt, 8);
    EXPECT_LE(c.statements() - statements, 60u) << "blocks, not a statement a record";
    EXPECT_LE(c.roundTrips() - trips, 40u);
    EXPECT_EQ(t->lastRec(), 10u + kNeu);
    EXPECT_EQ(stand(), "10/10") << "nothing is seen before the commit";
    // the other area of the connection meets them
    ASSERT_TRUE(t2->seek(Value(keyOf(20000 + 4321))));
    EXPECT_EQ(t2->recno(), 10u + 4321);
    EXPECT_DOUBLE_EQ(t2->get(2).asDouble(), 2.0 * 4321);
    t2->goTo(3);
    EXPECT_DOUBLE_EQ(t2->get(2).asDouble(), 103);
    t2->goTo(7);
    EXPECT_DOUBLE_EQ(t2->get(2).asDouble(), 107);
    // written and queued here, locked there: read as written, and a
    // change through that area is what this one reads next
    t->goTo(7);
    ASSERT_TRUE(t->rlock(7));
    t->put(2, Value(777.0));
    t->unlock();
    t->append();
    t->put(1, Value(keyOf(30000)));
    t->put(2, Value(1.5));
    t->unlock();
    const std::uint32_t letzter = t->recno();
    ASSERT_TRUE(t2->rlock(7));
    EXPECT_DOUBLE_EQ(t2->get(2).asDouble(), 777) << "a locked record is read with the unit's queued write";
    ASSERT_TRUE(t2->rlock(letzter));
    t2->goTo(letzter);
    EXPECT_DOUBLE_EQ(t2->get(2).asDouble(), 1.5);
    t2->put(2, Value(2.5));
    t2->unlock();
    t->goTo(letzter);
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 2.5);
    // a record written stays locked to the commit, one only locked is free
    ASSERT_TRUE(t->rlock(9));
    t->unlock();
    EXPECT_FALSE(lockbar(3)) << "written in the unit: locked to its commit";
    EXPECT_FALSE(lockbar(letzter));
    EXPECT_TRUE(lockbar(9)) << "only locked: free at once";
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  const std::string alle = std::to_string(11 + kNeu);
  EXPECT_EQ(stand(), alle + "/" + alle);
  EXPECT_TRUE(lockbar(3));
  EXPECT_TRUE(lockbar(10u + kNeu));
  elsewhere([&] {
    std::unique_ptr<PgConnection> b = connect();
    std::unique_ptr<ServerTable> tb = open(*b);
    for (const auto& [n, betrag] : std::vector<std::pair<std::uint32_t, double>>{
             {1, 101}, {3, 103}, {7, 777}, {9, 9}, {10, 10}, {11, 2}, {2500, 2.0 * 2490}, {5010, 2.0 * kNeu}, {5011, 2.5}}) {
      tb->goTo(n);
      EXPECT_DOUBLE_EQ(tb->get(2).asDouble(), betrag) << "record " << n;
    }
    tb->goTo(5010);
    EXPECT_EQ(trimmed(tb->get(1).text()), keyOf(20000 + kNeu));
  });
  EXPECT_TRUE(t->lockList().empty());
}

// A run's records appended one by one and given up hold no lock of the
// unit's transaction each (the server's lock table would not take a long
// run's): tens of thousands go in one unit.
TEST_F(SetsTest, ALongRunOfRecordAppendsInOneUnitHoldsNoLockARecord) {
  constexpr int kNeu = 30000;
  fill(1);
  PgConnection c(settings_);
  std::unique_ptr<ServerTable> t = open(c);
  {
    Unit u;
    for (int i = 1; i <= kNeu; ++i) neuerSatz(*t, 100 + i, 1.0);
    t->goTo(kNeu);  // (every block sent)
    std::string sperren;
    const std::string pid = std::to_string(c.backendPid());
    elsewhere([&] {
      std::unique_ptr<PgConnection> b = connect();
      PgResult r = b->exec("SELECT count(*)::text FROM pg_locks WHERE locktype = 'advisory' AND pid = $1::integer",
                           {{pid}}, "test");
      sperren = std::string(r.get(0, 0));
    });
    EXPECT_LE(std::stoi(sperren), 4) << "locks held by the unit";
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  const std::string alle = std::to_string(1 + kNeu);
  EXPECT_EQ(stand(), alle + "/" + alle);
  EXPECT_EQ(summe(), std::to_string(1 + kNeu) + ".00");
}

// What a rewritten record costs the server: a record locked, written and
// given up in a unit stays locked to the unit's commit, each such lock one
// entry of the server's lock table (which all connections share, some
// thousands at the server's default settings), so a long rewriting run
// must commit in parts; after the commit none is left.  Under the table's
// lock the records hold none of their own.
TEST_F(SetsTest, ARecordRewrittenInAUnitHoldsALockOfTheServersTableToTheCommit) {
  constexpr int kRows = 2000;
  fill(kRows);
  PgConnection c(settings_);
  std::unique_ptr<ServerTable> t = open(c);
  const std::string pid = std::to_string(c.backendPid());
  auto sperren = [&] {
    std::string n;
    elsewhere([&] {
      std::unique_ptr<PgConnection> b = connect();
      n = std::string(b->exec("SELECT count(*)::text FROM pg_locks WHERE locktype = 'advisory' AND pid = $1::integer",
                              {{pid}}, "test")
                          .get(0, 0));
    });
    return std::stoi(n);
  };
  {
    Unit u;
    for (std::uint32_t n = 1; n <= kRows; ++n) {
      ASSERT_TRUE(t->rlock(n));
      t->goTo(n);
      t->put(2, Value(t->get(2).asDouble() + 1));
      t->unlock();
    }
    t->goTo(1);  // (every block sent)
    EXPECT_GE(sperren(), kRows) << "a lock a record written, held by the unit";
    EXPECT_FALSE(lockbar(kRows / 2)) << "held to the commit";
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  EXPECT_LE(sperren(), 1) << "none after the commit";
  EXPECT_TRUE(lockbar(kRows / 2));
  // under the table's lock (as the depreciation rebuild and the closing
  // run's rewrites work) the same rewrite holds that one lock alone
  ASSERT_TRUE(t->flock());
  {
    Unit u;
    for (std::uint32_t n = 1; n <= kRows; ++n) {
      t->goTo(n);
      t->put(2, Value(t->get(2).asDouble() + 1));
    }
    t->goTo(1);
    EXPECT_LE(sperren(), 3) << "locks held by the unit under the table lock";
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  t->unlock();
  EXPECT_LE(sperren(), 1);
  t->goTo(kRows);
  EXPECT_DOUBLE_EQ(t->get(2).asDouble(), kRows + 2.0) << "both rewrites of the last record";
}

// Under the table lock a unit's walk that changes every record, and the
// records it appends and fills, are written in blocks as the area moves on.
TEST_F(SetsTest, UnderTheTableLockAUnitsWritesOnTheWayGoInBlocks) {
  constexpr int kRows = 3000;
  fill(kRows);
  PgConnection c(settings_);
  std::unique_ptr<ServerTable> t = open(c);
  ASSERT_TRUE(t->flock());
  {
    Unit u;
    t->append();
    t->put(1, Value(keyOf(90000)));
    t->flush();
    const std::uint64_t statements = c.statements();
    for (int i = 1; i <= 999; ++i) {
      t->append();
      t->put(1, Value(keyOf(90000 + i)));
      t->put(2, Value(1.0 * i));
    }
    int n = 0;
    for (t->goTop(); !t->eof(); t->skip(), ++n) t->put(2, Value(t->get(2).asDouble() + 0.25));
    EXPECT_EQ(n, kRows + 1000);
    EXPECT_LE(c.statements() - statements, 20u) << "blocks, not a statement a record";
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  t->unlock();
  const std::string alle = std::to_string(kRows + 1000);
  EXPECT_EQ(stand(), alle + "/" + alle);
  for (const auto& [r, betrag] : std::vector<std::pair<std::uint32_t, double>>{
           {1, 1.25}, {kRows, kRows + 0.25}, {kRows + 1, 0.25}, {kRows + 500, 499.25}, {kRows + 1000, 999.25}}) {
    t->goTo(r);
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), betrag) << "record " << r;
  }
}

// A unit's written records set only the columns they change: a record
// written with its values as they were is not written at all, one whose
// amount changed has its amount set and neither its key nor its key
// column (so the server can keep the row's index entries), and a record
// written twice in the unit sets what either write changed.  (A trigger
// on the columns set logs what each UPDATE names.)
TEST_F(SetsTest, AUnitsWritesSetOnlyWhatTheyChange) {
  fill(4);
  conn_->exec("CREATE TABLE gesetzt (r integer, spalte text); "
              "CREATE FUNCTION merke() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN INSERT INTO " + schema_ +
                  ".gesetzt VALUES (NEW.qx_recno, TG_ARGV[0]); RETURN NULL; END $$; "
              "CREATE TRIGGER z AFTER UPDATE ON \"POSTEN\" FOR EACH ROW EXECUTE FUNCTION merke('row'); "
              "CREATE TRIGGER k AFTER UPDATE OF \"KEY\" ON \"POSTEN\" FOR EACH ROW EXECUTE FUNCTION merke('KEY'); "
              "CREATE TRIGGER b AFTER UPDATE OF \"BETRAG\" ON \"POSTEN\" FOR EACH ROW EXECUTE FUNCTION merke('BETRAG'); "
              "CREATE TRIGGER s AFTER UPDATE OF qx_key1 ON \"POSTEN\" FOR EACH ROW EXECUTE FUNCTION merke('qx_key1')",
              "test");
  auto gesetzt = [&] {
    PgResult r = conn_->exec("SELECT coalesce(string_agg(r || ':' || spalte, ' ' ORDER BY r, spalte), '') FROM gesetzt",
                             "test");
    const std::string s(r.get(0, 0));
    conn_->exec("TRUNCATE gesetzt", "test");
    return s;
  };
  PgConnection c(settings_);
  std::unique_ptr<ServerTable> t = open(c);
  ASSERT_TRUE(t->flock());
  {
    Unit u;
    t->goTo(1);
    t->put(2, Value(11.5));
    t->goTo(2);
    t->put(2, t->get(2));  // (as it was)
    t->put(1, t->get(1));
    t->goTo(3);
    t->put(2, Value(33.0));
    t->goTo(4);
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  EXPECT_EQ(gesetzt(), "1:BETRAG 1:row 3:BETRAG 3:row");
  {
    Unit u;
    t->goTo(1);
    t->goTo(4);
    t->put(2, Value(44.25));
    t->goTo(1);  // (kept: the write stays queued)
    t->goTo(4);
    t->put(1, Value(keyOf(99)));
    t->goTo(1);
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  t->unlock();
  EXPECT_EQ(gesetzt(), "4:BETRAG 4:KEY 4:qx_key1 4:row");
  PgResult r = conn_->exec("SELECT string_agg(qx_recno || '=' || trim(\"KEY\") || '/' || \"BETRAG\", ' ' ORDER BY "
                           "qx_recno) FROM \"POSTEN\"", "test");
  EXPECT_EQ(std::string(r.get(0, 0)), "1=0000000004/11.50 2=0000000003/2.00 3=0000000002/33.00 4=0000000099/44.25");
  // (the order stands on the new key)
  t->setOrder(1);
  t->goBottom();
  EXPECT_EQ(t->recno(), 4u);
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
    // the table opened again: its description and its first rows as read
    // before
    open(c)->goTop();
    const std::uint64_t vorOpen = c.roundTrips();
    std::unique_ptr<ServerTable> wieder = open(c);
    EXPECT_EQ(trimmed(wieder->get(1).text()), keyOf(1));
    EXPECT_EQ(wieder->lastRec(), 40u);
    EXPECT_EQ(c.roundTrips(), vorOpen) << "opened again without a trip";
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
// and in a unit, numbers with gaps and a run of numbers without (read as
// their range, the records beside it not with them); a record among them
// locked in the unit is read anew.
TEST_F(SetsTest, ManyRecordsByNumberAreReadInOneStatement) {
  fill(3000);
  std::vector<std::uint32_t> luecken, reihe;
  for (std::uint32_t n = 7; n <= 3000; n += 13) luecken.push_back(n);
  for (std::uint32_t n = 1500; n >= 10; --n) reihe.push_back(n);  // (named in any order)
  for (const bool ohneLuecke : {false, true}) {
    const std::vector<std::uint32_t>& nummern = ohneLuecke ? reihe : luecken;
    PgConnection c(settings_);
    std::unique_ptr<ServerTable> t = open(c);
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
      if (ohneLuecke) {
        t->goTo(1501);
        EXPECT_GT(c.roundTrips(), vorher + (unit ? 1 : 2)) << "the record past the range is not read with it";
        EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 1501);
      }
      if (unit) {
        anderer(20, 2020);
        t->goTo(20);
        EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 20);
        ASSERT_TRUE(t->rlock(20));
        EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 2020) << "locked: read anew";
        t->unlock();
        std::string grund;
        ASSERT_TRUE(u->commit(grund)) << grund;
        anderer(20, 20);
      }
    }
  }
}

// Records named ahead beyond what a unit keeps at most (and a snapshot) are
// read in blocks as the area comes to them, not one by one: 10,000 of
// them, every one gone to, in a few statements, with their values.
TEST_F(SetsTest, RecordsNamedBeyondWhatIsKeptAreReadInBlocks) {
  constexpr std::uint32_t kSaetze = 10000;
  fill(static_cast<int>(kSaetze));
  PgConnection c(settings_);
  std::unique_ptr<ServerTable> t = open(c);
  std::vector<std::uint32_t> nummern;
  for (std::uint32_t n = 1; n <= kSaetze; ++n) nummern.push_back(n);
  struct Fall {
    bool unit;
    std::vector<std::uint32_t> reihe;
  };
  // (named upwards, and downwards: a block holds the names after the one gone to)
  const std::vector<std::uint32_t> abwaerts(nummern.rbegin(), nummern.rend());
  for (const Fall& f : {Fall{true, nummern}, Fall{true, abwaerts}, Fall{false, nummern}}) {
    SCOPED_TRACE(std::string(f.unit ? "unit" : "snapshot") + (f.reihe.front() == 1 ? ", upwards" : ", downwards"));
    std::optional<Snapshot> s;
    std::optional<Unit> u;
    if (f.unit) u.emplace();
    else s.emplace();
    const std::uint64_t vorher = c.statements();
    t->willRead(f.reihe);
    for (std::uint32_t n : f.reihe) {
      t->goTo(n);
      ASSERT_DOUBLE_EQ(t->get(2).asDouble(), n * 1.0) << n;
    }
    // (the unit's begin and three blocks of 4,000)
    EXPECT_LE(c.statements() - vorher, 5u);
    if (u) {
      std::string grund;
      ASSERT_TRUE(u->commit(grund)) << grund;
    }
  }
}

// A walk the caller will come back to (keepWalk) keeps its rows, beyond
// what a unit keeps of other reads: going to its records again, or naming
// them ahead, reads nothing.  This holds in a read snapshot and, in a
// unit, under the area's table lock alone; what this connection writes on
// the way (the area itself, another area of the table) is read as
// written, and once the table lock is given up another clerk's write is
// seen.
TEST_F(SetsTest, AWalkKeptForLaterServesItsRecordsByNumberAsTheServerHasThem) {
  constexpr int kRows = 6000;  // (more than a unit keeps of other reads)
  fill(kRows);
  struct Fall {
    const char* name;
    bool snapshot, tableLock, kept;
  };
  for (const Fall& f : {Fall{"unit under the table lock", false, true, true}, Fall{"snapshot", true, false, true},
                        Fall{"unit without the table lock", false, false, false}}) {
    SCOPED_TRACE(f.name);
    PgConnection c(settings_);
    std::unique_ptr<ServerTable> t = open(c), other = open(c);
    if (f.tableLock) {
      ASSERT_TRUE(t->flock());
    }
    std::optional<Snapshot> s;
    std::optional<Unit> u;
    if (f.snapshot) s.emplace();
    else u.emplace();
    t->keepWalk();
    EXPECT_EQ(walk(*t), kRows);
    std::vector<std::uint32_t> alle;
    for (std::uint32_t n = kRows; n >= 1; --n) alle.push_back(n);
    const std::uint64_t vorher = c.statements();
    t->willRead(alle);
    for (std::uint32_t n : alle) {
      t->goTo(n);
      ASSERT_DOUBLE_EQ(t->get(2).asDouble(), n * 1.0) << n;
    }
    if (f.kept) {
      EXPECT_EQ(c.statements(), vorher) << "a record the walk read was read again";
    } else {
      EXPECT_GT(c.statements(), vorher) << "rows kept without the table lock";
    }
    if (f.snapshot) continue;
    // (written on the way: by the area, by another area of the table)
    t->goTo(7);
    t->put(2, Value(777.0));
    t->flush();
    ASSERT_TRUE(other->rlock(5));
    other->goTo(5);
    other->put(2, Value(555.0));
    other->unlock();
    for (const auto& [n, betrag] : std::vector<std::pair<std::uint32_t, double>>{{7, 777}, {5, 555}, {6, 6}}) {
      t->goTo(n);
      EXPECT_DOUBLE_EQ(t->get(2).asDouble(), betrag) << "record " << n;
    }
    if (f.tableLock) {
      t->unlock();  // (the table lock given up inside the unit)
      anderer(9, 999);
      t->goTo(9);
      EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 999) << "a kept row outlived the table lock";
    }
    u.reset();  // (taken back)
    if (f.tableLock) anderer(9, 9);
  }
}

// An order made on a table of 25,000 records computes their keys in blocks
// of 10,000 (a read and an UPDATE each), not of a few thousand, and walks
// in its order with every record.
TEST_F(SetsTest, AnOrderOfManyRecordsIsMadeInLargeBlocks) {
  constexpr int kRows = 25000;
  direkt(kRows, "(g * 7919) % 30011");
  PgConnection c(settings_);
  std::unique_ptr<ServerTable> t = open(c);
  const std::uint64_t vorher = c.statements();
  EXPECT_EQ(t->addOrder({"PBETRAG", "STR(BETRAG, 10, 2)"}), 2);
  // (the first record, the lock, the column, three blocks read and
  // written, the column made mandatory, its index, the catalogue)
  EXPECT_LE(c.statements() - vorher, 15u);
  t->setOrder(2);
  int n = 0;
  double vor = -1;
  for (t->goTop(); !t->eof(); t->skip(), ++n) {
    const double b = t->get(2).asDouble();
    ASSERT_LE(vor, b) << "record " << t->recno();
    vor = b;
  }
  EXPECT_EQ(n, kRows);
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
  direkt(kRows, "g % 1000");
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

// A unit's appends go in blocks, their columns sent as arrays: each value
// (quotes, backslashes, braces, commas, a code-page character, blanks that
// are NULL, a memo over lines, a negative amount, dates and logicals, the
// keys' bytes) is stored as a single append outside a unit stores it.
// A unit's queued appends go when a statement names their table or its
// catalogue, not when it reads a table of the same name in another schema
// (the next period's totals beside the period's): those rows stay queued,
// and both tables end as written.
TEST_F(SetsTest, AReadOfTheSameNameInAnotherSchemaLeavesTheQueuedRows) {
  const std::string anderes = schema_ + "_b";
  conn_->exec("CREATE SCHEMA " + anderes, "test");
  struct Weg {
    PgConnection& c;
    std::string schema;
    ~Weg() {
      try {
        c.exec("DROP SCHEMA IF EXISTS " + schema + " CASCADE", "test");
      } catch (...) {
      }
    }
  } weg{*conn_, anderes};
  ServerTable::create(*conn_, "POSTEN", {{"KEY", 'C', 10, 0}, {"BETRAG", 'N', 10, 2}}, {{"PKEY", "KEY"}}, nullptr,
                      nullptr, anderes);
  PgConnection c(settings_);
  std::unique_ptr<ServerTable> t = open(c);
  std::unique_ptr<ServerTable> b = ServerTable::open(c, "POSTEN", anderes);
  const std::string name = ServerTable::qualified(c, schema_, "POSTEN");
  {
    Unit u;
    for (int i = 1; i <= 3; ++i) t->appendFilled({{1, Value(keyOf(i))}, {2, Value(1.0 * i)}});
    ASSERT_NE(c.queued(name), nullptr);
    b->appendFilled({{1, Value(keyOf(9))}, {2, Value(9.0)}});
    b->goTop();
    EXPECT_EQ(b->lastRec(), 1u);
    const PgConnection::QueuedRows* q = c.queued(name);
    ASSERT_NE(q, nullptr) << "the rows went with the other schema's read";
    EXPECT_EQ(q->inserts.size(), 2u);
    // a read of the table itself meets its rows
    t->goTop();
    EXPECT_EQ(t->lastRec(), 3u);
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  EXPECT_EQ(stand(), "3/3");
}

TEST_F(SetsTest, BlocksStoreEveryValueAsSingleAppendsDo) {
  const table::Structure felder = {{"NAME", 'C', 12, 0}, {"BETRAG", 'N', 10, 2}, {"DATUM", 'D', 8, 0},
                                   {"OK", 'L', 1, 0}, {"NOTIZ", 'M', 10, 0}};
  const std::vector<OrderDef> orders = {{"XNAME", "NAME"}, {"XBETRAG", "DESCEND(BETRAG)"}};
  const std::vector<std::vector<std::pair<int, Value>>> zeilen = {
      {{1, Value("erste")}},
      {{1, Value("a\"b")}, {2, Value(-1.5)}, {3, Value::date(2460000)}, {4, Value(true)}},
      {{1, Value("c\\d{e},f")}, {2, Value(0.0)}, {4, Value(false)}, {5, Value::memo("zwei\r\nZeilen \"x\"")}},
      {{1, Value(std::string("M\x81ller"))}, {2, Value(99999.99)}},
      {{1, Value(" NULL ")}, {5, Value::memo("")}},
      {},
  };
  std::string stand[2];
  for (int imUnit = 0; imUnit < 2; ++imUnit) {
    const std::string name = imUnit ? "IMUNIT" : "EINZELN";
    ServerTable::create(*conn_, name, felder, orders, nullptr, nullptr, schema_);
    std::unique_ptr<ServerTable> t = ServerTable::open(*conn_, name, schema_);
    std::optional<Unit> u;
    if (imUnit) u.emplace();
    const std::uint64_t vorher = conn_->statements();
    for (const auto& z : zeilen) t->appendFilled(z);
    if (u) {
      std::string grund;
      ASSERT_TRUE(u->commit(grund)) << grund;
      EXPECT_LT(conn_->statements() - vorher, 5u);  // (in blocks: the first append, the block, the commit)
    }
    PgResult r = conn_->exec("SELECT string_agg((to_jsonb(t) - 'qx_recno')::text, E'\\n' ORDER BY qx_recno) FROM \"" +
                                 name + "\" t",
                             "test");
    stand[imUnit] = std::string(r.get(0, 0));
  }
  EXPECT_EQ(stand[1], stand[0]);
  EXPECT_NE(stand[0].find("zwei\\r\\nZeilen"), std::string::npos) << stand[0];
}

// The kill trials: a program killed before any statement of a unit that
// appends in blocks (QX_TEST_KILL_AT_STATEMENT, read once at its first
// statement, so each trial is a program of its own: this test program run
// again with the child's test alone, disabled in the usual runs) leaves
// nothing of the unit.
constexpr int kKillRows = 4500;  // (the first append, two full blocks and the rest at the commit)

// A child's run: the trial's table, the run in one unit, committed.
void killChild(const std::function<void(ServerTable&)>& run) {
  const char* schema = std::getenv("QX_SETS_KILL_SCHEMA");
  ASSERT_NE(schema, nullptr) << "run by the kill trials";
  PgConnection c(testing::clusterSettings());
  std::unique_ptr<ServerTable> t = ServerTable::open(c, "POSTEN", schema);
  Unit u;
  run(*t);
  std::string grund;
  ASSERT_TRUE(u.commit(grund)) << grund;
}

TEST(DISABLED_SetsKillChild, AppendsInBlocks) {
  killChild([](ServerTable& t) {
    for (int i = 1; i <= kKillRows; ++i) t.appendFilled({{1, Value(keyOf(i))}, {2, Value(1.0 * i)}});
  });
}

// The child of the kill trials below: record appends, each filled and
// given up, and every 1,000th a record of the five before rewritten (lock,
// change, give up), in one unit.
TEST(DISABLED_SetsKillChild, RecordAppendsAndRewrites) {
  killChild([](ServerTable& t) {
    for (int i = 1; i <= kKillRows; ++i) {
      neuerSatz(t, 100 + i, 1.0 * i);
      if (i % 1000 == 0) {
        const std::uint32_t r = static_cast<std::uint32_t>(i / 1000);
        t.goTo(r);
        ASSERT_TRUE(t.rlock(r));
        t.put(2, Value(t.get(2).asDouble() + 1000));
        t.unlock();
      }
    }
  });
}

// Runs the child test of that name killed before its statement 1, 2, ...
// until it runs through: each kill leaves the five records as they were
// (rows, count and amounts), the run through leaves `whole`; at least
// `atLeast` kills.
void SetsTest::killTrials(const char* child, const std::string& whole, int atLeast) {
  int trials = 0;
  for (int n = 1; n < 40; ++n) {
    const int rc = testing::killedAt(n, std::string("DISABLED_SetsKillChild.") + child, "QX_SETS_KILL_SCHEMA", schema_);
    ASSERT_NE(rc, -1) << "statement " << n;
    if (rc == 0) {
      EXPECT_EQ(stand() + " " + summe(), whole);
      break;
    }
    ASSERT_EQ(rc, 137) << "statement " << n;
    EXPECT_EQ(stand() + " " + summe(), "5/5 15.00") << "killed before statement " << n;
    ++trials;
  }
  EXPECT_GE(trials, atLeast);
}

TEST_F(SetsTest, AKillAtEveryStatementOfAUnitsBlocksLeavesTheUnitAbsent) {
  fill(5);
  // (BEGIN, the first append, two blocks, the rest with the count, COMMIT)
  const std::string alle = std::to_string(5 + kKillRows);
  killTrials("AppendsInBlocks", alle + "/" + alle + " " + std::to_string(15 + kKillRows * (kKillRows + 1) / 2) + ".00", 5);
}

// So with records appended one by one and rewritten: a kill at every one
// of the blocks' statements leaves nothing of the unit.
TEST_F(SetsTest, AKillAtEveryBlockOfRecordAppendsAndRewritesLeavesTheUnitAbsent) {
  fill(5);
  const std::string alle = std::to_string(5 + kKillRows);
  killTrials("RecordAppendsAndRewrites",
             alle + "/" + alle + " " + std::to_string(15 + 4000 + kKillRows * (kKillRows + 1) / 2) + ".00", 5);
}

}  // namespace
}  // namespace qx::server
