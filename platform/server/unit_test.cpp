// A unit of work on the server: the writes of one thread to tables of two
// folders (two schemas) between a unit's start and its commit are one
// server transaction; a unit left without commit, a killed client and a
// lost connection leave nothing of it; a nested unit takes back only its
// own; a refused statement spoils the unit.  Two clerks on one record lose
// no update: a record written inside a unit stays locked until the commit.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "platform/lang/value.h"
#include "platform/server/pg_testcluster.h"
#include "platform/server/server_table.h"
#include "platform/server/session.h"
#include "platform/server/unit.h"
#include "platform/table/error.h"
#include "platform/table/workarea.h"

namespace qx::server {
namespace {

using lang::Value;
using table::WorkArea;

// A text without its trailing blanks.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Runs f on a thread of its own (outside the calling thread's unit).
void elsewhere(const std::function<void()>& f) { std::thread(f).join(); }

class UnitTest : public testing::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    firma_ = "C:\\" + schema_ + "\\";
    periode_ = firma_ + "202403\\";
    session_ = std::make_shared<ServerSession>(settings_);
    installOpener(session_);
    table::dbeLoad("ADSDBE");
    session_->create(firma_ + "POSTEN.DBF", {{"NAME", 'C', 10, 0}, {"NUM", 'N', 8, 2}}, {{"PNAME", "UPPER(NAME)"}});
    session_->create(periode_ + "JOURNAL.DBF", {{"TEXT", 'C', 10, 0}, {"BETRAG", 'N', 10, 2}}, {{"JTEXT", "TEXT"}});
  }
  void TearDown() override {
    table::closeAll();
    installOpener(nullptr);
    session_.reset();
    try {
      PgConnection c(settings_);
      c.exec("DROP SCHEMA IF EXISTS " + schemaOf(firma_ + "X.DBF") + " CASCADE; DROP SCHEMA IF EXISTS " +
                 schemaOf(periode_ + "X.DBF") + " CASCADE",
             "test schema");
    } catch (...) {
    }
    ServerTest::TearDown();
  }
  // The rows of a table and its catalogue count, as another clerk reads
  // them now ("rows/count").
  // Can another clerk open the table alone now (given up at once)?
  bool alleinBeiAnderem(const std::string& pfad) {
    bool allein = false;
    elsewhere([&] {
      ServerSession andere(settings_);
      allein = andere.open(pfad, false, false) != nullptr;
    });
    return allein;
  }
  // The advisory locks the connection's session holds.
  static std::string sperrenDerSitzung(PgConnection& c) {
    PgResult r = c.exec("SELECT count(*)::text FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid()",
                        "test");
    return std::string(r.get(0, 0));
  }
  std::string stand(const std::string& path) {
    std::string s;
    elsewhere([&] {
      PgConnection c(settings_);
      const std::string t = ServerTable::qualified(c, schemaOf(path), tableOf(path));
      PgResult r = c.exec("SELECT (SELECT count(*) FROM " + t + ")::text || '/' || (SELECT reccount FROM " +
                              ServerTable::qualified(c, schemaOf(path), "qx_tables") + " WHERE tab = '" +
                              tableOf(path) + "')::text",
                          "test");
      s = std::string(r.get(0, 0));
    });
    return s;
  }
  // Appends a record to each table through work areas and fills it.
  void beide(const std::string& name, double betrag) {
    for (WorkArea* w : {posten_, journal_}) {
      table::AreaScope scope(w->number());
      ASSERT_TRUE(w->append(true));
      w->put(1, Value(name));
      w->put(2, Value(betrag));
      w->unlock();
    }
  }
  // Appends a journal record with the text and its own number as amount,
  // locked, written and unlocked.
  static void journalZeile(ServerTable& t, const std::string& text) {
    t.append();
    t.put(1, Value(text));
    t.put(2, Value(1.0 * t.recno()));
    t.unlock();
  }
  // Opens the tables with eight records, Anna to Hans (record n: amount n).
  void achtNamen() {
    oeffnen();
    const char* namen[] = {"Anna", "Bert", "Cora", "Dora", "Emil", "Fritz", "Gerd", "Hans"};
    for (int i = 0; i < 8; ++i) beide(namen[i], i + 1);
  }
  void oeffnen() {
    posten_ = table::useArea(true, "ADSDBE", firma_ + "POSTEN.DBF", "POSTEN", true);
    journal_ = table::useArea(true, "ADSDBE", periode_ + "JOURNAL.DBF", "JOURNAL", true);
    ASSERT_NE(posten_, nullptr);
    ASSERT_NE(journal_, nullptr);
  }

  std::string firma_, periode_;
  std::shared_ptr<ServerSession> session_;
  WorkArea* posten_ = nullptr;
  WorkArea* journal_ = nullptr;
};

TEST_F(UnitTest, TheWritesToTwoFoldersAreOneTransactionCommittedAtTheEnd) {
  oeffnen();
  {
    Unit u;
    beide("Erste", 10);
    // nothing is there for another clerk before the commit
    EXPECT_EQ(stand(firma_ + "POSTEN.DBF"), "0/0");
    EXPECT_EQ(stand(periode_ + "JOURNAL.DBF"), "0/0");
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
    EXPECT_EQ(stand(firma_ + "POSTEN.DBF"), "1/1");
    EXPECT_EQ(stand(periode_ + "JOURNAL.DBF"), "1/1");
    // the unit is over with its commit: what follows in its scope is
    // written on its own (before, it began a transaction never committed)
    beide("Danach", 15);
    EXPECT_EQ(stand(firma_ + "POSTEN.DBF"), "2/2");
    EXPECT_EQ(stand(periode_ + "JOURNAL.DBF"), "2/2");
  }
  {
    Unit u;
    beide("Zweite", 20);
  }  // left without commit
  EXPECT_EQ(stand(firma_ + "POSTEN.DBF"), "2/2");
  EXPECT_EQ(stand(periode_ + "JOURNAL.DBF"), "2/2");
  // the next append takes the number the one taken back had
  posten_->refresh();
  {
    table::AreaScope scope(posten_->number());
    ASSERT_TRUE(posten_->append(true));
    EXPECT_EQ(posten_->recno(), 3u);
    posten_->unlock();
  }
  EXPECT_EQ(stand(firma_ + "POSTEN.DBF"), "3/3");
}

TEST_F(UnitTest, ANestedUnitTakesBackOnlyItsOwnAndARefusedStatementSpoilsTheUnit) {
  oeffnen();
  {
    Unit aussen;
    beide("Aussen", 1);
    {
      Unit innen;
      beide("Innen", 2);
    }  // taken back
    {
      Unit innen;
      beide("Auch", 3);
      std::string grund;
      ASSERT_TRUE(innen.commit(grund)) << grund;
    }
    std::string grund;
    ASSERT_TRUE(aussen.commit(grund)) << grund;
  }
  EXPECT_EQ(stand(firma_ + "POSTEN.DBF"), "2/2");
  EXPECT_EQ(stand(periode_ + "JOURNAL.DBF"), "2/2");
  {
    EXPECT_FALSE(Unit::spoiled());
    Unit u;
    beide("Dritte", 4);
    EXPECT_FALSE(Unit::spoiled());
    // a statement the server refuses: the unit is spoiled, what follows is
    // refused unsent, and the commit takes back everything
    PgConnection& c = *session_->threadConnection(firma_ + "POSTEN.DBF");
    EXPECT_THROW(c.exec("SELECT 1/0", "test"), table::TableError);
    EXPECT_TRUE(Unit::spoiled());
    const std::uint64_t vorher = c.roundTrips();
    EXPECT_THROW(c.exec("SELECT 1", "test"), table::TableError);
    EXPECT_EQ(c.roundTrips(), vorher);
    std::string grund;
    EXPECT_FALSE(u.commit(grund));
    EXPECT_NE(grund.find("division by zero"), std::string::npos) << grund;
    EXPECT_FALSE(Unit::spoiled());
  }
  EXPECT_EQ(stand(firma_ + "POSTEN.DBF"), "2/2");
  EXPECT_EQ(stand(periode_ + "JOURNAL.DBF"), "2/2");
}

// A clerk's program killed inside its unit (its child process ending as by
// kill -9 after every write of the unit but before the commit), and a clerk
// whose connection the server ends inside the unit: nothing of the unit
// stays, in either folder.
TEST_F(UnitTest, AKilledClientOrALostConnectionLeavesNothingOfTheUnit) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // (the child's own session: a connection is not shared across fork)
    auto s = std::make_shared<ServerSession>(settings_);
    installOpener(s);
    oeffnen();
    Unit u;
    beide("Kind", 5);
    beide("Kind2", 6);
    std::_Exit(137);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 137);
  EXPECT_EQ(stand(firma_ + "POSTEN.DBF"), "0/0");
  EXPECT_EQ(stand(periode_ + "JOURNAL.DBF"), "0/0");

  oeffnen();
  {
    Unit u;
    beide("Verloren", 7);
    const std::string pidText = std::to_string(session_->threadConnection(firma_ + "X.DBF")->backendPid());
    elsewhere([&] {
      PgConnection c(settings_);
      c.exec("SELECT pg_terminate_backend($1::integer)", {{pidText}}, "test");
    });
    std::string grund;
    EXPECT_FALSE(u.commit(grund));
    EXPECT_FALSE(grund.empty());
  }
  EXPECT_EQ(stand(firma_ + "POSTEN.DBF"), "0/0");
  EXPECT_EQ(stand(periode_ + "JOURNAL.DBF"), "0/0");
}

// Two clerks (two connections, each on a thread of its own) add to one
// record in turn, each inside a unit: lock, read, write, release, commit.
// The record written stays locked until the writer's commit, so the other
// clerk's lock is refused until then and reads the committed value after:
// no update is lost.
TEST_F(UnitTest, TwoClerksOnOneRecordLoseNoUpdate) {
  oeffnen();
  {
    table::AreaScope scope(posten_->number());
    ASSERT_TRUE(posten_->append(true));
    posten_->put(1, Value("Konto"));
    posten_->put(2, Value(0.0));
    posten_->unlock();
  }
  const std::string schema = schemaOf(firma_ + "X.DBF");
  // the first clerk's write is sent and released, not committed
  PgConnection a(settings_);
  std::unique_ptr<ServerTable> ta = ServerTable::open(a, "POSTEN", schema);
  Unit u;
  ASSERT_TRUE(ta->rlock(1));
  ta->goTo(1);
  ta->put(2, Value(5.0));
  ta->unlock();
  EXPECT_TRUE(ta->lockList().empty());
  bool gesperrt = true;
  elsewhere([&] {
    PgConnection b(settings_);
    std::unique_ptr<ServerTable> tb = ServerTable::open(b, "POSTEN", schema);
    gesperrt = !tb->rlock(1);
  });
  EXPECT_TRUE(gesperrt) << "the record is locked until the first clerk's commit";
  std::string grund;
  ASSERT_TRUE(u.commit(grund)) << grund;

  // then both clerks in turn, many times
  constexpr int kMal = 200;
  auto clerk = [&] {
    PgConnection c(settings_);
    std::unique_ptr<ServerTable> t = ServerTable::open(c, "POSTEN", schema);
    for (int i = 0; i < kMal; ++i) {
      Unit unit;
      while (!t->rlock(1)) std::this_thread::yield();
      t->goTo(1);
      t->put(2, Value(t->get(2).asDouble() + 1));
      t->unlock();
      std::string g;
      ASSERT_TRUE(unit.commit(g)) << g;
    }
  };
  std::thread eins(clerk), zwei(clerk);
  eins.join();
  zwei.join();
  PgConnection c(settings_);
  std::unique_ptr<ServerTable> t = ServerTable::open(c, "POSTEN", schema);
  t->goTo(1);
  EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 5.0 + 2 * kMal);
}

