// The class QuickFind over a table: its build (deleted records by number
// alone, the progress call-back), searches and the walk of their hits, and
// the index kept in step by the table's writes, deletions, appends and its
// close.
#include <gtest/gtest.h>

#include "basics/function/catalogue/qxopen_testutil.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx {
namespace {

class QuickFindTest : public test::KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    table::createTable("K:\\QX5\\FIRMA1\\ADR.DBF", {{"NAME", 'C', 20, 0}, {"ORT", 'C', 20, 0}, {"NR", 'N', 5, 0}});
    table::WorkArea* a = table::useArea(true, "DBFNTX", "K:\\QX5\\FIRMA1\\ADR.DBF", "ADR", true);
    for (auto [n, o] : std::vector<std::pair<const char*, const char*>>{
             {"M\xFCller", "Hamburg"}, {"Schulze", "Berlin"}, {"Meier", "Hamburg"}, {"Alt", "Bonn\\x"}}) {
      a->append();
      a->put("NAME", Value(n));
      a->put("ORT", Value(o));
    }
    a->goTo(4);
    a->deleteRecord();
    a->unlock();
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("oQ", Value());
    lang::declarePrivate("aN", Value::newArray());
  }
  void TearDown() override {
    scope_.reset();
    KatalogTest::TearDown();
  }
  static long long n(const char* t) { return lang::eval(t).asInt(); }
  static std::string s(const char* t) { return gui_dump(lang::eval(t)); }
  static std::string gui_dump(const Value& v) {
    std::string out;
    for (const Value& x : v.arr().items) out += (x.isNil() ? std::string("nil") : std::to_string(x.asInt())) + ",";
    return out;
  }
  std::unique_ptr<lang::PrivateScope> scope_;
};

TEST_F(QuickFindTest, BuildsSearchesAndWalksTheHits) {
  lang::eval("oQ := QuickFind():new('K:\\QX5\\FIRMA1\\ADRQF', {{'NAME', 'ORT'}})");
  EXPECT_FALSE(lang::eval("oQ:bIndexOpen").isTrue());  // no index file yet
  EXPECT_EQ(s("oQ:nFields[1]"), "1,1,");
  lang::eval("oQ:setCallback('AADD(aN, dwRecords)', 0)");
  EXPECT_EQ(n("oQ:createindex()"), 0);
  EXPECT_EQ(s("aN"), "1,2,3,4,");  // the deleted record too
  EXPECT_TRUE(lang::eval("oQ:bIndexOpen").isTrue());
  lang::eval("ADR->(DBGOTO(2))");
  EXPECT_EQ(n("oQ:search({'hamburg'})"), 0);
  EXPECT_EQ(n("ADR->(RECNO())"), 1);
  EXPECT_EQ(n("oQ:records()"), 2);
  EXPECT_EQ(n("oQ:nextresult(.T.)"), 0);
  EXPECT_EQ(n("ADR->(RECNO())"), 1) << "an argument leaves the table where it is";
  EXPECT_EQ(n("oQ:firstresult()"), 0);
  EXPECT_EQ(n("oQ:nextresult()"), 0);
  EXPECT_EQ(n("ADR->(RECNO())"), 3);
  EXPECT_EQ(s("oQ:getResultArray()"), "1,3,");
  EXPECT_NE(n("oQ:search({'Alt'})"), 0);  // the deleted record went in by its number alone
  EXPECT_EQ(n("ADR->(RECNO())"), 3) << "a search without hit leaves the table";
  EXPECT_EQ(s("oQ:getResultArray()"), "");
  // the empty call-back is removed
  lang::eval("oQ:setCallback('', 0)");
  EXPECT_EQ(lang::eval("oQ:szCreateCallback").text(), "");
}

TEST_F(QuickFindTest, TheTablesChangesKeepTheIndexInStep) {
  lang::eval("oQ := QuickFind():new('K:\\QX5\\FIRMA1\\ADRQF', {{'NAME'}, {'ORT'}})");
  ASSERT_EQ(n("oQ:createindex()"), 0);
  EXPECT_EQ(s("oQ:nFields[2]"), "2,2,");
  // a changed name: the old text out, the new one in
  lang::eval("ADR->(DBGOTO(2)), ADR->(RLOCK()), ADR->NAME := 'Schmidt', ADR->(DBCOMMIT()), ADR->(DBUNLOCK())");
  EXPECT_NE(n("oQ:search({'schulze'})"), 0);
  EXPECT_EQ(n("oQ:search({'schmidt'})"), 0);
  EXPECT_EQ(n("ADR->(RECNO())"), 2);
  // a write that changes no indexed field sends nothing
  lang::eval("ADR->(DBGOTO(1)), ADR->(RLOCK()), ADR->NR := 7, ADR->(DBCOMMIT()), ADR->(DBUNLOCK())");
  EXPECT_EQ(lang::eval("oQ:szCmndChange").text(), "1\\M\xFCller\\Hamburg");
  // an appended record is inserted when written; a backslash in a field
  // shifts nothing
  lang::eval("ADR->(DBAPPEND()), ADR->NAME := 'Neu\\mann', ADR->ORT := 'Kiel', ADR->(DBCOMMIT()), ADR->(DBUNLOCK())");
  EXPECT_EQ(n("oQ:search({'kiel'})"), 0);
  EXPECT_EQ(n("ADR->(RECNO())"), 5);
  EXPECT_EQ(n("oQ:search({'mann'})"), 0);
  // a deleted record goes out
  lang::eval("ADR->(DBGOTO(3)), ADR->(RLOCK()), ADR->(DBDELETE()), ADR->(DBUNLOCK())");
  EXPECT_NE(n("oQ:search({'meier'})"), 0);
  // the table's close closes the index and the engine
  lang::eval("ADR->(DBCLOSEAREA())");
  EXPECT_FALSE(lang::eval("oQ:bIndexOpen").isTrue());
  EXPECT_EQ(n("oQ:lpAPIdata"), 0);
}

}  // namespace
}  // namespace qx
