// A company on the database server whose booking period has no cost
// journal yet: the period's first opening for a posting makes the journal
// there, on the server, and the line goes into it (not into the company
// folder's template journal, and without an error).
#include <gtest/gtest.h>

#include <string>

#include "qxfibu/common/server_firma_testutil.h"

namespace qx::fibu::test {
namespace {

using KostenJournalServer = ServerKopie;

TEST_F(KostenJournalServer, APeriodsFirstPostingMakesItsJournalOnTheServer) {
  ASSERT_GT(ohneDateien(srv_.path()), 10u);
  aufServer([&] {
    const std::string oeffnen =
        "cPeriode := '202404', cSperre := ' ', cKLRDirPeriode := '', cp_datum := '15.04.2024', KLR_OpenDBF(), ";
    auto r = eval({oeffnen + "STR(KLR_OPENPERIODE(0, .T.), 1)", "cKLRDirPeriode",
                   "BUCH->(DBAPPEND()), BUCH->PERIODE := '202404', BUCH->KST := '100', BUCH->BETRAG := 12.34, "
                   "BUCH->(DBCOMMIT()), KLR_CLOSEPERIODE(), .T.",
                   "Qxfile('R:\\QX5\\FIRMA1\\202404\\QXK_BU.DBF', .T.)"});
    ASSERT_EQ(r.size(), 4u) << output_;
    EXPECT_EQ(r[0], "\"0\"") << output_;
    EXPECT_NE(r[1].find("202404"), std::string::npos) << r[1] << output_;
    EXPECT_EQ(r[3], ".t.") << output_;
    // Opened again (without making it): the line stands in the period's journal.
    r = eval({oeffnen + "KLR_OPENPERIODE(0), LTRIM(STR(BUCH->(LASTREC()))) + '|' + BUCH->PERIODE + '|' + "
                        "LTRIM(STR(BUCH->BETRAG, 10, 2))"});
    ASSERT_EQ(r.size(), 1u) << output_;
    EXPECT_EQ(r[0], "\"1|202404|12.34\"") << output_;
  });
  EXPECT_EQ(output_.find("does not exist"), std::string::npos) << output_;
}

}  // namespace
}  // namespace qx::fibu::test