// Inside a unit a read of a table the unit has neither written nor locked
// is made once: the same seek, the same record and the count again cost no
// round trip.  Locking a record reads it from the server, so another
// clerk's committed write is seen; from then on, and after an own write,
// that record's reads go to the server (the unit sees its own writes).
// The next unit reads afresh, and so does every read outside a unit.
TEST_F(UnitTest, AUnitReadsATableOnceAndALockedRecordFreshFromTheServer) {
  oeffnen();
  beide("Anna", 1);
  beide("Bert", 2);
  const std::string schema = schemaOf(firma_ + "X.DBF");
  PgConnection a(settings_);
  std::unique_ptr<ServerTable> t = ServerTable::open(a, "POSTEN", schema);
  auto anderer = [&](std::uint32_t nr, double wert) {
    elsewhere([&] {
      PgConnection b(settings_);
      std::unique_ptr<ServerTable> tb = ServerTable::open(b, "POSTEN", schema);
      ASSERT_TRUE(tb->rlock(nr));
      tb->goTo(nr);
      tb->put(2, Value(wert));
      tb->unlock();
    });
  };
  {
    // (the lock's statement prepared on the connection: a round trip of its own, once)
    std::unique_ptr<ServerTable> t2 = ServerTable::open(a, "POSTEN", schema);
    ASSERT_TRUE(t2->rlock(1));
    t2->unlock();
  }
  {
    Unit u;
    std::uint64_t vorher = 0;
    // (the first round reads, the second seeks from another place)
    for (int i = 0; i < 5; ++i) {
      if (i == 2) vorher = a.roundTrips();
      ASSERT_TRUE(t->seek(Value("BERT")));
      EXPECT_EQ(t->recno(), 2u);
      t->goTo(1);
      EXPECT_EQ(trimmed(t->get(1).text()), "Anna");
      EXPECT_EQ(t->lastRec(), 2u);
    }
    EXPECT_EQ(a.roundTrips(), vorher) << "the repeated reads were answered from the unit's rows";
    // another clerk changes record 2: locked, it is read as committed, in one round trip
    anderer(2, 20);
    t->goTo(2);
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 2) << "unlocked, the unit's row as it read it";
    const std::uint64_t vorSperre = a.roundTrips();
    ASSERT_TRUE(t->rlock(2));
    EXPECT_EQ(a.roundTrips(), vorSperre + 1);
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 20);
    // the unit's own write is what its reads show
    t->put(2, Value(21.0));
    t->flush();
    ASSERT_TRUE(t->seek(Value("BERT")));
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 21);
    t->goTo(1);
    t->goTo(2);
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 21);
    t->unlock();
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  // the next unit and a read outside one see what others committed since
  anderer(1, 10);
  {
    Unit u;
    t->goTo(1);
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 10);
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  anderer(1, 11);
  t->goTo(1);
  EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 11);
  ASSERT_TRUE(t->seek(Value("BERT")));
  EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 21);
  // a look for a record under the creation lock sees another clerk's
  // append made after the unit first looked
  {
    Unit u;
    EXPECT_FALSE(t->seek(Value("CARL")));
    elsewhere([&] {
      PgConnection b(settings_);
      std::unique_ptr<ServerTable> tb = ServerTable::open(b, "POSTEN", schema);
      tb->appendFilled({{1, Value("Carl")}});
    });
    EXPECT_FALSE(t->seek(Value("CARL"))) << "unlocked, the unit's look as it made it";
    t->creationLock();
    EXPECT_TRUE(t->seek(Value("CARL")));
    EXPECT_EQ(t->recno(), 3u);
    t->creationUnlock();
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
}

// Appends of whole records inside a unit, after its first, are sent
// without waiting (their numbers follow the count, which is the unit's):
// a run of them costs one round trip more than its first, and after the
// commit they are there in order.  A nested unit taken back takes its
// appends and their count back.  One the server refuses spoils the unit:
// its commit fails and nothing of it stays.
TEST_F(UnitTest, AppendsInAUnitAreSentAheadAndARefusedOneSpoilsTheUnit) {
  const std::string schema = schemaOf(periode_ + "X.DBF");
  PgConnection a(settings_);
  std::unique_ptr<ServerTable> t = ServerTable::open(a, "JOURNAL", schema);
  constexpr int kZeilen = 100;
  {
    Unit u;
    EXPECT_EQ(t->appendFilled({{1, Value("Z1")}, {2, Value(1.0)}}), 1u);
    const std::uint64_t vorher = a.roundTrips();
    for (int i = 2; i <= kZeilen; ++i)
      EXPECT_EQ(t->appendFilled({{1, Value("Z" + std::to_string(i))}, {2, Value(i * 1.0)}}), static_cast<std::uint32_t>(i));
    EXPECT_EQ(t->lastRec(), static_cast<std::uint32_t>(kZeilen));
    {
      Unit innen;
      EXPECT_EQ(t->appendFilled({{1, Value("weg")}}), static_cast<std::uint32_t>(kZeilen + 1));
    }
    EXPECT_EQ(t->lastRec(), static_cast<std::uint32_t>(kZeilen));
    EXPECT_LE(a.roundTrips(), vorher + 4);
    EXPECT_EQ(stand(periode_ + "JOURNAL.DBF"), "0/0") << "nothing is seen before the commit";
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  EXPECT_EQ(stand(periode_ + "JOURNAL.DBF"), std::to_string(kZeilen) + "/" + std::to_string(kZeilen));
  for (std::uint32_t n : {1u, 50u, 100u}) {
    t->goTo(n);
    EXPECT_EQ(trimmed(t->get(1).text()), "Z" + std::to_string(n));
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), n * 1.0);
  }
  // a record the server refuses, sent ahead between two others
  {
    std::unique_ptr<PgConnection> b = std::make_unique<PgConnection>(settings_);
    b->exec("ALTER TABLE " + ServerTable::qualified(*b, schema, "JOURNAL") + " ADD CONSTRAINT kein_boese CHECK (rtrim(\"TEXT\") <> 'BOESE')",
            "test");
  }
  {
    Unit u;
    t->appendFilled({{1, Value("gut")}});
    bool abgelehnt = false;
    try {
      t->appendFilled({{1, Value("BOESE")}});
      t->appendFilled({{1, Value("auch gut")}});
      t->goTo(1);
      t->lastRec();
      t->goTo(2);
      t->seek(Value("Z"));
    } catch (const table::TableError& e) {
      abgelehnt = true;
      EXPECT_NE(std::string(e.what()).find("APPEND JOURNAL"), std::string::npos) << e.what();
    }
    std::string grund;
    EXPECT_FALSE(u.commit(grund));
    EXPECT_TRUE(abgelehnt || !grund.empty());
    EXPECT_NE(grund.find("JOURNAL"), std::string::npos) << grund;
  }
  EXPECT_EQ(stand(periode_ + "JOURNAL.DBF"), std::to_string(kZeilen) + "/" + std::to_string(kZeilen));
  // and the connection works on
  {
    Unit u;
    EXPECT_EQ(t->appendFilled({{1, Value("danach")}}), static_cast<std::uint32_t>(kZeilen + 1));
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  EXPECT_EQ(stand(periode_ + "JOURNAL.DBF"), std::to_string(kZeilen + 1) + "/" + std::to_string(kZeilen + 1));
}

// Inside a unit the write of a locked record that gives its lock up
// (unlock) is sent without waiting: a run of "lock, change, unlock" costs
// the lock's round trip a record.  One the server refuses spoils the unit:
// nothing of it stays, and once it has ended the records are free for
// another clerk (the area holds no lock any more), whether the refusal
// came with a later statement or with the commit.
TEST_F(UnitTest, ReleasingWritesInAUnitAreSentAheadAndARefusedOneLeavesNoLock) {
  oeffnen();
  constexpr std::uint32_t kSaetze = 20;
  for (std::uint32_t i = 1; i <= kSaetze; ++i) beide("N" + std::to_string(i), i);
  const std::string schema = schemaOf(firma_ + "X.DBF");
  PgConnection a(settings_);
  std::unique_ptr<ServerTable> t = ServerTable::open(a, "POSTEN", schema);
  auto aendern = [&](std::uint32_t n, const std::string& text) {
    t->goTo(n);
    ASSERT_TRUE(t->rlock(n));
    t->put(1, Value(text));
    t->put(2, Value(n * 1.5));
    t->unlock();
  };
  {
    Unit u;
    aendern(1, "M1");  // (the statements prepared: round trips of their own, once)
    const std::uint64_t vorher = a.roundTrips();
    for (std::uint32_t n = 2; n <= kSaetze; ++n) aendern(n, "M" + std::to_string(n));
    EXPECT_LE(a.roundTrips(), vorher + 2 * (kSaetze - 1)) << "the writes went with the next reads";
    // the record written is the unit's until its end: going to it again
    // reads nothing, and it is what the server holds
    t->goTo(1);
    aendern(5, "M5");
    t->goTo(4);
    const std::uint64_t vorGehen = a.roundTrips();
    t->goTo(5);
    EXPECT_EQ(a.roundTrips(), vorGehen);
    EXPECT_EQ(trimmed(t->get(1).text()), "M5");
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 7.5);
    const std::string behalten(t->recordBytes(), 19);
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
    t->goTo(4);
    t->goTo(5);
    EXPECT_EQ(std::string(t->recordBytes(), 19), behalten);
  }
  for (std::uint32_t n : {1u, 10u, kSaetze}) {
    t->goTo(n);
    EXPECT_EQ(trimmed(t->get(1).text()), "M" + std::to_string(n));
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), n * 1.5);
  }
  {
    PgConnection b(settings_);
    b.exec("ALTER TABLE " + ServerTable::qualified(b, schema, "POSTEN") +
               " ADD CONSTRAINT kein_boese CHECK (rtrim(\"NAME\") <> 'BOESE')",
           "test");
  }
  for (const bool mitCommit : {false, true}) {
    SCOPED_TRACE(mitCommit ? "refused at the commit" : "refused at the next read");
    {
      Unit u;
      bool abgelehnt = false;
      try {
        aendern(1, "gut");
        aendern(2, "BOESE");
        if (!mitCommit) aendern(3, "auch gut");
      } catch (const table::TableError& e) {
        abgelehnt = true;
        EXPECT_NE(std::string(e.what()).find("WRITE POSTEN"), std::string::npos) << e.what();
      }
      EXPECT_EQ(abgelehnt, !mitCommit);
      std::string grund;
      EXPECT_FALSE(u.commit(grund));
      EXPECT_TRUE(abgelehnt || grund.find("POSTEN") != std::string::npos) << grund;
    }
    EXPECT_TRUE(t->lockList().empty());
    elsewhere([&] {
      PgConnection b(settings_);
      std::unique_ptr<ServerTable> tb = ServerTable::open(b, "POSTEN", schema);
      for (std::uint32_t n : {1u, 2u, 3u}) {
        EXPECT_TRUE(tb->rlock(n)) << "record " << n << " is free";
        tb->goTo(n);
        EXPECT_EQ(trimmed(tb->get(1).text()), "M" + std::to_string(n)) << "nothing of the unit stays";
      }
      tb->unlock();
    });
  }
}

