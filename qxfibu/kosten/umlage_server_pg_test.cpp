// An allocation on a company whose cost journal lives on the database
// server, killed before each statement that changes the server's tables
// (QX_TEST_KILL_AT_STATEMENT): the group is one server transaction, so
// right after each kill the journal holds none of its lines or all of
// them, never a first part of its receivers, and no group is left to be
// shown as incomplete.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/common/server_firma_testutil.h"
#include "qxfibu/kosten/umlage_testutil.h"

namespace qx::fibu::test {
namespace {

// (the demo with its bookings: its March cost journal is on the server)
using KostenUmlageServer = ServerKopie;

TEST_F(KostenUmlageServer, KilledAtEveryStatementTheGroupIsWholeOrAbsent) {
  ASSERT_GT(ohneDateien(srv_.path()), 10u);
  const std::string offen = "cO := '', GuiTestScript({{'EVAL', 'cO := cKLROffeneGruppen'}, 27}), KLR_STORNO(), cO";
  aufServer([&] {
    auto r = eval({umlageMaske("0"), kUmlageZeilen});
    ASSERT_EQ(r.size(), 2u) << output_;
    const std::string vorher = r[1];
    standMerken();
    r = eval(plus(umlageLauf(), {kUmlageZeilen}));
    ASSERT_EQ(r.size(), 3u) << output_;
    const std::string ganz = r[2];
    ASSERT_NE(ganz, vorher) << output_;
    ASSERT_EQ(ganz.substr(0, vorher.size() - 1), vorher.substr(0, vorher.size() - 1));
    ASSERT_NE(ganz.find("|33.33;", vorher.size()), std::string::npos) << ganz;
    ASSERT_EQ(ganz.substr(ganz.size() - 9), "|100.00;\"") << ganz;
    int getoetet = 0, keine = 0;
    for (int n = 1; n < 400; ++n) {
      SCOPED_TRACE("killed at statement " + std::to_string(n));
      standZurueck();
      std::string out;
      const int rc = qxeval(umlageLauf(), out, {.umgebung = {"QX_TEST_KILL_AT_STATEMENT=" + std::to_string(n)}});
      if (rc != 137) {
        ASSERT_EQ(rc, 0) << out;
        break;
      }
      ++getoetet;
      r = eval({umlageMaske("0"), kUmlageZeilen, offen});
      ASSERT_EQ(r.size(), 3u) << output_;
      if (r[1] == vorher) ++keine;
      else EXPECT_EQ(r[1], ganz) << "a part of the group stayed";
      EXPECT_EQ(r[2], "\"\"") << "a group is shown as incomplete";
      if (HasFailure()) break;
    }
    EXPECT_GT(getoetet, 3) << "the allocation was not killed at its statements";
    EXPECT_GT(keine, 3) << "no kill fell before the group's commit";
  });
}

// An allocation of 200.00 over 200 receivers (one reference unit each, the
// cost centres 100, 200 and 300 in turn), typed into the list and saved:
// the round trips and statements the program sent the server for it, its
// start's (the same booking mask left without an allocation) taken off;
// the journal holds the group's 201 lines.
TEST_F(KostenUmlageServer, TheAllocationsRoundTripsAreCounted) {
  constexpr int kEmpfaenger = 200;
  ASSERT_GT(ohneDateien(srv_.path()), 10u);
  std::string tasten = "65648";
  for (int i = 1; i <= kEmpfaenger; ++i)
    tasten += ", " + umlageZeile(std::to_string(100 * (1 + i % 3)), "", "1", "R" + std::to_string(i));
  const std::string betrag = std::to_string(kEmpfaenger);
  const std::string gruppe =
      "nG := 0, BUCH->(DBSETORDER(0), DBEVAL({|| nG := nG + IF(EMPTY(SPLITNR), 0, 1)}, {|| !DELETED()})), "
      "LTRIM(STR(nG))";
  aufServer([&] {
    std::vector<std::string> r;
    const Gesendet start = gesendet([&] { r = eval({umlageMaske(betrag, betrag), gruppe}); });
    ASSERT_EQ(r.size(), 2u) << output_;
    const std::string vorher = r[1];
    const Gesendet g = gesendet([&] {
      r = eval({umlageMaske(betrag, betrag), "GuiTestScript({" + tasten + "}), STR(KLR_Buch_PBSave(), 2)", gruppe},
               300);
    });
    ASSERT_EQ(r.size(), 3u) << output_;
    ASSERT_EQ(vorher.substr(0, 1), "\"") << output_;
    EXPECT_EQ(std::atoll(r[2].c_str() + 1) - std::atoll(vorher.c_str() + 1), kEmpfaenger + 1) << r[2] << output_;
    gemeldet("the allocation", start, g, kEmpfaenger + 1);
  });
}

}  // namespace
}  // namespace qx::fibu::test
