// Work areas on the server engine: filters, the lock a shared table's
// change needs, exclusive opens against another clerk, the order list and
// the table functions by name, each run on the NTX engine's work area too,
// where both should agree.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/settings.h"
#include "platform/lang/vars.h"
#include "platform/server/pg_testcluster.h"
#include "platform/server/server_table.h"
#include "platform/server/session.h"
#include "platform/table/test_util.h"
#include "platform/table/workarea.h"

namespace qx::server {
namespace {

using lang::Value;
using table::WorkArea;

const table::Structure kAreaStructure = {{"NAME", 'C', 10, 0}, {"NUM", 'N', 6, 2}, {"NOTE", 'M', 10, 0}};
const std::vector<OrderDef> kAreaOrders = {{"ANAME", "UPPER(NAME)"}, {"ANUM", "NUM"}};
const std::pair<const char*, double> kAreaRecords[] = {{"Meyer", 10.5}, {"Albers", -3}, {"Zander", 100}, {"Meyer", 7},
                                                       {"Becker", 0},   {"\x99lmann", 2.25}, {"Albers", 55}};

class AreaServerTest : public testing::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    folder_ = "C:\\" + schema_ + "\\";
    session_ = std::make_shared<ServerSession>(settings_);
    installOpener(session_);
    table::dbeLoad("ADSDBE");
    lang::threadSettings().deleted = false;
  }
  void TearDown() override {
    table::closeAll();
    installOpener(nullptr);
    session_.reset();
    lang::threadSettings().deleted = false;
    try {
      PgConnection c(settings_);
      c.exec("DROP SCHEMA IF EXISTS " + schemaOf(folder_ + "X.DBF") + " CASCADE", "test schema");
    } catch (...) {
    }
    ServerTest::TearDown();
  }

  // The table with its records on both engines; the NTX engine's in dir.
  void makeBoth(const std::string& name) {
    const std::string local = dir_.path(name + ".DBF");
    table::Table::create(local, kAreaStructure);
    {
      WorkArea* w = table::useArea(true, "DBFNTX", local, "L_" + name, false);
      for (const OrderDef& o : kAreaOrders) w->orderCreate(dir_.path(o.name), o.key, {}, false);
      fill(*w);
      table::closeArea();
    }
    session_->create(folder_ + name + ".DBF", kAreaStructure, kAreaOrders);
    WorkArea* s = table::useArea(true, "ADSDBE", folder_ + name, "S_" + name, false);
    fill(*s);
    table::closeArea();
  }
  static void fill(WorkArea& w) {
    for (const auto& [name, num] : kAreaRecords) {
      w.append(true);
      w.put(1, Value(name));
      w.put(2, Value(num));
    }
    w.unlock();
  }
  // Opens the table on engine "DBFNTX" (with its index files) or "ADSDBE".
  WorkArea* open(const std::string& name, bool server, bool shared) {
    WorkArea* w = server ? table::useArea(true, "ADSDBE", folder_ + name + ".DBF", "S_" + name, shared)
                         : table::useArea(true, "DBFNTX", dir_.path(name + ".DBF"), "L_" + name, shared);
    if (w)
      for (const OrderDef& o : kAreaOrders) w->orderListAdd(server ? folder_ + o.name : dir_.path(o.name));
    return w;
  }
  // A second clerk on the server, in the table's schema.
  std::unique_ptr<PgConnection> otherClerk() {
    ConnectSettings s = settings_;
    s.clerk = "Zweiter";
    s.instance = "2";
    auto c = std::make_unique<PgConnection>(s);
    c->exec("SET search_path = " + schemaOf(folder_ + "X.DBF"), "test schema");
    return c;
  }

  table::testing::TempDir dir_;
  std::string folder_;
  std::shared_ptr<ServerSession> session_;
};

std::string where(WorkArea& w) {
  std::string s = std::to_string(w.recno());
  if (w.eof()) s += "E";
  if (w.bof()) s += "B";
  return s;
}

