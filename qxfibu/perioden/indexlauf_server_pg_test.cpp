// The period index run on a company whose tables live on the database
// server, killed before one of its statements that change the server's
// tables (QX_TEST_KILL_AT_STATEMENT: every 7th statement in turn, or a few
// drawn at random by a seeded generator, the seed in every failure), with
// the company's database and folders put back before each run: the next
// run ends as one uninterrupted run, with every journal line, totals row
// and cross-reference line found through each order of its table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/perioden/server_firma_pg_testutil.h"

namespace qx::fibu::test {
namespace {

// A period's tables as "table:records/keys of order 1/keys of order 2...;"
// and its totals as "account:debit/credit;".
std::string periodenText(const std::string& p) {
  return "OPENPERIODE(0, 0, '" + p + "'), cS := '" + p + " ', "
         "AEVAL({'BUCH', 'KTOSUM', 'KTO_X'}, {|a| cS := cS + a + ':' + LTRIM(STR((a)->(LASTREC()))), "
         "AEVAL(ARRAY((a)->(ORDCOUNT())), {|x, i| (a)->(DBSETORDER(i)), cS := cS + '/' + "
         "LTRIM(STR((a)->(ORDKEYCOUNT())))}), cS := cS + ';'}), "
         "KTOSUM->(DBSETORDER(1), DBGOTOP(), DBEVAL({|| cS := cS + TRIM(KONTONR) + ':' + LTRIM(STR(SOLL, 14, 2)) + "
         "'/' + LTRIM(STR(HABEN, 14, 2)) + ';'})), CLOSEPERIODE(), cS";
}

class IndexServer : public OhneBuchungen<ServerFirma> {
 protected:
  // The company booked and kept, one uninterrupted run, then a run killed
  // at each statement `stelle` gives (told whether its last one killed the
  // run) and the next run, checked; the number of runs killed.
  int abbrechen(const std::function<std::optional<int>(bool)>& stelle) {
    const std::vector<std::string> stand = {periodenText("202411"), periodenText("202412")};
    const std::vector<std::string> lauf = {"STR(VerwPER_INDEX(), 1)"};
    int getoetet = 0;
    aufServer([&] {
      auto r = eval({buchungen("202411"), buchungen("202412")});
      ASSERT_EQ(r.size(), 2u) << output_;
      ASSERT_EQ(r[0], "\"gebucht\"") << output_;
      standMerken();
      const std::vector<std::string> soll = eval(plus(lauf, stand), 120);
      ASSERT_EQ(soll.size(), 3u) << output_;
      ASSERT_EQ(soll[0], "\"1\"") << output_;
      bool getroffen = true;
      for (std::optional<int> n; (n = stelle(getroffen));) {
        SCOPED_TRACE("killed at statement " + std::to_string(*n));
        standZurueck();
        std::string out;
        const int rc =
            qxeval(lauf, out, {.sekunden = 120, .umgebung = {"QX_TEST_KILL_AT_STATEMENT=" + std::to_string(*n)}});
        getroffen = rc == 137;
        if (!getroffen) {
          ASSERT_EQ(rc, 0) << out;
          continue;
        }
        ++getoetet;
        const auto s = eval(plus(lauf, stand), 120);
        EXPECT_EQ(s, soll) << output_;
        if (HasFailure()) break;
      }
    });
    return getoetet;
  }
};

TEST_F(IndexServer, KilledAtEveryStatementTheNextRunEndsAsOneRun) {
  ASSERT_GT(ohnePeriodenDateien(srv_.path()), 10u);
  int n = 1;
  const int getoetet = abbrechen([&](bool getroffen) -> std::optional<int> {
    if (!getroffen || n >= 20000) return std::nullopt;
    const int jetzt = n;
    n += 7;
    return jetzt;
  });
  EXPECT_GT(getoetet, 5) << "the run was not killed at its statements";
}

TEST_F(IndexServer, KilledAtRandomStatementsTheNextRunEndsAsOneRun) {
  ASSERT_GT(ohnePeriodenDateien(srv_.path()), 10u);
  ZufallsStellen stellen(400);
  SCOPED_TRACE(stellen.saat());
  EXPECT_EQ(abbrechen([&](bool getroffen) { return stellen.naechste(getroffen, 8); }), 8)
      << "the run was not killed at eight statements";
}

// The index run over the register with November grown by 300 lines (60
// times the postings) beside December's: the round trips and statements
// the program sent the server, its start's taken off, for the records
// of the periods' journals, totals and cross-references it rebuilds.
TEST_F(IndexServer, TheIndexRunsRoundTripsAreCounted) {
  ASSERT_GT(ohnePeriodenDateien(srv_.path()), 10u);
  // the records of the journal, totals and cross-reference tables of every
  // period of the register
  const std::string saetze =
      "nN := 0, INFO->(DBSEEK('P0')), aP := {}, INFO->(DBEVAL({|| AADD(aP, TRIM(KEY1))}, , {|| ART == 'P0'})), "
      "AEVAL(aP, {|p| OPENPERIODE(0, 0, p), nN := nN + BUCH->(LASTREC()) + KTOSUM->(LASTREC()) + "
      "KTO_X->(LASTREC()), CLOSEPERIODE()}), LTRIM(STR(nN)) + ' ' + LTRIM(STR(LEN(aP)))";
  aufServer([&] {
    auto r = eval({"AEVAL(ARRAY(60), {|| " + buchungen("202411") + "}), " + buchungen("202412"), saetze,
                   periodenText("202411")},
                  300);
    ASSERT_EQ(r.size(), 3u) << output_;
    const std::string vorher = r[2];
    ASSERT_EQ(r[0], "\"gebucht\"") << output_;
    const long long n = std::atoll(r[1].c_str() + 1);
    ASSERT_GE(n, 300) << output_;
    std::printf("(records and periods of the register: %s)\n", r[1].c_str());
    // (the start reads November as the run's program does after it)
    const Gesendet start = gesendet([&] { eval({"'da'", periodenText("202411")}); });
    const Gesendet g = gesendet([&] { r = eval({"STR(VerwPER_INDEX(), 1)", periodenText("202411")}, 300); });
    ASSERT_EQ(r.size(), 2u) << output_;
    EXPECT_EQ(r[0], "\"1\"") << output_;
    EXPECT_EQ(r[1], vorher) << "the run lost records or keys of November";
    gemeldet("the index run", start, g, n);
  });
}

}  // namespace
}  // namespace qx::fibu::test
