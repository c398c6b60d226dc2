// The commitment of a period: refused with its message and nothing
// written while the record transfer writer is not there; a period already
// committed (its note, or its copy) is refused as such; the clerk's No
// changes nothing.
#include <gtest/gtest.h>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

const char* kBuchung =
    "cp_sbnr := '001', cPeriode := '202411', cBuchArt := 'SA ', cBelNr := 'B-1', cBelDat := '20241115', "
    "cStSH := ' ', cRechNr := '', cKST := '', cSplitNr := '', cKTO_disp := SPACE(7), nKTO_Summe := 0, "
    "cSperre := '', OPENPERIODE(0, 0, '202411'), buchAdd('  ', '1200', '8400', 10, '', 0, 'Erloes', '', 0), "
    "CLOSEPERIODE(), QXSEEK('INFO', 1, 'P0202411'), INFO->KEY1";

const char* kStand =
    "QXSEEK('INFO', 1, 'P0202411'), '[' + TRIM(INFO->TEXT2) + ']' + IF(FILE('R:\\QX5\\FIRMA1\\202411\\QXBUCH_TRA.DBF') "
    ".OR. FILE('R:\\QX5\\FIRMA1\\202411\\QXBUCH_TRN.DBF'), 'Kopie', '')";

using Festschreibung = OhneBuchungen<FibuDemo>;

TEST_F(Festschreibung, WithoutTheTransferWriterNothingIsCommitted) {
  auto r = eval({kBuchung, "GuiTestScript({'j', 13}), STR(VerwPer_FestSchreiben(), 1)", "GuiTestLog()", kStand,
                 // the journal is free again afterwards
                 "STR(OPENPERIODE(0, 0, '202411'), 1) + STR(BUCH->(LASTREC()), 2)"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[1], "\"0\"");
  EXPECT_NE(r[2].find("nicht festgeschrieben werden"), std::string::npos) << r[2];
  EXPECT_EQ(r[3], "\"[]\"");
  EXPECT_EQ(r[4], "\"0 1\"");
}

TEST_F(Festschreibung, ACommittedPeriodAndTheClerksNo) {
  auto r = eval({kBuchung, "GuiTestScript({'n'}), STR(VerwPer_FestSchreiben(), 1)", kStand,
                 "QXSEEK('INFO', 1, 'P0202411'), INFO->(RLOCK()), INFO->TEXT2 := '2024113012:00:0001Muster', "
                 "INFO->(DBUNLOCK()), GuiTestScript({13}), STR(VerwPer_FestSchreiben(), 1)",
                 "GuiTestLog()", kStand});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[2], "\"[]\"");
  EXPECT_NE(r[4].find("Periode bereits festgeschrieben!"), std::string::npos) << r[4];
  EXPECT_EQ(r[5], "\"[2024113012:00:0001Muster]\"");
}

}  // namespace
}  // namespace qx::fibu::test
