// The open-item difference run: the accounts whose open items do not add
// up to their balance are counted and logged, settled items (zero rest)
// are archived in every run; the clearing of settled accounts and the
// offset by voucher number write their clearing lines, QXOPDEL.TXT lines
// and archive moves, but never touch an item a clerk holds, and a locked
// period gets no clearing lines; a wrong period changes nothing.
#include <gtest/gtest.h>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

// Journal of 202412 and today's open items: 10000 agrees (R-1 open, the
// pair R-5, the pair R-6 with the payment held by clerk 002), 10001's
// item is settled (rest 0), 10002 is settled with two open items, the
// creditor 70000 has a balance and no items.
const char* kStand =
    "bZ := {|a| B1->(DBAPPEND()), AEVAL({'ART', 'SOLL', 'HABEN', 'BETRAG', 'RECH_NR'}, {|f, i| "
    "B1->(FIELDPUT(FIELDPOS(f), a[i]))}), B1->PERIODE := '202412', B1->BEL_NR := a[5], B1->BUCH_ART := 'SA '}, "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202412\\QXBUCH.DBF', 'B1', .F.), "
    "AEVAL({{'DR', '10000', '8400', 100, 'R-1'}, {'DR', '10000', '8400', 40, 'R-5'}, {'DZ', '1200', '10000', 40, 'R-5'}, "
    "{'DR', '10000', '8400', 25, 'R-6'}, {'DZ', '1200', '10000', 25, 'R-6'}, {'DR', '10001', '8400', 50, 'R-2'}, "
    "{'DZ', '1200', '10001', 50, 'R-2'}, {'DR', '10002', '8400', 60, 'R-3'}, {'DZ', '1200', '10002', 60, 'R-3'}, "
    "{'KR', '3400', '70000', 80, 'K-1'}}, bZ), B1->(DBCLOSEAREA()), "
    "bR := {|a| RECH->(DBAPPEND()), RECH->ART := 'D', RECH->KONTONR := a[1], RECH->FART := a[2], "
    "RECH->NUMMER := a[3], RECH->BETRAG := a[4], RECH->BIS_ZAHL := a[5], RECH->RSACHBE := a[6], "
    "RECH->PERIODE := '202412', RECH->(DBUNLOCK())}, "
    "AEVAL({{'10000', 'R', 'R-1', 100, 0, ''}, {'10000', 'R', 'R-5', 40, 0, ''}, {'10000', 'Z', 'R-5', 40, 0, ''}, "
    "{'10000', 'R', 'R-6', 25, 0, ''}, {'10000', 'Z', 'R-6', 25, 0, '002'}, {'10001', 'R', 'R-2', 50, 50, ''}, "
    "{'10002', 'R', 'R-3', 60, 0, ''}, {'10002', 'Z', 'R-3', 60, 0, ''}}, bR), "
    "QXSEEK('INFO', 1, 'P0202401'), VerwPER_ABSCHL(2), 'ok'";

// The open items left (kind, account, number) and the archive.
const char* kOffen =
    "cE := '', RECH->(DBSETORDER(1), DBEVAL({|| cE := cE + RECH->FART + TRIM(RECH->KONTONR) + TRIM(RECH->NUMMER) + "
    "' '}, {|| ! EMPTY(RECH->ART)})), cE + '/ ' + LTRIM(STR(ALTR->(LASTREC())))";

const char* kJournal =
    "cE := '', DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202412\\QXBUCH.DBF', 'J1', .T., .T.), "
    "J1->(DBGOTO(11), DBEVAL({|| cE := cE + J1->ART + '|' + J1->BUCH_ART + '|' + TRIM(J1->BUCH_TEXT) + '|' + "
    "TRIM(J1->BEL_NR) + '|' + LTRIM(STR(J1->BETRAG, 12, 2)) + '|' + J1->PERIODE + ';'}, , , , , .T.)), "
    "J1->(DBCLOSEAREA()), cE";

using OpLauf = OhneBuchungen<FibuDemo>;

