// A clerk's append through a shared work area on the server: the pending
// change goes to the server with the release of the locks, so an append
// costs the append's round trip and the unlock's, and a write the server
// refuses at the unlock is reported there and keeps the record locked.
// The record stays locked until its write has committed, also where the
// write fails only at its commit.  The unlock gives up one record as every
// record held, and the server has a write on its disk before it answers.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/lang/value.h"
#include "platform/server/pg_testcluster.h"
#include "platform/server/server_table.h"
#include "platform/server/session.h"
#include "platform/table/workarea.h"

namespace qx::server {
namespace {

using lang::Value;
using table::WorkArea;

class AreaUnlockTest : public testing::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    folder_ = "C:\\" + schema_ + "\\";
    session_ = std::make_shared<ServerSession>(settings_);
    installOpener(session_);
    table::dbeLoad("ADSDBE");
    session_->create(folder_ + "POSTEN.DBF", {{"NAME", 'C', 10, 0}, {"NUM", 'N', 6, 2}},
                     {{"PNAME", "UPPER(NAME)"}, {"PNUM", "NUM"}});
    w_ = table::useArea(true, "ADSDBE", folder_ + "POSTEN.DBF", "POSTEN", true);
    ASSERT_NE(w_, nullptr);
    w_->orderListAdd(folder_ + "PNAME");
    w_->orderListAdd(folder_ + "PNUM");
  }
  void TearDown() override {
    table::closeAll();
    installOpener(nullptr);
    session_.reset();
    try {
      PgConnection c(settings_);
      c.exec("DROP SCHEMA IF EXISTS " + schemaOf(folder_ + "X.DBF") + " CASCADE", "test schema");
    } catch (...) {
    }
    ServerTest::TearDown();
  }
  // The connection the area works through (the thread's one for the folder).
  PgConnection& areaConnection() { return *session_->connectionFor(folder_ + "POSTEN.DBF"); }
  std::unique_ptr<ServerTable> otherClerk(std::unique_ptr<PgConnection>& c) {
    c = connect();
    c->exec("SET search_path = " + schemaOf(folder_ + "X.DBF"), "test schema");
    return ServerTable::open(*c, "POSTEN");
  }

  std::string folder_;
  std::shared_ptr<ServerSession> session_;
  WorkArea* w_ = nullptr;
};

TEST_F(AreaUnlockTest, AnAppendWithItsWriteAndUnlockTakesTwoRoundTrips) {
  table::AreaScope scope(w_->number());
  PgConnection& c = areaConnection();
  for (int i = 1; i <= 3; ++i) {
    const std::uint64_t before = c.roundTrips();
    ASSERT_TRUE(w_->append(true));
    EXPECT_EQ(w_->recno(), static_cast<std::uint32_t>(i));
    EXPECT_EQ(w_->lastRec(), static_cast<std::uint32_t>(i));
    const std::uint64_t afterAppend = c.roundTrips();
    w_->put(1, Value("Posten " + std::to_string(i)));
    w_->put(2, Value(i * 1.5));
    w_->unlock();
    // (the first append prepares its statements: a round trip each)
    if (i > 1) {
      EXPECT_EQ(afterAppend - before, 2u) << "append " << i << " (with LASTREC())";
      EXPECT_EQ(c.roundTrips() - afterAppend, 1u) << "the write and unlock of append " << i;
    }
    EXPECT_FALSE(w_->isLocked(static_cast<std::uint32_t>(i)));
  }
  // Written and given up: another clerk locks and reads them.
  std::unique_ptr<PgConnection> oc;
  auto theirs = otherClerk(oc);
  for (std::uint32_t n = 1; n <= 3; ++n) {
    EXPECT_TRUE(theirs->rlock(n)) << n;
    theirs->goTo(n);
    EXPECT_EQ(theirs->get(1).text(), "Posten " + std::to_string(n) + "  ");
  }
  theirs->setOrder(2);
  EXPECT_TRUE(theirs->seek(Value(3.0)));
  EXPECT_EQ(theirs->recno(), 2u);
}

// The same through the next append: the pending change of the record held
// goes with the release that the append makes.
TEST_F(AreaUnlockTest, TheNextAppendWritesAndGivesUpTheRecordHeld) {
  table::AreaScope scope(w_->number());
  ASSERT_TRUE(w_->append(true));
  w_->put(1, Value("Erster"));
  ASSERT_TRUE(w_->append(true));
  EXPECT_EQ(w_->recno(), 2u);
  EXPECT_FALSE(w_->isLocked(1));
  EXPECT_TRUE(w_->isLocked(2));
  std::unique_ptr<PgConnection> oc;
  auto theirs = otherClerk(oc);
  EXPECT_TRUE(theirs->rlock(1));
  EXPECT_FALSE(theirs->rlock(2));
  theirs->goTo(1);
  EXPECT_EQ(theirs->get(1).text(), "Erster    ");
}