// Inside a unit the table's count comes with the unit's reads of it and
// with its creation lock (as the server stands once the lock is had): the
// look for the end after either costs no round trip.
TEST_F(UnitTest, AUnitsCountComesWithItsReadsAndWithTheCreationLock) {
  oeffnen();
  beide("Anna", 1);
  beide("Bert", 2);
  const std::string schema = schemaOf(firma_ + "X.DBF");
  PgConnection a(settings_);
  std::unique_ptr<ServerTable> t = ServerTable::open(a, "POSTEN", schema);
  auto einheit = [&](bool messen) {
    Unit u;
    t->goTo(2);
    std::uint64_t vorher = a.roundTrips();
    const std::uint32_t zahl = t->lastRec();
    if (messen) {
      EXPECT_EQ(zahl, 2u);
      EXPECT_EQ(a.roundTrips(), vorher) << "the count came with the read";
    }
    // another clerk appends; the creation lock brings the count as it now is
    if (messen)
      elsewhere([&] {
        PgConnection b(settings_);
        std::unique_ptr<ServerTable> tb = ServerTable::open(b, "POSTEN", schema);
        tb->appendFilled({{1, Value("Cora")}});
      });
    vorher = a.roundTrips();
    t->creationLock();
    const std::uint32_t ende = t->lastRec();
    if (messen) {
      EXPECT_EQ(ende, 3u);
      EXPECT_EQ(a.roundTrips(), vorher + 1) << "the lock and the count in one round trip";
    }
    t->creationUnlock();
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  };
  einheit(false);  // (the statements prepared: round trips of their own, once)
  einheit(true);
}

// Inside a unit a record locked or written in place drops only the kept
// reads that hold it, for every area of the table on the connection; a
// write that moves a record in an order drops those too and those its new
// place lies in: a kept read never lacks the unit's own changes.
TEST_F(UnitTest, AUnitsOwnChangesDropTheKeptReadsTheyConcern) {
  achtNamen();
  const std::string schema = schemaOf(firma_ + "X.DBF");
  PgConnection a(settings_);
  std::unique_ptr<ServerTable> t = ServerTable::open(a, "POSTEN", schema);
  std::unique_ptr<ServerTable> t2 = ServerTable::open(a, "POSTEN", schema);
  auto aendern = [&](ServerTable& x, std::uint32_t n, int feld, const Value& v) {
    x.goTo(n);
    ASSERT_TRUE(x.rlock(n));
    x.put(feld, v);
    x.unlock();
  };
  {
    Unit u;  // (the statements prepared: round trips of their own, once)
    ASSERT_TRUE(t->seek(Value("ANNA")));
    aendern(*t, 1, 2, Value(1.0));
    aendern(*t2, 8, 2, Value(8.0));
    ASSERT_TRUE(t->seek(Value("HANS")));
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  {
    Unit u;
    ASSERT_TRUE(t->seek(Value("ANNA")));
    ASSERT_TRUE(t->seek(Value("HANS")));
    const std::uint64_t vorher = a.roundTrips();
    aendern(*t, 1, 2, Value(10.0));
    ASSERT_TRUE(t->seek(Value("HANS")));
    EXPECT_EQ(a.roundTrips(), vorher + 1) << "the lock's trip only: the kept read of another record stays";
    ASSERT_TRUE(t->seek(Value("ANNA")));
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 10) << "the record written is read again";
    EXPECT_EQ(a.roundTrips(), vorher + 2);
    // another area of the connection writes Hans: this area's kept read of it goes
    aendern(*t2, 8, 2, Value(80.0));
    ASSERT_TRUE(t->seek(Value("HANS")));
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 80);
    // Bert renamed Gustav lands between Gerd and Hans: the kept read from
    // Gerd, which spans that place, goes
    ASSERT_TRUE(t->seek(Value("GERD")));
    aendern(*t, 2, 1, Value("Gustav"));
    ASSERT_TRUE(t->seek(Value("GERD")));
    t->skip(1);
    ASSERT_FALSE(t->eof());
    EXPECT_EQ(trimmed(t->get(1).text()), "Gustav");
    EXPECT_FALSE(t->seek(Value("BERT")));
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
}

