// The commitment of a period: every journal line stored through the record
// transfer writer as a scrambled "/NEW" record, which the check run reads
// back and compares, so a journal line changed afterwards is found; refused
// with its message and nothing written where the company names no rubric
// for the transfer; a period already committed (its note, or its copy) is
// refused as such; the clerk's No changes nothing.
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

// The committed copy's first record, unscrambled with the demo's key.
const char* kErsterSatz =
    "cDirPeriode := 'R:\\QX5\\FIRMA1\\202411\\', opendbf('QXBUCH_TRA', 'BUCH_TRA'), BUCH_TRA->(DBGOTOP()), "
    "cT := BUCH_TRA->TRADATEI, nT := BUCH_TRA->(LASTREC()), BUCH_TRA->(DBCLOSEAREA()), "
    "STR(nT, 1) + LEFT(cT, 8) + '|' + QxCrypt(SUBSTR(cT, AT(']', cT) + 1), 'QXFIBU')";

const char* kPruefLauf =
    "QXSEEK('INFO', 1, 'P0202411'), GuiTestScript({'2024/11', 13, '2024/11', 13, {'CLICK', 'OK'}}), "
    "VerwPer_FestSchreibenPruefLauf(), STRTRAN(QxMemoRead(cQXTemp + 'QxFestschreibung.LOG'), CHR(13) + CHR(10), '|')";

TEST_F(Festschreibung, TheCommitmentRunsOnTheWriterAndItsCheckRunFindsAChangedLine) {
  auto r = eval({kBuchung, "GuiTestScript({'j'}), STR(VerwPer_FestSchreiben(), 1)", kStand, kErsterSatz, kPruefLauf,
                 "OPENPERIODE(0, 0, '202411'), BUCH->(DBGOTOP(), RLOCK()), BUCH->BETRAG := 12.5, "
                 "BUCH->BUCH_TEXT := 'Erloes <12>', BUCH->(DBUNLOCK()), CLOSEPERIODE(), 'geaendert'",
                 kPruefLauf});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[1], "\"0\"");
  EXPECT_NE(r[2].find("Kopie"), std::string::npos) << r[2];
  EXPECT_EQ(r[2].find("[]"), std::string::npos) << r[2];
  // one record, a scrambled "/NEW" record of all filled fields
  EXPECT_EQ(r[3].rfind("\"1[/CRYPT=|[/NEW]", 0), 0u) << r[3];
  EXPECT_NE(r[3].find("7<6>Erloes"), std::string::npos) << r[3];
  EXPECT_NE(r[3].find("12<5>10.00"), std::string::npos) << r[3];
  EXPECT_EQ(r[3].find("/R="), std::string::npos) << r[3];
  EXPECT_NE(r[4].find("Keine Veraenderungen"), std::string::npos) << r[4];
  EXPECT_EQ(r[4].find("Datensatz 00001"), std::string::npos) << r[4];
  EXPECT_EQ(r[5], "\"geaendert\"");
  EXPECT_EQ(r[6].find("Keine Veraenderungen"), std::string::npos) << r[6];
  EXPECT_NE(r[6].find("Datensatz 00001: BETRAG"), std::string::npos) << r[6];
  EXPECT_NE(r[6].find("-> 12.50"), std::string::npos) << r[6];
  EXPECT_NE(r[6].find("Datensatz 00001: BUCH_TEXT"), std::string::npos) << r[6];
}

TEST_F(Festschreibung, WithoutATransferRubricNothingIsCommitted) {
  // the company names no rubric for the record transfer
  const std::string ini = path("QX5/FIRMA1/QXFIRMA.INI").string();
  std::string t = os::test::readFile(ini);
  const std::size_t p = t.find("QXTRANSFER={");
  ASSERT_NE(p, std::string::npos) << t;
  t.erase(p, t.find('\n', p) + 1 - p);
  os::test::writeFile(ini, t);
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
