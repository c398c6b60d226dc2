// Record and table locks on the server between processes: who holds a lock,
// what the other clerk is refused, and a killed clerk's locks going with
// his session.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/lang/value.h"
#include "platform/server/activity.h"
#include "platform/server/names.h"
#include "platform/server/pg_testcluster.h"
#include "platform/server/server_table.h"
#include "platform/table/error.h"

namespace qx::server {
namespace {

using lang::Value;

class ServerLockTest : public testing::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    ServerTable::create(*conn_, "SPERRE", {{"NAME", 'C', 10, 0}}, {{"K", "NAME"}});
    auto t = ServerTable::open(*conn_, "SPERRE");
    for (const char* n : {"eins", "zwei", "drei", "vier", "fuenf"}) {
      t->append();
      t->put(1, Value(n));
    }
    t->unlock();
  }
  std::unique_ptr<PgConnection> clerk(const std::string& name, const std::string& instance) {
    ConnectSettings s = settings_;
    s.clerk = name;
    s.instance = instance;
    auto c = std::make_unique<PgConnection>(s);
    c->exec("SET search_path = " + schema_, "test schema");
    return c;
  }
  // Runs f in a child process (with its own connection made there); the
  // child's exit code is f's result (0 = true).
  bool inChild(const std::function<bool()>& f) {
    pid_t pid = ::fork();
    if (pid == 0) {
      bool ok = false;
      try {
        ok = f();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "child: %s\n", e.what());
      }
      ::_exit(ok ? 0 : 1);
    }
    int st = 0;
    return ::waitpid(pid, &st, 0) == pid && WIFEXITED(st) && WEXITSTATUS(st) == 0;
  }
};

TEST_F(ServerLockTest, ARecordLockKeepsTheOtherClerkOutAndNamesItsOwner) {
  auto mine = clerk("MEIER", "1");
  auto t = ServerTable::open(*mine, "SPERRE");
  ASSERT_TRUE(t->rlock(3));
  EXPECT_EQ(t->lockList(), std::vector<std::uint32_t>{3});
  EXPECT_TRUE(inChild([&] {
    auto c = clerk("SCHULZE", "2");
    auto other = ServerTable::open(*c, "SPERRE");
    // (A refused table lock leaves the record locks released, as FLOCK does.)
    return !other->rlock(3) && other->lockOwner(3) == "qx MEIER 1" && other->rlock(4) &&
           other->lockOwner(4) == "qx SCHULZE 2" && !other->flock() && other->lockOwner(4).empty();
  }));
  // The child's session ended: its lock of record 4 is gone.
  EXPECT_EQ(t->lockOwner(4), "");
  t->runlock(3);
  EXPECT_TRUE(inChild([&] {
    auto c = clerk("SCHULZE", "2");
    auto other = ServerTable::open(*c, "SPERRE");
    return other->rlock(3);
  }));
}

// Two companies in two databases of one server may hold tables of the same
// folder and name (their locks have the same keys): a lock in the other
// database is not this company's, and the question of its owner does not
// name that database's clerk.
TEST_F(ServerLockTest, ALockInAnotherDatabaseIsNoLockHere) {
  const std::string path = "K:\\QX5\\FIRMA9\\SPERRE.DBF", schema = schemaOf(path);
  const std::string other = "qxlock_" + std::to_string(::getpid()) + "_" + schema_;
  conn_->exec("DROP DATABASE IF EXISTS " + other, "test database");
  conn_->exec("CREATE DATABASE " + other, "test database");
  // (what a test made outside its schema goes at its end, also on failure)
  struct AtEnd {
    std::function<void()> f;
    ~AtEnd() {
      try {
        f();
      } catch (...) {
      }
    }
  };
  AtEnd dropDatabase{[&] { conn_->exec("DROP DATABASE IF EXISTS " + other + " WITH (FORCE)", "test database"); }};
  // The same table in the same schema of both databases.
  auto inSchema = [&](const std::string& db, const std::string& name, const std::string& instance) {
    ConnectSettings s = settings_;
    if (!db.empty()) s.database = db;
    s.clerk = name;
    s.instance = instance;
    auto c = std::make_unique<PgConnection>(s);
    c->exec("CREATE SCHEMA IF NOT EXISTS " + schema + "; SET search_path = " + schema, "test schema");
    return c;
  };
  auto theirs = inSchema(other, "FREMD", "9");
  auto here = inSchema("", "MEIER", "1");
  AtEnd dropSchema{[&] { here->exec("DROP SCHEMA IF EXISTS " + schema + " CASCADE", "test schema"); }};
  for (PgConnection* c : {theirs.get(), here.get()}) {
    ServerTable::create(*c, "SPERRE", {{"NAME", 'C', 10, 0}}, {});
    auto t = ServerTable::open(*c, "SPERRE");
    for (int i = 0; i < 3; ++i) t->append();
    t->unlock();
  }
  auto fremd = ServerTable::open(*theirs, "SPERRE");
  ASSERT_TRUE(fremd->rlock(2));
  ASSERT_EQ(fremd->lockOwner(2), "qx FREMD 9");
  auto mine = ServerTable::open(*here, "SPERRE");
  EXPECT_EQ(mine->lockOwner(2), "");
  EXPECT_FALSE(lockOwner(*here, path, 2).has_value());
  ASSERT_TRUE(mine->rlock(2));
  EXPECT_EQ(mine->lockOwner(2), "qx MEIER 1");
  auto owner = lockOwner(*here, path, 2);
  ASSERT_TRUE(owner.has_value());
  EXPECT_EQ(owner->clerk, "MEIER");
  EXPECT_EQ(fremd->lockOwner(2), "qx FREMD 9");
}