// A record the unit moves in an order (a key changed, its mark as it was)
// drops the kept reads that hold it or whose span its new place lies in,
// in every area of the table, and no others: after each move of a series
// (into the span of a kept seek, out of one, past the end, onto a key
// another record has, by a write sent ahead and by one queued), the seeks
// and walks of both areas of the connection find exactly the records the
// table holds in that order, and the reads of spans the move did not reach
// cost no round trip.
TEST_F(UnitTest, ARecordMovedInAnOrderKeepsTheKeptReadsOfTheOtherRecords) {
  achtNamen();
  const std::string schema = schemaOf(firma_ + "X.DBF");
  PgConnection a(settings_);
  std::unique_ptr<ServerTable> t = ServerTable::open(a, "POSTEN", schema);
  std::unique_ptr<ServerTable> t2 = ServerTable::open(a, "POSTEN", schema);
  // the table as the order has it: (key, record number)
  std::set<std::pair<std::string, std::uint32_t>> ordnung;
  std::map<std::uint32_t, std::string> namen;
  auto schluessel = [](std::string n) {
    for (char& ch : n) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return n + std::string(10 - n.size(), ' ');
  };
  {
    const char* anfang[] = {"Anna", "Bert", "Cora", "Dora", "Emil", "Fritz", "Gerd", "Hans"};
    for (std::uint32_t i = 0; i < 8; ++i) {
      namen[i + 1] = anfang[i];
      ordnung.insert({schluessel(anfang[i]), i + 1});
    }
  }
  // (sent ahead: the releasing write; queued: a flush before the unlock)
  auto umbenennen = [&](ServerTable& x, std::uint32_t n, const std::string& name, bool vorab) {
    x.goTo(n);
    ASSERT_TRUE(x.rlock(n));
    x.put(1, Value(name));
    if (!vorab) x.flush();
    x.unlock();
    ordnung.erase({schluessel(namen[n]), n});
    namen[n] = name;
    ordnung.insert({schluessel(name), n});
  };
  // Each key sought softly in either area and walked three records on,
  // against the order's records from the first key not below it.
  const char* proben[] = {"A", "AARON", "ANNA", "B", "BERTA", "CORA", "DORA", "E", "FRITZ", "GERD", "GERT", "H", "HUGO", "Z"};
  auto pruefen = [&](const std::string& wann) {
    for (ServerTable* x : {t.get(), t2.get()})
      for (const char* p : proben) {
        SCOPED_TRACE(wann + ", " + p + (x == t.get() ? " (t)" : " (t2)"));
        std::string k = p;
        auto soll = ordnung.lower_bound({k, 0});
        const bool gefunden = x->seek(Value(p), true);
        EXPECT_EQ(gefunden, soll != ordnung.end() && soll->first.compare(0, k.size(), k) == 0);
        for (int i = 0; i < 4; ++i, ++soll) {
          if (soll == ordnung.end()) {
            EXPECT_TRUE(x->eof());
            break;
          }
          ASSERT_FALSE(x->eof());
          EXPECT_EQ(x->recno(), soll->second);
          EXPECT_EQ(trimmed(x->get(1).text()), namen[soll->second]);
          x->skip(1);
        }
      }
  };
  {
    Unit u;
    umbenennen(*t, 4, "Dora", true);  // (the statements prepared once)
    umbenennen(*t, 4, "Dora", false);
    // (each area away from the top first: an open stands there with the
    // first rows ahead, which would answer these seeks without a read)
    t->goTo(8);
    t2->goTo(8);
    ASSERT_TRUE(t->seek(Value("GERD")));   // (Gerd and Hans: to the end)
    ASSERT_TRUE(t2->seek(Value("EMIL")));  // (Emil to Hans)
    ASSERT_TRUE(t->seek(Value("ANNA")));   // (Anna to Dora)
    // Bert, in the kept read from Anna, moves before Anna: that read goes,
    // those from Emil and Gerd stay, in both areas
    umbenennen(*t, 2, "Aaron", true);
    const std::uint64_t vorher = a.roundTrips();
    ASSERT_TRUE(t->seek(Value("GERD")));
    EXPECT_EQ(t->recno(), 7u);
    ASSERT_TRUE(t2->seek(Value("EMIL")));
    EXPECT_EQ(t2->recno(), 5u);
    EXPECT_EQ(a.roundTrips(), vorher) << "the kept reads the move did not reach answered";
    ASSERT_TRUE(t->seek(Value("ANNA")));
    EXPECT_EQ(t->recno(), 1u);
    EXPECT_EQ(a.roundTrips(), vorher + 1) << "the read that held the record was made again";
    pruefen("Bert to Aaron");
    struct Zug {
      std::uint32_t satz;
      const char* name;
      bool vorab;
    };
    const Zug zuege[] = {{1, "Zora", false}, {5, "Berta", true}, {8, "Cora", false}, {3, "Hugo", true},
                         {6, "A", false},    {7, "Gert", true},  {1, "Anna", true},  {4, "Zz", false}};
    for (const Zug& z : zuege) {
      umbenennen(z.satz % 2 ? *t : *t2, z.satz, z.name, z.vorab);
      pruefen(std::to_string(z.satz) + " to " + z.name);
    }
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  // and the table on the server is the one the checks expected
  elsewhere([&] {
    PgConnection b(settings_);
    std::unique_ptr<ServerTable> x = ServerTable::open(b, "POSTEN", schema);
    auto soll = ordnung.begin();
    for (x->goTop(); !x->eof(); x->skip(1), ++soll) {
      ASSERT_NE(soll, ordnung.end());
      EXPECT_EQ(x->recno(), soll->second);
    }
    EXPECT_EQ(soll, ordnung.end());
  });
}

// Inside a unit a seek's kept read answers later seeks of the keys it
// covers (from its key to its last row, or to the end when it got fewer
// rows than it asked for); a key beyond them is read from the server.
TEST_F(UnitTest, AKeptSeekAnswersTheSeeksOfTheKeysItCovers) {
  achtNamen();
  const std::string schema = schemaOf(firma_ + "X.DBF");
  PgConnection a(settings_);
  std::unique_ptr<ServerTable> t = ServerTable::open(a, "POSTEN", schema);
  {
    Unit u;
    ASSERT_TRUE(t->seek(Value("ANNA")));  // (Anna to Dora)
    ASSERT_TRUE(t->seek(Value("GERD")));  // (Gerd and Hans: to the end)
    t->goTo(5);
    const std::uint64_t vorher = a.roundTrips();
    ASSERT_TRUE(t->seek(Value("CORA")));
    EXPECT_EQ(t->recno(), 3u);
    t->skip(1);
    EXPECT_EQ(trimmed(t->get(1).text()), "Dora");
    t->goTo(5);
    EXPECT_FALSE(t->seek(Value("BERTA")));
    EXPECT_TRUE(t->eof());
    EXPECT_FALSE(t->seek(Value("BERTA"), true));
    EXPECT_EQ(t->recno(), 3u) << "soft: on the next key";
    ASSERT_TRUE(t->seek(Value("HANS")));
    EXPECT_EQ(t->recno(), 8u);
    EXPECT_FALSE(t->seek(Value("ZORA")));
    EXPECT_EQ(a.roundTrips(), vorher) << "answered by the kept seeks";
    ASSERT_TRUE(t->seek(Value("EMIL")));
    EXPECT_EQ(t->recno(), 5u);
    EXPECT_EQ(a.roundTrips(), vorher + 1) << "beyond the kept seeks: read";
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
}

// Inside a unit the seeks a caller names beforehand (willSeek) and a
// record count go to the server together in one round trip, for two
// tables of two folders alike, and the seeks that follow are answered from
// them (hits, a miss, a soft seek); a key not named is read as before.
// A hint outside a unit does nothing.
TEST_F(UnitTest, HintedSeeksOfTwoTablesGoInOneRoundTrip) {
  achtNamen();
  PgConnection a(settings_);
  std::unique_ptr<ServerTable> p = ServerTable::open(a, "POSTEN", schemaOf(firma_ + "X.DBF"));
  std::unique_ptr<ServerTable> j = ServerTable::open(a, "JOURNAL", schemaOf(periode_ + "X.DBF"));
  for (int runde = 0; runde < 2; ++runde) {  // (the first prepares the statements)
    SCOPED_TRACE(runde);
    p->willSeek(1, {Value("ANNA")});  // (outside a unit: nothing)
    p->goTo(5);  // (no rows read ahead to answer the seeks)
    j->goTo(5);
    Unit u;
    const std::uint64_t vorher = a.roundTrips();
    p->willSeek(1, {Value("CORA"), Value("HANS"), Value("BERTA")});
    j->willSeek(1, {Value("Emil")});
    j->willSeek(0, {});
    EXPECT_EQ(a.roundTrips(), vorher) << "a hint sends nothing by itself";
    ASSERT_TRUE(p->seek(Value("CORA")));
    EXPECT_EQ(p->recno(), 3u);
    const std::uint64_t eine = a.roundTrips();
    ASSERT_TRUE(p->seek(Value("HANS")));
    EXPECT_EQ(p->recno(), 8u);
    EXPECT_FALSE(p->seek(Value("BERTA")));
    EXPECT_TRUE(p->eof());
    EXPECT_FALSE(p->seek(Value("BERTA"), true));
    EXPECT_EQ(p->recno(), 3u) << "soft: on the next key";
    ASSERT_TRUE(j->seek(Value("Emil")));
    EXPECT_EQ(j->recno(), 5u);
    EXPECT_EQ(j->lastRec(), 8u);
    if (runde == 1) {
      EXPECT_EQ(eine, vorher + 1);
      EXPECT_EQ(a.roundTrips(), eine) << "answered by the hinted reads";
    }
    const std::uint64_t danach = a.roundTrips();
    ASSERT_TRUE(p->seek(Value("ANNA")));
    EXPECT_EQ(a.roundTrips(), danach + 1) << "not named (nor named outside the unit): read";
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
}

// Many keys named at once, more than the connection queues reads, are
// read in one statement in one round trip, and each seek after it is
// answered as the seek alone answers it: a key there, a key between two
// (not found, soft on the next), a key beyond the last.
TEST_F(UnitTest, ManyHintedSeeksAreReadInOneStatement) {
  const std::string schema = schemaOf(firma_ + "X.DBF");
  PgConnection a(settings_);
  std::unique_ptr<ServerTable> t = ServerTable::open(a, "POSTEN", schema);
  {
    Unit u;
    for (int i = 0; i < 150; ++i) t->appendFilled({{1, Value("N" + std::to_string(1000 + 2 * i))}, {2, Value(i * 1.0)}});
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  std::vector<Value> keys;
  for (int i = 0; i < 90; ++i) keys.emplace_back("N" + std::to_string(1000 + 3 * i));  // (every other one there)
  keys.emplace_back("ZZZ");
  auto suchen = [&](bool soft) {
    std::vector<std::string> out;
    for (const Value& k : keys) {
      const bool da = t->seek(k, soft);
      out.push_back(k.text() + (da ? " da " : " - ") + (t->eof() ? std::string("eof") : std::to_string(t->recno())));
    }
    return out;
  };
  std::vector<std::string> allein, weich;
  {
    Unit u;
    allein = suchen(false);
    weich = suchen(true);
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  ASSERT_EQ(allein[0], "N1000 da 1");
  ASSERT_EQ(allein[1], "N1003 - eof");
  ASSERT_EQ(weich[1], "N1003 - 3");
  ASSERT_EQ(allein.back(), "ZZZ - eof");
  for (int runde = 0; runde < 2; ++runde) {  // (the first prepares the statement)
    SCOPED_TRACE(runde);
    t->goTo(150);  // (no rows read ahead to answer the seeks)
    Unit u;
    const std::uint64_t vorher = a.roundTrips();
    t->willSeek(1, keys);
    EXPECT_EQ(a.roundTrips(), vorher) << "a hint sends nothing by itself";
    t->sendHints();
    const std::uint64_t eine = a.roundTrips();
    EXPECT_EQ(suchen(false), allein);
    EXPECT_EQ(suchen(true), weich);
    if (runde == 1) {
      EXPECT_EQ(eine, vorher + 1) << "the keys' reads: one round trip";
      EXPECT_EQ(a.roundTrips(), eine) << "every seek answered by the hinted read";
    }
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
}

// Inside a unit the creation lock goes with the connection's next round
// trip instead of one of its own, before the savepoint of a unit nested
// meanwhile (so taking that unit back leaves the lock held), and the count
// read after it shows another clerk's append committed before the lock.
TEST_F(UnitTest, TheCreationLockGoesWithTheNextRoundTrip) {
  achtNamen();
  const std::string schema = schemaOf(firma_ + "X.DBF");
  PgConnection a(settings_);
  std::unique_ptr<ServerTable> t = ServerTable::open(a, "POSTEN", schema);
  // (does the connection hold a creation lock, key 2 = -2, as another session sees it?)
  auto gesperrt = [&] {
    std::string n;
    elsewhere([&] {
      PgConnection b(settings_);
      PgResult r = b.exec("SELECT count(*)::text FROM pg_locks WHERE locktype = 'advisory' AND granted AND "
                          "objsubid = 2 AND objid = 4294967294::oid AND pid = " + std::to_string(a.backendPid()),
                          "locks");
      n = std::string(r.get(0, 0));
    });
    return n == "1";
  };
  for (int runde = 0; runde < 2; ++runde) {  // (the first prepares the statements)
    SCOPED_TRACE(runde);
    Unit u;
    EXPECT_EQ(t->lastRec(), static_cast<std::uint32_t>(8 + runde));
    elsewhere([&] {
      PgConnection b(settings_);
      std::unique_ptr<ServerTable> tb = ServerTable::open(b, "POSTEN", schema);
      tb->appendFilled({{1, Value("Ida")}});
    });
    const std::uint64_t vorher = a.roundTrips();
    t->creationLock();
    if (runde == 1) {
      EXPECT_EQ(a.roundTrips(), vorher) << "the lock alone sends nothing";
    }
    EXPECT_FALSE(gesperrt());
    {
      Unit innen;
      ASSERT_TRUE(t->seek(Value("IDA")));
      EXPECT_EQ(t->lastRec(), static_cast<std::uint32_t>(9 + runde)) << "the count as it stands under the lock";
      if (runde == 1) {
        EXPECT_EQ(a.roundTrips(), vorher + 1) << "the lock, the count and the seek in one round trip";
      }
      EXPECT_TRUE(gesperrt());
    }
    EXPECT_TRUE(gesperrt()) << "the nested unit taken back took the lock with it";
    t->creationUnlock();
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
    EXPECT_FALSE(gesperrt());
  }
}

// Inside a unit the keys a caller names for a look-up (willLookUp) are
// looked up in one statement: a key that begins no record's key then
// answers its seek (not soft) with the end of file and no round trip; a
// key found, and a soft seek, are sought as before (a key that begins one,
// BER of Bert, is found).  The connection's own append of a key named ends
// its absence and no other's; the creation lock ends every one (another
// clerk may have added such a key before it).
TEST_F(UnitTest, KeysLookedUpTogetherAnswerTheSeeksOfKeysNotThere) {
  achtNamen();
  PgConnection a(settings_);
  std::unique_ptr<ServerTable> p = ServerTable::open(a, "POSTEN", schemaOf(firma_ + "X.DBF"));
  for (int runde = 0; runde < 2; ++runde) {  // (the first prepares the statements)
    SCOPED_TRACE(runde);
    p->goTo(5);  // (no rows read ahead to answer the seeks)
    Unit u;
    const std::uint64_t vorher = a.roundTrips();
    p->willLookUp(1, {Value("BERTA"), Value("IDA"), Value("OTTO"), Value("CORA"), Value("BER")});
    EXPECT_EQ(a.roundTrips(), vorher) << "a hint sends nothing by itself";
    EXPECT_FALSE(p->seek(Value("BERTA")));
    EXPECT_TRUE(p->eof());
    const std::uint64_t eine = a.roundTrips();
    EXPECT_FALSE(p->seek(Value("IDA")));
    EXPECT_TRUE(p->eof());
    EXPECT_FALSE(p->seek(Value("OTTO")));
    if (runde == 1) {
      EXPECT_EQ(eine, vorher + 1) << "the look-up: one round trip";
      EXPECT_EQ(a.roundTrips(), eine) << "keys not there: answered without a trip";
    }
    EXPECT_FALSE(p->seek(Value("BERTA"), true));
    EXPECT_EQ(p->recno(), 3u) << "soft: on the next key";
    ASSERT_TRUE(p->seek(Value("CORA")));
    EXPECT_EQ(p->recno(), 3u);
    ASSERT_TRUE(p->seek(Value("BER")));
    EXPECT_EQ(p->recno(), 2u);
    // (the unit's own append of a key named: there)
    journalZeile(*p, "Ida");
    ASSERT_TRUE(p->seek(Value("IDA")));
    EXPECT_EQ(p->recno(), 9u);
    const std::uint64_t nachAnhang = a.roundTrips();
    EXPECT_FALSE(p->seek(Value("OTTO")));
    if (runde == 1) {
      EXPECT_EQ(a.roundTrips(), nachAnhang) << "another key's append leaves the key absent";
    }
    p->creationLock();
    const std::uint64_t gesperrt = a.roundTrips();
    EXPECT_FALSE(p->seek(Value("OTTO")));
    EXPECT_GT(a.roundTrips(), gesperrt) << "after the creation lock the key is sought again";
    // (the unit taken back: the next round finds the table as before)
  }
  EXPECT_EQ(stand(firma_ + "POSTEN.DBF"), "8/8");
}

// After a unit's commit, going to a record the area wrote in it costs no
// round trip: the record is read at the first look at it, as it is then
// (another clerk's write after the commit shows).  A record written in a
// unit rolled back is read at once (it may not be there).
TEST_F(UnitTest, ARecordWrittenInACommittedUnitIsReadOnlyWhenLookedAt) {
  achtNamen();
  const std::string schema = schemaOf(firma_ + "X.DBF");
  PgConnection a(settings_);
  std::unique_ptr<ServerTable> t = ServerTable::open(a, "POSTEN", schema);
  auto schreiben = [&](std::uint32_t n, double wert) {
    Unit u;
    t->goTo(n);
    ASSERT_TRUE(t->rlock(n));
    t->put(2, Value(wert));
    t->unlock();
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  };
  schreiben(1, 5);  // (the statements prepared: round trips of their own, once)
  schreiben(2, 7);
  std::uint64_t vorher = a.roundTrips();
  t->goTo(2);
  EXPECT_EQ(a.roundTrips(), vorher) << "standing on the record reads nothing";
  EXPECT_EQ(t->recno(), 2u);
  EXPECT_FALSE(t->eof());
  elsewhere([&] {
    PgConnection b(settings_);
    std::unique_ptr<ServerTable> tb = ServerTable::open(b, "POSTEN", schema);
    ASSERT_TRUE(tb->rlock(2));
    tb->goTo(2);
    tb->put(2, Value(70.0));
    tb->unlock();
  });
  EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 70) << "read when looked at, as it is then";
  EXPECT_EQ(trimmed(t->get(1).text()), "Bert");
  EXPECT_EQ(a.roundTrips(), vorher + 1);
  // the record a rolled-back unit appended and wrote is not there
  {
    Unit u;
    t->append();
    t->put(1, Value("weg"));
    t->unlock();
  }
  t->goTo(1);
  vorher = a.roundTrips();
  t->goTo(9);
  EXPECT_TRUE(t->eof());
  EXPECT_GT(a.roundTrips(), vorher);
}

// Inside a unit the records of seeks made before, named before their locks
// (willLock), are locked together in one round trip and read again after
// the locks: their rlock costs none and the area stands on the record as
// it is now (another clerk's write after the unit's seek shows: no lost
// update).  A record another session holds makes the batch take none: its
// rlock is refused as without the batch and the others are locked one by
// one.  A record the batch locked and nobody asked for is free again once
// the unit has ended.
TEST_F(UnitTest, RecordsNamedBeforeTheirLocksAreLockedInOneRoundTrip) {
  achtNamen();
  const std::string schema = schemaOf(firma_ + "X.DBF");
  PgConnection a(settings_), b(settings_);
  std::unique_ptr<ServerTable> t = ServerTable::open(a, "POSTEN", schema);
  std::unique_ptr<ServerTable> tb = ServerTable::open(b, "POSTEN", schema);
  const std::vector<Value> namen = {Value("HANS"), Value("BERT"), Value("EMIL")};
  auto suchen = [&] {
    t->goTo(1);  // (no rows read ahead to answer the seeks)
    for (const Value& n : namen) ASSERT_TRUE(t->seek(n));
  };
  auto sperren = [&](const Value& n, bool frei) {
    ASSERT_TRUE(t->seek(n));
    EXPECT_EQ(t->rlock(t->recno()), frei) << n.text();
  };
  for (int runde = 0; runde < 2; ++runde) {  // (the first prepares the statements)
    SCOPED_TRACE(runde);
    Unit u;
    suchen();
    // another clerk writes Bert after the unit's seek
    elsewhere([&] {
      ASSERT_TRUE(tb->rlock(2));
      tb->goTo(2);
      tb->put(2, Value(20.0 + runde));
      tb->unlock();
    });
    const std::uint64_t vorher = a.roundTrips();
    t->willLock(1, namen);
    for (const Value& n : {Value("EMIL"), Value("BERT")}) sperren(n, true);
    if (runde == 1) {
      EXPECT_EQ(a.roundTrips(), vorher + 1) << "locked in one trip, handed over without one";
    }
    EXPECT_EQ(t->recno(), 2u);
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 20.0 + runde) << "the record as it is now";
    elsewhere([&] {
      EXPECT_FALSE(tb->rlock(8)) << "the batch's lock holds";
      EXPECT_FALSE(tb->rlock(5));
    });
    t->unlock();
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
    EXPECT_TRUE(tb->rlock(8)) << "not asked for: free after the unit";
    EXPECT_TRUE(tb->rlock(5));
    tb->unlock();
  }
  // Emil is another session's: the batch takes none
  ASSERT_TRUE(tb->rlock(5));
  {
    Unit u;
    suchen();
    t->willLock(1, namen);
    elsewhere([&] {
      EXPECT_TRUE(tb->rlock(8)) << "Hans is not held by the batch";
      tb->runlock(8);
    });
    sperren(Value("BERT"), true);
    sperren(Value("EMIL"), false);
    EXPECT_EQ(t->lockList(), std::vector<std::uint32_t>{2u});
    t->unlock();
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  tb->unlock();
  EXPECT_TRUE(tb->flock()) << "the session holds none of the table's locks";
  tb->unlock();
}

// Records named by number before their locks (willLockRecords, as a run
// goes to the records a list names) are locked together in one round trip
// and read again after the locks: their rlock costs none, and the area
// stands on each as it is now (another clerk's write after the unit's read
// shows).  A record another session holds makes the batch take none; a
// record the batch locked and nobody asked for is free once the unit ended.
TEST_F(UnitTest, RecordsNamedByNumberBeforeTheirLocksAreLockedInOneRoundTrip) {
  achtNamen();
  const std::string schema = schemaOf(firma_ + "X.DBF");
  PgConnection a(settings_), b(settings_);
  std::unique_ptr<ServerTable> t = ServerTable::open(a, "POSTEN", schema);
  std::unique_ptr<ServerTable> tb = ServerTable::open(b, "POSTEN", schema);
  const std::vector<std::uint32_t> saetze = {8, 2, 5};
  for (int runde = 0; runde < 2; ++runde) {  // (the first prepares the statements)
    SCOPED_TRACE(runde);
    Unit u;
    t->willRead(saetze);
    t->goTo(2);
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), runde ? 10.0 : 2.0);
    elsewhere([&] {
      ASSERT_TRUE(tb->rlock(2));
      tb->goTo(2);
      tb->put(2, Value(20.0 + runde));
      tb->unlock();
    });
    const std::uint64_t vorher = a.roundTrips();
    t->willLockRecords(saetze);
    for (const std::uint32_t n : {5u, 2u}) {
      t->goTo(n);
      EXPECT_TRUE(t->rlock(n)) << n;
    }
    if (runde == 1) {
      EXPECT_EQ(a.roundTrips(), vorher + 1) << "locked in one trip, handed over without one";
    }
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 20.0 + runde) << "the record as it is now";
    elsewhere([&] {
      EXPECT_FALSE(tb->rlock(8)) << "the batch's lock holds";
      EXPECT_FALSE(tb->rlock(5));
    });
    t->put(2, Value(10.0));
    t->unlock();
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
    EXPECT_TRUE(tb->rlock(8)) << "not asked for: free after the unit";
    EXPECT_TRUE(tb->rlock(5));
    tb->unlock();
  }
  // record 5 is another session's: the batch takes none
  ASSERT_TRUE(tb->rlock(5));
  {
    Unit u;
    t->willLockRecords(saetze);
    elsewhere([&] {
      EXPECT_TRUE(tb->rlock(8)) << "record 8 is not held by the batch";
      tb->runlock(8);
    });
    t->goTo(2);
    EXPECT_TRUE(t->rlock(2));
    t->goTo(5);
    EXPECT_FALSE(t->rlock(5));
    EXPECT_EQ(t->lockList(), std::vector<std::uint32_t>{2u});
    t->unlock();
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  tb->unlock();
  EXPECT_TRUE(tb->flock()) << "the session holds none of the table's locks";
  tb->unlock();
}

// A record the unit appended, its lock given up as the area writes another
// record it locked, keeps its lock to the unit's end instead of a
// statement of its own: nobody else sees the record before the commit.
// The lock is free after the commit.
TEST_F(UnitTest, TheLockOfARecordTheUnitAppendedGoesWithTheQueuedWrite) {
  achtNamen();
  const std::string schema = schemaOf(firma_ + "X.DBF");
  PgConnection a(settings_), b(settings_);
  std::unique_ptr<ServerTable> t = ServerTable::open(a, "POSTEN", schema);
  std::unique_ptr<ServerTable> tb = ServerTable::open(b, "POSTEN", schema);
  for (int runde = 0; runde < 2; ++runde) {  // (the first prepares the statements)
    SCOPED_TRACE(runde);
    std::uint32_t neu = 0;
    {
      Unit u;
      t->append();
      t->put(1, Value("Neu"));
      t->unlock();
      t->append(false);  // (the area keeps the record it has locked)
      neu = t->recno();
      t->put(1, Value("Neuer"));
      t->goTo(2);
      ASSERT_TRUE(t->rlock(2));
      t->put(2, Value(200.0 + runde));
      ASSERT_EQ(t->lockList().size(), 2u);
      const std::uint64_t vorher = a.roundTrips();
      t->unlock();
      if (runde == 1) {
        EXPECT_EQ(a.roundTrips(), vorher) << "the appended record's lock went with the queued write";
      }
      EXPECT_TRUE(t->lockList().empty());
      t->goTo(3);  // (a trip: the queued rows go)
      elsewhere([&] { EXPECT_FALSE(tb->rlock(2)) << "written: held to the commit"; });
      std::string grund;
      ASSERT_TRUE(u.commit(grund)) << grund;
    }
    elsewhere([&] {
      EXPECT_TRUE(tb->rlock(neu)) << "free after the commit";
      tb->goTo(neu);
      EXPECT_EQ(trimmed(tb->get(1).text()), "Neuer");
      tb->goTo(2);
      EXPECT_DOUBLE_EQ(tb->get(2).asDouble(), 200.0 + runde);
      tb->unlock();
    });
    EXPECT_EQ(sperrenDerSitzung(a), "0") << "the session holds none of its locks";
  }
}

// A refresh inside a unit forgets what was read of the records the session
// does not hold, and keeps the rows of those it holds locked (read after
// their locks, which no other clerk can take to write them): another
// clerk's write of a free record shows after the refresh, while going to a
// locked record again costs no round trip and shows it as this session
// left it.
TEST_F(UnitTest, ARefreshKeepsTheRowsOfTheRecordsTheSessionHoldsLocked) {
  achtNamen();
  const std::string schema = schemaOf(firma_ + "X.DBF");
  PgConnection a(settings_), b(settings_);
  std::unique_ptr<ServerTable> t = ServerTable::open(a, "POSTEN", schema);
  std::unique_ptr<ServerTable> tb = ServerTable::open(b, "POSTEN", schema);
  const std::vector<std::uint32_t> saetze = {2, 3};
  for (int runde = 0; runde < 2; ++runde) {  // (the first prepares the statements)
    SCOPED_TRACE(runde);
    Unit u;
    t->willRead({2, 3, 6});
    t->willLockRecords(saetze);
    t->goTo(2);
    ASSERT_TRUE(t->rlock(2));
    t->goTo(6);
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), runde ? 60.0 : 6.0);
    elsewhere([&] {
      EXPECT_FALSE(tb->rlock(2)) << "held by the first clerk";
      EXPECT_FALSE(tb->rlock(3)) << "held by the first clerk's batch";
      ASSERT_TRUE(tb->rlock(6));
      tb->goTo(6);
      tb->put(2, Value(61.0 + runde));
      tb->unlock();
    });
    t->refresh();
    const std::uint64_t vorher = a.roundTrips();
    for (const std::uint32_t n : saetze) {
      t->goTo(n);
      EXPECT_DOUBLE_EQ(t->get(2).asDouble(), runde ? 10.0 * n : n) << n;
    }
    if (runde == 1) {
      EXPECT_EQ(a.roundTrips(), vorher) << "the locked records as kept";
    }
    t->goTo(6);
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 61.0 + runde) << "the free record as the other clerk left it";
    EXPECT_GT(a.roundTrips(), vorher);
    for (const std::uint32_t n : saetze) {
      t->goTo(n);
      ASSERT_TRUE(t->rlock(n));
      t->put(2, Value(10.0 * n));
      t->unlock();
    }
    t->goTo(6);
    ASSERT_TRUE(t->rlock(6));
    t->put(2, Value(60.0));
    t->unlock();
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
}

// The records the unit has locked and written itself, one after the other
// with their keys as they were, stay in the kept seeks of their order as
// the server now has them, also once another area of the connection has
// written another record since: seeking them again costs no round trip.
// A write of one of them by the other area drops it there.
TEST_F(UnitTest, RecordsWrittenInTurnStayInTheKeptSeeksUntilAnotherAreaWritesThem) {
  achtNamen();
  const std::string schema = schemaOf(firma_ + "X.DBF");
  PgConnection a(settings_);
  std::unique_ptr<ServerTable> t = ServerTable::open(a, "POSTEN", schema);
  std::unique_ptr<ServerTable> t2 = ServerTable::open(a, "POSTEN", schema);
  const char* namen[] = {"CORA", "DORA", "EMIL"};
  for (int runde = 0; runde < 2; ++runde) {  // (the first prepares the statements)
    SCOPED_TRACE(runde);
    Unit u;
    std::vector<Value> keys;
    for (const char* n : namen) {
      ASSERT_TRUE(t->seek(Value(n)));
      keys.emplace_back(n);
    }
    t->willLock(1, keys);
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(t->seek(Value(namen[i])));
      ASSERT_TRUE(t->rlock(t->recno()));
      t->put(2, Value(100.0 * runde + i));
      t->unlock();
    }
    ASSERT_TRUE(t2->seek(Value("HANS")));
    ASSERT_TRUE(t2->rlock(t2->recno()));
    t2->put(2, Value(80.0 + runde));
    t2->unlock();
    t2->goTo(1);
    const std::uint64_t vorher = a.roundTrips();
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(t->seek(Value(namen[i])));
      EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 100.0 * runde + i) << namen[i];
    }
    if (runde == 1) {
      EXPECT_EQ(a.roundTrips(), vorher) << "the kept seeks hold the rows as written";
    }
    ASSERT_TRUE(t2->seek(Value("DORA")));
    ASSERT_TRUE(t2->rlock(t2->recno()));
    t2->put(2, Value(7.0));
    t2->unlock();
    ASSERT_TRUE(t->seek(Value("DORA")));
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 7.0) << "the other area's write";
    ASSERT_TRUE(t->seek(Value("EMIL")));
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 100.0 * runde + 2);
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
}

