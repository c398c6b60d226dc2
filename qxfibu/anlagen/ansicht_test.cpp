// The year values view and the changes by hand through qxeval on the demo
// company: asset "    1" (12,000.00 from 15.04.2020, linear 10 %, kind
// 3: 2020 900.00, 2021-2029 1,200.00, 2030 300.00), the masks driven by
// scripted keys.
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/stamm/definition/definition_testutil.h"
#include "qxfibu/anlagen/anlagen_testutil.h"

namespace qx::fibu::test {
namespace {

using AfaWerte = DefinitionDemo;

const std::string kRegister = std::string(kM001Schlicht) +
    "aAFADBF := {}, cBilanzArt := 'H', cLastBilanzArt := 'H', cAfaUpdate := '', cAfa2Update := '', tfAbgang := .F., "
    "cTZugang := '', cPos := '', nTZuGesamt := nTZuAfa := nTZuBWert := nTAbGesamt := nTAbAfa := nTAbBWert := 0, "
    "ifopendbf(aAFADBF, 'QXAFASYS', 'AFASYS'), ifopendbf(aAFADBF, 'QXAFA', 'AFA'), "
    "ifopendbf(aAFADBF, 'QXAFAJAHR', 'AFAJJ'), ifopendbf(aAFADBF, 'QXAFATZUGANG', 'TZUGANG'), "
    "AFA->(DBSETORDER(3), DBSEEK('    1', .F.)), afa_update(), afa_2update(), .T.";

std::string aufJahr(const char* jahr) { return std::string("AFAJJ->(DBSEEK(AFA->SNR + '") + jahr + "')), "; }

// A year, the total and the protection: "amount percent|total percent
// book value|flags".
std::string stand(const char* jahr) {
  return std::string("AFAJJ->(DBSEEK(AFA->SNR + '") + jahr +
         "')), cJ := LTRIM(STR(AFAJJ->BETRAG, 9, 2)) + ' ' + LTRIM(STR(AFAJJ->PROZ, 6, 2)) + ' ' + AFAJJ->LINEAR, "
         "AFAJJ->(DBSEEK(AFA->SNR + 'GESA')), cJ + '|' + LTRIM(STR(AFAJJ->BETRAG, 9, 2)) + ' ' + "
         "LTRIM(STR(AFAJJ->PROZ, 6, 2)) + ' ' + LTRIM(STR(AFAJJ->BUCH_WERT, 9, 2)) + '|' + AFA->AFA_SCHUTZ + AFA->AFA_2SCHUT";
}

// F2: an amount changed wins over a percentage changed with it; a
// percentage alone takes its amount; a method changed marks the switch;
// each protects the commercial schedule.  Esc changes nothing.  F5 builds
// it afresh and releases the protection.
TEST_F(AfaWerte, AYearChangedByHandIsRecalculatedAndProtected) {
  auto r = evalM({kRegister, aufJahr("2022") + "GuiTestScript({'800', 13, '5', 13, 27}), afa_aendern(-1)", stand("2022"),
                  aufJahr("2022") + "GuiTestScript({'800', 13, '5', 13, {'CLICK', 'Speichern'}}), afa_aendern(-1)",
                  stand("2022"), aufJahr("2023") + "GuiTestScript({13, '5', 13, {'CLICK', 'Speichern'}}), afa_aendern(-1)",
                  stand("2023"), aufJahr("2022") + "GuiTestScript({'J'}), afa_aendern(-4)", stand("2022"),
                  aufJahr("2025") + "GuiTestScript({13, 13, 'D', 13, {'CLICK', 'Speichern'}}), afa_aendern(-1)",
                  "cL := '', AFAJJ->(DBSEEK(AFA->SNR), DBEVAL({|| cL := cL + LINEAR}, , {|| SNR == AFA->SNR .AND. POS <> 'X'})), cL",
                  aufJahr("2022") + "GuiTestScript({{'CLICK', 'Speichern'}}), afa_aendern(-1)",
                  aufJahr("GESA") + "afa_aendern(-1)"});
  ASSERT_EQ(r.size(), 13u) << output_ << meldungen_;
  EXPECT_EQ(r[1], "0") << "Esc";
  EXPECT_EQ(r[2], "\"1200.00 10.00 L|12000.00 100.00 0.00|  \"");
  EXPECT_EQ(r[3], "1");
  EXPECT_EQ(r[4], "\"800.00 6.67 L|11600.00 96.67 400.00|J \"") << output_;
  EXPECT_EQ(r[6], "\"600.00 5.00 L|11000.00 91.67 1000.00|J \"") << output_;
  EXPECT_EQ(r[7], "1");
  EXPECT_EQ(r[8], "\"1200.00 10.00 L|12000.00 100.00 0.00|  \"") << "built afresh, no longer protected";
  EXPECT_EQ(r[9], "1");
  EXPECT_EQ(r[10], "\"LLLLLDDDDDD\"") << output_;
  EXPECT_EQ(r[11], "0") << "nothing changed";
  EXPECT_EQ(r[12], "0") << "the total row";
}

// F3: a row whose amount is set to 0 goes, the others are numbered again
// and totalled; the schedule stays unprotected.
TEST_F(AfaWerte, ARowByHandWithoutAmountIsRemoved) {
  auto r = evalM({kRegister, aufJahr("2021") + "GuiTestScript({13, 13, '0', 13, {'CLICK', 'Speichern'}}), afa_aendern(-2)",
                  "cP := '', AFAJJ->(DBSEEK(AFA->SNR), DBEVAL({|| cP := cP + LEFT(JAHR, 4) + POS + ';'}, , "
                  "{|| SNR == AFA->SNR})), cP",
                  stand("2022")});
  ASSERT_EQ(r.size(), 4u) << output_ << meldungen_;
  EXPECT_EQ(r[1], "1");
  EXPECT_EQ(r[2], "\"2020 1;2022 2;2023 3;2024 4;2025 5;2026 6;2027 7;2028 8;2029 9;203010;GESAXX;\"") << output_;
  EXPECT_EQ(r[3], "\"1200.00 10.00 L|10800.00 90.00 1200.00|  \"") << output_;
}

// With a movement the schedule takes no change by hand; cancelling a
// disposal (F8) builds the schedule and the movement's cut values afresh.
TEST_F(AfaWerte, CancellingADisposalBuildsTheScheduleAndTheMovementsAgain) {
  const char* kBewegung =
      "cW := '', TZUGANG->(DBSEEK(AFA->SNR + 'B 1'), DBEVAL({|| cW := cW + LEFT(DATUM, 4) + ' ' + LTRIM(STR(BETRAG, 9, 2)) + "
      "';'}, , {|| SNR == AFA->SNR .AND. ART == 'B'})), cW";
  auto r = evalM({kRegister,
                  "GuiTestScript({'20240715', 13, '2400', 13, 'Z', {'CLICK', 'Speichern'}, 27}), afa_TZUGANG(28)",
                  aufJahr("2022") + "GuiTestScript({13}), GuiTestLog(), STR(afa_aendern(-1), 1) + ATAIL(GuiTestLog())",
                  "GuiTestScript({'10052028', 13, 13, '3', 13, {'CLICK', 'Speichern'}}), afa_abgang()", kBewegung,
                  aufJahr("2022") + "GuiTestScript({'J'}), afa_aendern(-7)", "'[' + AFA->ABGANG + ']'", stand("2030"),
                  kBewegung});
  ASSERT_EQ(r.size(), 9u) << output_ << meldungen_;
  EXPECT_EQ(r[2], "\"1QXMENU: FI AFA NO AEN\"") << output_;
  EXPECT_EQ(r[3], "3");
  EXPECT_EQ(r[4], "\"2024 208.68;2025 417.36;2026 417.36;2027 417.36;2028 173.90;2029 0.00;2030 0.00;GESA 1634.66;\"")
      << output_;
  EXPECT_EQ(r[5], "1");
  EXPECT_EQ(r[6], "\"[        ]\"");
  EXPECT_EQ(r[7], "\"300.00 2.50 L|12000.00 100.00 0.00| J\"") << "the tax schedule stays protected";
  EXPECT_EQ(r[8], "\"2024 208.68;2025 417.36;2026 417.36;2027 417.36;2028 417.36;2029 417.36;2030 104.52;GESA 2400.00;\"")
      << output_;
}

// The view: both schedules brought up to date, the form shown on the
// valuation in force, afterwards the commercial one again.
TEST_F(AfaWerte, TheViewShowsTheYearValues) {
  auto r = evalM({kRegister, "cD := '', GuiTestScript({{'EVAL', 'cD := GuiTestDump()'}, 27}), afa_disp(28)",
                  "'AfA-Werte' $ cD .AND. '11.100,00' $ cD .AND. 'GESAMT' $ cD", "cLastBilanzArt + ALIAS()",
                  "GuiTestScript({{'EVAL', 'cD := GuiTestDump()'}, 27}), afa_disp(-1)", "'Sonderabschreibung' $ cD",
                  "n_lkey"});
  ASSERT_EQ(r.size(), 7u) << output_ << meldungen_;
  EXPECT_EQ(r[1], "3");
  EXPECT_EQ(r[2], ".t.") << output_;
  EXPECT_EQ(r[3], "\"HAFA\"");
  EXPECT_EQ(r[4], "3");
  EXPECT_EQ(r[5], ".t.") << output_;
  EXPECT_EQ(r[6], "0");
}

}  // namespace
}  // namespace qx::fibu::test
