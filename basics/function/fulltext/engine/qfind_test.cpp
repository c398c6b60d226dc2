// The full-text engine through its binding: the command language of both
// layouts, hits and their walk, an index left whole by a build that never
// ended or was refused, the entry's build from XFINDER-nn (gaps, cleaning,
// separator characters in texts, the log, the table left as found) and the
// single-record update.
#include <gtest/gtest.h>

#include <filesystem>

#include "basics/function/catalogue/qxopen_testutil.h"
#include "basics/function/fulltext/engine/qfind.h"
#include "basics/function/fulltext/engine/wrt.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx {
namespace {

using lang::Value;
using namespace fulltext;

constexpr const char* kDaten = "K:\\QX5\\FIRMA1\\";

class Volltext : public test::KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    h_ = QFINDINIT();
    ASSERT_GT(h_, 0) << "libqxfind.so not loadable";
  }
  void TearDown() override {
    QFINDEXIT(h_);
    KatalogTest::TearDown();
  }
  int call(const std::string& c) { return QFINDCALL(c, err_, reply_, h_); }
  // Builds K:\QX5\FIRMA1\<name>.WRT from the texts (record i + 1 each).
  void index(const std::string& name, const std::vector<std::string>& texts) {
    call("&C&" + std::string(kDaten) + name + ".WRT&&1&I1,C,N");
    ASSERT_EQ(err_, 0) << reply_;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      call("B\\1\\" + std::to_string(i + 1) + "\\" + texts[i]);
      ASSERT_EQ(err_, 0) << reply_;
    }
    call("B\\1\\0");
    ASSERT_EQ(err_, 0) << reply_;
  }
  std::vector<int> hits(const std::string& searchCommand) {
    std::vector<int> out;
    int r = call(searchCommand);
    while (err_ == 0) {
      out.push_back(r);
      r = call("N\\1");
    }
    return out;
  }
  static void kunden(const std::vector<std::pair<std::string, std::string>>& rows) {
    table::createTable(std::string(kDaten) + "KUNDE.DBF", {{"NAME", 'C', 30, 0}, {"ORT", 'C', 20, 0}});
    table::WorkArea* a = table::useArea(true, "DBFNTX", std::string(kDaten) + "KUNDE.DBF", "MK", false);
    for (auto& [n, o] : rows) {
      a->append();
      a->put("NAME", Value(n));
      a->put("ORT", Value(o));
    }
    a->unlock();
    table::closeArea();
  }
  int h_ = 0;
  int err_ = 0;
  std::string reply_;
};

TEST_F(Volltext, SearchFindsRecordsHoldingEveryWordInRecordOrderAndWalksThem) {
  index("A", {"M\xFCller GmbH Hamburg", "Schulze Berlin", "MUELLER Hamburg", "m\xDCller Bremen"});
  EXPECT_EQ(hits("S\\1\\\\0\\m\xFCller"), (std::vector<int>{1, 4}));  // case folds for 1252 letters
  EXPECT_EQ(hits("S\\1\\\\0\\hamb"), (std::vector<int>{1, 3}));        // a word's beginning matches
  EXPECT_EQ(hits("S\\1\\\\0\\hamburg m\xFCller"), (std::vector<int>{1}));
  EXPECT_EQ(hits("S\\1\\\\0\\hamburg\\mueller"), (std::vector<int>{3}));  // several terms: AND
  EXPECT_TRUE(hits("S\\1\\\\0\\Paris").empty());
  EXPECT_EQ(err_, kNoHit);
  // the other search: the index's own expressions
  EXPECT_EQ(hits("S\\1\\BBerlin OR Bremen"), (std::vector<int>{2, 4}));
  call("S\\1\\BAND AND (");
  EXPECT_EQ(err_, kBadQuery);
  // count, last, previous, first
  call("S\\1\\\\0\\hamburg");
  EXPECT_EQ(call("T\\1"), 2);
  EXPECT_EQ(call("L\\1"), 3);
  EXPECT_EQ(call("P\\1"), 1);
  call("P\\1");
  EXPECT_EQ(err_, kNoHit);
  EXPECT_EQ(call("F\\1"), 1);
  call("K\\1");
  call("S\\1\\\\0\\hamburg");
  EXPECT_EQ(err_, kNotOpen);
}