// A record the unit has locked and written itself with its keys as they
// were stays in the unit's kept seeks that hold it, as the server now has
// it: seeking a key beside it costs no round trip.  A nested unit's commit
// is one round trip with the writes sent ahead in it, also once the
// transaction keeps no more savepoints and releases its own.
TEST_F(UnitTest, AWrittenRecordStaysInTheKeptSeeksAndANestedCommitIsOneRoundTrip) {
  achtNamen();
  PgConnection a(settings_);
  std::unique_ptr<ServerTable> t = ServerTable::open(a, "POSTEN", schemaOf(firma_ + "X.DBF"));
  for (int runde = 0; runde < 2; ++runde) {  // (the first prepares the statements)
    SCOPED_TRACE(runde);
    Unit u;
    t->goTo(8);
    ASSERT_TRUE(t->seek(Value("ANNA")));  // (its rows: Anna, Bert, ...)
    ASSERT_TRUE(t->seek(Value("BERT")));
    t->willLock(1, {Value("ANNA"), Value("BERT")});
    ASSERT_TRUE(t->rlock(2));
    t->put(2, Value(20.0 + runde));
    t->unlock();
    const std::uint64_t vorher = a.roundTrips();
    ASSERT_TRUE(t->seek(Value("ANNA")));
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 1);
    ASSERT_TRUE(t->seek(Value("BERT")));
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), 20.0 + runde);
    if (runde == 1) {
      EXPECT_EQ(a.roundTrips(), vorher) << "the kept seeks answered both";
    }
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  std::unique_ptr<ServerTable> j = ServerTable::open(a, "JOURNAL", schemaOf(periode_ + "X.DBF"));
  {
    Unit u;
    for (int i = 0; i < PgConnection::kKeptSavepoints + 8; ++i) {
      SCOPED_TRACE(i);
      Unit zeile;
      ASSERT_TRUE(t->rlock(3));  // (a trip: the nested unit's savepoint goes with it)
      t->put(2, Value(30.0 + i));
      journalZeile(*j, "Z" + std::to_string(i));
      t->unlock();
      const std::uint64_t vorher = a.roundTrips();
      std::string grund;
      ASSERT_TRUE(zeile.commit(grund)) << grund;
      // (the first release prepares its statement, once)
      if (i >= 2 && i != PgConnection::kKeptSavepoints) {
        EXPECT_EQ(a.roundTrips(), vorher + 1) << "the writes and the savepoint's end in one trip";
      }
    }
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  EXPECT_EQ(stand(periode_ + "JOURNAL.DBF"), "80/80");
}

