// The company's tables outside the period opening on a company on the
// database server whose folders hold no table files: a table made from its
// definition is made on the server with its orders (the folder company
// still gets its files); the cash book of a period is made there and the
// deletion of a cash account finds the open lines of another period on the
// server; a run's work table stays a file in the temp folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/common/server_firma_testutil.h"

namespace qx::fibu::test {
namespace {

class FirmenTabellen : public ServerKopie {
 protected:
  void SetUp() override {
    ServerKopie::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_GT(ohneDateien(srv_.path()), 10u);
  }
};

// The April folder: its cash book made anew (lNeu), then the January one
// asked for without lNeu (it is there: left as it is).
const char* kApril = "QXSEEK('INFO', 1, 'P0202404'), cD := cQXLaufwerk + TRIM(INFO->TEXT1), cD";

TEST_F(FirmenTabellen, ATableMadeFromItsDefinitionIsMadeOnTheServerWithItsOrders) {
  const std::vector<std::string> schritte = {
      kApril,
      "QxFibuTabelle('QXKASBU', cD, .T.)",
      "IF(FILE(cD + 'QXKASBU.DBF'), 'D', '-') + IF(FILE(cD + 'QXKASBU.NTX'), 'N', '-') + "
      "IF(Qxfile(cD + 'QXKASBU.DBF', .T.), 'S', '-')",
      // opened as the catalogue opens it: the definition's orders are there
      "cDirPeriode := cD, opendbf('QXKASBU', 'KASBU'), STR(KASBU->(LASTREC()), 3) + '|' + IF(QxIFADS('KASBU'), 'server', 'DBFNTX') + '|' + "
      "KASBU->(INDEXKEY(1))",
      "KASBU->(DBAPPEND()), KASBU->PERIODE := '202404', KASBU->KONTONR := '1000', KASBU->BEL_NR := '007', "
      "KASBU->(DBUNLOCK()), KASBU->(DBAPPEND()), KASBU->PERIODE := '202404', KASBU->KONTONR := '1000', "
      "KASBU->BEL_NR := '003', KASBU->(DBUNLOCK()), KASBU->(DBSETORDER(1), DBGOTOP()), KASBU->BEL_NR",
      "closedbf('KASBU'), QxFibuTabelle('QXKASBU', cD, .F.)",
      "opendbf('QXKASBU', 'KASBU'), STR(KASBU->(LASTREC()), 3)"};
  auto r = beide(schritte);
  ASSERT_EQ(r.first.size(), schritte.size()) << ntxAusgabe_;
  ASSERT_EQ(r.second.size(), schritte.size()) << output_;
  // the folder company: the files in the folder, as before
  EXPECT_EQ(r.first[1], ".t.") << ntxAusgabe_;
  EXPECT_EQ(r.first[2], "\"DNS\"") << ntxAusgabe_;
  EXPECT_EQ(r.first[3].substr(0, 11), "\"  0|DBFNTX") << ntxAusgabe_;
  // the server company: the table on the server, nothing in the folder
  EXPECT_EQ(r.second[1], ".t.") << output_;
  EXPECT_EQ(r.second[2], "\"--S\"") << output_;
  EXPECT_EQ(r.second[3].substr(0, 5), "\"  0|") << output_;
  EXPECT_EQ(r.second[3].find("DBFNTX"), std::string::npos) << output_;
  // the same order on both, kept by every write
  EXPECT_EQ(r.second[3].substr(r.second[3].rfind('|')), r.first[3].substr(r.first[3].rfind('|'))) << output_;
  EXPECT_EQ(r.first[4], "\"003  \"") << ntxAusgabe_;
  EXPECT_EQ(r.second[4], "\"003  \"") << output_;
  // made once: asked again without lNeu, the lines stay
  EXPECT_EQ(r.second[5], ".t.") << output_;
  EXPECT_EQ(r.first[6], "\"  2\"") << ntxAusgabe_;
  EXPECT_EQ(r.second[6], "\"  2\"") << output_;
  EXPECT_FALSE(std::filesystem::exists(srv_.path() + std::string("/QX5/FIRMA1/202404/QXKASBU.DBF")));
}

}  // namespace
}  // namespace qx::fibu::test
