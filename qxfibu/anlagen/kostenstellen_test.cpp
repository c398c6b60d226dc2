// The cost-centre split of an asset through qxeval on the demo company:
// asset "    1" (12,000.00 from 15.04.2020, linear 10 %, kind 3, on
// account 0420, which the demo chart does not hold).
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/stamm/definition/definition_testutil.h"
#include "qxfibu/anlagen/anlagen_testutil.h"

namespace qx::fibu::test {
namespace {

using AfaKst = DefinitionDemo;

const std::string kRegister = std::string(kM001Schlicht) +
    "aAFADBF := {}, cBilanzArt := 'H', cLastBilanzArt := 'H', cAfaUpdate := '', cAfa2Update := '', cTZugang := '', "
    "nTZuGesamt := nTZuAfa := nTZuBWert := nTAbGesamt := nTAbAfa := nTAbBWert := 0, "
    "ifopendbf(aAFADBF, 'QXAFASYS', 'AFASYS'), ifopendbf(aAFADBF, 'QXAFA', 'AFA'), "
    "ifopendbf(aAFADBF, 'QXAFAJAHR', 'AFAJJ'), ifopendbf(aAFADBF, 'QXAFATZUGANG', 'TZUGANG'), "
    "ifopendbf(aAFADBF, 'QXAFAKST', 'AFAKST'), AFA->(DBSETORDER(3), DBSEEK('    1', .F.)), .T.";

// Lines of 60 and 50 % total 110, nothing corrects them; a line deleted
// leaves 60; the total leaves the split where it stood.
TEST_F(AfaKst, TheSplitLinesAndTheirTotal) {
  auto r = evalM({kRegister,
                  "GuiTestScript({{'CLICK', 'Neu'}, '100', 13, '60', 13, {'CLICK', 'Speichern'}, {'CLICK', 'Neu'}, '200', 13, "
                  "'50', 13, {'CLICK', 'Speichern'}, 27}), AFA_KSTAuft()",
                  "cK := '', AFAKST->(DBSEEK(AFA->SNR), DBEVAL({|| cK := cK + TRIM(KST) + STR(PROZ, 7, 2) + ';'}, , "
                  "{|| SNR == AFA->SNR})), cK",
                  "AFAKST->(DBSEEK(AFA->SNR), DBSKIP()), nR := AFAKST->(RECNO()), STR(AFA_KstFunc(0), 7, 2)",
                  "AFAKST->(RECNO()) == nR", "SELECT('AFAKST') > 0 .AND. AFA_KstFunc(-4) == 1", "STR(AFA_KstFunc(0), 7, 2)",
                  "ALIAS()"});
  ASSERT_EQ(r.size(), 8u) << output_ << meldungen_;
  EXPECT_EQ(r[1], "0");
  EXPECT_EQ(r[2], "\"100  60.00;200  50.00;\"") << output_;
  EXPECT_EQ(r[3], "\" 110.00\"");
  EXPECT_EQ(r[4], ".t.");
  EXPECT_EQ(r[5], ".t.");
  EXPECT_EQ(r[6], "\"  60.00\"");
}

// An account with cost centres needs the asset's own one: the split is
// refused without it, the field check refuses it empty; an account
// without cost centres skips and blanks the field.
TEST_F(AfaKst, TheAssetsOwnCostCentreFollowsItsAccount) {
  auto r = evalM({kRegister, "AFA->(RLOCK()), AFA->KONTONR := '4200', AFA->KST := '', GuiTestScript({13}), AFA_KSTAuft()",
                  "n_lkey := 13, GuiTestScript({13}), GuiTestLog(), STR(afa_nkst(), 1) + ATAIL(GuiTestLog())",
                  "n_lkey := 27, afa_nkst()", "n_lkey := 13, AFA->KST := '100', STR(afa_nkst(), 1) + STR(afa_bkst(), 1) + AFA->KST",
                  "AFA->KONTONR := '1000', STR(afa_bkst(), 1) + '[' + AFA->KST + ']'", "afa_nkst()"});
  ASSERT_EQ(r.size(), 7u) << output_ << meldungen_;
  EXPECT_EQ(r[1], "0");
  EXPECT_NE(meldungen_.find("Konto ist mit Kostenstelle J definiert"), std::string::npos) << meldungen_;
  EXPECT_EQ(r[2], "\"2QXMENU: FALSCHE\"") << output_;
  EXPECT_EQ(r[3], "0");
  EXPECT_EQ(r[4], "\"00100     \"");
  EXPECT_EQ(r[5], "\"1[        ]\"");
  EXPECT_EQ(r[6], "0");
}

// The depreciation up to a year, and the net partial additions up to it.
TEST_F(AfaKst, TheDepreciationUpToAYear) {
  auto r = evalM({kRegister,
                  "GuiTestScript({'20240715', 13, '2400', 13, 'Z', {'CLICK', 'Speichern'}, 27}), afa_TZUGANG(28)",
                  "STR(afa_KAbschr('2020', 0), 9, 2) + STR(afa_KAbschr('2021', 0), 9, 2) + STR(afa_KAbschr('2024', 0), 9, 2)",
                  "STR(afa_KAbschr('2023', 1), 9, 2) + STR(afa_KAbschr('2024', 1), 9, 2) + STR(afa_KAbschr('2040', 1), 9, 2) + "
                  "ALIAS()"});
  ASSERT_EQ(r.size(), 4u) << output_ << meldungen_;
  EXPECT_EQ(r[2], "\"   900.00  2100.00  5908.68\"");
  EXPECT_EQ(r[3], "\"     0.00  2400.00  2400.00AFA\"");
}

}  // namespace
}  // namespace qx::fibu::test
