// The server table alone: texts of the code page, bad input, a refused
// connection, a server that goes away, two clerks appending at once.
#include "platform/server/server_table.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <set>
#include <string>

#include "platform/lang/dates.h"
#include "platform/lang/value.h"
#include "platform/server/pg_testcluster.h"
#include "platform/table/error.h"

namespace qx::server {
namespace {

using lang::Value;
using table::ErrorKind;
using table::TableError;

class ServerTableTest : public testing::ServerTest {
 protected:
  long catalogueRows(const std::string& tab) {
    conn_->exec("CREATE TABLE IF NOT EXISTS qx_tables (tab text PRIMARY KEY, structure text NOT NULL, "
                "orders text NOT NULL, reccount integer NOT NULL DEFAULT 0)",
                "test");
    return conn_->exec("SELECT 1 FROM qx_tables WHERE tab = $1", {{tab}}, "test").rows();
  }
  bool tableExists(const std::string& tab) {
    return conn_->exec("SELECT 1 FROM pg_tables WHERE schemaname = $1 AND tablename = $2", {{schema_}, {tab}}, "test")
               .rows() == 1;
  }
};

TEST_F(ServerTableTest, EveryByteOfTheCodePageComesBackAsItWent) {
  ServerTable::create(*conn_, "BYTES", {{"T", 'C', 255, 0}, {"M", 'M', 10, 0}}, {{"KT", "T"}});
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  {
    auto t = ServerTable::open(*conn_, "BYTES");
    t->append();
    t->put(1, Value(all));
    t->put(2, Value(all + all));
    t->flush();
  }
  auto t = ServerTable::open(*conn_, "BYTES");
  t->goTop();
  ASSERT_FALSE(t->eof());
  EXPECT_EQ(t->get(1).text(), all);
  EXPECT_EQ(t->get(2).text(), all + all);
  // The text is stored as characters, not bytes: the server's own functions read it.
  EXPECT_EQ(conn_->exec("SELECT substr(\"T\", 153, 1) FROM \"BYTES\"", "test").get(0, 0), "\xC3\x96");  // Ö
  EXPECT_TRUE(t->seek(Value(all.substr(0, 20))));
}

TEST_F(ServerTableTest, FieldsKeepTheirTypesWidthsAndDecimals) {
  ServerTable::create(*conn_, "TYPES",
                      {{"C", 'C', 7, 0}, {"N", 'N', 9, 3}, {"D", 'D', 8, 0}, {"L", 'L', 1, 0}, {"M", 'M', 10, 0}}, {});
  auto r = conn_->exec(
      "SELECT column_name, data_type, character_maximum_length, numeric_precision, numeric_scale "
      "FROM information_schema.columns WHERE table_schema = $1 AND table_name = 'TYPES' ORDER BY ordinal_position",
      {{schema_}}, "test");
  std::string cols;
  for (int i = 0; i < r.rows(); ++i)
    cols += std::string(r.get(i, 0)) + ":" + std::string(r.get(i, 1)) + ":" + std::string(r.get(i, 2)) + ":" +
            std::string(r.get(i, 3)) + ":" + std::string(r.get(i, 4)) + " ";
  EXPECT_EQ(cols,
            "qx_recno:integer::32:0 qx_deleted:boolean::: C:character varying:7:: N:numeric::9:3 D:date::: "
            "L:boolean::: M:text::: qx_mblk5:text::: ");  // the memo's block as an upload kept it
  auto t = ServerTable::open(*conn_, "TYPES");
  t->append();
  t->put(1, Value("ab"));
  t->put(2, Value(-12.5));
  t->put(3, Value::date(lang::julianFromYmd(2026, 12, 19)));
  t->put(4, Value(true));
  t->flush();
  t->append();  // a blank record stays blank
  t->flush();
  t->goTo(1);
  EXPECT_EQ(t->get(1).text(), "ab     ");
  EXPECT_DOUBLE_EQ(t->get(2).asDouble(), -12.5);
  EXPECT_EQ(t->get(2).decimals(), 3);
  EXPECT_EQ(t->get(3).julian(), lang::julianFromYmd(2026, 12, 19));
  EXPECT_TRUE(t->get(4).logical());
  t->goTo(2);
  EXPECT_EQ(t->get(1).text(), "       ");
  EXPECT_EQ(t->get(3).julian(), 0);
  EXPECT_FALSE(t->get(4).logical());
  EXPECT_EQ(conn_->exec("SELECT count(*) FROM \"TYPES\" WHERE \"N\" IS NULL AND \"D\" IS NULL", "test").get(0, 0), "1");
}

// A key STR(<whole-number field>, <width>) is taken from the field's bytes
// where they stand as STR writes them: every key must be the one its
// expression gives (here the same expression with a text added, which is
// computed), for a record appended by its values and by its bytes alike,
// a blank number and one written with leading zeros too.  A record by its
// bytes is the one a filled append of its fields' values makes (a blank
// number or logical of it written as its value, 0 and false).
TEST_F(ServerTableTest, AKeyOfAWholeNumberIsTheOneItsExpressionGives) {
  ServerTable::create(*conn_, "STRKEY",
                      {{"NR", 'N', 7, 0}, {"KURZ", 'N', 4, 0}, {"T", 'C', 3, 0}, {"L", 'L', 1, 0}},
                      {{"K1", "STR(NR,7)"}, {"K2", "STR(NR,7)+''"}, {"K3", " str( kurz , 7 ) "}, {"K4", "STR(KURZ,7)+''"}});
  auto t = ServerTable::open(*conn_, "STRKEY");
  int n = 0;
  for (double v : {0.0, 1.0, 7.0, 42.0, 9999999.0, -1.0, -999999.0, 1234567.0, 100.0}) {
    t->appendFilled({{1, Value(v)}, {2, Value(v / 1000 > -999 ? std::floor(v / 1000) : -999.0)}, {3, Value("ab")}});
    ++n;
  }
  t->appendFilled({{3, Value("x")}});  // both numbers blank
  ++n;
  // by its bytes: the deletion mark, NR at 1, KURZ at 8, T at 12, L at 15
  for (const char* rec : {" 0000012 -05ab T", "     -3   0x  F", " 1234567    ok  ", "*      0 999zz T"}) {
    t->appendRecord(rec);
    ++n;
  }
  // (a text of its own: the result the count stands in ends with the call)
  auto count = [&](const std::string& where) -> std::string {
    return std::string(conn_->exec("SELECT count(*) FROM \"STRKEY\" WHERE " + where, "test").get(0, 0));
  };
  EXPECT_EQ(count("true"), std::to_string(n));
  EXPECT_EQ(count("qx_key1 IS DISTINCT FROM qx_key2 OR qx_key3 IS DISTINCT FROM qx_key4"), "0");
  EXPECT_EQ(count("qx_key1 = '      0'::bytea"), "3");  // 0, the blank one and the deleted one
  // the bytes' numbers, mark, text and logical as a filled append of their values writes them
  EXPECT_EQ(count("\"NR\" = 12 AND \"KURZ\" = -5 AND \"T\" = 'ab ' AND \"L\" AND qx_key1 = '     12'::bytea"), "1");
  EXPECT_EQ(count("\"NR\" = -3 AND \"KURZ\" = 0 AND NOT \"L\" AND NOT qx_deleted"), "1");
  EXPECT_EQ(count("\"NR\" = 1234567 AND \"KURZ\" = 0 AND NOT \"L\" AND \"T\" = 'ok '"), "1");
  EXPECT_EQ(count("qx_deleted AND \"NR\" = 0 AND \"KURZ\" = 999"), "1");
  t->goTo(static_cast<std::uint32_t>(n - 1));
  EXPECT_EQ(std::string(t->recordBytes(), 16), " 1234567   0ok F");
  // read back, a logical left blank stays blank
  t->goTo(static_cast<std::uint32_t>(n - 4));
  EXPECT_EQ(std::string(t->recordBytes(), 16), "            x   ");
}

TEST_F(ServerTableTest, BadTablesAreRefusedNamingTheTableAndLeaveNothing) {
  struct Bad {
    const char* name;
    table::Structure s;
    std::vector<OrderDef> orders;
    const char* says;
  };
  table::Structure wide;
  for (int i = 0; i < 1501; ++i) wide.push_back({"F" + std::to_string(i), 'C', 1, 0});
  const Bad bad[] = {
      {"WIDE", wide, {}, "WIDE has 1501 fields"},
      {"ALIASKEY", {{"NAME", 'C', 10, 0}}, {{"K", "KUNDEN->NAME"}}, "ALIASKEY"},
      {"NOKEY", {{"NAME", 'C', 10, 0}}, {{"K", "{|| 1}"}}, "NOKEY"},
      {"SYNTAX", {{"NAME", 'C', 10, 0}}, {{"K", "NAME +"}}, "SYNTAX"},
      {"BAD;NAME", {{"NAME", 'C', 10, 0}}, {}, "BAD;NAME"},
  };
  for (const Bad& b : bad) {
    try {
      ServerTable::create(*conn_, b.name, b.s, b.orders);
      ADD_FAILURE() << b.name << " was created";
    } catch (const TableError& e) {
      EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
    }
    EXPECT_EQ(catalogueRows(b.name), 0) << b.name;
    EXPECT_FALSE(tableExists(b.name)) << b.name;
  }
}

TEST_F(ServerTableTest, ANumberTooWideIsRefusedAndTheStoredRecordStays) {
  ServerTable::create(*conn_, "NUMS", {{"N", 'N', 5, 2}}, {{"KN", "N"}});
  auto t = ServerTable::open(*conn_, "NUMS");
  t->append();
  t->put(1, Value(12.5));
  t->flush();
  try {
    t->put(1, Value(1234.5));
    ADD_FAILURE() << "stored";
  } catch (const TableError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::DataWidth);
    EXPECT_NE(std::string(e.what()).find("NUMS"), std::string::npos);
  }
  t->goTop();
  EXPECT_DOUBLE_EQ(t->get(1).asDouble(), 12.5);
  EXPECT_TRUE(t->seek(Value(12.5)));
}

TEST_F(ServerTableTest, OpeningAMissingTableNamesIt) {
  try {
    ServerTable::open(*conn_, "FEHLT");
    ADD_FAILURE();
  } catch (const TableError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::Open);
    EXPECT_NE(std::string(e.what()).find("FEHLT"), std::string::npos);
  }
}

