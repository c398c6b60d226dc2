// The transfer between DBF files and the server: a table with every field
// type, deleted records and memos at scattered blocks goes up and comes
// back byte for byte, with its orders; a value the server would change
// refuses the upload and leaves nothing on the server; a working copy
// comes down without its index files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/lang/value.h"
#include "platform/server/pg_testcluster.h"
#include "platform/server/server_table.h"
#include "platform/server/session.h"
#include "platform/server/transfer.h"
#include "platform/table/dbf_format.h"
#include "platform/table/error.h"
#include "platform/table/table.h"
#include "platform/table/test_util.h"
#include "platform/table/workarea.h"

namespace qx::server {
namespace {

using lang::Value;
using table::WorkArea;

class TransferTest : public testing::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    session_ = std::make_shared<ServerSession>(settings_);
    installOpener(session_);
    table::dbeLoad("ADSDBE");
  }
  void TearDown() override {
    table::closeAll();
    installOpener(nullptr);
    session_.reset();
    try {
      PgConnection c(settings_);
      for (const std::string& p : {src_.path("X.DBF"), back_.path("X.DBF")})
        c.exec("DROP SCHEMA IF EXISTS " + schemaOf(p) + " CASCADE", "test schema");
    } catch (...) {
    }
    ServerTest::TearDown();
  }
  // KASSE.DBF with two index files: every field type, a deleted record,
  // memos of one and of two blocks, an empty one, and one rewritten longer
  // (so its old block stays free and the blocks are out of record order).
  void makeKasse() {
    const std::string p = src_.path("KASSE.DBF");
    table::Table::create(p, {{"NAME", 'C', 12, 0},
                             {"BETRAG", 'N', 10, 2},
                             {"DATUM", 'D', 8, 0},
                             {"OK", 'L', 1, 0},
                             {"NOTIZ", 'M', 10, 0},
                             {"ANZ", 'N', 4, 0}});
    WorkArea* w = table::useArea(true, "DBFNTX", p, "KASSE", false);
    struct R {
      const char* name;
      double betrag;
      const char* datum;
      bool ok;
      std::string notiz;
    };
    const std::vector<R> rows = {{"M\x81ller", 12.5, "20240131", true, "kurz"},
                                 {"Albers", -1234.75, "19991231", false, std::string(700, 'x') + "\r\nEnde"},
                                 {"", 0, "", false, ""},
                                 {"\x99lmann & Co", 99999.99, "20000229", true, "Zeile 1\r\nZeile 2\t\\"},
                                 {"Zander", 0.01, "20240101", false, "weg"}};
    for (const R& r : rows) {
      w->append(true);
      if (*r.name) w->put(1, Value(r.name));
      if (r.betrag != 0 || *r.name) w->put(2, Value(r.betrag));
      if (*r.datum) w->put(3, lang::eval("STOD('" + std::string(r.datum) + "')"));
      if (*r.name) w->put(4, Value(r.ok));
      if (!r.notiz.empty()) w->put(5, Value(r.notiz));
      if (*r.name) w->put(6, Value(static_cast<double>(r.notiz.size())));
    }
    w->goTo(1);
    w->put(5, Value(std::string(600, 'y')));  // longer: to new blocks at the end
    w->goTo(5);
    w->deleteRecord();
    w->orderCreate(src_.path("KASSE1"), "UPPER(NAME)", {}, false);
    w->orderCreate(src_.path("KASSE2"), "DTOS(DATUM) + STR(BETRAG, 10, 2)", {}, false);
    table::closeArea();
  }
  static std::string fileBytes(const table::testing::TempDir& d, const std::string& name) {
    return table::testing::readFile(d.native(name));
  }

  table::testing::TempDir src_, back_;
  std::shared_ptr<ServerSession> session_;
};

