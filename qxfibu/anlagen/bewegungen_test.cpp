// Partial additions and disposals through qxeval on the demo company:
// asset "    1" (12,000.00 from 15.04.2020, linear 10 %, kind 3) gets an
// addition of 2,400.00 on 15.07.2024 through the mask "FI AFA TZU".
#include <cstdlib>
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/stamm/definition/definition_testutil.h"
#include "qxfibu/anlagen/anlagen_testutil.h"

namespace qx::fibu::test {
namespace {

using AfaBewegung = DefinitionDemo;

const char* kTabellen =
    "aAFADBF := {}, cBilanzArt := 'H', cLastBilanzArt := 'H', cAfaUpdate := '', cAfa2Update := '', "
    "cTZugang := '', cPos := '', nBetrag := 0, "
    "ifopendbf(aAFADBF, 'QXAFASYS', 'AFASYS'), ifopendbf(aAFADBF, 'QXAFA', 'AFA'), "
    "ifopendbf(aAFADBF, 'QXAFAJAHR', 'AFAJJ'), ifopendbf(aAFADBF, 'QXAFATZUGANG', 'TZUGANG'), "
    "AFA->(DBSETORDER(3), DBSEEK('    1', .F.)), .T.";
const std::string kRegister = std::string(kM001Schlicht) + kTabellen;

// A movement entered through the mask; its value list closed again.
std::string bewegung(const std::string& datum, const std::string& betrag, const std::string& art) {
  return "GuiTestScript({'" + datum + "', 13, '" + betrag + "', 13, '" + art +
         "', {'CLICK', 'Speichern'}, 27}), afa_TZUGANG(28)";
}

// The movement records ("POS DATUM Z/A BETRAG;") and the value records of
// movement " 1" ("YEAR months amount percent book value;").
const char* kBewegungen =
    "cB := '', TZUGANG->(DBSEEK(AFA->SNR + 'A'), DBEVAL({|| cB := cB + POS + ' ' + DATUM + ' ' + ZU_AB + ' ' + "
    "LTRIM(STR(BETRAG, 12, 2)) + ';'}, , {|| SNR == AFA->SNR .AND. ART == 'A'})), cB";
const char* kWerte =
    "cW := '', TZUGANG->(DBSEEK(AFA->SNR + 'B' + ' 1'), DBEVAL({|| cW := cW + TRIM(DATUM) + ' ' + LTRIM(STR(AFA_MONAT, 4, 1)) "
    "+ ' ' + LTRIM(STR(BETRAG, 12, 2)) + ' ' + LTRIM(STR(PROZ, 6, 2)) + ' ' + LTRIM(STR(BUCH_WERT, 12, 2)) + ';'}, , "
    "{|| SNR == AFA->SNR .AND. ART == 'B' .AND. POS == ' 1'})), cW";

// The addition's own schedule: 6 months of 2024 at 17.39 % a year (100 %
// over the 69 months left), the last year taking the rounding rest; the
// year's totals and the range sums.
TEST_F(AfaBewegung, AnAdditionGetsASchedulesOfItsOwnAndItsTotals) {
  auto r = evalM({kRegister, bewegung("20240715", "2400", "Z"), kBewegungen, kWerte,
                  "AFAJJ->(DBSEEK(AFA->SNR + '2024')), nTZuGesamt := nTZuAfa := nTZuBWert := 0, "
                  "nTAbGesamt := nTAbAfa := nTAbBWert := 0, tzu_erm(), STR(nTZuGesamt, 9, 2) + STR(nTZuAfa, 9, 2) + "
                  "STR(nTZuBWert, 9, 2) + STR(nTAbGesamt + nTAbAfa + nTAbBWert, 9, 2) + ALIAS()",
                  "AFAJJ->(DBSEEK(AFA->SNR + '2023')), tzu_erm(), STR(nTZuGesamt, 9, 2) + STR(nTZuAfa, 9, 2)",
                  "STR(tzu_akt('Z', '20240101', '20241231'), 8, 2) + STR(tzu_akt('Z', '20240716', '20241231'), 8, 2) + "
                  "STR(tzu_akt('Z', '20240715', '20240715'), 8, 2) + STR(tzu_akt('A', '20240101', '20241231'), 8, 2)"});
  ASSERT_EQ(r.size(), 7u) << output_ << meldungen_;
  EXPECT_EQ(r[1], "7");
  EXPECT_EQ(r[2], "\" 1 20240715 Z 2400.00;\"");
  EXPECT_EQ(r[3],
            "\"2024 6.0 208.68 8.70 2191.32;2025 12.0 417.36 17.39 1773.96;2026 12.0 417.36 17.39 1356.60;"
            "2027 12.0 417.36 17.39 939.24;2028 12.0 417.36 17.39 521.88;2029 12.0 417.36 17.39 104.52;"
            "2030 3.0 104.52 4.35 0.00;GESAMT 0.0 2400.00 0.00 0.00;\"")
      << output_;
  EXPECT_EQ(r[4], "\"  2400.00   208.68  2191.32     0.00AFAJJ\"");
  EXPECT_EQ(r[5], "\"     0.00     0.00\"") << "no value in the year before";
  EXPECT_EQ(r[6], "\" 2400.00    0.00 2400.00    0.00\"");
}

// The movements' list of an asset: Neu enters one, its values are shown,
// the list is left with Esc; Loeschen removes it again.
TEST_F(AfaBewegung, TheListEntersShowsAndDeletesAMovement) {
  auto r = evalM({kRegister,
                  "GuiTestScript({{'CLICK', 'Neu'}, '20240715', 13, '2400', 13, 'Z', {'CLICK', 'Speichern'}, 27, 27}), "
                  "afa_TZUGANG(0)",
                  kBewegungen, "ALIAS()",
                  "GuiTestScript({{'CLICK', 'L' + CHR(148) + 'schen'}, 'J', 27}), afa_TZUGANG(0)", kBewegungen,
                  "nN := 0, TZUGANG->(DBEVAL({|| nN++}, {|| SNR == AFA->SNR})), nN"});
  ASSERT_EQ(r.size(), 7u) << output_ << meldungen_;
  EXPECT_EQ(r[1], "0");
  EXPECT_EQ(r[2], "\" 1 20240715 Z 2400.00;\"") << output_;
  EXPECT_EQ(r[3], "\"AFA\"");
  EXPECT_EQ(r[5], "\"\"");
  EXPECT_EQ(r[6], "0");
  EXPECT_EQ(meldungen_, "") << "no message on the way";
}

// Numbers: the highest one plus 1, also after a deletion in the middle;
// beyond 99 nothing is entered.  A movement without amount or date is
// removed again.
TEST_F(AfaBewegung, MovementsAreNumberedAfterTheHighestUpTo99) {
  auto r = evalM({kRegister, bewegung("20240715", "100", "Z"), bewegung("20240716", "200", "Z"),
                  bewegung("20240717", "300", "A") + ", .T.",
                  "TZUGANG->(DBSEEK(AFA->SNR + 'A 2')), GuiTestScript({'J'}), afa_TZUGANG(-4)",
                  bewegung("20240718", "400", "Z"), kBewegungen,
                  "GuiTestScript({13, '0', 13, {'CLICK', 'Speichern'}, 13}), afa_TZUGANG(28)", kBewegungen,
                  "TZUGANG->(DBSEEK(AFA->SNR + 'A 4'), RLOCK()), TZUGANG->POS := '99', TZUGANG->(DBUNLOCK()), "
                  "GuiTestScript({13}), afa_TZUGANG(28)",
                  kBewegungen, "nN := 0, TZUGANG->(DBEVAL({|| nN++}, {|| SNR == AFA->SNR .AND. POS == ' 2'})), nN"});
  ASSERT_EQ(r.size(), 12u) << output_ << meldungen_;
  EXPECT_EQ(r[6], "\" 1 20240715 Z 100.00; 3 20240717 A 300.00; 4 20240718 Z 400.00;\"") << output_;
  EXPECT_EQ(r[7], "0") << "no date, no amount";
  EXPECT_EQ(r[8], r[6]);
  EXPECT_EQ(r[9], "0");
  EXPECT_EQ(r[10], "\" 1 20240715 Z 100.00; 3 20240717 A 300.00;99 20240718 Z 400.00;\"");
  EXPECT_EQ(r[11], "0") << "the deleted movement's values went with it";
  EXPECT_NE(meldungen_.find("99 Bewegungen"), std::string::npos) << meldungen_;
}

// Two clerks adding movements to one asset at once never take one number.
TEST_F(AfaBewegung, TwoClerksAtOnceTakeDistinctNumbers) {
  std::string schritte, aufrufe;
  for (int i = 0; i < 8; ++i) {
    schritte += std::string(i ? ", " : "") + "'20240715', 13, '100', 13, 'Z', {'CLICK', 'Speichern'}, 27";
    aufrufe += ", afa_TZUGANG(28)";
  }
  eval({std::string(kM001Schlicht) + ".T."});
  zweiZugleich({kTabellen, "GuiTestScript({" + schritte + "})" + aufrufe});
  auto r = eval({kTabellen, "nN := 0, cP := '', TZUGANG->(DBSEEK(AFA->SNR + 'A'), DBEVAL({|| nN++, cP := cP + POS + ';'}, , "
                            "{|| SNR == AFA->SNR .AND. ART == 'A'})), STR(nN, 3) + '|' + cP"});
  ASSERT_EQ(r.size(), 2u) << output_;
  // A clerk who meets the asset held waits; the wait takes the next scripted
  // key, and an Esc there refuses that clerk's movement (he is told so), so
  // up to all 16 arrive; those that do carry the numbers 1 to N, none twice.
  const int n = std::atoi(r[1].substr(1, 3).c_str());
  EXPECT_GT(n, 8) << r[1];
  EXPECT_LE(n, 16) << r[1];
  std::string soll = (n < 10 ? "  " : " ") + std::to_string(n) + "|";
  for (int i = 1; i <= n; ++i) soll += (i < 10 ? " " : "") + std::to_string(i) + ";";
  EXPECT_EQ(r[1], "\"" + soll + "\"");
}

// The date of a movement is a calendar date not before the acquisition.
TEST_F(AfaBewegung, TheDateIsACalendarDateNotBeforeTheAcquisition) {
  auto r = evalM({kRegister, "TZUGANG->(DBAPPEND()), cTZugang := '20200414', STR(afa_dattzu(), 1) + TZUGANG->DATUM",
                  "cTZugang := '20200415', STR(afa_dattzu(), 1) + TZUGANG->DATUM",
                  "cTZugang := '20210229', STR(afa_dattzu(), 1)", "cTZugang := '', STR(afa_dattzu(), 1)"});
  ASSERT_EQ(r.size(), 5u) << output_ << meldungen_;
  EXPECT_EQ(r[1], "\"120200414\"");
  EXPECT_EQ(r[2], "\"020200415\"");
  EXPECT_EQ(r[3], "\"1\"");
  EXPECT_EQ(r[4], "\"0\"");
}

// One year's value changed by hand: its percentage of the amount follows,
// the later book values and the total move with it.
TEST_F(AfaBewegung, AChangedYearValueMovesTheBookValuesAndTheTotal) {
  auto r = evalM({kRegister, bewegung("20240715", "2400", "Z"),
                  "cPos := ' 1', nBetrag := 2400, TZUGANG->(DBSEEK(AFA->SNR + 'B 12025')), "
                  "GuiTestScript({'240', {'CLICK', 'Speichern'}}), tzu_eand()",
                  kWerte, "TZUGANG->(DBSEEK(AFA->SNR + 'B 1GESAMT')), tzu_eand()",
                  "AFA->(RLOCK()), AFA->ABGANG := '20250101', AFA->(DBUNLOCK()), TZUGANG->(DBSEEK(AFA->SNR + 'B 12026')), "
                  "GuiTestScript({13}), tzu_eand()"});
  ASSERT_EQ(r.size(), 6u) << output_ << meldungen_;
  EXPECT_EQ(r[2], "7");
  EXPECT_EQ(r[3].substr(0, 123),
            "\"2024 6.0 208.68 8.70 2191.32;2025 12.0 240.00 10.00 1951.32;2026 12.0 417.36 17.39 1533.96;"
            "2027 12.0 417.36 17.39 1116.60;")
      << output_;
  EXPECT_NE(r[3].find("GESAMT 0.0 2222.64 0.00 0.00;"), std::string::npos) << r[3];
  EXPECT_EQ(r[4], "0") << "the total record";
  EXPECT_EQ(r[5], "0") << "a disposed asset";
}

// The asset disposed of in 2024 with 5 months: the movement's 2024 value
// is cut to them, its later years to nothing, its total follows.
TEST_F(AfaBewegung, TheDisposalCutsTheMovementsSchedules) {
  auto r = evalM({kRegister, bewegung("20240715", "2400", "Z"),
                  "AFA->(RLOCK()), AFA->ABGANG := '20240510', AFA->(DBUNLOCK()), "
                  "AFAJJ->(DBSEEK(AFA->SNR + '2024'), RLOCK()), AFAJJ->AFA_MONAT := 5, AFAJJ->(DBUNLOCK()), "
                  "AFAJJ->(DBEVAL({|| RLOCK(), AFAJJ->AFA_MONAT := 0, DBUNLOCK()}, {|| SNR == AFA->SNR .AND. JAHR > '2024' "
                  ".AND. POS <> 'X'})), tzu_abgang('2024')",
                  kWerte});
  ASSERT_EQ(r.size(), 4u) << output_ << meldungen_;
  EXPECT_EQ(r[3],
            "\"2024 5.0 86.95 3.63 0.00;2025 0.0 0.00 0.00 0.00;2026 0.0 0.00 0.00 0.00;2027 0.0 0.00 0.00 0.00;"
            "2028 0.0 0.00 0.00 0.00;2029 0.0 0.00 0.00 0.00;2030 0.0 0.00 0.00 0.00;GESAMT 0.0 86.95 0.00 0.00;\"")
      << output_;
}

}  // namespace
}  // namespace qx::fibu::test