TEST_F(ServerTableTest, ARefusedConnectionSaysSoWithoutThePassword) {
  ConnectSettings s = settings_;
  s.port = "1";  // nothing listens there
  s.timeoutSeconds = 3;
  try {
    PgConnection c(s);
    ADD_FAILURE() << "connected";
  } catch (const TableError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::Open);
    EXPECT_NE(std::string(e.what()).find("refused"), std::string::npos) << e.what();
  }
  // Without the password file the server refuses the login.
  s = settings_;
  s.passFile = "/nonexistent/pgpass";
  EXPECT_THROW(PgConnection c(s), TableError);
}

TEST_F(ServerTableTest, AServerThatGoesAwayGivesAnErrorNamingTheTable) {
  ServerTable::create(*conn_, "WEG", {{"NAME", 'C', 10, 0}}, {{"K", "NAME"}});
  auto clerk = connect();
  auto t = ServerTable::open(*clerk, "WEG");
  t->append();
  t->put(1, Value("eins"));
  t->flush();
  conn_->exec("SELECT pg_terminate_backend($1::integer)", {{std::to_string(clerk->backendPid())}}, "test");
  try {
    t->append();
    ADD_FAILURE() << "appended";
  } catch (const TableError& e) {
    EXPECT_NE(std::string(e.what()).find("WEG"), std::string::npos) << e.what();
  }
  EXPECT_EQ(conn_->exec("SELECT count(*) FROM \"WEG\"", "test").get(0, 0), "1");
  EXPECT_EQ(conn_->exec("SELECT reccount FROM qx_tables WHERE tab = 'WEG'", "test").get(0, 0), "1");
}