// A write the server refuses at the unlock: the unlock raises the error
// naming the table, the record stays locked and as it was on the server;
// put right, the next unlock writes it and gives it up.
TEST_F(AreaUnlockTest, AWriteRefusedAtTheUnlockIsReportedThereAndKeepsTheLock) {
  table::AreaScope scope(w_->number());
  ASSERT_TRUE(w_->append(true));
  w_->put(1, Value("gut"));
  w_->unlock();
  areaConnection().exec("ALTER TABLE \"POSTEN\" ADD CONSTRAINT kein_x CHECK (rtrim(\"NAME\") <> 'x')",
                        "test constraint");
  ASSERT_TRUE(w_->rlock(1));
  w_->put(1, Value("x"));
  std::string message;
  try {
    w_->unlock();
  } catch (const std::exception& e) {
    message = e.what();
  }
  EXPECT_NE(message.find("POSTEN"), std::string::npos) << message;
  EXPECT_TRUE(w_->isLocked(1));
  std::unique_ptr<PgConnection> oc;
  auto theirs = otherClerk(oc);
  EXPECT_FALSE(theirs->rlock(1));
  theirs->goTo(1);
  EXPECT_EQ(theirs->get(1).text(), "gut       ");
  w_->put(1, Value("besser"));
  w_->unlock();
  EXPECT_FALSE(w_->isLocked(1));
  EXPECT_TRUE(theirs->rlock(1));
  theirs->goTo(1);
  EXPECT_EQ(theirs->get(1).text(), "besser    ");
}

