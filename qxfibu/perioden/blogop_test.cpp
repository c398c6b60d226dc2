// Open items at a past date, rebuilt from the retro-dated log and the
// period totals: an invoice paid in part later shows its paid part at each
// cut-off, a credit note is an item of kind G, a settled account has no
// item, a balance without vouchers becomes a correction item dated the day
// before the from-period; the alignment with today keeps what is still
// open, drops what is settled and the correction items and adds today's
// new items; a cut-off outside the register fails as the callers expect;
// a log older than its journal is reported and turns the status red.
#include <gtest/gtest.h>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

const char* kBuchungen =
    "bZ := {|c, a| DBSELECTAREA(c), DBAPPEND(), AEVAL({'ART', 'SOLL', 'HABEN', 'BETRAG', 'BEL_NR', 'RECH_NR', "
    "'PERIODE'}, {|f, i| FIELDPUT(FIELDPOS(f), a[i])}), FIELDPUT(FIELDPOS('BEL_DAT'), a[7] + '10'), "
    "FIELDPUT(FIELDPOS('BUCH_ART'), 'SA ')}, "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202411\\QXBUCH.DBF', 'B1', .F.), "
    "AEVAL({{'DR', '10000', '8400', 1000, 'R-A', 'R-A', '202411'}, {'DR', '10001', '8400', 300, 'R-B', 'R-B', '202411'}, "
    "{'SA', '10002', '8400', 250, 'X-1', '', '202411'}, {'DG', '8400', '10000', 200, 'G-A', 'G-A', '202411'}}, "
    "{|a| EVAL(bZ, 'B1', a)}), B1->(DBCLOSEAREA()), "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202412\\QXBUCH.DBF', 'B2', .F.), "
    "AEVAL({{'DZ', '1200', '10000', 400, 'Z-1', 'R-A', '202412'}, {'DZ', '1200', '10001', 300, 'Z-2', 'R-B', '202412'}}, "
    "{|a| EVAL(bZ, 'B2', a)}), B2->(DBCLOSEAREA()), "
    "QXSEEK('INFO', 1, 'P0202401'), VerwPER_ABSCHL(2), BLOG_Create('2024'), 'ok'";

const char* kErgebnis =
    "cE := '', DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\TEMP\\OPKONSOL.DBF', 'O1', .T., .T.), O1->(DBEVAL({|| cE := cE + "
    "TRIM(O1->KONTONR) + ' ' + O1->FART + ' ' + TRIM(O1->NUMMER) + ' ' + LTRIM(STR(O1->BETRAG, 12, 2)) + '/' + "
    "LTRIM(STR(O1->BIS_SONS, 12, 2)) + ' ' + O1->DATUM + ';'})), O1->(DBCLOSEAREA()), cE";

using BlogOp = OhneBuchungen<FibuDemo>;

TEST_F(BlogOp, ItemsStandAsTheyStoodAtTheCutOff) {
  auto r = eval({kBuchungen, "STR(BLOG_CreateOp('202411', '202412', 'D', ' '), 1)", kErgebnis,
                 "STR(BLOG_CreateOp('202411', '202411', 'D'), 1) + IF(SELECT() == SELECT('RECH') .AND. INDEXORD() == 1, "
                 "' RECH', '')", kErgebnis});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[1], "\"0\"");
  // 10001 is settled; 10002's balance has no voucher: a correction item
  EXPECT_EQ(r[2], "\"10000 G G-A 200.00/0.00 20241110;10000 R R-A 1000.00/400.00 20241110;"
                  "10002 R . 250.00/0.00 20241031;\"")
      << output_;
  EXPECT_EQ(r[3], "\"0 RECH\"");
  EXPECT_EQ(r[4], "\"10000 G G-A 200.00/0.00 20241110;10000 R R-A 1000.00/0.00 20241110;"
                  "10001 R R-B 300.00/0.00 20241110;10002 R . 250.00/0.00 20241031;\"")
      << output_;
}

TEST_F(BlogOp, TheAlignmentWithTodayAndTheFailures) {
  auto r = eval({kBuchungen,
                 // today: R-A still open with the same rest, R-N new in the range, R-Z of a later period
                 "bR := {|a| RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', RECH->KONTONR := '10000', "
                 "RECH->NUMMER := a[1], RECH->BETRAG := a[2], RECH->BIS_ZAHL := a[3], RECH->PERIODE := a[4], "
                 "RECH->FRIST := '20250101', RECH->(DBUNLOCK())}, AEVAL({{'R-A', 1000, 400, '202411'}, "
                 "{'R-N', 70, 0, '202412'}, {'R-Z', 80, 0, '202501'}}, bR), 'ok'",
                 "STR(BLOG_CreateOp('202411', '202412', 'D', 'J'), 1)", kErgebnis,
                 "cE := '', DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\TEMP\\OPKONSOL.DBF', 'O1', .T., .T.), "
                 "O1->(DBEVAL({|| cE := cE + TRIM(O1->NUMMER) + O1->FRIST + ';'})), O1->(DBCLOSEAREA()), cE",
                 // a cut-off outside the register
                 "FERASE('R:\\QX5\\TEMP\\OPKONSOL.DBF'), STR(BLOG_CreateOp('202411', '202499', 'D', ' '), 1) + "
                 "IF(FILE('R:\\QX5\\TEMP\\OPKONSOL.DBF'), ' Tabelle', '')",
                 "STRTRAN(QxMemoRead('R:\\QX5\\FIRMA1\\QXBLOG.LOG'), CHR(13) + CHR(10), '|')",
                 // a booking after the log was built
                 "SLEEP(110), DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202412\\QXBUCH.DBF', 'B3', .F.), B3->(DBAPPEND()), "
                 "B3->PERIODE := '202412', B3->(DBCLOSEAREA()), okNachtlaufRot := .F., "
                 "cNachtlaufTextGesamt := '', STR(BLOG_CreateOp('202411', '202412', 'D', ' '), 1) + "
                 "IF(okNachtlaufRot, ' rot', '')",
                 "STRTRAN(QxMemoRead('R:\\QX5\\FIRMA1\\QXBLOG.LOG'), CHR(13) + CHR(10), '|')"});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[2], "\"0\"");
  // G-A is settled today and the correction item goes; R-N is new
  EXPECT_EQ(r[3], "\"10000 R R-A 1000.00/400.00         ;10000 R R-N 70.00/0.00         ;\"") << output_;
  // R-A is today's record (its due date)
  EXPECT_EQ(r[4], "\"R-A20250101;R-N20250101;\"");
  EXPECT_EQ(r[5], "\"1\"");
  EXPECT_EQ(r[6], "\"START 202411|202499 existiert nicht|202499 existiert nicht|\"");
  EXPECT_EQ(r[7], "\"0 rot\"");
  EXPECT_NE(r[8].find("Falsch oder Alt R:\\QX5\\FIRMA1\\202412\\QXBLOG.DBF"), std::string::npos) << r[8];
}

}  // namespace
}  // namespace qx::fibu::test