// At a unit's commit the statements still sent ahead go with the COMMIT in
// one round trip.  Each of them fails when it is refused, so a refused one
// aborts the transaction before the COMMIT, which then commits nothing:
// the commit reports the refusal, nothing of the unit stays and the
// session holds none of its locks.
TEST_F(UnitTest, TheStatementsSentAheadGoWithTheCommitAndARefusedOneCommitsNothing) {
  const std::string schema = schemaOf(periode_ + "X.DBF");
  PgConnection a(settings_);
  std::unique_ptr<ServerTable> t = ServerTable::open(a, "JOURNAL", schema);
  auto zeile = [&](const std::string& text) { journalZeile(*t, text); };
  auto einheit = [&](const std::vector<std::string>& texte, std::string& grund) {
    Unit u;
    for (const std::string& x : texte) zeile(x);
    return u.commit(grund);
  };
  std::string grund;
  ASSERT_TRUE(einheit({"V1", "V2", "V3"}, grund)) << grund;  // (the statements prepared, once)
  {
    Unit u;
    zeile("Z4");
    const std::uint64_t vorher = a.roundTrips();
    zeile("Z5");
    zeile("Z6");
    ASSERT_TRUE(u.commit(grund)) << grund;
    EXPECT_EQ(a.roundTrips(), vorher + 1) << "the appends, their writes and the commit in one round trip";
  }
  EXPECT_EQ(stand(periode_ + "JOURNAL.DBF"), "6/6");
  t->goTo(6);
  EXPECT_EQ(trimmed(t->get(1).text()), "Z6");
  // another session holds the lock of the record after the next
  PgConnection b(settings_);
  std::unique_ptr<ServerTable> tb = ServerTable::open(b, "JOURNAL", schema);
  ASSERT_TRUE(tb->rlock(8));
  grund.clear();
  EXPECT_FALSE(einheit({"gut", "besetzt", "danach"}, grund));
  EXPECT_NE(grund.find("APPEND JOURNAL: refused by the server"), std::string::npos) << grund;
  EXPECT_EQ(stand(periode_ + "JOURNAL.DBF"), "6/6") << "nothing of the refused unit committed";
  EXPECT_TRUE(t->lockList().empty());
  tb->runlock(8);
  EXPECT_TRUE(tb->flock()) << "this session holds none of the table's locks";
  tb->unlock();
  ASSERT_TRUE(einheit({"neu"}, grund)) << grund;
  EXPECT_EQ(stand(periode_ + "JOURNAL.DBF"), "7/7");
}