// The write and the release are one statement; the record stays locked
// until the write has committed.  A check on the table that waits at the
// commit (a deferred trigger waiting for a lock the test holds) holds the
// unlock there: meanwhile another clerk can lock neither the record nor
// the table; once the unlock is through, the record is free and reads as
// written.
TEST_F(AreaUnlockTest, TheRecordStaysLockedUntilItsWriteHasCommitted) {
  table::AreaScope scope(w_->number());
  ASSERT_TRUE(w_->append(true));
  w_->put(1, Value("alt"));
  w_->unlock();
  std::unique_ptr<PgConnection> oc;
  auto theirs = otherClerk(oc);
  oc->exec("CREATE FUNCTION warte() RETURNS trigger LANGUAGE plpgsql AS "
           "$$BEGIN PERFORM pg_advisory_xact_lock(4711, 4711); RETURN NULL; END$$",
           "test trigger");
  oc->exec("CREATE CONSTRAINT TRIGGER warte AFTER UPDATE ON \"POSTEN\" DEFERRABLE INITIALLY DEFERRED "
           "FOR EACH ROW EXECUTE FUNCTION warte()",
           "test trigger");
  std::unique_ptr<PgConnection> gate = connect();
  gate->exec("SELECT pg_advisory_lock(4711, 4711)", "test gate");
  // (a clerk of its own on a connection of its own: the unlock runs on
  // another thread)
  std::unique_ptr<PgConnection> mc;
  auto mine = otherClerk(mc);
  ASSERT_TRUE(mine->rlock(1));
  mine->goTo(1);
  mine->put(1, Value("neu"));
  std::string failure;
  std::thread unlocking([&] {
    try {
      mine->unlock();
    } catch (const std::exception& e) {
      failure = e.what();
    }
  });
  // (the gate opened and the thread joined also when a step below throws)
  struct Opener {
    PgConnection& gate;
    std::thread& t;
    ~Opener() {
      try {
        gate.exec("SELECT pg_advisory_unlock_all()", "test gate");
      } catch (...) {
      }
      if (t.joinable()) t.join();
    }
  } opener{*gate, unlocking};
  bool waiting = false;
  for (int i = 0; i < 500 && !waiting; ++i) {
    PgResult r = gate->exec("SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND NOT granted AND "
                            "classid = 4711 AND objid = 4711",
                            "test gate");
    waiting = r.rows() > 0;
    if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(waiting) << "the unlock's commit did not come to the check";
  EXPECT_FALSE(theirs->rlock(1)) << "the record was free before its write had committed";
  EXPECT_FALSE(theirs->flock()) << "the table was free before the write had committed";
  gate->exec("SELECT pg_advisory_unlock(4711, 4711)", "test gate");
  unlocking.join();
  EXPECT_EQ(failure, "");
  EXPECT_TRUE(mine->lockList().empty());
  EXPECT_TRUE(theirs->rlock(1));
  theirs->goTo(1);
  EXPECT_EQ(theirs->get(1).text(), "neu       ");
}

// A write that fails only at its commit (a deferred check) had given up
// the locks already on the server: the area takes them back, so the
// failed write keeps the record locked as a refused one does, and the
// record is as it was.
TEST_F(AreaUnlockTest, AWriteFailingAtItsCommitKeepsTheLock) {
  table::AreaScope scope(w_->number());
  ASSERT_TRUE(w_->append(true));
  w_->put(1, Value("gut"));
  w_->unlock();
  areaConnection().exec("CREATE FUNCTION spaet() RETURNS trigger LANGUAGE plpgsql AS "
                        "$$BEGIN IF rtrim(NEW.\"NAME\") = 'x' THEN RAISE EXCEPTION 'x abgelehnt'; END IF; "
                        "RETURN NULL; END$$",
                        "test trigger");
  areaConnection().exec("CREATE CONSTRAINT TRIGGER spaet AFTER UPDATE ON \"POSTEN\" DEFERRABLE INITIALLY DEFERRED "
                        "FOR EACH ROW EXECUTE FUNCTION spaet()",
                        "test trigger");
  for (const std::vector<std::uint32_t>& held : {std::vector<std::uint32_t>{1}, {1, 2}}) {
    if (held.size() > 1) {
      ASSERT_TRUE(w_->append(true));
      w_->put(1, Value("zwei"));
      w_->unlock();
    }
    for (std::uint32_t n : held) ASSERT_TRUE(w_->rlock(n)) << n;
    w_->goTo(1);
    w_->put(1, Value("x"));
    EXPECT_THROW(w_->unlock(), std::exception);
    std::unique_ptr<PgConnection> oc;
    auto theirs = otherClerk(oc);
    for (std::uint32_t n : held) {
      EXPECT_TRUE(w_->isLocked(n)) << n;
      EXPECT_FALSE(theirs->rlock(n)) << n << " of " << held.size();
    }
    EXPECT_FALSE(theirs->flock()) << held.size();
    theirs->goTo(1);
    EXPECT_EQ(theirs->get(1).text(), "gut       ");
    w_->put(1, Value("gut"));
    w_->unlock();
    for (std::uint32_t n : held) EXPECT_TRUE(theirs->rlock(n)) << n;
    theirs->unlock();
  }
}

// The unlock after one append and after several locks: each gives up every
// record lock and the table's shared lock (the other clerk locks each record
// and then the table), and the records read as written.
TEST_F(AreaUnlockTest, TheUnlockGivesUpOneRecordAsEveryRecordHeld) {
  table::AreaScope scope(w_->number());
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(w_->append(true));
    w_->put(1, Value("P" + std::to_string(i)));
    w_->unlock();
  }
  struct Case {
    std::vector<std::uint32_t> held;
  };
  for (const Case& c : {Case{{2}}, Case{{1, 2, 3}}}) {
    for (std::uint32_t n : c.held) {
      w_->goTo(n);
      ASSERT_TRUE(w_->rlock(n)) << n;
      w_->put(1, Value("neu " + std::to_string(n)));
    }
    w_->unlock();
    for (std::uint32_t n : c.held) EXPECT_FALSE(w_->isLocked(n)) << n;
    std::unique_ptr<PgConnection> oc;
    auto theirs = otherClerk(oc);
    for (std::uint32_t n : c.held) {
      EXPECT_TRUE(theirs->rlock(n)) << n << " of " << c.held.size();
      theirs->goTo(n);
      EXPECT_EQ(theirs->get(1).text(), "neu " + std::to_string(n) + "     ");
    }
    theirs->unlock();
    EXPECT_TRUE(theirs->flock()) << "the table's shared lock is still held (" << c.held.size() << " records)";
    theirs->unlock();
  }
}

// The connection asks for synchronous commits whatever the server's
// default (the test cluster's is off): an append or write the server has
// answered survives a crash of the server.
TEST_F(AreaUnlockTest, TheServerAnswersAWriteOnlyOnceItIsOnItsDisk) {
  PgResult r = areaConnection().exec("SHOW synchronous_commit", "test setting");
  ASSERT_EQ(r.rows(), 1);
  EXPECT_EQ(r.get(0, 0), "on");
  std::unique_ptr<PgConnection> oc;
  otherClerk(oc);
  PgResult o = oc->exec("SHOW synchronous_commit", "test setting");
  EXPECT_EQ(o.get(0, 0), "on");
}

}  // namespace
}  // namespace qx::server
