// The journal record editor: a line changed (the log holds it as it was)
// or blanked in place, each logged byte for byte; a committed period's
// lines are refused, a locked period's changed only after the question;
// the period steps stay inside the register.
#include <string>
#include <vector>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/kasse/kasse_testutil.h"

namespace qx::fibu::test {
namespace {

using BuchEditor = FibuDemoDatei;

// The editor's variables, period 2024/03 open, the journal on its first line.
const char* kStart =
    "cp_sbnr := '001', cp_datum := '15.03.2024', cPeriode := '202403', CP_FWR := 1, cSperre := '', "
    "cQXLw := cQXLaufwerk + cQXVerzeichniss, OPENPERIODE(2024, 3), BUCH->(DBSETORDER(0), DBGOTOP()), BUCH->(RECNO())";
const char* kLog = "QX5/FIRMA1/QXTOOL_BUCH.LOG";

TEST_F(BuchEditor, AChangeIsLoggedAsTheLineWasAndADeletionBlanksIt) {
  auto r = eval({kStart, "cVor := SATZINHALT('BUCH'), nR := BUCH->(RECNO()), BUCH->BUCH_TEXT",
                 "GuiTestScript({13, 13, 13, 13, 13, 13, 'Korrigierter Text', 27}), Tool_BUCH(-1), BUCH->BUCH_TEXT",
                 "FILE(cQXLw + 'QXTOOL_BUCH.LOG')",
                 "GuiTestScript({13, 13, 13, 13, 13, 13, 'Korrigierter Text', 65657}), Tool_BUCH(-1), TRIM(BUCH->BUCH_TEXT)",
                 "'15.03.2024 001 AEN  ' + STR(nR, 5) + cVor + CHR(13) + CHR(10)",
                 "BUCH->(DBGOTO(nR)), GuiTestScript({27}), Tool_BUCH(-4), LEN(TRIM(BUCH->SOLL))",
                 "BUCH->(DBGOTO(nR)), cVor := SATZINHALT('BUCH'), GuiTestScript({13}), Tool_BUCH(-4), "
                 "LEN(TRIM(BUCH->SOLL + BUCH->PERIODE)) + BUCH->BETRAG",
                 "'15.03.2024 001 DEL  ' + STR(nR, 5) + cVor + CHR(13) + CHR(10)"});
  ASSERT_EQ(r.size(), 9u) << output_;
  const std::string text = r[1];
  EXPECT_EQ(r[2], text) << output_;
  EXPECT_EQ(r[3], ".f.");
  EXPECT_EQ(r[4], "\"Korrigierter Text\"") << output_;
  EXPECT_GT(r[6], "0") << output_;
  EXPECT_EQ(r[7], "0.00") << output_;
  EXPECT_EQ(datei(kLog), alsDatei(r[5]) + alsDatei(r[8]));
}

// A committed period's line is not changed; a locked period's only on "JA".
TEST_F(BuchEditor, ACommittedPeriodIsRefusedALockedOneAsksFirst) {
  const char* p0 = "QXSEEK('INFO', 1, 'P0202403'), INFO->(RLOCK()), ";
  auto r = eval({kStart, std::string(p0) + "INFO->TEXT2 := 'FEST', INFO->(DBUNLOCK()), BUCH->(DBGOTOP()), "
                                           "GuiTestScript({13}), Tool_BUCH(-1)",
                 std::string(p0) + "INFO->TEXT2 := '', INFO->TEXT := 'J', INFO->(DBUNLOCK()), BUCH->(DBGOTOP()), "
                                   "GuiTestScript({27}), Tool_BUCH(-1)",
                 "BUCH->(DBGOTOP()), GuiTestScript({13, 13, 13, 13, 13, 13, 13, 'Gesperrte Zeile X', 65657}), Tool_BUCH(-1), "
                 "TRIM(BUCH->BUCH_TEXT)",
                 "GuiTestLog()"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[1], "0") << output_;
  EXPECT_EQ(r[2], "0") << output_;
  EXPECT_EQ(r[3], "\"Gesperrte Zeile X\"") << output_;
  EXPECT_NE(r[4].find("festgeschrieben"), std::string::npos) << r[4];
  EXPECT_NE(r[4].find("FI TOOL SPERRE"), std::string::npos) << r[4];
  EXPECT_EQ(datei(kLog).find(" AEN  "), 14u) << datei(kLog);
}

// A step past the register's last period keeps the period (result 7).
TEST_F(BuchEditor, AStepPastTheLastPeriodKeepsIt) {
  auto r = eval({kStart, "QXSEEKB('INFO', 1, 'P0'), cL := LEFT(INFO->KEY1, 6), CLOSEPERIODE(), cPeriode := cL, "
                         "OPENPERIODE(VAL(LEFT(cL, 4)), VAL(RIGHT(cL, 2))), cL",
                 "Tool_BUCH(101), cPeriode == cL", "Tool_BUCH(99), cPeriode < cL", "Tool_BUCH(101), cPeriode == cL"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[2], ".t.") << output_;
  EXPECT_EQ(r[3], ".t.") << output_;
  EXPECT_EQ(r[4], ".t.") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