TEST_F(ServerLockTest, ATableLockExcludesRecordLocksAndAppends) {
  auto mine = clerk("MEIER", "1");
  auto t = ServerTable::open(*mine, "SPERRE");
  ASSERT_TRUE(t->flock());
  EXPECT_TRUE(inChild([&] {
    auto c = clerk("SCHULZE", "2");
    auto other = ServerTable::open(*c, "SPERRE");
    if (other->rlock(1)) return false;
    auto refused = [](auto&& append) {
      try {
        append();
        return false;
      } catch (const table::TableError& e) {
        return e.kind() == table::ErrorKind::Lock;
      }
    };
    return refused([&] { other->append(); }) && refused([&] { other->appendFilled({{1, Value("Voll")}}); });
  }));
  EXPECT_EQ(t->lastRec(), 5u);
  t->unlock();
  EXPECT_TRUE(inChild([&] {
    auto c = clerk("SCHULZE", "2");
    auto other = ServerTable::open(*c, "SPERRE");
    // A record with its values takes no lock and leaves none behind.
    if (other->appendFilled({{1, Value("Voll")}}) != 6 || !other->lockList().empty()) return false;
    PgResult held = c->exec("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid()",
                            "locks");
    if (held.get(0, 0) != "0") return false;
    other->append();
    if (other->recno() != 7 || other->lockList() != std::vector<std::uint32_t>{7}) return false;
    // nor does it touch the locks already held
    return other->appendFilled({{1, Value("Noch")}}) == 8 && other->lockList() == std::vector<std::uint32_t>{7};
  }));
}

TEST_F(ServerLockTest, AKilledClerkLeavesNoLockBehind) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    try {
      auto c = clerk("WEBER", "7");
      auto t = ServerTable::open(*c, "SPERRE");
      if (t->rlock(2) && t->rlock(5)) {
        char ok = 1;
        if (::write(fds[1], &ok, 1) != 1) ::_exit(2);
      }
      for (;;) ::pause();  // holding the session and its locks until killed
    } catch (const std::exception& e) {
      std::fprintf(stderr, "child: %s\n", e.what());
      ::_exit(1);
    }
  }
  ::close(fds[1]);
  pollfd p{fds[0], POLLIN, 0};
  char c = 0;
  const bool ready = ::poll(&p, 1, 10000) == 1 && ::read(fds[0], &c, 1) == 1;
  ::close(fds[0]);
  auto t = ServerTable::open(*conn_, "SPERRE");
  if (ready) {
    EXPECT_FALSE(t->rlock(2));
    EXPECT_EQ(t->lockOwner(5), "qx WEBER 7");
  }
  ::kill(pid, SIGKILL);
  int st = 0;
  ::waitpid(pid, &st, 0);
  ASSERT_TRUE(ready);
  // The server ends the killed clerk's session when it sees his connection
  // close; wait for that (bounded) and then take his records.
  bool gone = false;
  for (int i = 0; i < 200 && !gone; ++i) {
    gone = t->lockOwner(2).empty() && t->lockOwner(5).empty();
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(gone);
  EXPECT_TRUE(t->rlock(2));
  EXPECT_TRUE(t->rlock(5));
}

// The write and the release of the locks go to the server together; a
// write the server refuses gives its error, keeps the locks and leaves the
// stored record and the connection as they were.
TEST_F(ServerLockTest, AWriteRefusedAtTheUnlockKeepsTheLocks) {
  conn_->exec("ALTER TABLE \"SPERRE\" ADD CONSTRAINT kein_x CHECK (rtrim(\"NAME\") <> 'x')", "test constraint");
  auto t = ServerTable::open(*conn_, "SPERRE");
  t->goTo(2);
  ASSERT_TRUE(t->rlock(2));
  t->put(1, Value("x"));
  try {
    t->unlock();
    ADD_FAILURE() << "the refused write was reported as written";
  } catch (const table::TableError& e) {
    EXPECT_NE(std::string(e.what()).find("SPERRE"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(t->holds(2));
  auto other = clerk("Meier", "7");
  auto theirs = ServerTable::open(*other, "SPERRE");
  EXPECT_FALSE(theirs->rlock(2));
  theirs->goTo(2);
  EXPECT_EQ(theirs->get(1).text(), "zwei      ");
  // Put right, the same record is written and given up in one go.
  t->put(1, Value("Zwei"));
  t->unlock();
  EXPECT_FALSE(t->holds(2));
  EXPECT_TRUE(theirs->rlock(2));
  theirs->goTo(2);
  EXPECT_EQ(theirs->get(1).text(), "Zwei      ");
}

}  // namespace
}  // namespace qx::server
