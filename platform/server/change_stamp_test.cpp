// The server table's change stamp (its last change, to the minute) and the
// exchange of a table with its successor: appends, writes, zaps and packs
// move the stamp, a write within the stamp's minute leaves the catalogue
// row alone, a catalogue from before the stamp gets it at the next open;
// an exchange puts the successor's records and orders under the table's
// name in one transaction, and a failed one changes nothing.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "platform/lang/value.h"
#include "platform/server/pg_testcluster.h"
#include "platform/server/server_table.h"
#include "platform/server/session.h"
#include "platform/server/transfer.h"
#include "platform/table/error.h"

namespace qx::server {
namespace {

using lang::Value;

class ChangeStamp : public testing::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    ServerTable::create(*conn_, "ST", {{"NAME", 'C', 10, 0}}, {{"ST", "NAME"}});
  }
  // The stamp put back to 2020-01-02 03:04 UTC.
  void alt() {
    conn_->exec("UPDATE qx_tables SET changed = to_timestamp(1577934240) WHERE tab = 'ST'", "test");
  }
  std::int64_t stamp() {
    auto s = ServerTable::changedAt(*conn_, "ST");
    return s ? *s : -1;
  }
  // Is the stamp within this minute (or the last)?
  bool jetzt() {
    const std::int64_t s = stamp(), t = std::time(nullptr);
    return s >= t - 120 && s <= t + 1;
  }
};

TEST_F(ChangeStamp, AppendsWritesZapsAndPacksMoveTheStamp) {
  EXPECT_TRUE(jetzt()) << stamp();
  auto t = ServerTable::open(*conn_, "ST");
  alt();
  EXPECT_EQ(stamp(), 1577934240);
  // a stamp of a minute that is over: any later change moves it
  EXPECT_TRUE(ServerTable::changeStamp(*conn_, "ST")->settled);
  t->append();
  t->put(1, Value("eins"));
  t->flush();
  EXPECT_TRUE(jetzt()) << stamp();
  // one of a minute not over: a later change of that minute may leave it
  conn_->exec("UPDATE qx_tables SET changed = now() + interval '1 hour' WHERE tab = 'ST'", "test");
  EXPECT_FALSE(ServerTable::changeStamp(*conn_, "ST")->settled);
  t->unlock();
  t->goTop();
  ASSERT_TRUE(t->rlock(1));
  t->put(1, Value("zwei"));
  t->flush();
  EXPECT_GT(stamp(), std::time(nullptr) + 3000);
  t->unlock();
  alt();
  t->goTop();
  ASSERT_TRUE(t->rlock(1));
  t->put(1, Value("zwei"));
  t->unlock();
  EXPECT_TRUE(jetzt()) << stamp();
  alt();
  t->deleteRecord();
  t->flush();
  EXPECT_TRUE(jetzt()) << stamp();
  ASSERT_TRUE(t->flock());
  alt();
  t->pack();
  EXPECT_TRUE(jetzt()) << stamp();
  alt();
  t->zap();
  EXPECT_TRUE(jetzt()) << stamp();
}

TEST_F(ChangeStamp, AWriteWithinTheStampsMinuteLeavesTheCatalogueRowAlone) {
  auto t = ServerTable::open(*conn_, "ST");
  t->append();
  t->put(1, Value("eins"));
  t->unlock();
  // a stamp a few seconds into this minute: later writes of the minute keep it
  conn_->exec("UPDATE qx_tables SET changed = date_trunc('minute', now()) WHERE tab = 'ST'", "test");
  const std::int64_t vorher = stamp();
  const std::string xmin(conn_->exec("SELECT xmin::text FROM qx_tables WHERE tab = 'ST'", "test").get(0, 0));
  t->goTop();
  ASSERT_TRUE(t->rlock(1));
  t->put(1, Value("zwei"));
  t->unlock();
  const std::int64_t t1 = std::time(nullptr);
  if (t1 / 60 == vorher / 60) {
    EXPECT_EQ(stamp(), vorher);
    EXPECT_EQ(std::string(conn_->exec("SELECT xmin::text FROM qx_tables WHERE tab = 'ST'", "test").get(0, 0)), xmin);
  }
  auto u = ServerTable::open(*conn_, "ST");
  u->goTop();
  EXPECT_EQ(u->get(1).text(), "zwei      ");
}

