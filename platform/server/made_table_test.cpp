// A table made inside a unit gets its indexes after its rows: nobody else
// sees it before the commit, so they are built when the unit first reads
// it or just before the commit, and a committed table has every index a
// table made outside a unit has; a unit taken back, a nested unit taken
// back after reading the table, and a kill at any statement leave nothing
// half made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/lang/value.h"
#include "platform/server/pg_testcluster.h"
#include "platform/server/server_table.h"
#include "platform/server/unit.h"

namespace qx::server {
namespace {

using lang::Value;

constexpr int kRows = 4500;  // (more than two blocks of appends)

std::string keyOf(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%010d", n);
  return b;
}

const table::Structure kStructure = {{"KEY", 'C', 10, 0}, {"BETRAG", 'N', 10, 2}};
const std::vector<OrderDef> kOrders = {{"NKEY", "KEY"}};

// The table made (in the caller's unit, if any), given a second order,
// and filled (in a unit of its own when there is none): record i has the
// key of kRows + 1 - i (record 1 last in the first order) and the amount i.
std::unique_ptr<ServerTable> madeAndFilled(PgConnection& c, const std::string& schema, const std::string& name) {
  ServerTable::create(c, name, kStructure, kOrders, nullptr, nullptr, schema);
  std::unique_ptr<ServerTable> t = ServerTable::open(c, name, schema);
  t->addOrder({"NBET", "STR(BETRAG, 10, 2)"});
  std::optional<Unit> own;
  if (!Unit::active()) own.emplace();
  for (int i = 1; i <= kRows; ++i) t->appendFilled({{1, Value(keyOf(kRows + 1 - i))}, {2, Value(1.0 * i)}});
  std::string grund;
  if (own && !own->commit(grund)) ADD_FAILURE() << grund;
  return t;
}

// The record the first order finds for the key of k: "recno amount".
std::string found(ServerTable& t, int k) {
  t.setOrder(1);
  if (!t.seek(Value(keyOf(k)))) return "not found";
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", t.get(2).asDouble());
  return std::to_string(t.recno()) + " " + b;
}

class MadeTableTest : public testing::ServerTest {
 protected:
  // The table's indexes (name and definition, the table's name written
  // as "T", one a line, in name order) as this connection sees them.
  std::string indexes(PgConnection& c, const std::string& name) {
    PgResult r = c.exec("SELECT coalesce(string_agg(replace(indexname || ': ' || indexdef, $2, 'T'), E'\\n' "
                        "ORDER BY indexname), '') FROM pg_indexes WHERE schemaname = $1 AND tablename = $2",
                        {{schema_}, {name}}, "test");
    return std::string(r.get(0, 0));
  }
  // What another clerk sees of the table: "-" when it is not there (nor
  // its catalogue row), else "rows/count|its indexes|its columns".
  std::string stand(const std::string& name) {
    std::string s;
    std::thread([&] {
      std::unique_ptr<PgConnection> c = connect();
      PgResult r = c->exec("SELECT to_regclass($1) IS NULL, (SELECT count(*) FROM qx_tables WHERE tab = $2), "
                           "(SELECT count(*) FROM pg_class k JOIN pg_namespace s ON s.oid = k.relnamespace "
                           "WHERE s.nspname = $3 AND k.relname LIKE $2 || '%')",
                           {{"\"" + schema_ + "\".\"" + name + "\""}, {name}, {schema_}}, "test");
      if (r.get(0, 0) == "t") {
        s = r.get(0, 1) == "0" && r.get(0, 2) == "0" ? "-" : "no table, but its catalogue row or an index of it";
        return;
      }
      PgResult n = c->exec("SELECT (SELECT count(*) FROM \"" + name + "\")::text || '/' || (SELECT reccount FROM "
                           "qx_tables WHERE tab = '" + name + "')::text",
                           "test");
      PgResult cols = c->exec("SELECT string_agg(column_name || ' ' || data_type || ' ' || is_nullable || ' ' || "
                              "coalesce(column_default, ''), ', ' ORDER BY ordinal_position) FROM "
                              "information_schema.columns WHERE table_schema = $1 AND table_name = $2",
                              {{schema_}, {name}}, "test");
      s = std::string(n.get(0, 0)) + "|" + indexes(*c, name) + "|" + std::string(cols.get(0, 0));
    }).join();
    return s;
  }
  // The same table made and filled outside a unit, as it stands.
  std::string madeOutside() {
    std::unique_ptr<ServerTable> t = madeAndFilled(*conn_, schema_, "AUSSEN");
    std::string s = stand("AUSSEN");
    return s;
  }
};

TEST_F(MadeTableTest, TheIndexesComeAfterTheRowsAtTheFirstReadOrTheCommitAndStandAsOutsideAUnit) {
  std::string aussen = madeOutside();
  // (the table's name in the outside one's columns: none; its count)
  ASSERT_EQ(aussen.substr(0, 10), "4500/4500|");
  const std::string drei = indexes(*conn_, "AUSSEN");
  ASSERT_EQ(std::count(drei.begin(), drei.end(), '\n'), 2) << drei;  // the record number's and two orders'
  // How the unit goes on after its appends: reading the table or not, a
  // nested unit reading it and taken back, the unit committed or not.
  struct Fall {
    const char* name;
    bool lesen, innenZurueck, commit;
  } faelle[] = {
      {"ohne Lesen", false, false, true},
      {"gelesen", true, false, true},
      {"innen gelesen und zurueck", false, true, true},
      {"gelesen, nicht committed", true, false, false},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    const std::string name = "NEU" + std::to_string(&f - faelle);
    {
      Unit u;
      std::unique_ptr<ServerTable> t = madeAndFilled(*conn_, schema_, name);
      // every row in, no index built yet (each kept up row by row before)
      conn_->settle();
      EXPECT_EQ(indexes(*conn_, name), "");
      if (f.innenZurueck) {
        // (the connection in the nested unit first: its read builds them there)
        Unit innen;
        conn_->exec("SELECT 1", "test");
        EXPECT_EQ(found(*t, 4000), "501 501.00");
        EXPECT_EQ(indexes(*conn_, name), drei);
      }
      EXPECT_EQ(indexes(*conn_, name), "");
      if (f.lesen) {
        // the seek finds its record, and the indexes are there from it on
        EXPECT_EQ(found(*t, 4000), "501 501.00");
        EXPECT_EQ(found(*t, 1), "4500 4500.00");
        EXPECT_EQ(indexes(*conn_, name), drei);
      }
      t.reset();
      if (f.commit) {
        std::string grund;
        ASSERT_TRUE(u.commit(grund)) << grund;
      }
    }
    EXPECT_EQ(stand(name), f.commit ? aussen : "-");
  }
}

// Made, filled and dropped in one unit (or made again under its name):
// the commit goes through and what stands is the last one made.
TEST_F(MadeTableTest, ATableMadeAndDroppedInTheUnitLeavesNothingToBuild) {
  std::string aussen = madeOutside();
  {
    Unit u;
    madeAndFilled(*conn_, schema_, "WEG");
    EXPECT_TRUE(ServerTable::drop(*conn_, "WEG", schema_));
    madeAndFilled(*conn_, schema_, "NOCHMAL");
    ServerTable::create(*conn_, "NOCHMAL", kStructure, kOrders, nullptr, nullptr, schema_);
    std::unique_ptr<ServerTable> t = ServerTable::open(*conn_, "NOCHMAL", schema_);
    t->addOrder({"NBET", "STR(BETRAG, 10, 2)"});
    for (int i = 1; i <= kRows; ++i) t->appendFilled({{1, Value(keyOf(kRows + 1 - i))}, {2, Value(1.0 * i)}});
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  EXPECT_EQ(stand("WEG"), "-");
  EXPECT_EQ(stand("NOCHMAL"), aussen);
}

// A table made in the unit takes its appends by COPY, in blocks of up to
// 20,000 rows (before: an INSERT from arrays every 2,000 rows): 12,000
// rows are one statement.  Texts holding COPY's special characters or
// characters beyond ASCII, blank numbers (NULL) and the keys' bytes arrive
// as they were appended, with the count and every order.
TEST_F(MadeTableTest, ATableMadeInTheUnitTakesItsAppendsByOneCopy) {
  constexpr int kViele = 12000;
  auto text = [](int i) {
    // (and texts beyond ASCII, which go through the code page's conversion)
    static const char* const arten[] = {"a\\b", "t\tab", "z\nz", "c\rr", "\\N", "plain", "gr\x81n", "\x8e\\\xe1"};
    return std::string(arten[i % 8]) + std::to_string(i);
  };
  const table::Structure s = {{"KEY", 'C', 10, 0}, {"BETRAG", 'N', 10, 2}, {"TEXT", 'C', 12, 0}};
  {
    Unit u;
    ServerTable::create(*conn_, "KOPIE", s, kOrders, nullptr, nullptr, schema_);
    std::unique_ptr<ServerTable> t = ServerTable::open(*conn_, "KOPIE", schema_);
    t->appendFilled({{1, Value(keyOf(0))}, {3, Value(text(0))}});
    conn_->settle();
    const std::uint64_t vorher = conn_->statements();
    for (int i = 1; i < kViele; ++i) {
      std::vector<std::pair<int, Value>> werte = {{1, Value(keyOf(kViele - i))}, {3, Value(text(i))}};
      if (i % 7) werte.emplace_back(2, Value(i / 4.0));
      t->appendFilled(werte);
    }
    // the rows, the count, the two indexes built after them, the commit
    std::string grund;
    t.reset();
    ASSERT_TRUE(u.commit(grund)) << grund;
    EXPECT_LE(conn_->statements() - vorher, 5u);
  }
  std::unique_ptr<ServerTable> t = ServerTable::open(*conn_, "KOPIE", schema_);
  ASSERT_EQ(t->lastRec(), static_cast<std::uint32_t>(kViele));
  PgResult r = conn_->exec("SELECT count(*) FILTER (WHERE \"BETRAG\" IS NULL), count(DISTINCT \"TEXT\") FROM \"" +
                               schema_ + "\".\"KOPIE\"", "test");
  EXPECT_EQ(std::string(r.get(0, 0)), std::to_string((kViele + 6) / 7));
  EXPECT_EQ(std::string(r.get(0, 1)), std::to_string(kViele));
  for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 4711, kViele - 1}) {
    SCOPED_TRACE(i);
    t->goTo(static_cast<std::uint32_t>(i + 1));
    EXPECT_EQ(t->get(3).text(), (text(i) + std::string(12, ' ')).substr(0, 12));
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), i % 7 ? i / 4.0 : 0.0);
    t->setOrder(1);
    ASSERT_TRUE(t->seek(Value(keyOf(i == 0 ? 0 : kViele - i))));
    EXPECT_EQ(t->recno(), static_cast<std::uint32_t>(i + 1));
    t->setOrder(0);
  }
}

