// The conversion of chained long texts into numbered records, and the
// appending writer it uses while the new side table is empty.
#include "basics/function/fulltext/engine/memoumsetz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>

#include "basics/function/catalogue/katalog.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/catalogue/qxopen_testutil.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/memokette.h"
#include "basics/function/records/satz.h"
#include "platform/lang/textutil.h"

namespace qx::test {
namespace {

using lang::Value;

constexpr const char* kKatalog =
    "[QXTELE]\nDATEI=\"QXTELE.DBF\"\nALIAS=\"TELE\"\n"
    "FELD-CHECK={{\"KENNUNG\",\"C\",15,0},{\"SNRTEXT\",\"N\",10,0},{\"TEXT\",\"C\",20,0}}\n"
    "[QXTELE_]\nDATEI=\"QXTELE_.DBF\"\nALIAS=\"DBTTELE\"\nINDEX-01={\"QXTELE_1.NTX\",\"ART+ARTKENN+POSNR\"}\n"
    "FELD-CHECK={{\"ART\",\"C\",1,0},{\"ARTKENN\",\"C\",15,0},{\"POSNR\",\"C\",4,0},{\"KENNUNG\",\"C\",19,0},"
    "{\"MEMOTEXT\",\"C\",60,0},{\"LG\",\"N\",3,0}}\n"
    "[FALSCH_]\nDATEI=\"FALSCH_.DBF\"\nALIAS=\"FALSCH\"\n"
    "FELD-CHECK={{\"ART\",\"C\",1,0},{\"ARTKENN\",\"C\",15,0},{\"MEMOTEXT\",\"C\",60,0},{\"LG\",\"C\",3,0},"
    "{\"KENNUNG\",\"C\",19,0}}\n"
    "[QXSYSDAT]\nDATEI=\"QXSYSDAT.DBF\"\nALIAS=\"SYSDAT\"\nFELD-CHECK={{\"FIL_NR\",\"C\",1,0}}\n";

class MemoUmsetz : public KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    setPublic("cp_sbnr", Value("007"));
    katalog(kKatalog);
    for (const char* t : {"QXTELE", "QXTELE_", "FALSCH_", "QXSYSDAT"})
      ASSERT_TRUE(CreateDbf(std::string("QXOPEN=") + t, katalog::wert(t, "FELD-CHECK"))) << t;
    opendbfOhneIndex("QXTELE_", std::string_view("MK"));
    table::areaByAlias("MK")->orderCreate("K:\\QX5\\FIRMA1\\QXTELE_1.NTX", "ART+ARTKENN+POSNR", Value(), false);
    closedbf("MK");
    opendbf("QXSYSDAT");
    table::areaByAlias("SYSDAT")->append();
    table::areaByAlias("SYSDAT")->put("FIL_NR", Value("1"));
    table::areaByAlias("SYSDAT")->unlock();
    // The old side table: chains written by the chain writer.
    table::createTable("K:\\QX5\\FIRMA1\\QXTELE_.OLD",
                       {{"DATSVOR", 'N', 10, 0}, {"DATSZUR", 'N', 10, 0}, {"INHALT", 'C', 64, 0}});
    table::useArea(true, "DBFNTX", "K:\\QX5\\FIRMA1\\QXTELE_.OLD", "DBTALT", false);
    const std::int64_t a = dbtwrite(0, "DBTALT", "A", "Bitte Herrn Meier zur\x81" "ckrufen");
    const std::int64_t b = dbtwrite(0, "DBTALT", "B", longText_);
    closedbf("DBTALT");
    opendbf("QXTELE");
    table::WorkArea& tele = *table::areaByAlias("TELE");
    // {kennung, chain start}: a text, a record without text, a text under a
    // record without identifier.
    for (const auto& [kenn, snr] : std::vector<std::pair<std::string, std::int64_t>>{
             {"T0001", a}, {"", 0}, {"", b}}) {
      tele.append();
      tele.put("KENNUNG", Value(kenn));
      tele.put("SNRTEXT", Value(static_cast<long long>(snr)));
    }
    tele.unlock();
    closedbf("TELE");
  }
  static std::string read2(const std::string& owner) {
    opendbf("QXTELE_");
    const std::string t = dbtread2("DBTTELE", " ", owner);
    closedbf("DBTTELE");
    return t;
  }
  static std::vector<std::string> column(const std::string& entry, const std::string& alias, const std::string& f) {
    opendbf(entry);
    table::WorkArea& a = *table::areaByAlias(alias);
    std::vector<std::string> out;
    for (std::uint32_t r = 1; r <= a.lastRec(); ++r) {
      a.goTo(r);
      out.push_back(textutil::rtrim(satz::valueText(a.get(f))));
    }
    closedbf(alias);
    return out;
  }
  const std::string longText_ = std::string(70, 'w') + " zweiter Teil des Textes";
};