TEST_F(ChangeStamp, ACatalogueFromBeforeTheStampGetsItAtTheNextOpen) {
  conn_->exec("ALTER TABLE qx_tables DROP COLUMN changed", "test");
  EXPECT_FALSE(ServerTable::changedAt(*conn_, "ST"));
  auto t = ServerTable::open(*conn_, "ST");
  EXPECT_FALSE(ServerTable::changedAt(*conn_, "ST"));
  t->append();
  t->put(1, Value("eins"));
  t->flush();
  EXPECT_TRUE(jetzt()) << stamp();
}

class Exchange : public testing::ServerTest {
 protected:
  void TearDown() override {
    session_.reset();
    try {
      PgConnection c(settings_);
      c.exec("DROP SCHEMA IF EXISTS " + schemaOf(pfad("X")) + " CASCADE", "test schema");
    } catch (...) {
    }
    ServerTest::TearDown();
  }
  std::string pfad(const std::string& name) { return "K:\\" + schema_ + "\\" + name + ".DBF"; }
  PgConnection& c() { return *session_->connectionFor(pfad("X")); }
  // A table of one record and one order.
  void tabelle(const std::string& name, const table::Structure& s, const std::string& order, const std::string& key,
               int feld, const Value& wert) {
    ServerTable::create(c(), name, s, {{order, key}});
    auto t = ServerTable::open(c(), name);
    t->append();
    t->put(feld, wert);
    t->unlock();
  }
  std::shared_ptr<ServerSession> session_ = nullptr;
};

TEST_F(Exchange, TheSuccessorTakesTheTablesNameWithItsOrdersAndTheTableBecomesTheBackup) {
  session_ = std::make_shared<ServerSession>(settings_);
  tabelle("BUCH", {{"KST", 'C', 6, 0}}, "BUCH", "KST", 1, Value("alt"));
  tabelle("BUCHOLD", {{"KST", 'C', 6, 0}}, "BUCHOLD", "KST", 1, Value("uralt"));
  tabelle("BUCHNEU", {{"KST", 'C', 8, 0}, {"NEU", 'C', 3, 0}}, "BUCH", "NEU+KST", 2, Value("ja"));
  exchange(*session_, pfad("BUCH"), pfad("BUCHNEU"), pfad("BUCHOLD"));
  auto t = ServerTable::open(c(), "BUCH");
  ASSERT_EQ(t->fieldCount(), 2);
  EXPECT_EQ(t->fields()[0].len, 8);
  EXPECT_TRUE(t->seek(Value("ja")));
  EXPECT_EQ(t->lastRec(), 1u);
  auto b = ServerTable::open(c(), "BUCHOLD");
  b->goTop();
  EXPECT_EQ(b->get(1).text(), "alt   ");
  EXPECT_THROW(ServerTable::open(c(), "BUCHNEU"), table::TableError);
  // the successor's name free again: a new one can be made
  EXPECT_NO_THROW(ServerTable::create(c(), "BUCHNEU", {{"KST", 'C', 8, 0}}, {{"BUCH", "KST"}}));
}

TEST_F(Exchange, WithoutASuccessorNothingChanges) {
  session_ = std::make_shared<ServerSession>(settings_);
  tabelle("BUCH", {{"KST", 'C', 6, 0}}, "BUCH", "KST", 1, Value("alt"));
  tabelle("BUCHOLD", {{"KST", 'C', 6, 0}}, "BUCHOLD", "KST", 1, Value("uralt"));
  EXPECT_THROW(exchange(*session_, pfad("BUCH"), pfad("BUCHNEU"), pfad("BUCHOLD")), table::TableError);
  auto t = ServerTable::open(c(), "BUCH");
  EXPECT_TRUE(t->seek(Value("alt")));
  auto b = ServerTable::open(c(), "BUCHOLD");
  EXPECT_TRUE(b->seek(Value("uralt")));
  EXPECT_THROW(exchange(*session_, pfad("BUCH"), "K:\\ANDERS\\BUCHNEU.DBF", pfad("BUCHOLD")), table::TableError);
}

}  // namespace
}  // namespace qx::server