TEST_F(AreaServerTest, FiltersGiveTheSameRecordsOnBothEngines) {
  makeBoth("FILTER");
  for (bool server : {false, true}) {
    WorkArea* w = open("FILTER", server, true);
    table::AreaScope scope(w->number());
    w->setFilter({}, "NUM > 5");  // visible: 1, 3, 4, 7; in name order 7 1 4 3
    std::string trace;
    auto note = [&](const std::string& s) { trace += (trace.empty() ? "" : " ") + s; };
    w->goTop(), note(where(*w));
    w->skip(), note(where(*w));
    w->skip(), note(where(*w));
    w->skip(-1), note(where(*w));
    w->goBottom(), note(where(*w));
    w->skip(), note(where(*w));
    w->skip(-1), note(where(*w));
    w->skip(-10), note(where(*w));
    auto seek = [&](const char* key, bool soft, bool last) {
      const bool f = w->seek(Value(key), soft, last);
      note((f ? "F" : "") + where(*w));
    };
    seek("MEYER", false, false);
    seek("BECKER", false, false);
    seek("B", true, false);
    seek("MEYER", false, true);
    seek("ALBERS", false, true);
    w->setOrder(0);
    w->goTop(), note(where(*w));
    w->skip(2), note(where(*w));
    w->goBottom(), note(where(*w));
    w->setFilter({}, "NUM > 1000");
    w->goTop(), note(where(*w));
    w->goBottom(), note(where(*w));
    EXPECT_EQ(trace, "7 1 4 1 3 8E 3 7B F1 8E 1 F4 F7 1 4 7 8EB 8EB") << (server ? "server" : "NTX");
    table::closeArea();
  }
}

TEST_F(AreaServerTest, ASharedTablesRecordMustBeLockedBeforeItChanges) {
  makeBoth("SPERRE");
  for (bool server : {false, true}) {
    WorkArea* w = open("SPERRE", server, true);
    table::AreaScope scope(w->number());
    w->goTo(3);
    try {
      w->put(1, Value("Ohne"));
      ADD_FAILURE() << "a change without a lock went through on " << (server ? "server" : "NTX");
    } catch (const lang::RuntimeError& e) {
      EXPECT_EQ(e.info()->genCode, lang::kGenLock);
    }
    ASSERT_TRUE(w->rlock());
    w->put(1, Value("Mit"));
    w->unlock();
    w->goTo(3);
    EXPECT_EQ(w->get(1).text(), "Mit       ");
    table::closeArea();
  }
}

TEST_F(AreaServerTest, OtherClerksMeetTheAreasLocksAndExclusiveOpens) {
  makeBoth("KONFLIKT");
  auto c2 = otherClerk();
  auto other = ServerTable::open(*c2, "KONFLIKT");
  WorkArea* w = open("KONFLIKT", true, true);
  w->goTo(2);
  ASSERT_TRUE(w->rlock());
  EXPECT_FALSE(other->rlock(2));
  EXPECT_TRUE(other->rlock(3));
  EXPECT_FALSE(w->rlock(3));
  EXPECT_FALSE(other->flock()) << "a table lock beside another's record lock";
  other->unlock();
  w->unlock();
  EXPECT_TRUE(other->rlock(2));
  other->unlock();

  // Nobody else may open a table open exclusively, nor open it exclusively
  // while another has it open.
  EXPECT_FALSE(other->takeUseLock(true)) << "exclusive beside a shared open";
  table::closeArea();
  WorkArea* ex = open("KONFLIKT", true, false);
  ASSERT_NE(ex, nullptr);
  auto third = ServerTable::open(*c2, "KONFLIKT");
  EXPECT_FALSE(third->takeUseLock(false));
  EXPECT_FALSE(third->rlock(1));
  ex->goTo(1);
  ex->put(1, Value("Allein"));  // an exclusive open needs no record lock
  ex->unlock();                 // and keeps the table through an unlock
  EXPECT_FALSE(third->rlock(1));
  table::closeArea();
  EXPECT_TRUE(third->rlock(1));
  third.reset();

  ASSERT_TRUE(other->takeUseLock(true));
  table::netErr() = false;
  EXPECT_EQ(open("KONFLIKT", true, true), nullptr);
  EXPECT_TRUE(table::netErr());
}

