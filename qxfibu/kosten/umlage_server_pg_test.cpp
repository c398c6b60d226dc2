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

// An allocation over n receivers (one reference unit each, the cost
// centres 100, 200 and 300 in turn), typed into the list and saved: the
// round trips and statements the program sent the server for it, its
// start's (the same booking mask left without an allocation) taken off;
// the journal then holds the group's n + 1 lines more (counted apart).  The 200 receivers' rows cost
// what 20 receivers' cost but for at most 0.05 round trips a row: typing a
// row builds its entry mask from records read once, and the group goes in
// one block.
TEST_F(KostenUmlageServer, TheAllocationsRoundTripsAreCounted) {
  ASSERT_GT(ohneDateien(srv_.path()), 10u);
  const std::string gruppe =
      "nG := 0, BUCH->(DBSETORDER(0), DBEVAL({|| nG := nG + IF(EMPTY(SPLITNR), 0, 1)}, {|| !DELETED()})), "
      "LTRIM(STR(nG))";
  aufServer([&] {
    auto zaehlen = [&](int empfaenger) {
      std::string tasten = "65648";
      for (int i = 1; i <= empfaenger; ++i)
        tasten += ", " + umlageZeile(std::to_string(100 * (1 + i % 3)), "", "1", "R" + std::to_string(i));
      const std::string betrag = std::to_string(empfaenger);
      auto linien = [&] {
        const auto r = eval({umlageMaske(betrag, betrag), gruppe});
        EXPECT_EQ(r.size(), 2u) << output_;
        EXPECT_EQ(r.empty() ? "" : r.back().substr(0, 1), "\"") << output_;
        return r.size() == 2 ? std::atoll(r[1].c_str() + 1) : -1;
      };
      const long long vorher = linien();
      std::vector<std::string> r;
      const Gesendet start = gesendet([&] { r = eval({umlageMaske(betrag, betrag)}); });
      EXPECT_EQ(r.size(), 1u) << output_;
      const Gesendet g = gesendet([&] {
        r = eval({umlageMaske(betrag, betrag), "GuiTestScript({" + tasten + "}), STR(KLR_Buch_PBSave(), 2)"}, 300);
      });
      EXPECT_EQ(r.size(), 2u) << output_;
      EXPECT_EQ(linien() - vorher, empfaenger + 1) << output_;
      return gemeldet("the allocation", start, g, empfaenger + 1);
    };
    const long long klein = zaehlen(20), gross = zaehlen(200);
    ASSERT_FALSE(HasFailure());
    EXPECT_LE(gross - klein, 180 / 20) << "the rows cost " << gross - klein << " round trips more for 180 receivers";
    EXPECT_LT(gross, 100);
  });
}

// The designer's change of the receivers' entry mask (here: the sixth
// field, the text, taken to the second text), written by the clerk's own
// program while the second row's mask is open, builds the third row's mask
// from the changed records: the third receiver's text stands in the second
// text, the first two's in the first.
TEST_F(KostenUmlageServer, TheEntryMaskChangedDuringTheAllocationIsBuiltFromTheChange) {
  ASSERT_GT(ohneDateien(srv_.path()), 10u);
  const std::string umbau =
      "{'EVAL', \"EMASK->(DBEVAL({|| EMASK->(RLOCK()), EMASK->NAME := 'ZWI->TEXT2', EMASK->(DBUNLOCK())}, "
      "{|| TRIM(EMASK->EMASK) == 'FI KLR UMLAGE' .AND. TRIM(EMASK->NAME) == 'ZWI->TEXT'}))\"}";
  const std::string texte =
      "cL := '', BUCH->(DBSETORDER(0), DBEVAL({|| cL += TRIM(BUCH_TEXT) + '/' + TRIM(BUCH_2TEXT) + ';'}, "
      "{|| !EMPTY(SPLITNR) .AND. BUCH_ART == 'UML'}), DBSETORDER(1)), cL";
  aufServer([&] {
    auto r = eval({umlageMaske("100"), "GuiTestScript({65648, " + umlageZeile("100", "", "1", "Eins") + ", " + umbau +
                                           ", " + umlageZeile("200", "", "1", "Zwei") + ", " +
                                           umlageZeile("300", "", "1", "Drei") + "}), STR(KLR_Buch_PBSave(), 2)",
                   texte});
    ASSERT_EQ(r.size(), 3u) << output_;
    EXPECT_NE(r[2].find("Eins/;Zwei/;/Drei;Umlage/;"), std::string::npos) << r[2] << output_;
  });
}

}  // namespace
}  // namespace qx::fibu::test