TEST_F(MemoUmsetz, EveryTextBecomesNumberedRecordsOfItsOwner) {
  EXPECT_EQ(QxDbtUmsetz(), 0);
  EXPECT_EQ(read2("T0001"), "Bitte Herrn Meier zur\x81" "ckrufen");
  const std::vector<std::string> kennungen = column("QXTELE", "TELE", "KENNUNG");
  ASSERT_EQ(kennungen.size(), 3u);
  EXPECT_EQ(kennungen[1], "") << "no text, no identifier";
  EXPECT_TRUE(std::regex_match(kennungen[2], std::regex(R"(0000003\d\d:\d\d:\d\d)"))) << kennungen[2];
  EXPECT_EQ(read2(kennungen[2]), longText_);
  // The first record carries the header with the label UMSETZ; the records
  // hold their owner, position and an identifier of the branch number.
  const std::vector<std::string> memo = column("QXTELE_", "DBTTELE", "MEMOTEXT");
  ASSERT_GE(memo.size(), 3u);
  EXPECT_TRUE(std::regex_match(memo[0], std::regex(R"(\d{8}/\d\d:\d\d 007 UMSETZ->Bitte Herrn.*)"))) << memo[0];
  EXPECT_EQ(column("QXTELE_", "DBTTELE", "POSNR"), (std::vector<std::string>{"   1", "   1", "   2", "   3"}));
  for (const std::string& k : column("QXTELE_", "DBTTELE", "KENNUNG"))
    EXPECT_TRUE(std::regex_match(k, std::regex(R"(1\d{18})"))) << k;
  EXPECT_FALSE(table::areaByAlias("DBTALT")) << "the old side table is closed again";
  EXPECT_TRUE(has("k/QX5/FIRMA1/QXTELE_1.NTX")) << "the new table's index is built";
}

// A run stopped halfway is run again: the texts there already are replaced,
// not doubled (the second run finds the table filled and writes through
// its index).
TEST_F(MemoUmsetz, ASecondRunReplacesTheTextsInsteadOfDoublingThem) {
  QxDbtUmsetz();
  const std::vector<std::string> before = column("QXTELE_", "DBTTELE", "ARTKENN");
  QxDbtUmsetz();
  const std::vector<std::string> after = column("QXTELE_", "DBTTELE", "ARTKENN");
  EXPECT_EQ(after, before);
  EXPECT_EQ(read2("T0001"), "Bitte Herrn Meier zur\x81" "ckrufen");
}

TEST_F(MemoUmsetz, ASideTableWithoutTheFieldsConvertsNothing) {
  EXPECT_EQ(QxDbtUmsetz("FALSCH_"), 0);
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{std::string(kUmsetzFalscheDatei) + "FALSCH_"}));
  EXPECT_TRUE(column("FALSCH_", "FALSCH", "ARTKENN").empty());
  EXPECT_EQ(column("QXTELE", "TELE", "KENNUNG")[2], "") << "nothing touched";
}

// {text, LG of its records}: the header of 27 characters ("YYYYMMDD/hh:mm
// 007 UMSETZ->") shares the first record with the text while both fit 60.
TEST_F(MemoUmsetz, TheAppendingWriterSplitsAsTheSharedOne) {
  opendbf("QXTELE_");
  struct Case {
    std::string owner, text;
    std::vector<std::string> lg;
  };
  const std::vector<Case> cases = {
      {"E1", std::string(33, 'x'), {"60"}},
      {"E2", std::string(34, 'x'), {"60", "1"}},
      {"E3", std::string(150, 'y'), {"60", "60", "57"}},
      {"E4", "", {}},
  };
  for (const Case& c : cases) {
    const std::int64_t first = dbtwrite2exclusive("DBTTELE", "Kx", c.owner, c.text, "UMSETZ");
    EXPECT_EQ(first == 0, c.text.empty()) << c.owner;
    EXPECT_EQ(dbtread2("DBTTELE", "K", c.owner), c.text) << c.owner;
  }
  table::WorkArea& t = *table::areaByAlias("DBTTELE");
  std::map<std::string, std::vector<std::string>> lg;
  for (std::uint32_t r = 1; r <= t.lastRec(); ++r) {
    t.goTo(r);
    EXPECT_EQ(satz::valueText(t.get("ART")), "K") << "the kind is cut to one character";
    lg[textutil::rtrim(satz::valueText(t.get("ARTKENN")))].push_back(textutil::trim(satz::valueText(t.get("LG"))));
  }
  for (const Case& c : cases) EXPECT_EQ(lg[c.owner], c.lg) << c.owner;
  closedbf("DBTTELE");
}


// A run stopped after its first appended part (the side table was open
// without its indexes, so they do not hold that part): the next run builds
// the indexes first and replaces the owner's records instead of doubling.
TEST_F(MemoUmsetz, ARunStoppedAfterItsFirstAppendIsRunAgainWithoutDoubles) {
  opendbfOhneIndex("QXTELE_", std::string_view("DBTTELE"));
  dbtwrite2exclusive("DBTTELE", " ", "T0001", "Bitte Herrn Meier zur\x81" "ckrufen", "UMSETZ");
  closedbf("DBTTELE");
  QxDbtUmsetz();
  const std::vector<std::string> owners = column("QXTELE_", "DBTTELE", "ARTKENN");
  EXPECT_EQ(std::count(owners.begin(), owners.end(), "T0001"), 1);
  EXPECT_EQ(read2("T0001"), "Bitte Herrn Meier zur\x81" "ckrufen");
}

}  // namespace
}  // namespace qx::test