TEST_F(AreaServerTest, TheOrderListNamesTheServersOrders) {
  makeBoth("ORDNUNG");
  WorkArea* w = table::useArea(true, "ADSDBE", folder_ + "ORDNUNG", "S_ORDNUNG", true);
  table::AreaScope scope(w->number());
  EXPECT_EQ(w->orderCount(), 0) << "a table opens without its orders, as a file without its index files";
  EXPECT_EQ(w->orderListAdd(folder_ + "aname"), 1);
  EXPECT_EQ(w->orderCount(), 1);
  w->orderListClear();
  EXPECT_EQ(w->order(), 0);
  EXPECT_EQ(w->orderListAdd(folder_ + "anum.ntx"), 1);
  EXPECT_EQ(w->order(), 1);
  EXPECT_EQ(w->orderKey(), "NUM");
  EXPECT_EQ(w->orderName(1), "ANUM");
  w->goTop();
  EXPECT_EQ(w->recno(), 2u);  // -3 first
  EXPECT_EQ(w->keyNo(), 1u);
  EXPECT_EQ(w->keyCount(), 7u);
  w->goTo(1);
  EXPECT_EQ(w->keyNo(), 5u);  // -3, 0, 2.25, 7, 10.5
  EXPECT_DOUBLE_EQ(w->orderKeyVal().asDouble(), 10.5);
  try {
    w->orderListAdd(folder_ + "FREMD");
    ADD_FAILURE() << "an index the server does not keep was taken";
  } catch (const lang::RuntimeError& e) {
    EXPECT_EQ(e.info()->genCode, lang::kGenOpen);
    EXPECT_NE(std::string(e.what()).find("ORDNUNG"), std::string::npos) << e.what();
  }
  EXPECT_EQ(w->orderCount(), 1);
}

// An index made for a server table is a key column the server keeps: the
// records come in the NTX engine's order, also after changes, and a clerk
// who opens the table later finds it under the index file's name.
TEST_F(AreaServerTest, AnIndexMadeForAServerTableFollowsTheNtxOrder) {
  makeBoth("NEUIDX");
  std::vector<std::string> orders;
  for (bool server : {false, true}) {
    WorkArea* w = open("NEUIDX", server, true);
    ASSERT_EQ(w->orderCount(), 2);
    table::AreaScope scope(w->number());
    const std::string bag = server ? folder_ + "NEUKEY" : dir_.path("NEUKEY");
    EXPECT_EQ(w->orderCreate(bag, "DESCEND(NUM)", {}, false), 3);
    EXPECT_EQ(w->order(), 3);
    w->goTo(6);
    ASSERT_TRUE(w->rlock());
    w->put(2, Value(50.0));
    w->unlock();
    std::string seq;
    for (w->goTop(); !w->eof(); w->skip()) seq += std::to_string(w->recno()) + " ";
    orders.push_back(seq);
    table::closeArea();
  }
  EXPECT_EQ(orders[0], "3 7 6 1 4 5 2 ");
  EXPECT_EQ(orders[1], orders[0]);
  WorkArea* again = table::useArea(true, "ADSDBE", folder_ + "NEUIDX", "S_NEUIDX", true);
  table::AreaScope scope(again->number());
  again->orderListAdd(folder_ + "NEUKEY.NTX");
  EXPECT_TRUE(again->seek(table::descendValue(Value(55.0))));
  EXPECT_EQ(again->recno(), 7u);
}

TEST_F(AreaServerTest, TableFunctionsRunUnchangedOnTheServer) {
  makeBoth("FUNK");
  for (const char* engine : {"DBFNTX", "ADSDBE"}) {
    const bool server = std::string(engine) == "ADSDBE";
    const std::string path = server ? folder_ + "FUNK" : dir_.path("FUNK");
    lang::declarePublic("cPfad", Value(path));
    lang::eval("DBUSEAREA(.T., '" + std::string(engine) + "', cPfad, 'F', .T.)");
    lang::eval("ORDLISTADD('" + (server ? folder_ + "ANAME" : dir_.path("ANAME")) + "')");
    EXPECT_EQ(lang::eval("F->(RECCOUNT())").asInt(), 7) << engine;
    lang::eval("nSumme := 0");
    lang::eval("F->(DBEVAL({|| nSumme += NUM}, {|| NUM > 0}))");
    EXPECT_DOUBLE_EQ(lang::eval("nSumme").asDouble(), 174.75) << engine;
    EXPECT_TRUE(lang::eval("F->(DBSEEK('ZANDER'))").isTrue()) << engine;
    EXPECT_EQ(lang::eval("F->(RECNO())").asInt(), 3) << engine;
    lang::eval("F->(DBGOTOP())");
    EXPECT_EQ(lang::eval("F->NAME").text(), "Albers    ") << engine;
    EXPECT_TRUE(lang::eval("F->(RLOCK())").isTrue()) << engine;
    lang::eval("F->NOTE := 'Zeile' + CHR(13) + CHR(10) + 'zwei'");
    lang::eval("F->(DBUNLOCK())");
    lang::eval("F->(DBAPPEND())");
    lang::eval("F->NAME := 'Neu'");
    lang::eval("F->(DBCOMMIT())");
    lang::eval("F->(DBUNLOCK())");
    EXPECT_EQ(lang::eval("F->(LASTREC())").asInt(), 8) << engine;
    lang::eval("F->(DBGOTOP())");
    EXPECT_EQ(lang::eval("F->NOTE").text(), "Zeile\r\nzwei") << engine;
    lang::eval("F->(DBCLOSEAREA())");
  }
}

