// The full-text seek: the index file it picks (entry name, XFINDER-AKTUELL,
// DIR-WRT over DIR), the hits in order up to the maximum, the caller's list
// and per-hit expression, and the pattern search taking the place of the
// index.
#include <gtest/gtest.h>

#include "basics/function/catalogue/qxopen_testutil.h"
#include "basics/function/fulltext/engine/qfind.h"
#include "basics/function/fulltext/xseek.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx {
namespace {

constexpr const char* kDaten = "K:\\QX5\\FIRMA1\\";

class XSeek : public test::KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    table::createTable(std::string(kDaten) + "KUNDE.DBF", {{"NAME", 'C', 30, 0}});
    table::WorkArea* a = table::useArea(true, "DBFNTX", std::string(kDaten) + "KUNDE.DBF", "MK", false);
    for (const char* n : {"M\xFCller Hamburg", "Schulze", "M\xFCller Bremen", "Meier", "m\xFCller Kiel"}) {
      a->append();
      a->put("NAME", Value(n));
    }
    a->unlock();
    table::closeArea();
  }
  static std::vector<long long> nummern(const Value& v) {
    std::vector<long long> out;
    for (const Value& x : v.arr().items) out.push_back(x.asInt());
    return out;
  }
};

TEST_F(XSeek, FindsTheHitsOfTheEntrysIndexUpToTheMaximum) {
  katalog("[QXKUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\nXFINDER-01={\"QXKUNDE.WRT\",\"KUNDE->NAME\"}\n");
  ASSERT_EQ(QxVolltextSucheCreate("QXKUNDE", false), 1);
  EXPECT_EQ(qxXseekDatei("QXKUNDE"), std::string(kDaten) + "QXKUNDE.WRT");
  EXPECT_EQ(nummern(qxXseek("QXKUNDE", "m\xFCller", 100)), (std::vector<long long>{1, 3, 5}));
  EXPECT_EQ(nummern(qxXseek("QXKUNDE", "m\xFCller", 2)), (std::vector<long long>{1, 3}));
  EXPECT_TRUE(nummern(qxXseek("QXKUNDE", "m\xFCller", 0)).empty());
  EXPECT_TRUE(nummern(qxXseek("QXKUNDE", "Paris", 10)).empty());
  // the caller's list and the per-hit expression, through the call by name
  lang::PrivateScope s;
  lang::declarePrivate("aSeen", Value::newArray());
  lang::declarePrivate("aMeine", Value::array({Value(99LL)}));
  const Value r = lang::eval("qxXseek('QXKUNDE', 1, 'm\xFCller kiel', 10, 'AADD(aSeen, dwRecno)', aMeine)");
  EXPECT_EQ(nummern(r), (std::vector<long long>{99, 5}));
  EXPECT_EQ(nummern(lang::getVariable("aSeen")), (std::vector<long long>{5}));
  // no index: the list comes back as it was
  EXPECT_EQ(nummern(qxXseek("QXANDERS", "m\xFCller", 10, "", Value::array({Value(7LL)}))),
            (std::vector<long long>{7}));
}

TEST_F(XSeek, TheChosenDefinitionAndTheCompanysWrtFolderNameTheFile) {
  katalog(
      "[QXKUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\nDIR=\"K:\\QX5\\FIRMA1\\\"\nXFINDER-AKTUELL=\"02\"\n"
      "XFINDER-02={\"kunde2.wrt\",\"KUNDE->NAME\"}\n");
  EXPECT_EQ(qxXseekDatei("QXKUNDE"), std::string(kDaten) + "KUNDE2.WRT");
  firmaIni("[PARAMETER]\nADS=\"OFF\"\n[QXKUNDE]\nDIR-WRT=\"K:\\WRT\\\"\nDIR=\"K:\\ANDERS\\\"\n");
  EXPECT_EQ(qxXseekDatei("QXKUNDE", ".IDX"), "K:\\WRT\\KUNDE2.IDX");
  katalog("[QXKUNDE]\nDATEI=\"KUNDE.DBF\"\n");
  EXPECT_EQ(qxXseekDatei("QXKUNDE"), "K:\\WRT\\QXKUNDE.WRT");
  firmaIni("[PARAMETER]\nADS=\"OFF\"\n[QXKUNDE]\nDIR=\"K:\\ANDERS\\\"\n");
  EXPECT_EQ(qxXseekDatei("QXKUNDE"), "K:\\ANDERS\\QXKUNDE.WRT");
  // no catalogue: the WRT folder and the entry name
  setPublic("aINIQxDateien", Value::newArray());
  EXPECT_EQ(qxXseekDatei("QXKUNDE"), std::string(kDaten) + "QXKUNDE.WRT");
}

TEST_F(XSeek, APatternSearchDefinitionTakesThePlaceOfTheIndex) {
  katalog("[QXKUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\nXFINDER-01={\"QXKUNDE.WRT\",\"KUNDE->NAME\"}\n");
  ASSERT_EQ(QxVolltextSucheCreate("QXKUNDE", false), 1);
  // the pattern search scans the main table itself; it finds the word
  // anywhere, also inside another word
  katalog(
      "[QXKUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\nXFINDER-01={\"QXKUNDE.WRT\",\"KUNDE->NAME\"}\n"
      "APS-01={{\"/0\"}}\n");
  table::useArea(true, "DBFNTX", std::string(kDaten) + "KUNDE.DBF", "KUNDE", true);
  EXPECT_EQ(nummern(qxXseek("QXKUNDE", "ller", 100)), (std::vector<long long>{1, 3, 5}));
  // the index knows only whole words' beginnings: "ller" is none
  katalog("[QXKUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\n");
  EXPECT_TRUE(nummern(qxXseek("QXKUNDE", "ller", 100)).empty());
}

}  // namespace
}  // namespace qx