// A run of appends announced (willAppend) to a table made in the unit
// goes by one COPY sent a part at a time and left open between the parts,
// so the server takes the rows while the caller makes the rest (another
// clerk sees the session's COPY at work after the first part); a statement
// sent meanwhile ends it first, and the next part begins a COPY of its
// own; every row arrives, with its number, values and keys.  A nested unit
// taken back while its announced rows stream in takes back those alone.
TEST_F(MadeTableTest, AnnouncedAppendsGoInPartsOfAnOpenCopyEndedByAnyOtherStatement) {
  constexpr int kViele = 9000, kZwischen = 5000;
  const std::string pid = std::string(conn_->exec("SELECT pg_backend_pid()::text", "test").get(0, 0));
  // what another clerk sees the session do: "copy" while its COPY is open
  auto tutGerade = [&] {
    std::string s;
    std::thread([&] {
      std::unique_ptr<PgConnection> c = connect();
      PgResult r = c->exec("SELECT CASE WHEN state = 'active' AND query LIKE '%COPY %' THEN 'copy' ELSE state END "
                           "FROM pg_stat_activity WHERE pid = $1::integer", {{pid}}, "test");
      s = r.rows() ? std::string(r.get(0, 0)) : "-";
    }).join();
    return s;
  };
  {
    Unit u;
    ServerTable::create(*conn_, "TEILE", kStructure, kOrders, nullptr, nullptr, schema_);
    std::unique_ptr<ServerTable> t = ServerTable::open(*conn_, "TEILE", schema_);
    t->appendFilled({{1, Value(keyOf(0))}, {2, Value(0.0)}});
    conn_->settle();
    const std::uint64_t vorher = conn_->statements();
    t->willAppend(kViele - 1);
    std::string offen, zwischen;
    for (int i = 1; i < kViele; ++i) {
      t->appendFilled({{1, Value(keyOf(kViele - i))}, {2, Value(i / 4.0)}});
      if (i == static_cast<int>(PgConnection::kCopyPartRows) + 10) offen = tutGerade();
      if (i == kZwischen) {
        // (a statement of its own: the COPY ends before it)
        zwischen = std::string(conn_->exec("SELECT 'zwischen'", "test").get(0, 0));
      }
    }
    EXPECT_EQ(offen, "copy") << "the first part's COPY was not left open";
    EXPECT_EQ(zwischen, "zwischen");
    std::string grund;
    t.reset();
    ASSERT_TRUE(u.commit(grund)) << grund;
    // (two COPYs, the statement between, the count, the index, the commit)
    EXPECT_LE(conn_->statements() - vorher, 7u);
  }
  EXPECT_EQ(tutGerade(), "idle");
  std::unique_ptr<ServerTable> t = ServerTable::open(*conn_, "TEILE", schema_);
  ASSERT_EQ(t->lastRec(), static_cast<std::uint32_t>(kViele));
  PgResult r = conn_->exec("SELECT count(*), count(*) FILTER (WHERE \"BETRAG\" * 4 = qx_recno - 1) FROM \"" +
                               schema_ + "\".\"TEILE\"", "test");
  EXPECT_EQ(std::string(r.get(0, 0)), std::to_string(kViele));
  EXPECT_EQ(std::string(r.get(0, 1)), std::to_string(kViele));
  for (int i : {0, 1, 1999, 2000, 2001, kZwischen, kZwischen + 1, kViele - 1}) {
    SCOPED_TRACE(i);
    t->setOrder(1);
    ASSERT_TRUE(t->seek(Value(keyOf(i == 0 ? 0 : kViele - i))));
    EXPECT_EQ(t->recno(), static_cast<std::uint32_t>(i + 1));
    EXPECT_DOUBLE_EQ(t->get(2).asDouble(), i / 4.0);
  }

  // a nested unit's announced rows taken back with it, the outer's kept
  {
    Unit u;
    ServerTable::create(*conn_, "INNEN", kStructure, kOrders, nullptr, nullptr, schema_);
    std::unique_ptr<ServerTable> n = ServerTable::open(*conn_, "INNEN", schema_);
    for (int i = 1; i <= 10; ++i) n->appendFilled({{1, Value(keyOf(i))}, {2, Value(1.0 * i)}});
    {
      Unit innen;
      n->willAppend(5000);
      for (int i = 11; i <= 5010; ++i) n->appendFilled({{1, Value(keyOf(i))}, {2, Value(1.0 * i)}});
      EXPECT_EQ(tutGerade(), "copy");
    }
    n->appendFilled({{1, Value(keyOf(99999))}, {2, Value(7.0)}});
    std::string grund;
    n.reset();
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  std::unique_ptr<ServerTable> n = ServerTable::open(*conn_, "INNEN", schema_);
  EXPECT_EQ(n->lastRec(), 11u);
  PgResult k = conn_->exec("SELECT count(*), max(qx_recno) FROM \"" + schema_ + "\".\"INNEN\"", "test");
  EXPECT_EQ(std::string(k.get(0, 0)), "11");
  EXPECT_EQ(std::string(k.get(0, 1)), "11");
  n->setOrder(1);
  ASSERT_TRUE(n->seek(Value(keyOf(99999))));
  EXPECT_EQ(n->recno(), 11u);
}

// Announced appends said done (appended) send the table's put-off
// indexes at once, ahead of the next trip: the unit's next statement finds
// them built, the rows seek as in any table, and a unit taken back after
// it leaves nothing; a table not made in the unit is left as it was.
TEST_F(MadeTableTest, AppendsSaidDoneSendTheIndexesAtOnceAndTheUnitStaysWholeOrAbsent) {
  constexpr int kViele = 5000;
  auto fuellen = [&](const std::string& name) {
    ServerTable::create(*conn_, name, kStructure, kOrders, nullptr, nullptr, schema_);
    std::unique_ptr<ServerTable> t = ServerTable::open(*conn_, name, schema_);
    t->willAppend(kViele);
    for (int i = 1; i <= kViele; ++i) t->appendFilled({{1, Value(keyOf(kViele + 1 - i))}, {2, Value(1.0 * i)}});
    return t;
  };
  std::string gebaut;
  {
    Unit u;
    std::unique_ptr<ServerTable> t = fuellen("FERTIG");
    EXPECT_EQ(indexes(*conn_, "FERTIG"), "") << "built before the rows were said done";
    const std::uint64_t vorher = conn_->statements();
    t->appended();
    EXPECT_GE(conn_->statements() - vorher, 2u) << "the record number's key and the order's index sent";
    gebaut = indexes(*conn_, "FERTIG");
    EXPECT_NE(gebaut.find("T_pkey"), std::string::npos) << gebaut;
    EXPECT_NE(gebaut.find("qx_key1"), std::string::npos) << gebaut;
    EXPECT_EQ(found(*t, kViele), "1 1.00");
    EXPECT_EQ(found(*t, 1), std::to_string(kViele) + " " + std::to_string(kViele) + ".00");
    t.reset();
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  EXPECT_EQ(indexes(*conn_, "FERTIG"), gebaut);
  EXPECT_EQ(stand("FERTIG").substr(0, 10), std::to_string(kViele) + "/" + std::to_string(kViele) + "|");
  {
    Unit u;
    std::unique_ptr<ServerTable> t = fuellen("ZURUECK");
    t->appended();
    EXPECT_NE(indexes(*conn_, "ZURUECK"), "");
  }
  EXPECT_EQ(stand("ZURUECK"), "-");
  // (a table made before the unit: nothing to send)
  {
    Unit u;
    std::unique_ptr<ServerTable> t = ServerTable::open(*conn_, "FERTIG", schema_);
    const std::uint64_t vorher = conn_->statements();
    t->appended();
    EXPECT_EQ(conn_->statements(), vorher);
  }
}

// A table's statements (the catalogue's, the drop of the one before, the
// table with its key columns, its catalogue row) go as one text, the
// unit's BEGIN with them; an order of a table made in the unit and still
// empty costs one round trip too.  Outside a unit the create is its own
// transaction (its BEGIN and COMMIT the other two trips).
// A table made in the unit and announced for rewriting before its rows
// go in leaves room on its pages: a later unit's write of every row in
// place keeps each row's index entries (a heap-only update, as the
// server's counts of the writing transaction show), with the rows as
// written.  A table not made in the unit, or one already filled, stays as
// it is.
TEST_F(MadeTableTest, ATableAnnouncedForRewritingTakesItsRowsWrittenAgainWithoutNewIndexEntries) {
  struct Fall {
    const char* name;
    bool imUnit, vorDenZeilen;
    const char* fuellung;  // the table's storage settings afterwards
  };
  int nr = 0;
  for (const Fall& f : {Fall{"made in the unit, announced first", true, true, "{fillfactor=50}"},
                        Fall{"announced once filled", true, false, ""},
                        Fall{"made outside a unit", false, true, ""}}) {
    SCOPED_TRACE(f.name);
    const std::string name = "RW" + std::to_string(++nr);
    {
      std::optional<Unit> u;
      if (f.imUnit) u.emplace();
      ServerTable::create(*conn_, name, kStructure, kOrders, nullptr, nullptr, schema_);
      std::unique_ptr<ServerTable> t = ServerTable::open(*conn_, name, schema_);
      if (f.vorDenZeilen) t->willRewrite();
      std::optional<Unit> own;
      if (!Unit::active()) own.emplace();
      for (int i = 1; i <= kRows; ++i) t->appendFilled({{1, Value(keyOf(i))}, {2, Value(1.0 * i)}});
      if (!f.vorDenZeilen) t->willRewrite();
      std::string grund;
      if (own) {
        ASSERT_TRUE(own->commit(grund)) << grund;
      }
      if (u) {
        ASSERT_TRUE(u->commit(grund)) << grund;
      }
    }
    const std::string q = "\"" + schema_ + "\".\"" + name + "\"";
    PgResult r = conn_->exec("SELECT coalesce(array_to_string(reloptions, ','), '') FROM pg_class WHERE oid = '" + q +
                                 "'::regclass",
                             "test");
    EXPECT_EQ(std::string(r.get(0, 0)), std::string(f.fuellung).empty() ? "" : "fillfactor=50");
    std::unique_ptr<ServerTable> t = ServerTable::open(*conn_, name, schema_);
    t->setOrder(0);
    Unit u;
    for (std::uint32_t n = 1; n <= static_cast<std::uint32_t>(kRows); ++n) {
      t->goTo(n);
      t->put(2, Value(2.0 * n));
    }
    t->flush();
    PgResult upd = conn_->exec("SELECT n_tup_upd::text || '/' || n_tup_hot_upd::text FROM pg_stat_xact_user_tables "
                               "WHERE relid = '" + q + "'::regclass",
                               "test");
    const std::string zahlen(upd.get(0, 0));
    const int alle = std::atoi(zahlen.c_str()), heapOnly = std::atoi(zahlen.substr(zahlen.find('/') + 1).c_str());
    EXPECT_EQ(alle, kRows) << zahlen;
    // (on full pages nearly every new version goes to another page)
    if (*f.fuellung) {
      EXPECT_EQ(heapOnly, kRows) << zahlen;
    } else {
      EXPECT_LT(heapOnly, kRows / 10) << zahlen;
    }
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
    EXPECT_EQ(found(*t, 1), "1 2.00");
    EXPECT_EQ(found(*t, kRows), std::to_string(kRows) + " " + std::to_string(2 * kRows) + ".00");
  }
}

TEST_F(MadeTableTest, ATableAndEachOfItsOrdersAreMadeInOneRoundTrip) {
  std::uint64_t vorher = conn_->roundTrips();
  ServerTable::create(*conn_, "AUSSEN", kStructure, kOrders, nullptr, nullptr, schema_);
  EXPECT_EQ(conn_->roundTrips() - vorher, 3u);
  {
    Unit u;
    vorher = conn_->roundTrips();
    ServerTable::create(*conn_, "NEU", kStructure, kOrders, nullptr, nullptr, schema_);
    EXPECT_EQ(conn_->roundTrips() - vorher, 1u);
    std::unique_ptr<ServerTable> t = ServerTable::open(*conn_, "NEU", schema_);
    vorher = conn_->roundTrips();
    t->addOrder({"NBET", "STR(BETRAG, 10, 2)"});
    EXPECT_EQ(conn_->roundTrips() - vorher, 1u);
    // (made again under its name and key: its catalogue entry alone)
    vorher = conn_->roundTrips();
    t->addOrder({"NBET", "STR(BETRAG, 10, 2)"});
    EXPECT_EQ(conn_->roundTrips() - vorher, 1u);
    t->appendFilled({{1, Value(keyOf(7))}, {2, Value(7.0)}});
    EXPECT_EQ(found(*t, 7), "1 7.00");
    t.reset();
    std::string grund;
    ASSERT_TRUE(u.commit(grund)) << grund;
  }
  std::unique_ptr<ServerTable> aussen = ServerTable::open(*conn_, "AUSSEN", schema_);
  aussen->addOrder({"NBET", "STR(BETRAG, 10, 2)"});
  aussen->appendFilled({{1, Value(keyOf(7))}, {2, Value(7.0)}});
  EXPECT_EQ(stand("NEU"), stand("AUSSEN"));
  EXPECT_EQ(stand("NEU").substr(0, 4), "1/1|");
}

// The kill trials: the child (this program run again with the child's
// test alone, disabled in the usual runs) makes and fills the table in a
// unit, seeks in it and commits; killed before any of its statements
// (QX_TEST_KILL_AT_STATEMENT) it leaves neither table nor index.
TEST(DISABLED_MadeTableKillChild, MakeFillSeekCommit) {
  const char* schema = std::getenv("QX_MADE_KILL_SCHEMA");
  ASSERT_NE(schema, nullptr) << "run by the kill trials";
  PgConnection c(testing::clusterSettings());
  Unit u;
  std::unique_ptr<ServerTable> t = madeAndFilled(c, schema, "NEU");
  ASSERT_EQ(found(*t, 4000), "501 501.00");
  t->appendFilled({{1, Value(keyOf(0))}, {2, Value(0.5)}});
  t.reset();
  std::string grund;
  ASSERT_TRUE(u.commit(grund)) << grund;
}

TEST_F(MadeTableTest, AKillAtAnyStatementOfTheUnitLeavesNeitherTableNorIndex) {
  madeOutside();
  const std::string drei = indexes(*conn_, "AUSSEN");
  int kills = 0;
  for (int n = 1; n < 60; ++n) {
    const int rc = testing::killedAt(n, "DISABLED_MadeTableKillChild.MakeFillSeekCommit", "QX_MADE_KILL_SCHEMA", schema_);
    ASSERT_NE(rc, -1) << "statement " << n;
    if (rc == 0) {
      const std::string s = stand("NEU");
      EXPECT_EQ(s.substr(0, 10), "4501/4501|");
      EXPECT_NE(s.find("|" + drei + "|"), std::string::npos) << s;
      break;
    }
    ASSERT_EQ(rc, 137) << "statement " << n;
    EXPECT_EQ(stand("NEU"), "-") << "killed before statement " << n;
    ++kills;
  }
  // (the catalogue's, the table's, its columns', the appends', the indexes' and the commit's)
  EXPECT_GE(kills, 8);
}

}  // namespace
}  // namespace qx::server