TEST_F(TransferTest, ARoundTripGivesEveryRecordAndMemoBackByteForByte) {
  makeKasse();
  const std::string up = src_.path("KASSE.DBF");
  TransferResult r = upload(*session_, up, {src_.path("KASSE1.NTX"), src_.path("KASSE2")});
  EXPECT_EQ(r.records, 5u);
  EXPECT_EQ(r.orders, (std::vector<std::string>{"KASSE1", "KASSE2"}));

  // On the server the table works through a work area, with its orders.
  WorkArea* w = table::useArea(true, "ADSDBE", up, "SRV", true);
  table::AreaScope scope(w->number());
  EXPECT_EQ(w->orderListAdd(src_.path("KASSE1.NTX")), 1);
  EXPECT_TRUE(w->seek(Value("ZANDER")));
  EXPECT_TRUE(w->deleted());
  EXPECT_EQ(w->orderListAdd(src_.path("KASSE2.NTX")), 2);
  table::closeArea();

  // Back into another folder.
  const std::string down = back_.path("KASSE.DBF");
  TransferResult d = download(*session_, up, down);
  EXPECT_EQ(d.records, 5u);
  auto a = table::Table::open(up, {});
  auto b = table::Table::open(down, {});
  ASSERT_EQ(b->recCount(), a->recCount());
  ASSERT_EQ(b->recordLength(), a->recordLength());
  for (std::uint32_t n = 1; n <= a->recCount(); ++n) {
    EXPECT_EQ(std::string(b->record(n), b->recordLength()), std::string(a->record(n), a->recordLength()))
        << "record " << n;
    EXPECT_EQ(b->getField(b->record(n), 4).text(), a->getField(a->record(n), 4).text()) << "memo of " << n;
  }
  // The memo file holds each text at its old block.
  const std::string dbtA = fileBytes(src_, "KASSE.DBT"), dbtB = fileBytes(back_, "KASSE.DBT");
  for (std::uint32_t n = 1; n <= a->recCount(); ++n) {
    const table::Field& f = a->fields()[4];
    const std::uint32_t block = table::memoBlock(f, a->record(n));
    if (!block) continue;
    const std::size_t len = a->getField(a->record(n), 4).text().size() + 2;
    EXPECT_EQ(dbtB.substr(block * 512u, len), dbtA.substr(block * 512u, len)) << "memo block " << block;
  }
  // The NTX engine reads the downloaded index files.
  WorkArea* l = table::useArea(true, "DBFNTX", down, "BACK", true);
  table::AreaScope s2(l->number());
  l->orderListAdd(back_.path("KASSE1"));
  l->orderListAdd(back_.path("KASSE2"));
  EXPECT_TRUE(l->seek(Value("\x99LMANN")));
  EXPECT_EQ(l->recno(), 4u);
  l->setOrder(2);
  l->goTop();
  EXPECT_EQ(l->recno(), 3u);  // the blank date first
}

// An uploaded table of more than a few pages has its planner statistics
// at once: the windows a work area reads it in (the records after one, in
// record order) go by its primary key; without them the server took the
// table for a third of its rows and read each window by a scan of the
// whole table and a sort of it.  A table of a few pages keeps the server's
// guess for a table never analysed (analysed nearly empty, a log that grows
// in a run would be read by scans).
TEST_F(TransferTest, AnUploadedTableIsAnalysedAndItsWindowsAreReadByItsKey) {
  PgConnection c(settings_);
  auto zeilen = [&](const std::string& name, int n) {
    const std::string p = src_.path(name + ".DBF");
    table::Table::create(p, {{"TEXT", 'C', 30, 0}, {"BETRAG", 'N', 12, 2}});
    WorkArea* w = table::useArea(true, "DBFNTX", p, "J", false);
    for (int i = 1; i <= n; ++i) {
      w->append(true);
      w->put(1, Value("Zeile " + std::to_string(i)));
      w->put(2, Value(i * 1.25));
    }
    table::closeArea();
    EXPECT_EQ(upload(*session_, p, {}).records, static_cast<std::uint32_t>(n));
    const std::string t = schemaOf(p) + ".\"" + name + "\"";
    PgResult st = c.exec("SELECT reltuples::bigint::text FROM pg_class WHERE oid = $1::regclass", {{t}}, "test");
    return st.rows() == 1 ? std::string(st.get(0, 0)) : std::string("?");
  };
  EXPECT_EQ(zeilen("LOG", 20), "-1");
  EXPECT_EQ(zeilen("JOURNAL", 5000), "5000");
  const std::string t = schemaOf(src_.path("JOURNAL.DBF")) + ".\"JOURNAL\"";
  PgResult plan = c.exec("EXPLAIN SELECT * FROM " + t + " WHERE qx_recno > 1000 ORDER BY qx_recno LIMIT 500", "test");
  std::string text;
  for (int i = 0; i < plan.rows(); ++i) text += std::string(plan.get(i, 0)) + "\n";
  EXPECT_NE(text.find("Index Scan"), std::string::npos) << text;
  EXPECT_EQ(text.find("Sort"), std::string::npos) << text;
}