TEST_F(AreaServerTest, WithoutASessionTheServerEngineRefusesToOpen) {
  makeBoth("OHNE");
  installOpener(nullptr);
  try {
    table::useArea(true, "ADSDBE", folder_ + "OHNE", "", true);
    ADD_FAILURE() << "opened without a session";
  } catch (const lang::RuntimeError& e) {
    EXPECT_EQ(e.info()->genCode, lang::kGenOpen);
    EXPECT_NE(std::string(e.what()).find("database server"), std::string::npos) << e.what();
  }
}

// Four clerks (processes) append and change records of one table at once,
// each through a work area of its own session: every record arrives once,
// numbered without gaps, with its own clerk's values and keys.
TEST_F(AreaServerTest, FourProcessesAppendAndLockWithoutLossOrDuplicates) {
  session_->create(folder_ + "VIELE.DBF", kAreaStructure, kAreaOrders);
  constexpr int kClerks = 4, kEach = 60;
  std::vector<pid_t> kids;
  for (int k = 0; k < kClerks; ++k) {
    pid_t pid = ::fork();
    if (pid == 0) {
      int rc = 1;
      try {
        ConnectSettings s = settings_;
        s.clerk = "K" + std::to_string(k);
        installOpener(std::make_shared<ServerSession>(s));
        WorkArea* w = table::useArea(true, "ADSDBE", folder_ + "VIELE", "V", true);
        for (int i = 0; i < kEach; ++i) {
          // Records arrive whole now and then (as journal records do).
          if (i % 3 == 2 && i % 10 != 0) {
            if (!w->appendFilled({{1, Value("K" + std::to_string(k) + "_" + std::to_string(i))},
                                  {2, Value(static_cast<double>(k * 100 + i))}}))
              throw std::runtime_error("append refused");
            continue;
          }
          if (!w->append(true)) throw std::runtime_error("append refused");
          w->put(1, Value("K" + std::to_string(k) + "_" + std::to_string(i)));
          w->put(2, Value(static_cast<double>(k * 100 + i)));
          // Every clerk also changes the first record under its lock.
          if (i % 10 == 0) {
            w->unlock();
            while (!w->rlock(1)) ::usleep(1000);
            w->goTo(1);
            w->put(3, Value(w->get(3).text() + "x"));
          }
          w->unlock();
        }
        table::closeAll();
        rc = 0;
      } catch (const std::exception& e) {
        std::fprintf(stderr, "clerk %d: %s\n", k, e.what());
      }
      ::_exit(rc);
    }
    kids.push_back(pid);
  }
  for (pid_t p : kids) {
    int st = 0;
    ASSERT_EQ(::waitpid(p, &st, 0), p);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  }
  WorkArea* w = table::useArea(true, "ADSDBE", folder_ + "VIELE", "V", true);
  table::AreaScope scope(w->number());
  EXPECT_EQ(w->lastRec(), static_cast<std::uint32_t>(kClerks * kEach));
  std::set<std::string> names;
  w->setOrder(0);
  std::uint32_t expect = 1;
  for (w->goTop(); !w->eof(); w->skip()) {
    EXPECT_EQ(w->recno(), expect++);
    names.insert(w->get(1).text());
  }
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kClerks * kEach));
  w->goTo(1);
  EXPECT_EQ(w->get(3).text(), std::string(kClerks * kEach / 10, 'x')) << "a change of record 1 was lost";
  // The name order lists every record once.
  ASSERT_EQ(w->orderListAdd(folder_ + "ANAME"), 1);
  std::size_t inOrder = 0;
  for (w->goTop(); !w->eof(); w->skip()) ++inOrder;
  EXPECT_EQ(inOrder, names.size());
}

}  // namespace
}  // namespace qx::server

