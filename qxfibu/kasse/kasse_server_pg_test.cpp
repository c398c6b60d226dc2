// The cash accounts on a company on the database server whose folders hold
// no table files: an account with an open line in the cash book of another
// period is not deleted, as on the folder company; the cash books are
// looked for and read on the server.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace qx::fibu::test