TEST_F(OpLauf, BatchCountsTheDifferencesAndArchivesSettledItems) {
  auto r = eval({kStand, "cNachtlaufText := '', okNachtlaufRot := .F., QxVerarbeitungOpLauf(.T.), cNachtlaufText",
                 "okNachtlaufRot", kOffen, "QxMemoRead('R:\\QX5\\FIRMA1\\QXLISTEOpLauf.LOG')",
                 "FILE('R:\\QX5\\FIRMA1\\QXOPDEL.TXT')"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[1], "\"OP-Differenzlauf: Anzahl Konten 1\"");
  EXPECT_EQ(r[2], ".t.");
  // R-2 of 10001 (rest 0) went to the archive; nothing else was cleared
  EXPECT_EQ(r[3], "\"R10000R-1 R10002R-3 Z10002R-3 R10000R-5 Z10000R-5 R10000R-6 Z10000R-6 / 1\"") << output_;
  EXPECT_NE(r[4].find(" Anzahl Differenzen     1"), std::string::npos) << r[4];
  EXPECT_EQ(r[5], ".f.");
}

TEST_F(OpLauf, TheClearingLeavesHeldItemsAndLockedPeriodsAlone) {
  auto r = eval({kStand,
                 "cOpLaufAusgabe := 'DATEI', cp_sbnr := '001', aSb := GetSBBuchInfo(), "
                 "INISet(aSb, 'BUCHEN', 'AKT-PERIODE', '202412'), SetSBBuchInfo(aSb), "
                 "GuiTestScript({13, 'D', 13, 'D', 13, {'CLICK', 'Start'}}), QxVerarbeitungOpLauf(.F.), 'gelaufen'",
                 "GuiTestLog()", kOffen, kJournal,
                 "STRTRAN(QxMemoRead('R:\\QX5\\FIRMA1\\QXOPDEL.TXT'), CHR(13) + CHR(10), '|')"});
  ASSERT_EQ(r.size(), 6u) << output_;
  // 10002 cleared; the pair R-5 offset; the pair R-6 stays (its payment is held)
  EXPECT_EQ(r[3], "\"R10000R-1 R10000R-6 Z10000R-6 / 5\"") << r[2] << output_;
  EXPECT_EQ(r[4], "\"DC|OP |Rg.  OP-Lauf KTO 10002|R-3|60.00|202412;DB|OP |Gut. OP-Lauf KTO 10002|R-3|60.00|202412;"
                  "DB|OP |Gut. OP-Lauf KTO 10000|R-5|40.00|202412;DC|OP |Rg.  OP-Lauf KTO 10000|R-5|40.00|202412;\"")
      << output_;
  EXPECT_NE(r[5].find(" V/2     7;D;R;10002;R-3;"), std::string::npos) << r[5];
  // the difference list: the creditor with its balance
  const std::string pdf = path("QX5/TEMP/OPLAUF.PDF");
  ASSERT_TRUE(std::filesystem::exists(pdf)) << r[2];
  std::string text;
  os::test::runProgram({"pdftotext", "-layout", pdf, "-"}, text, false);
  EXPECT_NE(text.find("70000"), std::string::npos) << text;
  EXPECT_NE(text.find("80,00"), std::string::npos) << text;
}

TEST_F(OpLauf, ALockedPeriodGetsNoClearingLinesAndAWrongPeriodNothing) {
  auto r = eval({kStand,
                 "QXSEEK('INFO', 1, 'P0202412'), INFO->(RLOCK()), INFO->TEXT := 'J', INFO->(DBUNLOCK()), "
                 "cOpLaufAusgabe := 'DATEI', cp_sbnr := '001', aSb := GetSBBuchInfo(), INISet(aSb, 'BUCHEN', 'AKT-PERIODE', '202412'), SetSBBuchInfo(aSb), "
                 "GuiTestScript({13, 'D', 13, 'D', 13, {'CLICK', 'Start'}, 13}), QxVerarbeitungOpLauf(.F.), 'gelaufen'",
                 "GuiTestLog()", kOffen, kJournal,
                 "INISet(aSb, 'BUCHEN', 'AKT-PERIODE', '202414'), SetSBBuchInfo(aSb), GuiTestScript({{'CLICK', 'Start'}, 13}), "
                 "QxVerarbeitungOpLauf(.F.), GuiTestLog()",
                 "QxMemoRead('R:\\QX5\\FIRMA1\\QXLISTEOpLauf.LOG')"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_NE(r[2].find("gesperrt oder festgeschrieben"), std::string::npos) << r[2];
  EXPECT_EQ(r[3], "\"R10000R-1 R10002R-3 Z10002R-3 R10000R-5 Z10000R-5 R10000R-6 Z10000R-6 / 1\"") << output_;
  EXPECT_EQ(r[4], "\"\"");
  EXPECT_NE(r[5].find("QXMENU: FALSCHE"), std::string::npos) << r[5];
  // one log line: the run with the wrong period wrote none
  const std::string log = r[6];
  EXPECT_EQ(log.find("Anzahl Differenzen"), log.rfind("Anzahl Differenzen")) << log;
}

}  // namespace
}  // namespace qx::fibu::test