namespace qx::server {
namespace {

// Bulk passes build whole records as bytes and read fields out of record
// bytes; both engines take them alike.
TEST_F(AreaServerTest, BulkPassesAppendAndReadRecordBytesOnBothEngines) {
  makeBoth("BULK");
  for (bool server : {false, true}) {
    SCOPED_TRACE(server ? "server" : "ntx");
    WorkArea* w = open("BULK", server, true);
    ASSERT_NE(w, nullptr);
    table::AreaScope scope(w->number());
    ASSERT_TRUE(w->flock());
    const auto& fs = w->fields();
    std::string rec(static_cast<std::size_t>(fs.back().offset + fs.back().len), ' ');
    for (const auto& f : fs) table::blankField(f, rec.data());
    table::encodeField(fs[0], rec.data(), Value("Neu"));
    table::encodeField(fs[1], rec.data(), Value(4.5));
    EXPECT_EQ(w->appendBytes(rec.data()), 8u);
    rec[0] = table::kDeletedFlag;
    table::encodeField(fs[0], rec.data(), Value("Weg"));
    EXPECT_EQ(w->appendBytes(rec.data()), 9u);
    w->unlock();
    w->commit();
    EXPECT_EQ(w->lastRec(), 9u);
    w->goTo(8);
    EXPECT_EQ(w->valueIn(w->recordBytes(), 1).text(), "Neu       ");
    EXPECT_DOUBLE_EQ(w->valueIn(w->recordBytes(), 2).asDouble(), 4.5);
    EXPECT_EQ(w->valueIn(w->recordBytes(), 3).text(), "");
    EXPECT_EQ(w->valueIn(w->recordBytes(), 4).isNil(), true);
    EXPECT_FALSE(w->deleted());
    w->goTo(9);
    EXPECT_TRUE(w->deleted());
    EXPECT_EQ(w->get(1).text(), "Weg       ");
    table::closeArea();
  }
}

// Rows a server area has read ahead must not hide another clerk's change
// once this area locks the record, nor after a refresh.
TEST_F(AreaServerTest, ALockOrARefreshShowsAnotherClerksChangeReadAheadBefore) {
  makeBoth("FRISCH");
  auto c2 = otherClerk();
  auto other = ServerTable::open(*c2, "FRISCH");
  auto change = [&](std::uint32_t n, const char* name) {
    other->goTo(n);
    ASSERT_TRUE(other->rlock(n));
    other->put(1, Value(name));
    other->flush();
    other->unlock();
  };
  WorkArea* w = open("FRISCH", true, true);
  table::AreaScope scope(w->number());
  w->setOrder(0);
  w->goTop();  // the next records are read ahead now
  change(3, "Anders");
  ASSERT_TRUE(w->rlock(3));
  w->skip(1);
  w->skip(1);
  EXPECT_EQ(w->recno(), 3u);
  EXPECT_EQ(w->get(1).text(), "Anders    ") << "the locked record as the other clerk left it";
  w->put(1, Value("Meins"));
  w->unlock();
  change(4, "Vierter");
  w->refresh();
  w->skip(1);
  EXPECT_EQ(w->get(1).text(), "Vierter   ");
  other->goTo(3);
  EXPECT_EQ(other->get(1).text(), "Meins     ");
}

// A record appended with its values (as the change journal writes its
// records): there whole, the area standing on it without any lock, on both
// engines; on the server in one round trip, so no other clerk ever sees it
// blank.
TEST_F(AreaServerTest, AFilledAppendArrivesWholeAndLeavesNoLock) {
  makeBoth("VOLL");
  auto c2 = otherClerk();
  auto other = ServerTable::open(*c2, "VOLL");
  for (bool server : {false, true}) {
    SCOPED_TRACE(server ? "server" : "ntx");
    WorkArea* w = open("VOLL", server, true);
    ASSERT_NE(w, nullptr);
    table::AreaScope scope(w->number());
    w->goTo(2);
    ASSERT_TRUE(w->rlock());
    ASSERT_TRUE(w->appendFilled({{1, Value("Neu")}, {2, Value(4.5)}, {3, Value("Text")}}));
    EXPECT_FALSE(table::netErr());
    EXPECT_EQ(where(*w), "8");
    EXPECT_EQ(w->get(1).text(), "Neu       ");
    EXPECT_DOUBLE_EQ(w->get(2).asDouble(), 4.5);
    EXPECT_EQ(w->get(3).text(), "Text");
    EXPECT_TRUE(w->lockList().empty()) << "the earlier lock goes, the new record comes unlocked";
    EXPECT_EQ(w->lastRec(), 8u);
    if (server) {
      EXPECT_TRUE(other->rlock(2));
      EXPECT_TRUE(other->rlock(8));
      other->goTo(8);
      EXPECT_EQ(other->get(1).text(), "Neu       ");
      EXPECT_EQ(other->get(3).text(), "Text");
      other->unlock();
      const auto c = session_->connectionFor(folder_ + "VOLL.DBF");
      const std::uint64_t before = c->roundTrips();
      ASSERT_TRUE(w->appendFilled({{1, Value("Zweiter")}}));
      EXPECT_EQ(c->roundTrips() - before, 1u);
      EXPECT_EQ(where(*w), "9");
    }
    // The area's order finds it by its key.
    w->setOrder(1);
    EXPECT_TRUE(w->seek(Value("NEU")));
    EXPECT_EQ(where(*w), "8");
    table::closeArea();
  }
}

// Another clerk's table lock refuses an append: the network error is set,
// and the area still stands on its record and shows its values (before, a
// refused append on the server left the record's buffer blank); a value
// that does not fit refuses a filled append before anything is sent.
TEST_F(AreaServerTest, ARefusedAppendLeavesTheAreaOnItsRecord) {
  makeBoth("ABGEWIESEN");
  auto c2 = otherClerk();
  auto other = ServerTable::open(*c2, "ABGEWIESEN");
  WorkArea* w = open("ABGEWIESEN", true, true);
  table::AreaScope scope(w->number());
  w->goTo(3);
  ASSERT_TRUE(other->flock());
  EXPECT_FALSE(w->append(true));
  EXPECT_TRUE(table::netErr());
  EXPECT_EQ(where(*w), "3");
  EXPECT_EQ(w->get(1).text(), "Zander    ");
  table::netErr() = false;
  EXPECT_FALSE(w->appendFilled({{1, Value("Neu")}}));
  EXPECT_TRUE(table::netErr());
  EXPECT_EQ(where(*w), "3");
  EXPECT_EQ(w->get(1).text(), "Zander    ");
  other->unlock();
  EXPECT_EQ(w->lastRec(), 7u);

  const auto c = session_->connectionFor(folder_ + "ABGEWIESEN.DBF");
  const std::uint64_t before = c->roundTrips();
  try {
    w->appendFilled({{1, Value("Zu breit")}, {2, Value(123456.0)}});
    ADD_FAILURE() << "a number wider than its field was appended";
  } catch (const lang::RuntimeError&) {
  }
  EXPECT_EQ(c->roundTrips(), before) << "nothing is sent for a record that cannot be stored";
  EXPECT_EQ(where(*w), "3");
  EXPECT_EQ(w->get(1).text(), "Zander    ");
  EXPECT_EQ(w->lastRec(), 7u);
}

// Going to the record just appended (as satzadd does) reads nothing: the
// record is this clerk's, and what the append stored is in the buffer.
// Once it was written or its lock went, going there reads it again.
TEST_F(AreaServerTest, GoingToTheRecordJustAppendedReadsNothing) {
  makeBoth("HIN");
  auto c2 = otherClerk();
  auto other = ServerTable::open(*c2, "HIN");
  WorkArea* w = open("HIN", true, true);
  table::AreaScope scope(w->number());
  const auto c = session_->connectionFor(folder_ + "HIN.DBF");
  ASSERT_TRUE(w->append(true));
  std::uint64_t before = c->roundTrips();
  w->goTo(w->recno());
  EXPECT_EQ(c->roundTrips(), before);
  EXPECT_EQ(where(*w), "8");
  EXPECT_EQ(w->get(1).text(), std::string(10, ' '));
  w->put(1, Value("Erst"));
  w->goTo(8);  // written first
  EXPECT_EQ(w->get(1).text(), "Erst      ");
  other->goTo(8);
  EXPECT_EQ(other->get(1).text(), "Erst      ");
  w->unlock();
  ASSERT_TRUE(other->rlock(8));
  other->goTo(8);
  other->put(1, Value("Anders"));
  other->flush();
  other->unlock();
  w->goTo(8);
  EXPECT_EQ(w->get(1).text(), "Anders    ") << "after its lock went, the record is read as the other clerk left it";
}

}  // namespace
}  // namespace qx::server