TEST_F(Volltext, OpenInsertAndDeleteKeepAnIndexInStep) {
  index("A", {"eins", "zwei"});
  call("K\\1");
  call(std::string("\1O\1") + kDaten + "a.wrt\1" + "1");  // any letter case
  ASSERT_EQ(err_, 0) << reply_;
  call("\1I\1" "1\1" "7\1sieben zwei");
  call("\1D\1" "1\1" "1\1I1\1I2");
  EXPECT_EQ(hits("S\\1\\\\0\\zwei"), (std::vector<int>{2, 7}));
  EXPECT_TRUE(hits("S\\1\\\\0\\eins").empty());
  call("\1I\1" "1\1" "2\1drei");  // a record of that number is replaced
  EXPECT_TRUE(hits("S\\1\\\\0\\zwei").size() == 1);
  call(std::string("\1O\1") + kDaten + "FEHLT.WRT\1" + "1");
  EXPECT_EQ(err_, kNoFile);
  write("k/QX5/FIRMA1/KEIN.WRT", "kein Index");
  call(std::string("\1O\1") + kDaten + "KEIN.WRT\1" + "1");
  EXPECT_EQ(err_, kBadFile);
  call("X\\1");
  EXPECT_EQ(err_, kUnknownCommand);
}

TEST_F(Volltext, ABuildNotEndedOrRefusedLeavesTheOldIndex) {
  index("A", {"alt"});
  call("&C&" + std::string(kDaten) + "A.WRT&&1&I1,C,N");
  call("B\\1\\1\\neu");
  QFINDEXIT(h_);  // the engine ends before the build does
  h_ = QFINDINIT();
  call(std::string("\1O\1") + kDaten + "A.WRT\1" + "1");
  EXPECT_EQ(hits("S\\1\\\\0\\alt"), (std::vector<int>{1}));
  EXPECT_FALSE(std::filesystem::exists(native("k/QX5/FIRMA1/A.WRT.NEU")));
  // a refused record: the end of the build puts nothing in place
  call("&C&" + std::string(kDaten) + "A.WRT&&1&I1,C,N");
  call("B\\1\\1\\neu");
  call("B\\1\\x\\kaputt");
  EXPECT_EQ(err_, kRefused);
  call("B\\1\\0");
  EXPECT_EQ(err_, kRefused);
  call(std::string("\1O\1") + kDaten + "A.WRT\1" + "1");
  EXPECT_EQ(hits("S\\1\\\\0\\alt"), (std::vector<int>{1}));
  EXPECT_TRUE(hits("S\\1\\\\0\\neu").empty());
}

TEST_F(Volltext, CallsByNameFollowTheirArgumentRules) {
  lang::PrivateScope s;
  lang::declarePrivate("e", Value(0LL));
  lang::declarePrivate("r", Value("vorher"));
  lang::declarePrivate("h", Value(static_cast<long long>(h_)));
  EXPECT_EQ(lang::eval("QFINDEXIT()").asInt(), 0);
  // fewer than four arguments, or no text: the engine is not called
  EXPECT_EQ(lang::eval("QFINDCALL('K\\1', @e, @r)").asInt(), 0);
  EXPECT_EQ(lang::getVariable("e").asInt(), 8);
  EXPECT_EQ(lang::getVariable("r").text(), "vorher");
  lang::eval("QFINDCALL(5, @e, @r, h)");
  EXPECT_EQ(lang::getVariable("e").asInt(), 8);
  lang::eval("QFINDCALL('K\\1', @e, @r, h)");
  EXPECT_EQ(lang::getVariable("e").asInt(), 0);
  EXPECT_EQ(lang::getVariable("r").text(), "OK");
  // the family hands back the error value by reference
  lang::eval("QxVolltextSucheOPEN('K:\\QX5\\FIRMA1\\NICHTDA.WRT', @e, @r, h)");
  EXPECT_EQ(lang::getVariable("e").asInt(), kNoFile);
  lang::eval("QxVolltextSucheCLOSE(@e, @r, h)");
  EXPECT_EQ(lang::getVariable("e").asInt(), 0);
  // an unknown handle
  lang::eval("QxVolltextSucheCLOSE(@e, @r, 99999)");
  EXPECT_EQ(lang::getVariable("e").asInt(), kUnknownHandle);
}

TEST_F(Volltext, RecordTextsAreCleanedAsTheBuildSendsThem) {
  struct Fall {
    const char* in;
    const char* out;
  } faelle[] = {{"a.b", "a.b"},   {"a..b", "ab"},   {"a...b", "a.b"},     {"a....b", "ab"},
                {"it's \"x\"", "its x"}, {"a_b__c", "a_bc"}, {"?!:", "?!:"}, {"?" "?!!::x", "x"},
                {"a\1b", "a b"}};
  for (const Fall& f : faelle) EXPECT_EQ(QxVolltextSucheText(f.in), f.out) << f.in;
}

