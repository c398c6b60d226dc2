// The automatic matching of an open-item ledger account on a company whose
// tables live on the database server: the journal line in the period's
// schema, the open items and their archive in the company's, one unit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/common/server_firma_testutil.h"
#include "qxfibu/kasse/opsach_testutil.h"

namespace qx::fibu::test {
namespace {

using OpSachServer = OhneBuchungen<ServerKopie>;

// The live records of QXALTOP as kOpArchiv gives them, then "|" and the
// number of deleted ones.
const char* kLebendArchiv =
    "opendbf('QXALTOP'), cA := '', nD := 0, ALTOP->(DBGOTOP(), DBEVAL({|| IF(DELETED(), nD := nD + 1, cA := cA + "
    "TRIM(KONTONR) + S_H + ' ' + LTRIM(STR(BETRAG, 14, 2)) + BUCH_SNR + '[' + ZBUCH_SNR + '];')})), closedbf('ALTOP'), "
    "cA + '|' + LTRIM(STR(nD))";

// A debit posting on an account with automatic matching moves the credit
// item of its amount into QXALTOP: killed before each of its statements
// that change the server's tables (QX_TEST_KILL_AT_STATEMENT), with the
// company's database and folder put back before each run, the next program
// finds the line with its match done (the item archived once, blanked in
// OP, no item of its own) or neither (the item open, nothing archived).
// The posting with its match is one server transaction: every killed run
// leaves neither.
TEST_F(OpSachServer, KilledAtEveryStatementTheLineAndItsMatchStandTogether) {
  ASSERT_GT(ohneDateien(srv_.path()), 10u);
  aufServer([&] {
    auto r = eval({kBuchen, opKonto("1590", " ", "S"), "cBelNr := 'H-1', buchAdd('SA', '1200', '1590', 100, '', 0, 'x', '', 0)"});
    ASSERT_EQ(r.size(), 3u) << output_;
    ASSERT_EQ(r[2], ".t.") << output_;
    standMerken();
    const std::vector<std::string> buchung = {kBuchen, "cBelNr := 'S-1', buchAdd('SA', '1590', '1200', 100, '', 0, 'x', '', 0)"};
    const std::vector<std::string> danach = {
        kBuchen, kOpOffen, kLebendArchiv,
        "nJ := 0, BUCH->(DBSETORDER(0), DBEVAL({|| nJ := nJ + IF(DELETED() .OR. EMPTY(SOLL), 0, 1)})), LTRIM(STR(nJ))",
        "nB := 0, OP->(DBSETORDER(0), DBEVAL({|| nB := nB + IF(EMPTY(KONTONR), 1, 0)}), DBSETORDER(1)), LTRIM(STR(nB))"};
    killVersucheMit(
        "QX_TEST_KILL_AT_STATEMENT",
        [&] { standZurueck(); },
        buchung, 300, [&] {
          r = eval(danach);
          EXPECT_EQ(r.size(), 5u) << output_;
          if (r.size() != 5) return false;
          if (r[3] == "\"2\"") {
            EXPECT_EQ(r[1], "\"\"") << output_;
            EXPECT_EQ(r[2].substr(0, 27), "\"1590H 100.00    1[     ];|") << output_;
            EXPECT_EQ(r[4], "\"1\"") << output_;  // the matched item, blanked
            return true;
          }
          EXPECT_EQ(r[3], "\"1\"") << output_;
          EXPECT_EQ(r[1], "\"1590H1200 100.00 202403    1H-1;\"") << output_;
          EXPECT_EQ(r[2].substr(0, 2), "\"|") << output_;
          EXPECT_EQ(r[4], "\"0\"") << output_;
          return false;
        },
        KillFolge::Nichts);
  });
}

}  // namespace
}  // namespace qx::fibu::test
