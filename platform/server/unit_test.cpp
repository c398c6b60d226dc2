// A unit of work on the server: the writes of one thread to tables of two
// folders (two schemas) between a unit's start and its commit are one
// server transaction; a unit left without commit, a killed client and a
// lost connection leave nothing of it; a nested unit takes back only its
// own; a refused statement spoils the unit.  Two clerks on one record lose
// no update: a record written inside a unit stays locked until the commit.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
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
    Unit u;
    beide("Dritte", 4);
    // a statement the server refuses: the unit is spoiled, what follows is
    // refused unsent, and the commit takes back everything
    PgConnection& c = *session_->threadConnection(firma_ + "POSTEN.DBF");
    EXPECT_THROW(c.exec("SELECT 1/0", "test"), table::TableError);
    const std::uint64_t vorher = c.roundTrips();
    EXPECT_THROW(c.exec("SELECT 1", "test"), table::TableError);
    EXPECT_EQ(c.roundTrips(), vorher);
    std::string grund;
    EXPECT_FALSE(u.commit(grund));
    EXPECT_NE(grund.find("division by zero"), std::string::npos) << grund;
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

}  // namespace
}  // namespace qx::server
