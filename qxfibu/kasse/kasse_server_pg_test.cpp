// The cash accounts on a company on the database server whose folders hold
// no table files: an account with an open line in the cash book of another
// period is not deleted, as on the folder company; the cash books are
// looked for and read on the server.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/common/server_firma_testutil.h"

namespace qx::fibu::test {
namespace {

TEST_F(ServerKopie, ACashAccountWithAnOpenLineInAnotherPeriodOnTheServerIsNotDeleted) {
  ASSERT_GT(ohneDateien(srv_.path()), 10u);
  const std::vector<std::string> schritte = {
      kBuchen,
      "opendbf('QXKASSYS', 'KASSYS'), KASSYS->(DBGOTOP()), QXSEEK('INFO', 1, 'P0202403'), "
      "cDirPeriode := cQXLaufwerk + TRIM(INFO->TEXT1), QxFibuTabelle('QXKASBU', cDirPeriode, .T.), "
      "opendbf('QXKASBU', 'KASBU'), cEditNr := '', nEditRec := 0, cSPNr := '   ', nSPGes := 0, nSPSum := 0, "
      "nLfdNr := 1, cLfdChar := ' ', cVBelNr := '', cEMEigBelNr := '', tfEigBelNr := .F., tfKTraeger := .F., "
      "nBestand := 0, nEinnahmen := 0, nAusgaben := 0, Kasse_ResetEmask()",
      // the account 1010 (none of the demo's lines) with an open line in
      // February's cash book
      "cMaerz := cDirPeriode, QXSEEK('INFO', 1, 'P0202402'), cDirPeriode := cQXLaufwerk + TRIM(INFO->TEXT1), "
      "QxFibuTabelle('QXKASBU', cDirPeriode, .T.), opendbf('QXKASBU', 'FEB'), FEB->(DBAPPEND()), "
      "FEB->PERIODE := '202402', FEB->KONTONR := '1010', FEB->BEL_NR := '001', FEB->BETRAG := 5, "
      "FEB->(DBUNLOCK()), FEB->(DBCOMMIT()), closedbf('FEB'), cDirPeriode := cMaerz, .T.",
      "KASSYS->(DBAPPEND()), KASSYS->KONTONR := '1010', KASSYS->(DBUNLOCK()), KASSYS->(DBGOBOTTOM()), KASSYS->KONTONR",
      "GuiTestLog(), GuiTestScript({13}), KASSE_LOESCHEN()", "GuiTestLog()", "KASSYS->(LASTREC())"};
  auto r = beide(schritte);
  ASSERT_EQ(r.first.size(), schritte.size()) << ntxAusgabe_;
  ASSERT_EQ(r.second.size(), schritte.size()) << output_;
  for (const auto* l : {&r.first, &r.second}) {
    const std::string& aus = l == &r.first ? ntxAusgabe_ : output_;
    EXPECT_EQ((*l)[3], "\"1010   \"") << aus;
    EXPECT_EQ((*l)[4], "8") << aus;
    EXPECT_NE((*l)[5].find("Eintr\xC3\xA4ge vorhanden"), std::string::npos) << aus;
    EXPECT_EQ((*l)[6], "2") << aus;
  }
}

// The deletion of a cash account without open lines looks through the
// cash books of every other period: with February's grown by 300 posted
// lines of account 1000, the round trips and statements the program sent
// the server for the look, its start's (the same program up to the
// deletion) taken off; the clerk then declines, and the account stays.
TEST_F(ServerKopie, TheCashAccountDeletionsRoundTripsAreCounted) {
  ASSERT_GT(ohneDateien(srv_.path()), 10u);
  const std::string oeffnen =
      "opendbf('QXKASSYS', 'KASSYS'), KASSYS->(DBGOTOP()), QXSEEK('INFO', 1, 'P0202403'), "
      "cDirPeriode := cQXLaufwerk + TRIM(INFO->TEXT1), QxFibuTabelle('QXKASBU', cDirPeriode, .T.), "
      "opendbf('QXKASBU', 'KASBU'), cEditNr := '', nEditRec := 0, cSPNr := '   ', nSPGes := 0, nSPSum := 0, "
      "nLfdNr := 1, cLfdChar := ' ', cVBelNr := '', cEMEigBelNr := '', tfEigBelNr := .F., tfKTraeger := .F., "
      "nBestand := 0, nEinnahmen := 0, nAusgaben := 0, Kasse_ResetEmask()";
  const std::string letzte = "KASSYS->(DBGOBOTTOM()), KASSYS->KONTONR";
  aufServer([&] {
    auto r = eval({kBuchen, oeffnen,
                   "cMaerz := cDirPeriode, QXSEEK('INFO', 1, 'P0202402'), cDirPeriode := cQXLaufwerk + "
                   "TRIM(INFO->TEXT1), QxFibuTabelle('QXKASBU', cDirPeriode, .T.), opendbf('QXKASBU', 'FEB'), "
                   "AEVAL(ARRAY(300), {|x, i| FEB->(DBAPPEND()), FEB->PERIODE := '202402', FEB->KONTONR := '1000', "
                   "FEB->BEL_NR := STRZERO(i, 3), FEB->BETRAG := i, FEB->BUCH_SNR := i, FEB->(DBUNLOCK())}), "
                   "FEB->(DBCOMMIT()), nF := FEB->(LASTREC()), closedbf('FEB'), cDirPeriode := cMaerz, nF",
                   "KASSYS->(DBAPPEND()), KASSYS->KONTONR := '1010', KASSYS->(DBUNLOCK()), LTRIM(STR(KASSYS->(LASTREC())))"},
                  300);
    ASSERT_EQ(r.size(), 4u) << output_;
    const long long zeilen = std::atoll(r[2].c_str());
    ASSERT_GE(zeilen, 300) << output_;
    const std::string konten = r[3];
    const Gesendet start = gesendet([&] { r = eval({kBuchen, oeffnen, letzte}); });
    ASSERT_EQ(r.size(), 3u) << output_;
    const Gesendet g = gesendet([&] {
      r = eval({kBuchen, oeffnen, letzte, "GuiTestLog(), GuiTestScript({27}), KASSE_LOESCHEN()", "GuiTestLog()",
                "LTRIM(STR(KASSYS->(LASTREC())))"},
               300);
    });
    ASSERT_EQ(r.size(), 6u) << output_;
    EXPECT_EQ(r[2], "\"1010   \"") << output_;
    EXPECT_EQ(r[4].find("Eintr\xC3\xA4ge vorhanden"), std::string::npos) << "posted lines taken for open ones: " << r[4];
    EXPECT_EQ(r[5], konten) << output_;
    const long long fahrten = gemeldet("the cash account's deletion", start, g, zeilen);
    // in sets: a few round trips a period's cash book (its opening most of
    // them), not one a line
    EXPECT_LT(fahrten, zeilen / 2) << g.anweisungen << " statements";
  });
}

}  // namespace
}  // namespace qx::fibu::test