TEST_F(Volltext, CreateBuildsTheEntrysDefinitionsUpToTheFirstGap) {
  kunden({{"M\xFCller GmbH", "Hamburg"}, {"Schulze \1 Berlin", "Berlin"}, {"Meier...", "Bremen"}});
  katalog(
      "[QXKUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\n"
      "XFINDER-01={\"KUNDE1.WRT\",\"KUNDE->NAME+' '+KUNDE->ORT\"}\n"
      "XFINDER-03={\"KUNDE3.WRT\",\"KUNDE->ORT\"}\n");
  firmaIni("[PARAMETER]\nADS=\"OFF\"\nQFINDER-LOG=\"on\"\n");
  lang::PrivateScope s;
  lang::declarePrivate("nStatus", Value(-1LL));
  EXPECT_EQ(QxVolltextSucheCreate("QXKUNDE", false), 1);
  EXPECT_EQ(lang::getVariable("nStatus").asInt(), 0);
  EXPECT_TRUE(std::filesystem::exists(native("k/QX5/FIRMA1/KUNDE1.WRT")));
  EXPECT_FALSE(std::filesystem::exists(native("k/QX5/FIRMA1/KUNDE3.WRT")));
  EXPECT_EQ(table::areaByAlias("KUNDE"), nullptr);  // opened by the build, closed again
  call(std::string("\1O\1") + kDaten + "KUNDE1.WRT\1" + "1");
  EXPECT_EQ(hits("S\\1\\\\0\\m\xFCller hamburg"), (std::vector<int>{1}));
  EXPECT_EQ(hits("S\\1\\\\0\\Berlin"), (std::vector<int>{2}));  // the separator in the name shifted nothing
  EXPECT_EQ(hits("S\\1\\\\0\\Meier"), (std::vector<int>{3}));
  // the log holds the last record sent
  const std::string log = read("k/QX5/FIRMA1/QXVOLLTEXTSUCHE.LOG");
  EXPECT_EQ(log.substr(0, 12), "         3\r\n") << log;
  EXPECT_NE(log.find("Meier. "), std::string::npos) << log;
}

TEST_F(Volltext, CreateLeavesAnOpenTableOpenAndTheCallersAreaSelected) {
  kunden({{"Eins", "A"}});
  katalog("[QXKUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\nXFINDER-01={\"K.WRT\",\"KUNDE->NAME\"}\n");
  table::useArea(true, "DBFNTX", std::string(kDaten) + "KUNDE.DBF", "KUNDE", true);
  table::createTable(std::string(kDaten) + "X.DBF", {{"A", 'C', 2, 0}});
  table::useArea(true, "DBFNTX", std::string(kDaten) + "X.DBF", "ANDERE", true);
  EXPECT_EQ(QxVolltextSucheCreate("QXKUNDE", false), 1);
  ASSERT_NE(table::areaByAlias("KUNDE"), nullptr);
  EXPECT_EQ(table::currentArea()->alias(), "ANDERE");
  // without XFINDER-01 nothing is built
  EXPECT_EQ(QxVolltextSucheCreate("QXANDERS", false), 0);
}

TEST_F(Volltext, UpdatePutsTheCurrentRecordsNewTextInPlaceOfItsOld) {
  kunden({{"Alt", "A"}, {"Zwei", "B"}});
  katalog("[QXKUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\nXFINDER-01={\"K.WRT\",\"KUNDE->NAME\"}\n");
  ASSERT_EQ(QxVolltextSucheCreate("QXKUNDE", false), 1);
  EXPECT_EQ(QxVolltextSucheUpdate("QXKUNDE", "02"), 1);  // no such definition
  table::WorkArea* a = table::useArea(true, "DBFNTX", std::string(kDaten) + "KUNDE.DBF", "KUNDE", true);
  a->goTo(1);
  a->rlock();
  a->put("NAME", Value("Neu"));
  a->unlock();
  EXPECT_EQ(QxVolltextSucheUpdate("QXKUNDE"), 1);  // the insert's result: the record number
  call(std::string("\1O\1") + kDaten + "K.WRT\1" + "1");
  EXPECT_EQ(hits("S\\1\\\\0\\Neu"), (std::vector<int>{1}));
  EXPECT_TRUE(hits("S\\1\\\\0\\Alt").empty());
}

}  // namespace
}  // namespace qx
