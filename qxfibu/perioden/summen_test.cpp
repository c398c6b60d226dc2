// The closing run's totals rebuilt in one pass equal what the journal
// writer posted line by line: for a period with tax lines on either side,
// a one-sided line, a split booking, a foreign-currency line on an account
// kept in that currency and a line marked for removal, every totals row
// (debit, credit, count, foreign debit and credit) and every
// cross-reference line, in order, are the same after the run as after the
// postings.
#include <gtest/gtest.h>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

const char* kBuchungen =
    "cp_sbnr := '001', cPeriode := '202411', cBuchArt := 'SA ', cBelNr := 'B-7', cBelDat := '20241115', "
    "cStSH := ' ', cRechNr := '', cKST := '', cSplitNr := '', cKTO_disp := SPACE(7), nKTO_Summe := 0, "
    "cSperre := '', OPENPERIODE(0, 0, '202411'), "
    // revenue with its output tax on the credit side
    "cStSH := 'H', buchAdd('  ', '1400', '8400', 119, '3', 19, 'Erloes', '', 0), "
    // an expense with input tax on the debit side
    "cStSH := 'S', buchAdd('  ', '4200', '1200', 107, '8', 7, 'Miete', '', 0), "
    // a tax key without a tax amount, and a line with one side only (a
    // split booking's line)
    "cStSH := 'S', buchAdd('  ', '4930', '1200', 20, '9', 0, 'Buero', '', 0), "
    "cStSH := ' ', cSplitNr := 'START', buchAdd('  ', '1000', '', 50, '', 0, 'Kasse', '', 0, 'S'), cSplitNr := '', "
    // a split booking: two part lines on the debit side, the counter-line
    "cSplitNr := 'START', buchAdd(' Y', '4200', '1600', 60, '', 0, 'Teil 1', '', 0, 'S'), "
    "buchAdd(' Y', '4930', '1600', 40, '', 0, 'Teil 2', '', 0, 'S'), "
    "buchAdd('  ', '', '1600', 100, '', 0, 'Gegen', '', 0, 'H'), cSplitNr := '', "
    // dollars paid to the creditor kept in dollars
    "cStSH := ' ', buchAdd('  ', '70002', '1200', 92, '', 0, 'Acme', 'USD', 100), "
    "CLOSEPERIODE()";

// A line written and then marked for removal: its postings leave the
// totals and the rebuild drops it (the snapshot of the live totals is
// taken before it is posted).
const char* kWeg =
    "cPeriode := '202411', cSplitNr := '', OPENPERIODE(0, 0, '202411'), "
    "buchAdd('  ', '1200', '8400', 33, '', 0, 'weg', '', 0), BUCH->(RLOCK()), BUCH->FIB_DAT := 'LOESCH', "
    "BUCH->(DBUNLOCK()), CLOSEPERIODE()";

const char* kSummen =
    "OPENPERIODE(0, 0, '202411'), cS := '', KTOSUM->(DBEVAL({|| cS := cS + KTOSUM->PERIODE + TRIM(KTOSUM->KONTONR) + "
    "':' + LTRIM(STR(KTOSUM->SOLL, 14, 2)) + '/' + LTRIM(STR(KTOSUM->HABEN, 14, 2)) + '/' + "
    "LTRIM(STR(KTOSUM->BEW_ANZ)) + '/' + LTRIM(STR(KTOSUM->FW_SOLL, 14, 2)) + '/' + LTRIM(STR(KTOSUM->FW_HABEN, 14, 2)) + "
    "';'})), CLOSEPERIODE(), cS";
const char* kVerweise =
    "OPENPERIODE(0, 0, '202411'), cX := '', KTO_X->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cX := cX + "
    "TRIM(KTO_X->KONTONR) + KTO_X->PERIODE + KTO_X->S_H + KTO_X->ST_JN + LTRIM(STR(KTO_X->SATZNR)) + ':' + "
    "LTRIM(STR(KTO_X->EUBETRAG, 12, 2)) + ';'})), CLOSEPERIODE(), cX";

using Summen = OhneBuchungen<FibuDemo>;

TEST_F(Summen, RebuildEqualsTheLinePostings) {
  auto r = eval({kBuchungen, kSummen, kVerweise, kWeg, "STR(VerwPER_ABSCHL(2), 1)", kSummen, kVerweise,
                 "OPENPERIODE(0, 0, '202411'), BUCH->(DBGOTO(LASTREC())), '[' + BUCH->SOLL + BUCH->HABEN + BUCH->FIB_DAT + ']'"});
  ASSERT_EQ(r.size(), 8u) << output_;
  ASSERT_NE(r[1], "\"\"") << output_;
  // the postings reached the tax accounts, the split lines and the dollars
  for (const char* teil : {"2024111776:0.00/19.00/1/", "2024111571:7.00/0.00/1/", "2024111600:0.00/100.00/1/",
                           "2024111000:50.00/0.00/1/", "20241170002:92.00/0.00/1/100.00/0.00;"})
    EXPECT_NE(r[1].find(teil), std::string::npos) << teil << "\n" << r[1];
  EXPECT_EQ(r[4], "\"1\"") << output_;
  EXPECT_EQ(r[5], r[1]);
  EXPECT_EQ(r[6], r[2]);
  // the marked line is blanked
  EXPECT_EQ(r[7], "\"[" + std::string(22, ' ') + "]\"");
}

// The run rebuilds the journal's own orders: files removed before it are
// there after it, and order 1 gives a clerk's newest line first.
TEST_F(Summen, TheJournalsOrdersAreRebuilt) {
  auto r = eval({kBuchungen, "FERASE('R:\\QX5\\FIRMA1\\202411\\QXBUCH.NTX'), "
                             "FERASE('R:\\QX5\\FIRMA1\\202411\\QXBUCH1.NTX'), "
                             "FILE('R:\\QX5\\FIRMA1\\202411\\QXBUCH.NTX')",
                 "STR(VerwPER_ABSCHL(2), 1)",
                 "FILE('R:\\QX5\\FIRMA1\\202411\\QXBUCH.NTX') .AND. FILE('R:\\QX5\\FIRMA1\\202411\\QXBUCH1.NTX')",
                 "OPENPERIODE(0, 0, '202411'), BUCH->(DBSETORDER(1), DBGOTOP(), STR(RECNO(), 2) + '/' + "
                 "STR(LASTREC(), 2) + ' ' + INDEXKEY(1) + ' ' + INDEXKEY(2))"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[1], ".f.");
  EXPECT_EQ(r[2], "\"1\"");
  EXPECT_EQ(r[3], ".t.");
  EXPECT_EQ(r[4], "\" 8/ 8 SACHBE+DATUM_DSC ART+RECH_NR\"");
}

}  // namespace
}  // namespace qx::fibu::test
