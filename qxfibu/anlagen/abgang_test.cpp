// The disposal of an asset through qxeval on the demo company: asset
// "    1" (12,000.00 from 15.04.2020, linear 10 %, kind 3; 1,200.00 a year,
// its last year 2030 set to 600.00 by hand), the mask "FI ABGANG" driven
// by scripted keys.
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/stamm/definition/definition_testutil.h"
#include "qxfibu/anlagen/anlagen_testutil.h"

namespace qx::fibu::test {
namespace {

using AfaAbgang = DefinitionDemo;

const std::string kRegister = std::string(kM001Schlicht) +
    "aAFADBF := {}, cBilanzArt := 'H', cLastBilanzArt := 'H', cAfaUpdate := '', cAfa2Update := '', tfAbgang := .F., "
    "nTZuGesamt := nTZuAfa := nTZuBWert := nTAbGesamt := nTAbAfa := nTAbBWert := 0, "
    "ifopendbf(aAFADBF, 'QXAFASYS', 'AFASYS'), ifopendbf(aAFADBF, 'QXAFA', 'AFA'), "
    "ifopendbf(aAFADBF, 'QXAFAJAHR', 'AFAJJ'), ifopendbf(aAFADBF, 'QXAFATZUGANG', 'TZUGANG'), "
    "AFA->(DBSETORDER(3), DBSEEK('    1', .F.)), afa_update(), afa_2update(), "
    "AFAJJ->(DBSEEK(AFA->SNR + '2030'), RLOCK()), AFAJJ->BETRAG := 600, AFAJJ->(DBUNLOCK()), .T.";

const char* kFelder =
    "AFA->ABGANG + STR(AFA->ABMONAT, 5, 1) + AFA->ABBERART + STR(AFA->ABAFA, 8, 2) + STR(AFA->ABBETRAG, 8, 2) + "
    "AFA->AFA_SCHUTZ + AFA->AFA_2SCHUT + AFA->ABMAN_JN + STR(AFA->ABMAN_AFA, 8, 2)";
// The years from 2027 on and the total: JAHR months amount percent book value.
const char* kSpaet =
    "cP := '', AFAJJ->(DBSEEK(AFA->SNR + '2027'), DBEVAL({|| cP := cP + LEFT(JAHR, 4) + ' ' + LTRIM(STR(AFA_MONAT, 4, 1)) + "
    "' ' + LTRIM(STR(BETRAG, 12, 2)) + ' ' + LTRIM(STR(PROZ, 6, 2)) + ' ' + LTRIM(STR(BUCH_WERT, 12, 2)) + ';'}, , "
    "{|| SNR == AFA->SNR})), cP";

// Disposed after 5 months of 2028 (kind 3): 2028 keeps 500.00, the later
// years 1,200.00 and 600.00 go, so the total falls by 2,500.00; both
// schedules are protected.  A second run stores only the depreciation by
// hand; Esc stores nothing.
TEST_F(AfaAbgang, ADisposalCutsTheScheduleAndProtectsBothValuations) {
  auto r = evalM({kRegister, "GuiTestScript({'10052028', 13, '1000', 13, '3', 13, {'CLICK', 'Speichern'}}), afa_abgang()",
                  kFelder, kSpaet, "tfAbgang",
                  "GuiTestScript({13, 13, '2', 13, 13, 13, 'J', 13, '480', 13, {'CLICK', 'Speichern'}}), afa_abgang()",
                  kFelder, kSpaet, "GuiTestScript({27}), afa_abgang()", kFelder,
                  "AFA_SetBilanzArt('S'), AFAJJ->(DBSEEK(AFA->SNR + 'GESA')), STR(AFAJJ->BETRAG, 9, 2)"});
  ASSERT_EQ(r.size(), 11u) << output_ << meldungen_;
  EXPECT_EQ(r[1], "3");
  EXPECT_EQ(r[2], "\"20280510  5.03  500.00 1000.00JJ     0.00\"") << output_;
  EXPECT_EQ(r[3],
            "\"2027 12.0 1200.00 10.00 2700.00;2028 5.0 500.00 4.17 0.00;2029 0.0 0.00 0.00 0.00;2030 0.0 0.00 0.00 0.00;"
            "GESA 0.0 9500.00 79.17 0.00;\"")
      << output_;
  EXPECT_EQ(r[4], ".t.");
  EXPECT_EQ(r[5], "0");
  EXPECT_EQ(r[6], "\"20280510  5.03  500.00 1000.00JJJ  480.00\"") << output_;
  EXPECT_EQ(r[7], r[3]) << "the year table is not cut again";
  EXPECT_EQ(r[8], "0");
  EXPECT_EQ(r[9], r[6]);
  EXPECT_EQ(r[10], "\" 12000.00\"") << "the other valuation keeps its schedule";
}

// The mask's checks: a blank date leaves, a wrong one or one before the
// acquisition is refused; the proposal follows the kind and the months.
TEST_F(AfaAbgang, TheChecksProposeTheDepreciationOfTheYear) {
  const char* kDialog = "cBerArt := '2', nABMonat := 0, nABAfa := 0, FeldUpdate := .T., .T.";
  auto r = evalM({kRegister, kDialog, "cAbgang := '  .  .    ', ab_datum()", "cAbgang := '01.01.2019', ab_datum()",
                  "cAbgang := '31.02.2024', ab_datum()",
                  "cAbgang := '10.05.2025', STR(ab_datum(), 1) + STR(nABMonat, 5, 1) + STR(nABAfa, 9, 2)",
                  "nABMonat := 7, STR(ab_monat(), 1) + STR(nABAfa, 12, 5)",
                  "cBerArt := '3', STR(ab_berart(), 1) + STR(nABMonat, 5, 1) + STR(nABAfa, 9, 2)",
                  "FeldUpdate := .F., cBerArt := '4', STR(ab_berart(), 1) + STR(nABMonat, 5, 1) + STR(nABAfa, 9, 2)",
                  "FeldUpdate := .T., cAbgang := '10.05.2040', STR(ab_berart(), 1) + STR(nABMonat, 5, 1) + STR(nABAfa, 9, 2)"});
  ASSERT_EQ(r.size(), 10u) << output_ << meldungen_;
  EXPECT_EQ(r[2], "9");
  EXPECT_EQ(r[3], "1") << "before the acquisition";
  EXPECT_EQ(r[4], "1") << "no calendar date";
  EXPECT_EQ(r[5], "\"3  4.5   450.00\"");
  EXPECT_EQ(r[6], "\"3   700.00000\"") << "1,200.00 / 12 x 7";
  EXPECT_EQ(r[7], "\"3  5.0   500.00\"");
  EXPECT_EQ(r[8], "\"3  5.0   500.00\"") << "unchanged field";
  EXPECT_EQ(r[9], "\"3  0.0     0.00\"") << "no year record";
}

}  // namespace
}  // namespace qx::fibu::test
