// The branch exchange's journal hook on a company on the database server
// whose folders hold no table files: the journal's view QXFILB is the same
// server table as the clerks' QXBUCH, so the exchange's index QXBUCHF
// becomes an order of that table.  A clerk who had the journal open before
// the hook first made it posts on, and the next run's index finds the line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/common/server_firma_testutil.h"

namespace qx::fibu::test {
namespace {

// The exchange's work table (a file in the temp folder) with an entry for
// the first journal line of 2024/03; the run variables as a run starts.
// A clerk's journal of 2024/03 is open as ANDERE beforehand.
const char* kStart =
    "cp_datum := '15.03.2024', cp_sbname := 'Anna', nAnzahlFehler := 0, cZwi := cQXTemp + 'ZWIKENN.DBF', "
    "DBCREATE(cZwi, {{'KENNUNG', 'C', 40, 0}, {'INFO', 'C', 40, 0}, {'DATEI', 'C', 12, 0}, {'ART', 'C', 1, 0}}, "
    "'DBFNTX'), DBUSEAREA(.T., 'DBFNTX', cZwi, 'zwiKenn', .F.), "
    "OPENPERIODE(2024, 3), BUCH->(DBSETORDER(0), DBGOTOP()), cK := BUCH->(PERIODE + FIL_NR + SNR + EIN_UHR), "
    "CLOSEPERIODE(), zwiKenn->(DBAPPEND()), zwiKenn->KENNUNG := cK, zwiKenn->DATEI := 'QXBUCH', "
    "zwiKenn->INFO := 'Buchung 1', QXSEEK('INFO', 1, 'P0202403'), cD := cQXLaufwerk + TRIM(INFO->TEXT1), "
    "cDirPeriode := cD, opendbf('QXBUCH', 'ANDERE'), "
    "tfOpenBuch := .T., tfOpenBVK := .T., cDirPeriode := '', cPeriode := '', nIndexNr := 0, "
    "IF(QxIFADS('ANDERE'), 'server', 'DBFNTX')";
// The seek the exchange makes after the hook, on the order the hook set.
const char* kSuche = "BUCH->(DBSETORDER(nIndexNr), DBSEEK(LEFT(zwiKenn->KENNUNG, 20)), FOUND())";

TEST_F(ServerKopie, TheBranchJournalIndexLeavesAClerkWithTheJournalOpenPosting) {
  ASSERT_GT(ohneDateien(srv_.path()), 10u);
  const std::vector<std::string> schritte = {
      kStart,
      "FilOpenBuch()",
      kSuche,
      // the clerk who opened the journal before appends a line
      "ANDERE->(DBAPPEND()), ANDERE->PERIODE := '202403', ANDERE->FIL_NR := '01', ANDERE->SNR := '99999', "
      "ANDERE->EIN_UHR := '235959', ANDERE->SOLL := '4200', ANDERE->HABEN := '1200', ANDERE->(DBUNLOCK()), "
      "ANDERE->(DBCOMMIT()), ANDERE->(RECNO()) == ANDERE->(LASTREC())",
      // the next run finds it through its index, and the first line still
      "tfOpenBuch := .T., zwiKenn->KENNUNG := '20240301 99999235959', STR(FilOpenBuch(), 1) + IF(" +
          std::string(kSuche) + ", ' found', ' missing')",
      "zwiKenn->KENNUNG := cK, tfOpenBuch := .T., STR(FilOpenBuch(), 1) + IF(" + std::string(kSuche) +
          ", ' found', ' missing')",
      // a clerk opening the journal now has the exchange's order beside
      // the journal's two, and posts as well
      "closedbf('ANDERE'), cDirPeriode := cD, opendbf('QXBUCH', 'ANDERE'), ANDERE->(DBAPPEND()), "
      "ANDERE->PERIODE := '202403', ANDERE->(DBUNLOCK()), ANDERE->(DBCOMMIT()), "
      "LOWER(ANDERE->(INDEXKEY(1))) + '|' + LOWER(ANDERE->(INDEXKEY(2)))"};
  auto r = beide(schritte);
  ASSERT_EQ(r.first.size(), schritte.size()) << ntxAusgabe_;
  ASSERT_EQ(r.second.size(), schritte.size()) << output_;
  EXPECT_EQ(r.first[0], "\"DBFNTX\"") << ntxAusgabe_;
  EXPECT_EQ(r.second[0], "\"server\"") << output_;
  for (const auto* l : {&r.first, &r.second}) {
    const std::string& aus = l == &r.first ? ntxAusgabe_ : output_;
    EXPECT_EQ((*l)[1], "0") << aus;
    EXPECT_EQ((*l)[2], ".t.") << aus;
    EXPECT_EQ((*l)[3], ".t.") << aus;
    EXPECT_EQ((*l)[4], "\"0 found\"") << aus;
    EXPECT_EQ((*l)[5], "\"0 found\"") << aus;
    EXPECT_EQ((*l)[6], "\"sachbe+datum_dsc|art+rech_nr\"") << aus;
  }
  // nothing of the journal in the server copy's period folder
  EXPECT_FALSE(std::filesystem::exists(srv_.path() + std::string("/QX5/FIRMA1/202403/QXBUCHF.NTX")));
}

}  // namespace
}  // namespace qx::fibu::test