// Records locked together in one order (willLockRecords) keep the area's
// kept reads of another order that hold them, the record being as the
// lock read it; and inside a unit the lock of a record the area wrote in
// it goes at the unit's end (the server holds the written record to the
// commit anyway): given up, it costs no round trip, the next record locked
// ahead is handed over without one, and another clerk gets the record's
// lock only after the commit.
TEST_F(UnitTest, LocksTakenAheadKeepTheReadsOfAnotherOrderAndAWrittenRecordsLockGoesWithTheUnit) {
  const std::string schema = schemaOf(firma_ + "X.DBF");
  PgConnection a(settings_);
  ServerTable::create(a, "ZWEI", {{"NAME", 'C', 10, 0}, {"NUM", 'N', 8, 2}},
                      {{"ZNAME", "UPPER(NAME)"}, {"ZNUM", "STR(NUM, 8, 2)"}}, nullptr, nullptr, schema);
  std::unique_ptr<ServerTable> t = ServerTable::open(a, "ZWEI", schema);
  std::string grund;
  {
    Unit u;
    const char* namen[] = {"Anna", "Bert", "Cora", "Dora", "Emil", "Fritz"};
    for (int i = 0; i < 6; ++i) t->appendFilled({{1, Value(namen[i])}, {2, Value(10.0 * (i + 1))}});
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  for (int runde = 0; runde < 2; ++runde) {  // (the first prepares the statements)
    SCOPED_TRACE(runde);
    Unit u;
    t->setOrder(1);
    ASSERT_TRUE(t->seek(Value("ANNA")));  // (Anna to Dora, kept in order 1)
    t->setOrder(2);
    t->willLockRecords({1, 2, 3, 4});
    t->setOrder(1);
    t->goTo(6);
    const std::uint64_t vorher = a.roundTrips();
    ASSERT_TRUE(t->seek(Value("BERT")));
    EXPECT_EQ(t->recno(), 2u);
    if (runde == 1) {
      EXPECT_EQ(a.roundTrips(), vorher) << "the locks ahead dropped the kept read of the other order";
    }
    {
      Unit zeile;
      t->goTo(1);
      ASSERT_TRUE(t->rlock(1));
      t->put(2, Value(100.0 + runde));
      t->flush();
      ASSERT_TRUE(zeile.commit(grund)) << grund;
    }
    const std::uint64_t nachZeile = a.roundTrips();
    t->unlock();
    t->goTo(2);
    ASSERT_TRUE(t->rlock(2));
    if (runde == 1) {
      EXPECT_EQ(a.roundTrips(), nachZeile) << "the written record's lock given up, the next one taken, in trips";
    }
    t->unlock();
    elsewhere([&] {
      PgConnection b(settings_);
      std::unique_ptr<ServerTable> x = ServerTable::open(b, "ZWEI", schema);
      EXPECT_FALSE(x->rlock(1)) << "the written record's lock went before the commit";
      EXPECT_TRUE(x->rlock(5)) << "a record not written is free";
      x->unlock();
    });
    ASSERT_TRUE(u.commit(grund)) << grund;
    elsewhere([&] {
      PgConnection b(settings_);
      std::unique_ptr<ServerTable> x = ServerTable::open(b, "ZWEI", schema);
      EXPECT_TRUE(x->rlock(1)) << "the lock stayed after the commit";
      EXPECT_TRUE(x->rlock(2));
      x->goTo(1);
      EXPECT_DOUBLE_EQ(x->get(2).asDouble(), 100.0 + runde);
      x->unlock();
    });
  }
}

// A nested unit committed unanswered (commitUnanswered) waits for nothing:
// its savepoint stays or its release goes ahead with its statements, so a
// run of them costs no round trip of its own (beyond the transaction's
// kept savepoints too).  A refusal of what one of them sent then spoils
// the outermost unit, which commits nothing, whether the refusal comes at
// the commit or when a later nested unit is taken back (whose rollback to
// its savepoint would otherwise leave the outermost standing without the
// refused unit's rows, though that unit was told it was committed).
TEST_F(UnitTest, NestedUnitsCommittedUnansweredCostNoTripAndARefusalSpoilsTheOutermost) {
  const std::string schema = schemaOf(periode_ + "X.DBF");
  PgConnection a(settings_);
  std::unique_ptr<ServerTable> t = ServerTable::open(a, "JOURNAL", schema);
  constexpr int kSaetze = PgConnection::kKeptSavepoints + 10;
  std::string grund;
  {
    Unit u;
    for (int i = 1; i <= kSaetze; ++i) journalZeile(*t, "A" + std::to_string(i));
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  // each record rewritten in a nested unit of its own, the locks taken together
  {
    Unit u;
    std::vector<std::uint32_t> alle;
    for (int i = 1; i <= kSaetze; ++i) alle.push_back(static_cast<std::uint32_t>(i));
    t->willRead(alle);
    t->willLockRecords(alle);
    std::uint64_t vorher = a.roundTrips();
    for (int i = 1; i <= kSaetze; ++i) {
      if (i == 3) vorher = a.roundTrips();  // (the statements prepared)
      Unit zeile;
      t->goTo(static_cast<std::uint32_t>(i));
      ASSERT_TRUE(t->rlock(static_cast<std::uint32_t>(i)));
      t->put(1, Value("W" + std::to_string(i)));
      t->unlock();
      ASSERT_TRUE(zeile.commitUnanswered(grund)) << grund;
    }
    EXPECT_EQ(a.roundTrips(), vorher) << "the nested units waited for their answers";
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  t->goTo(kSaetze);
  EXPECT_EQ(trimmed(t->get(1).text()), "W" + std::to_string(kSaetze));
  const std::string voll = std::to_string(kSaetze) + "/" + std::to_string(kSaetze);
  ASSERT_EQ(stand(periode_ + "JOURNAL.DBF"), voll);
  // another session holds the lock of the third record the next unit
  // appends: the second append of its first nested unit, sent ahead
  const std::uint32_t besetzt = kSaetze + 3;
  PgConnection b(settings_);
  std::unique_ptr<ServerTable> tb = ServerTable::open(b, "JOURNAL", schema);
  ASSERT_TRUE(tb->rlock(besetzt));
  for (const bool zuruecknehmen : {false, true}) {
    SCOPED_TRACE(zuruecknehmen ? "the next unit reads and is taken back" : "the next unit committed");
    Unit u;
    journalZeile(*t, "B0");
    {
      Unit zeile;
      journalZeile(*t, "B1");
      journalZeile(*t, "B2");  // (refused)
      EXPECT_TRUE(zeile.commitUnanswered(grund)) << grund;
    }
    {
      Unit zeile;
      if (zuruecknehmen) {
        // (its read's trip brings the refusal; its savepoint never stood)
        EXPECT_THROW(t->seek(Value("ZZZ")), table::TableError);
      } else {
        EXPECT_TRUE(zeile.commitUnanswered(grund)) << grund;
      }
    }
    grund.clear();
    EXPECT_FALSE(u.commit(grund)) << "the outermost unit committed without the refused append";
    EXPECT_NE(grund.find("refused by the server"), std::string::npos) << grund;
    EXPECT_EQ(stand(periode_ + "JOURNAL.DBF"), voll) << "nothing of the spoiled unit stays";
    EXPECT_TRUE(t->lockList().empty());
  }
  tb->runlock(besetzt);
  {
    Unit u;
    journalZeile(*t, "C0");
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  EXPECT_EQ(stand(periode_ + "JOURNAL.DBF"), std::to_string(kSaetze + 1) + "/" + std::to_string(kSaetze + 1));
}

// Inside a unit a record append after the unit's first to the table is
// sent without waiting for its answer: its number is the count's next, as
// the catalogue row is the unit's.  Its record lock is had with it; when
// another session holds that lock (a lock taken on a record that was not
// there yet), the append gives no row and spoils the unit: nothing of it
// stays, and the area holds no lock afterwards.
TEST_F(UnitTest, RecordAppendsAfterAUnitsFirstAreSentAheadAndARefusedOneSpoilsTheUnit) {
  const std::string schema = schemaOf(periode_ + "X.DBF");
  PgConnection a(settings_);
  std::unique_ptr<ServerTable> t = ServerTable::open(a, "JOURNAL", schema);
  auto zeile = [&](const std::string& text) { journalZeile(*t, text); };
  {
    Unit u;  // (the statements prepared: round trips of their own, once)
    zeile("V1");
    zeile("V2");
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  constexpr std::uint32_t kZeilen = 10;
  {
    Unit u;
    zeile("Z3");
    const std::uint64_t vorher = a.roundTrips();
    for (std::uint32_t n = 4; n <= kZeilen; ++n) {
      zeile("Z" + std::to_string(n));
      EXPECT_EQ(t->recno(), n);
    }
    EXPECT_EQ(a.roundTrips(), vorher) << "the appends and their writes went ahead";
    EXPECT_EQ(t->lastRec(), kZeilen);
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  EXPECT_EQ(stand(periode_ + "JOURNAL.DBF"), std::to_string(kZeilen) + "/" + std::to_string(kZeilen));
  for (std::uint32_t n : {3u, 7u, kZeilen}) {
    t->goTo(n);
    EXPECT_EQ(trimmed(t->get(1).text()), "Z" + std::to_string(n));
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), n * 1.0);
  }
  EXPECT_TRUE(t->lockList().empty());
  // another session holds the lock of the record after the next
  PgConnection b(settings_);
  std::unique_ptr<ServerTable> tb = ServerTable::open(b, "JOURNAL", schema);
  ASSERT_TRUE(tb->rlock(kZeilen + 2));
  {
    Unit u;
    bool abgelehnt = false;
    try {
      zeile("gut");
      zeile("besetzt");
      zeile("danach");
      t->goTo(1);
    } catch (const table::TableError& e) {
      abgelehnt = true;
      EXPECT_NE(std::string(e.what()).find("APPEND JOURNAL"), std::string::npos) << e.what();
    }
    std::string grund;
    EXPECT_FALSE(u.commit(grund));
    EXPECT_TRUE(abgelehnt || grund.find("APPEND JOURNAL") != std::string::npos) << grund;
  }
  EXPECT_EQ(stand(periode_ + "JOURNAL.DBF"), std::to_string(kZeilen) + "/" + std::to_string(kZeilen));
  EXPECT_TRUE(t->lockList().empty());
  tb->runlock(kZeilen + 2);
  // this session holds none of the table's locks: another takes the table lock
  EXPECT_TRUE(tb->flock());
  tb->unlock();
  // and the connection works on
  {
    Unit u;
    zeile("neu");
    EXPECT_EQ(t->recno(), kZeilen + 1);
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  EXPECT_EQ(stand(periode_ + "JOURNAL.DBF"), std::to_string(kZeilen + 1) + "/" + std::to_string(kZeilen + 1));
}

// A run that opens and closes the same table again and again (shared, or
// alone as the closing run's passes do) pays for the table's description
// and use lock once per session and unit: outside a unit an open is one
// statement (the catalogue's row with the use lock) and its first read,
// and a close one; inside a unit the lock of a closed table is kept for
// the next open of it and given up with the unit's end.  Meanwhile
// another clerk's exclusive open is refused, as while the table is open,
// and after the unit's end it is had at once; the use lock of a closed
// table is not held by anyone any more.
// A run of closes (the table layer's closeAll) gives up the use locks of
// the tables it closes together, in one statement at its end, rather
// than one a table: until then another clerk's exclusive open is refused
// as while the tables are open, from then on had; an exclusive open's
// table lock goes with it.  The work areas' closeAll makes such a run, and
// so does a caller's table::CloseRun around its own closes.
TEST_F(UnitTest, ARunOfClosesGivesUpTheUseLocksOfItsTablesTogetherAtItsEnd) {
  const std::vector<std::string> pfade = {firma_ + "POSTEN.DBF", firma_ + "ZWEI.DBF", firma_ + "DREI.DBF"};
  for (std::size_t i = 1; i < pfade.size(); ++i) session_->create(pfade[i], {{"NAME", 'C', 10, 0}}, {});
  std::shared_ptr<PgConnection> c = session_->threadConnection(pfade[0]);
  for (const bool shared : {true, false}) {
    SCOPED_TRACE(shared ? "shared" : "exclusive");
    std::vector<std::unique_ptr<table::ServerData>> offen;
    for (const std::string& p : pfade) {
      offen.push_back(session_->open(p, shared, false));
      ASSERT_NE(offen.back(), nullptr);
    }
    const std::uint64_t vorher = c->roundTrips();
    PgConnection::beginCloses();
    offen.clear();
    EXPECT_EQ(c->roundTrips(), vorher) << "a close gave up its lock in a trip of its own";
    EXPECT_FALSE(alleinBeiAnderem(pfade[0])) << "given up before the run's end";
    PgConnection::endCloses();
    EXPECT_EQ(c->roundTrips(), vorher + 1) << "not one statement for the run";
    EXPECT_EQ(sperrenDerSitzung(*c), "0") << "a lock outlived the run";
    for (const std::string& p : pfade) EXPECT_TRUE(alleinBeiAnderem(p)) << p;
  }
  // (through the work areas)
  installOpener(session_);
  for (const std::string& p : pfade) ASSERT_NE(table::useArea(true, "ADSDBE", p, {}, true), nullptr) << p;
  const std::uint64_t vorher = c->roundTrips();
  table::closeAll();
  EXPECT_EQ(c->roundTrips(), vorher + 1) << "closeAll gave up each table's lock in a trip of its own";
  EXPECT_EQ(sperrenDerSitzung(*c), "0");
  for (const std::string& p : pfade) EXPECT_TRUE(alleinBeiAnderem(p)) << p;
  // (a caller's run of single closes, with a run nested in it: the
  // outermost run's end gives them up)
  std::vector<int> bereiche;
  for (const std::string& p : pfade) {
    WorkArea* w = table::useArea(true, "ADSDBE", p, {}, true);
    ASSERT_NE(w, nullptr) << p;
    bereiche.push_back(w->number());
  }
  const std::uint64_t davor = c->roundTrips();
  {
    table::CloseRun lauf;
    {
      table::CloseRun innen;
      table::selectArea(bereiche[0]);
      table::closeArea();
    }
    EXPECT_EQ(c->roundTrips(), davor) << "the nested run gave its table's lock up at its end";
    EXPECT_FALSE(alleinBeiAnderem(pfade[0])) << "given up before the outer run's end";
    for (std::size_t i = 1; i < bereiche.size(); ++i) {
      table::selectArea(bereiche[i]);
      table::closeArea();
    }
    EXPECT_EQ(c->roundTrips(), davor);
  }
  EXPECT_EQ(c->roundTrips(), davor + 1) << "not one statement for the run";
  installOpener(nullptr);
  EXPECT_EQ(sperrenDerSitzung(*c), "0");
  for (const std::string& p : pfade) EXPECT_TRUE(alleinBeiAnderem(p)) << p;
}

TEST_F(UnitTest, OpeningAndClosingATableAgainCostsItsDescriptionAndLockOnce) {
  constexpr int kMal = 10;
  const std::string pfad = firma_ + "POSTEN.DBF";
  struct Fall {
    bool shared;
    bool unit;
    std::uint64_t hoechstens;  // statements for the kMal opens and closes at most
  };
  // (outside a unit: per open the row with the lock, the first window as
  // the area goes to its top, the release at the close; inside: the unit's
  // begin, the first open's row and window, a second read of the window
  // after the first exclusive open's table lock, the commit and one
  // release at the end: the first window and the lock serve the others)
  for (const Fall& f : {Fall{true, false, 3 * kMal}, Fall{false, false, 3 * kMal}, Fall{true, true, 6},
                        Fall{false, true, 6}}) {
    SCOPED_TRACE(std::string(f.shared ? "shared" : "exclusive") + (f.unit ? ", in a unit" : ""));
    std::shared_ptr<PgConnection> c = session_->threadConnection(pfad);
    // (the catalogue met once before: its presence is asked once a session)
    session_->open(pfad, true, false).reset();
    const std::uint64_t vorher = c->statements();
    std::optional<Unit> u;
    if (f.unit) u.emplace();
    for (int i = 0; i < kMal; ++i) {
      std::unique_ptr<table::ServerData> d = session_->open(pfad, f.shared, false);
      ASSERT_NE(d, nullptr);
      d->goTop();
      d.reset();
      if (f.unit && !f.shared && i == 0) {
        EXPECT_FALSE(alleinBeiAnderem(pfad)) << "closed in the unit, still held";
      }
    }
    if (u) {
      std::string grund;
      ASSERT_TRUE(u->commit(grund)) << grund;
      u.reset();
    }
    EXPECT_LE(c->statements() - vorher, f.hoechstens);
    EXPECT_EQ(sperrenDerSitzung(*c), "0") << "every use lock given up";
    EXPECT_TRUE(alleinBeiAnderem(pfad));
  }
  // A table held alone elsewhere is refused, in a unit too, and one made
  // anew by another program opens with its new fields.
  for (bool unit : {false, true}) {
    SCOPED_TRACE(unit ? "in a unit" : "outside a unit");
    std::optional<Unit> u;
    if (unit) u.emplace();
    bool offen = false;
    std::thread anderer;
    std::mutex m;
    std::condition_variable cv;
    bool gehalten = false, fertig = false;
    anderer = std::thread([&] {
      ServerSession andere(settings_);
      std::unique_ptr<table::ServerData> d = andere.open(pfad, false, false);
      std::unique_lock lk(m);
      gehalten = d != nullptr;
      cv.notify_all();
      cv.wait_for(lk, std::chrono::seconds(30), [&] { return fertig; });
    });
    {
      std::unique_lock lk(m);
      ASSERT_TRUE(cv.wait_for(lk, std::chrono::seconds(30), [&] { return gehalten; }));
    }
    offen = session_->open(pfad, true, false) != nullptr;
    EXPECT_FALSE(offen);
    EXPECT_EQ(session_->open(pfad, false, false), nullptr);
    {
      std::lock_guard lk(m);
      fertig = true;
    }
    cv.notify_all();
    anderer.join();
    EXPECT_NE(session_->open(pfad, false, false), nullptr);
  }
  elsewhere([&] {
    ServerSession andere(settings_);
    andere.create(pfad, {{"NAME", 'C', 10, 0}, {"NUM", 'N', 8, 2}, {"NEU", 'C', 3, 0}}, {{"PNAME", "UPPER(NAME)"}});
  });
  std::unique_ptr<table::ServerData> d = session_->open(pfad, true, false);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->fields().size(), 3u) << "the table made anew";
  d.reset();
  // and its whole folder dropped and made again (the catalogue with it)
  elsewhere([&] {
    ServerSession andere(settings_);
    andere.main().exec("DROP SCHEMA " + schemaOf(pfad) + " CASCADE", "test");
    andere.create(pfad, {{"NAME", 'C', 12, 0}}, {});
  });
  EXPECT_TRUE(session_->exists(pfad));
  EXPECT_FALSE(session_->exists(firma_ + "WEG.DBF"));
  d = session_->open(pfad, false, false);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->fields().size(), 1u) << "the folder made anew";
}

// Whether a table is there, asked inside a unit, is asked of the server
// once and then answered as the unit found it; the unit's own create and
// drop (also through another table's statements) move the answer, a
// nested unit taken back takes its create's answer back, and after the
// unit, as outside any, every question goes to the server again (another
// clerk's create is seen).
TEST_F(UnitTest, APresenceAskedInAUnitIsAskedOnceAndFollowsTheUnitsOwnCreatesAndDrops) {
  const std::string da = firma_ + "POSTEN.DBF", neu = firma_ + "NEU.DBF", innen = firma_ + "INNEN.DBF";
  std::shared_ptr<PgConnection> c = session_->threadConnection(da);
  const table::Structure s = {{"NAME", 'C', 10, 0}};
  std::uint64_t vorher = c->statements();
  ASSERT_TRUE(session_->exists(da));
  const std::uint64_t einmal = c->statements() - vorher;
  EXPECT_GT(einmal, 0u);
  vorher = c->statements();
  EXPECT_TRUE(session_->exists(da));
  EXPECT_EQ(c->statements() - vorher, einmal) << "outside a unit each question goes to the server";
  {
    Unit u;
    EXPECT_TRUE(session_->exists(da));
    EXPECT_FALSE(session_->exists(neu));
    vorher = c->statements();
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(session_->exists(da));
      EXPECT_FALSE(session_->exists(neu));
    }
    EXPECT_EQ(c->statements(), vorher) << "asked again in the unit";
    session_->create(neu, s, {});
    EXPECT_TRUE(session_->exists(neu)) << "made in the unit";
    ASSERT_TRUE(ServerTable::drop(*c, tableOf(da), schemaOf(da)));
    EXPECT_FALSE(session_->exists(da)) << "dropped in the unit";
    {
      Unit innere;
      EXPECT_FALSE(session_->exists(innen));
      session_->create(innen, s, {});
      EXPECT_TRUE(session_->exists(innen));
    }
    EXPECT_FALSE(session_->exists(innen)) << "made in a nested unit taken back";
    EXPECT_TRUE(session_->exists(neu));
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  EXPECT_FALSE(session_->exists(da));
  elsewhere([&] {
    ServerSession andere(settings_);
    andere.create(da, s, {});
  });
  EXPECT_TRUE(session_->exists(da)) << "another clerk's create, after the unit";
  EXPECT_TRUE(session_->exists(neu));
  EXPECT_FALSE(session_->exists(innen));
}

// Nested units in a row, some of them taken back: each one taken back
// loses its own record and no other, also after more nested units than
// the savepoints a transaction leaves in place; a committed nested unit
// sends no statement to give its savepoint up.
TEST_F(UnitTest, NestedUnitsInARowTakeBackOnlyTheirOwnAndCostTheirSavepointAlone) {
  const std::string pfad = firma_ + "POSTEN.DBF";
  std::shared_ptr<PgConnection> c = session_->threadConnection(pfad);
  struct Fall {
    int units;
    int zurueck;  // every so many is taken back (0: none)
  };
  for (const Fall& f : {Fall{10, 3}, Fall{PgConnection::kKeptSavepoints + 20, 7}}) {
    SCOPED_TRACE(f.units);
    std::unique_ptr<ServerTable> t = ServerTable::open(*c, tableOf(pfad), schemaOf(pfad));
    t->zap();
    const std::uint64_t vorher = c->statements();
    std::set<std::string> erwartet;
    {
      Unit aussen;
      for (int i = 0; i < f.units; ++i) {
        Unit innen;
        const std::string name = "N" + std::to_string(i);
        t->appendFilled({{1, Value(name)}, {2, Value(1.0 * i)}});
        if (f.zurueck && i % f.zurueck == f.zurueck - 1) continue;  // (left without commit: taken back)
        std::string grund;
        ASSERT_TRUE(innen.commit(grund)) << grund;
        erwartet.insert(name);
      }
      std::string grund;
      ASSERT_TRUE(aussen.commit(grund)) << grund;
    }
    // (the begin, a savepoint and an append a nested unit, the commit)
    if (f.units == 10) {
      EXPECT_LE(c->statements() - vorher, 2u + 2u * f.units);
    }
    std::set<std::string> da;
    for (t->goTop(); !t->eof(); t->skip()) da.insert(trimmed(t->get(1).text()));
    EXPECT_EQ(da, erwartet);
  }
}

// A run of units (a record into each of two folders' tables per unit) on a
// cluster of the test's own, the server restarted in the middle of one
// unit, between its two appends: that unit fails and leaves nothing, the
// run connects again and goes on; every other unit is there whole, each
// once, in both tables.
TEST(UnitRestart, AServerRestartedInTheMiddleOfARunLeavesEveryUnitWholeOrAbsent) {
  const std::string dir = (std::filesystem::temp_directory_path() / ("qxpgrestart." + std::to_string(::getpid()))).string();
  const std::string script = "timeout 200 bash '" QX_SOURCE_DIR "/scripts/pgcluster.sh' ";
  ASSERT_EQ(std::system((script + "start '" + dir + "' >/dev/null").c_str()), 0);
  struct Stop {
    std::string cmd;
    ~Stop() {
      table::closeAll();
      installOpener(nullptr);
      if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "pgcluster: stop failed\n");
    }
  } stop{script + "stop '" + dir + "' >/dev/null"};
  const ConnectSettings settings = testing::settingsOf(dir);
  const std::string firma = "C:\\NEUSTART\\", periode = firma + "202403\\";
  table::dbeLoad("ADSDBE");
  std::shared_ptr<ServerSession> session;
  WorkArea* posten = nullptr;
  WorkArea* journal = nullptr;
  auto verbinden = [&] {
    table::closeAll();
    session = std::make_shared<ServerSession>(settings);
    installOpener(session);
    posten = table::useArea(true, "ADSDBE", firma + "POSTEN.DBF", "POSTEN", true);
    journal = table::useArea(true, "ADSDBE", periode + "JOURNAL.DBF", "JOURNAL", true);
  };
  {
    ServerSession s(settings);
    s.create(firma + "POSTEN.DBF", {{"NAME", 'C', 10, 0}, {"NUM", 'N', 8, 2}}, {{"PNAME", "UPPER(NAME)"}});
    s.create(periode + "JOURNAL.DBF", {{"TEXT", 'C', 10, 0}, {"BETRAG", 'N', 10, 2}}, {{"JTEXT", "TEXT"}});
  }
  verbinden();
  ASSERT_NE(posten, nullptr);
  ASSERT_NE(journal, nullptr);
  auto anhaengen = [](WorkArea* w, const std::string& name, double betrag) {
    table::AreaScope scope(w->number());
    if (!w->append(true)) throw std::runtime_error("append refused");
    w->put(1, Value(name));
    w->put(2, Value(betrag));
    w->unlock();
  };
  constexpr int kEinheiten = 40, kNeustart = 17;
  std::set<std::string> gebucht;
  int fehlgeschlagen = 0;
  for (int i = 0; i < kEinheiten; ++i) {
    const std::string name = "E" + std::to_string(i);
    try {
      Unit u;
      anhaengen(posten, name, i);
      if (i == kNeustart) {
        ASSERT_EQ(std::system((script + "restart '" + dir + "' >/dev/null").c_str()), 0);
      }
      anhaengen(journal, name, i);
      std::string grund;
      if (!u.commit(grund)) throw std::runtime_error(grund);
      gebucht.insert(name);
    } catch (const std::exception&) {
      ++fehlgeschlagen;
      verbinden();
    }
  }
  EXPECT_EQ(fehlgeschlagen, 1);
  EXPECT_EQ(gebucht.count("E" + std::to_string(kNeustart)), 0u);
  // what another clerk finds in both tables
  table::closeAll();
  PgConnection c(settings);
  for (const std::string& path : {firma + "POSTEN.DBF", periode + "JOURNAL.DBF"}) {
    std::unique_ptr<ServerTable> t = ServerTable::open(c, tableOf(path), schemaOf(path));
    std::multiset<std::string> da;
    t->setOrder(0);
    for (t->goTop(); !t->eof(); t->skip()) da.insert(trimmed(t->get(1).text()));
    EXPECT_EQ(da, std::multiset<std::string>(gebucht.begin(), gebucht.end())) << path;
    EXPECT_EQ(t->lastRec(), gebucht.size()) << path;
  }
}

}  // namespace
}  // namespace qx::server
