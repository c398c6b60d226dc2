// Special depreciation and ancillary costs through qxeval on the demo
// company: asset "    2" (10,000.00 from 02.01.2024, declining 25 %, 4
// years, kind 4) and asset "    1" (12,000.00 from 15.04.2020, linear
// 10 %, kind 3), the masks driven by scripted keys.
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/stamm/definition/definition_testutil.h"

namespace qx::fibu::test {
namespace {

using AfaSonder = DefinitionDemo;

std::string register_(int nr) {
  return "aAFADBF := {}, cBilanzArt := 'H', cLastBilanzArt := 'H', cAfaUpdate := '', cAfa2Update := '', "
         "cTZugang := '', ifopendbf(aAFADBF, 'QXAFASYS', 'AFASYS'), ifopendbf(aAFADBF, 'QXAFA', 'AFA'), "
         "ifopendbf(aAFADBF, 'QXAFAJAHR', 'AFAJJ'), ifopendbf(aAFADBF, 'QXAFATZUGANG', 'TZUGANG'), "
         "AFA->(DBSETORDER(3), DBSEEK(STR(" + std::to_string(nr) + ", 5), .F.)), .T.";
}

// The special depreciation of the asset's years: "JAHR SON_PROZ SON_BETRAG;".
const char* kSonder =
    "cS := '', AFAJJ->(DBSEEK(AFA->SNR), DBEVAL({|| cS := cS + LEFT(JAHR, 4) + ' ' + LTRIM(STR(SON_PROZ, 6, 2)) + ' ' + "
    "LTRIM(STR(SON_BETRAG, 12, 2)) + ';'}, , {|| SNR == AFA->SNR .AND. POS <> 'X'})), cS";

std::string aufJahr(const char* jahr) { return std::string("AFAJJ->(DBSEEK(AFA->SNR + '") + jahr + "')), "; }

// 20 % in 2024 spread over the 36 months after it, the rest of rounding in
// 2027; an amount with percentage 0 gives its percentage; 120 % in two
// years is refused and removes all of it; F5 removes all years.
TEST_F(AfaSonder, SpecialDepreciationIsEnteredSpreadAndRemoved) {
  auto r = evalM({register_(2), aufJahr("2024") + "GuiTestScript({'20', 13, {'CLICK', 'Speichern'}}), afa_sonder(28)",
                  kSonder, "afa_werte('LOESCH_SON'), " + aufJahr("2025") + "GuiTestScript({13, '2500', 13, {'CLICK', 'Speichern'}}), afa_sonder(28)",
                  kSonder,
                  "afa_werte('LOESCH_SON'), " + aufJahr("2024") + "GuiTestScript({'60', 13, {'CLICK', 'Speichern'}}), afa_sonder(28)",
                  aufJahr("2025") + "GuiTestScript({'60', 13, {'CLICK', 'Speichern'}, 13}), GuiTestLog(), afa_sonder(28)",
                  kSonder, "ATAIL(GuiTestLog())", aufJahr("2024") + "GuiTestScript({27}), afa_sonder(28)",
                  aufJahr("2024") + "GuiTestScript({'20', 13, {'CLICK', 'Speichern'}}), afa_sonder(28), " + aufJahr("2026") +
                      "GuiTestScript({'J'}), afa_sonder(-4)",
                  kSonder, "AFAJJ->(DBSEEK(AFA->SNR + 'GESA')), afa_sonder(28)"});
  ASSERT_EQ(r.size(), 13u) << output_ << meldungen_;
  EXPECT_EQ(r[1], "1");
  // M-002 costs 10,500.00 with its ancillary cost: 20 % are 2,100.00,
  // 6.67 % 700.35, the last year the rest 699.30; 2,500.00 are 23.81 %,
  // spread as 11.91 % (1,250.55) and the rest 1,249.45 at 11.90 %.
  EXPECT_EQ(r[2], "\"2024 20.00 2100.00;2025 -6.67 -700.35;2026 -6.67 -700.35;2027 -6.66 -699.30;\"") << output_;
  EXPECT_EQ(r[4], "\"2024 0.00 0.00;2025 23.81 2500.00;2026 -11.91 -1250.55;2027 -11.90 -1249.45;\"") << output_;
  EXPECT_EQ(r[6], "1");
  EXPECT_EQ(r[7], "\"2024 0.00 0.00;2025 0.00 0.00;2026 0.00 0.00;2027 0.00 0.00;\"") << "refused: all removed";
  EXPECT_EQ(r[8], "\"QXMENU: FALSCHE\"") << output_;
  EXPECT_EQ(r[9], "0") << "Esc";
  EXPECT_EQ(r[11], r[7]) << "F5 removes every year's";
  EXPECT_EQ(r[12], "0") << "the total line";
}

// An asset with a movement or a disposal takes no special depreciation.
TEST_F(AfaSonder, NoSpecialDepreciationOnAnAssetWithMovementsOrDisposed) {
  auto r = evalM({register_(2),
                  "TZUGANG->(DBAPPEND()), TZUGANG->SNR := AFA->SNR, TZUGANG->ART := 'A', TZUGANG->POS := ' 1', "
                  "TZUGANG->(DBUNLOCK()), " + aufJahr("2024") + "GuiTestScript({13}), afa_sonder(28)",
                  "TZUGANG->(RLOCK(), delsatz(), DBUNLOCK()), AFA->(RLOCK()), AFA->ABGANG := '20250101', AFA->(DBUNLOCK()), " +
                      aufJahr("2024") + "GuiTestScript({13}), afa_sonder(-4)",
                  "GuiTestLog()", kSonder});
  ASSERT_EQ(r.size(), 5u) << output_ << meldungen_;
  EXPECT_EQ(r[1], "0");
  EXPECT_EQ(r[2], "0");
  EXPECT_EQ(r[3], "{\"QXMENU: FI AFA NO AEN\",\"QXMENU: FI AFA NO AEN\"}") << output_;
  EXPECT_EQ(r[4], "\"2024 0.00 0.00;2025 0.00 0.00;2026 0.00 0.00;2027 0.00 0.00;\"");
}

// Ancillary costs of 500.00 and 300.00 raise the cost to 12,800.00; every
// year is recomputed from its full-year percentage (the April year keeps
// its 9 months at 7.50 %); the costs outside a range; nothing changes
// while a year carries special depreciation.
TEST_F(AfaSonder, AncillaryCostsRaiseTheCostAndTheYears) {
  const char* kJahre =
      "cP := '', AFAJJ->(DBSEEK(AFA->SNR), DBEVAL({|| cP := cP + LEFT(JAHR, 4) + ' ' + LTRIM(STR(AFA_MONAT, 4, 1)) + ' ' + "
      "LTRIM(STR(BETRAG, 12, 2)) + ' ' + LTRIM(STR(PROZ, 6, 2)) + ';'}, {|| JAHR < '2022' .OR. JAHR > '2029'}, "
      "{|| SNR == AFA->SNR})), cP";
  auto r = evalM({register_(1),
                  "GuiTestScript({{'CLICK', 'Neu'}, '20200501', 13, '500', 13, {'CLICK', 'Speichern'}, {'CLICK', 'Neu'}, "
                  "'20210301', 13, '300', 13, {'CLICK', 'Speichern'}, 27}), afa_DefVork()",
                  "STR(AFA->BETRAG, 9, 2)", kJahre,
                  "STR(abzug_vkost(AFA->ZUGANG, '20201231'), 7, 2) + STR(abzug_vkost('20200601', '20211231'), 7, 2)",
                  "GuiTestScript({27}), afa_DefVork(), STR(AFA->BETRAG, 9, 2)",
                  aufJahr("2022") + "AFAJJ->(RLOCK()), AFAJJ->SON_PROZ := 5, AFAJJ->(DBUNLOCK()), "
                                    "GuiTestScript({{'CLICK', 'Neu'}, 13, 27}), GuiTestLog(), afa_DefVork(), STR(AFA->BETRAG, 9, 2)",
                  "ATAIL(GuiTestLog())", "AFA->(RLOCK())"});
  ASSERT_EQ(r.size(), 9u) << output_ << meldungen_;
  EXPECT_EQ(r[1], "3");
  EXPECT_EQ(r[2], "\" 12800.00\"");
  EXPECT_EQ(r[3], "\"2020 9.0 960.00 7.50;2021 12.0 1280.00 10.00;2030 3.0 320.00 2.50;GESA 0.0 12800.00 100.00;\"") << output_;
  EXPECT_EQ(r[4], "\" 300.00 500.00\"");
  EXPECT_EQ(r[5], "\" 12800.00\"") << "opened and closed: nothing changes";
  EXPECT_EQ(r[6], "\" 12800.00\"");
  EXPECT_EQ(r[7], "\"QXMENU: FI SONDER DEF\"") << output_;
  EXPECT_EQ(r[8], ".t.") << "the asset's lock is given back";
}

}  // namespace
}  // namespace qx::fibu::test