// A working copy without the orders: the same table and memo bytes, and
// no index file beside it.
TEST_F(TransferTest, ADownloadWithoutOrdersWritesTheTableAlone) {
  makeKasse();
  const std::string up = src_.path("KASSE.DBF");
  upload(*session_, up, {src_.path("KASSE1.NTX"), src_.path("KASSE2")});
  const std::string full = back_.path("FULL.DBF"), bare = back_.path("BARE.DBF");
  download(*session_, up, full);
  TransferResult d = download(*session_, up, bare, false);
  EXPECT_EQ(d.records, 5u);
  EXPECT_TRUE(d.orders.empty());
  EXPECT_EQ(fileBytes(back_, "BARE.DBF"), fileBytes(back_, "FULL.DBF"));
  EXPECT_EQ(fileBytes(back_, "BARE.DBT"), fileBytes(back_, "FULL.DBT"));
  std::vector<std::string> ntx;
  for (const auto& e : std::filesystem::directory_iterator(back_.native(".")))
    if (e.path().extension() == ".NTX") ntx.push_back(e.path().filename().string());
  std::sort(ntx.begin(), ntx.end());
  EXPECT_EQ(ntx, (std::vector<std::string>{"KASSE1.NTX", "KASSE2.NTX"}));  // the full download's only
}

TEST_F(TransferTest, AValueTheServerWouldChangeRefusesTheUploadAndLeavesNothing) {
  const std::string p = src_.path("FRAGE.DBF");
  table::Table::create(p, {{"NAME", 'C', 5, 0}, {"OK", 'L', 1, 0}});
  {
    WorkArea* w = table::useArea(true, "DBFNTX", p, "FRAGE", false);
    w->append(true);
    w->put(1, Value("eins"));
    w->append(true);
    w->put(1, Value("zwei"));
    table::closeArea();
    // A logical written as "?" (not yet set), as some programs leave it.
    auto t = table::Table::open(p, {false, false});
    std::string rec(t->record(2), t->recordLength());
    rec[6] = '?';
    t->writeRecord(2, rec.data());
  }
  try {
    upload(*session_, p, {});
    ADD_FAILURE() << "uploaded";
  } catch (const table::TableError& e) {
    const std::string m = e.what();
    EXPECT_NE(m.find("FRAGE"), std::string::npos) << m;
    EXPECT_NE(m.find("record 2"), std::string::npos) << m;
    EXPECT_NE(m.find("OK"), std::string::npos) << m;
  }
  EXPECT_FALSE(session_->exists(p));

  // A table already on the server is replaced only when asked.
  const std::string q = src_.path("DOPPELT.DBF");
  table::Table::create(q, {{"NAME", 'C', 5, 0}});
  upload(*session_, q, {});
  EXPECT_THROW(upload(*session_, q, {}), table::TableError);
  EXPECT_EQ(upload(*session_, q, {}, true).records, 0u);
}

}  // namespace
}  // namespace qx::server