// The client watches for an answer for a short while before it sleeps:
// answers that come later, failures and a session ended while it waits
// must come through as with a plain blocking wait.
TEST_F(ServerTableTest, LateAnswersFailuresAndAnEndedSessionComeThroughTheWait) {
  auto c = connect();
  // An answer long after the short watch, from each kind of call.
  EXPECT_EQ(c->run("SELECT $1::integer + 1 FROM pg_sleep(0.05)", {{"6"}}, "test").get(0, 0), "7");
  EXPECT_EQ(c->exec("SELECT $1::text || 'b' FROM pg_sleep(0.05)", {{"a"}}, "test").get(0, 0), "ab");
  // A failure after the wait is the statement's error; the session goes on.
  for (int late : {0, 1}) {
    const std::string sql = std::string("SELECT 1 / ($1::integer - 1)") + (late ? " FROM pg_sleep(0.05)" : "");
    try {
      c->run(sql, {{"1"}}, "DIVIDE");
      ADD_FAILURE() << "no error";
    } catch (const TableError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::DataWidth);
      EXPECT_NE(std::string(e.what()).find("DIVIDE: "), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("division by zero"), std::string::npos) << e.what();
    }
    EXPECT_EQ(c->run("SELECT $1::integer", {{"5"}}, "test").get(0, 0), "5");
  }
  // The session ended by the server while its statement runs: an error at
  // once (the statement would have slept for a minute).
  const std::string pid = std::to_string(c->backendPid());
  pid_t killer = ::fork();
  if (killer == 0) {
    ::usleep(200 * 1000);
    int rc = 1;
    try {
      auto other = connect();
      rc = other->exec("SELECT pg_terminate_backend($1::integer)", {{pid}}, "test").get(0, 0) == "t" ? 0 : 1;
    } catch (...) {
    }
    _exit(rc);
  }
  const auto t0 = std::chrono::steady_clock::now();
  try {
    c->run("SELECT 1 FROM pg_sleep(60)", {}, "SLEEPER");
    ADD_FAILURE() << "answered";
  } catch (const TableError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::Open) << e.what();
    EXPECT_NE(std::string(e.what()).find("SLEEPER: "), std::string::npos) << e.what();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(30));
  int status = 0;
  ASSERT_EQ(::waitpid(killer, &status, 0), killer);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(ServerTableTest, TwoProcessesAppendingLoseAndDuplicateNothing) {
  ServerTable::create(*conn_, "PARALLEL", {{"WHO", 'C', 1, 0}, {"N", 'N', 6, 0}}, {{"K", "WHO+STR(N,6)"}});
  constexpr int kEach = 150;
  std::vector<pid_t> kids;
  for (char who : {'A', 'B'}) {
    pid_t pid = ::fork();
    if (pid == 0) {
      int rc = 0;
      try {
        auto c = connect();
        auto t = ServerTable::open(*c, "PARALLEL");
        for (int i = 1; i <= kEach; ++i) {
          t->append();
          t->put(1, Value(std::string(1, who)));
          t->put(2, Value(i));
          t->flush();
        }
      } catch (...) {
        rc = 1;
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
  auto t = ServerTable::open(*conn_, "PARALLEL");
  EXPECT_EQ(t->lastRec(), 2u * kEach);
  std::set<std::uint32_t> recnos;
  std::set<std::string> keys;
  t->setOrder(0);
  for (t->goTop(); !t->eof(); t->skip()) {
    recnos.insert(t->recno());
    keys.insert(t->get(1).text() + std::to_string(static_cast<int>(t->get(2).asDouble())));
  }
  EXPECT_EQ(recnos.size(), 2u * kEach);
  EXPECT_EQ(*recnos.rbegin(), 2u * kEach);
  EXPECT_EQ(keys.size(), 2u * kEach);
  t->setOrder(1);
  EXPECT_TRUE(t->seek(Value("B" + std::string(5, ' ') + "1")));
}

// A table opened before another opening added an order appends with that
// order's key too (the server refuses a row without it): the new order
// finds the record, and the old one still does.
TEST_F(ServerTableTest, AnOrderAddedByAnotherOpeningIsKeptByTheEarlierOnesAppends) {
  ServerTable::create(*conn_, "ORDERS", {{"A", 'C', 4, 0}, {"B", 'C', 4, 0}}, {{"KA", "A"}});
  auto frueh = ServerTable::open(*conn_, "ORDERS");
  auto spaet = ServerTable::open(*conn_, "ORDERS");
  spaet->append();
  spaet->put(1, Value("a1"));
  spaet->put(2, Value("b9"));
  spaet->flush();
  EXPECT_EQ(spaet->addOrder({"KB", "B"}), 2);
  for (const char* b : {"b5", "b1"}) {
    frueh->append();
    frueh->put(1, Value(std::string("a") + b[1]));
    frueh->put(2, Value(b));
    frueh->flush();
  }
  EXPECT_EQ(frueh->lastRec(), 3u);
  auto neu = ServerTable::open(*conn_, "ORDERS");
  neu->setOrder(2);
  std::string folge;
  for (neu->goTop(); !neu->eof(); neu->skip()) folge += neu->get(2).text().substr(0, 2);
  EXPECT_EQ(folge, "b1b5b9");
  EXPECT_TRUE(neu->seek(Value("b5")));
  EXPECT_EQ(neu->recno(), 2u);
  neu->setOrder(1);
  EXPECT_TRUE(neu->seek(Value("a1")));
  EXPECT_EQ(neu->recno(), 1u);
}

// An order made again under its name and key expression (a form that
// makes it at every opening) keeps its column: the table's columns, the
// dropped ones counted as the server counts them, stay as after the
// first; the keys are computed anew, so one written by an opening that
// did not know the order is put right, and only the rows whose key
// changes are written again.  A new expression under the name makes its
// keys in a column of its own.
TEST_F(ServerTableTest, AnOrderMadeAgainKeepsItsColumn) {
  ServerTable::create(*conn_, "WIEDER", {{"A", 'C', 4, 0}, {"B", 'C', 4, 0}}, {{"KA", "A"}});
  auto ohne = ServerTable::open(*conn_, "WIEDER");
  auto t = ServerTable::open(*conn_, "WIEDER");
  for (const char* b : {"b3", "b1", "b2"}) {
    t->append();
    t->put(1, Value("a"));
    t->put(2, Value(b));
  }
  t->flush();
  auto spalten = [&]() -> std::string {
    return std::string(conn_->exec("SELECT count(*) FROM pg_attribute WHERE attrelid = '" + schema_ +
                           ".\"WIEDER\"'::regclass AND attnum > 0",
                       "test")
                           .get(0, 0));
  };
  EXPECT_EQ(t->addOrder({"KB", "B"}), 2);
  const std::string nachDemErsten = spalten();
  // (a change by an opening from before the order: its key stays as it was)
  ohne->goTop();
  ohne->put(2, Value("b9"));
  ohne->flush();
  // (only the rows whose key changes are written again: the others keep
  // their row version)
  auto versionen = [&] {
    const PgResult r = conn_->exec("SELECT xmin::text FROM " + schema_ + ".\"WIEDER\" ORDER BY qx_recno", "test");
    std::vector<std::string> v;
    for (int i = 0; i < r.rows(); ++i) v.emplace_back(r.get(i, 0));
    return v;
  };
  const std::vector<std::string> vorher = versionen();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(t->addOrder({"KB", "B"}), 2);
  EXPECT_EQ(spalten(), nachDemErsten);
  const std::vector<std::string> nachher = versionen();
  ASSERT_EQ(nachher.size(), 3u);
  ASSERT_EQ(vorher.size(), 3u);
  EXPECT_NE(nachher[0], vorher[0]) << "the stale key was not made again";
  EXPECT_EQ(nachher[1], vorher[1]) << "a row whose key stays was written again";
  EXPECT_EQ(nachher[2], vorher[2]) << "a row whose key stays was written again";
  auto neu = ServerTable::open(*conn_, "WIEDER");
  neu->setOrder(2);
  std::string folge;
  for (neu->goTop(); !neu->eof(); neu->skip()) folge += neu->get(2).text().substr(0, 2);
  EXPECT_EQ(folge, "b1b2b9");
  EXPECT_TRUE(neu->seek(Value("b9")));
  EXPECT_EQ(neu->recno(), 1u);
  // another expression under the name: its keys, in a new column
  EXPECT_EQ(t->addOrder({"KB", "B+A"}), 2);
  EXPECT_NE(spalten(), nachDemErsten);
  auto anders = ServerTable::open(*conn_, "WIEDER");
  anders->setOrder(2);
  EXPECT_TRUE(anders->seek(Value("b2  a")));
  EXPECT_EQ(anders->recno(), 3u);
}

// A key is computed from the fields its expression names (in any case),
// the others left undecoded; a key with a text literal may name any; a
// key of character fields joined is their bytes.
TEST_F(ServerTableTest, EachOrderWalksByTheFieldsItsKeyNames) {
  ServerTable::create(*conn_, "NAMEN", {{"NAME", 'C', 4, 0}, {"BETRAG", 'N', 6, 2}, {"NR", 'C', 2, 0}},
                      {{"KN", "upper(name)"}, {"KB", "STR(Betrag, 6, 2) + NR"}, {"KL", "'X' + NR"}, {"KZ", "BETRAG"},
                       {"KV", "nr + NAME"}, {"KW", "NAME"}});
  auto t = ServerTable::open(*conn_, "NAMEN");
  const struct {
    const char* name;
    double betrag;
    const char* nr;
  } saetze[] = {{"cc", 2.5, "b"}, {"aa", 10, "c"}, {"bb", 2.5, "a"}};
  for (const auto& z : saetze) t->appendFilled({{1, Value(z.name)}, {2, Value(z.betrag)}, {3, Value(z.nr)}});
  auto folge = [&](int ordnung) {
    auto o = ServerTable::open(*conn_, "NAMEN");
    o->setOrder(ordnung);
    std::string f;
    for (o->goTop(); !o->eof(); o->skip()) f += std::to_string(o->recno());
    return f;
  };
  EXPECT_EQ(folge(1), "231");
  EXPECT_EQ(folge(2), "312");
  EXPECT_EQ(folge(3), "312");
  EXPECT_EQ(folge(4), "132");
  EXPECT_EQ(folge(5), "312");
  EXPECT_EQ(folge(6), "231");
  t->setOrder(5);
  EXPECT_TRUE(t->seek(Value("b cc")));
  EXPECT_EQ(t->recno(), 1u);
  EXPECT_FALSE(t->seek(Value("b cd")));
  t->setOrder(2);
  EXPECT_TRUE(t->seek(Value(" 10.00c")));
  EXPECT_EQ(t->recno(), 2u);
}

TEST_F(ServerTableTest, SkipsReadAheadInWindows) {
  ServerTable::create(*conn_, "WINDOW", {{"N", 'N', 6, 0}}, {{"KN", "N"}});
  auto t = ServerTable::open(*conn_, "WINDOW");
  for (int i = 300; i >= 1; --i) {
    t->append();
    t->put(1, Value(i));
  }
  t->flush();
  const std::uint64_t before = t->reads();
  int n = 0, prev = 0;
  for (t->goTop(); !t->eof(); t->skip()) {
    const int v = static_cast<int>(t->get(1).asDouble());
    EXPECT_GT(v, prev);
    prev = v;
    ++n;
  }
  EXPECT_EQ(n, 300);
  // One read for the top and one per window, plus the end of file.
  EXPECT_LE(t->reads() - before, 300u / ServerTable::kWindow + 3);
  // Backwards too.
  const std::uint64_t back = t->reads();
  n = 0;
  for (t->goBottom(); !t->bof(); t->skip(-1)) ++n;
  EXPECT_EQ(n, 300);
  EXPECT_LE(t->reads() - back, 300u / ServerTable::kWindow + 3);
}

TEST_F(ServerTableTest, ALongScanReadsEverLargerWindows) {
  ServerTable::create(*conn_, "LONG", {{"N", 'N', 6, 0}}, {{"KN", "N"}});
  auto t = ServerTable::open(*conn_, "LONG");
  for (int i = 1; i <= 3000; ++i) {
    t->append();
    t->put(1, Value(i));
  }
  t->flush();
  const std::uint64_t before = t->reads();
  int n = 0;
  for (t->goTop(); !t->eof(); t->skip()) ++n;
  EXPECT_EQ(n, 3000);
  // 64, 128, ... rows up to the largest window: a handful of reads, not
  // one per 64 records.
  EXPECT_LE(t->reads() - before, 10u);
  // A skip in the other direction starts small again.
  t->goBottom();
  t->skip(-1);
  EXPECT_EQ(t->get(1).asDouble(), 2999);
}

TEST_F(ServerTableTest, ASeekAheadWithinTheWindowAsksTheServerNothing) {
  ServerTable::create(*conn_, "AHEAD", {{"NAME", 'C', 8, 0}}, {{"KN", "NAME"}});
  auto t = ServerTable::open(*conn_, "AHEAD");
  for (const char* n : {"Berg", "Adam", "Dorn", "Fink", "Cramer", "Ernst", "Gerd"}) {
    t->append();
    t->put(1, Value(n));
  }
  t->flush();
  t->goTop();  // Adam, the window holds the rest
  const std::uint64_t before = t->reads();
  EXPECT_TRUE(t->seek(Value("Dorn")));
  EXPECT_EQ(t->recno(), 3u);
  EXPECT_FALSE(t->seek(Value("Dx"), true));  // soft: the next greater key
  EXPECT_EQ(t->recno(), 6u);                 // Ernst
  EXPECT_TRUE(t->seek(Value("F")));          // a prefix
  EXPECT_EQ(t->recno(), 4u);
  EXPECT_FALSE(t->seek(Value("Fx")));        // not there: end of file
  EXPECT_TRUE(t->eof());
  EXPECT_EQ(t->reads(), before);
  // A key before the current record needs the server.
  EXPECT_TRUE(t->seek(Value("Gerd")));
  EXPECT_TRUE(t->seek(Value("Berg")));
  EXPECT_EQ(t->recno(), 1u);
  EXPECT_GT(t->reads(), before);
  // A key beyond the window's last row too: nothing after Gerd is read.
  t->goTop();
  const std::uint64_t again = t->reads();
  EXPECT_FALSE(t->seek(Value("Zz"), true));
  EXPECT_TRUE(t->eof());
  EXPECT_GT(t->reads(), again);
}

}  // namespace
}  // namespace qx::server
